#pragma once
// A coin lying in the street. It rolls its kind when it appears (nothing, money or, rarely, a
// gold part), shows itself only near the camera, and pays the walking player or the car that
// touches it, whether it is shown at that moment or not.
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class SpinAnimation;

class moneta : public Component {
public:
    /// The coin is shown and animated closer than this to the camera. [metres]
    static constexpr float kShowDistance = 100;
    /// Seconds between two looks at the camera.
    static constexpr double kCheckPeriod = 0.8;

    Ref<GameObject> moneymodel;
    Ref<GameObject> goldpartmodel;
    Ref<GameObject> moneyLight;
    Ref<GameObject> goldpartLight;
    /// Cloned where the coin is taken: its sound and sparkle.
    Template ring_sound_destroy;
    /// The roll drawn at creation, 1..98 (kept as a float).
    float random_chance = 0;
    bool money_change = false;
    bool crystal_change = false;
    Ref<SpinAnimation> myAnim;
    Ref<GameObject> cam;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    /// What a body entering the trigger volume does.
    void pickUp(GameObject& body);
    /// Sets the kind from a roll r of 1..98; false when the roll removes the coin.
    bool applyRoll(int r);

    Routine Check_cam_distance();

    static void describe(ComponentSchema<moneta>& s);

private:
    void showVisuals(bool near);
};

}  // namespace tv
