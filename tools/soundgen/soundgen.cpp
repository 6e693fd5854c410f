// Writes the city's sound fragment (sound.json in OUT_DIR): the ambient bed of each district
// (street hum downtown and in the old town, birds in the park and among the houses, surf on the
// shore), the fountains' splashing where they stand, and the player's footsteps. The areas come
// from the city's plan, so a district that moves takes its sound with it.
//
//     soundgen SCHEMA.json OUT_DIR      (tools/regen runs it)
#include <string>

#include <nlohmann/json.hpp>

#include "gen/city_layout.h"
#include "gen/city_paths.h"
#include "gen/scene_file.h"

using nlohmann::json;
namespace L = gen::layout;

namespace {

json vec(float x, float y, float z) { return json::array({x, y, z}); }

struct Bed {
    const char* name;
    L::Rect area;
    const char* clip;
    float volume;
    const char* footstep;  // "" for the usual step
};

json ambientZone(const Bed& b) {
    json zone = {{"size", vec(b.area.x1 - b.area.x0, 0, b.area.z1 - b.area.z0)}, {"fade", 50}, {"volume", b.volume}};
    if (*b.footstep) zone["footstep"] = b.footstep;
    return {{"name", b.name},
            {"position", vec(b.area.cx(), L::kGroundTop, b.area.cz())},
            {"components", json::array({{{"type", "AudioSource"}, {"fields", {{"clip", b.clip}, {"loop", true}, {"volume", 0}}}},
                                        {{"type", "AmbientZone"}, {"fields", zone}}})}};
}

json fountain(int i, const L::P2& at) {
    // Heard from close by only: a linear fade to silence 35 m out.
    const json source = {{"clip", "fountain"}, {"loop", true},       {"playOnAwake", true}, {"volume", 0.7},
                         {"spatialBlend", 1},  {"minDistance", 3},  {"maxDistance", 35},   {"rolloff", 1}};
    return {{"name", "Fountain_" + std::to_string(i)},
            {"position", vec(at.x, L::kGroundTop + 1, at.z)},
            {"components", json::array({{{"type", "AudioSource"}, {"fields", source}}})}};
}

}  // namespace

int main(int argc, char** argv) {
    gen::Schema schema;
    std::filesystem::path out;
    if (!gen::readArgs(argc, argv, "soundgen", schema, out)) return 2;

    const L::Rect oldTown{L::kDowntown.x0, L::kDowntown.z0, L::gridX(L::kOldTownColumns), L::kDowntown.z1};
    const L::Rect downtown{L::gridX(L::kOldTownColumns), L::kDowntown.z0, L::kDowntown.x1, L::kDowntown.z1};
    const L::Rect shore{L::kWorldMinX, L::kWorldMinZ, L::kWorldMaxX, L::kShoreRoadZ};
    const Bed beds[] = {
        {"Ambient_downtown", downtown, "ambient_city", 0.35f, ""},
        {"Ambient_oldtown", oldTown, "ambient_city", 0.22f, ""},
        {"Ambient_park", L::kPark, "ambient_park", 0.55f, "footstep_grass"},
        {"Ambient_residential", L::kResidential, "ambient_park", 0.25f, ""},
        {"Ambient_shore", shore, "surf", 0.5f, ""},
    };
    json children = json::array();
    for (const Bed& b : beds) children.push_back(ambientZone(b));
    int i = 0;
    for (const L::P2& f : L::kFountains) children.push_back(fountain(i++, f));

    json objects = json::array();
    objects.push_back({{"name", "CitySound"}, {"children", children}});
    // The player's steps, at the feet; the footstep clip of the ground comes from the bed's zone.
    objects.push_back({{"name", "Footsteps"},
                       {"parent", gen::city::kPlayer},
                       {"components", json::array({{{"type", "AudioSource"},
                                                    {"fields", {{"clip", "step"}, {"spatialBlend", 1}, {"minDistance", 2},
                                                                {"maxDistance", 25}, {"rolloff", 1}}}},
                                                   {{"type", "Footsteps"}, {"fields", {{"volume", 0.5}}}}})}});
    const json scene = {{"scene", "city_sound"}, {"objects", objects}};
    return gen::writeScene(out / "sound.json", scene, schema) ? 0 : 1;
}
