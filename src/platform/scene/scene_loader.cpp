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

namespace tv {

namespace {

// Paths of a file lead to the objects built from that same file.
class FileResolver : public BuildResolver {
public:
    FileResolver(const SceneDesc& desc, const std::vector<GameObject*>& built)
        : BuildResolver(desc.templates.get()), desc_(desc), built_(built) {}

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
    if (!includes.expand(document, file)) return false;
    const bool ok = SceneParser(result).parse(document, desc) && SceneRefChecker(desc, result).check() &&
                    rootsAreFree(scene, desc, result);
    // A fault in a fragment names the fragment, not only the file that put it together.
    if (!ok) includes.locate(result);
    return ok;
}

void build(Scene& scene, const SceneDesc& desc) {
    std::vector<GameObject*> built(desc.objectCount, nullptr);
    FileResolver resolver(desc, built);
    scene.beginBatch();
    try {
        SceneBuilder(scene, resolver, built).build(desc.roots, nullptr);
    } catch (...) {
        scene.endBatch();
        throw;
    }
    scene.endBatch();
}

SceneLoadResult rejected(Scene& scene, SceneLoadResult result) {
    result.ok = false;
    scene.log().error("scene file rejected: " + result.describe());
    return result;
}

}  // namespace

std::string SceneLoadResult::describe() const {
    if (ok) return file + ": loaded";
    std::string where;
    if (!objectPath.empty()) where = "object '" + objectPath + "'";
    if (!field.empty()) where += (where.empty() ? "field '" : ", field '") + field + "'";
    return (file.empty() ? "" : file + ": ") + (where.empty() ? "" : where + ": ") + message;
}

namespace {

SceneLoadResult loadText(Scene& scene, std::string_view text, const std::string& fileLabel,
                         const std::filesystem::path& file) {
    SceneLoadResult result;
    result.file = fileLabel;
    // Everything that can refuse the file runs before the scene is touched.
    nlohmann::json document;
    SceneDesc desc;
    try {
        if (!check(text, file, document, desc, scene, result)) return rejected(scene, std::move(result));
    } catch (const std::exception& e) {
        // Checking only reads what it has already checked; reaching here is a loader bug.
        result.objectPath.clear();
        result.field.clear();
        result.message = std::string("unexpected fault while checking: ") + e.what();
        return rejected(scene, std::move(result));
    }
    try {
        build(scene, desc);
    } catch (const std::exception& e) {
        // Only running out of memory or a throwing component constructor gets here.
        result.message = std::string("building stopped part way: ") + e.what();
        return rejected(scene, std::move(result));
    }
    return result;
}

}  // namespace

SceneLoadResult loadSceneText(Scene& scene, std::string_view text, const std::string& fileLabel) {
    return loadText(scene, text, fileLabel, {});
}

SceneLoadResult loadSceneFile(Scene& scene, const std::filesystem::path& file) {
    SceneLoadResult result;
    result.file = file.string();
    std::string text;
    if (!readTextFile(file, text, result.message)) return rejected(scene, std::move(result));
    return loadText(scene, text, result.file, file);
}

}  // namespace tv
