// Writes the people's data under assets/people: the shared rig, every animation clip as keyed
// bone turns, the animation controllers and the body descriptions (the player's man and woman
// and the pedestrians). Run: peoplegen <assets/people folder>. The output is committed.
//
// Turns are Euler degrees in the bone's parent space (yaw, then pitch, then roll). The rig
// faces +Z with +X on its left; on a limb hanging down, +x swings it backwards, so a thigh
// forward is negative x and a bent knee positive x; +z lifts the left arm outwards (the right
// arm takes -z); on the trunk +x leans forwards.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gen/portable_random.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Rounds to three decimals. std::round sends halves away from zero, so 0.0625 gives 0.063 and
// -0.0625 gives -0.063: a left value and its mirrored right value stay exact opposites.
float r3(float v) { return std::round(v * 1000.0f) / 1000.0f; }

// Replaces the file with the JSON, indented by one space. A failed open leaves the stream in its
// failed state, which makes the output below do nothing, so the one test after it covers both
// opening and writing. The ordered JSON type keeps members in the order they were added.
bool write(const fs::path& file, const ordered_json& j) {
    std::ofstream out(file);
    out << j.dump(1) << "\n";
    if (!out) std::cerr << "peoplegen: cannot write " << file << "\n";
    return static_cast<bool>(out);
}

// Builds the bone list with parents ahead of their children: the trunk from a table, then the
// limbs once for each side. Positions are measured from the rig's origin, not from the parent:
// hips at 0.95, spine at 1.07, chest at 1.24. In the output, "head" as a member is a bone's
// position, while "head" as a name is a bone.
ordered_json rig() {
    struct B {
        const char* name;
        const char* parent;
        float x, y, z;
    };
    const B bones[] = {
        {"hips", nullptr, 0, 0.95f, 0},      {"spine", "hips", 0, 1.07f, -0.01f}, {"chest", "spine", 0, 1.24f, -0.01f},
        {"neck", "chest", 0, 1.46f, -0.01f}, {"head", "neck", 0, 1.55f, 0.0f},
    };
    ordered_json list = ordered_json::array();
    // The hips have no parent, which is written as JSON null. The test is needed because a null
    // char pointer must not be turned into a string.
    for (const B& b : bones)
        list.push_back({{"name", b.name}, {"parent", b.parent ? ordered_json(b.parent) : ordered_json()}, {"head", {b.x, b.y, b.z}}});
    for (int side = 0; side < 2; ++side) {
        // Left is +X, so the left side keeps the sign of x and the right side flips it: the upper
        // arm's 0.185 becomes -0.185.
        const float s = side == 0 ? 1.0f : -1.0f;
        const std::string x = side == 0 ? "_l" : "_r";
        // Adds the side's suffix to the bone's own name but not to the parent's. Callers therefore
        // pass "chest" and "hips" plain and add the suffix themselves where the parent belongs to
        // a side.
        auto add = [&](const std::string& n, const std::string& p, float px, float py, float pz) {
            list.push_back({{"name", n + x}, {"parent", p}, {"head", {r3(px * s), py, pz}}});
        };
        add("clavicle", "chest", 0.03f, 1.41f, -0.01f);
        list.back()["parent"] = "chest";
        add("upperarm", "clavicle" + x, 0.185f, 1.415f, -0.02f);
        add("forearm", "upperarm" + x, 0.205f, 1.135f, -0.03f);
        add("hand", "forearm" + x, 0.215f, 0.885f, 0.0f);
        add("thigh", "hips", 0.09f, 0.91f, 0.0f);
        add("shin", "thigh" + x, 0.095f, 0.5f, 0.01f);
        add("foot", "shin" + x, 0.1f, 0.085f, -0.02f);
        add("toe", "foot" + x, 0.1f, 0.02f, 0.13f);
    }
    return {{"bones", list}};
}

// One clip being written: keys by bone, times in seconds.
struct Clip {
    std::string name;
    float length;
    bool loop;
    // Each key is time, x, y, z. Keys are appended and not sorted later, so a bone's keys must be
    // added in rising time. The map puts the bones in alphabetical order in the file, whatever
    // order they were keyed in.
    std::map<std::string, std::vector<std::array<float, 4>>> keys;
    // The same layout as a bone key, but x, y and z are a shift of the whole body instead of a
    // turn.
    std::vector<std::array<float, 4>> root;
    bool seated = false;  ///< Ends or starts on the car seat: posed over the seat, not the ground.

    void key(const std::string& bone, float t, float x, float y = 0, float z = 0) {
        keys[bone].push_back({r3(t), r3(x), r3(y), r3(z)});
    }
    /// Both sides at once, the right one mirrored.
    void both(const std::string& bone, float t, float x, float y = 0, float z = 0) {
        // A mirror across the body's middle keeps the pitch and flips yaw and roll. For example z
        // = 10 lifts the left arm outwards and the right arm needs -10 for the same.
        key(bone + "_l", t, x, y, z);
        key(bone + "_r", t, x, -y, -z);
    }
    // Adds to the root shift, not to the turns of the bone called "hips"; those go through
    // key("hips", ...).
    void hips(float t, float x, float y, float z) { root.push_back({r3(t), r3(x), r3(y), r3(z)}); }
    /// A looping value: keys at equal steps over the clip, the first repeated at the end.
    void cycle(const std::string& bone, const std::vector<std::array<float, 3>>& v, float shift = 0) {
        // The list must not be empty, since its size is both the divisor and the modulus below. A
        // list of one gives two equal keys, at 0 and at the end, which holds the bone still.
        const size_t n = v.size();
        for (size_t i = 0; i <= n; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(n);
            // A phase shift rotates the values, so the curve starts part way through.
            const size_t src = (i + static_cast<size_t>(std::lround(shift * static_cast<float>(n)))) % n;
            // With eight values and a shift of 0.5, lround gives 4: the key at time 0 takes value
            // 4, and the ninth key, at the end, takes (8 + 4) % 8 = 4 again. That equality is what
            // closes the loop.
            key(bone, f * length, v[src][0], v[src][1], v[src][2]);
        }
    }
    void cycleRoot(const std::vector<std::array<float, 3>>& v) {
        // Runs one step past the list; the modulus brings the last key back to the first position,
        // so the body doesn't jump when the clip starts over.
        for (size_t i = 0; i <= v.size(); ++i) {
            const auto& p = v[i % v.size()];
            hips(static_cast<float>(i) / static_cast<float>(v.size()) * length, p[0], p[1], p[2]);
        }
    }

    ordered_json json() const {
        ordered_json bones = ordered_json::object();
        // The arrays of four floats become JSON arrays in the order time, x, y, z.
        for (const auto& [b, k] : keys) bones[b] = k;
        ordered_json j = {{"name", name}, {"length", length}, {"loop", loop}, {"bones", bones}};
        // "seated" and "root" are written just when they apply, so a reader of the clip must
        // accept that they may be absent.
        if (seated) j["seated"] = true;
        if (!root.empty()) j["root"] = root;
        return j;
    }
};

// Walking and running: the same gait at different reach. Left leg forward at 0.
Clip gait(const std::string& name, float length, float reach, float knee, float arm, float lean, float bob, bool armsUp) {
    // The angles scale with the arguments. With the walk's reach of 24 the left thigh goes through
    // -24, -14.4, 0, 12, 19.2, 7.2, -12 and -21.6 degrees: furthest forward at contact, furthest
    // back four steps later. The seated flag keeps its default.
    Clip c{name, length, true, {}, {}};
    // Eight steps through the cycle: contact, load, passing, push, (then the other leg).
    const std::vector<float> thigh = {-reach, -reach * 0.6f, 0, reach * 0.5f, reach * 0.8f, reach * 0.3f, -reach * 0.5f, -reach * 0.9f};
    // The knee bends most at the sixth step, while the leg swings forward from behind, so the foot
    // clears the ground. For the walk that is 60 degrees, against 5 at contact.
    const std::vector<float> shin = {5, knee * 0.25f, knee * 0.1f, knee * 0.15f, knee * 0.5f, knee, knee * 0.7f, knee * 0.2f};
    const std::vector<float> foot = {-12, 0, 0, 8, 22, 10, 0, -8};
    std::vector<std::array<float, 3>> vt, vs, vf, va, vfa;
    for (size_t i = 0; i < 8; ++i) {
        vt.push_back({thigh[i], 0, 0});
        vs.push_back({shin[i], 0, 0});
        vf.push_back({foot[i], 0, 0});
    }
    c.cycle("thigh_l", vt);
    c.cycle("shin_l", vs);
    c.cycle("foot_l", vf);
    // The right leg replays the left leg's values half a cycle later. No mirroring is needed,
    // because these turns have nothing but a pitch.
    c.cycle("thigh_r", vt, 0.5f);
    c.cycle("shin_r", vs, 0.5f);
    c.cycle("foot_r", vf, 0.5f);
    // Arms swing against the legs.
    for (size_t i = 0; i < 8; ++i) {
        // One full cosine over the eight steps: 1 at the left leg's contact, -1 at the right
        // leg's.
        const float s = std::cos(static_cast<float>(i) / 8.0f * 6.2831853f);
        if (armsUp) {
            // Arms held over the head, swinging between -135 and -165 degrees. The arm argument
            // isn't used in this branch, which is why the scared run passes 0.
            va.push_back({-150 + 15 * s, 0, 25});
            vfa.push_back({-50, 0, 0});
        } else {
            // At step 0 the left thigh is forward (negative x) and this is +arm, so the left arm
            // is back. The forearm is bent most at that moment: for the walk -18 - 16.2 - 8 =
            // -42.2 degrees, easing to -26.2 when the arm is in front.
            va.push_back({arm * s, 0, 7});
            vfa.push_back({-18 - arm * 0.9f - 8 * s, 0, 0});
        }
    }
    c.cycle("upperarm_l", va);
    c.cycle("forearm_l", vfa);
    std::vector<std::array<float, 3>> var, vfar;
    // The right arm needs both changes: yaw and roll flipped for the mirror, and the half-cycle
    // shift for the opposite swing. The forearm has just a pitch, so its list is used as it is.
    for (auto v : va) var.push_back({v[0], -v[1], -v[2]});
    c.cycle("upperarm_r", var, 0.5f);
    c.cycle("forearm_r", vfa, 0.5f);
    // Four values spread over the cycle land on every second gait step. The hips yaw one way at
    // each contact while the chest below yaws the other way, so the shoulders turn against the
    // pelvis.
    c.cycle("hips", {{0, 6, 0}, {0, 0, 0}, {0, -6, 0}, {0, 0, 0}});
    // The lean is split 40 to 60 between spine and chest, and the head tilts back by 80 percent of
    // it to keep the face up. With the run's 12 degrees that is 4.8 + 7.2, less 9.6 at the head.
    // Single values hold through the clip.
    c.cycle("spine", {{lean * 0.4f, 0, 0}});
    c.cycle("chest", {{lean * 0.6f, -7, 0}, {lean * 0.6f, 0, 0}, {lean * 0.6f, 7, 0}, {lean * 0.6f, 0, 0}});
    c.cycle("head", {{-lean * 0.8f, 0, 0}});
    // The body rises and falls twice in a cycle, once for each leg: lowest at the two contacts,
    // highest as one leg passes the other.
    c.cycleRoot({{0, -bob, 0}, {0, bob * 0.2f, 0}, {0, bob, 0}, {0, bob * 0.2f, 0},
                 {0, -bob, 0}, {0, bob * 0.2f, 0}, {0, bob, 0}, {0, bob * 0.2f, 0}});
    return c;
}

// A pose held through a clip, with a few bones moving over it.
struct Still {
    // Turns in degrees by full bone name, side suffix included.
    std::map<std::string, std::array<float, 3>> bones;
    // Shift of the body from where the rig stands at rest; zero leaves the hips at their rig
    // height.
    std::array<float, 3> root{0, 0, 0};
};

// Writes one key for each bone in the pose, even for those that don't change, plus one root key,
// all at the same time t.
void hold(Clip& c, const Still& s, float t) {
    for (const auto& [b, v] : s.bones) c.key(b, t, v[0], v[1], v[2]);
    c.hips(t, s.root[0], s.root[1], s.root[2]);
}

// Keys a list of poses at the given times (all poses name the same bones).
Clip posed(const std::string& name, float length, bool loop, const std::vector<std::pair<float, Still>>& frames) {
    // Frames must be listed in rising time, because keys are appended as they come. A looping clip
    // has to repeat its first pose as the last frame; nothing here adds it, unlike Clip::cycle.
    Clip c{name, length, loop, {}, {}};
    for (const auto& [t, s] : frames) hold(c, s, t);
    return c;
}

// The base that the other poses start from, directly or through another pose. It names every bone
// of the rig except the toes, so poses changed with with() name the same bones, as posed() needs.
// The zero forearms from the loop are then overwritten by a slight bend.
Still standing() {
    Still s;
    for (const char* b : {"hips", "spine", "chest", "neck", "head", "clavicle_l", "clavicle_r", "thigh_l", "thigh_r", "shin_l",
                          "shin_r", "foot_l", "foot_r", "forearm_l", "forearm_r", "hand_l", "hand_r"})
        s.bones[b] = {0, 0, 0};
    s.bones["upperarm_l"] = {0, 0, 6};
    s.bones["upperarm_r"] = {0, 0, -6};
    s.bones["forearm_l"] = {-8, 0, 0};
    s.bones["forearm_r"] = {-8, 0, 0};
    return s;
}

Still seated() {
    Still s = standing();
    // The thighs come up almost level. The shin's turn adds to the thigh's, so -85 + 35 leaves the
    // lower leg slanting 50 degrees forwards from straight down, not hanging.
    s.bones["thigh_l"] = {-85, 0, 4};
    s.bones["thigh_r"] = {-85, 0, -4};
    s.bones["shin_l"] = {35, 0, 0};
    s.bones["shin_r"] = {35, 0, 0};
    s.bones["foot_l"] = {-20, 0, 0};
    s.bones["foot_r"] = {-20, 0, 0};
    s.bones["upperarm_l"] = {-25, 0, 10};
    s.bones["upperarm_r"] = {-25, 0, -10};
    s.bones["forearm_l"] = {-55, 0, 0};
    s.bones["forearm_r"] = {-55, 0, 0};
    // In the car the object's origin is the car's DriverSeat point, a hand below the top of the
    // cushion, with the seat back 0.3 m behind it: the hips sink a little into the cushion, the back
    // against the seat back, the feet on the floor 0.2 m below the point.
    s.root = {0, -0.8f, -0.12f};
    return s;
}

Still driving() {
    // Legs, feet and the root shift come from the seated pose; just the arms, hands and chest
    // differ, so changing between sitting and driving doesn't move the body on the seat.
    Still s = seated();
    // Hands at ten to two on the wheel.
    s.bones["upperarm_l"] = {-72, 0, -8};
    // Roll signs are reversed against the seated pose: +z on the right arm draws it inwards,
    // towards the wheel.
    s.bones["upperarm_r"] = {-72, 0, 8};
    s.bones["forearm_l"] = {-48, 0, -10};
    s.bones["forearm_r"] = {-48, 0, 10};
    s.bones["hand_l"] = {0, 0, -20};
    s.bones["hand_r"] = {0, 0, 20};
    s.bones["chest"] = {-4, 0, 0};
    return s;
}

// Works on its own copy, so the base pose stays as it was. Each change replaces all three angles
// of a bone and doesn't add to them. A misspelt bone name would be added as a new bone and break
// the rule that poses in a clip name the same ones.
Still with(Still s, const std::map<std::string, std::array<float, 3>>& change, std::array<float, 3> root = {9, 9, 9}) {
    for (const auto& [b, v] : change) s.bones[b] = v;
    // A first number of 9 means no root was given and the base pose's shift is kept: poses made
    // from the seated one stay on the seat without repeating it. Only that number is tested.
    if (root[0] != 9) s.root = root;
    return s;
}

// Thrown down by a car: knocked off the feet, arms out, face down on the ground where the
// get-up starts; with the get-up it fills the three seconds the pedestrian stays down.
Clip knockedDown(const Still& stand, const Still& lying) {
    // The trunk is thrown backwards first (negative x) with the arms flung wide, before it tips
    // over forwards.
    Still hit = with(stand, {{"hips", {-25, 0, 10}}, {"chest", {-15, 0, 0}}, {"head", {-25, 0, 0}},
                             {"upperarm_l", {-40, 0, 70}}, {"upperarm_r", {-40, 0, -70}}, {"thigh_l", {-35, 0, 0}},
                             {"shin_l", {40, 0, 0}}},
                     {0, -0.05f, 0});
    // Built from the lying pose, so what isn't named here is already in its final place. The hips
    // at 40 degrees lie between the hit's -25 and the lying pose's 88.
    Still tumble = with(lying, {{"hips", {40, 0, -15}}, {"upperarm_l", {-120, 0, 40}}, {"upperarm_r", {-110, 0, -40}},
                                {"thigh_r", {-30, 0, 0}}, {"shin_r", {60, 0, 0}}},
                        {0, -0.15f, 0});
    // The last frame is the pose that get_up starts from, so one clip can follow the other without
    // a jump.
    return posed("knocked_down", 1.2f, false, {{0, stand}, {0.2f, hit}, {0.7f, tumble}, {1.2f, lying}});
}

std::vector<Clip> clips() {
    std::vector<Clip> out;
    const Still stand = standing();
    {
        Still a = stand, b = with(stand, {{"chest", {2, 0, 0}}, {"head", {-2, 3, 0}}, {"upperarm_l", {2, 0, 8}},
                                           {"upperarm_r", {2, 0, -8}}}, {0, 0.005f, 0});
        // The first pose comes back as the last frame, so the breathing movement loops without a
        // break.
        out.push_back(posed("idle", 2.4f, true, {{0, a}, {1.2f, b}, {2.4f, a}}));
    }
    // After the name come length, reach, knee, arm swing, lean and bob. The faster gaits are
    // shorter clips with larger angles.
    out.push_back(gait("walk", 1.1f, 24, 60, 18, 3, 0.025f, false));
    out.push_back(gait("run", 0.7f, 42, 105, 40, 12, 0.05f, false));
    out.push_back(gait("scared_run", 0.62f, 40, 100, 0, 16, 0.05f, true));
    {
        Still crouch = with(stand, {{"thigh_l", {-45, 0, 0}}, {"thigh_r", {-45, 0, 0}}, {"shin_l", {70, 0, 0}},
                                    {"shin_r", {70, 0, 0}}, {"foot_l", {0, 0, 0}}, {"foot_r", {0, 0, 0}},
                                    {"spine", {20, 0, 0}}, {"upperarm_l", {30, 0, 10}}, {"upperarm_r", {30, 0, -10}}},
                            {0, -0.15f, 0});
        Still up = with(stand, {{"upperarm_l", {-150, 0, 20}}, {"upperarm_r", {-150, 0, -20}}, {"foot_l", {30, 0, 0}},
                                {"foot_r", {30, 0, 0}}, {"head", {-10, 0, 0}}});
        Still tuck = with(stand, {{"thigh_l", {-50, 0, 0}}, {"thigh_r", {-30, 0, 0}}, {"shin_l", {80, 0, 0}},
                                  {"shin_r", {60, 0, 0}}, {"upperarm_l", {-90, 0, 40}}, {"upperarm_r", {-90, 0, -40}}});
        // Ends tucked in the air, not standing: in the controllers the fall state follows when
        // this clip runs out, and landing is a blend to idle.
        out.push_back(posed("jump", 0.6f, false, {{0, stand}, {0.12f, crouch}, {0.3f, up}, {0.6f, tuck}}));
        Still f1 = with(stand, {{"upperarm_l", {-20, 0, 75}}, {"upperarm_r", {-10, 0, -70}}, {"thigh_l", {-30, 0, 5}},
                                {"thigh_r", {-10, 0, -5}}, {"shin_l", {40, 0, 0}}, {"shin_r", {30, 0, 0}},
                                {"forearm_l", {-30, 0, 0}}, {"forearm_r", {-30, 0, 0}}});
        // The arms and thighs trade their forward angles between the two poses, so the body
        // paddles in the air instead of hanging still.
        Still f2 = with(f1, {{"upperarm_l", {-10, 0, 65}}, {"upperarm_r", {-20, 0, -80}}, {"thigh_l", {-12, 0, 5}},
                             {"thigh_r", {-32, 0, -5}}});
        out.push_back(posed("fall", 0.8f, true, {{0, f1}, {0.4f, f2}, {0.8f, f1}}));
        // Getting up from lying face down: push up, kneel, stand.
        Still lying = with(stand, {{"hips", {88, 0, 0}}, {"upperarm_l", {-150, 0, 20}}, {"upperarm_r", {-150, 0, -20}},
                                   {"forearm_l", {-60, 0, 0}}, {"forearm_r", {-60, 0, 0}}, {"head", {-40, 0, 0}}},
                           {0, -0.7f, -0.05f});
        // The root climbs with the body: from the rig's hip height of 0.95 the shift leaves the
        // hips at 0.25 lying, 0.59 here and 0.61 kneeling. A change to the leg angles needs a
        // matching change to the shift, or the body floats or sinks.
        Still push = with(lying, {{"hips", {70, 0, 0}}, {"upperarm_l", {-95, 0, 10}}, {"upperarm_r", {-95, 0, -10}},
                                  {"forearm_l", {-5, 0, 0}}, {"forearm_r", {-5, 0, 0}}, {"thigh_l", {-60, 0, 0}},
                                  {"shin_l", {100, 0, 0}}, {"head", {-50, 0, 0}}},
                          {0, -0.36f, 0});
        // Starts from the standing pose again, so the arm and head angles of the push don't carry
        // over unless they are named here.
        Still kneel = with(stand, {{"hips", {15, 0, 0}}, {"thigh_l", {-95, 0, 0}}, {"shin_l", {95, 0, 0}},
                                   {"thigh_r", {-10, 0, 0}}, {"shin_r", {100, 0, 0}}, {"foot_r", {30, 0, 0}},
                                   {"upperarm_l", {-40, 0, 10}}, {"upperarm_r", {-20, 0, -10}}, {"forearm_l", {-40, 0, 0}}},
                           {0, -0.34f, 0});
        out.push_back(posed("get_up", 1.8f, false, {{0, lying}, {0.5f, push}, {1.1f, kneel}, {1.8f, stand}}));
        out.push_back(knockedDown(stand, lying));
    }
    // Getting into the car: reach for the handle, pull the door, duck in and sit; then the reverse.
    {
        const Still sit = seated(), drive = driving();
        Still reach = with(stand, {{"upperarm_r", {-55, 0, -12}}, {"forearm_r", {-25, 0, 0}}, {"chest", {5, -10, 0}}});
        // Based on the reach, so its other angles carry over while the body leans its weight back
        // by 0.05.
        Still pull = with(reach, {{"upperarm_r", {-35, 0, -30}}, {"forearm_r", {-50, 0, 0}}, {"thigh_l", {10, 0, 0}},
                                  {"chest", {0, 10, 0}}}, {0, 0, -0.05f});
        out.push_back(posed("open_door", 1.0f, false, {{0, stand}, {0.45f, reach}, {1.0f, pull}}));
        Still duck = with(stand, {{"spine", {25, 0, 0}}, {"chest", {15, 0, 0}}, {"head", {15, 0, 0}}, {"thigh_l", {-60, 0, 0}},
                                  {"thigh_r", {-40, 0, 0}}, {"shin_l", {70, 0, 0}}, {"shin_r", {50, 0, 0}},
                                  {"upperarm_r", {-40, 0, -10}}},
                          {0, -0.17f, 0});
        // The ducked pose is shared with get_out, which runs the same three poses backwards. The
        // root drops from 0 through -0.17 to the seat's -0.8.
        out.push_back(posed("get_in", 1.2f, false, {{0, stand}, {0.6f, duck}, {1.2f, sit}}));
        out.push_back(posed("sit", 2.0f, true, {{0, sit}, {1.0f, with(sit, {{"head", {3, 4, 0}}})}, {2.0f, sit}}));
        Still outReach = with(sit, {{"upperarm_l", {-50, 0, 45}}, {"forearm_l", {-20, 0, 0}}, {"chest", {0, 15, 5}}});
        Still inPull = with(sit, {{"upperarm_l", {-45, 0, 15}}, {"forearm_l", {-70, 0, 0}}, {"chest", {0, 5, 0}}});
        out.push_back(posed("close_door_in", 0.8f, false, {{0, sit}, {0.35f, outReach}, {0.8f, inPull}}));
        Still steerL = with(drive, {{"chest", {-4, 4, 0}}, {"upperarm_l", {-70, 0, -4}}, {"upperarm_r", {-75, 0, 10}}});
        out.push_back(posed("drive", 3.0f, true, {{0, drive}, {1.5f, steerL}, {3.0f, drive}}));
        Still push = with(sit, {{"upperarm_l", {-55, 0, 40}}, {"forearm_l", {-10, 0, 0}}, {"chest", {5, 15, 5}}});
        // Starts from the driving pose because the controller enters this state from "drive"; the
        // hand then passes through the pose that ended closing the door.
        out.push_back(posed("open_door_in", 0.8f, false, {{0, drive}, {0.4f, inPull}, {0.8f, push}}));
        out.push_back(posed("get_out", 1.2f, false, {{0, sit}, {0.6f, duck}, {1.2f, stand}}));
        Still shove = with(stand, {{"upperarm_r", {-70, 0, -25}}, {"forearm_r", {-10, 0, 0}}, {"chest", {5, -15, 0}}});
        out.push_back(posed("close_door_out", 0.8f, false, {{0, stand}, {0.4f, shove}, {0.8f, stand}}));
        // Must come after the car clips are added, since it looks them up by name in the finished
        // part of the list. The clips for opening and closing the door from outside stay unmarked:
        // the person stands on the ground in them.
        for (Clip& c : out) {
            for (const char* s : {"get_in", "sit", "close_door_in", "drive", "open_door_in", "get_out"})
                if (c.name == s) c.seated = true;
        }
    }
    // Three dances for the menu, each a few bars long.
    {
        Clip d{"dance_1", 4.0f, false, {}, {}};
        for (int i = 0; i <= 8; ++i) {
            // The factor e is 0 on the first and last key and 1 between. At 0 the formulas below
            // give the standing pose's values, such as 6 and -6 for the upper arms and -8 for the
            // forearms, so the dance blends to and from idle cleanly.
            const float t = static_cast<float>(i) * 0.5f, s = i % 2 ? 1.0f : -1.0f, e = (i == 0 || i == 8) ? 0.0f : 1.0f;
            d.key("upperarm_l", t, -160 * e, 0, 6 + 20 * e);
            d.key("upperarm_r", t, -160 * e, 0, -6 - 20 * e);
            // Both forearms get the same roll sign, unlike a mirrored pair, so the raised arms
            // sway to the same side together.
            d.key("forearm_l", t, -8 - 20 * e, 0, 25 * s * e);
            d.key("forearm_r", t, -8 - 20 * e, 0, 25 * s * e);
            d.key("hips", t, 0, 0, 8 * s * e);
            d.key("chest", t, 0, 0, -10 * s * e);
            d.key("head", t, 0, 0, 5 * s * e);
            d.both("thigh", t, -10 * e, 0, 0);
            // The knees bend further on the odd beats, the same beats on which the root drops by
            // 0.04.
            d.both("shin", t, (i % 2 ? 25.0f : 8.0f) * e, 0, 0);
            d.hips(t, 0.04f * s * e, (i % 2 ? -0.04f : 0.0f) * e, 0);
        }
        out.push_back(d);
        Clip d2{"dance_2", 4.0f, false, {}, {}};
        for (int i = 0; i <= 16; ++i) {
            const float t = static_cast<float>(i) * 0.25f, s = i % 2 ? 1.0f : -1.0f, e = (i == 0 || i == 16) ? 0.0f : 1.0f;
            d2.key("hips", t, 0, 25 * s * e, 0);
            // The chest turns against the hips by a little more, 30 against 25 degrees, so the
            // hips twist while the shoulders stay nearly in place.
            d2.key("chest", t, 0, -30 * s * e, 0);
            d2.key("upperarm_l", t, -40 * e, 0, 6 + 30 * e);
            d2.key("upperarm_r", t, -40 * e, 0, -6 - 30 * e);
            d2.key("forearm_l", t, -8 - 90 * e, 0, 0);
            d2.key("forearm_r", t, -8 - 90 * e, 0, 0);
            // Thigh, shin and foot add up to -25 + 45 - 20 = 0, which keeps the feet level while
            // the knees stay bent; the root is lowered by 0.12 to go with it.
            d2.both("thigh", t, -25 * e, 0, 0);
            d2.both("shin", t, 45 * e, 0, 0);
            d2.both("foot", t, -20 * e, 0, 0);
            d2.hips(t, 0, -0.12f * e, 0);
        }
        out.push_back(d2);
        Clip d3{"dance_3", 4.0f, false, {}, {}};
        for (int i = 0; i <= 8; ++i) {
            const float t = static_cast<float>(i) * 0.5f, e = (i == 0 || i == 8) ? 0.0f : 1.0f;
            // Odd keys point up and even ones down. On the right arm's roll that gives -30 - 6 =
            // -36, outwards, or 20 - 6 = 14, across the body, with the resting -6 at both ends.
            const bool up = i % 2 == 1;
            // Point up to one side, then down across the body.
            d3.key("upperarm_r", t, (up ? -170.0f : -30.0f) * e, 0, (up ? -30.0f : 20.0f) * e - 6);
            d3.key("forearm_r", t, -8, 0, 0);
            d3.key("upperarm_l", t, 0, 0, 6 + 10 * e);
            d3.key("forearm_l", t, -8 - 80 * e, 0, 0);
            d3.key("hips", t, 0, 0, (up ? 8.0f : -8.0f) * e);
            d3.key("head", t, (up ? -20.0f : 15.0f) * e, 0, 0);
            d3.key("thigh_l", t, (up ? -5.0f : -30.0f) * e, 0, 0);
            d3.key("shin_l", t, (up ? 5.0f : 40.0f) * e, 0, 0);
            d3.key("thigh_r", t, 0, 0, (up ? -10.0f : 0.0f) * e);
            d3.hips(t, 0, (up ? 0.0f : -0.05f) * e, 0);
        }
        out.push_back(d3);
    }
    // What the pedestrians do.
    {
        Still lift = with(stand, {{"upperarm_r", {-45, 0, -15}}, {"forearm_r", {-125, 0, 0}}, {"hand_r", {0, 0, 20}}});
        Still sip = with(lift, {{"upperarm_r", {-70, 0, -25}}, {"forearm_r", {-120, 0, 0}}, {"head", {-25, 0, 0}}});
        // The same pose at 1.6 and 2.6 seconds holds the sip for a second.
        out.push_back(posed("drink", 4.0f, true, {{0, stand}, {1.0f, lift}, {1.6f, sip}, {2.6f, sip}, {3.2f, lift}, {4.0f, stand}}));
        Still ear = with(stand, {{"upperarm_r", {-25, 0, -40}}, {"forearm_r", {-150, 0, 10}}, {"head", {0, 0, -8}}});
        Still ear2 = with(ear, {{"head", {5, 10, -8}}, {"upperarm_l", {-10, 0, 10}}, {"forearm_l", {-60, 0, 0}}});
        out.push_back(posed("phone", 3.0f, true, {{0, ear}, {1.5f, ear2}, {3.0f, ear}}));
        Still bend = with(stand, {{"spine", {35, 0, 0}}, {"chest", {25, 0, 0}}, {"thigh_l", {-70, 0, 0}}, {"thigh_r", {-65, 0, 0}},
                                  {"shin_l", {95, 0, 0}}, {"shin_r", {85, 0, 0}}, {"foot_l", {-25, 0, 0}},
                                  {"upperarm_r", {-60, 0, -5}}, {"forearm_r", {-5, 0, 0}}, {"head", {-20, 0, 0}}},
                          {0, -0.25f, 0});
        // The bend is keyed twice, which gives the hand 0.4 seconds at the ground before the body
        // rises.
        out.push_back(posed("pick_up", 2.2f, false, {{0, stand}, {0.8f, bend}, {1.2f, bend}, {2.2f, stand}}));
        Clip talk{"talk", 2.4f, true, {}, {}};
        // Four values over 2.4 seconds put a key every 0.6 seconds. This clip keys the arms, head
        // and chest and has no root keys, so its file has no "root" member.
        talk.cycle("forearm_l", {{-60, 0, 0}, {-80, 0, 10}, {-55, 0, 0}, {-70, 0, -10}});
        talk.cycle("forearm_r", {{-70, 0, 0}, {-55, 0, 0}, {-85, 0, -10}, {-60, 0, 0}});
        talk.cycle("upperarm_l", {{-15, 0, 12}, {-20, 0, 20}, {-10, 0, 10}, {-18, 0, 15}});
        talk.cycle("upperarm_r", {{-12, 0, -12}, {-22, 0, -18}, {-15, 0, -10}, {-10, 0, -14}});
        talk.cycle("head", {{0, 0, 0}, {6, 5, 0}, {0, 0, 0}, {4, -5, 0}});
        talk.cycle("chest", {{2, 0, 0}, {2, 4, 0}, {2, 0, 0}, {2, -4, 0}});
        out.push_back(talk);
        Clip greet{"greet", 1.6f, false, {}, {}};
        // Key times for the wave: arm up by 0.3, a swing every 0.2 until 1.1, then down. The
        // loop's count of 7 and its test for the last key, 6, must follow the length of this
        // array.
        const float wave[] = {0, 0.3f, 0.5f, 0.7f, 0.9f, 1.1f, 1.6f};
        for (int i = 0; i < 7; ++i) {
            const float e = (i == 0 || i == 6) ? 0.0f : 1.0f, s = i % 2 ? 1.0f : -1.0f;
            greet.key("upperarm_r", wave[i], -20 * e, 0, -6 - 140 * e);
            // The forearm swings between -20 + 25 = 5 on odd keys and -20 - 25 = -45 on even ones.
            greet.key("forearm_r", wave[i], -8, 0, (-20 + 25 * s) * e);
            greet.key("head", wave[i], -5 * e, 0, 5 * e);
        }
        out.push_back(greet);
        Still open = with(stand, {{"upperarm_l", {-30, 0, 35}}, {"upperarm_r", {-30, 0, -35}}, {"forearm_l", {-60, -40, 0}},
                                  {"forearm_r", {-60, 40, 0}}, {"head", {0, 0, 10}}, {"chest", {-5, 0, 0}}});
        out.push_back(posed("gesture", 1.6f, false, {{0, stand}, {0.5f, open}, {1.0f, with(open, {{"head", {5, 0, -10}}})}, {1.6f, stand}}));
        Clip angry{"angry", 1.0f, true, {}, {}};
        // Two values give keys at 0, 0.5 and 1 second: a quick shake of the right arm there and
        // back.
        angry.cycle("upperarm_r", {{-70, 0, -10}, {-95, 0, -10}});
        angry.cycle("forearm_r", {{-80, 0, 0}, {-60, 0, 0}});
        angry.cycle("upperarm_l", {{-20, 0, 20}, {-25, 0, 25}});
        angry.cycle("forearm_l", {{-100, 0, 0}, {-95, 0, 0}});
        angry.cycle("chest", {{12, -10, 0}, {15, -5, 0}});
        angry.cycle("head", {{-10, 0, 0}, {-5, 8, 0}});
        out.push_back(angry);
    }
    return out;
}

// The pedestrians' states, driven by the bools their behaviour pulses: a pulse starts an
// animation that plays to its end; "phone_look" and the talk bools hold theirs.
using StateAdder = std::function<void(const std::string& name, const std::string& clip)>;
using TransitionAdder = std::function<void(ordered_json from, const std::string& to, ordered_json when, float blend, bool atEnd)>;
// Adds to the states and transitions that controllers() has begun, and relies on it for "idle",
// "move" and "get_up", including the way from "get_up" back to "idle".
void pedestrianStates(ordered_json& states, const StateAdder& state, const TransitionAdder& transition) {
    // A std::function can't carry default arguments, so this wrapper supplies the usual atEnd of
    // false.
    auto go = [&](ordered_json from, const std::string& to, ordered_json when, float blend, bool atEnd = false) {
        transition(std::move(from), to, std::move(when), blend, atEnd);
    };
    // A null condition: the transition is then written without a "when" member.
    const ordered_json none;
    for (const char* n : {"drink", "phone", "talk", "angry", "pick_up", "greet", "gesture"}) state(n, n);
    state("knocked_down", "knocked_down");
    // A scared pedestrian runs bent and looking back, from a walk up to the full scared run.
    states.push_back({{"name", "scared_move"},
                      {"blend", {{"param", "Forward"}, {"clips", {{"walk", 0.0, 0.3}, {"scared_run", 0.6, 1.0}}}}}});
    // The states that accept a new action. An action can't cut into another one: it first has to
    // get back to idle, except for being knocked down, which is taken from any state.
    const ordered_json standing = {"idle", "move", "scared_move"};
    go("*", "knocked_down", {{"padenie", true}}, 0.08f);
    go("knocked_down", "get_up", none, 0.2f, true);
    go(standing, "greet", {{"hello_anim01", true}}, 0.2f);
    go(standing, "gesture", {{"talk_no_anim", true}}, 0.2f);
    go(standing, "angry", {{"angry1_anim", true}}, 0.2f);
    go(standing, "angry", {{"angry2_anim", true}}, 0.2f);
    go(standing, "drink", {{"drink", true}}, 0.3f);
    go(standing, "phone", {{"phone_look", true}}, 0.3f);
    go(standing, "pick_up", {{"podbor", true}}, 0.2f);
    // Eight bools, talk_anim01 to talk_anim08, lead to the same talking clip.
    for (int i = 1; i <= 8; ++i) go(standing, "talk", {{"talk_anim0" + std::to_string(i), true}}, 0.3f);
    for (const char* n : {"greet", "gesture", "pick_up"}) go(n, "idle", none, 0.3f, true);
    // Drinking and the angry outburst loop until the pedestrian walks on.
    for (const char* n : {"angry", "drink"}) go(n, "idle", {{"Walk", true}}, 0.3f);
    // This bool is a level, not a pulse: the pose lasts as long as it stays true.
    go("phone", "idle", {{"phone_look", false}}, 0.3f);
    go("talk", "idle", {{"talk_stop", true}}, 0.3f);
    // An idle pedestrian with both bools set also matches the plain idle to move transition; since
    // "move" is listed here too, the scared run is reached either way.
    go({"idle", "move"}, "scared_move", {{"Walk", true}, {"Scared", true}}, 0.15f);
    // Tests Walk alone. Scared turning false doesn't end this state by itself.
    go("scared_move", "idle", {{"Walk", false}}, 0.25f);
}

// Builds one controller as a list of states and a list of transitions between them. "menu" returns
// early with idle and the dances; the other kinds share the on-foot part and then add the car
// states for "player" or the street behaviour for anything else.
ordered_json controllers(const std::string& kind) {
    ordered_json states = ordered_json::array(), tr = ordered_json::array();
    auto state = [&](const std::string& n, const std::string& clip) { states.push_back({{"name", n}, {"clip", clip}}); };
    // The source may be one name, a list of names or "*". A missing condition and a false atEnd
    // are left out of the output, while the blend time is always written.
    auto go = [&](ordered_json from, const std::string& to, ordered_json when, float blend = 0.2f, bool atEnd = false) {
        ordered_json t = {{"from", from}, {"to", to}};
        if (!when.is_null()) t["when"] = when;
        if (atEnd) t["atEnd"] = true;
        t["blend"] = blend;
        tr.push_back(t);
    };
    const ordered_json none;
    state("idle", "idle");
    ordered_json j;
    if (kind == "menu") {
        for (const char* d : {"dance_1", "dance_2", "dance_3"}) {
            state(d, d);
            go("idle", d, {{d, true}}, 0.25f);
            // No condition, just the end of the clip: a dance plays once and goes back to idle.
            go(d, "idle", none, 0.4f, true);
        }
        return {{"start", "idle"}, {"states", states}, {"transitions", tr}};
    }
    // On foot: walking turns into running by speed.
    states.push_back({{"name", "move"},
                      {"blend", {{"param", "Forward"}, {"clips", {{"walk", 0.0, 0.45}, {"walk", 0.5, 1.0}, {"run", 1.0, 1.0}}}}}});
    state("jump", "jump");
    state("fall", "fall");
    state("get_up", "get_up");
    // Tied to leaving the ground, not to a jump command, so stepping off an edge starts the same
    // jump and then fall.
    go({"idle", "move"}, "jump", {{"OnGround", false}}, 0.1f);
    go("jump", "fall", none, 0.25f, true);
    go({"jump", "fall"}, "idle", {{"OnGround", true}}, 0.15f);
    go("*", "get_up", {{"GetUp", true}}, 0.1f);
    go("get_up", "idle", none, 0.3f, true);
    go("idle", "move", {{"Walk", true}}, 0.2f);
    go("move", "idle", {{"Walk", false}}, 0.25f);
    if (kind == "player") {
        for (const char* s : {"open_door", "get_in", "sit", "close_door_in", "drive", "open_door_in", "get_out", "close_door_out"})
            state(s, s);
        go({"idle", "move"}, "open_door", {{"OpenDoor", true}}, 0.2f);
        go("open_door", "get_in", {{"GetIn", true}}, 0.15f);
        // This and the next transition differ in CloseDoor, so they can't both match. With the
        // door to be closed at once, "get_in" skips "sit" and goes straight to closing it.
        go("get_in", "sit", {{"Sit", true}, {"CloseDoor", false}}, 0.2f);
        go({"get_in", "sit"}, "close_door_in", {{"CloseDoor", true}, {"Sit", true}}, 0.15f);
        // "drive" is entered from here alone: CloseDoor has to be set and then cleared while Sit
        // stays true.
        go("close_door_in", "drive", {{"CloseDoor", false}, {"Sit", true}}, 0.3f);
        // The same OpenDoor bool as for the outside; the current state decides which of the two
        // clips plays.
        go("drive", "open_door_in", {{"OpenDoor", true}}, 0.2f);
        go("open_door_in", "get_out", {{"GetOut", true}}, 0.15f);
        go("get_out", "close_door_out", {{"CloseDoor", true}}, 0.15f);
        go("close_door_out", "idle", {{"CloseDoor", false}}, 0.2f);
        // The car went away mid-way: stand up.
        go({"open_door", "get_in", "sit", "close_door_in", "drive", "open_door_in", "get_out"}, "idle",
           {{"OpenDoor", false}, {"GetIn", false}, {"GetOut", false}, {"Sit", false}, {"CloseDoor", false}}, 0.3f);
    } else {
        // Both helpers write to this function's own lists, the same ones that are returned below.
        pedestrianStates(states, state, go);
    }
    // OnGround starts out true because idle and move go to "jump" as soon as it is false.
    return {{"start", "idle"}, {"defaults", {{"OnGround", true}}}, {"states", states}, {"transitions", tr}};
}

struct Look {
    // Colour channels from 0 to 1. Looks are filled in by position, so this order must match the
    // brace lists in bodies().
    std::array<float, 3> skin, hair, top, bottom, shoes;
};

ordered_json body(const std::string& name, float height, float shoulders, float hips, float belly, float limbs, float bust,
                  const std::string& hair, const std::string& top, const std::string& bottom, const Look& l) {
    // Rounds a colour and makes it a JSON array. The lips are worked out from the skin, with green
    // and blue cut more than red to make them redder: a skin red of 0.86 gives 0.86 * 0.8 = 0.688.
    // The eyes are the same for all bodies.
    auto c = [](const std::array<float, 3>& v) { return ordered_json{r3(v[0]), r3(v[1]), r3(v[2])}; };
    return {{"name", name},     {"height", height}, {"shoulders", shoulders}, {"hips", hips}, {"belly", belly},
            {"limbs", limbs},   {"bust", bust},     {"hair", hair},           {"top", top},   {"bottom", bottom},
            {"colors",
             {{"skin", c(l.skin)}, {"hair", c(l.hair)}, {"top", c(l.top)}, {"bottom", c(l.bottom)}, {"shoes", c(l.shoes)},
              {"eyes", {0.08, 0.07, 0.07}}, {"lips", c({l.skin[0] * 0.8f, l.skin[1] * 0.55f, l.skin[2] * 0.55f})}}}};
}

std::vector<ordered_json> bodies() {
    std::vector<ordered_json> out;
    // The player's two characters.
    out.push_back(body("man", 1.8f, 1.08f, 0.95f, 0.0f, 1.05f, 0, "short", "tshirt", "trousers",
                       {{0.86f, 0.67f, 0.54f}, {0.23f, 0.15f, 0.09f}, {0.16f, 0.36f, 0.7f}, {0.17f, 0.19f, 0.26f}, {0.12f, 0.1f, 0.09f}}));
    out.push_back(body("woman", 1.68f, 0.86f, 1.1f, 0.0f, 0.9f, 0.035f, "long", "tshirt", "skirt",
                       {{0.9f, 0.72f, 0.6f}, {0.55f, 0.3f, 0.12f}, {0.85f, 0.24f, 0.32f}, {0.14f, 0.14f, 0.2f}, {0.55f, 0.12f, 0.15f}}));
    // Pedestrians: builds, clothes, skin and hair from a fixed seed, so a run writes the same files.
    gen::PortableRandom rng(20261224);
    // One random draw per call; the upper bound is the last index, so the list must not be empty.
    // The colour is returned as a copy, which matters because the shoe colours are passed as a
    // temporary list.
    auto pick = [&](const std::vector<std::array<float, 3>>& v) {
        return v[static_cast<size_t>(rng.uniformInt(0, static_cast<int>(v.size()) - 1))];
    };
    const std::vector<std::array<float, 3>> skins = {{0.95f, 0.8f, 0.68f}, {0.86f, 0.67f, 0.54f}, {0.72f, 0.53f, 0.4f}, {0.5f, 0.35f, 0.25f}, {0.35f, 0.24f, 0.17f}};
    const std::vector<std::array<float, 3>> hairs = {{0.08f, 0.06f, 0.05f}, {0.3f, 0.2f, 0.1f}, {0.6f, 0.45f, 0.2f}, {0.85f, 0.75f, 0.5f}, {0.6f, 0.6f, 0.6f}, {0.5f, 0.2f, 0.08f}};
    const std::vector<std::array<float, 3>> cloth = {{0.8f, 0.8f, 0.78f}, {0.2f, 0.25f, 0.45f}, {0.55f, 0.1f, 0.1f}, {0.15f, 0.4f, 0.2f}, {0.85f, 0.6f, 0.15f},
                                                     {0.3f, 0.3f, 0.32f}, {0.6f, 0.3f, 0.55f}, {0.45f, 0.32f, 0.2f}, {0.1f, 0.55f, 0.6f}};
    const std::vector<std::array<float, 3>> legs = {{0.15f, 0.17f, 0.25f}, {0.3f, 0.3f, 0.3f}, {0.4f, 0.33f, 0.22f}, {0.1f, 0.1f, 0.1f}, {0.25f, 0.35f, 0.55f}};
    struct Build {
        const char* name;
        float height, shoulders, hips, belly, limbs, bust;
        const char* hair;
        const char* top;
        const char* bottom;
    };
    // The order counts: bodies take their draws one after another, so a build added at the end
    // leaves the earlier ones as they were, while one inserted or removed changes the colours of
    // those after it.
    const Build builds[] = {
        {"ped_man_slim", 1.78f, 0.95f, 0.9f, 0.0f, 0.9f, 0, "short", "longsleeve", "trousers"},
        {"ped_man_heavy", 1.74f, 1.2f, 1.15f, 0.12f, 1.25f, 0, "short", "tshirt", "trousers"},
        {"ped_man_tall", 1.92f, 1.1f, 0.95f, 0.02f, 1.05f, 0, "bald", "tshirt", "shorts"},
        {"ped_man_old", 1.7f, 1.0f, 1.05f, 0.07f, 0.95f, 0, "short", "longsleeve", "trousers"},
        {"ped_woman_dress", 1.65f, 0.85f, 1.08f, 0.0f, 0.88f, 0.04f, "long", "dress", "skirt"},
        {"ped_woman_sport", 1.7f, 0.9f, 1.05f, 0.0f, 0.9f, 0.03f, "ponytail", "tshirt", "trousers"},
        {"ped_woman_heavy", 1.62f, 1.0f, 1.25f, 0.1f, 1.15f, 0.06f, "ponytail", "longsleeve", "skirt"},
        {"ped_teen", 1.6f, 0.88f, 0.88f, 0.0f, 0.85f, 0, "short", "tshirt", "shorts"},
    };
    for (const Build& b : builds) {
        // Braces guarantee evaluation from left to right, so the five draws go to skin, hair, top,
        // bottom and shoes in that order on any compiler. Plain function arguments wouldn't
        // promise this.
        Look l{pick(skins), pick(hairs), pick(cloth), pick(legs), pick({{0.1f, 0.1f, 0.1f}, {0.9f, 0.9f, 0.9f}, {0.4f, 0.25f, 0.15f}})};
        // A dress is one piece, so its lower part takes the top's colour. The draw for the bottom
        // has still been made, which keeps the sequence the same for the bodies that follow.
        if (std::string(b.top) == "dress") l.bottom = l.top;
        out.push_back(body(b.name, b.height, b.shoulders, b.hips, b.belly, b.limbs, b.bust, b.hair, b.top, b.bottom, l));
    }
    return out;
}

}  // namespace

// Returns 2 for wrong usage, 1 if a folder or file couldn't be made and 0 when all went well.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: peoplegen <assets/people folder>\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::error_code ec;
    // Folders that already exist are not an error, so the tool can be run again over its earlier
    // output.
    for (const char* sub : {"clips", "controllers", "bodies"}) fs::create_directories(root / sub, ec);
    if (ec) {
        std::cerr << "peoplegen: cannot make " << root << ": " << ec.message() << "\n";
        return 1;
    }
    bool ok = write(root / "rig.json", rig());
    // The write stands before "&& ok" so that it still runs after an earlier failure; the other
    // way round, the first failure would skip the remaining files. The clip's name is its file
    // name, so names must be unique. Files from clips since renamed or dropped are not deleted.
    for (const Clip& c : clips()) ok = write(root / "clips" / (c.name + ".json"), c.json()) && ok;
    for (const char* k : {"player", "pedestrian", "menu"}) ok = write(root / "controllers" / (std::string(k) + ".json"), controllers(k)) && ok;
    for (const ordered_json& b : bodies()) ok = write(root / "bodies" / (b["name"].get<std::string>() + ".json"), b) && ok;
    return ok ? 0 : 1;
}
