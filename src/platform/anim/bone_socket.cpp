/*
 * Places an object on a bone of an animated person by writing its local position and rotation.
 * start() looks for the Animator from the parent upwards and keeps the bone's index. lateUpdate()
 * calls follow(), which reads the bone's pose, adds the offset and rotation, and converts the
 * result to the parent's space where needed.
 */
#include "platform/anim/bone_socket.h"

#include "platform/anim/animator.h"
#include "platform/base/log.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void BoneSocket::start() {
    GameObject* parent = gameObject().parent();
    animator_ = parent ? parent->getComponentInParent<Animator>() : nullptr;
    index_ = animator_ ? animator_->boneIndex(bone) : -1;
    // Stays quiet while the animator has no rig, since follow() looks the bone up again until it
    // is found.
    if (index_ < 0 && !warned_ && (!animator_ || animator_->rig())) {
        warned_ = true;
        log().error("BoneSocket on '" + gameObject().path() + "': " +
                    (animator_ ? "no bone '" + bone + "' in the rig" : std::string("no Animator above it")));
    }
}

void BoneSocket::lateUpdate() { follow(); }

void BoneSocket::follow() {
    if (!animator_) return;
    if (index_ < 0) {
        // The animator may have bound its rig after this started.
        index_ = animator_->boneIndex(bone);
        if (index_ < 0) return;
    }
    // The socket's parent is the animated object or something fixed to it.
    const float s = animator_->modelScale();
    const Quat r = animator_->boneRotation(index_);
    Vec3 p = animator_->bonePosition(index_) * s + r * (offset * s);
    Quat q = r * quatFromEuler(rotation);
    GameObject* parent = gameObject().parent();
    if (parent && parent != &animator_->gameObject()) {
        // The bone's pose is relative to the animator's object, so under another parent it must be
        // converted before it can serve as a local pose.
        const Mat4 toParent = glm::inverse(parent->localToWorld()) * animator_->gameObject().localToWorld();
        p = Vec3(toParent * Vec4(p, 1));
        q = glm::quat_cast(glm::mat3(toParent)) * q;
    }
    gameObject().setLocalPosition(p);
    gameObject().setLocalRotation(glm::normalize(q));
}

void BoneSocket::describe(ComponentSchema<BoneSocket>& s) {
    s.field("bone", &BoneSocket::bone).field("offset", &BoneSocket::offset).field("rotation", &BoneSocket::rotation);
}

TV_REGISTER_COMPONENT(BoneSocket)

}  // namespace tv
