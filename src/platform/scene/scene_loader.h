#pragma once
// Builds scenes from JSON scene files. Everything is checked before anything is built, so a bad
// file leaves the scene untouched and reports the file, the object path and the field.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tv {

class Scene;

struct SceneLoadResult {
    bool ok = true;
    std::string file;
    std::string objectPath;  ///< Empty when the fault is not in an object.
    std::string field;       ///< Empty when the fault is not in a field.
    std::string message;
    /// "file: object 'a/b', field 'x': message"
    std::string describe() const;
};

/// Loads the file's objects into the (normally empty) scene.
SceneLoadResult loadSceneFile(Scene& scene, const std::filesystem::path& file);
/// Same, from text; `fileLabel` names it in messages.
SceneLoadResult loadSceneText(Scene& scene, std::string_view json, const std::string& fileLabel);

}  // namespace tv
