#pragma once
// Animation controller as the game sees it: named bool and float parameters. Game code only sets
// and reads them. With a controller named (assets/people/controllers), the animator also runs
// its states: each frame it takes the first transition whose bools hold, cross-fades from the
// pose it had into the new state, and poses the shared rig for the skinned body to draw.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/anim_data.h"
#include "platform/scene/component_decl.h"

namespace tv {

class PeopleLibrary;

class Animator : public Component {
public:
    /// Controller file name without .json; empty keeps only the parameters.
    std::string controller;
    float speed = 1;  ///< Playback rate of every state. [>= 0]
    /// The state playing now (a scene value picks the starting state).
    std::string state;
    /// The clip weighing most in that state (written by the animator, for dumps).
    std::string clip;
    /// Bools set true at start: what a person placed in a scene is doing ("Phone", "Talk").
    std::vector<std::string> startBools;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float getFloat(std::string_view name) const;
    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

    void start() override;
    void update() override;
    static void describe(ComponentSchema<Animator>& s);

    /// Uses this controller from this library (the engine does it from `controller` at start).
    void bind(const PeopleLibrary& library, const AnimatorController& controller);
    bool animated() const { return controller_ != nullptr; }
    /// Steps the states and poses the rig by dt game seconds.
    void advance(float dt);

    const Rig* rig() const { return rig_; }
    int boneIndex(std::string_view bone) const { return rig_ ? rig_->find(bone) : -1; }
    /// Bone joints in the object's space (rig scale, feet at y = 0), after the last advance.
    const Vec3& bonePosition(int bone) const { return modelPos_[bone]; }
    const Quat& boneRotation(int bone) const { return modelRot_[bone]; }
    /// Skinning matrices: rest pose to posed, in the object's space.
    const std::array<Mat4, kMaxBones>& palette() const { return palette_; }
    /// Poses one bone in the object's space from outside (a limp ragdoll, once the animator is off).
    void setBoneModel(int bone, const Vec3& position, const Quat& rotation);
    const Pose& pose() const { return pose_; }
    /// Size of the drawn body against the rig (its height over the rig's); bone sockets use it.
    float modelScale() const { return modelScale_; }
    void setModelScale(float s) { modelScale_ = s; }
    /// The clip that weighs most in the state playing now; null before the first advance.
    const AnimationClip* currentClip() const { return currentClip_; }
    /// Seconds since the state began.
    float stateTime() const { return stateTime_; }

private:
    struct Condition {
        const bool* value;
        bool wanted;
    };
    void enterState(int index, float blend);
    bool stateEnded() const;
    void sampleState(Pose& out) const;
    void updateModel();

    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;

    const PeopleLibrary* library_ = nullptr;
    const AnimatorController* controller_ = nullptr;
    const Rig* rig_ = nullptr;
    int boneCount_ = 0;
    bool warned_ = false;
    std::vector<std::vector<Condition>> conditions_;  // by transition
    const float* param_ = nullptr;                    // the playing state's float, if it blends
    int current_ = -1;
    float phase_ = 0;      // 0..1 through the state's clips
    float stateTime_ = 0;
    float fade_ = 1, fadeTime_ = 0;
    const AnimationClip* currentClip_ = nullptr;
    float modelScale_ = 1;
    Pose from_{}, pose_{};
    std::array<Vec3, kMaxBones> modelPos_{};
    std::array<Quat, kMaxBones> modelRot_{};
    std::array<Mat4, kMaxBones> palette_{};
};

}  // namespace tv
