/*
 * Reads rigs, clips and animator controllers from parsed JSON, and samples clips into poses. Each
 * loader clears its output, then returns an empty string on success or the text of the first
 * problem found, in which case the output may be partly filled. Load the rig first, then clips,
 * then the controller: clips store bone indices and controllers store clip indices, so the order
 * of bones and clips must not change afterwards. Sampling makes no checks of its own and relies on
 * the loaders' guarantees of a positive length and non-empty, rising key times.
 */
#include "platform/anim/anim_data.h"

#include <algorithm>
#include <cmath>

namespace tv {

using nlohmann::json;

namespace {

// The type test must come first, because converting a JSON string to a number throws.
bool finite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// Components are written as they are checked, so a failure can leave `out` partly changed.
bool readVec3(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!finite(j[i])) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Keys are [time, a, b, c]; times rise and stay inside the clip.
std::string readKeys(const json& j, float length, std::vector<float>& times, std::vector<Vec3>& values) {
    // An empty list is refused because keyPair reads the first and last key without looking.
    if (!j.is_array() || j.empty()) return "needs a non-empty array of [time, x, y, z] keys";
    for (size_t i = 0; i < j.size(); ++i) {
        const json& k = j[i];
        if (!k.is_array() || k.size() != 4 || !finite(k[0]) || !finite(k[1]) || !finite(k[2]) || !finite(k[3]))
            return "key " + std::to_string(i) + " is not [time, x, y, z] in finite numbers";
        const float t = k[0].get<float>();
        // The small tolerance lets a key meant for the very end pass despite rounding: with a
        // length of 1, 1.00005 is accepted.
        if (t < 0 || t > length + 1e-4f) return "key " + std::to_string(i) + " lies outside the clip's length";
        // Strictly rising times keep the divisor in keyPair above zero.
        if (!times.empty() && t <= times.back()) return "key " + std::to_string(i) + " does not come after the one before";
        times.push_back(t);
        values.push_back({k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
    }
    return {};
}

// The pair of keys around t and the fraction between them.
size_t keyPair(const std::vector<float>& times, float t, float& f) {
    // Before the first key and after the last, the nearest key is held. The fraction is then 0,
    // which tells the caller not to read key i + 1; after the last key there is none.
    if (times.size() == 1 || t <= times.front()) {
        f = 0;
        return 0;
    }
    if (t >= times.back()) {
        f = 0;
        return times.size() - 1;
    }
    // upper_bound finds the first key later than t, and the one before it starts the pair. With
    // times 0, 0.5 and 1 and t = 0.6 it finds index 2, so i is 1 and f is 0.1 / 0.5 = 0.2. The
    // early returns above guarantee that both keys exist.
    const size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    f = (t - times[i]) / (times[i + 1] - times[i]);
    return i;
}

std::string readBoolMap(const json& j, std::vector<std::pair<std::string, bool>>& out) {
    if (!j.is_object()) return "must be an object of bool parameters";
    for (const auto& [k, v] : j.items()) {
        if (!v.is_boolean()) return "parameter '" + k + "' must be true or false";
        out.emplace_back(k, v.get<bool>());
    }
    return {};
}

}  // namespace

int Rig::find(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// A weight of 0 keeps this pose and 1 gives the other. Rotations from boneCount on are left as
// they were, while the root is blended whatever the count.
void Pose::blend(const Pose& other, float w, int boneCount) {
    for (int i = 0; i < boneCount; ++i) rot[i] = glm::slerp(rot[i], other.rot[i], w);
    root = glm::mix(root, other.root, w);
}

void AnimationClip::sample(float t, Pose& pose) const {
    if (loop) {
        // fmod keeps the sign of t, so negative times are shifted up: with a length of 2, -0.5
        // becomes 1.5. A time of exactly 2 becomes 0. Nothing interpolates from the last key back
        // to the first, so a loop is smooth only if its end keys match its start.
        t = std::fmod(t, length);
        if (t < 0) t += length;
    } else {
        t = std::clamp(t, 0.0f, length);
    }
    // Track k drives the bone in trackBone[k]. Bones without a track keep what the pose already
    // held, so the caller must pass in a pose with sensible values; the same goes for the root
    // below.
    for (size_t k = 0; k < tracks.size(); ++k) {
        const ClipTrack& tr = tracks[k];
        float f;
        const size_t i = keyPair(tr.times, t, f);
        pose.rot[trackBone[k]] = f == 0 ? tr.rot[i] : glm::slerp(tr.rot[i], tr.rot[i + 1], f);
    }
    if (!rootTimes.empty()) {
        float f;
        const size_t i = keyPair(rootTimes, t, f);
        pose.root = f == 0 ? root[i] : glm::mix(root[i], root[i + 1], f);
    }
}

std::string loadRig(const json& j, Rig& out) {
    out = {};
    if (!j.is_object() || !j.contains("bones") || !j["bones"].is_array()) return "needs a \"bones\" array";
    const json& bones = j["bones"];
    if (bones.empty() || bones.size() > kMaxBones)
        return "needs 1 to " + std::to_string(kMaxBones) + " bones, has " + std::to_string(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const json& b = bones[i];
        const std::string where = "bone " + std::to_string(i);
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || b["name"].get<std::string>().empty())
            return where + " needs a name";
        RigBone bone;
        bone.name = b["name"].get<std::string>();
        // The search covers only the bones read so far, which is enough to catch the second use of
        // a name.
        if (out.find(bone.name) >= 0) return "bone '" + bone.name + "' is named twice";
        if (!b.contains("head") || !readVec3(b["head"], bone.head)) return "bone '" + bone.name + "' needs \"head\": [x, y, z]";
        // A missing parent and an explicit null are treated alike.
        const json parent = b.value("parent", json());
        if (parent.is_string()) {
            // The parent is sought among earlier bones only, so its index is always lower than the
            // child's. That rules out cycles and lets one forward pass handle parents before
            // children.
            bone.parent = out.find(parent.get<std::string>());
            if (bone.parent < 0) return "bone '" + bone.name + "': parent '" + parent.get<std::string>() + "' must come before it";
        } else if (!parent.is_null()) {
            // The first bone cannot name a parent, since none precedes it, and later ones must.
            // Bone 0 is therefore the one root.
            return "bone '" + bone.name + "': parent must be a bone name or null";
        } else if (i != 0) {
            return "bone '" + bone.name + "' has no parent; only the first bone is the root";
        }
        // Heads are given in one common space, while offsets are relative to the parent: a parent
        // head at y = 1.0 and a child head at y = 1.4 give an offset of 0.4. The root keeps its
        // head as its offset.
        bone.offset = bone.parent < 0 ? bone.head : bone.head - out.bones[bone.parent].head;
        out.bones.push_back(std::move(bone));
    }
    return {};
}

std::string loadClip(const json& j, const Rig& rig, AnimationClip& out) {
    out = {};
    if (!j.is_object()) return "must be an object";
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) return "needs a \"name\"";
    out.name = j["name"].get<std::string>();
    // Zero must be refused, as sample takes the time modulo the length when looping.
    if (!j.contains("length") || !finite(j["length"]) || j["length"].get<float>() <= 0)
        return "needs a \"length\" above 0 seconds";
    out.length = j["length"].get<float>();
    if (j.contains("loop") && !j["loop"].is_boolean()) return "\"loop\" must be true or false";
    // A clip that does not say otherwise loops.
    out.loop = j.value("loop", true);
    if (j.contains("seated") && !j["seated"].is_boolean()) return "\"seated\" must be true or false";
    out.seated = j.value("seated", false);
    if (!j.contains("bones") || !j["bones"].is_object()) return "needs \"bones\": an object of key lists by bone";
    for (const auto& [name, keys] : j["bones"].items()) {
        const int bone = rig.find(name);
        if (bone < 0) return "bone '" + name + "' is not in the rig";
        ClipTrack tr;
        std::vector<Vec3> euler;
        if (std::string e = readKeys(keys, out.length, tr.times, euler); !e.empty()) return "bone '" + name + "': " + e;
        // Angles become quaternions once, at load, so sample can slerp between keys directly.
        for (const Vec3& d : euler) tr.rot.push_back(quatFromEuler(d));
        out.trackBone.push_back(bone);
        out.tracks.push_back(std::move(tr));
    }
    // Root motion is optional; without it rootTimes stays empty and sample leaves the pose's root
    // alone.
    if (j.contains("root")) {
        if (std::string e = readKeys(j["root"], out.length, out.rootTimes, out.root); !e.empty()) return "root: " + e;
        for (const Vec3& p : out.root) {
            // The limit is on the distance, not on each axis: (1.5, 1.5, 0) is about 2.12 and is
            // refused. Checking the keys is enough, because a straight mix of two points within
            // the limit stays within it.
            if (glm::length(p) > 2.0f) return "root: the hips move more than 2 m from rest";
        }
    }
    return {};
}

int AnimatorController::find(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

std::string loadController(const json& j, const std::vector<AnimationClip>& clips, AnimatorController& out) {
    out = {};
    // If two clips share a name, the first one is used.
    auto clipIndex = [&](const std::string& name) {
        for (size_t i = 0; i < clips.size(); ++i) {
            if (clips[i].name == name) return static_cast<int>(i);
        }
        return -1;
    };
    if (!j.is_object() || !j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return "needs a non-empty \"states\" array";
    for (const json& s : j["states"]) {
        ControllerState st;
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) return "every state needs a name";
        st.name = s["name"].get<std::string>();
        if (out.find(st.name) >= 0) return "state '" + st.name + "' is named twice";
        const std::string where = "state '" + st.name + "'";
        if (s.contains("speed")) {
            if (!finite(s["speed"]) || s["speed"].get<float>() <= 0) return where + ": speed must be above 0";
            st.speed = s["speed"].get<float>();
        }
        if (s.contains("clip")) {
            if (!s["clip"].is_string()) return where + ": clip must be a clip name";
            const int c = clipIndex(s["clip"].get<std::string>());
            if (c < 0) return where + ": no clip '" + s["clip"].get<std::string>() + "'";
            // A plain clip is stored as a blend with a single point at speed 1, so every loaded
            // state has at least one point. If a state gives both "clip" and "blend", "clip" wins.
            st.points.push_back({c, 0, 1});
        } else if (s.contains("blend")) {
            const json& b = s["blend"];
            if (!b.is_object() || !b.contains("param") || !b["param"].is_string() || !b.contains("clips") ||
                !b["clips"].is_array() || b["clips"].empty())
                return where + ": blend needs \"param\" and a non-empty \"clips\" list";
            st.param = b["param"].get<std::string>();
            for (const json& p : b["clips"]) {
                if (!p.is_array() || p.size() != 3 || !p[0].is_string() || !finite(p[1]) || !finite(p[2]) || p[2].get<float>() <= 0)
                    return where + ": each blend clip is [clip, parameter value, speed above 0]";
                const int c = clipIndex(p[0].get<std::string>());
                if (c < 0) return where + ": no clip '" + p[0].get<std::string>() + "'";
                // Rising strictly means that no two points share a parameter value, so the gap
                // between neighbours is never zero.
                if (!st.points.empty() && p[1].get<float>() <= st.points.back().at)
                    return where + ": blend clips must go up in parameter value";
                st.points.push_back({c, p[1].get<float>(), p[2].get<float>()});
            }
        } else {
            return where + " needs \"clip\" or \"blend\"";
        }
        out.states.push_back(std::move(st));
    }
    // Names are resolved only after every state has been read, so a transition may lead to a state
    // listed anywhere in the file.
    auto stateIndex = [&](const json& v, int& out2) {
        if (!v.is_string()) return false;
        out2 = out.find(v.get<std::string>());
        return out2 >= 0;
    };
    if (j.contains("start") && !stateIndex(j["start"], out.start)) return "\"start\" must name a state";
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) return "\"transitions\" must be an array";
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            const json& t = j["transitions"][i];
            const std::string where = "transition " + std::to_string(i);
            ControllerTransition tr;
            if (!t.is_object() || !t.contains("to") || !stateIndex(t["to"], tr.to)) return where + ": \"to\" must name a state";
            // A missing "from" counts as "*", and both leave the list of source states empty.
            const json from = t.value("from", json("*"));
            if (from.is_array()) {
                for (const json& f : from) {
                    int s;
                    if (!stateIndex(f, s)) return where + ": \"from\" names a state that does not exist";
                    tr.from.push_back(s);
                }
            } else if (!(from.is_string() && from.get<std::string>() == "*")) {
                int s;
                if (!stateIndex(from, s)) return where + ": \"from\" names a state that does not exist";
                tr.from.push_back(s);
            }
            if (t.contains("when")) {
                if (std::string e = readBoolMap(t["when"], tr.when); !e.empty()) return where + ": " + e;
            }
            if (t.contains("atEnd") && !t["atEnd"].is_boolean()) return where + ": atEnd must be true or false";
            tr.atEnd = t.value("atEnd", false);
            if (t.contains("blend")) {
                if (!finite(t["blend"]) || t["blend"].get<float>() < 0) return where + ": blend must be 0 or more seconds";
                tr.blend = t["blend"].get<float>();
            }
            // An empty "when" object passes readBoolMap and is caught here, unless atEnd gives the
            // transition a condition.
            if (tr.when.empty() && !tr.atEnd) return where + " has neither \"when\" nor \"atEnd\": it would always fire";
            out.transitions.push_back(std::move(tr));
        }
    }
    if (j.contains("defaults")) {
        // Only the types are checked: a default may name a parameter that no transition mentions.
        if (std::string e = readBoolMap(j["defaults"], out.defaults); !e.empty()) return "defaults: " + e;
    }
    return {};
}

}  // namespace tv
