// The city's small props and helpers: breakable props, the far-away removal, timed removal,
// fountains, per-layer drawing distances, spinners, re-parenting and random car colours.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "city/aicar_randomcolor.h"
#include "city/destroy_scene_object.h"
#include "city/destroy_time_object.h"
#include "city/fountain_distance.h"
#include "city/layer_distance.h"
#include "city/miss_check_rotate.h"
#include "city/parent_to_scene_object.h"
#include "city/rigidbody_for_objects_and_destroy.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_resources.h"
#include "platform/scene/scene_loader.h"
#include "platform/vehicles/population_manager.h"
#include "support/engine_fixture.h"

using namespace tv;

namespace {

// A prop on the ground and the litter it leaves, as the city's props are written.
constexpr const char* kPropScene = R"({
  "scene": "props",
  "objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
    {"name": "Prop", "position": [0, 0, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 1, 0.6], "center": [0, 0.5, 0]}},
                    {"type": "Rigidbody_forObjects_and_destroy",
                     "fields": {"destroytime": 3, "mass_object": 12, "DestroySound": "prop_break",
                                "template_instantiate": true, "template_": "Litter"}}]}
  ],
  "templates": [{"name": "Litter"}]
})";

// An object marked destroyed can still be listed until the frame clears it, so such objects are
// not counted.
int countNamed(const Scene& scene, const std::string& name) {
    int n = 0;
    for (const GameObject* o : scene.objects())
        if (o->name() == name && !o->isDestroyed()) ++n;
    return n;
}

// Loads the prop from scene text, so its fields pass through the same loader as a scene file. The
// ground box is 1 m thick with its centre at -0.5, which puts its top at height 0, where the prop
// stands.
struct PropTest : tvtest::EngineTest {
    GameObject* prop = nullptr;
    Rigidbody_forObjects_and_destroy* breakable = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(loadSceneText(*scene, kPropScene, "props.json").ok);
        prop = scene->find("Prop");
        breakable = prop->getComponent<Rigidbody_forObjects_and_destroy>();
    }
    /// A body of that tag thrown at the prop from 3 m away.
    GameObject* throwAt(const std::string& tag, float speed = 6) {
        // The centres are 3 m apart, so at 6 m/s the body reaches the prop in under half a second.
        // The tests that run 0.5 s before looking for the break depend on this.
        GameObject* o = box("Thrown_" + tag, {-3, 0.5f, 0}, {0.5f, 0.8f, 0.5f});
        o->setTag(tag);
        body(o, 80)->setVelocity({speed, 0, 0});
        return o;
    }
    // The sound object is a child made when the prop breaks, so null here means that it is still
    // whole.
    AudioSource* sound() const {
        GameObject* s = prop->findChild("DestroySound1");
        return s ? s->getComponent<AudioSource>() : nullptr;
    }
};

TEST_F(PropTest, BreaksOnlyForWhoItIsMadeFor) {
    struct Case {
        bool vehicle, humans;
        const char* tag;
        bool breaks;
    };
    // Each flag admits its own tags: vehicle_s answers to Vehicle, humans_s to both Player and
    // Human. An untagged body breaks nothing even with both flags set.
    const Case cases[] = {
        {true, false, "Vehicle", true},  {true, false, "Player", false}, {true, false, "Human", false},
        {false, true, "Vehicle", false}, {false, true, "Player", true},  {false, true, "Human", true},
        {true, true, "Untagged", false},
    };
    for (const Case& c : cases) {
        // Breaking cannot be undone, so the scene is built anew for each case. The loop ends on a
        // SetUp, which the framework's own TearDown then matches.
        TearDown();
        SetUp();
        breakable->vehicle_s = c.vehicle;
        breakable->humans_s = c.humans;
        throwAt(c.tag);
        run(1.0f);
        SCOPED_TRACE(std::string(c.tag) + (c.vehicle ? " vehicle_s" : "") + (c.humans ? " humans_s" : ""));
        // A whole prop has only its collider; the rigid body is added when it breaks, so its
        // presence is a sign of breaking in itself.
        EXPECT_EQ(prop->getComponent<Rigidbody>() != nullptr, c.breaks);
        EXPECT_EQ(sound() != nullptr, c.breaks);
        EXPECT_EQ(countNamed(*scene, "Litter"), c.breaks ? 1 : 0);
    }
}

TEST_F(PropTest, BreaksOnceWithOneSoundAndOneExtraThenGoes) {
    breakable->vehicle_s = true;
    throwAt("Vehicle");
    run(0.5f);
    ASSERT_NE(sound(), nullptr);
    EXPECT_EQ(prop->getComponent<Rigidbody>()->mass, 12);
    // The flag is lowered once the litter has been placed, so later hits find it off.
    EXPECT_FALSE(breakable->template_instantiate);
    EXPECT_EQ(breakable->DestroyAudio.get(), prop->findChild("DestroySound1"));
    // Hit again, and again: still the one sound and the one piece of litter.
    throwAt("Vehicle", 9);
    run(0.5f);
    throwAt("Vehicle", 9)->setPosition(prop->position() + Vec3(3, 0.5f, 0));
    run(0.5f);
    EXPECT_EQ(sound()->playCount, 1);
    EXPECT_EQ(countNamed(*scene, "DestroySound1"), 1);
    EXPECT_EQ(countNamed(*scene, "Litter"), 1);
    // destroytime (3 s) after breaking it is gone, its sound with it.
    run(1.0f);
    EXPECT_FALSE(prop->isDestroyed());
    // 2.5 s have run so far and 3.7 s will have after this. The break came within the first 0.5 s,
    // so the removal 3 s later falls between 3.0 and 3.5 s, inside this step.
    run(1.2f);
    EXPECT_EQ(scene->find("Prop"), nullptr);
    EXPECT_EQ(countNamed(*scene, "DestroySound1"), 0);
}

// A car's break sets full 3D sound, a linear fall-off and a reach of 70 m but leaves the minimum
// distance alone. A person's break sets only the minimum distance, to 5 m.
TEST_F(PropTest, TheCarsBreakIsHeardFarAPersonsUsesTheSourceDefaults) {
    struct Case {
        const char* tag;
        float blend, minDistance, maxDistance;
        int rolloff;
    };
    // The expected values are taken from an untouched source, so the test holds even if the
    // platform's defaults change.
    const AudioSource defaults;
    const Case cases[] = {{"Vehicle", 1, defaults.minDistance, 70, int(RolloffMode::Linear)},
                          {"Human", defaults.spatialBlend, 5, defaults.maxDistance, defaults.rolloff}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Both flags are on, so the tag of the thrown body alone decides which sound settings are
        // used.
        breakable->vehicle_s = breakable->humans_s = true;
        throwAt(c.tag);
        run(0.5f);
        SCOPED_TRACE(c.tag);
        const AudioSource* a = sound();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->clip, "prop_break");
        EXPECT_FALSE(a->loop);
        EXPECT_EQ(a->playCount, 1);
        EXPECT_EQ(a->spatialBlend, c.blend);
        EXPECT_EQ(a->minDistance, c.minDistance);
        EXPECT_EQ(a->maxDistance, c.maxDistance);
        EXPECT_EQ(a->rolloff, c.rolloff);
    }
}

// --- Far-away removal -----------------------------------------------------------------------

struct FarRemovalTest : tvtest::EngineTest {
    PopulationManager* manager = nullptr;
    GameObject* player = nullptr;
    GameObject* camera = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        player = scene->createObject("Player");
        camera = scene->createObject("Main Camera");
        camera->addComponent<Camera>();
        manager = scene->createObject("Population")->addComponent<PopulationManager>();
        manager->player = player;
        // Starting at five makes a single removal readable as four and would show a counter
        // lowered twice.
        manager->currentPedestrians = 5;
        manager->currentTrafficCars = 5;
    }
    /// A counted walker or car: a root with its body below, the removal on a child of the root.
    GameObject* counted(const Vec3& at, bool human) {
        GameObject* root = scene->createObject(human ? "Walker" : "Traffic");
        root->setPosition(at);
        GameObject* body = scene->createObject("body", root);
        body->addComponent<MeshRenderer>();
        // The component sits on a child, so it has to remove the root it is given and not merely
        // its own object.
        auto* far = scene->createObject("removal", root)->addComponent<DestroySceneObject>();
        far->myRoot = root;
        // The renderer's object is a separate child, so sight is judged by the body and not by the
        // removal's own place.
        far->myBody = body->getComponent<MeshRenderer>();
        // Exactly one of the two flags is set, and it decides which of the manager's counters
        // drops.
        far->human = human;
        far->vehicle = !human;
        return root;
    }
    // The left-handed form makes +Z the forward direction, so (0, 0, 1) looks at objects with
    // positive z. The direction must be neither zero nor vertical, or there is no level side axis
    // to build from.
    void lookAt(const Vec3& dir) { camera->setRotation(glm::quatLookAtLH(glm::normalize(dir), Vec3(0, 1, 0))); }
};

// Both conditions are needed: the walker at 100 m is unseen but near, the one at 200 m ahead is
// far but seen, and only the car at 200 m behind fulfils both. Checks come every 1.5 s, so nothing
// happens by 1.4 s and the car is gone by 1.6 s.
TEST_F(FarRemovalTest, GoesOnlyBeyondTheDistanceAndOutOfEverySightAndLowersItsCounter) {
    lookAt({0, 0, 1});
    const Ref<GameObject> nearBy = counted({0, 0, -100}, true);   // behind the camera, within 150
    const Ref<GameObject> inView = counted({0, 0, 200}, true);    // far, straight ahead
    const Ref<GameObject> behind = counted({0, 0, -200}, false);  // far, behind
    run(1.4f);
    EXPECT_TRUE(behind) << "checked before 1.5 s";
    run(0.2f);
    EXPECT_FALSE(behind) << "far and unseen: removed at the first check";
    EXPECT_EQ(manager->currentTrafficCars, 4);
    EXPECT_EQ(manager->currentPedestrians, 5);
    // Runs to 4.6 s, past the checks at 3.0 and 4.5 s, so the two that remain have been passed
    // over repeatedly and not just once.
    run(3.0f);
    EXPECT_TRUE(nearBy);
    EXPECT_TRUE(inView) << "seen by the camera";
    // The camera turns away: the far walker goes at the next check.
    lookAt({0, 0, -1});
    // A little longer than the interval of 1.5 s, so a check falls inside it whatever the phase.
    // The near walker is now in front of the camera and stays in any case.
    run(1.6f);
    EXPECT_FALSE(inView);
    EXPECT_EQ(manager->currentPedestrians, 4);
    EXPECT_TRUE(nearBy);
}

TEST_F(FarRemovalTest, ACamerasLayerDistanceHidesWhatItWouldNotDraw) {
    lookAt({0, 0, 1});
    camera->getComponent<Camera>()->layerCullDistances[3] = 160;
    const Ref<GameObject> car = counted({0, 0, 200}, false);
    // The layer belongs to the body's renderer. At 200 m it is beyond the 160 m set for layer 3,
    // so the car counts as unseen although the camera looks straight at it.
    car->findChild("body")->getComponent<MeshRenderer>()->layer = 3;
    run(1.6f);
    EXPECT_FALSE(car) << "beyond its layer's 160 m the camera does not see it";
}

TEST_F(FarRemovalTest, ARootThatDoesNotHoldItIsNotRemovedAgainAndAgain) {
    lookAt({0, 0, 1});
    GameObject* stranger = scene->createObject("Stranger");
    GameObject* walker = counted({0, 0, -200}, true);
    // The stranger is not above the component in the tree, so destroying it would not end the
    // component, which would then lower the counter again at each check.
    walker->findChild("removal")->getComponent<DestroySceneObject>()->myRoot = stranger;
    // Five seconds cover three checks, at 1.5, 3.0 and 4.5 s. Repeated removals would bring the
    // counter down to 2 instead of 4.
    run(5);
    // Its own object goes instead, once, and the counter drops once.
    EXPECT_NE(scene->find("Stranger"), nullptr);
    EXPECT_EQ(walker->findChild("removal"), nullptr);
    EXPECT_EQ(manager->currentPedestrians, 4);
    EXPECT_TRUE(tvtest::logMentions(log, "does not hold it"));
}

// --- Small helpers --------------------------------------------------------------------------

using CityHelpers = tvtest::EngineTest;

// No lifetime is set, so this pins the default of 10 s: the object is there after 9.9 s and gone
// after 10.1 s.
TEST_F(CityHelpers, TimedRemovalAfterItsLifetime) {
    GameObject* o = scene->createObject("Dust");
    o->addComponent<DestroyTimeObject>();
    run(9.9f);
    EXPECT_NE(scene->find("Dust"), nullptr);
    run(0.2f);
    EXPECT_EQ(scene->find("Dust"), nullptr);
}

// The limit is strict: 51.9 m plays and 52.0 m does not. Both objects are at height 1, so the
// distance is simply the camera's x.
TEST_F(CityHelpers, AFountainRunsWithin52MetresOfTheCamera) {
    struct Case {
        float distance;
        bool plays;
    };
    for (const Case c : {Case{51.9f, true}, Case{52.0f, false}, Case{10, true}, Case{200, false}}) {
        GameObject* cam = scene->createObject("Cam");
        GameObject* f = scene->createObject("Fountain");
        f->setPosition({0, 1, 0});
        cam->setPosition({c.distance, 1, 0});
        // The particles must not play on their own before the first look, or the early check below
        // would fail.
        auto* water = f->addComponent<ParticleSystem>();
        f->addComponent<fountain_distance>()->main_camera = cam;
        run(1.9f);
        EXPECT_FALSE(water->isPlaying()) << "first look after 2 s";
        run(0.2f);
        EXPECT_EQ(water->isPlaying(), c.plays) << c.distance;
        // It follows the camera, both ways.
        cam->setPosition({c.plays ? 60.0f : 5.0f, 1, 0});
        // The looks come at 2 s and 4 s. 1.9 + 0.2 + 2.0 = 4.1 s, so exactly one more has happened
        // since the camera was moved across the limit.
        run(2.0f);
        EXPECT_EQ(water->isPlaying(), !c.plays) << c.distance;
        // Both are removed, with a frame to finish it, before the next case creates objects of the
        // same names.
        scene->destroy(f);
        scene->destroy(cam);
        frame();
    }
}

// The array index is the layer number. The component copies its distances to the camera each
// frame, so a value written to the camera directly lasts only until the next one.
TEST_F(CityHelpers, LayerDistancesReachTheCameraEveryFrame) {
    GameObject* o = scene->createObject("Main Camera");
    auto* cam = o->addComponent<Camera>();
    cam->farClipPlane = 1000;
    auto* layers = o->addComponent<Layer_Distance>();
    layers->distances[8] = 130;
    frame();
    EXPECT_EQ(cam->cullDistance(8), 130);
    EXPECT_EQ(cam->cullDistance(0), 1000) << "0 keeps the far limit";
    cam->layerCullDistances[8] = 5;  // someone else changes it: set back the next frame
    layers->distances[9] = 260;
    frame();
    EXPECT_EQ(cam->cullDistance(8), 130);
    EXPECT_EQ(cam->cullDistance(9), 260);
}

// 360 / 7.2 is 50 degrees a second, so 3.6 s give 180. At 0.02 s a step that is 180 steps of one
// degree, which keeps the sum close to exact.
TEST_F(CityHelpers, ASpinnerTurnsOnceIn7Point2SecondsUpright) {
    GameObject* o = scene->createObject("Marker");
    // A tilted start shows that the spinner sets the tilt to zero itself.
    o->setEulerAngles({20, 0, 10});
    auto* spin = o->addComponent<Miss_check_rotate>();
    run(3.6f, 0.02f);
    EXPECT_NEAR(spin->rotate_y, 180, 0.01f);
    EXPECT_NEAR(o->eulerAngles().y, 180, 0.01f);
    EXPECT_NEAR(glm::dot(o->up(), Vec3(0, 1, 0)), 1, 1e-5f) << "no tilt";
    run(3.6f, 0.02f);
    EXPECT_NEAR(spin->rotate_y, 360, 0.01f);
    // After a whole turn the angle could be read as 0 or as 360, so the direction is compared
    // instead. rotate_y itself is not wrapped and stands at 360.
    EXPECT_NEAR(glm::dot(o->forward(), Vec3(0, 0, 1)), 1, 1e-5f) << "a whole turn";
}

TEST_F(CityHelpers, ReparentingKeepsThePlaceInTheWorld) {
    GameObject* parent = scene->createObject("Main Camera");
    parent->setPosition({10, 2, 3});
    // The parent is both moved and turned. If the child kept its local numbers instead of its
    // world place, it would land near (10, 2, 3) and fail the check.
    parent->setEulerAngles({0, 90, 0});
    GameObject* o = scene->createObject("Marker");
    o->setPosition({1, 1, 1});
    o->addComponent<Parent_to_SceneObject>()->Parent_name = "Main Camera";
    GameObject* lost = scene->createObject("Lost");
    lost->addComponent<Parent_to_SceneObject>()->Parent_name = "Nobody";
    frame();
    EXPECT_EQ(o->parent(), parent);
    EXPECT_NEAR(glm::length(o->position() - Vec3(1, 1, 1)), 0, 1e-4f);
    // A name that is not found leaves the object at the top of the scene and is reported in the
    // log.
    EXPECT_EQ(lost->parent(), nullptr);
    EXPECT_TRUE(tvtest::logMentions(log, "no object named 'Nobody'"));
}

TEST_F(CityHelpers, ACarIsPaintedInOneColourOfItsListOnItsOwnMaterial) {
    const std::vector<Color> colours = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    MaterialLibrary& materials = *materialLibrary(*scene);
    // White is not in the list, so an unpainted car would fail the colour check, and paint put on
    // the shared material would show at the end.
    materials.get("traffic_paint").color = {1, 1, 1, 1};
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        GameObject* body = scene->createObject("body");
        auto* r = body->addComponent<MeshRenderer>();
        r->material = "traffic_paint";
        body->addComponent<AIcar_randomcolor>()->car_colors = colours;
        frame();
        // The component has replaced the renderer's material name by now, so the lookup goes
        // through the new name.
        const Color c = materials.get(r->material).color;
        EXPECT_NE(r->material, "traffic_paint");
        EXPECT_TRUE(std::find(colours.begin(), colours.end(), c) != colours.end());
        seen.insert(r->material);
    }
    // The set holds material names, so three entries for 30 cars mean that cars of one colour
    // share a material. With even, independent draws the chance of missing a colour is about 3 *
    // (2/3)^30, or 1.6 in 100,000.
    EXPECT_EQ(seen.size(), 3u) << "every colour drawn in 30 cars";
    EXPECT_EQ(materials.get("traffic_paint").color, (Color{1, 1, 1, 1})) << "the shared material stays";
}

}  // namespace
