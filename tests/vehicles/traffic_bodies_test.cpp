// The traffic's body shapes in the shipped car meshes: each template builds a whole car on the
// sedan's wheels, and every copy is painted one colour drawn from the palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/base/text_file.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/random_paint.h"
#include "platform/render/render_resources.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "support/engine_services.h"

using namespace tv;

namespace {

// Holds the templates so the test can make copies of them.
class TrafficTestSpawner : public Component {
public:
    // Filled by the scene loader, which turns the template names in the scene text into templates
    // that can be instantiated.
    std::vector<Template> bodies;
    static void describe(ComponentSchema<TrafficTestSpawner>& s) { s.field("bodies", &TrafficTestSpawner::bodies); }
};
// The registration lets scene text name this test's own component as a type.
TV_REGISTER_COMPONENT(TrafficTestSpawner)

std::vector<MeshRenderer*> renderersOf(GameObject& o) {
    // Walks the tree depth first: the object's own renderer, then those of each child in turn, so
    // parts at any depth are found.
    std::vector<MeshRenderer*> out;
    if (auto* r = o.getComponent<MeshRenderer>()) out.push_back(r);
    for (GameObject* c : o.children())
        for (MeshRenderer* r : renderersOf(*c)) out.push_back(r);
    return out;
}

}  // namespace

TEST(TrafficBodies, EachShapeBuildsAWholeCarPaintedFromThePalette) {
    tvtest::EngineServices services(7);
    auto engine = services.makeEngine();
    Scene& scene = engine->loadEmptyScene("traffic");
    std::string text, error;
    ASSERT_TRUE(readTextFile(std::filesystem::path(TORVIK_ASSETS) / "scenes/city/car_meshes.json", text, error)) << error;
    auto doc = nlohmann::json::parse(text);
    std::vector<std::string> names;
    // The names come from the shipped file itself, so the spawner below asks for exactly the
    // templates it holds.
    for (const auto& t : doc["templates"]) names.push_back(t["name"]);
    ASSERT_EQ(names.size(), 3u) << "three body shapes";
    // The spawner is added to the parsed document before loading, so its names are resolved
    // against the templates of the same text. In the JSON library, a braced list of pairs that
    // begin with a string becomes an object, and one more pair of braces around it makes an array:
    // components is a list of one.
    doc["objects"].push_back({{"name", "Spawner"},
                              {"components", {{{"type", "TrafficTestSpawner"}, {"fields", {{"bodies", names}}}}}}});
    const SceneLoadResult r = loadSceneText(scene, doc.dump(), "car_meshes.json");
    ASSERT_TRUE(r.ok) << r.describe();
    auto* spawner = scene.findPath("Spawner")->getComponent<TrafficTestSpawner>();
    ASSERT_NE(spawner, nullptr);

    std::set<std::string> bodyMeshes, colours;
    for (const Template& t : spawner->bodies) {
        for (int copy = 0; copy < 8; ++copy) {
            // No frame runs between making a copy and looking at it, so the paint must be on when
            // instantiate returns.
            GameObject* car = scene.instantiate(t);
            ASSERT_NE(car, nullptr) << t.name;
            const auto* paint = car->getComponent<RandomPaint>();
            ASSERT_NE(paint, nullptr) << t.name;
            const std::vector<std::string>& palette = paint->palette;
            int wheels = 0;
            for (MeshRenderer* m : renderersOf(*car)) {
                // Checked on every part, not just the body, so a painted part that RandomPaint
                // passed over shows up here.
                EXPECT_NE(m->material, "traffic_paint") << t.name << ": a painted part kept the placeholder";
                if (m->mesh == "car_tyre") ++wheels;
                if (m->gameObject().name() == "body") {
                    EXPECT_NE(std::find(palette.begin(), palette.end(), m->material), palette.end()) << m->material;
                    EXPECT_EQ(m->material, paint->chosen);
                    colours.insert(m->material);
                    bodyMeshes.insert(m->mesh);
                }
                if (m->gameObject().name() == "glass") {
                    EXPECT_EQ(m->material, "car_glass");
                }
                // Without a mesh library in the scene this check is skipped; with one, each mesh
                // name a car uses must exist in it.
                if (const MeshLibrary* lib = meshLibrary(scene)) {
                    EXPECT_TRUE(lib->find(m->mesh)) << t.name << " names no mesh " << m->mesh;
                }
            }
            EXPECT_EQ(wheels, 4) << t.name;
        }
    }
    // Gathered over all the copies: two templates sharing one body mesh, or a car with no part
    // named body, would leave the set short.
    EXPECT_EQ(bodyMeshes.size(), 3u) << "the shapes differ";
    EXPECT_GE(colours.size(), 4u) << "24 cars in random colours";
}
