// Temporary: replaced by the full loader.
#include "platform/scene/scene_loader.h"

#include "platform/scene/scene.h"

namespace tv {
std::string SceneLoadResult::describe() const { return file + ": " + message; }
SceneLoadResult loadSceneFile(Scene&, const std::filesystem::path& file) {
    return {false, file.string(), "", "", "scene loading is not built yet"};
}
SceneLoadResult loadSceneText(Scene&, std::string_view, const std::string& label) {
    return {false, label, "", "", "scene loading is not built yet"};
}
GameObject* Scene::instantiate(const Template&, GameObject*) { return nullptr; }
GameObject* Scene::instantiate(const Template&, const Vec3&, const Quat&, GameObject*) { return nullptr; }
}  // namespace tv
