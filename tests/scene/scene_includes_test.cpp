#include "loader_fixture.h"
#include "platform/ui/button.h"

using namespace tv;

namespace {

struct IncludeTest : tvtest::LoaderFixture {};

TEST_F(IncludeTest, FragmentsComeFirstAndMayReferToEachOther) {
    SceneLoadResult r = loadFixture("include/main_ok.json");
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
        SceneLoadResult r = loadFixture(c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.file.find(c.fileNamed), std::string::npos) << r.describe();
        EXPECT_NE(r.describe().find(c.message), std::string::npos) << r.describe();
        EXPECT_TRUE(scene->roots().empty()) << "a refused file builds nothing";
    }
}

TEST_F(IncludeTest, TextWithoutAFileCannotInclude) {
    SceneLoadResult r = loadText(R"({"scene": "t", "include": ["a.json"]})");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("includes need a scene file"), std::string::npos) << r.describe();
}

}  // namespace
