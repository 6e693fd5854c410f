// Every kind of fault a scene file can have: the message must lead to the right place, and
// the scene must stay as it was.
#include <gtest/gtest.h>

#include "loader_fixture.h"

using namespace tv;
using namespace tvtest;

namespace {

// One row of a fault table: an input and the report it must produce. expectFault compares
// objectPath and field for equality, so an empty string there means the loader must leave that
// part blank, not that the check is skipped.
struct Fault {
    const char* what;
    // The ending alone decides how this is read. JSON text given inline closes with a bracket or
    // brace, or is cut short, so it doesn't collide with the ".json" test; an empty string counts
    // as inline text too.
    std::string text;  // a whole file, or a fixture's name ending in ".json"
    std::string objectPath;
    std::string field;
    // Searched for inside the real message, so a row can quote just the telling words. An empty
    // string would match any message and check nothing.
    std::string message;  // a part of the message
};

// A file with these objects and templates.
std::string file(const std::string& objects, const std::string& templates = "[]") {
    // Both arguments are pasted in unchecked, so they must be whole JSON values, brackets
    // included: file("[1]") gives {"scene": "t", "objects": [1], "templates": []}. Rows rely on
    // this to put wrong kinds of value in either place.
    return R"({"scene": "t", "objects": )" + objects + R"(, "templates": )" + templates + "}";
}

// "a" with a component of `type` whose fields are `fields`, then "b" with a mover.
std::string one(const std::string& type, const std::string& fields) {
    // The mover on "b" makes "b" a target that resolves both as an object and as a
    // LoaderTestMover. "a" has just the one component of `type`, so with LoaderTestLink it is an
    // object that exists but lacks a mover, which the component reference rows need. `fields` is
    // pasted raw, so it may be "[]" to give the wrong kind.
    return file(R"([{"name": "a", "components": [{"type": ")" + type + R"(", "fields": )" + fields +
                R"(}]}, {"name": "b", "components": [{"type": "LoaderTestMover"}]}])");
}

// The body lands inside the onPress array, so two objects with a comma between them make two
// calls, reported as call 0 and call 1.
std::string call(const std::string& body) { return one("LoaderTestLink", R"({"onPress": [)" + body + "]}"); }

// `levels` objects named "n", each inside the one before, and a "leaf" in the last.
std::string nested(int levels) {
    // Opens every level first, then closes them all, so the brackets balance for any count.
    // nested(2) gives n > n > leaf, which makes the tree levels + 1 objects deep; the depth rows
    // depend on that extra one.
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    s += R"({"name": "leaf"})";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

// Path of the innermost "n" that nested(levels) makes, the parent of its leaf: deepPath(3) is
// "n/n/n". The loop starts at 1 because the first name is already there, so a count below 1 would
// still give "n".
std::string deepPath(int levels) {
    std::string p = "n";
    for (int i = 1; i < levels; ++i) p += "/n";
    return p;
}

// Adds one shared check to the loader fixture, so that each test below is a table of rows plus a
// loop.
class LoaderFaults : public LoaderFixture {
protected:
    // Loads the row's input, then checks the returned report, the scene and the log against it.
    // The checks are EXPECT, not ASSERT, so one wrong part doesn't hide the others and the
    // following rows still run; the trace tells which row failed.
    void expectFault(const Fault& f) {
        SCOPED_TRACE(f.what);
        // Googletest has already run SetUp once before the test body, so the fixture's SetUp must
        // bear being called again and again with no TearDown in between. `scene` may point to
        // another object afterwards, so don't keep a copy of it across this call.
        SetUp();  // a fresh scene for each case
        const bool isFixture = f.text.ends_with(".json");
        const SceneLoadResult r = isFixture ? loadFixture(f.text) : loadText(f.text);
        EXPECT_FALSE(r.ok);
        // A fixture is reported under its full path, while inline text is expected under the fixed
        // name "test.json".
        EXPECT_EQ(r.file, isFixture ? sceneFixture(f.text).string() : "test.json");
        EXPECT_EQ(r.objectPath, f.objectPath) << r.describe();
        EXPECT_EQ(r.field, f.field) << r.describe();
        EXPECT_NE(r.message.find(f.message), std::string::npos) << r.describe();
        // Some faults, such as a bad reference or a parent cycle, concern several objects at once.
        // Even then no object or component may stay behind in the scene.
        EXPECT_TRUE(scene->objects().empty());
        EXPECT_TRUE(scene->components().empty());
        // The log must hold the same description that the caller gets, so a change to describe()
        // changes the log line too, while a change to this prefix has to be made here as well.
        EXPECT_TRUE(log.contains("scene file rejected: " + r.describe()));
    }
};

}  // namespace

// Faults in files on disk, one file per row, so the path and line handling is tested together with
// the report.
TEST_F(LoaderFaults, BrokenFixtureFilesNameTheirPlace) {
    // Indexes in reports count from 0: "components[1]" is the second component and "call 1" the
    // second call. An object inside a template is reported with "templates/" before its path. The
    // syntax and missing file rows expect no object and no field, since there is no parsed object
    // to name.
    const Fault faults[] = {
        {"syntax", "broken_syntax.json", "", "", "malformed JSON at line 5, column"},
        {"class", "broken_unknown_class.json", "Car/Wheel", "components[1]", "unknown component class 'LoaderTestWheel'"},
        {"reference", "broken_missing_reference.json", "Game/Controller", "LoaderTestMover.target",
         "no object at 'Car/carpoint_player_spwan'"},
        {"cycle", "broken_parent_cycle.json", "Blocks/Roads", "parent", "parents form a cycle: Roads -> Blocks -> Roads"},
        {"siblings", "broken_duplicate_siblings.json", "Garage/Door", "name", "two children of 'Garage' are named 'Door'"},
        {"binding", "broken_binding.json", "Canvas/Button", "LoaderTestLink.onPress",
         "call 1: 'arg' does not fit LoaderTestMover.SetLane, which takes int"},
        {"template", "broken_template_path.json", "templates/Coin/Shine", "LoaderTestMover.target",
         "no object at './Glow' in template 'Coin'"},
        {"no file", "no_such_scene.json", "", "", "no such file"},
    };
    for (const Fault& f : faults) expectFault(f);
}

// Covers the text itself, the top-level keys, object keys, and placing with "parent". An object
// without a usable name can't be named in a path, so its report gives the parent's path and an
// index: the second child of "a" is "a" with "children[1]".
TEST_F(LoaderFaults, FileAndObjectShapes) {
    const Fault faults[] = {
        {"syntax position", "{\n  \"scene\": \"t\",\n  \"objects\": [tru]\n}", "", "", "malformed JSON at line 3, column 18"},
        {"truncated", R"({"scene": "t", "objects": [)", "", "", "malformed JSON at line 1"},
        {"empty text", "", "", "", "malformed JSON at line 1, column 1"},
        {"too deep", std::string(300, '['), "", "", "nesting deeper than 200 levels at line 1, column 201"},
        {"not an object", "[]", "", "", "a scene file holds one JSON object"},
        {"top-level key", R"({"scene": "t", "object": []})", "", "object", "unknown top-level key"},
        {"no scene name", R"({"objects": []})", "", "scene", "'scene' must name the scene"},
        {"objects not array", R"({"scene": "t", "objects": {}})", "", "objects", "expected an array"},
        {"root not object", file("[1]"), "", "objects[0]", "expected an object"},
        {"no name", file(R"([{"tag": "x"}])"), "", "objects[0]", "'name' must be a non-empty text without '/'"},
        {"slash in name", file(R"([{"name": "a/b"}])"), "", "objects[0]", "without '/'"},
        {"dot name", file(R"([{"name": "."}])"), "", "objects[0]", "kept for references to a template's root"},
        {"child without name", file(R"([{"name": "a", "children": [{"name": "b"}, {}]}])"), "a", "children[1]",
         "'name' must be"},
        {"object key", file(R"([{"name": "a", "children": [{"name": "b", "postion": [0, 0, 0]}]}])"), "a/b", "postion",
         "unknown object key"},
        {"tag type", file(R"([{"name": "a", "tag": 3}])"), "a", "tag", "expected a non-empty text"},
        {"active type", file(R"([{"name": "a", "active": "yes"}])"), "a", "active", "expected true or false"},
        {"position size", file(R"([{"name": "a", "position": [1, 2]}])"), "a", "position", "expected an array of 3 numbers"},
        {"rotation beyond float", file(R"([{"name": "a", "rotation": [1e39, 0, 0]}])"), "a", "rotation",
         "beyond the float range"},
        {"children type", file(R"([{"name": "a", "children": {}}])"), "a", "children", "expected an array of objects"},
        {"duplicate roots", file(R"([{"name": "a"}, {"name": "a"}])"), "a", "name", "two root objects are named 'a'"},
        {"object nesting", file("[" + nested(64) + "]"), deepPath(64), "children", "objects nested deeper than 64 levels"},
        {"parent on a child", file(R"([{"name": "a", "children": [{"name": "b", "parent": "a"}]}])"), "a/b", "parent",
         "only objects at the top"},
        {"parent type", file(R"([{"name": "a", "parent": 1}])"), "a", "parent", "a path from the scene root"},
        {"missing parent", file(R"([{"name": "a", "parent": "x/y"}])"), "x/y/a", "parent", "parent 'x/y' not found"},
        {"parent under itself", file(R"([{"name": "a", "parent": "a/b", "children": [{"name": "b"}]}])"), "a/b/a",
         "parent", "parents form a cycle: a -> a"},
        {"parent clash", file(R"([{"name": "r", "children": [{"name": "c"}]}, {"name": "c", "parent": "r"}])"), "r/c",
         "name", "two children of 'r' are named 'c'"},
        {"parent too deep", file("[" + nested(63) + R"(, {"name": "x", "parent": ")" + deepPath(63) + R"(/leaf"}])"),
         deepPath(63) + "/leaf/x", "parent", "nested deeper than 64 levels"},
        {"templates type", R"({"scene": "t", "templates": {}})", "", "templates", "expected an array"},
        {"template names", file("[]", R"([{"name": "p"}, {"name": "p"}])"), "templates/p", "name",
         "two templates are named 'p'"},
        {"parent in template", file("[]", R"([{"name": "p", "parent": "x"}])"), "templates/p", "parent",
         "only objects at the top"},
    };
    for (const Fault& f : faults) expectFault(f);
}

// Moves from the shape of the component list to the values of single fields. Until the class is
// known the place is "components[0]"; from then on it is the class name, followed by the field's
// name if there is one.
TEST_F(LoaderFaults, ComponentsAndFieldValues) {
    // The range rows use values that are valid JSON numbers but don't fit the field: 1e300 fits a
    // double but not a float, whose limit is about 3.4e38, and 4294967296 is 2^32, one more than
    // 32 bits can hold. In the route row the empty point at element 0 is accepted, so the fault is
    // placed at element 1.
    const Fault faults[] = {
        {"components type", file(R"([{"name": "a", "components": {}}])"), "a", "components", "expected an array"},
        {"component shape", file(R"([{"name": "a", "components": [3]}])"), "a", "components[0]", "expected {\"type\""},
        {"component key", file(R"([{"name": "a", "components": [{"type": "LoaderTestMover", "field": {}}]}])"), "a",
         "components[0]", "unknown component key 'field'"},
        {"no type", file(R"([{"name": "a", "components": [{"fields": {}}]}])"), "a", "components[0]",
         "'type' must name a component class"},
        {"unknown class", one("LoaderTestNope", "{}"), "a", "components[0]", "unknown component class 'LoaderTestNope'"},
        {"enabled type", file(R"([{"name": "a", "components": [{"type": "LoaderTestMover", "enabled": 1}]}])"), "a",
         "LoaderTestMover.enabled", "expected true or false"},
        {"fields type", one("LoaderTestMover", "[]"), "a", "LoaderTestMover", "'fields' must be an object"},
        {"unknown field", one("LoaderTestMover", R"({"sped": 1})"), "a", "LoaderTestMover.sped",
         "LoaderTestMover has no field 'sped' (its fields: speed, lane"},
        {"shared field", one("LoaderTestMover", R"({"sharedCount": 1})"), "a", "LoaderTestMover.sharedCount",
         "a shared field"},
        {"float type", one("LoaderTestMover", R"({"speed": "fast"})"), "a", "LoaderTestMover.speed",
         "expected a number (the field is float)"},
        {"float range", one("LoaderTestMover", R"({"speed": 1e300})"), "a", "LoaderTestMover.speed",
         "beyond the float range"},
        {"int fraction", one("LoaderTestMover", R"({"lane": 1.5})"), "a", "LoaderTestMover.lane", "expected a whole number"},
        {"int range", one("LoaderTestMover", R"({"lane": 4294967296})"), "a", "LoaderTestMover.lane", "32-bit range"},
        {"bool type", one("LoaderTestMover", R"({"loop": 1})"), "a", "LoaderTestMover.loop", "expected true or false"},
        {"colour", one("LoaderTestMover", R"({"tint": "#12345"})"), "a", "LoaderTestMover.tint", "colour"},
        {"point key", one("LoaderTestMover", R"({"home": {"pos": [0, 0, 0]}})"), "a", "LoaderTestMover.home",
         "unknown key 'pos'"},
        {"array element", one("LoaderTestMover", R"({"route": [{}, 3]})"), "a", "LoaderTestMover.route", "element 1:"},
        {"reference type", one("LoaderTestMover", R"({"target": 3})"), "a", "LoaderTestMover.target",
         "expected a path text or null"},
    };
    for (const Fault& f : faults) expectFault(f);
}

// References that are well formed but lead nowhere, or to an object without the wanted component.
// They need the objects from one(): "b" has a mover and "a" with a link has none.
TEST_F(LoaderFaults, References) {
    // In the list rows the first element resolves, which shows that the reported index is the
    // failing element's and not a fixed 0. In the template row "p/q" does exist inside the
    // template, yet a path without "./" is looked up from the scene root, and that scene has no
    // objects. The spawn rows fail because no template has the name asked for.
    const Fault faults[] = {
        {"object", one("LoaderTestMover", R"({"target": "a/x"})"), "a", "LoaderTestMover.target", "no object at 'a/x'"},
        {"trailing slash", one("LoaderTestMover", R"({"target": "b/"})"), "a", "LoaderTestMover.target",
         "no object at 'b/'"},
        {"element", one("LoaderTestMover", R"({"waypoints": ["b", "c"]})"), "a", "LoaderTestMover.waypoints",
         "element 1: no object at 'c'"},
        {"local path in the scene", one("LoaderTestMover", R"({"target": "./b"})"), "a", "LoaderTestMover.target",
         "belong inside templates"},
        {"component class", one("LoaderTestLink", R"({"mover": "a"})"), "a", "LoaderTestLink.mover",
         "object 'a' has no LoaderTestMover component"},
        {"base class", one("LoaderTestLink", R"({"base": "b"})"), "a", "LoaderTestLink.base",
         "object 'b' has no LoaderTestBase component"},
        {"component element", one("LoaderTestLink", R"({"movers": ["b", "a"]})"), "a", "LoaderTestLink.movers",
         "element 1: object 'a' has no LoaderTestMover"},
        {"template", one("LoaderTestLink", R"({"spawn": "Nope"})"), "a", "LoaderTestLink.spawn", "unknown template 'Nope'"},
        {"scene path in a template",
         file("[]", R"([{"name": "p", "children": [{"name": "q", "components": [{"type": "LoaderTestMover", "fields": {"target": "p/q"}}]}]}])"),
         "templates/p/q", "LoaderTestMover.target", "no object at 'p/q' (a path from the scene root)"},
        {"template's template",
         file("[]", R"([{"name": "p", "components": [{"type": "LoaderTestLink", "fields": {"spawn": "q"}}]}])"),
         "templates/p", "LoaderTestLink.spawn", "unknown template 'q'"},
    };
    for (const Fault& f : faults) expectFault(f);
}

// Faults inside onPress calls. All rows share one object and field, so the message has to tell
// which call and which part of it is wrong.
TEST_F(LoaderFaults, Bindings) {
    // Ends with a comma and a space because the rows splice it between "target" and "op"; without
    // them the text would fail as malformed JSON before any binding is looked at.
    const std::string mover = R"("component": "LoaderTestMover", )";
    // The argument rows cover a wrong kind, a value out of range, one missing and one too many.
    // 10000000000 is a whole number but above the int limit of 2147483647, and 1e100 is above the
    // float limit. In the last row the Stop call is correct, so the report must say call 1.
    const Fault faults[] = {
        {"shape", call(R"({"target": "b"})"), "a", "LoaderTestLink.onPress", "call 0: 'component' must be"},
        {"target", call(R"({"target": "c", )" + mover + R"("op": "Stop"})"), "a", "LoaderTestLink.onPress",
         "call 0: no object at 'c'"},
        {"class", call(R"({"target": "b", "component": "LoaderTestNope", "op": "Stop"})"), "a", "LoaderTestLink.onPress",
         "call 0: unknown component class 'LoaderTestNope'"},
        {"class on target", call(R"({"target": "a", )" + mover + R"("op": "Stop"})"), "a", "LoaderTestLink.onPress",
         "call 0: object 'a' has no LoaderTestMover component"},
        {"operation", call(R"({"target": "b", )" + mover + R"("op": "Jump"})"), "a", "LoaderTestLink.onPress",
         "LoaderTestMover has no operation 'Jump'"},
        {"argument kind", call(R"({"target": "b", )" + mover + R"("op": "SetLoop", "arg": 2})"), "a",
         "LoaderTestLink.onPress", "'arg' does not fit LoaderTestMover.SetLoop, which takes bool"},
        {"argument range", call(R"({"target": "b", )" + mover + R"("op": "SetLane", "arg": 10000000000})"), "a",
         "LoaderTestLink.onPress", "'arg' does not fit"},
        {"float argument range", call(R"({"target": "b", )" + mover + R"("op": "SetSpeed", "arg": 1e100})"), "a",
         "LoaderTestLink.onPress", "beyond the float range"},
        {"missing argument", call(R"({"target": "b", )" + mover + R"("op": "SetLane"})"), "a", "LoaderTestLink.onPress",
         "LoaderTestMover.SetLane needs an argument (int)"},
        {"needless argument", call(R"({"target": "b", )" + mover + R"("op": "Stop", "arg": 1})"), "a",
         "LoaderTestLink.onPress", "LoaderTestMover.Stop takes no argument"},
        {"dynamic without argument", call(R"({"target": "b", )" + mover + R"("op": "Stop", "dynamic": true})"), "a",
         "LoaderTestLink.onPress", "cannot be dynamic"},
        {"dynamic and arg", call(R"({"target": "b", )" + mover + R"("op": "SetLane", "arg": 1, "dynamic": true})"), "a",
         "LoaderTestLink.onPress", "either 'arg' or 'dynamic'"},
        {"second call", call(R"({"target": "b", )" + mover + R"("op": "Stop"}, {"target": "b", )" + mover +
                             R"("op": "SetLabel", "arg": 3})"),
         "a", "LoaderTestLink.onPress", "call 1: 'arg' does not fit LoaderTestMover.SetLabel, which takes text"},
    };
    for (const Fault& f : faults) expectFault(f);
}
