/*
 * Loads the rig, clips, controllers and bodies from one folder and hands them out by name. load()
 * goes in order of dependence: without a usable rig it stops, clips are read against the rig, and
 * controllers against the clips. Faults are collected as text rather than thrown. PeopleResources
 * picks the folder at construction, but reads it only when library() is first called, and logs the
 * faults then.
 */
#include "platform/anim/people_library.h"

#include <algorithm>

#include "platform/base/json_text.h"
#include "platform/base/log.h"
#include "platform/base/text_file.h"

namespace tv {

namespace {

// False means `error` holds the reason, either from reading the file or from parsing it.
bool readJson(const std::filesystem::path& file, nlohmann::json& j, std::string& error) {
    std::string text;
    if (!readTextFile(file, text, error)) return false;
    if (JsonTextFault f = parseJsonText(text, j)) {
        error = f.message;
        return false;
    }
    return true;
}

// The folder's .json files in name order, so loading does not depend on the file system.
std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception, so a missing subfolder is no fault.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() == ".json") out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

const std::vector<const char*>& requiredBones() {
    static const std::vector<const char*> bones = {
        "hips",       "spine",      "chest",     "neck",    "head",       "clavicle_l", "upperarm_l",
        "forearm_l",  "hand_l",     "clavicle_r", "upperarm_r", "forearm_r", "hand_r",     "thigh_l",
        "shin_l",     "foot_l",     "toe_l",     "thigh_r", "shin_r",     "foot_r",     "toe_r"};
    return bones;
}

void PeopleLibrary::load(const std::filesystem::path& folder) {
    *this = {};
    // Set before anything can fail, so a failed load also counts as loaded and library() does not
    // read and report it again.
    loaded_ = true;
    auto fault = [&](const std::filesystem::path& file, const std::string& what) {
        faults_.push_back(file.string() + ": " + what);
    };
    if (folder.empty()) {
        faults_.push_back("no people folder was found");
        return;
    }
    nlohmann::json j;
    std::string error;
    const auto rigFile = folder / "rig.json";
    if (!readJson(rigFile, j, error)) {
        fault(rigFile, error);
        return;
    }
    if (std::string e = loadRig(j, rig_); !e.empty()) {
        fault(rigFile, e);
        // An empty rig keeps hasRig() false after a refused file.
        rig_ = {};
        return;
    }
    for (const char* b : requiredBones()) {
        if (rig_.find(b) < 0) {
            fault(rigFile, std::string("the bodies need a bone '") + b + "'");
            rig_ = {};
            return;
        }
    }
    // Each file of a folder read and checked by `use`, which returns what is wrong or "".
    const auto eachFile = [&](const char* sub, const auto& use) {
        for (const auto& file : jsonFiles(folder / sub)) {
            std::string e;
            // `use` runs only if the file parsed, and finds the result in the shared `j`. Either
            // way `e` ends up holding the message to report.
            if (!readJson(file, j, e) || !(e = use(file)).empty()) fault(file, e);
        }
    };
    eachFile("clips", [&](const std::filesystem::path&) {
        AnimationClip clip;
        if (std::string e = loadClip(j, rig_, clip); !e.empty()) return e;
        // Clips come in file name order, so of two with the same name the first stays and the
        // second is reported.
        if (this->clip(clip.name)) return "a clip '" + clip.name + "' is already loaded";
        clips_.push_back(std::move(clip));
        return std::string();
    });
    eachFile("controllers", [&](const std::filesystem::path& file) {
        AnimatorController c;
        if (std::string e = loadController(j, clips_, c); !e.empty()) return e;
        // A controller is named after its file: walk.json is found as "walk".
        c.name = file.stem().string();
        controllers_[c.name] = std::move(c);
        return std::string();
    });
    eachFile("bodies", [&](const std::filesystem::path&) {
        BodyDescription b;
        if (std::string e = loadBody(j, b); !e.empty()) return e;
        // Unlike clips, a body whose name is already taken replaces the earlier one.
        bodies_[b.name] = std::move(b);
        return std::string();
    });
}

// The pointer leads into the library's own storage, so do not keep it across another load() or
// setFolder().
const AnimationClip* PeopleLibrary::clip(std::string_view name) const {
    for (const AnimationClip& c : clips_) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

const AnimatorController* PeopleLibrary::controller(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : &it->second;
}

const BodyDescription* PeopleLibrary::body(std::string_view name) const {
    auto it = bodies_.find(name);
    return it == bodies_.end() ? nullptr : &it->second;
}

PeopleResources::PeopleResources(Engine& engine) : engine_(engine) {
    engine.provide(this);
    for (const auto& scene : engine.def().scenes) {
        const auto candidate = scene.parent_path().parent_path() / "people";
        // The error code overload makes an unreadable path count as "no folder" instead of
        // throwing. The first scene with a match decides, and later ones are not looked at.
        std::error_code ec;
        if (std::filesystem::is_directory(candidate, ec)) {
            folder_ = candidate;
            break;
        }
    }
}

void PeopleResources::setFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
    // An empty library is not loaded, so the next library() call reads the new folder. Pointers
    // taken from the old one are no longer valid.
    library_ = {};
}

const PeopleLibrary& PeopleResources::library() {
    if (library_.loaded()) return library_;
    library_.load(folder_);
    if (folder_.empty()) engine_.log().error("people: no 'people' folder beside the scenes; nobody is drawn or animated");
    else
        for (const std::string& f : library_.faults()) engine_.log().error("people: " + f);
    return library_;
}

TV_REGISTER_SYSTEM(PeopleResources, false)

}  // namespace tv
