/*
 * Turns bool and float parameters into a posed skeleton. Each update goes through advance, which
 * takes a transition if one holds, moves a phase through the state's clips, samples them into a
 * pose, fades that in over the pose held when the state began, and walks the bones to fill joints
 * and skinning matrices. bind has to come first, since it sets the library, controller and rig
 * pointers; until then advance returns at once. These are plain pointers, so the library and
 * controller must outlive their use here.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/people_library.h"
#include "platform/base/log.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void Animator::setBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end()) {
        bools_.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

bool Animator::getBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

// The start bools go in before bind, which adds a controller default only where the name is
// absent, so they win over the defaults. An animator that is already bound keeps its controller.
void Animator::start() {
    for (const std::string& b : startBools) setBool(b, true);
    if (controller.empty() || controller_) return;
    auto* people = scene().services().get<PeopleResources>();
    const PeopleLibrary* lib = people ? &people->library() : nullptr;
    const AnimatorController* c = lib ? lib->controller(controller) : nullptr;
    if (!c || !lib->hasRig()) {
        if (!warned_) {
            warned_ = true;
            log().error("Animator on '" + gameObject().path() + "': no animation controller '" + controller +
                        "' (assets/people/controllers); the character stands still");
        }
        return;
    }
    bind(*lib, *c);
}

void Animator::update() { advance(deltaTime()); }

void Animator::bind(const PeopleLibrary& library, const AnimatorController& c) {
    library_ = &library;
    controller_ = &c;
    rig_ = &library.rig();
    boneCount_ = static_cast<int>(rig_->bones.size());
    for (const auto& [name, value] : c.defaults) {
        if (!bools_.count(name)) bools_.emplace(name, value);
    }
    // Map nodes stay where they are, so conditions read the bools through pointers.
    conditions_.clear();
    // conditions_ runs parallel to the transitions, and advance uses one index for both. A name
    // nobody has set is created as false, so a condition that wants false holds from the start.
    // Erasing from bools_ while bound would leave these pointers dangling.
    for (const ControllerTransition& t : c.transitions) {
        std::vector<Condition> conds;
        for (const auto& [name, wanted] : t.when) {
            auto it = bools_.try_emplace(name, false).first;
            conds.push_back({&it->second, wanted});
        }
        conditions_.push_back(std::move(conds));
    }
    // enterState copies pose_ into from_, so the reset comes first. The closing advance(0) fills
    // pose and palette before the first update.
    pose_.reset();
    const int first = state.empty() ? c.start : c.find(state);
    enterState(first < 0 ? c.start : first, 0);
    advance(0);
}

// The fade starts from the pose shown at this moment, even one halfway through an earlier fade, so
// an interrupted fade does not snap. A blend of 0 sets fade_ to 1, which skips fading.
void Animator::enterState(int index, float blend) {
    const ControllerState& s = controller_->states[index];
    from_ = pose_;
    current_ = index;
    phase_ = 0;
    stateTime_ = 0;
    fadeTime_ = blend;
    fade_ = blend > 0 ? 0 : 1;
    param_ = s.param.empty() ? nullptr : &floats_.try_emplace(s.param, 0.0f).first->second;
    state = s.name;
}

bool Animator::stateEnded() const {
    const ControllerState& s = controller_->states[current_];
    return !library_->clips()[s.points.front().clip].loop && phase_ >= 1;
}

void Animator::sampleState(Pose& out) const {
    const ControllerState& s = controller_->states[current_];
    const auto& clips = library_->clips();
    // The phase is a fraction, so clips of different length stay in step: phase 0.5 reads a 0.8 s
    // clip at 0.4 s and a 1.2 s clip at 0.6 s.
    const auto at = [&](const ControllerState::Point& p) { return phase_ * clips[p.clip].length; };
    out.reset();
    const auto& pts = s.points;
    size_t i = 0;
    float w = 0;
    if (param_ && pts.size() > 1) {
        const float v = *param_;
        // Beyond either end one clip plays alone. With points at 0, 2 and 5, a value of 3 gives i
        // = 1 and w = (3 - 2) / (5 - 2) = 1/3.
        if (v >= pts.back().at) {
            i = pts.size() - 1;
        } else if (v > pts.front().at) {
            while (i + 2 < pts.size() && v >= pts[i + 1].at) ++i;
            w = (v - pts[i].at) / (pts[i + 1].at - pts[i].at);
        }
    }
    clips[pts[i].clip].sample(at(pts[i]), out);
    if (w > 0) {
        Pose other;
        other.reset();
        clips[pts[i + 1].clip].sample(at(pts[i + 1]), other);
        out.blend(other, w, boneCount_);
    }
}

void Animator::advance(float dt) {
    if (!controller_) return;
    dt *= speed;
    const auto& transitions = controller_->transitions;
    for (size_t t = 0; t < transitions.size(); ++t) {
        const ControllerTransition& tr = transitions[t];
        // Skipping the current state keeps a from-any transition whose bools stay true from
        // restarting it every frame. The first match in list order wins, one per call.
        if (tr.to == current_) continue;
        if (!tr.from.empty() && std::find(tr.from.begin(), tr.from.end(), current_) == tr.from.end()) continue;
        if (tr.atEnd && !stateEnded()) continue;
        const auto& conds = conditions_[t];
        if (!std::all_of(conds.begin(), conds.end(), [](const Condition& c) { return *c.value == c.wanted; })) continue;
        enterState(tr.to, tr.blend);
        break;
    }

    const ControllerState& s = controller_->states[current_];
    const auto& clips = library_->clips();
    const auto& pts = s.points;
    // Clips spread along a parameter keep step: one phase, its rate mixed from theirs.
    float rate = pts[0].speed / clips[pts[0].clip].length;
    if (param_ && pts.size() > 1) {
        // Rates are in clip lengths per second: neighbours of 1.0 s and 0.5 s at speed 1 give 1
        // and 2, so halfway between them the phase moves at 1.5.
        const float v = std::clamp(*param_, pts.front().at, pts.back().at);
        size_t i = 0;
        while (i + 2 < pts.size() && v >= pts[i + 1].at) ++i;
        const float w = (v - pts[i].at) / (pts[i + 1].at - pts[i].at);
        rate = glm::mix(pts[i].speed / clips[pts[i].clip].length, pts[i + 1].speed / clips[pts[i + 1].clip].length, w);
    }
    phase_ += dt * rate * s.speed;
    if (clips[pts[0].clip].loop) {
        phase_ -= std::floor(phase_);
    } else {
        phase_ = std::min(phase_, 1.0f);
    }
    stateTime_ += dt;
    currentClip_ = &clips[pts[0].clip];
    if (param_ && pts.size() > 1) {
        size_t best = 0;
        float bestDist = 1e9f;
        for (size_t i = 0; i < pts.size(); ++i) {
            const float d = std::abs(*param_ - pts[i].at);
            if (d < bestDist) bestDist = d, best = i;
        }
        currentClip_ = &clips[pts[best].clip];
    }

    if (clip != currentClip_->name) clip = currentClip_->name;
    Pose next;
    sampleState(next);
    if (fade_ < 1) {
        fade_ = fadeTime_ > 0 ? std::min(1.0f, fade_ + dt / fadeTime_) : 1.0f;
        // Eases the fade in and out: a quarter of the way through, w is about 0.16; at half it is
        // 0.5.
        const float w = fade_ * fade_ * (3 - 2 * fade_);
        Pose blended = from_;
        blended.blend(next, w, boneCount_);
        pose_ = blended;
    } else {
        pose_ = next;
    }
    updateModel();
}

void Animator::updateModel() {
    const auto& bones = rig_->bones;
    // One pass is enough because parents come before their children.
    for (int i = 0; i < boneCount_; ++i) {
        const RigBone& b = bones[i];
        if (b.parent < 0) {
            modelRot_[i] = pose_.rot[i];
            modelPos_[i] = b.head + pose_.root;
        } else {
            modelRot_[i] = modelRot_[b.parent] * pose_.rot[i];
            modelPos_[i] = modelPos_[b.parent] + modelRot_[b.parent] * b.offset;
        }
        Mat4 m = glm::mat4_cast(modelRot_[i]);
        // Takes the joint's rest position out before turning, so a vertex at the rest joint lands
        // exactly on modelPos_.
        m[3] = Vec4(modelPos_[i] - glm::mat3(m) * b.head, 1);
        palette_[i] = m;
    }
}

// Moves this bone alone; its children stay put, and the next advance overwrites it.
void Animator::setBoneModel(int bone, const Vec3& position, const Quat& rotation) {
    if (!rig_ || bone < 0 || bone >= boneCount_) return;
    modelPos_[bone] = position;
    modelRot_[bone] = rotation;
    Mat4 m = glm::mat4_cast(rotation);
    m[3] = Vec4(position - glm::mat3(m) * rig_->bones[bone].head, 1);
    palette_[bone] = m;
}

void Animator::describe(ComponentSchema<Animator>& s) {
    s.field("controller", &Animator::controller)
        .field("speed", &Animator::speed).atLeast(0)
        .field("state", &Animator::state).field("clip", &Animator::clip)
        .field("startBools", &Animator::startBools);
}

TV_REGISTER_COMPONENT(Animator)

}  // namespace tv
