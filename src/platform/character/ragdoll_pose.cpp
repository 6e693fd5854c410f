/*
 * Matches objects under root to rig bones by name, then carries poses both ways between them.
 * snapToAnimation copies the animated pose onto the objects and records how the remaining bones
 * hang from them. After that, lateUpdate copies the objects back into the animator while the
 * ragdoll is limp and the animator is not active.
 */
#include "platform/character/ragdoll_pose.h"

#include "platform/anim/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void RagdollPose::start() { bind(); }

bool RagdollPose::bind() {
    // A failed attempt leaves bound_ false, so snapToAnimation tries again if the rig or root was
    // not ready at start.
    if (bound_) return true;
    if (!animator_) animator_ = gameObject().getComponent<Animator>();
    if (!animator_ || !animator_->rig() || !root) return false;
    bones_.clear();
    std::vector<GameObject*> stack{root.get()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        const int i = animator_->boneIndex(o->name());
        auto* rb = o->getComponent<Rigidbody>();
        // Objects without a matching bone name or a Rigidbody are passed over, but their children
        // are still searched.
        if (i >= 0 && rb) bones_.push_back({i, o, rb});
        for (GameObject* c : o->children()) stack.push_back(c);
    }
    bound_ = true;
    return true;
}

bool RagdollPose::limp() const {
    // One body that is not kinematic is enough.
    for (const Bone& b : bones_)
        if (b.body && !b.body->isKinematic) return true;
    return false;
}

void RagdollPose::snapToAnimation() {
    if (!bind()) return;
    const Animator& a = *animator_;
    const float s = a.modelScale();
    const GameObject& me = gameObject();
    const Quat turn = me.rotation();
    for (const Bone& b : bones_) {
        if (!b.object) continue;
        // Bone positions are in unscaled model units: scale first, then go to world space.
        // followBones undoes both steps in reverse.
        b.object->setPosition(me.transformPoint(a.bonePosition(b.index) * s));
        b.object->setRotation(turn * a.boneRotation(b.index));
    }
    // Bones without a body of their own hang from the nearest simulated bone above them.
    const Rig& rig = *a.rig();
    const int n = static_cast<int>(rig.bones.size());
    carrier_.assign(n, -1);
    relPos_.assign(n, Vec3(0));
    relRot_.assign(n, Quat(1, 0, 0, 0));
    // Maps a rig bone to its slot in bones_, or -1 if it has none; below, only the sign matters.
    std::vector<int> simulated(n, -1);
    for (size_t k = 0; k < bones_.size(); ++k) simulated[bones_[k].index] = static_cast<int>(k);
    for (int i = 0; i < n; ++i) {
        if (simulated[i] >= 0) continue;
        int up = rig.bones[i].parent;
        while (up >= 0 && simulated[up] < 0) up = rig.bones[up].parent;
        // With no simulated bone above it, the bone keeps carrier -1 and followBones leaves it
        // alone.
        if (up < 0) continue;
        carrier_[i] = up;
        // The offset is stored in the carrier's own frame so that it turns with it. A bone at
        // (0,3,0) on an unturned carrier at (0,2,0) stores (0,1,0); after a quarter turn of the
        // carrier about X it sits at (0,0,1) from it.
        const Quat inv = glm::inverse(a.boneRotation(up));
        relRot_[i] = inv * a.boneRotation(i);
        relPos_[i] = inv * (a.bonePosition(i) - a.bonePosition(up));
    }
    snapped_ = true;
}

void RagdollPose::followBones() {
    Animator& a = *animator_;
    // The scale is a divisor below, so zero or less is replaced by 1.
    const float s = a.modelScale() > 0 ? a.modelScale() : 1;
    const GameObject& me = gameObject();
    const Quat inv = glm::inverse(me.rotation());
    for (const Bone& b : bones_) {
        if (!b.object) continue;
        a.setBoneModel(b.index, me.inverseTransformPoint(b.object->position()) / s, inv * b.object->rotation());
    }
    // Parents come before their children in the rig, so a carrier is posed before what it carries.
    for (size_t i = 0; i < carrier_.size(); ++i) {
        const int up = carrier_[i];
        if (up < 0) continue;
        const Quat r = a.boneRotation(up);
        a.setBoneModel(static_cast<int>(i), a.bonePosition(up) + r * relPos_[i], r * relRot_[i]);
    }
}

void RagdollPose::lateUpdate() {
    // Without a snap there are no carriers or offsets to follow.
    if (!snapped_ || !animator_ || animator_->isActiveAndEnabled() || !limp()) return;
    followBones();
}

void RagdollPose::describe(ComponentSchema<RagdollPose>& s) { s.field("root", &RagdollPose::root); }

TV_REGISTER_COMPONENT(RagdollPose)

}  // namespace tv
