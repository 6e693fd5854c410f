#pragma once
// Builds scenes from JSON scene files. Everything is checked before anything is built, so a bad
// file leaves the scene untouched and reports the file, the object path and the field.
//
// The file is one JSON object:
//
//   {
//     "scene": "city",                      required; tells a scene file from other JSON
//     "objects": [ object, ... ],           built in this order, depth first
//     "templates": [ object, ... ],         not built; cloned by Scene::instantiate
//     "include": [ "city/world.json", ... ] fragments (scene files themselves), relative to this
//   }                                       file's folder; their objects and templates come
//                                           first, in list order (see scene_includes.h)
//
// An object:
//
//   {
//     "name": "Car",                        required; unique among its siblings, no '/'
//     "tag": "Vehicle",                     default "Untagged"
//     "active": true,                       default true
//     "position": [x, y, z],                local to the parent; default [0, 0, 0]
//     "rotation": [x, y, z],                local Euler degrees (see quatFromEuler)
//     "scale": [x, y, z],                   default [1, 1, 1]
//     "components": [
//       { "type": "ClassName",              a registered class
//         "enabled": true,                  default true
//         "fields": { "fieldName": value } } registered fields; the rest keep their defaults
//     ],
//     "children": [ object, ... ],          at most kMaxObjectDepth levels in all
//     "parent": "City/Roads"                only on entries of "objects": build this object
//   }                                       under that one (for generated content); the path
//                                           may lead through other such objects
//
// Field values by kind: true/false; whole numbers; numbers; texts; [x, y, z]; colours as
// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)]; points {"position": [...], "rotation": [...]};
// arrays of these; null for an empty reference.
//
// References are texts:
//   - an object: its path from the scene root, "Car/carpoint_player_spawn" (a leading '/'
//     is allowed);
//   - a component: the path of an object, which gets the first component of the field's
//     class (or a class derived from it) on that object;
//   - a template: the name of an entry of "templates".
// A clone is named like its template. Inside a template, "." is the template's root and "./a/b" a path below it, so each clone
// refers to its own parts; other paths lead to the scene's objects (looked up again at each
// clone, as the scene is then).
//
// A binding (buttons, sliders, animation events) is an array of calls:
//   [ { "target": path, "component": "ClassName", "op": "Operation",
//       "arg": 1,                           when the operation takes one; must convert to it
//       "dynamic": true } ]                 instead of "arg": the caller passes the value
//
// Objects are created in file order, depth first; one placed with "parent" comes after the
// children its parent already has. Every component's creation step runs after all objects,
// components and fields of the file exist, in creation order, for active objects only.
//
// Refused: malformed JSON (with line and column), nesting beyond kMaxJsonDepth or objects
// beyond kMaxObjectDepth, unknown keys, classes or fields, values of the wrong type or beyond
// the float range, numbers outside their field's limits, components whose class needs what the
// file does not give it (a body beside it, wheels below it), shared fields, two siblings (or roots, or templates) of one name, roots
// named like a root already in the scene, references that lead nowhere or to an object
// without the class, unknown templates, bound operations that do not exist or do not take
// the argument, and parents that are missing or form a cycle.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tv {

class Scene;

struct SceneLoadResult {
    bool ok = true;
    std::string file;
    /// Empty when the fault is not in an object; "templates/Name/..." inside a template.
    std::string objectPath;
    /// An object key ("position"), "Class.field", or "components[2]" / "objects[0]" for an
    /// entry without a usable type or name; empty when the fault is not in one.
    std::string field;
    std::string message;
    /// "file: object 'a/b', field 'x': message"
    std::string describe() const;
};

/// A scene file read and checked for one scene, ready to build. Checking touches nothing, so
/// a caller can keep the running scene as it is until the file is known good.
class CheckedSceneFile {
public:
    /// Reads and checks; `scene` is only read (the names of its roots). A refusal is logged.
    static CheckedSceneFile read(const Scene& scene, const std::filesystem::path& file);
    static CheckedSceneFile fromText(const Scene& scene, std::string_view json, const std::string& fileLabel);
    CheckedSceneFile(CheckedSceneFile&&) noexcept;
    CheckedSceneFile& operator=(CheckedSceneFile&&) noexcept;
    ~CheckedSceneFile();

    const SceneLoadResult& result() const { return result_; }
    bool ok() const { return result_.ok; }
    /// Builds the objects into the scene it was checked for; once per file. Only running out of
    /// memory or a throwing component constructor can stop it part way.
    SceneLoadResult build(Scene& scene);

private:
    struct Parts;
    CheckedSceneFile();
    std::unique_ptr<Parts> parts_;
    SceneLoadResult result_;
};

/// Loads the file's objects into the (normally empty) scene.
SceneLoadResult loadSceneFile(Scene& scene, const std::filesystem::path& file);
/// Same, from text; `fileLabel` names it in messages.
SceneLoadResult loadSceneText(Scene& scene, std::string_view json, const std::string& fileLabel);

}  // namespace tv
