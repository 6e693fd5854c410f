// Writes the city's static layout (ground, roads, blocks of buildings, the car's teleport points
// along the roads, the sea) as a scene fragment, and the world state controller that lists those
// points as a second one (world.json and game_controller.json in OUT_DIR). Deterministic: the
// same seed gives the same files on every machine.
//
//     citygen SCHEMA.json OUT_DIR      (tools/regen runs it)
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gen/city_paths.h"
#include "gen/portable_random.h"
#include "gen/scene_file.h"

using nlohmann::json;

namespace {

// Downtown grid around the first-run start points (about 1034, 1083).
constexpr float kGroundTop = 20.0f;
constexpr float kGridStartX = 610, kGridStartZ = 610;
constexpr int kBlocksX = 8, kBlocksZ = 8;
constexpr float kBlock = 120;  // road centre to road centre, metres
constexpr float kRoadWidth = 14;
constexpr float kPointSpacing = 30;  // teleport points along a road, metres

// Where the game puts the car and the player on a first run and where it puts them back when
// they are lost (x, z; the game's own list is in src/core/game_controller.cpp). No building
// stands within kClearRadius of them, so the first drive starts with room to drive off and a
// rescued player lands on open ground.
struct Place {
    float x, z;
};
constexpr Place kKeptClear[] = {
    {1034.5f, 1083.23f},  // car start
    {1068.53f, 1085.11f}, // player start
    {1033.5f, 1064.8f},   // player rescue
    {1040.6f, 1074.5f},   // car rescue
};
constexpr float kClearRadius = 20;

/// A lot (centre, half size) comes within kClearRadius of a start or rescue place.
bool nearAKeptPlace(float cx, float cz, float half) {
    return std::any_of(std::begin(kKeptClear), std::end(kKeptClear), [&](const Place& p) {
        const float dx = std::max(0.0f, std::abs(p.x - cx) - half), dz = std::max(0.0f, std::abs(p.z - cz) - half);
        // Squares, not std::hypot: its last bit may differ from one C library to the next.
        return dx * dx + dz * dz < kClearRadius * kClearRadius;
    });
}

json vec(float x, float y, float z) { return json::array({x, y, z}); }

json box(const std::string& name, json pos, json size, const std::string& material, bool collider,
         const std::string& tag = "Untagged") {
    json o = {{"name", name}, {"position", pos}, {"scale", size}};
    if (tag != "Untagged") o["tag"] = tag;
    json comps = json::array();
    // The city never moves: static renderers are merged into batches.
    comps.push_back({{"type", "MeshRenderer"}, {"fields", {{"mesh", "box"}, {"material", material}, {"isStatic", true}}}});
    if (collider) comps.push_back({{"type", "BoxCollider"}});
    o["components"] = comps;
    return o;
}

json roads(json& points, std::vector<std::string>& pointPaths) {
    json group = {{"name", "Roads"}, {"children", json::array()}};
    const float spanX = kBlocksX * kBlock, spanZ = kBlocksZ * kBlock;
    int n = 0;
    for (int i = 0; i <= kBlocksX; ++i) {
        const float x = kGridStartX + i * kBlock;
        group["children"].push_back(box("RoadNS_" + std::to_string(i),
                                        vec(x, kGroundTop + 0.01f, kGridStartZ + spanZ / 2),
                                        vec(kRoadWidth, 0.02f, spanZ + kRoadWidth), "asphalt", false));
        for (float z = kGridStartZ + kPointSpacing / 2; z < kGridStartZ + spanZ; z += kPointSpacing) {
            pointPaths.push_back("TeleportPoints/tp_" + std::to_string(n));
            points["children"].push_back({{"name", "tp_" + std::to_string(n++)},
                                          {"position", vec(x + kRoadWidth / 4, kGroundTop + 0.6f, z)},
                                          {"rotation", vec(0, 0, 0)}});
        }
    }
    for (int j = 0; j <= kBlocksZ; ++j) {
        const float z = kGridStartZ + j * kBlock;
        group["children"].push_back(box("RoadEW_" + std::to_string(j),
                                        vec(kGridStartX + spanX / 2, kGroundTop + 0.012f, z),
                                        vec(spanX + kRoadWidth, 0.02f, kRoadWidth), "asphalt", false));
        for (float x = kGridStartX + kPointSpacing / 2; x < kGridStartX + spanX; x += kPointSpacing) {
            pointPaths.push_back("TeleportPoints/tp_" + std::to_string(n));
            points["children"].push_back({{"name", "tp_" + std::to_string(n++)},
                                          {"position", vec(x, kGroundTop + 0.6f, z + kRoadWidth / 4)},
                                          {"rotation", vec(0, 90, 0)}});
        }
    }
    return group;
}

json buildings(gen::PortableRandom& rng) {
    static const char* kMaterials[] = {"building_sand", "building_brick", "building_grey", "building_white",
                                       "building_blue"};
    json group = {{"name", "Buildings"}, {"children", json::array()}};
    const float lot = (kBlock - kRoadWidth - 16) / 2;  // two by two lots, 8 m pavement around
    for (int i = 0; i < kBlocksX; ++i) {
        for (int j = 0; j < kBlocksZ; ++j) {
            const float cx = kGridStartX + (i + 0.5f) * kBlock, cz = kGridStartZ + (j + 0.5f) * kBlock;
            for (int k = 0; k < 4; ++k) {
                // Some lots stay open: squares and car parks to drive through.
                if (rng.uniformInt(0, 9) == 0) continue;
                const float h = rng.uniformFloat(8, 46);
                const int look = rng.uniformInt(0, 4);
                const float ox = (k % 2 ? 1 : -1) * (lot / 2 + 2), oz = (k / 2 ? 1 : -1) * (lot / 2 + 2);
                // Drawn before the test, so the rest of the city stays as the seed made it.
                if (nearAKeptPlace(cx + ox, cz + oz, lot / 2)) continue;
                group["children"].push_back(box("B_" + std::to_string(i) + "_" + std::to_string(j) + "_" + std::to_string(k),
                                                vec(cx + ox, kGroundTop + h / 2, cz + oz), vec(lot, h, lot),
                                                kMaterials[look], true));
            }
        }
    }
    return group;
}

// The world state controller with the city's references; the paths are those of the other
// city fragments (car, interface, garage).
json gameController(const std::vector<std::string>& pointPaths) {
    namespace city = gen::city;
    json fields = {
        {"main_camera", city::kMainCamera},
        {"main_game_car", city::kPlayerCar},
        {"main_character_man", city::kPlayer},
        {"minimap_car_icon", city::kMinimapCarIcon},
        {"minimap_car_backflash", city::kMinimapCarBackflash},
        {"teleport_points", pointPaths},
        {"button_find_teleport_car", city::kFindCarButton},
        {"horn", "Game_controller/Horn"},
        {"horn_2", "Game_controller/Horn2"},
        {"ui_panel_error_find_car", city::kFindCarError},
    };
    auto horn = [](const char* name, bool loop) {
        return json{{"name", name},
                    {"components", json::array({{{"type", "AudioSource"},
                                                 {"fields", {{"clip", "horn"}, {"loop", loop}, {"clipLength", 0.8}}}}})}};
    };
    return {{"name", "Game_controller"},
            {"components", json::array({{{"type", "Game_controller"}, {"fields", fields}}})},
            {"children", json::array({horn("Horn", false), horn("Horn2", true)})}};
}

json scene(const char* name, json objects) { return {{"scene", name}, {"objects", std::move(objects)}}; }

}  // namespace

int main(int argc, char** argv) {
    gen::Schema schema;
    std::filesystem::path out;
    if (!gen::readArgs(argc, argv, "citygen", schema, out)) return 2;
    gen::PortableRandom rng(20261223u);
    json points = {{"name", "TeleportPoints"}, {"children", json::array()}};
    std::vector<std::string> pointPaths;
    json objects = json::array();
    // The ground's top face is at height 20 across the whole world rectangle.
    objects.push_back(box("Ground", vec(1000, kGroundTop - 0.5f, 965), vec(3000, 1, 3070), "ground", true));
    objects.push_back(roads(points, pointPaths));
    objects.push_back(buildings(rng));
    objects.push_back(points);
    // The sea along the south edge; the character hears it inside the zone.
    objects.push_back(box("Sea", vec(1000, kGroundTop - 0.4f, -470), vec(3000, 0.2f, 200), "sea", false));
    json seaZone = {{"name", "SeaZone"}, {"tag", "sea_zone"}, {"position", vec(1000, kGroundTop + 2, -420)},
                    {"scale", vec(3000, 6, 120)},
                    {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}})}};
    objects.push_back(seaZone);
    if (!gen::writeScene(out / "world.json", scene("city_world", std::move(objects)), schema)) return 1;
    if (!gen::writeScene(out / "game_controller.json",
                         scene("city_game_controller", json::array({gameController(pointPaths)})), schema))
        return 1;
    return 0;
}
