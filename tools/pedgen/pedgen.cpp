// Writes the city's walkers (assets/scenes/city/pedestrians.json): the navigation mesh's box and
// its area volumes (pavements, roads, crossings, squares) from the city's plan, the pedestrian
// templates the population manager creates by name, pedestrians placed on the pavements, and
// talking pairs on the squares and in front of the shops.
// Run: pedgen SCHEMA.json OUT_DIR RIG.json (tools/regen runs it after peoplegen).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gen/city_layout.h"
#include "gen/city_paths.h"
#include "gen/portable_random.h"
#include "gen/scene_file.h"

using nlohmann::ordered_json;
namespace L = gen::layout;

namespace {

ordered_json comp(const char* type, ordered_json fields = ordered_json::object(), bool enabled = true) {
    ordered_json c = {{"type", type}};
    if (!enabled) c["enabled"] = false;
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}

ordered_json object(const std::string& name, std::array<float, 3> pos, float heading = 0) {
    return {{"name", name}, {"position", {pos[0], pos[1], pos[2]}}, {"rotation", {0, heading, 0}}};
}

struct Joint {
    std::array<float, 3> head;
};
using Rig = std::map<std::string, Joint>;

// The bones that get a body, with the bone whose joint ends them, the box's thickness, the
// mass, the parent body and the joint: the limbs hinge, the rest turns in a cone.
struct BoneBody {
    const char* bone;
    const char* tip;  // the next joint along the bone, or "" for the head
    float thick, depth, mass;
    const char* parent;
    bool hinge;
    float swing, twist;
};
const BoneBody kBodies[] = {
    {"hips", "spine", 0.28f, 0.18f, 10, "", false, 0, 0},
    {"spine", "chest", 0.24f, 0.16f, 8, "hips", false, 20, 10},
    {"chest", "neck", 0.26f, 0.18f, 10, "spine", false, 20, 10},
    {"head", "", 0.2f, 0.22f, 5, "chest", false, 40, 30},
    {"upperarm_l", "forearm_l", 0.08f, 0.08f, 2.5f, "chest", false, 70, 30},
    {"forearm_l", "hand_l", 0.07f, 0.07f, 1.5f, "upperarm_l", true, 120, 0},
    {"upperarm_r", "forearm_r", 0.08f, 0.08f, 2.5f, "chest", false, 70, 30},
    {"forearm_r", "hand_r", 0.07f, 0.07f, 1.5f, "upperarm_r", true, 120, 0},
    {"thigh_l", "shin_l", 0.12f, 0.12f, 7, "hips", false, 50, 20},
    {"shin_l", "foot_l", 0.1f, 0.1f, 4, "thigh_l", true, 0, 120},
    {"thigh_r", "shin_r", 0.12f, 0.12f, 7, "hips", false, 50, 20},
    {"shin_r", "foot_r", 0.1f, 0.1f, 4, "thigh_r", true, 0, 120},
};

// The ragdoll: flat under one root, each bone at its joint, its box reaching to the next joint.
ordered_json ragdoll(const Rig& rig, const std::string& root) {
    ordered_json bones = ordered_json::array();
    for (const BoneBody& b : kBodies) {
        const auto& h = rig.at(b.bone).head;
        const float length = *b.tip ? std::fabs(h[1] - rig.at(b.tip).head[1]) : 0.24f;
        const float dir = *b.tip && rig.at(b.tip).head[1] < h[1] ? -1.0f : 1.0f;
        ordered_json o = object(b.bone, h);
        o["components"] = {comp("Rigidbody", {{"mass", b.mass}, {"isKinematic", true}, {"angularDrag", 0.3}}),
                           comp("BoxCollider", {{"size", {b.thick, std::max(length - 0.02f, 0.05f), b.depth}},
                                                {"center", {0, dir * length / 2, 0}}, {"friction", 0.8}}, false)};
        if (*b.parent)
            o["components"].push_back(comp("CharacterJoint", {{"connectedBody", root + "/" + b.parent},
                                                              {"hinge", b.hinge}, {"swing", b.swing}, {"twist", b.twist}}));
        bones.push_back(o);
    }
    ordered_json r = object("Ragdoll", {0, 0, 0});
    r["children"] = bones;
    return r;
}

// Men and women of several builds and clothes (the bodies are peoplegen's), one for each of
// the template names the population manager creates.
const char* const kBodiesByTemplate[] = {"ped_man_slim", "ped_man_heavy", "ped_man_tall",
                                          "ped_woman_dress", "ped_woman_sport", "ped_woman_heavy"};
static_assert(std::size(kBodiesByTemplate) == std::size(gen::city::kPedestrianTemplates),
              "a body for every pedestrian template");
constexpr int kLooks = static_cast<int>(std::size(kBodiesByTemplate));

/// One pedestrian; `self` is how its own objects are named in references ("." in a template,
/// its path in the scene).
ordered_json pedestrian(const Rig& rig, const std::string& name, const char* body, const std::string& self,
                        std::array<float, 3> pos, float heading) {
    ordered_json p = object(name, pos, heading);
    p["tag"] = "Human";
    // The body's renderer first: the far-away removal looks at the first component of its root.
    p["components"] = {
        comp("SkinnedMeshRenderer", {{"body", body}}),
        comp("Rigidbody", {{"mass", 60}, {"freezeRotation", true}}),
        comp("CapsuleCollider", {{"radius", 0.3}, {"height", 1.8}, {"center", {0, 0.9, 0}}, {"friction", 0}}),
        comp("ThirdPersonCharacter", {{"walkSpeed", 3.0}, {"stepHeight", 0.3}}),
        comp("NavMeshAgent", {{"speed", 1.0}, {"acceleration", 8}, {"stoppingDistance", 0.3}, {"radius", 0.3},
                              {"areaMask", 5}}),
        comp("Animator", {{"controller", "pedestrian"}}),
        // A voice heard in the street, gone 35 m away.
        comp("AudioSource", {{"spatialBlend", 1}, {"minDistance", 2}, {"maxDistance", 35}, {"rolloff", 1}}),
        comp("RagdollPose", {{"root", self + "/Ragdoll"}}),
        comp("AICharacterControl", {{"playerRoot", self + "/Ragdoll"},
                                    {"deathSoundClips", {"death_cry", "death_cry_1", "death_cry_2"}},
                                    {"my_right_hand", self + "/hand_r"},
                                    {"bootle_pref", "Bottle"},
                                    {"phone_pref", "Phone"}}),
    };
    // Made by the population manager: removed once far from the player and out of every view.
    if (self == ".")
        p["components"].push_back(comp("DestroySceneObject", {{"clearDistance", 150}, {"myRoot", "."}, {"myBody", "."}, {"human", true}}));
    ordered_json hand = object("hand_r", {0, 0, 0});
    hand["components"] = {comp("BoneSocket", {{"bone", "hand_r"}})};
    p["children"] = {ragdoll(rig, self + "/Ragdoll"), hand};
    return p;
}

ordered_json handheld(const char* name, const char* mesh, const char* material, std::array<float, 3> scale) {
    ordered_json o = {{"name", name}, {"scale", {scale[0], scale[1], scale[2]}}};
    o["components"] = {comp("MeshRenderer", {{"mesh", mesh}, {"material", material}, {"castShadows", false}})};
    return o;
}

// ---- the navigation mesh's areas ----

ordered_json volume(const std::string& name, float x0, float z0, float x1, float z1, int area) {
    ordered_json v = object(name, {(x0 + x1) / 2, L::kGroundTop, (z0 + z1) / 2});
    v["components"] = {comp("NavMeshModifierVolume", {{"size", {x1 - x0, 4, z1 - z0}}, {"area", area}})};
    return v;
}

ordered_json navigation() {
    constexpr int kPavement = 0, kRoad = 1, kCrossing = 2;
    const float x0 = L::gridX(0) - 30, x1 = L::gridX(L::kBlocksX) + 30;
    const float z0 = L::kShoreRoadZ - 30, z1 = L::gridZ(L::kBlocksZ) + 30;
    // At the origin, so the volumes below it stand where the plan says.
    ordered_json nav = object("Navigation", {0, 0, 0});
    nav["components"] = {comp("NavMeshSurface", {{"center", {(x0 + x1) / 2, L::kGroundTop, (z0 + z1) / 2}},
                                                 {"size", {x1 - x0, 12, z1 - z0}}, {"cellSize", 0.5}, {"tileSize", 64}})};
    ordered_json kids = ordered_json::array();
    int n = 0;
    const auto roads = L::roads();
    // Pavements first: each street with its two pavements; the roadway is marked over it next.
    for (const L::Road& r : roads) {
        const float w = r.width / 2 + L::kPavement;
        kids.push_back(volume("pavement_" + std::to_string(n++), std::min(r.a.x, r.b.x) - w, std::min(r.a.z, r.b.z) - w,
                              std::max(r.a.x, r.b.x) + w, std::max(r.a.z, r.b.z) + w, kPavement));
    }
    for (const auto& b : L::kOpenBlocks)
        kids.push_back(volume("square_" + std::to_string(n++), L::gridX(b[0]) + 5, L::gridZ(b[1]) + 5,
                              L::gridX(b[0] + 1) - 5, L::gridZ(b[1] + 1) - 5, kPavement));
    kids.push_back(volume("park", L::kPark.x0, L::kPark.z0, L::kPark.x1, L::kPark.z1, kPavement));
    for (const L::Road& r : roads) {
        const float w = r.width / 2;
        kids.push_back(volume("road_" + std::to_string(n++), std::min(r.a.x, r.b.x) - w, std::min(r.a.z, r.b.z) - w,
                              std::max(r.a.x, r.b.x) + w, std::max(r.a.z, r.b.z) + w, kRoad));
    }
    // A crossing spans the roadway and reaches onto both pavements.
    for (const L::Crossing& c : L::crossings()) {
        const float across = L::kRoadWidth / 2 + 1, along = 2;
        const float hx = c.acrossX ? across : along, hz = c.acrossX ? along : across;
        kids.push_back(volume("crossing_" + std::to_string(n++), c.centre.x - hx, c.centre.z - hz, c.centre.x + hx,
                              c.centre.z + hz, kCrossing));
    }
    nav["children"] = kids;
    return nav;
}

// ---- where the pedestrians stand ----

struct Spot {
    float x, z, heading;
};

// Nobody stands in the first view of a new game: the start points and the car stay clear for
// the first prompts, out to beyond what the follow camera shows.
constexpr float kStartViewClear = 60;
bool inStartView(float x, float z) {
    for (const L::Place& p : L::kKeptClear)
        if (std::hypot(x - p.x, z - p.z) < kStartViewClear) return true;
    return false;
}

// Talking pairs: on the pavements around the two open squares and before the shop and the
// cafe, where nothing is built.
std::vector<Spot> talkSpots() {
    std::vector<Spot> s;
    const float edge = L::kRoadWidth / 2 + L::kPavement / 2;
    for (const auto& b : L::kOpenBlocks) {
        const float x0 = L::gridX(b[0]) + edge, x1 = L::gridX(b[0] + 1) - edge;
        const float z0 = L::gridZ(b[1]) + edge, z1 = L::gridZ(b[1] + 1) - edge;
        s.push_back({(x0 + x1) / 2 - 15, z0, 90});
        s.push_back({x1, (z0 + z1) / 2 + 10, 0});
        s.push_back({(x0 + x1) / 2 + 20, z1, 90});
    }
    for (const L::Doorway& d : L::kDoorways) s.push_back({d.street.x + 4, d.street.z - L::kPavement / 2, 90});
    std::erase_if(s, [](const Spot& p) { return inStartView(p.x, p.z); });
    return s;
}

std::string talkerName(int look) {
    const std::string name = gen::city::kPedestrianTemplates[look];
    return "Talker" + name.substr(name.find('_'));
}

// Two points 1.3 m apart facing each other, under a spawner that puts a pedestrian on each.
ordered_json talkingPair(const std::string& name, const Spot& s) {
    ordered_json pair = object(name, {s.x, L::kGroundTop, s.z}, s.heading);
    std::vector<std::string> templates;
    for (int i = 0; i < kLooks; ++i) templates.push_back(talkerName(i));
    pair["components"] = {comp("AICharacters_talk", {{"humansTemplates", templates},
                                                     {"AI_1_point", "Pedestrians/" + name + "/AI_1_point"},
                                                     {"AI_2_point", "Pedestrians/" + name + "/AI_2_point"}})};
    pair["children"] = {object("AI_1_point", {0, 0, -0.65f}, 0), object("AI_2_point", {0, 0, 0.65f}, 180)};
    return pair;
}

bool readRig(const std::string& file, Rig& rig) {
    std::ifstream in(file);
    const ordered_json j = ordered_json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("bones") || !j["bones"].is_array()) {
        std::cerr << "pedgen: " << file << " is not the people's rig\n";
        return false;
    }
    for (const auto& b : j["bones"]) {
        const auto& h = b.at("head");
        rig[b.at("name").get<std::string>()] = {{h[0].get<float>(), h[1].get<float>(), h[2].get<float>()}};
    }
    for (const BoneBody& b : kBodies) {
        if (!rig.count(b.bone) || (*b.tip && !rig.count(b.tip))) {
            std::cerr << "pedgen: the rig has no bone " << b.bone << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    gen::Schema schema;
    std::filesystem::path out;
    if (argc != 4) {
        std::cerr << "usage: pedgen SCHEMA.json OUT_DIR RIG.json   (tools/regen runs it)\n";
        return 2;
    }
    if (!gen::readArgs(3, argv, "pedgen", schema, out)) return 2;
    Rig rig;
    if (!readRig(argv[3], rig)) return 2;

    ordered_json templates = ordered_json::array();
    for (int i = 0; i < kLooks; ++i) {
        templates.push_back(pedestrian(rig, gen::city::kPedestrianTemplates[i], kBodiesByTemplate[i], ".", {0, 0, 0}, 0));
        // The talking pairs' people belong to the city, as the placed walkers do: no manager
        // counts them, so none removes them far away.
        ordered_json talker = pedestrian(rig, talkerName(i), kBodiesByTemplate[i], ".", {0, 0, 0}, 0);
        auto& comps = talker["components"];
        comps.erase(std::remove_if(comps.begin(), comps.end(), [](const ordered_json& c) { return c["type"] == "DestroySceneObject"; }),
                    comps.end());
        templates.push_back(talker);
    }
    templates.push_back(handheld("Bottle", "cylinder", "car_glass", {0.07f, 0.24f, 0.07f}));
    templates.push_back(handheld("Phone", "box", "tyre", {0.07f, 0.14f, 0.012f}));

    // Walkers on the pavements from the start, in the middle blocks of the grid where a new game
    // begins, so its streets are busy (the population manager brings more around the player).
    gen::PortableRandom rng(13013);
    ordered_json people = ordered_json::array();
    std::vector<L::P2> spots = L::pavementPoints(12);
    const L::Rect middle{L::gridX(2), L::gridZ(2), L::gridX(6), L::gridZ(6)};
    std::erase_if(spots, [&](const L::P2& p) { return inStartView(p.x, p.z) || !middle.contains(p.x, p.z); });
    const int placed = 72;
    for (int i = 0; i < placed && !spots.empty(); ++i) {
        const size_t k = static_cast<size_t>(rng.uniformInt(0, static_cast<int>(spots.size()) - 1));
        const L::P2 p = spots[k];
        spots.erase(spots.begin() + static_cast<long>(k));
        const char* body = kBodiesByTemplate[rng.uniformInt(0, kLooks - 1)];
        const std::string name = "Pedestrian_" + std::to_string(i);
        people.push_back(pedestrian(rig, name, body, "Pedestrians/" + name, {p.x, L::kGroundTop, p.z},
                                    static_cast<float>(rng.uniformInt(0, 359))));
    }
    int n = 0;
    for (const Spot& s : talkSpots()) people.push_back(talkingPair("Talking_pair_" + std::to_string(n++), s));
    ordered_json group = {{"name", "Pedestrians"}, {"children", people}};

    ordered_json scene = {{"scene", "city_pedestrians"}, {"objects", {navigation(), group}}, {"templates", templates}};
    return gen::writeScene(out / "pedestrians.json", scene, schema) ? 0 : 1;
}
