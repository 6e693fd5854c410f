#pragma once
// On the car: once unlocked, the nitro button gives a timed boost of three times the engine
// power and 1.3 times the speed limit, followed by a recharge.
#include "platform/audio/audio_source.h"
#include "platform/scene/component_decl.h"

namespace tv {

class VehicleController;

class Nitro : public Component {
public:
    /// Nitro is available; shared for the run.
    static inline bool nitro_unlocked = false;

    bool nitro = false;
    float nitro_timer = 0;
    float nitro_maxtimer = 5;          ///< Seconds of boost. [Limit: > 0.5]
    float nitro_reload_curtimer = 0;
    float nitro_reload_maxtimer = 10;  ///< Seconds of recharge. [Limit: > 0.5]
    float carPowerSaveFloat = 0;
    float carSpeedSaveFloat = 0;
    Ref<GameObject> nitro_button;
    Ref<GameObject> nitro_panel;
    Ref<GameObject> nitro_panel_line;
    Ref<GameObject> nitro_effect_1;
    Ref<GameObject> nitro_effect_2;
    Ref<AudioSource> nitro_sound;

    void Nitro_begin();

    void start() override;
    void update() override;
    static void resetShared() { nitro_unlocked = false; }
    static void describe(ComponentSchema<Nitro>& s);

private:
    VehicleController* vehicle() const;
    void setEffects(bool on);
    void setBar(float fraction);
};

}  // namespace tv
