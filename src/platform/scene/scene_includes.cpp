/*
 * Merges included scene files into one JSON document and remembers where each entry was written,
 * so that a later fault can be traced to its own file. expandAt works depth first: fragments are
 * read, expanded and appended before the file's own entries. The source lists grow in that same
 * order, so an index in a merged list and in its source list means the same entry. locate goes
 * back from a fault through entryAt, and so needs expand to have run on the same instance.
 */
#include "platform/scene/scene_includes.h"

#include <algorithm>
#include <charconv>

#include "platform/base/text_file.h"
#include "platform/scene/scene_json.h"
#include "platform/scene/scene_loader.h"

namespace tv {

namespace {

constexpr const char* kLists[] = {"objects", "templates"};

// Fragments stay inside the folder tree of the file that names them.
bool plainRelative(const std::string& p) {
    // A ".." part is refused wherever it stands, even in "a/../b.json", which would end up inside
    // the folder.
    const std::filesystem::path path(p);
    if (p.empty() || path.is_absolute()) return false;
    return std::none_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
}

std::string_view fromRoot(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

// Where an entry's object will be, as the parser and the checker name it in their messages.
std::string entryPath(const nlohmann::json& entry, bool isTemplate) {
    // An empty result means the entry can be found only by its index, since `under` matches no
    // empty prefix. A parent "/City/Roads" with the name "Lamp" gives "City/Roads/Lamp"; a parent
    // that is empty or starts with '.' leaves the name alone.
    if (!entry.is_object()) return "";
    const auto name = entry.find("name");
    if (name == entry.end() || !name->is_string()) return "";
    if (isTemplate) return "templates/" + name->get<std::string>();
    const auto parent = entry.find("parent");
    if (parent == entry.end() || !parent->is_string() || parent->get_ref<const std::string&>().empty() ||
        parent->get_ref<const std::string&>().front() == '.')
        return name->get<std::string>();
    return std::string(fromRoot(parent->get_ref<const std::string&>())) + "/" + name->get<std::string>();
}

// "objects[12]" into its list and index.
bool entryLabel(std::string_view field, std::string_view& list, size_t& index) {
    const size_t open = field.find('[');
    if (open == std::string_view::npos || field.back() != ']') return false;
    list = field.substr(0, open);
    const char* first = field.data() + open + 1;
    const char* last = field.data() + field.size() - 1;
    // The number must fill the brackets completely, so "objects[]" and "objects[1x]" are both
    // refused.
    const auto [end, ec] = std::from_chars(first, last, index);
    return first != last && ec == std::errc() && end == last;
}

// `path` is `prefix` or lies below it.
bool under(std::string_view path, std::string_view prefix) {
    // The slash test keeps whole names apart: "City/Roadside" starts with "City/Road" but does not
    // lie below it.
    return !prefix.empty() && path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/');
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
    sources_ = {};
    // Taken from the result's label, not from `file`, because locate compares it with the label a
    // later fault carries.
    mainFile_ = result_.file;
    return expandAt(document, file, 0, sources_);
}

bool SceneIncludes::readFragment(const std::filesystem::path& including, const std::string& entry,
                                 nlohmann::json& fragment, std::filesystem::path& part) {
    part = including.parent_path() / entry;
    // The canonical form lets two spellings of one file compare equal. The chain holds just the
    // files being expanded now, so two neighbours may include the same fragment, while a file that
    // includes one of its own includers is refused.
    if (std::find(chain_.begin(), chain_.end(), std::filesystem::weakly_canonical(part)) != chain_.end())
        return fail(including.string(), "'" + entry + "' includes itself through its own includes");
    std::string text, error;
    if (!readTextFile(part, text, error)) return fail(including.string(), "'" + entry + "': " + error);
    // A result of its own names the fragment, so that the line and column of a syntax fault are
    // read against the right text.
    SceneLoadResult partResult;
    partResult.file = part.string();
    if (!parseSceneJson(text, fragment, partResult)) {
        result_ = partResult;
        return false;
    }
    if (!fragment.is_object() || !fragment.contains("scene"))
        return fail(part.string(), "an included file must be a scene file with a 'scene' name");
    return true;
}

bool SceneIncludes::expandAt(nlohmann::json& document, const std::filesystem::path& file, int depth, Sources& sources) {
    if (!document.is_object()) return true;  // the parser reports the shape
    const auto it = document.find("include");
    const bool includes = it != document.end();
    if (includes) {
        if (file.empty()) return fail(result_.file, "includes need a scene file to be relative to");
        // The main file has depth 0. With a limit of 8, a file at depth 7 may still include
        // others, but those, at depth 8, may not.
        if (!it->is_array()) return fail(file.string(), "expected an array of file paths");
        if (depth >= kMaxIncludeDepth)
            return fail(file.string(), "includes nest deeper than " + std::to_string(kMaxIncludeDepth));
    }
    // A list that is not one would be dropped when merged; the main file's own is the parser's.
    for (const char* key : kLists) {
        const auto list = document.find(key);
        if (list != document.end() && !list->is_array() && (includes || depth > 0))
            return fail(file.string(), std::string("'") + key + "' must be an array of objects");
    }
    nlohmann::json merged = nlohmann::json::object();
    if (includes) {
        // The early returns below leave this file on the chain; expand clears the chain before
        // each run.
        chain_.push_back(std::filesystem::weakly_canonical(file));
        for (const auto& entry : *it) {
            if (!entry.is_string() || !plainRelative(entry.get<std::string>()))
                return fail(file.string(), "each include must be a relative path inside the scene folder, without '..'");
            nlohmann::json fragment;
            std::filesystem::path part;
            if (!readFragment(file, entry.get<std::string>(), fragment, part)) return false;
            if (!expandAt(fragment, part, depth + 1, sources)) return false;
            for (const char* key : kLists) {
                if (auto list = fragment.find(key); list != fragment.end())
                    for (auto& o : *list) merged[key].push_back(std::move(o));
            }
        }
        chain_.pop_back();
    }
    // The file's own entries come after those of its fragments.
    for (const char* key : kLists) {
        const auto own = document.find(key);
        if (own == document.end() || !own->is_array()) continue;
        // Comparing pointers is enough here, since `key` is itself an element of kLists.
        std::vector<Source>& list = key == kLists[0] ? sources.objects : sources.templates;
        // Must run before the entries are moved out below, because entryPath reads their names. A
        // file without includes is recorded too: it may be a fragment whose entries the caller
        // will merge.
        for (size_t i = 0; i < own->size(); ++i) list.push_back({file.string(), i, entryPath((*own)[i], key != kLists[0])});
        if (includes)
            for (auto& o : *own) merged[key].push_back(std::move(o));
    }
    if (!includes) return true;
    document.erase("include");
    // A key that `merged` lacks had no entries in any of the files, so the document stays as it
    // was for that key.
    for (const char* key : kLists) {
        if (merged.contains(key)) document[key] = std::move(merged[key]);
    }
    return true;
}

const SceneIncludes::Source* SceneIncludes::entryAt(const std::string& objectPath, std::string& field) const {
    std::string_view list;
    size_t index = 0;
    // An entry without a usable name is named by its place in the merged list.
    if (objectPath.empty() && entryLabel(field, list, index)) {
        const std::vector<Source>* sources = list == kLists[0] ? &sources_.objects
                                             : list == kLists[1] ? &sources_.templates
                                                                 : nullptr;
        if (!sources || index >= sources->size()) return nullptr;
        // If a fragment gives two objects and the main file three, "objects[3]" is the main file's
        // second entry and the field becomes "objects[1]".
        const Source& s = (*sources)[index];
        field = std::string(list) + "[" + std::to_string(s.index) + "]";
        return &s;
    }
    // Otherwise by the entry whose object holds the path: the deepest one, so that an object
    // hung under another file's object is its own file's. Of two entries of one path (a
    // refused duplicate), the later is the one at fault.
    const std::string_view path = fromRoot(objectPath);
    const std::vector<Source>& sources = path.starts_with("templates/") ? sources_.templates : sources_.objects;
    const Source* best = nullptr;
    // For "City/Lamp/Bulb", an entry "City/Lamp" wins over an entry "City", whichever was listed
    // first.
    for (const Source& s : sources) {
        if (under(path, s.path) && (!best || s.path.size() >= best->path.size())) best = &s;
    }
    return best;
}

void SceneIncludes::locate(SceneLoadResult& fault) const {
    if (fault.ok || sources_.objects.size() + sources_.templates.size() == 0) return;
    // The field may be rewritten to the file's own index even when the file name below stays as it
    // is. A fault that already names another file keeps that name.
    const Source* s = entryAt(fault.objectPath, fault.field);
    if (s && !s->file.empty() && s->file != mainFile_ && fault.file == mainFile_)
        fault.file = s->file + " (included by " + mainFile_ + ")";
}

}  // namespace tv
