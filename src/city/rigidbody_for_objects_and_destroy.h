#pragma once
// A street prop that flies off when the car (or a person) runs into it: it gets a body of its
// own, plays its breaking sound once, may leave an extra object behind, and is removed a while
// later. The first break gives it the body, so it breaks only once.
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

struct Collision;

class Rigidbody_forObjects_and_destroy : public Component {
public:
    bool vehicle_s = false;          ///< The car breaks it.
    bool humans_s = false;           ///< The player on foot or a person breaks it.
    float destroytime = 0;           ///< Seconds from breaking to removal. [Limit: >= 0]
    float mass_object = 1;           ///< kg of the body it gets when it breaks. [Limit: > 0]
    std::string DestroySound;        ///< Clip played once when it breaks.
    Ref<GameObject> DestroyAudio;    ///< The sound object made when it broke.
    bool template_instantiate = false;
    Template template_;              ///< Made where it breaks, once.

    void onCollisionEnter(const Collision& collision) override;
    void Destroystart();
    static void describe(ComponentSchema<Rigidbody_forObjects_and_destroy>& s);

private:
    enum class Breaker { Vehicle, Person };
    void breakFor(Breaker by);
};

}  // namespace tv
