// The people's shipped data on the rig: every clip poses it soundly, blends and state changes
// never jump, broken files are refused with a message, a carried object stays in its bone, and
// every body is a standing figure skinned to real bones.
#include <gtest/gtest.h>

#include <cmath>

#include "support/engine_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/bone_socket.h"
#include "platform/anim/people_library.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "support/test_support.h"

namespace {

// Loads the people folder on the first call and hands the same library to each later caller. It is
// const because the tests share it: a change made by one would show in the others. Load problems
// are not thrown but kept in faults().
const tv::PeopleLibrary& shipped() {
    static tv::PeopleLibrary lib = [] {
        tv::PeopleLibrary l;
        l.load(std::filesystem::path(TORVIK_ASSETS) / "people");
        return l;
    }();
    return lib;
}

bool finiteQuat(const tv::Quat& q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

// Largest turn of any bone (model space) between two animator poses, degrees.
float largestTurn(const tv::Animator& a, const std::array<tv::Quat, tv::kMaxBones>& before, int bones) {
    float worst = 0;
    for (int i = 0; i < bones; ++i) worst = std::max(worst, tv::angleBetween(before[i], a.boneRotation(i)));
    return worst;
}

}  // namespace

TEST(PeopleData, ShippedFilesLoadWithoutFaults) {
    const tv::PeopleLibrary& lib = shipped();
    // Each fault becomes a failure of its own without ending the test, so one run lists them all.
    for (const std::string& f : lib.faults()) ADD_FAILURE() << f;
    // Fatal, because the next check reads the rig.
    ASSERT_TRUE(lib.hasRig());
    EXPECT_GE(lib.rig().bones.size(), 18u);
    // The lookup gives null for a clip that is absent or was refused, so a renamed file fails here
    // under the name the game data expects.
    for (const char* clip : {"idle", "walk", "run", "jump", "fall", "get_up", "open_door", "get_in", "sit", "close_door_in",
                             "drive", "open_door_in", "get_out", "close_door_out", "dance_1", "dance_2", "dance_3", "drink",
                             "phone", "pick_up", "talk", "greet", "gesture", "angry", "scared_run"})
        EXPECT_NE(lib.clip(clip), nullptr) << clip;
    for (const char* c : {"player", "pedestrian", "menu"}) EXPECT_NE(lib.controller(c), nullptr) << c;
    for (const char* b : {"man", "woman"}) EXPECT_NE(lib.body(b), nullptr) << b;
    // A lower bound, so adding bodies does not break the test.
    EXPECT_GE(lib.bodies().size(), 8u);
}

// Plays each clip alone through a one-state controller and checks each bone after each step:
// finite numbers first, then the limits of reach and height, then the distance to the parent bone.
TEST(PeopleData, EveryClipPosesTheRigWithoutNaNOrABoneOutOfReach) {
    const tv::PeopleLibrary& lib = shipped();
    ASSERT_TRUE(lib.hasRig());
    const tv::Rig& rig = lib.rig();
    for (const tv::AnimationClip& clip : lib.clips()) {
        // One state playing only this clip, stepped through it.
        tv::AnimatorController one;
        // The state refers to its clip by index, worked out from the clip's address within the
        // library's array. This holds only while the loop variable is a reference; a copy would
        // have an unrelated address.
        one.states.push_back({clip.name, {{static_cast<int>(&clip - lib.clips().data()), 0, 1}}, "", 1});
        tv::Animator a;
        a.bind(lib, one);
        for (int step = 0; step <= 90; ++step) {
            // The advance comes before the checks and the loop runs 91 times. Step 89 therefore
            // lands on the clip's end and step 90 goes one step past it, which covers what happens
            // there too. A 1.8 s clip moves 0.02 s a step.
            a.advance(clip.length / 90);
            for (size_t i = 0; i < rig.bones.size(); ++i) {
                const int b = static_cast<int>(i);
                // Fatal, unlike the limits below: once a number is not finite, the distances
                // computed from it say nothing.
                ASSERT_TRUE(finiteQuat(a.boneRotation(b))) << clip.name << " " << rig.bones[i].name;
                const tv::Vec3 p = a.bonePosition(b);
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << clip.name;
                // Joints stay within a person's reach of the feet and not deep in the ground.
                EXPECT_LT(glm::length(tv::Vec3(p.x, 0, p.z)), 1.3f) << clip.name << " " << rig.bones[i].name;
                // On a seat the feet reach down to the car's floor.
                EXPECT_GT(p.y, clip.seated ? -0.6f : -0.12f) << clip.name << " " << rig.bones[i].name << " at step " << step;
                EXPECT_LT(p.y, 2.4f) << clip.name << " " << rig.bones[i].name;
                const int parent = rig.bones[i].parent;
                if (parent >= 0) {
                    // Turning a joint cannot change a bone's length, so the distance to the parent
                    // must equal the length of the rig's offset in every pose. The root has a
                    // negative parent and is skipped.
                    EXPECT_NEAR(glm::length(p - a.bonePosition(parent)), glm::length(rig.bones[i].offset), 1e-3f)
                        << clip.name << ": bone " << rig.bones[i].name << " left its parent";
                }
            }
        }
    }
}

// Plays the player's controller for 14 seconds from a timed list of parameter changes and compares
// each pose with the one just before it, so a transition that snaps instead of blending shows up
// as one large step.
TEST(PeopleData, StateChangesAndSpeedBlendsNeverJump) {
    const tv::PeopleLibrary& lib = shipped();
    const tv::AnimatorController* player = lib.controller("player");
    ASSERT_NE(player, nullptr);
    tv::Animator a;
    a.bind(lib, *player);
    const int bones = static_cast<int>(lib.rig().bones.size());
    // A walk that speeds up into a run, a jump, the whole way into the car and out again.
    struct Step {
        float at;
        const char* param;
        bool value;
    };
    // Must stay sorted by time, since the loop below only looks at the next entry. Entries with
    // equal times take effect together: at 5.2 OpenDoor goes off and GetIn goes on before the same
    // advance, so the animator never sees a frame with neither set.
    const Step steps[] = {{0.5f, "Walk", true},     {2.5f, "OnGround", false}, {3.3f, "OnGround", true}, {3.8f, "Walk", false},
                          {4.2f, "OpenDoor", true}, {5.2f, "OpenDoor", false}, {5.2f, "GetIn", true},    {6.4f, "GetIn", false},
                          {6.4f, "Sit", true},      {7.4f, "CloseDoor", true}, {8.2f, "CloseDoor", false}, {10, "Sit", false},
                          {10, "OpenDoor", true},   {10.8f, "OpenDoor", false}, {10.8f, "GetOut", true}, {12, "GetOut", false},
                          {12, "CloseDoor", true},  {12.8f, "CloseDoor", false}};
    const float dt = 1.0f / 120;
    std::vector<std::string> visited;
    size_t next = 0;
    for (float t = 0; t < 14; t += dt) {
        while (next < std::size(steps) && steps[next].at <= t) {
            a.setBool(steps[next].param, steps[next].value);
            ++next;
        }
        // Rises from 0 at 0.5 s to 1 at 2 s and then stays there; at 1.25 s it is 0.5. The move
        // state thus passes through its whole range of speeds while Walk is on.
        a.setFloat("Forward", std::clamp((t - 0.5f) / 1.5f, 0.0f, 1.0f));
        std::array<tv::Quat, tv::kMaxBones> before;
        // The old pose has to be copied before the advance, which replaces it.
        for (int i = 0; i < bones; ++i) before[i] = a.boneRotation(i);
        const tv::Vec3 hipsBefore = a.bonePosition(0);
        a.advance(dt);
        // Adds a name only when the state changes. After the first step the list is never empty,
        // so front() and back() below are valid.
        if (visited.empty() || visited.back() != a.state) visited.push_back(a.state);
        // At 120 frames a second no bone turns faster than 1800 degrees a second, nor does the body jump.
        EXPECT_LT(largestTurn(a, before, bones), 15.0f) << "at " << t << " in " << a.state;
        // 0.03 a step at 120 steps a second allows the hips up to 3.6 units a second relative to
        // the model.
        EXPECT_LT(glm::length(a.bonePosition(0) - hipsBefore), 0.03f) << "at " << t << " in " << a.state;
    }
    const std::vector<std::string> expected = {"idle", "move", "jump", "fall", "idle", "move", "idle", "open_door", "get_in", "sit",
                                               "close_door_in", "drive", "open_door_in", "get_out", "close_door_out", "idle"};
    std::vector<std::string> seen;
    for (const std::string& s : visited) {
        if (std::find(expected.begin(), expected.end(), s) != expected.end()) seen.push_back(s);
    }
    EXPECT_EQ(visited.front(), "idle");
    // A transition that never fires would pass the jump limits above, so each state must also have
    // been entered.
    for (const char* s : {"move", "jump", "open_door", "get_in", "sit", "close_door_in", "drive", "open_door_in", "get_out", "close_door_out"})
        EXPECT_NE(std::find(visited.begin(), visited.end(), s), visited.end()) << s << " was never played";
    // The last parameter goes off at 12.8 s, which leaves 1.2 s to get back to idle.
    EXPECT_EQ(visited.back(), "idle");
}

// Feeds each loader small inputs with one mistake apiece and looks for the part of the error text
// that names that mistake.
TEST(PeopleData, BrokenFilesAreRefusedWithWhatIsWrong) {
    const tv::PeopleLibrary& lib = shipped();
    ASSERT_TRUE(lib.hasRig());
    struct Case {
        // Picks the loader in the chain below; anything other than rig, clip or controller goes to
        // the body loader.
        const char* kind;
        const char* json;
        const char* message;
    };
    // All of these are valid JSON with wrong content. Clips are checked against the shipped rig
    // and controllers against the shipped clips, so names such as "head", "idle" and "walk" must
    // exist there, or a case would fail for another reason than the one it is for.
    const Case cases[] = {
        {"rig", R"({"bones": []})", "needs 1 to"},
        {"rig", R"({"bones": [{"name": "a", "head": [0, 1, 0]}, {"name": "b", "parent": "c", "head": [0, 0, 0]}]})", "must come before it"},
        {"rig", R"({"bones": [{"name": "a", "head": [0, 1]}]})", "needs \"head\""},
        {"clip", R"({"name": "x", "length": 0, "bones": {}})", "\"length\" above 0"},
        {"clip", R"({"name": "x", "length": 1, "bones": {"tail": [[0, 0, 0, 0]]}})", "bone 'tail' is not in the rig"},
        {"clip", R"({"name": "x", "length": 1, "bones": {"head": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}})", "does not come after"},
        {"clip", R"({"name": "x", "length": 1, "bones": {"head": [[2, 0, 0, 0]]}})", "outside the clip's length"},
        {"clip", R"({"name": "x", "length": 1, "bones": {"head": [[0, "a", 0, 0]]}})", "finite numbers"},
        {"clip", R"({"name": "x", "length": 1, "bones": {}, "root": [[0, 0, 5, 0]]})", "more than 2 m"},
        {"controller", R"({"states": [{"name": "a", "clip": "nope"}]})", "no clip 'nope'"},
        {"controller", R"({"states": [{"name": "a", "clip": "idle"}], "transitions": [{"to": "b"}]})", "\"to\" must name a state"},
        {"controller", R"({"states": [{"name": "a", "clip": "idle"}, {"name": "b", "clip": "walk"}], "transitions": [{"to": "b"}]})",
         "would always fire"},
        {"controller", R"({"states": [{"name": "a", "blend": {"param": "F", "clips": [["walk", 1, 1], ["run", 0.5, 1]]}}]})",
         "must go up"},
        {"body", R"({"name": "x", "height": 3, "colors": {}})", "\"height\" must be a number"},
        {"body", R"({"name": "x", "hair": "mohawk", "colors": {}})", "\"hair\" must be one of"},
        {"body", R"({"name": "x", "colors": {"skin": [2, 0, 0]}})", "colour \"skin\""},
    };
    for (const Case& c : cases) {
        // Throws on a syntax error, so a typing slip in the table ends the test here instead of
        // passing as a refusal.
        const nlohmann::json j = nlohmann::json::parse(c.json);
        std::string error;
        const std::string kind = c.kind;
        if (kind == "rig") {
            tv::Rig r;
            error = tv::loadRig(j, r);
        } else if (kind == "clip") {
            tv::AnimationClip clip;
            error = tv::loadClip(j, lib.rig(), clip);
        } else if (kind == "controller") {
            tv::AnimatorController ctl;
            error = tv::loadController(j, lib.clips(), ctl);
        } else {
            tv::BodyDescription b;
            error = tv::loadBody(j, b);
        }
        // An input that is accepted by mistake fails here as well, since an empty error does not
        // contain the message.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    }
}

// Works on a temporary copy of the shipped folder, so the real files stay untouched, and breaks
// one clip and one body in it.
TEST(PeopleData, AFolderWithBrokenFilesNamesThemAndKeepsTheRest) {
    tvtest::TempDir dir;
    const auto src = std::filesystem::path(TORVIK_ASSETS) / "people";
    std::filesystem::copy(src, dir.path(), std::filesystem::copy_options::recursive);
    // Two kinds of damage: this text stops in the middle and cannot be parsed, while the body
    // below parses but is an array where an object is needed.
    tvtest::writeFile(dir / "clips" / "walk.json", "{\"name\": \"walk\", ");
    tvtest::writeFile(dir / "bodies" / "man.json", "[]");
    tv::PeopleLibrary lib;
    lib.load(dir.path());
    // The total counts on the shipped files having no faults of their own. Another controller that
    // plays the walk clip would raise it. Fatal, because the next line reads the first entry.
    ASSERT_EQ(lib.faults().size(), 4u);  // the clip, the two controllers that play it, the body
    EXPECT_NE(lib.faults()[0].find("walk.json"), std::string::npos) << lib.faults()[0];
    EXPECT_EQ(lib.clip("walk"), nullptr);
    EXPECT_NE(lib.clip("run"), nullptr);
    EXPECT_EQ(lib.body("man"), nullptr);
    EXPECT_NE(lib.body("woman"), nullptr);
    // Losing a clip takes down only the controllers that play it; this one still loads.
    EXPECT_NE(lib.controller("menu"), nullptr);
}

// Builds the mesh of each shipped body and checks its proportions, then that its skin weights,
// bone indices and triangle indices can be used as they are.
TEST(PeopleData, EveryBodyIsAStandingFigureOnRealBones) {
    const tv::PeopleLibrary& lib = shipped();
    ASSERT_TRUE(lib.hasRig());
    for (const auto& [name, body] : lib.bodies()) {
        const tv::SkinnedMeshData m = tv::buildBodyMesh(lib.rig(), body);
        ASSERT_FALSE(m.indices.empty()) << name;
        const tv::Vec3 size = m.boundsMax - m.boundsMin;
        // A body 1.8 high must be narrower than 0.72, so the arms have to hang down; a figure with
        // its arms stretched out sideways is about as wide as it is tall.
        EXPECT_GT(size.y, 2.5f * size.x) << name << " is not taller than wide";
        EXPECT_NEAR(m.boundsMin.y, 0.0f, 0.02f) << name << ": feet are not on the ground";
        for (const tv::SkinnedVertex& v : m.vertices) {
            // Skinning adds up the bones' transforms by these weights. A sum below 1 would pull
            // the vertex towards the origin, a sum above 1 would push it away.
            ASSERT_NEAR(v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3], 1.0f, 1e-4f) << name;
            // All four slots are checked, even those with zero weight, as each one is an index
            // into the rig's bones.
            for (int k = 0; k < 4; ++k) ASSERT_LT(v.joints[k], lib.rig().bones.size()) << name;
        }
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << name;
    }
    // The man and the woman differ in shape, not only in colour.
    EXPECT_NE(lib.body("man")->shapeKey(), lib.body("woman")->shapeKey());
}

// Adds nothing to the shared fixture, which supplies the scene, the log and frame(); it only
// groups the tests below under their own name.
struct CarriedObject : tvtest::EngineTest {};

// Runs whole engine frames and compares the bottle's world position with one worked out here from
// the hand bone.
TEST_F(CarriedObject, FollowsItsBoneThroughAClip) {
    const tv::PeopleLibrary& lib = shipped();
    const tv::AnimatorController* ped = lib.controller("pedestrian");
    ASSERT_NE(ped, nullptr);
    tv::GameObject* person = scene->createObject("Person");
    // Away from the origin and turned by 40 degrees, so that a socket which left out the person's
    // own position or rotation would miss the expected point.
    person->setPosition({3, 0, -2});
    person->setRotation(tv::quatFromEuler({0, 40, 0}));
    auto* anim = person->addComponent<tv::Animator>();
    anim->bind(lib, *ped);
    tv::GameObject* bottle = scene->createObject("Bottle", person);
    auto* socket = bottle->addComponent<tv::BoneSocket>();
    socket->bone = "hand_r";
    socket->offset = {0, -0.08f, 0.02f};
    anim->setBool("drink", true);
    const int hand = anim->boneIndex("hand_r");
    float travelled = 0;
    tv::Vec3 last = bottle->position();
    for (int i = 0; i < 240; ++i) {
        frame();
        // The offset is in the hand's axes: the bone's rotation turns it, the bone's position
        // places it in the model, and the person's transform takes it to the world. The pose is
        // read after the frame, so a socket that followed the previous frame's pose would lag
        // behind whenever the hand moves.
        const tv::Vec3 expected = person->transformPoint(anim->bonePosition(hand) + anim->boneRotation(hand) * socket->offset);
        ASSERT_LT(glm::length(bottle->position() - expected), 1e-3f) << "frame " << i;
        travelled += glm::length(bottle->position() - last);
        last = bottle->position();
    }
    EXPECT_EQ(anim->state, "drink");
    EXPECT_GT(travelled, 0.3f) << "the hand did not lift the bottle";
}

// Both components are given names that do not exist. The person must stay without animation and
// body through several frames, and the log must tell which names were wrong and on which object.
TEST_F(CarriedObject, UnknownControllerOrBodyIsReportedAndThePersonStaysStill) {
    tv::GameObject* person = scene->createObject("Stranger");
    auto* anim = person->addComponent<tv::Animator>();
    anim->controller = "no_such_controller";
    auto* body = person->addComponent<tv::SkinnedMeshRenderer>();
    body->body = "no_such_body";
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(anim->animated());
    EXPECT_EQ(body->description(), nullptr);
    std::string errors;
    // Joins all error lines into one text, so the checks below depend neither on the order of the
    // messages nor on how many there are.
    for (const tv::LogLine& l : log.lines())
        if (l.level == tv::LogLevel::Error) errors += l.text + "\n";
    EXPECT_NE(errors.find("'no_such_controller'"), std::string::npos) << errors;
    EXPECT_NE(errors.find("'no_such_body'"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Stranger"), std::string::npos) << errors;
}
