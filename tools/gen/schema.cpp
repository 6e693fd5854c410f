/*
 * Turns the JSON printed by torvik --schema into a table of component classes and their fields,
 * then tests components against it. Loading fills the table that the lookups read, so it comes
 * first. Faults come back as text for the caller to print.
 */
#include "gen/schema.h"

#include <fstream>

namespace gen {

bool Schema::load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file + " (write it with: torvik --schema > " + file + ")";
        return false;
    }
    // With exceptions off, malformed JSON gives a discarded value, which the is_object test below
    // turns away.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("classes") || !j["classes"].is_array()) {
        error = file + " is not the output of torvik --schema";
        return false;
    }
    // Cleared only after the checks above, so a file refused there leaves the earlier classes in
    // place.
    classes_.clear();
    for (const auto& c : j["classes"]) {
        std::vector<SchemaField> fields;
        for (const auto& f : c.value("fields", nlohmann::json::array())) {
            fields.push_back({f.value("name", ""), f.value("type", ""), f.value("array", false), f.value("shared", false)});
        }
        // A class name listed twice keeps its last field list.
        classes_[c.value("name", "")] = std::move(fields);
    }
    return true;
}

bool Schema::hasClass(const std::string& cls) const { return classes_.count(cls) != 0; }

const std::vector<SchemaField>& Schema::fields(const std::string& cls) const {
    // Static, so the reference returned for an unknown class stays valid.
    static const std::vector<SchemaField> none;
    const auto it = classes_.find(cls);
    return it == classes_.end() ? none : it->second;
}

// The pointer leads into classes_ and dangles after the next successful load.
const SchemaField* Schema::field(const std::string& cls, const std::string& name) const {
    for (const SchemaField& f : fields(cls)) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

std::string Schema::checkComponent(const std::string& path, const std::string& cls,
                                   const std::vector<std::string>& fieldNames) const {
    // Asked separately because fields() looks the same for an unknown class and one without
    // fields.
    if (!hasClass(cls)) return path + ": no component class '" + cls + "' in the schema";
    for (const std::string& name : fieldNames) {
        const SchemaField* f = field(cls, name);
        if (!f) return path + ": " + cls + " has no field '" + name + "'";
        if (f->shared) return path + ": " + cls + "." + name + " is shared; scene files cannot set it";
    }
    return "";
}

}  // namespace gen
