#pragma once
// Ties a person's ragdoll to its animation. The bones are objects under `root`, named as the
// rig's bones, each with a kinematic Rigidbody and a collider that is off while the person
// lives: they ride along under the person and cost the physics nothing. At death the bones are
// put where the animation last posed them and handed to the physics; from then on the drawn
// body follows the bones (bones without a body keep their pose to the nearest one above).
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

class Animator;
class Rigidbody;

class RagdollPose : public Component {
public:
    Ref<GameObject> root;

    /// Puts every bone object at the animated pose (called just before the ragdoll goes limp).
    void snapToAnimation();
    /// The bones are dynamic: the drawn body follows them.
    bool limp() const;

    void start() override;
    void lateUpdate() override;
    static void describe(ComponentSchema<RagdollPose>& s);

private:
    struct Bone {
        int index;
        Ref<GameObject> object;
        Ref<Rigidbody> body;
    };
    bool bind();
    void followBones();

    Ref<Animator> animator_;
    std::vector<Bone> bones_;
    // Per rig bone: the simulated bone it hangs from (-1 none) and its pose relative to it.
    std::vector<int> carrier_;
    std::vector<Vec3> relPos_;
    std::vector<Quat> relRot_;
    bool bound_ = false;
    bool snapped_ = false;
};

}  // namespace tv
