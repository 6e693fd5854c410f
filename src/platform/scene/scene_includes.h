#pragma once
// Scene files may be put together from fragments: a top-level "include": ["city/world.json", ...]
// lists files, relative to the including file's folder, whose objects and templates come before
// the file's own, in list order. Fragments are scene files themselves and may include others.
#include <filesystem>
#include <map>
#include <string>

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
    /// The fragment a root object or template came from, for messages; empty for the main file.
    std::string sourceOf(const std::string& objectPath) const;

private:
    bool expandAt(nlohmann::json& document, const std::filesystem::path& file, int depth);
    bool fail(const std::string& file, std::string message);

    SceneLoadResult& result_;
    std::map<std::string, std::string, std::less<>> rootSource_;
    std::vector<std::filesystem::path> chain_;
};

}  // namespace tv
