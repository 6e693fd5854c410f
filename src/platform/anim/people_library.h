#pragma once
// The people's data of a run, read once from a folder: rig.json, clips/*.json,
// controllers/*.json and bodies/*.json. A broken file is reported with its name and what is
// wrong and left out; everything else still loads.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/anim/anim_data.h"
#include "platform/anim/body_mesh.h"
#include "platform/loop/engine.h"

namespace tv {

class PeopleLibrary {
public:
    /// Reads the folder; faults() lists what could not be used.
    void load(const std::filesystem::path& folder);
    bool loaded() const { return loaded_; }
    bool hasRig() const { return !rig_.bones.empty(); }
    const Rig& rig() const { return rig_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }
    const AnimationClip* clip(std::string_view name) const;
    const AnimatorController* controller(std::string_view name) const;
    const BodyDescription* body(std::string_view name) const;
    const std::map<std::string, BodyDescription, std::less<>>& bodies() const { return bodies_; }
    const std::vector<std::string>& faults() const { return faults_; }

private:
    bool loaded_ = false;
    Rig rig_;
    std::vector<AnimationClip> clips_;
    std::map<std::string, AnimatorController, std::less<>> controllers_;
    std::map<std::string, BodyDescription, std::less<>> bodies_;
    std::vector<std::string> faults_;
};

/// Bones the bodies are built on; a rig without them is refused.
const std::vector<const char*>& requiredBones();

/// Gives every scene the run's people library, read on first use from the "people" folder
/// beside the scenes' folder (assets/scenes/x.json reads assets/people).
class PeopleResources : public EngineSystem {
public:
    explicit PeopleResources(Engine& engine);
    /// The library, loaded on first call; faults go to the log once.
    const PeopleLibrary& library();
    /// Reads another folder instead (tests).
    void setFolder(std::filesystem::path folder);

private:
    Engine& engine_;
    std::filesystem::path folder_;
    PeopleLibrary library_;
};

}  // namespace tv
