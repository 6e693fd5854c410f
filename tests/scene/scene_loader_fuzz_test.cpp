// Seeded random damage to the fixture files: every load must either build or refuse with a
// message, never crash, and a refused file must leave the scene empty. Run it under the
// sanitized build too, where undefined behaviour and memory faults stop the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

#include <nlohmann/json.hpp>

#include "loader_fixture.h"
#include "support/test_support.h"

using namespace tv;
using namespace tvtest;

namespace {

constexpr int kMutantsPerFile = 700;

// Replacements that reach the loader's interesting paths: references, names, ranges, kinds.
const std::vector<std::string> kTokens = {
    "null", "true", "false", "0", "-1", "1.5", "1e39", "-1e300", "4294967296", "2147483648", R"("")", R"(".")",
    R"("./")", R"("./Spark")", R"("/")", R"("a/b")", R"("Car")", R"("Garage/Door")", R"("Garage/Door/Lamp")",
    R"("LoaderTestMover")", R"("LoaderTestLink")", R"("LoaderTestDerived")", R"("Pickup")", R"("Burst")",
    R"("parent")", R"("children")", R"("components")", R"("fields")", R"("#ff00ff")", R"("\u0000")", "[]", "{}",
    "[0, 0, 0]", R"({"name": "x"})", R"({"target": "Car", "component": "LoaderTestMover", "op": "SetLane", "arg": 1})",
};

struct Token {
    size_t at;
    size_t size;
};

// Rough JSON tokens: strings, numbers and words, and single punctuation marks.
std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> out;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        size_t j = i + 1;
        if (c == '"') {
            while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, s.size());
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '.' || s[j] == '-' ||
                                    s[j] == '+'))
                ++j;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            i = j;
            continue;
        }
        out.push_back({i, j - i});
        i = j;
    }
    return out;
}

class Mutator {
public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    /// Half the mutants are damaged text, half are valid JSON with damaged content, which
    /// gets past the syntax check into the deeper ones.
    std::string mutate(const std::string& original) {
        if (pick(2) == 0) {
            std::string s = original;
            const size_t steps = 1 + pick(3);
            for (size_t i = 0; i < steps && !s.empty(); ++i) textStep(s);
            return s;
        }
        nlohmann::json doc = nlohmann::json::parse(original, nullptr, false);
        if (doc.is_discarded()) return original;
        // Mostly one change, so that a fair share still builds and reaches the build steps.
        const size_t steps = pick(3) == 0 ? 2 + pick(2) : 1;
        for (size_t i = 0; i < steps; ++i) treeStep(doc);
        return doc.dump(pick(2) == 0 ? -1 : 2);
    }

private:
    struct Node {
        nlohmann::json* value;
        nlohmann::json* parent;  // null for the document
        std::string key;         // in an object parent
        size_t index;            // in an array parent
    };

    size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    void textStep(std::string& s) {
        const std::vector<Token> tokens = tokenize(s);
        switch (pick(6)) {
            case 0:  // any byte anywhere
                s[pick(s.size())] = static_cast<char>(pick(256));
                break;
            case 1:  // a structural character
                s.insert(pick(s.size() + 1), 1, "{}[]\",:./\\"[pick(10)]);
                break;
            case 2:  // cut a span
                s.erase(pick(s.size()), 1 + pick(24));
                break;
            case 3: {  // copy a span elsewhere
                const std::string span = s.substr(pick(s.size()), 1 + pick(80));
                s.insert(pick(s.size() + 1), span);
                break;
            }
            case 4:  // a token becomes one of the list
                if (!tokens.empty()) {
                    const Token t = tokens[pick(tokens.size())];
                    s.replace(t.at, t.size, kTokens[pick(kTokens.size())]);
                }
                break;
            default:  // a token becomes another token of the same file
                if (tokens.size() > 1) {
                    const Token from = tokens[pick(tokens.size())];
                    const Token to = tokens[pick(tokens.size())];
                    s.replace(to.at, to.size, s.substr(from.at, from.size));
                }
                break;
        }
    }

    static void collect(nlohmann::json& j, nlohmann::json* parent, std::string key, size_t index,
                        std::vector<Node>& out) {
        out.push_back({&j, parent, key, index});
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) collect(it.value(), &j, it.key(), 0, out);
        } else if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i) collect(j[i], &j, "", i, out);
        }
    }

    void treeStep(nlohmann::json& doc) {
        std::vector<Node> nodes;
        collect(doc, nullptr, "", 0, nodes);
        const Node n = nodes[pick(nodes.size())];
        switch (pick(5)) {
            case 0:  // a value becomes one of the list
                *n.value = nlohmann::json::parse(kTokens[pick(kTokens.size())], nullptr, false);
                break;
            case 1:  // a value goes
                if (n.parent && n.parent->is_object()) n.parent->erase(n.key);
                else if (n.parent) n.parent->erase(n.index);
                break;
            case 2:  // an array element twice: duplicate names, repeated components
                if (n.parent && n.parent->is_array()) n.parent->push_back(nlohmann::json(*n.value));
                break;
            case 3: {  // a value becomes a copy of another: paths, classes and objects in odd places
                const nlohmann::json copy = *nodes[pick(nodes.size())].value;
                *n.value = copy;
                break;
            }
            default:  // a key is renamed
                if (n.parent && n.parent->is_object()) {
                    nlohmann::json v = std::move(*n.value);
                    n.parent->erase(n.key);
                    const nlohmann::json name = nlohmann::json::parse(kTokens[pick(kTokens.size())], nullptr, false);
                    (*n.parent)[name.is_string() ? name.get<std::string>() : name.dump()] = std::move(v);
                }
                break;
        }
    }

    std::mt19937 rng_;
};

// What a game would do with a loaded scene: run it, wake everything, press, clone.
void exercise(Engine& engine, Scene& scene) {
    for (GameObject* o : scene.objects()) {
        ASSERT_EQ(scene.findPath(o->path()), o) << "paths must name one object: " << o->path();
    }
    const std::vector<GameObject*> objects = scene.objects();
    for (GameObject* o : objects) o->setActive(true);
    for (LoaderTestLink* link : scene.findComponents<LoaderTestLink>()) {
        link->onPress.invoke(OpArg{1});
        if (link->spawn.valid()) {
            ASSERT_NE(scene.instantiate(link->spawn), nullptr);
        }
    }
    engine.frame(1.0f / 60);
}

}  // namespace

TEST_F(LoaderFixture, DamagedFilesLoadOrAreRefusedCleanly) {
    std::vector<std::filesystem::path> seeds;
    for (const auto& e : std::filesystem::directory_iterator(sceneFixture(""))) {
        if (e.path().extension() == ".json") seeds.push_back(e.path());
    }
    std::sort(seeds.begin(), seeds.end());
    ASSERT_GE(seeds.size(), 2u);
    int built = 0;
    int refused = 0;
    for (size_t f = 0; f < seeds.size(); ++f) {
        const std::string original = readFile(seeds[f]);
        Mutator mutator(static_cast<uint32_t>(1000 + f));
        for (int i = 0; i < kMutantsPerFile; ++i) {
            const std::string text = mutator.mutate(original);
            SCOPED_TRACE(seeds[f].filename().string() + " mutant " + std::to_string(i) + ":\n" + text);
            Scene& fresh = engine.loadEmptyScene();
            const SceneLoadResult r = loadSceneText(fresh, text, "mutant.json");
            EXPECT_EQ(r.file, "mutant.json");
            if (r.ok) {
                ++built;
                exercise(engine, fresh);
            } else {
                ++refused;
                EXPECT_FALSE(r.message.empty());
                EXPECT_TRUE(fresh.objects().empty()) << r.describe();
            }
            if (HasFailure()) return;
        }
    }
    // Both outcomes must be common, or the damage is too light or too heavy to test anything.
    EXPECT_GT(built, kMutantsPerFile / 10);
    EXPECT_GT(refused, kMutantsPerFile / 10);
}
