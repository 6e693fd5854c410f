/*
 * Loads a scene in two stages: text is first checked against a const scene into a
 * CheckedSceneFile, then built from it at most once. The check goes through syntax, includes,
 * parsing, references, requirements and root names, and stops at the first failure with the fault
 * in the shared result. The build creates everything inside one batch and then hands the templates
 * to the scene. Standard exceptions from either stage become logged results with `ok` false.
 */
#include "platform/scene/scene_loader.h"

#include "platform/base/log.h"
#include "platform/base/text_file.h"
#include "platform/scene/build_resolver.h"
#include "platform/scene/load_fault.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_desc.h"
#include "platform/scene/scene_includes.h"
#include "platform/scene/scene_json.h"
#include "platform/scene/scene_parser.h"
#include "platform/scene/scene_ref_checker.h"
#include "platform/scene/scene_requirements.h"

namespace tv {

namespace {

// Paths of a file lead to the objects built from that same file.
class FileResolver : public BuildResolver {
public:
    FileResolver(const SceneDesc& desc, const std::vector<GameObject*>& built)
        : BuildResolver(desc.templates.get()), desc_(desc), built_(built) {}

    // "/City/Lamp" and "City/Lamp" both look up the key "City/Lamp"; an unknown path gives null.
    // The slot in `built_` is already filled, because the builder creates all objects before it
    // assigns fields.
    GameObject* object(const std::string& path) override {
        std::string_view p = path;
        if (!p.empty() && p.front() == '/') p.remove_prefix(1);
        const auto it = desc_.byPath.find(p);
        return it == desc_.byPath.end() ? nullptr : built_[it->second->order];
    }

private:
    const SceneDesc& desc_;
    const std::vector<GameObject*>& built_;
};

// New roots must not share a name with roots already in the scene, or their paths would
// lead to whichever came first.
bool rootsAreFree(const Scene& scene, const SceneDesc& desc, SceneLoadResult& result) {
    // Compares new roots only with those already in the scene, not with each other.
    for (const GameObject* existing : scene.roots()) {
        for (const ObjectDesc& r : desc.roots) {
            if (r.name == existing->name())
                return refuse(result, r.name, "name", "the scene already has a root object named '" + r.name + "'");
        }
    }
    return true;
}

bool check(std::string_view text, const std::filesystem::path& file, nlohmann::json& document, SceneDesc& desc,
           const Scene& scene, SceneLoadResult& result) {
    if (!parseSceneJson(text, document, result)) return false;
    SceneIncludes includes(result);
    // No locate here: expand names the file at fault itself.
    if (!includes.expand(document, file)) return false;
    // The order matters: parse fills `desc`, which the later steps read, and a failed step keeps
    // the rest from running on a description that was refused.
    const bool ok = SceneParser(result).parse(document, desc) && SceneRefChecker(desc, result).check() &&
                    checkRequirements(desc, result) && rootsAreFree(scene, desc, result);
    // A fault in a fragment names the fragment, not only the file that put it together.
    if (!ok) includes.locate(result);
    return ok;
}

void build(Scene& scene, const SceneDesc& desc) {
    // One slot per object, indexed by its order; the builder asserts that each order fits.
    std::vector<GameObject*> built(desc.objectCount, nullptr);
    FileResolver resolver(desc, built);
    scene.beginBatch();
    try {
        SceneBuilder(scene, resolver, built).build(desc.roots, nullptr);
    } catch (...) {
        // The batch is closed on this path too, so the scene is not left inside it. Nothing here
        // takes back objects already made; the exception goes on to CheckedSceneFile::build, which
        // reports it.
        scene.endBatch();
        throw;
    }
    scene.endBatch();
    scene.addTemplates(desc.templates);
}

SceneLoadResult rejected(const Scene& scene, SceneLoadResult result) {
    result.ok = false;
    scene.log().error("scene file rejected: " + result.describe());
    return result;
}

}  // namespace

// Empty parts take their separators with them. File "a.json", object "City", field "tag" and
// message "m" give "a.json: object 'City', field 'tag': m"; without object and field it is
// "a.json: m".
std::string SceneLoadResult::describe() const {
    if (ok) return file + ": loaded";
    std::string where;
    if (!objectPath.empty()) where = "object '" + objectPath + "'";
    if (!field.empty()) where += (where.empty() ? "field '" : ", field '") + field + "'";
    return (file.empty() ? "" : file + ": ") + (where.empty() ? "" : where + ": ") + message;
}

struct CheckedSceneFile::Parts {
    // The description points into the document, so both stay until the build.
    nlohmann::json document;
    SceneDesc desc;
    bool built = false;
};

// Parts stays at one heap address when a CheckedSceneFile is moved, so the description's pointers
// into the document remain valid.
CheckedSceneFile::CheckedSceneFile() : parts_(std::make_unique<Parts>()) {}
CheckedSceneFile::CheckedSceneFile(CheckedSceneFile&&) noexcept = default;
CheckedSceneFile& CheckedSceneFile::operator=(CheckedSceneFile&&) noexcept = default;
CheckedSceneFile::~CheckedSceneFile() = default;

namespace {

void checkText(const Scene& scene, std::string_view text, const std::filesystem::path& file, nlohmann::json& document,
               SceneDesc& desc, SceneLoadResult& result) {
    try {
        if (!check(text, file, document, desc, scene, result)) result = rejected(scene, std::move(result));
    } catch (const std::exception& e) {
        // Checking only reads what it has already checked; reaching here is a loader bug.
        result.objectPath.clear();
        // Only the file is kept: a place noted by an earlier step need not be where the exception
        // arose.
        result.field.clear();
        result.message = std::string("unexpected fault while checking: ") + e.what();
        result = rejected(scene, std::move(result));
    }
}

}  // namespace

CheckedSceneFile CheckedSceneFile::fromText(const Scene& scene, std::string_view text, const std::string& fileLabel) {
    CheckedSceneFile c;
    c.result_.file = fileLabel;
    // The empty path makes expand refuse includes, as text has no folder to resolve them from; the
    // label serves messages only.
    checkText(scene, text, {}, c.parts_->document, c.parts_->desc, c.result_);
    return c;
}

CheckedSceneFile CheckedSceneFile::read(const Scene& scene, const std::filesystem::path& file) {
    CheckedSceneFile c;
    c.result_.file = file.string();
    std::string text;
    // A read error goes straight into the result's message, and the parts stay empty because build
    // returns early on a rejected result.
    if (!readTextFile(file, text, c.result_.message)) {
        c.result_ = rejected(scene, std::move(c.result_));
        return c;
    }
    checkText(scene, text, file, c.parts_->document, c.parts_->desc, c.result_);
    return c;
}

SceneLoadResult CheckedSceneFile::build(Scene& scene) {
    // Works on a copy, so the outcome of the check stays in `result_` whatever happens to the
    // build.
    SceneLoadResult result = result_;
    if (!result.ok) return result;
    if (parts_->built) {
        result.message = "this checked file was already built";
        return rejected(scene, std::move(result));
    }
    // Set before building, so a build that throws part way also counts as used and cannot be run
    // again over the objects it left.
    parts_->built = true;
    try {
        // Qualified, because plain `build` would find this member function instead.
        tv::build(scene, parts_->desc);
    } catch (const std::exception& e) {
        // Only running out of memory or a throwing component constructor gets here.
        result.message = std::string("building stopped part way: ") + e.what();
        return rejected(scene, std::move(result));
    }
    return result;
}

SceneLoadResult loadSceneText(Scene& scene, std::string_view text, const std::string& fileLabel) {
    // The temporary lives until the whole expression ends, so the document outlasts the build that
    // reads it. A rejected check passes through build unchanged and is not logged twice.
    return CheckedSceneFile::fromText(scene, text, fileLabel).build(scene);
}

SceneLoadResult loadSceneFile(Scene& scene, const std::filesystem::path& file) {
    return CheckedSceneFile::read(scene, file).build(scene);
}

}  // namespace tv
