// `torvik --schema`: the registry as data (classes, fields with their kinds, defaults and limits,
// operations), which the content generators read for their class and field names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/torvik_run.h"

using nlohmann::json;

namespace {

// Asks the binary itself for the schema, so the tests see the same text a content generator gets.
struct Schema : tvtest::TorvikRun {
    json schema() {
        const tvtest::ProcessResult r = run({"--schema"});
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns json. After a failed run the parse below throws if the output is
        // not JSON, which ends the test.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return json::parse(r.out);
    }
};

// The result points into the schema passed in, so that object must outlive it. The tests therefore
// keep the schema in a local instead of passing a temporary. Null means no class has that name.
const json* classIn(const json& schema, const std::string& name) {
    for (const json& c : schema["classes"]) {
        if (c["name"] == name) return &c;
    }
    return nullptr;
}

// Like classIn, this returns a pointer into its argument, or null when the class has no such
// field.
const json* fieldIn(const json& cls, const std::string& name) {
    for (const json& f : cls["fields"]) {
        if (f["name"] == name) return &f;
    }
    return nullptr;
}

// Every component in a scene file and its children, with the object path it sits at.
void eachComponent(const json& objects, const std::string& base,
                   const std::function<void(const std::string&, const json&)>& visit) {
    for (const json& o : objects) {
        // An explicit "parent" replaces the inherited base instead of being added to it. An object
        // "Button" with parent "Canvas" gets the path "Canvas/Button", and its child "Label" gets
        // "Canvas/Button/Label".
        const std::string parent = o.contains("parent") ? o["parent"].get<std::string>() : base;
        const std::string path = (parent.empty() ? "" : parent + "/") + o.value("name", "");
        if (o.contains("components")) {
            for (const json& c : o["components"]) visit(path, c);
        }
        // The children get this object's full path as their base, so paths grow by one name per
        // level.
        if (o.contains("children")) eachComponent(o["children"], path, visit);
    }
}

}  // namespace

TEST_F(Schema, NamesEachFieldWithItsKindAndDefault) {
    const json s = schema();
    struct Case {
        const char* cls;
        const char* field;
        const char* type;
        bool array, shared;
        json defaultValue;
        json range;  ///< null: the field has no limits, and no "range"
    };
    // The rows spread over the kinds a reader has to tell apart: limits open and closed, shared
    // and per-object fields, references, arrays and a plain bool.
    const Case cases[] = {
        {"Rigidbody", "mass", "float", false, false, 1, {{"min", 0}, {"minOpen", true}, {"text", "> 0"}}},
        // The shortest form of the float.
        {"Rigidbody", "angularDrag", "float", false, false, 0.05, {{"min", 0}, {"max", 1}, {"text", "0..1"}}},
        {"VehicleController", "maxSteerAngle", "float", false, false, 32, {{"min", 0}, {"max", 60}, {"text", "0..60"}}},
        {"Garage_controller", "moneys", "int", false, true, 0, nullptr},
        {"Garage_controller", "secretpack_maxcount", "int", false, true, 20, nullptr},
        {"Game_controller", "horn", "component reference", false, false, nullptr, nullptr},
        {"Game_controller", "teleport_points", "object reference", true, false, json::array(), nullptr},
        {"MeshRenderer", "isStatic", "bool", false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.field);
        const json* cls = classIn(s, c.cls);
        ASSERT_TRUE(cls);
        const json* f = fieldIn(*cls, c.field);
        ASSERT_TRUE(f);
        EXPECT_EQ((*f)["type"], c.type);
        EXPECT_EQ((*f)["array"], c.array);
        EXPECT_EQ((*f)["shared"], c.shared);
        // JSON numbers compare by value, so 1 matches 1.0. For 0.05 the schema must hold that very
        // double; the float widened to a double would be slightly larger and fail.
        EXPECT_EQ((*f)["default"], c.defaultValue);
        // A field without limits has no "range" key, and the default json() used for it is null,
        // which equals the nullptr in the table.
        EXPECT_EQ(f->contains("range") ? (*f)["range"] : json(), c.range);
    }
    // The lookups are dereferenced unchecked because the loop above has already asserted that this
    // class and field exist.
    EXPECT_EQ((*fieldIn(*classIn(s, "Game_controller"), "horn"))["class"], "AudioSource");
    const json* ops = &(*classIn(s, "Garage_controller"))["ops"];
    // Whole objects are compared, so the entry must hold exactly this name and argument kind and
    // no further keys.
    EXPECT_NE(std::find(ops->begin(), ops->end(), json{{"name", "button_quality"}, {"arg", "int"}}), ops->end());
}

TEST_F(Schema, CoversEveryClassAndFieldTheShippedCitySets) {
    const json s = schema();
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TORVIK_ASSETS) / "scenes/city")) {
        const json scene = json::parse(tvtest::readFile(entry.path()));
        // An ASSERT inside this lambda leaves only the current call: an unknown class or field is
        // reported and the walk goes on with the next component.
        eachComponent(scene["objects"], "", [&](const std::string& path, const json& c) {
            const std::string where = entry.path().filename().string() + ": " + path + " " + c["type"].get<std::string>();
            const json* cls = classIn(s, c["type"]);
            ASSERT_TRUE(cls) << where;
            // The copy needs a name of its own: value() returns a temporary, and items() in the
            // loop header would be left referring to a destroyed object.
            const json fields = c.value("fields", json::object());
            for (const auto& [name, value] : fields.items()) {
                const json* f = fieldIn(*cls, name);
                ASSERT_TRUE(f) << where << "." << name;
                // A shared field belongs to the class and not to one object, so no component in
                // the city's files may set it.
                EXPECT_FALSE((*f)["shared"].get<bool>()) << where << "." << name;
                ++seen;
            }
        });
    }
    // Without a floor the test would also pass when the walk found no components, for example
    // after a change in the scene layout.
    EXPECT_GT(seen, 1000);
}
