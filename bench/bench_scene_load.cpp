// Loading a city-sized scene file: 5,000 objects with 10,000 components whose fields include
// object and component references, arrays and bindings. Goal: at most 100 ms (Release).
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "bench_scene_services.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/save_store.h"

namespace {

using namespace tv;

// One of the two component types the generated scene uses. Its fields cover plain numbers, a flag,
// text, a vector, a colour and an object reference, so the loader has to convert each of these
// kinds for every object.
class BenchLoadBody : public Component {
public:
    float mass = 1;
    int layer = 0;
    bool kinematic = false;
    std::string label;
    Vec3 size{1};
    Color tint;
    Ref<GameObject> anchor;
    // Does nothing when called; it exists so that the op named in each onHit binding of the scene
    // text has a method to match.
    void Push(float) {}
    // The names given here are the keys components() writes under "fields", so a rename has to be
    // made in both places.
    static void describe(ComponentSchema<BenchLoadBody>& s) {
        s.field("mass", &BenchLoadBody::mass)
            .field("layer", &BenchLoadBody::layer)
            .field("kinematic", &BenchLoadBody::kinematic)
            .field("label", &BenchLoadBody::label)
            .field("size", &BenchLoadBody::size)
            .field("tint", &BenchLoadBody::tint)
            .field("anchor", &BenchLoadBody::anchor)
            .op("Push", &BenchLoadBody::Push);
    }
};

// The reference-heavy half of each pair. Every object built by components() carries both types, so
// a path stored in body always leads to an object that has a BenchLoadBody.
class BenchLoadLink : public Component {
public:
    Ref<BenchLoadBody> body;
    std::vector<Ref<GameObject>> neighbours;
    ScenePoint spot;
    Binding onHit;
    static void describe(ComponentSchema<BenchLoadLink>& s) {
        s.field("body", &BenchLoadLink::body)
            .field("neighbours", &BenchLoadLink::neighbours)
            .field("spot", &BenchLoadLink::spot)
            .field("onHit", &BenchLoadLink::onHit);
    }
};

TV_REGISTER_COMPONENT(BenchLoadBody)
TV_REGISTER_COMPONENT(BenchLoadLink)

constexpr int kBlocks = 50;
// 50 blocks * (99 items + 1 block object) = 5,000 objects, hence the 10,000 components
// BM_LoadCityScene checks for. Changing either constant means changing that number too.
constexpr int kItemsPerBlock = 99;  // with the blocks: 5,000 objects, two components each

std::string itemPath(int block, int item) {
    return "Block_" + std::to_string(block) + "/Item_" + std::to_string(item);
}

nlohmann::json components(int block, int item) {
    using nlohmann::json;
    // References reach across blocks so they cannot be resolved from nearby objects only.
    const int other = (block * 7 + item + 1) % kBlocks;
    // Block 2, item 98 gives other = (14 + 98 + 1) % 50 = 13 and item (98 + 3) % 99 = 2, so near
    // is "Block_13/Item_2". Both remainders keep the path inside the generated city.
    const std::string near = itemPath(other, (item + 3) % kItemsPerBlock);
    json body = {{"type", "BenchLoadBody"},
                 {"fields",
                  {{"mass", 1.5 + item},
                   {"layer", item % 32},
                   {"kinematic", item % 2 == 0},
                   {"label", "item " + std::to_string(item)},
                   {"size", {1, 2, 3}},
                   {"tint", "#80c0ffff"},
                   {"anchor", near}}}};
    // The neighbours mix three cases: the next item of the same block (Item_98 wraps to Item_0),
    // an item found through near, and a whole block at the root.
    json link = {{"type", "BenchLoadLink"},
                 {"fields",
                  {{"body", near},
                   {"neighbours", {itemPath(block, (item + 1) % kItemsPerBlock), near, "Block_" + std::to_string(other)}},
                   {"spot", {{"position", {item, 0, block}}, {"rotation", {0, 90, 0}}}},
                   {"onHit", {{{"target", near}, {"component", "BenchLoadBody"}, {"op", "Push"}, {"arg", 2.5}}}}}}};
    return json::array({body, link});
}

std::string cityText() {
    using nlohmann::json;
    json objects = json::array();
    for (int b = 0; b < kBlocks; ++b) {
        json children = json::array();
        for (int i = 0; i < kItemsPerBlock; ++i) {
            children.push_back({{"name", "Item_" + std::to_string(i)},
                                {"position", {i * 2.0, 0, 0}},
                                {"rotation", {0, i * 3.0, 0}},
                                {"components", components(b, i)}});
        }
        // A block object borrows the components of item 0 in the following block, and Block_49
        // wraps to components(0, 0). That wrap puts "Block_0/Item_1" near the end of the text,
        // where BM_RefuseCitySceneAtItsLastField looks for it.
        objects.push_back({{"name", "Block_" + std::to_string(b)},
                           {"tag", "Block"},
                           {"position", {b * 250.0, 0, 0}},
                           {"components", components((b + 1) % kBlocks, 0)},
                           {"children", std::move(children)}});
    }
    // Indented by one space per level, so line breaks and indentation count in the parsing time
    // and in the bytes counter.
    return json{{"scene", "bench_city"}, {"objects", std::move(objects)}}.dump(1);
}

using Services = tvbench::SceneServicesForBench;

void BM_LoadCityScene(benchmark::State& state) {
    // Built once before the loop, so generating the JSON is not timed.
    const std::string text = cityText();
    Services services;
    for (auto _ : state) {
        // Held by pointer so that the scene can be destroyed while timing is paused; a local would
        // be destroyed at the end of the iteration, with the clock running.
        auto scene = std::make_unique<Scene>(services.make());
        const SceneLoadResult r = loadSceneText(*scene, text, "bench_city.json");
        // The count guards against a load that reports success but built only part of the city,
        // which would look fast.
        if (!r.ok || scene->components().size() != 10000) {
            state.SkipWithError(r.describe().c_str());
            break;
        }
        state.PauseTiming();  // unloading is not loading
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = kBlocks * (kItemsPerBlock + 1);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadCityScene)->Unit(benchmark::kMillisecond);

// The same file with one bad reference in its very last field: everything is checked and
// nothing is built, which is the cost a bad file adds before it is refused.
void BM_RefuseCitySceneAtItsLastField(benchmark::State& state) {
    std::string text = cityText();
    // The quotes belong to the search text: without the closing one, "Block_0/Item_10" would match
    // as well. The last match is in the neighbours of Block_49.
    const std::string last = "\"Block_0/Item_1\"";
    text.replace(text.rfind(last), last.size(), "\"Block_0/Item_missing\"");
    Services services;
    for (auto _ : state) {
        Scene scene(services.make());
        const SceneLoadResult r = loadSceneText(scene, text, "bench_city.json");
        // Here a successful load is the failure, since it would mean the missing object went
        // unnoticed and a full build was timed.
        if (r.ok) {
            state.SkipWithError("the damaged file was accepted");
            break;
        }
    }
}
BENCHMARK(BM_RefuseCitySceneAtItsLastField)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
