/*
 * Loads a good scene file and checks what comes out of it: the object tree and field values, the
 * references between objects, the order of creation steps, and the calls bound to an event. Two
 * further tests check that a refused load leaves existing contents alone, once for a scene that
 * already holds objects and once for the engine's running scene. The fixture supplies the engine
 * and scene, while loaderAwakes() gathers the creation steps in the order they ran. The last test
 * needs no scene and checks only how a result is put into words.
 */
#include <gtest/gtest.h>

#include "loader_fixture.h"

using namespace tv;
using namespace tvtest;

namespace {

// Compares axis by axis within 0.0001, which leaves room for float rounding in rotations and world
// positions. Angles are not wrapped, so 0 and 360 would count as different.
void expectVec(const Vec3& v, const Vec3& want) {
    EXPECT_NEAR(v.x, want.x, 1e-4f);
    EXPECT_NEAR(v.y, want.y, 1e-4f);
    EXPECT_NEAR(v.z, want.z, 1e-4f);
}

}  // namespace

TEST_F(LoaderFixture, BuildsObjectsWithTransformsTagsAndFields) {
    const SceneLoadResult r = loadFixture("basic.json");
    ASSERT_TRUE(r.ok) << r.describe();
    // Objects that the file places with "parent" stand at its top level too, but they must not
    // count as roots, so just Car and Garage are left.
    ASSERT_EQ(scene->roots().size(), 2u);
    GameObject* car = scene->roots().front();
    EXPECT_EQ(car->name(), "Car");
    EXPECT_EQ(car->tag(), "Vehicle");
    expectVec(car->localPosition(), {10, 0, -5});
    expectVec(car->localEulerAngles(), {0, 90, 0});
    expectVec(car->localScale(), {2, 2, 2});
    EXPECT_EQ(scene->findPath("Garage")->tag(), "Untagged");

    GameObject* hidden = scene->findPath("Car/Hidden");
    GameObject* deep = scene->findPath("Car/Hidden/Deep");
    ASSERT_TRUE(hidden && deep);
    // Being inactive is not copied down: Deep keeps its own flag and is inactive only through its
    // parent.
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(deep->activeSelf());
    EXPECT_FALSE(deep->activeInHierarchy());

    auto* m = component<LoaderTestMover>("Car");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 12.5f);
    EXPECT_EQ(m->lane, 3);
    EXPECT_TRUE(m->loop);
    // Text outside ASCII must come through unchanged.
    EXPECT_EQ(m->label, "Машина");
    expectVec(m->offset, {1, 2, 3});
    // Colour channels are fractions of 255, so 128 becomes about 0.502.
    EXPECT_EQ(m->tint, (Color{1, 128 / 255.0f, 0, 128 / 255.0f}));
    expectVec(m->home.position, {1, 0, 1});
    expectVec(m->home.rotation, {0, 45, 0});
    ASSERT_EQ(m->route.size(), 2u);
    expectVec(m->route[0].position, {0, 0, 10});
    expectVec(m->route[1].rotation, {0, 180, 0});

    // Fields the file leaves out keep the class's defaults; "enabled" reaches the component.
    auto* door = component<LoaderTestMover>("Garage/Door");
    ASSERT_NE(door, nullptr);
    EXPECT_FLOAT_EQ(door->speed, 3);
    EXPECT_EQ(door->lane, 0);
    EXPECT_TRUE(door->enabled());
    auto* garageMover = component<LoaderTestMover>("Garage");
    EXPECT_FALSE(garageMover->enabled());
    EXPECT_EQ(garageMover->tint, (Color{0.5f, 0.25f, 1, 1}));

    // A root placed with "parent" goes under that object, its transform local to it.
    GameObject* lamp = scene->findPath("Garage/Door/Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->parent(), scene->findPath("Garage/Door"));
    // Adding the local offset to the door's world position is right only while neither the door
    // nor its parents turn or scale that offset. Giving them such a transform in the file would
    // break this check.
    expectVec(lamp->position(), scene->findPath("Garage/Door")->position() + Vec3(0, 3, 0));
    // Its parent may itself be placed, later in the file.
    EXPECT_NE(scene->findPath("Garage/Door/Lamp/Bulb"), nullptr);
}

TEST_F(LoaderFixture, ReferencesLeadToObjectsAndComponents) {
    ASSERT_TRUE(loadFixture("basic.json").ok);
    GameObject* door = scene->findPath("Garage/Door");
    auto* carMover = component<LoaderTestMover>("Car");
    auto* doorMover = component<LoaderTestMover>("Garage/Door");

    EXPECT_EQ(carMover->target, door);
    // The null element keeps its place in the list, so the later indexes of a route of waypoints
    // would not shift.
    EXPECT_EQ(carMover->waypoints,
              (std::vector<Ref<GameObject>>{scene->findPath("Car/carpoint_player_spawn"), scene->findPath("Garage"), nullptr}));
    EXPECT_EQ(component<LoaderTestMover>("Garage")->target, scene->findPath("Garage/Door/Lamp"));

    auto* carLink = component<LoaderTestLink>("Car");
    EXPECT_EQ(carLink->mover, doorMover);
    // The first component that is a LoaderTestBase: the derived one, past the mover before it.
    EXPECT_EQ(carLink->base, component<LoaderTestDerived>("Car"));
    EXPECT_EQ(component<LoaderTestDerived>("Car")->extra, 8);

    auto* garageLink = component<LoaderTestLink>("Garage");
    EXPECT_EQ(garageLink->mover, carMover);
    EXPECT_EQ(garageLink->movers, (std::vector<Ref<LoaderTestMover>>{carMover, doorMover}));
    EXPECT_EQ(garageLink->self, scene->findPath("Garage"));
    EXPECT_EQ(garageLink->base, nullptr);
}

TEST_F(LoaderFixture, CreationStepsRunAfterEveryFieldInCreationOrder) {
    ASSERT_TRUE(loadFixture("basic.json").ok);
    // Inactive objects wait; a disabled component still gets its creation step.
    EXPECT_EQ(loaderAwakes(), (std::vector<std::string>{"Car:LoaderTestMover", "Car:LoaderTestDerived",
                                                        "Car:LoaderTestLink", "Garage:LoaderTestLink",
                                                        "Garage:LoaderTestMover", "Garage/Door:LoaderTestMover"}));
    // Car comes first in the file, yet its references to later objects were already set.
    auto* carMover = component<LoaderTestMover>("Car");
    // These members hold what the component saw during its creation step, so they prove that the
    // values were set before it and not merely by the end of the load.
    EXPECT_FLOAT_EQ(carMover->speedAtAwake, 12.5f);
    EXPECT_EQ(carMover->targetAtAwake, scene->findPath("Garage/Door"));
    EXPECT_EQ(component<LoaderTestLink>("Car")->moverAtAwake, component<LoaderTestMover>("Garage/Door"));

    // Cleared so that the next check sees just the steps caused by activating Hidden. Deep follows
    // because its own flag is already on, and the parent's step comes first.
    loaderAwakes().clear();
    scene->findPath("Car/Hidden")->setActive(true);
    EXPECT_EQ(loaderAwakes(), (std::vector<std::string>{"Car/Hidden:LoaderTestMover", "Car/Hidden/Deep:LoaderTestBase"}));
}

TEST_F(LoaderFixture, BindingsCallTheBoundOperations) {
    ASSERT_TRUE(loadFixture("basic.json").ok);
    // SetLane gets the file's "5" as a number; SetSpeed takes the caller's value.
    component<LoaderTestLink>("Garage")->onPress.invoke(OpArg{2.5f});
    EXPECT_EQ(component<LoaderTestMover>("Car")->lane, 5);
    EXPECT_FLOAT_EQ(component<LoaderTestMover>("Car")->speed, 2.5f);
    // The door's mover starts at the default speed of 3, so 0 shows that a bound call reached it
    // as well.
    EXPECT_FLOAT_EQ(component<LoaderTestMover>("Garage/Door")->speed, 0);
}

// The clash is with an object made before the load, not within the file. Car comes before Garage
// in the file, so a count of 1 also shows that it was not left behind.
TEST_F(LoaderFixture, RootNamesAlreadyInTheSceneAreRefused) {
    scene->createObject("Garage");
    const SceneLoadResult r = loadFixture("basic.json");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.objectPath, "Garage");
    EXPECT_EQ(r.field, "name");
    EXPECT_EQ(scene->objects().size(), 1u);
}

TEST_F(LoaderFixture, EngineKeepsTheRunningSceneWhenAFileIsRefused) {
    ASSERT_TRUE(engine.loadSceneFile(sceneFixture("basic.json")).ok);
    Scene* loaded = engine.scene();
    ASSERT_NE(loaded->findPath("Car"), nullptr);
    const SceneLoadResult r = engine.loadSceneFile(sceneFixture("broken_unknown_class.json"));
    EXPECT_FALSE(r.ok);
    // The same pointer must come back: a refused file may not replace the running scene, not even
    // with an equal copy. The frame at the end runs the kept scene once more.
    EXPECT_EQ(engine.scene(), loaded);
    EXPECT_NE(engine.scene()->findPath("Car"), nullptr);
    EXPECT_NE(r.message.find("LoaderTestWheel"), std::string::npos);
    engine.frame(1.0f / 60);
}

TEST(SceneLoadResult, DescribeNamesFileObjectAndField) {
    // Values are in the order ok, file, object path, field, message. An empty path or field drops
    // out together with its label and comma, and a successful result reads "loaded" whatever the
    // rest holds here.
    const std::vector<std::pair<SceneLoadResult, std::string>> cases = {
        {{false, "a.json", "Car/Wheel", "LoaderTestMover.speed", "expected a number"},
         "a.json: object 'Car/Wheel', field 'LoaderTestMover.speed': expected a number"},
        {{false, "a.json", "Car", "", "two root objects"}, "a.json: object 'Car': two root objects"},
        {{false, "a.json", "", "scene", "missing"}, "a.json: field 'scene': missing"},
        {{false, "a.json", "", "", "malformed JSON"}, "a.json: malformed JSON"},
        {{true, "a.json", "", "", ""}, "a.json: loaded"},
    };
    for (const auto& [result, text] : cases) EXPECT_EQ(result.describe(), text);
}
