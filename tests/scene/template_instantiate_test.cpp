/*
 * Checks what a scene makes of templates, which a scene file defines but loading does not build.
 * The fixture loads the file, takes the template held by Spawner's link, and each test
 * instantiates it or a template reached through it. References inside a template must lead to the
 * new clone's own parts, while scene paths are looked up in the scene being instantiated into. The
 * remaining cases cover when creation steps run, where a clone is placed, and what is logged when
 * a name or the template itself is empty.
 */
#include <gtest/gtest.h>

#include "loader_fixture.h"

using namespace tv;
using namespace tvtest;

namespace {

struct TemplateFixture : LoaderFixture {
    Template pickup;
    void SetUp() override {
        LoaderFixture::SetUp();
        const SceneLoadResult r = loadFixture("templates.json");
        ASSERT_TRUE(r.ok) << r.describe();
        pickup = component<LoaderTestLink>("Spawner")->spawn;
        // Emptied so that the order checks compare only what instantiation records, not anything
        // from loading.
        loaderAwakes().clear();
    }
};

}  // namespace

TEST_F(TemplateFixture, TemplatesAreNotBuiltButReachTheirFields) {
    EXPECT_EQ(scene->objects().size(), 3u);  // World, World/Spawn, Spawner
    EXPECT_EQ(scene->findAny("Pickup"), nullptr);
    ASSERT_TRUE(pickup.valid());
    EXPECT_EQ(pickup.name, "Pickup");
}

TEST_F(TemplateFixture, EachCloneRefersToItsOwnParts) {
    GameObject* a = scene->instantiate(pickup);
    GameObject* b = scene->instantiate(pickup);
    ASSERT_TRUE(a && b);
    GameObject* spawn = scene->findPath("World/Spawn");
    for (GameObject* clone : {a, b}) {
        SCOPED_TRACE(clone->id());
        EXPECT_EQ(clone->name(), "Pickup");
        EXPECT_EQ(clone->tag(), "Pickup");
        EXPECT_EQ(clone->localPosition(), Vec3(0, 1, 0));
        GameObject* spark = clone->findChild("Spark");
        ASSERT_NE(spark, nullptr);
        auto* mover = clone->getComponent<LoaderTestMover>();
        EXPECT_EQ(mover->target, spark);
        // The first two entries belong to the clone and differ between a and b; the last is the
        // one scene object that both clones share.
        EXPECT_EQ(mover->waypoints, (std::vector<Ref<GameObject>>{clone, clone->findChild("Spark/Glow"), spawn}));
        auto* link = clone->getComponent<LoaderTestLink>();
        EXPECT_EQ(link->mover, mover);
        EXPECT_EQ(link->self, clone);
        // A scene path from a template finds the component as the scene is now.
        EXPECT_EQ(link->base, scene->findPath("World")->getComponent<LoaderTestDerived>());
        // A template may name the file's other templates.
        EXPECT_EQ(link->spawn.name, "Burst");
        // The press has to land on this clone's Spark, so the event's target must be rebound for
        // each clone just as the plain fields are.
        link->onPress.invoke();
        EXPECT_EQ(spark->getComponent<LoaderTestMover>()->label, "hit");
    }
    EXPECT_NE(a->findChild("Spark"), b->findChild("Spark"));
}

TEST_F(TemplateFixture, CreationStepsRunAtOnceWithFieldsSet) {
    GameObject* clone = scene->instantiate(pickup);
    // No frame runs between the call and this check, so the steps happen inside instantiate: the
    // root's components in order first, then the child's.
    EXPECT_EQ(loaderAwakes(), (std::vector<std::string>{"Pickup:LoaderTestMover", "Pickup:LoaderTestLink",
                                                        "Pickup/Spark:LoaderTestMover"}));
    auto* mover = clone->getComponent<LoaderTestMover>();
    // These values were captured during the creation step itself, so they show that fields and
    // inner references were filled before it ran, not merely by the time instantiate returned.
    EXPECT_FLOAT_EQ(mover->speedAtAwake, 4);
    EXPECT_EQ(mover->targetAtAwake, clone->findChild("Spark"));

    // An inactive template root waits for activation, like objects of a file.
    loaderAwakes().clear();
    GameObject* burst = scene->instantiate(clone->getComponent<LoaderTestLink>()->spawn);
    ASSERT_NE(burst, nullptr);
    EXPECT_FALSE(burst->activeSelf());
    EXPECT_TRUE(loaderAwakes().empty());
    burst->setActive(true);
    EXPECT_EQ(loaderAwakes(), (std::vector<std::string>{"Burst:LoaderTestMover"}));
}

TEST_F(TemplateFixture, PlacedCloneTakesWorldPositionAndRotationUnderItsParent) {
    GameObject* world = scene->findPath("World");
    // A turn about y leaves an offset along y unchanged, so Spark, half a unit above the clone, is
    // expected at height 4 + 0.5 = 4.5.
    const Quat rotation = quatFromEuler({0, 30, 0});
    GameObject* clone = scene->instantiate(pickup, Vec3(3, 4, 5), rotation, world);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->parent(), world);
    EXPECT_NEAR(glm::length(clone->position() - Vec3(3, 4, 5)), 0, 1e-4f);
    EXPECT_NEAR(angleBetween(clone->rotation(), rotation), 0, 1e-2f);
    // Children keep their local placement.
    EXPECT_NEAR(glm::length(clone->findChild("Spark")->position() - Vec3(3, 4.5f, 5)), 0, 1e-4f);

    // Without a given pose the template's own local position is kept relative to the parent.
    GameObject* local = scene->instantiate(pickup, world);
    EXPECT_EQ(local->localPosition(), Vec3(0, 1, 0));
}

TEST_F(TemplateFixture, SceneObjectGoneSinceLoadingLeavesTheReferenceEmpty) {
    scene->destroy(scene->findPath("World/Spawn"));
    // Removal takes effect at the end of a frame; without this step World/Spawn would still be
    // found.
    engine.frame(1.0f / 60);
    GameObject* clone = scene->instantiate(pickup);
    ASSERT_NE(clone, nullptr);
    // The entry stays in the array as null. Had it been dropped, back() would be the clone's Glow.
    EXPECT_EQ(clone->getComponent<LoaderTestMover>()->waypoints.back(), nullptr);
    EXPECT_TRUE(log.contains("instantiate 'Pickup': field 'waypoints' names 'World/Spawn', which is not an object now; "
                             "it stays empty"));
}

TEST_F(TemplateFixture, EmptyTemplateIsReportedNotCloned) {
    const size_t before = scene->objects().size();
    EXPECT_EQ(scene->instantiate(Template{}), nullptr);
    EXPECT_EQ(scene->objects().size(), before);
    EXPECT_TRUE(log.contains("instantiate: the template is empty (is the field set in the scene file?)"));
}

TEST_F(TemplateFixture, TemplatesOutliveTheirSceneFile) {
    // The template keeps what it needs of the file; the scene it came from may be gone.
    Template kept = pickup;
    Scene& next = engine.loadEmptyScene("next");
    GameObject* clone = next.instantiate(kept);
    ASSERT_NE(clone, nullptr);
    // References within the template need nothing from the old scene, so they still resolve here.
    EXPECT_EQ(clone->getComponent<LoaderTestMover>()->target, clone->findChild("Spark"));
    EXPECT_EQ(clone->getComponent<LoaderTestMover>()->waypoints.back(), nullptr);  // no World/Spawn here
}
