// Limits of field values and what a class needs around it, checked before anything is built;
// and a refused file leaves the running scene exactly as it was, moving bodies included.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "loader_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_bullet.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/field_codec.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/test_support.h"

using namespace tv;
using namespace tvtest;
using nlohmann::json;

namespace {

// Returns the text of a whole scene file, so the cases pass through the parser as a real file
// would.
std::string file(const json& objects, const json& templates = json::array()) {
    return json{{"scene", "t"}, {"objects", objects}, {"templates", templates}}.dump();
}

json part(const std::string& type, const json& fields = json::object()) {
    return {{"type", type}, {"fields", fields}};
}

json wheel(const std::string& name, const json& fields = json::object()) {
    return {{"name", name}, {"components", {part("WheelCollider", fields)}}};
}

// A car that loads as it stands; `change` breaks one thing in it.
json car(const json& controller = json::object(), const json& body = json::object()) {
    // Rigidbody must stay the first component: a case below removes it by its index.
    return {{"name", "Car"},
            {"components", {part("Rigidbody", body), part("BoxCollider"), part("VehicleController", controller)}},
            {"children", {wheel("FL"), wheel("FR")}}};
}

json one(const std::string& type, const json& fields) {
    // The array is stated outright, since nlohmann would otherwise decide from the shape of a
    // brace list whether it means an array or an object.
    return json::array({{{"name", "a"}, {"components", {part(type, fields)}}}});
}

struct SceneChecks : LoaderFixture {};

struct Case {
    const char* what;
    std::string text;
    std::string objectPath;
    // "Class.field" when one value is at fault, the class name alone when the fault lies between
    // fields or in what surrounds the component.
    std::string field;
    std::string message;  // a part of it
};

}  // namespace

TEST_F(SceneChecks, ValuesBeyondTheirLimitsAndMissingPartsAreRefusedByName) {
    // The broken cars start from the valid one and lose one thing each, so the refusal can only
    // come from that.
    json noWheels = car();
    noWheels.erase("children");
    json noBody = car();
    noBody["components"].erase(0);
    // Has a body but no capsule; the message names both needed parts even though one is there.
    json player = {{"name", "Player"}, {"components", {part("Rigidbody"), part("ThirdPersonCharacter")}}};
    // Limits are tried from just outside where the edge matters: 0 for "> 0", 32 for 0..31. Rules
    // between fields also count defaults, so a maxDistance of 0.5 is refused against a minDistance
    // that the file never mentions. A capsule of radius 1 needs a height of at least 2, so 1.5
    // fails.
    const Case cases[] = {
        {"negative mass", file(json::array({car({}, {{"mass", -3}})})), "Car", "Rigidbody.mass",
         "must be > 0 (the file has -3)"},
        {"zero is not above 0", file(json::array({car({}, {{"mass", 0}})})), "Car", "Rigidbody.mass", "must be > 0"},
        {"drag over 1", file(json::array({car({}, {{"drag", 1.5}})})), "Car", "Rigidbody.drag", "must be 0..1 (the file has 1.5)"},
        {"steer angle", file(json::array({car({{"maxSteerAngle", 500}})})), "Car", "VehicleController.maxSteerAngle",
         "must be 0..60 (the file has 500)"},
        {"shift factor", file(json::array({car({{"shiftPowerFactor", 0.5}})})), "Car", "VehicleController.shiftPowerFactor",
         "must be >= 1"},
        {"no wheels", file(json::array({noWheels})), "Car", "VehicleController",
         "has no wheels: give 'Car' a child object with a WheelCollider for each wheel"},
        {"no body", file(json::array({noBody})), "Car", "VehicleController", "needs a Rigidbody on the same object: add one to 'Car'"},
        {"wheel radius", file(json::array({{{"name", "Car"}, {"children", {wheel("FL", {{"radius", 0}})}}}})), "Car/FL",
         "WheelCollider.radius", "must be > 0 (the file has 0)"},
        {"box edge", file(one("BoxCollider", {{"size", {1, -1, 1}}})), "a", "BoxCollider.size",
         "each number must be > 0 (the file has [1,-1,1])"},
        {"collider layer (a base-class field)", file(one("SphereCollider", {{"layer", 32}})), "a", "SphereCollider.layer",
         "must be 0..31"},
        {"array element", file(one("Camera", {{"layerCullDistances", {0, -5}}})), "a", "Camera.layerCullDistances",
         "element 1: must be >= 0 (the file has -5)"},
        {"whole-number field", file(one("ParticleSystem", {{"maxParticles", 0}})), "a", "ParticleSystem.maxParticles",
         "must be 1..5000"},
        {"enumeration", file(one("GameControl", {{"controlMode", 3}})), "a", "GameControl.controlMode", "must be 1..2"},
        {"capsule caps", file(one("CapsuleCollider", {{"radius", 1}, {"height", 1.5}})), "a", "CapsuleCollider",
         "height must be at least twice the radius"},
        {"fade distances, one left at its default", file(one("AudioSource", {{"maxDistance", 0.5}})), "a", "AudioSource",
         "maxDistance must be at least minDistance"},
        {"clip planes", file(one("Camera", {{"nearClipPlane", 10}, {"farClipPlane", 5}})), "a", "Camera",
         "farClipPlane must be beyond nearClipPlane"},
        {"character without capsule", file(json::array({player})), "Player", "ThirdPersonCharacter",
         "add both to 'Player'"},
        {"in a template", file(json::array(), json::array({noWheels})), "templates/Car", "VehicleController", "has no wheels"},
        {"type faults keep their own message", file(one("Rigidbody", {{"mass", "heavy"}})), "a", "Rigidbody.mass",
         "expected a number (the field is float)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new empty scene for each case, so the check for an empty scene below speaks for this
        // load alone.
        SetUp();
        const SceneLoadResult r = loadText(c.text);
        EXPECT_FALSE(r.ok);
        // Path and field must match exactly, while the message is only searched for a part, which
        // leaves its wording some room.
        EXPECT_EQ(r.objectPath, c.objectPath) << r.describe();
        EXPECT_EQ(r.field, c.field) << r.describe();
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.describe();
        EXPECT_TRUE(scene->objects().empty());
        EXPECT_TRUE(log.contains("scene file rejected: " + r.describe()));
    }
}

TEST_F(SceneChecks, ValuesOnTheirLimitsAndPartsPlacedLaterAreAccepted) {
    // Wheels hung under the car by "parent" count where they land.
    json bare = car({{"maxSteerAngle", 60}, {"steerSpeed", 0}}, {{"mass", 0.001}, {"drag", 1}, {"angularDrag", 0}});
    // Without its children this car would be refused for having no wheels, as in the test above.
    // It passes only if wheels are looked for after "parent" has been applied.
    bare.erase("children");
    json placed = wheel("RL");
    placed["parent"] = "Car";
    // Each text sits on an edge that must still pass: 60 is the top of 0..60, drag 1 the top of
    // 0..1, a height of 1 is exactly twice the radius 0.5, and the two fade distances are equal.
    const std::string texts[] = {
        file(json::array({bare, placed})),
        file(one("CapsuleCollider", {{"radius", 0.5}, {"height", 1}})),
        file(one("AudioSource", {{"minDistance", 5}, {"maxDistance", 5}})),
        file(one("ParticleSystem", {{"maxParticles", 5000}, {"endSize", -1}})),
    };
    for (const std::string& text : texts) {
        SetUp();
        const SceneLoadResult r = loadText(text);
        EXPECT_TRUE(r.ok) << r.describe();
    }
}

// Each value is dumped from the loaded component, checked against its limits, assigned to a new
// component of the same class and dumped again. Both dumps must agree, so a value that loses
// something on the way in or out shows up.
TEST_F(SceneChecks, TheShippedCityKeepsItsLimitsAndEveryValueReadsBackAsWritten) {
    ASSERT_TRUE(loadSceneFile(*scene, TORVIK_ASSETS "/scenes/city.json").ok);
    size_t checked = 0;
    for (Component* c : scene->components()) {
        const ComponentClass* cls = c->componentClass();
        // Without a class description there are no fields to walk.
        if (!cls) continue;
        std::unique_ptr<Component> fresh;
        for (const FieldInfo& f : cls->fields) {
            // Data fields dump a summary (a mesh's size), not their numbers.
            if (!f.settable() || f.type.kind == FieldKind::Data) continue;
            SCOPED_TRACE(c->gameObject().path() + "#" + cls->name + "." + f.name);
            const json value = dumpField(f, *c);
            // An empty string means the value was accepted; otherwise the text says what is wrong.
            EXPECT_EQ(checkField(f, value), "") << value.dump();
            // References are dumped as paths for people; the rest must read back as they were.
            if (f.type.kind == FieldKind::Object || f.type.kind == FieldKind::ComponentRef ||
                f.type.kind == FieldKind::Template || f.type.kind == FieldKind::Binding)
                continue;
            // Made only when a field needs it, then shared by the remaining fields of this
            // component.
            if (!fresh) fresh = cls->create();
            struct NoRefs final : RefResolver {
                GameObject* object(const std::string&) override { return nullptr; }
                Component* component(const std::string&, std::type_index) override { return nullptr; }
                Template templ(const std::string&) override { return {}; }
            } none;
            // Assigning needs a resolver, but fields that are themselves references were skipped
            // above, so one that finds nothing will do.
            assignField(f, *fresh, value, none);
            EXPECT_EQ(dumpField(f, *fresh), value);
            ++checked;
        }
    }
    // Guards against a loop that passes because it skipped nearly everything.
    EXPECT_GT(checked, 1000u);
}

TEST_F(SceneChecks, ARefusedLoadLeavesTheRunningCityAndItsFallingBodyAsTheyWere) {
    // Loaded through the engine and not into the fixture's `scene`, because replacing the running
    // scene is the step under test. From here on the scene must be taken from the engine.
    ASSERT_TRUE(engine.loadSceneFile(TORVIK_ASSETS "/scenes/city.json").ok);
    Scene* city = engine.scene();
    auto* physics = engine.system<PhysicsWorld>();
    ASSERT_NE(physics, nullptr);
    GameObject* crate = city->createObject("FallingCrate");
    // High enough to keep falling for the whole test: 21 frames of 0.02 s are only 0.42 s.
    crate->setPosition({0, 300, 0});
    crate->addComponent<BoxCollider>();
    Rigidbody* rb = crate->addComponent<Rigidbody>();
    for (int i = 0; i < 20; ++i) engine.frame(0.02f);
    const Vec3 falling = rb->velocity();
    // With gravity near 9.8 m/s², 0.4 s of falling gives about -3.9, well past this bound. It
    // proves the body really moves before the refused load.
    ASSERT_LT(falling.y, -3.0f);
    // Only the address is kept, to show later that the physics body was not removed and built
    // anew.
    const void* bulletBody = PhysicsWorldBullet::body(*physics, *rb);
    const size_t objects = city->objects().size();

    TempDir dir;
    const std::string broken = (dir / "broken.json").string();
    writeFile(broken, file(json::array({car({{"maxSteerAngle", 500}})})));
    const SceneLoadResult r = engine.loadSceneFile(broken);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.field, "VehicleController.maxSteerAngle");

    // These checks come before the next frame, so the velocity can be compared exactly: no step
    // has run that could change it.
    EXPECT_EQ(engine.scene(), city);
    EXPECT_EQ(city->objects().size(), objects);
    EXPECT_EQ(PhysicsWorldBullet::body(*physics, *rb), bulletBody);
    EXPECT_EQ(rb->velocity(), falling);
    engine.frame(0.02f);
    // Being unchanged is not enough; the body must still be simulated. One step of 0.02 s adds
    // about 0.2 of downward speed under such gravity, so a drop of 0.1 leaves a margin.
    EXPECT_LT(rb->velocity().y, falling.y - 0.1f);
}
