#pragma once
// Scene files may be put together from fragments: a top-level "include": ["city/world.json", ...]
// lists files, relative to the including file's folder, whose objects and templates come before
// the file's own, in list order. Fragments are scene files themselves and may include others.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tv {

struct SceneLoadResult;

/// Deepest chain of includes. [Limit: >= 1]
constexpr int kMaxIncludeDepth = 8;

class SceneIncludes {
public:
    explicit SceneIncludes(SceneLoadResult& result) : result_(result) {}

    /// Replaces the document's "include" list by the objects and templates of those files.
    /// `file` is the document's own file; empty when it came from text (no includes allowed).
    bool expand(nlohmann::json& document, const std::filesystem::path& file);
    /// Points a fault found in the merged document at the file its text is in: a fragment is
    /// named with the file that included it, and an entry without a usable name
    /// ("objects[7]") by its place in its own file's list.
    void locate(SceneLoadResult& fault) const;

private:
    /// Where an entry of the merged "objects" or "templates" list was written.
    struct Source {
        std::string file;
        size_t index = 0;    ///< In that file's own list.
        std::string path;    ///< Where the object ends up: "Parent/Name", "templates/Name".
    };
    struct Sources {
        std::vector<Source> objects, templates;
    };

    bool expandAt(nlohmann::json& document, const std::filesystem::path& file, int depth, Sources& sources);
    bool readFragment(const std::filesystem::path& including, const std::string& entry, nlohmann::json& fragment,
                      std::filesystem::path& part);
    bool fail(const std::string& file, std::string message);
    const Source* entryAt(const std::string& objectPath, std::string& field) const;

    SceneLoadResult& result_;
    std::string mainFile_;
    Sources sources_;  // by index in the merged lists
    std::vector<std::filesystem::path> chain_;
};

}  // namespace tv
