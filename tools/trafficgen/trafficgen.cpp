// Writes the city's traffic and street props as two scene fragments in OUT_DIR:
//   traffic.json  the road network and the population manager (traffic car templates built on
//                 the bodies of car_meshes.json, which must already be in OUT_DIR; pedestrian
//                 template names), and the main camera's drawing distances per layer;
//   props.json    breakable bins, cones, barriers, benches and signs along the pavements, their
//                 debris, and the water of the fountains.
// Deterministic: the same inputs give the same bytes on every machine.
//
//     trafficgen SCHEMA.json OUT_DIR      (tools/regen runs it after cargen)
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gen/city_layout.h"
#include "gen/city_paths.h"
#include "gen/portable_random.h"
#include "gen/scene_file.h"

using nlohmann::json;
namespace L = gen::layout;

namespace {

// Culling layers: traffic bodies and street props, each with its drawing distance.
constexpr int kTrafficLayer = 9;
// Layer numbers are also indices into the 32-entry distance list written by writeTraffic, so they
// must stay within 0 to 31 and differ from each other; were they equal, the traffic distance would
// win there.
constexpr int kPropLayer = 8;
// The 150 m is the clearDistance that trafficTemplate gives each car. Raise the two together, or
// cars could stop being drawn before they are removed.
constexpr float kTrafficDrawDistance = 260;  // metres; traffic lives within 150 m of the player
constexpr float kPropDrawDistance = 130;

json vec(float x, float y, float z) { return json::array({x, y, z}); }

// nlohmann turns a brace list into an object when each element is a pair starting with a string,
// and into an array otherwise. That is why real lists in this tool are spelled json::array.
json component(const std::string& type, json fields) { return {{"type", type}, {"fields", std::move(fields)}}; }

// Bounds of a packed mesh of car_meshes.json: min and max per axis.
struct Bounds {
    // The range starts inside out, so the first vertex replaces both ends on each axis. A mesh
    // without vertices leaves lo at 1e9 and hi at -1e9.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
};

// Returns a pointer into `list`, valid only while that JSON lives and is not changed. Of two
// entries with the same name the first wins; an entry without a name compares as the empty string;
// no match gives null.
const json* findChild(const json& list, const std::string& name) {
    for (const json& c : list)
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// Expects the packed meshes as children of the file's first object, each with its vertex data in
// its first component. Only a missing name gives false; the rest of that layout is a precondition.
// `b` is widened rather than reset, so callers pass a fresh Bounds.
bool meshBounds(const json& meshes, const std::string& name, Bounds& b) {
    const json* o = findChild(meshes["objects"][0]["children"], name);
    if (!o) return false;
    const json& v = (*o)["components"][0]["fields"]["data"]["v"];
    // The vertices lie flat as x, y, z, x, y, z. Adding to i instead of subtracting from the
    // unsigned size keeps an empty list from wrapping round, and an incomplete last triple is
    // skipped: with 7 values i takes 0 and 3, and the seventh is not read.
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const float f = v[i + size_t(k)].get<float>();
            b.lo[k] = std::min(b.lo[k], f);
            b.hi[k] = std::max(b.hi[k], f);
        }
    return true;
}

// Every MeshRenderer below `o` draws on `layer`.
void setLayer(json& o, int layer) {
    // The test comes first because operator[] on a non-const object inserts a missing key, which
    // would put a null "components" entry into the written scene.
    if (o.contains("components"))
        for (json& c : o["components"])
            if (c["type"] == "MeshRenderer") c["fields"]["layer"] = layer;
    // Goes down to any depth, so drawn parts nested inside the body or a wheel get the layer too.
    if (o.contains("children"))
        for (json& ch : o["children"]) setLayer(ch, layer);
}

// --- Traffic -------------------------------------------------------------------------------

struct Body {
    // Ties three names together: "van" looks up the template traffic_van and the mesh van_body,
    // and the result is called TrafficCar_van.
    const char* kind;
    float mass;      // kg
    float power;     // the controller's engine power
};
// Each kind listed here needs its template and body mesh in car_meshes.json; one that is absent
// stops writeTraffic before it writes its file.
constexpr Body kBodies[] = {{"hatchback", 1000, 40}, {"estate", 1200, 45}, {"van", 1500, 55}};

/// A traffic car: the body template of car_meshes.json with a body, wheels, the driver and the
/// far-away removal. Its paint comes from AIcar_randomcolor on the body.
bool trafficTemplate(const json& meshes, const Body& body, const json& colours, json& out) {
    // Points into `meshes`, so it is used only while that document is alive; the parts are copied
    // from it below.
    const json* base = findChild(meshes["templates"], std::string("traffic_") + body.kind);
    Bounds b, tyre;
    // The tests run left to right and stop at the first failure, so past this block both bounds
    // have been looked up.
    if (!base || !meshBounds(meshes, std::string(body.kind) + "_body", b) || !meshBounds(meshes, "car_tyre", tyre)) {
        std::cerr << "trafficgen: car_meshes.json has no traffic_" << body.kind << " template or its body mesh\n";
        return false;
    }
    json car = {{"name", std::string("TrafficCar_") + body.kind}, {"tag", "Traffic"}};
    // Z is the car's length and X its width: a body reaching from -2.1 to 2.1 on Z gives len 4.2,
    // and TrafficCar then gets a halfLength of 2.1.
    const float len = b.hi[2] - b.lo[2], width = b.hi[0] - b.lo[0];
    // Takes the tyre mesh as centred on its axle, where the highest vertex lies one radius up.
    const float wheelRadius = tyre.hi[1];
    json comps = json::array();
    comps.push_back(component("Rigidbody", {{"mass", body.mass}, {"angularDrag", 0.1}, {"interpolate", true}}));
    // The box stays clear of the ground: the wheels carry the car.
    const float boxLo = b.lo[1] + 0.15f;
    // The height runs from the raised floor to the roof and the centre is midway between them. A
    // body from 0.25 to 1.45 gets boxLo 0.40, height 1.05 and centre 0.925. The Z centre follows
    // the mesh, while X is taken as symmetric about 0.
    comps.push_back(component("BoxCollider", {{"size", vec(width, b.hi[1] - boxLo, len)},
                                              {"center", vec(0, (b.hi[1] + boxLo) / 2, (b.hi[2] + b.lo[2]) / 2)}}));
    comps.push_back(component("VehicleController", {{"enginePower", body.power}, {"maxForwardSpeed", 60},
                                                    {"playerControlled", false}, {"keyboardControl", false}}));
    // The half sizes follow the mesh, but wheelBase is one figure shared by the three kinds and
    // does not follow the wheel positions in the template.
    comps.push_back(component("TrafficCar", {{"halfLength", len / 2}, {"halfWidth", width / 2}, {"wheelBase", 2.7}}));
    // "./body" is a path to the child named "body", which comes from the template's children
    // copied below; renaming that part in the template breaks both this link and the paint test.
    comps.push_back(component("DestroySceneObject", {{"clearDistance", 150}, {"myRoot", "."}, {"myBody", "./body"}, {"vehicle", true}}));
    // Traffic is heard: its engine runs without a driver, quieter than the player's and gone by 70 m.
    comps.push_back(component("CarAudio", {{"alwaysRunning", true}, {"engineVolume", 0.45}}));
    car["components"] = comps;

    json children = json::array();
    for (const json& c : (*base)["children"]) {
        // A full copy, so the paint component goes to this car's part and the loaded template
        // stays as it was.
        json part = c;
        if (part["name"] == "body") part["components"].push_back(component("AIcar_randomcolor", {{"car_colors", colours}}));
        children.push_back(part);
    }
    // Wheel colliders where the drawn wheels are; the rear wheels drive.
    for (const json& c : (*base)["children"]) {
        const std::string n = c["name"];
        // rfind with position 0 is a prefix test: only names that begin with "wheel_" get a
        // collider.
        if (n.rfind("wheel_", 0) != 0) continue;
        // The prefix is six characters long, so index 6 is the letter after it: wheel_FL gives F
        // and steers, while any other letter makes a driven rear wheel.
        const bool front = n[6] == 'F';
        json p = c["position"];
        // X and Z stay those of the drawn wheel; the height is replaced by the level of the car's
        // own origin.
        p[1] = 0.0f;
        // The collider is added beside the drawn wheel, so the "./" path in `visual` finds it as a
        // sibling: wheel_FL gets wheel_FLWheelCollider with visual "./wheel_FL".
        children.push_back({{"name", n + "WheelCollider"},
                            {"position", p},
                            {"components", json::array({component("WheelCollider", {{"radius", wheelRadius},
                                                                                     {"suspensionDistance", 0.36},
                                                                                     {"steer", front},
                                                                                     {"motor", !front},
                                                                                     {"visual", "./" + n}})})}});
    }
    car["children"] = children;
    // Must come after the children are attached, because setLayer walks the tree as it stands at
    // that moment.
    setLayer(car, kTrafficLayer);
    // Assigned only on success; after a false return the caller's value is untouched.
    out = car;
    return true;
}

/// The paint colours of car_meshes.json's traffic palette.
json trafficColours(const json& meshes) {
    json out = json::array();
    for (const json& c : meshes["objects"][0]["components"]) {
        // Components without a materialName read as the empty string and fall out at the prefix
        // test. If no material matches, the palette is an empty array and the cars are still
        // written.
        const std::string name = c["fields"].value("materialName", "");
        if (name.rfind("traffic_paint_", 0) == 0) out.push_back(c["fields"]["color"]);
    }
    return out;
}

// roadStarts and roadEnds are parallel lists: entry i of both describes the same road, so they
// must be filled in the same pass and order. junctionClear is half the road width plus 3; a road
// 12 wide would give 9.
json roadNetwork() {
    json starts = json::array(), ends = json::array(), junctions = json::array();
    for (const L::Road& r : L::roads()) {
        starts.push_back(vec(r.a.x, L::kGroundTop, r.a.z));
        ends.push_back(vec(r.b.x, L::kGroundTop, r.b.z));
    }
    for (const L::P2& j : L::junctions()) junctions.push_back(vec(j.x, L::kGroundTop, j.z));
    // Lanes start clear of the crossings in front of a junction.
    return component("RoadNetwork", {{"roadStarts", starts}, {"roadEnds", ends}, {"junctions", junctions},
                                     {"laneOffset", L::kLaneOffset}, {"junctionClear", L::kRoadWidth / 2 + 3}});
}

bool writeTraffic(const gen::Schema& schema, const std::filesystem::path& dir) {
    json meshes;
    if (!gen::readScene(dir / "car_meshes.json", meshes)) return false;
    const json colours = trafficColours(meshes);
    json templates = json::array(), names = json::array();
    for (const Body& b : kBodies) {
        json t;
        if (!trafficTemplate(meshes, b, colours, t)) return false;
        // The name is read back from the finished template, so the manager's list cannot drift
        // from the templates written beside it.
        names.push_back(t["name"]);
        templates.push_back(t);
    }
    // Pedestrians go in by name alone; unlike the cars, their templates are not part of this
    // scene.
    json walkers = json::array();
    for (const char* n : gen::city::kPedestrianTemplates) walkers.push_back(n);
    // People are made on the pavements' middle lines.
    json spots = json::array();
    for (const L::P2& p : L::pavementPoints(24)) spots.push_back(vec(p.x, L::kGroundTop + 0.05f, p.z));

    // `network` names the scene object that carries the RoadNetwork component. That is the
    // "Population" object pushed below, which holds this manager as well, so the two strings must
    // change together.
    json manager = component("PopulationManager", {{"player", gen::city::kPlayer},
                                                   {"network", "Population"},
                                                   {"pedestrianTemplates", walkers},
                                                   {"trafficTemplates", names},
                                                   {"pedestrianSpawnPoints", spots},
                                                   {"minPedestrians", 12},
                                                   {"maxPedestrians", 40},
                                                   {"minTrafficCars", 10},
                                                   {"maxTrafficCars", 24}});
    // The position in the list is the layer number, so the order and the full count of 32 matter:
    // entry 8 becomes 130, entry 9 becomes 260 and the others 0.
    json distances = json::array();
    for (int i = 0; i < 32; ++i)
        distances.push_back(i == kTrafficLayer ? kTrafficDrawDistance : i == kPropLayer ? kPropDrawDistance : 0.0f);
    json objects = json::array();
    objects.push_back({{"name", "Population"}, {"components", json::array({roadNetwork(), manager})}});
    // Attached to the main camera when the city starts; the camera's own file stays as it is.
    objects.push_back({{"name", "Main Camera layer distances"},
                       {"components", json::array({component("Parent_to_SceneObject", {{"Parent_name", gen::city::kMainCamera}}),
                                                   component("Layer_Distance", {{"distances", distances}})})}});
    json scene = {{"scene", "traffic"}, {"objects", objects}, {"templates", templates}};
    return gen::writeScene(dir / "traffic.json", scene, schema, -1);
}

// --- Props ---------------------------------------------------------------------------------

struct Part {
    const char* mesh;
    // Must be one of the names defined in materials(), which goes into the same scene.
    const char* material;
    // Given in the prop's own frame, whose origin stands on the ground, because the parts are
    // written as children of the prop.
    float pos[3], scale[3];
};

// propKinds fills this by position, so a field added or moved here needs the same change in each
// row of that table.
struct PropKind {
    const char* name;
    // Written out as vehicle_s and humans_s. In the table the second is set only for the light
    // kinds, the bin and the cone.
    bool vehicle, humans;
    float mass;  // kg
    const char* sound;
    bool debris;  // leaves litter behind
    float size[3];  // collider, metres; its foot on the ground
    std::vector<Part> parts;
};

// The order and number of rows are part of the result: writeProps picks a row by a seeded random
// index, so adding or moving one changes which prop stands at many points.
std::vector<PropKind> propKinds() {
    return {
        {"bin", true, true, 12, "prop_break", true, {0.55f, 0.95f, 0.55f},
         {{"cylinder", "prop_bin", {0, 0.45f, 0}, {0.55f, 0.9f, 0.55f}}, {"cylinder", "prop_metal", {0, 0.93f, 0}, {0.6f, 0.06f, 0.6f}}}},
        {"cone", true, true, 2, "prop_break", false, {0.4f, 0.7f, 0.4f},
         {{"box", "prop_cone", {0, 0.02f, 0}, {0.45f, 0.04f, 0.45f}},
          {"cylinder", "prop_cone", {0, 0.3f, 0}, {0.3f, 0.55f, 0.3f}},
          {"cylinder", "prop_white", {0, 0.38f, 0}, {0.27f, 0.1f, 0.27f}}}},
        {"barrier", true, false, 35, "crash", false, {1.8f, 1.0f, 0.4f},
         {{"box", "prop_barrier_red", {0, 0.85f, 0}, {1.8f, 0.22f, 0.08f}},
          {"box", "prop_white", {0, 0.6f, 0}, {1.8f, 0.22f, 0.08f}},
          {"box", "prop_metal", {-0.8f, 0.45f, 0}, {0.08f, 0.9f, 0.35f}},
          {"box", "prop_metal", {0.8f, 0.45f, 0}, {0.08f, 0.9f, 0.35f}}}},
        {"bench", true, false, 45, "crash", false, {1.7f, 0.9f, 0.6f},
         {{"box", "prop_wood", {0, 0.45f, 0}, {1.7f, 0.07f, 0.5f}},
          {"box", "prop_wood", {0, 0.75f, -0.23f}, {1.7f, 0.3f, 0.06f}},
          {"box", "prop_metal", {-0.75f, 0.22f, 0}, {0.07f, 0.45f, 0.45f}},
          {"box", "prop_metal", {0.75f, 0.22f, 0}, {0.07f, 0.45f, 0.45f}}}},
        {"sign", true, false, 18, "impact", false, {0.6f, 2.6f, 0.2f},
         {{"cylinder", "prop_metal", {0, 1.1f, 0}, {0.08f, 2.2f, 0.08f}},
          {"box", "prop_sign_blue", {0, 2.25f, 0.05f}, {0.6f, 0.6f, 0.04f}},
          {"box", "prop_white", {0, 2.25f, 0.075f}, {0.4f, 0.12f, 0.01f}}}},
    };
}

json prop(const PropKind& k, const std::string& name, float x, float z, float heading) {
    json parts = json::array();
    int n = 0;
    for (const Part& p : k.parts)
        parts.push_back({{"name", "part_" + std::to_string(n++)},
                         {"position", vec(p.pos[0], p.pos[1], p.pos[2])},
                         {"scale", vec(p.scale[0], p.scale[1], p.scale[2])},
                         {"components", json::array({component("MeshRenderer", {{"mesh", p.mesh}, {"material", p.material}, {"layer", kPropLayer}})})}});
    json fields = {{"vehicle_s", k.vehicle}, {"humans_s", k.humans}, {"destroytime", 8}, {"mass_object", k.mass},
                   {"DestroySound", k.sound}};
    // Kinds without debris leave both fields out altogether. The name must match the template that
    // litter() returns, which writeProps puts in the same scene.
    if (k.debris) {
        fields["template_instantiate"] = true;
        fields["template_"] = "Prop_litter";
    }
    // The collider's centre is raised by half its height so that its foot meets the ground: a sign
    // 2.6 tall is centred at 1.3 and spans 0 to 2.6.
    return {{"name", name},
            {"position", vec(x, L::kGroundTop, z)},
            {"rotation", vec(0, heading, 0)},
            {"components", json::array({component("BoxCollider", {{"size", vec(k.size[0], k.size[1], k.size[2])},
                                                                   {"center", vec(0, k.size[1] / 2, 0)}}),
                                        component("Rigidbody_forObjects_and_destroy", fields)})},
            {"children", parts}};
}

/// Litter a broken bin leaves: a few scraps that tumble and are gone after 10 seconds.
json litter() {
    json scraps = json::array();
    const float at[][3] = {{0.1f, 0.5f, 0}, {-0.15f, 0.6f, 0.1f}, {0, 0.7f, -0.15f}, {0.2f, 0.4f, 0.2f}};
    const char* mats[] = {"prop_white", "prop_paper", "prop_bin", "prop_paper"};
    // Positions and materials are parallel tables of four, matching the loop's count. The turns
    // come from the index, so they differ without a random draw: scrap 3 gets 111 and 213 degrees.
    // The empty collider fields are spelled json::object() so that they are written as an object
    // and not as null.
    for (int i = 0; i < 4; ++i)
        scraps.push_back({{"name", "scrap_" + std::to_string(i)},
                          {"position", vec(at[i][0], at[i][1], at[i][2])},
                          {"rotation", vec(float(i * 37), float(i * 71), 0)},
                          {"scale", vec(0.2f, 0.05f, 0.15f)},
                          {"components", json::array({component("MeshRenderer", {{"mesh", "box"}, {"material", mats[i]}, {"layer", kPropLayer}}),
                                                      component("BoxCollider", json::object()),
                                                      component("Rigidbody", {{"mass", 0.2}})})}});
    // The timer sits on the root, with the scraps as its children, so one component covers the
    // whole litter.
    return {{"name", "Prop_litter"}, {"components", json::array({component("DestroyTimeObject", {{"destroy_time", 10}})})}, {"children", scraps}};
}

bool nearNamedPlace(float x, float z) {
    // The first drive starts with room to drive off, as the buildings leave it.
    for (const L::Place& p : L::kKeptClear) {
        // Distances are compared squared, which saves the root; a point exactly on the radius is
        // still free.
        const float dx = p.x - x, dz = p.z - z;
        if (dx * dx + dz * dz < L::kClearRadius * L::kClearRadius) return true;
    }
    // These places keep a smaller circle of 6 m. Homes count by their seller's spot and doorways
    // by their street side.
    std::vector<L::Place> places = {L::kDealer, L::kPromptStart, L::kPromptCar};
    for (const L::Place& p : L::kRatingTerminals) places.push_back(p);
    for (const L::Home& h : L::kHomes) places.push_back(h.seller);
    for (const L::Doorway& d : L::kDoorways) places.push_back(d.street);
    return std::any_of(places.begin(), places.end(), [&](const L::Place& p) {
        // A point 3 m and 4 m off gives 25, below 36, and is refused; one exactly 6 m off gives 36
        // and is allowed.
        const float dx = p.x - x, dz = p.z - z;
        return dx * dx + dz * dz < 6.0f * 6.0f;
    });
}

// The one place where the materials named by propKinds and litter are defined; a new material name
// there needs a row here.
json materials() {
    const std::pair<const char*, const char*> colours[] = {
        {"prop_bin", "#2f5e3aff"},       {"prop_metal", "#7d838aff"}, {"prop_cone", "#f26a1bff"},
        {"prop_white", "#f1f0eaff"},     {"prop_barrier_red", "#c8352bff"}, {"prop_wood", "#8a5a34ff"},
        {"prop_sign_blue", "#2557a6ff"}, {"prop_paper", "#d8d2bcff"}, {"fountain_water", "#bfe3f5c0"},
    };
    json comps = json::array();
    for (const auto& [name, colour] : colours) comps.push_back(component("MaterialDefinition", {{"materialName", name}, {"color", colour}}));
    return {{"name", "PropMaterials"}, {"components", comps}};
}

// Walks the pavement points in order: draw whether to place, shift to the kerb, reject spots near
// named places, then draw the kind. The second draw happens only for points that got that far, so
// changing a filter or its order shifts the random sequence, and with it the props at later
// points.
bool writeProps(const gen::Schema& schema, const std::filesystem::path& dir) {
    const std::vector<PropKind> kinds = propKinds();
    // A fixed seed with the project's own generator keeps the output repeatable; the standard
    // library's distributions may give different values on different implementations.
    gen::PortableRandom rnd(1313);
    json props = {{"name", "StreetProps"}, {"children", json::array()}};
    // Rises only when a prop is placed and is shared by the kinds, so names stay unique and
    // without gaps, as in Prop_bin_0, Prop_cone_1.
    int n = 0;
    const float kerbSide = L::kRoadWidth / 2 + 1.2f;  // props stand by the kerb, clear of walkers
    for (const L::P2& p : L::pavementPoints(30)) {
        // The draw covers 0 to 99 and the values 0 to 44 pass, so about 45 points in 100 go on.
        if (rnd.uniformInt(0, 99) >= 45) continue;
        // Which street the point belongs to: its pavement runs along the nearer centre line.
        const float gx = L::kGridStartX + std::round((p.x - L::kGridStartX) / L::kBlock) * L::kBlock;
        const float gz = L::kGridStartZ + std::round((p.z - L::kGridStartZ) / L::kBlock) * L::kBlock;
        float x = p.x, z = p.z, heading;
        // The nearer line is the street; a tie goes to the Z branch. Only the coordinate across
        // the street is replaced, so the prop keeps its place along it.
        if (std::abs(p.x - gx) < std::abs(p.z - gz)) {
            // The side of the centre line is kept. With the line at 80, a point at 86 and a road
            // 12 wide, kerbSide is 7.2 and the prop moves to 87.2; a point at 74 would move to
            // 72.8.
            x = gx + (p.x > gx ? kerbSide : -kerbSide);
            heading = p.x > gx ? 270.0f : 90.0f;  // facing the street
        } else {
            z = gz + (p.z > gz ? kerbSide : -kerbSide);
            heading = p.z > gz ? 180.0f : 0.0f;
        }
        // Tested with the shifted position, since that is where the prop will stand.
        if (nearNamedPlace(x, z)) continue;
        // Both ends of the range can be drawn, hence the minus one: five kinds give indices 0 to
        // 4. The reference stays valid because `kinds` is not changed after it is built.
        const PropKind& k = kinds[size_t(rnd.uniformInt(0, int(kinds.size()) - 1))];
        props["children"].push_back(prop(k, std::string("Prop_") + k.name + "_" + std::to_string(n++), x, z, heading));
    }
    // The fountains' water: the basins are the city's; the water runs near the camera only.
    json fountains = {{"name", "FountainWater"}, {"children", json::array()}};
    int f = 0;
    for (const L::P2& p : L::kFountains) {
        // At 70 particles a second living 1.4 seconds, about 98 are alive at once, well under the
        // cap of 260. Raising the rate or the lifetime must keep their product below it.
        json ps = component("ParticleSystem", {{"emissionRate", 70}, {"lifetime", 1.4}, {"speed", 5.5}, {"size", 0.22},
                                               {"endSize", 0.4}, {"color", "#d8f0ffe0"}, {"endColor", "#bfe3f500"},
                                               {"spread", 10}, {"gravity", 9.8}, {"maxParticles", 260}});
        json sound = component("AudioSource", {{"clip", "fountain"}, {"loop", true}, {"playOnAwake", true}, {"volume", 0.5},
                                               {"spatialBlend", 1}, {"maxDistance", 40},
                                               {"rolloff", 1}});
        fountains["children"].push_back({{"name", "Fountain_" + std::to_string(f++)},
                                         {"position", vec(p.x, L::kGroundTop + 1.2f, p.z)},
                                         {"rotation", vec(-90, 0, 0)},
                                         {"components", json::array({ps, component("fountain_distance", {{"main_camera", gen::city::kMainCamera}}), sound})}});
    }
    // The litter goes under templates and not objects: it is something for a broken bin to copy by
    // name, not a thing standing in the street.
    json scene = {{"scene", "props"},
                  {"objects", json::array({materials(), props, fountains})},
                  {"templates", json::array({litter()})}};
    return gen::writeScene(dir / "props.json", scene, schema, -1);
}

}  // namespace

// Returns 2 when the arguments are not accepted and 1 when a fragment fails. Traffic goes first
// and its failure skips the props; if only the props fail, the new traffic.json is already in
// place.
int main(int argc, char** argv) {
    gen::Schema schema;
    std::filesystem::path dir;
    if (!gen::readArgs(argc, argv, "trafficgen", schema, dir)) return 2;
    if (!writeTraffic(schema, dir) || !writeProps(schema, dir)) return 1;
    return 0;
}
