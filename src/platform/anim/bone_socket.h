#pragma once
// Carries an object in a bone: on a child of an animated person, puts the child where the bone
// is each frame, so a bottle stays in the hand and a phone at the ear.
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

class Animator;

class BoneSocket : public Component {
public:
    std::string bone = "hand_r";
    Vec3 offset{0};          ///< In the bone's space, metres.
    Vec3 rotation{0};        ///< In the bone's space, degrees.

    void start() override;
    void lateUpdate() override;
    /// Places the object now (the frame's late update does it too).
    void follow();
    static void describe(ComponentSchema<BoneSocket>& s);

private:
    Ref<Animator> animator_;
    int index_ = -1;
    bool warned_ = false;
};

}  // namespace tv
