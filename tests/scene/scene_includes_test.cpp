/*
 * Loads scene files that include others, checking the order of the merged objects and how a fault
 * is traced back to the file that holds it. The first tests read prepared files; the fragment test
 * writes a main file and three parts anew for each case, so it can put one fault in a chosen
 * place. Faults are read from the file, object path, field and message of the load result.
 */
#include "loader_fixture.h"
#include "platform/ui/button.h"
#include "support/test_support.h"

using namespace tv;

namespace {

struct IncludeTest : tvtest::LoaderFixture {};

TEST_F(IncludeTest, FragmentsComeFirstAndMayReferToEachOther) {
    SceneLoadResult r = loadFixture("include/main_ok.json");
    // Stops here on failure, since the lines below use the objects found without a null check.
    ASSERT_TRUE(r.ok) << r.describe();
    std::vector<std::string> roots;
    for (GameObject* o : scene->roots()) roots.push_back(o->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"C", "B", "Own"}));
    // A binding in one fragment reaches an object of another.
    EXPECT_EQ(scene->findPath("C")->getComponent<Button>()->onClick.calls.at(0).target, scene->findPath("B"));
}

TEST_F(IncludeTest, FaultsNameTheFileTheyAreIn) {
    struct Case {
        const char* file;
        const char* fileNamed;  // part of SceneLoadResult::file
        const char* message;    // part of the message
    };
    const Case cases[] = {
        {"include/main.json", "parts/c.json (included by", "Nope"},
        {"include/loop.json", "loop.json", "includes itself"},
        {"include/escape.json", "escape.json", "without '..'"},
        {"include/missing.json", "missing.json", "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // One scene serves all cases, which works because a refused load adds nothing to it.
        SceneLoadResult r = loadFixture(c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.file.find(c.fileNamed), std::string::npos) << r.describe();
        EXPECT_NE(r.describe().find(c.message), std::string::npos) << r.describe();
        EXPECT_TRUE(scene->roots().empty()) << "a refused file builds nothing";
    }
}

TEST_F(IncludeTest, AFaultIsNamedByTheFragmentItsTextIsIn) {
    // main.json includes a.json (which includes c.json) and b.json; the fault is in `file`.
    struct Case {
        const char* what;
        // Raw JSON text, pasted unchanged into the files written below.
        std::string a, b, c, own;  // "objects" lists; main.json's own after its fragments
        const char* file;
        const char* objectPath;
        const char* field;
    };
    const std::string a = R"([{"name": "A"}])";
    const std::string c = R"([{"name": "C"}])";
    // The object path follows the merged tree, but the file is the one holding the faulty text: X
    // from b.json placed under A is "A/X" in b.json. A nameless object is given by its index in
    // its own file: the second object of b.json is objects[1], though with A, C and B before it
    // the merged index would be 3.
    const Case cases[] = {
        {"placed under another fragment's object", a, R"([{"name": "X", "parent": "A", "tag": 3}])", c, "[]", "b.json",
         "A/X", "tag"},
        {"a child of a placed object", a, R"([{"name": "X", "parent": "/A", "children": [{"name": "k", "active": 1}]}])",
         c, "[]", "b.json", "/A/X/k", "active"},
        {"the parent's own child", R"([{"name": "A", "children": [{"name": "k", "active": 1}]}])",
         R"([{"name": "X", "parent": "A"}])", c, "[]", "a.json", "A/k", "active"},
        {"placed under a nested fragment's object", a, R"([{"name": "X", "parent": "C", "tag": 3}])", c, "[]",
         "b.json", "C/X", "tag"},
        {"nameless, by its place in its own file", a, R"([{"name": "B"}, {"tag": "x"}])", c, "[]", "b.json", "",
         "objects[1]"},
        {"nameless in a nested fragment", a, "[]", R"([{"name": "C"}, {"name": "D"}, {}])", "[]", "c.json", "",
         "objects[2]"},
        {"nameless in the main file", a, R"([{"name": "B"}])", c, R"([{"tag": "x"}])", "main.json", "", "objects[0]"},
        {"the second of two roots of one name", a, R"([{"name": "A"}])", c, "[]", "b.json", "A", "name"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        tvtest::TempDir dir;
        std::filesystem::create_directories(dir / "parts");
        tvtest::writeFile(dir / "main.json", R"({"scene": "m", "include": ["parts/a.json", "parts/b.json"], "objects": )" +
                                                 k.own + "}");
        // An include is resolved from the folder of the file that names it, so "c.json" here means
        // parts/c.json.
        tvtest::writeFile(dir / "parts/a.json", R"({"scene": "a", "include": ["c.json"], "objects": )" + k.a + "}");
        tvtest::writeFile(dir / "parts/b.json", R"({"scene": "b", "objects": )" + k.b + "}");
        tvtest::writeFile(dir / "parts/c.json", R"({"scene": "c", "objects": )" + k.c + "}");
        SetUp();
        const SceneLoadResult r = loadSceneFile(*scene, dir / "main.json");
        ASSERT_FALSE(r.ok);
        // Cuts off the note about the including file, then the folders: "<dir>/parts/b.json
        // (included by ..." becomes "b.json". Without a note the search gives npos and the whole
        // text is kept.
        const std::string named = std::filesystem::path(r.file.substr(0, r.file.find(" (included by"))).filename();
        EXPECT_EQ(named, k.file) << r.describe();
        // The note must be there for every fragment and absent for the main file.
        EXPECT_EQ(r.file.find("(included by") != std::string::npos, std::string(k.file) != "main.json") << r.describe();
        EXPECT_EQ(r.objectPath, k.objectPath) << r.describe();
        EXPECT_EQ(r.field, k.field) << r.describe();
    }
}

TEST_F(IncludeTest, TextWithoutAFileCannotInclude) {
    // The name that loadText passes along is only a label; there is no folder from which to
    // resolve a.json.
    SceneLoadResult r = loadText(R"({"scene": "t", "include": ["a.json"]})");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("includes need a scene file"), std::string::npos) << r.describe();
}

}  // namespace
