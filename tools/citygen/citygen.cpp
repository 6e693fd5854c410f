// Writes the city's static look and layout as scene fragments: the ground, the sea and the
// beach, streets with their markings, pavements and kerbs, the buildings of every district,
// the park, the garage building, street furniture, the interiors behind the doorways, the car's
// teleport points along the streets (world.json), and the world state controller that lists
// those points (game_controller.json), both in OUT_DIR. Everything stands where
// tools/gen/city_layout.h puts it. Deterministic: the same seed gives the same files on every
// machine.
//
//     citygen SCHEMA.json OUT_DIR      (tools/regen runs it)
#include <initializer_list>
#include <string>
#include <vector>

#include "citygen/city_parts.h"
#include "citygen/city_pieces.h"
#include "gen/city_paths.h"
#include "gen/portable_random.h"
#include "gen/scene_file.h"

using namespace citygen;

namespace {

constexpr float kPointSpacing = 30;  // teleport points along a road, metres

// The car's teleport points: the right-hand lane of every grid street.
json teleportPoints(std::vector<std::string>& pointPaths) {
    json points = group("TeleportPoints");
    const float spanX = L::kBlocksX * L::kBlock, spanZ = L::kBlocksZ * L::kBlock;
    int n = 0;
    auto point = [&](float x, float z, float yaw) {
        pointPaths.push_back("TeleportPoints/tp_" + num(n));
        add(points, {{"name", "tp_" + num(n++)}, {"position", vec(x, L::kGroundTop + 0.6f, z)}, {"rotation", vec(0, yaw, 0)}});
    };
    for (int i = 0; i <= L::kBlocksX; ++i)
        for (float z = L::kGridStartZ + kPointSpacing / 2; z < L::kGridStartZ + spanZ; z += kPointSpacing)
            point(L::gridX(i) + L::kLaneOffset, z, 0);
    for (int j = 0; j <= L::kBlocksZ; ++j)
        for (float x = L::kGridStartX + kPointSpacing / 2; x < L::kGridStartX + spanX; x += kPointSpacing)
            point(x, L::gridZ(j) + L::kLaneOffset, 90);
    return points;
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
    std::vector<std::string> pointPaths;
    json objects = json::array();
    objects.push_back(materialsAndMeshes());
    objects.push_back(lighting());
    objects.push_back(groundAndSea());
    // Paint, furniture, trees and gardens are details: drawn less far, left off the minimap.
    auto has = [](const std::string& name, std::initializer_list<const char*> parts) {
        for (const char* p : parts)
            if (name.find(p) != std::string::npos) return true;
        return false;
    };
    auto detailed = [](json part, auto pick) {
        markDetail(part, pick);
        return part;
    };
    objects.push_back(detailed(streets(), [&](const std::string& n) { return n == "Markings"; }));
    objects.push_back(detailed(buildings(rng), [&](const std::string& n) { return has(n, {"_trunk", "_crown"}); }));
    objects.push_back(detailed(residential(rng), [&](const std::string& n) { return has(n, {"_hedge", "_tree", "_path", "_chimney", "_door"}); }));
    objects.push_back(detailed(park(rng), [&](const std::string& n) { return has(n, {"Tree", "Bench", "Lamp"}); }));
    objects.push_back(detailed(shore(rng), [](const std::string&) { return true; }));
    objects.push_back(garageBuilding());
    objects.push_back(detailed(streetFurniture(rng), [](const std::string&) { return true; }));
    objects.push_back(interiors());
    objects.push_back(teleportPoints(pointPaths));
    // Bulk data: one line, as the loader reads it; the generator is what people read.
    if (!gen::writeScene(out / "world.json", scene("city_world", std::move(objects)), schema, -1)) return 1;
    if (!gen::writeScene(out / "game_controller.json",
                         scene("city_game_controller", json::array({gameController(pointPaths)})), schema))
        return 1;
    return 0;
}
