#pragma once
// The component schema that `torvik --schema` prints, as the generators' source of class and
// field names: they take names from it and check every component they write against it, so a
// renamed class or field stops the generator with a message instead of shipping a broken file.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gen {

struct SchemaField {
    std::string name;
    std::string type;  ///< The registry's kind name: "float", "object reference", ...
    bool array = false;
    bool shared = false;  ///< Scene files cannot set it.

    /// Set in a scene file as an object path (alone or in an array).
    bool isReference() const { return type == "object reference" || type == "component reference"; }
};

class Schema {
public:
    /// Reads the file; false with `error` set when it cannot be read or is not a schema.
    bool load(const std::string& file, std::string& error);

    bool hasClass(const std::string& cls) const;
    /// The class's fields in the order the class declares them; empty for an unknown class.
    const std::vector<SchemaField>& fields(const std::string& cls) const;
    const SchemaField* field(const std::string& cls, const std::string& name) const;

    /// Empty when every component in `objects` (and their children) is of a known class and
    /// sets only fields that scene files may set; otherwise the first one that does not.
    template <class Json>
    std::string check(const Json& objects, const std::string& base = "") const;

private:
    std::string checkComponent(const std::string& path, const std::string& cls, const std::vector<std::string>& fieldNames) const;
    std::map<std::string, std::vector<SchemaField>> classes_;
};

template <class Json>
std::string Schema::check(const Json& objects, const std::string& base) const {
    for (const auto& o : objects) {
        const std::string parent = o.contains("parent") ? o["parent"].template get<std::string>() : base;
        const std::string path = (parent.empty() ? "" : parent + "/") + o["name"].template get<std::string>();
        if (o.contains("components")) {
            for (const auto& c : o["components"]) {
                std::vector<std::string> names;
                if (c.contains("fields")) {
                    for (const auto& [name, value] : c["fields"].items()) names.push_back(name);
                }
                if (std::string e = checkComponent(path, c["type"].template get<std::string>(), names); !e.empty()) return e;
            }
        }
        if (o.contains("children")) {
            if (std::string e = check(o["children"], path); !e.empty()) return e;
        }
    }
    return "";
}

}  // namespace gen
