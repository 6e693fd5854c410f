#include "platform/scene/scene_includes.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/scene/scene_json.h"
#include "platform/scene/scene_loader.h"

namespace tv {

namespace {

// Fragments stay inside the folder tree of the file that names them.
bool plainRelative(const std::string& p) {
    const std::filesystem::path path(p);
    if (p.empty() || path.is_absolute()) return false;
    return std::none_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
}

void appendList(nlohmann::json& into, const char* key, nlohmann::json&& from) {
    if (!from.is_array()) return;
    nlohmann::json& list = into[key];
    if (!list.is_array()) list = nlohmann::json::array();
    for (auto& e : from) list.push_back(std::move(e));
}

}  // namespace

bool SceneIncludes::fail(const std::string& file, std::string message) {
    result_.ok = false;
    result_.file = file;
    result_.objectPath.clear();
    result_.field = "include";
    result_.message = std::move(message);
    return false;
}

bool SceneIncludes::expand(nlohmann::json& document, const std::filesystem::path& file) {
    chain_.clear();
    return expandAt(document, file, 0);
}

bool SceneIncludes::expandAt(nlohmann::json& document, const std::filesystem::path& file, int depth) {
    if (!document.is_object()) return true;  // the parser reports the shape
    const auto it = document.find("include");
    if (it == document.end()) return true;
    if (file.empty()) return fail(result_.file, "includes need a scene file to be relative to");
    if (!it->is_array()) return fail(file.string(), "expected an array of file paths");
    if (depth >= kMaxIncludeDepth) return fail(file.string(), "includes nest deeper than " + std::to_string(kMaxIncludeDepth));
    chain_.push_back(std::filesystem::weakly_canonical(file));

    nlohmann::json merged = nlohmann::json::object();
    for (const auto& entry : *it) {
        if (!entry.is_string() || !plainRelative(entry.get<std::string>()))
            return fail(file.string(), "each include must be a relative path inside the scene folder, without '..'");
        const std::filesystem::path part = file.parent_path() / entry.get<std::string>();
        if (std::find(chain_.begin(), chain_.end(), std::filesystem::weakly_canonical(part)) != chain_.end())
            return fail(file.string(), "'" + entry.get<std::string>() + "' includes itself through its own includes");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(part, ec))
            return fail(file.string(), "'" + entry.get<std::string>() + "': no such file");
        std::ifstream in(part, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad()) return fail(part.string(), "the file cannot be read");

        nlohmann::json fragment;
        SceneLoadResult partResult;
        partResult.file = part.string();
        if (!parseSceneJson(text, fragment, partResult)) {
            result_ = partResult;
            result_.ok = false;
            return false;
        }
        if (!fragment.is_object() || !fragment.contains("scene"))
            return fail(part.string(), "an included file must be a scene file with a 'scene' name");
        if (!expandAt(fragment, part, depth + 1)) return false;
        for (const char* key : {"objects", "templates"}) {
            const auto list = fragment.find(key);
            if (list == fragment.end() || !list->is_array()) continue;
            for (const auto& o : *list) {
                if (o.is_object() && o.contains("name") && o["name"].is_string()) {
                    const std::string name = o["name"].get<std::string>();
                    const std::string prefix = std::string(key) == "templates" ? "templates/" : "";
                    rootSource_.try_emplace(prefix + name, part.string());
                }
            }
            appendList(merged, key, std::move(*list));
        }
    }
    // The file's own objects come after those of its fragments.
    for (const char* key : {"objects", "templates"}) {
        if (auto own = document.find(key); own != document.end()) appendList(merged, key, std::move(*own));
    }
    document.erase("include");
    for (const char* key : {"objects", "templates"}) {
        if (merged.contains(key)) document[key] = std::move(merged[key]);
    }
    chain_.pop_back();
    return true;
}

std::string SceneIncludes::sourceOf(const std::string& objectPath) const {
    std::string_view p = objectPath;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    // Root name, or "templates/Name" for a template.
    size_t cut = p.find('/');
    if (p.substr(0, cut) == "templates" && cut != std::string_view::npos) cut = p.find('/', cut + 1);
    const auto it = rootSource_.find(p.substr(0, cut));
    return it == rootSource_.end() ? std::string() : it->second;
}

}  // namespace tv
