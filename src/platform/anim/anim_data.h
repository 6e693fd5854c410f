#pragma once
// The people's animation data as loaded from files: the shared rig, clips of keyed bone turns,
// and controllers (states and the bool conditions between them). Loading checks everything a
// broken file could get wrong, so sampling never has to.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/math.h"

namespace tv {

/// More bones than any rig of ours has; poses and palettes are fixed arrays of this size.
constexpr int kMaxBones = 32;

struct RigBone {
    std::string name;
    int parent = -1;   ///< Always before the bone itself.
    Vec3 head{0};      ///< Joint position at rest, model space (feet at y = 0, facing +Z).
    Vec3 offset{0};    ///< From the parent's joint at rest.
};

struct Rig {
    std::vector<RigBone> bones;
    /// Index of the bone, or -1.
    int find(std::string_view name) const;
};

/// Local bone turns plus the hips' shift from rest: what a clip gives at one moment.
struct Pose {
    std::array<Quat, kMaxBones> rot;
    Vec3 root{0};
    void reset() {
        rot.fill(Quat(1, 0, 0, 0));
        root = Vec3(0);
    }
    /// This pose moved towards `other` by weight w (0 keeps this, 1 gives other).
    void blend(const Pose& other, float w, int boneCount);
};

struct ClipTrack {
    std::vector<float> times;  ///< Rising, within the clip.
    std::vector<Quat> rot;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = true;
    /// Played on a seat: the object's origin is the seat cushion, and the legs reach below it.
    bool seated = false;
    std::vector<int> trackBone;       ///< Bone of each track.
    std::vector<ClipTrack> tracks;
    std::vector<float> rootTimes;
    std::vector<Vec3> root;

    /// Writes the keyed bones (and the hips' shift) at time t into the pose; bones without a
    /// track keep what the pose held. Looping clips wrap t, others hold their ends.
    void sample(float t, Pose& pose) const;
};

struct ControllerState {
    std::string name;
    /// One clip, or several spread along a float parameter (walk to run by speed).
    struct Point {
        int clip = -1;
        float at = 0;     ///< Parameter value where this clip plays alone.
        float speed = 1;  ///< Playback rate there.
    };
    std::vector<Point> points;
    std::string param;  ///< Float parameter of a spread; empty for one clip.
    float speed = 1;
};

struct ControllerTransition {
    std::vector<int> from;     ///< Empty: from any state.
    int to = -1;
    std::vector<std::pair<std::string, bool>> when;
    bool atEnd = false;        ///< Only once a clip that does not loop has played through.
    float blend = 0.2f;        ///< Seconds of cross-fade.
};

struct AnimatorController {
    std::string name;
    std::vector<ControllerState> states;
    std::vector<ControllerTransition> transitions;
    std::vector<std::pair<std::string, bool>> defaults;  ///< Bools set at start unless already set.
    int start = 0;
    int find(std::string_view state) const;
};

/// Each loader returns an empty text on success, else what is wrong (no file name: callers add it).
std::string loadRig(const nlohmann::json& j, Rig& out);
std::string loadClip(const nlohmann::json& j, const Rig& rig, AnimationClip& out);
std::string loadController(const nlohmann::json& j, const std::vector<AnimationClip>& clips, AnimatorController& out);

}  // namespace tv
