// The shipped city's pedestrians: they keep to the pavements and cross the streets at the
// crossings, and the player's car driven into one at 30 km/h kills it and its ragdoll falls.
#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "city/ai_character_control.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "support/engine_services.h"

using namespace tv;

namespace {

// The city's own walkers: placed on the pavements or talking in pairs (the population manager's
// stand where its spawn points put them, and are left to its tests).
bool placed(const AICharacterControl& p) {
    const std::string& n = p.gameObject().name();
    return n.rfind("Talking_pair_", 0) == 0 || (n.rfind("Pedestrian_", 0) == 0 && n.size() > 11 && std::isdigit(static_cast<unsigned char>(n[11])));
}

struct ShippedCity : ::testing::Test, tvtest::EngineServices {
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
    NavSystem* nav = nullptr;
    void SetUp() override {
        engine = makeEngine();
        const SceneLoadResult r = engine->loadSceneFile(std::filesystem::path(TORVIK_ASSETS) / "scenes/city.json");
        ASSERT_TRUE(r.ok) << r.describe();
        scene = engine->scene();
        nav = engine->system<NavSystem>();
        engine->frame(1.0f / 60);
        ASSERT_TRUE(nav->waitForMesh());
    }
    void TearDown() override {
        engine.reset();
        ComponentRegistry::instance().resetAllShared();
    }
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) engine->frame(1.0f / 60);
    }
};

}  // namespace

TEST_F(ShippedCity, PedestriansWalkThePavementsAndCrossAtCrossings) {
    std::map<uint64_t, Vec3> start;
    for (AICharacterControl* p : scene->findComponents<AICharacterControl>()) start[p->gameObject().id()] = p->gameObject().position();
    ASSERT_GE(start.size(), 40u);
    std::map<NavArea, int> samples;
    int offMesh = 0;
    for (int s = 0; s < 120; ++s) {
        run(0.5);
        for (AICharacterControl* p : scene->findComponents<AICharacterControl>()) {
            if (!placed(*p)) continue;
            // A body counts where its centre is, give or take its own radius.
            const Vec3 at = p->gameObject().position();
            std::optional<NavArea> area = nav->mesh()->areaAt(at);
            if (area == NavArea::Road && nav->mesh()->samplePosition(at, 0.3f, kNavWalkerMask)) area = NavArea::Pavement;
            if (area) ++samples[*area];
            else ++offMesh;
        }
    }
    EXPECT_EQ(samples[NavArea::Road], 0) << "walkers stepped onto a roadway";
    EXPECT_GT(samples[NavArea::Crossing], 0) << "nobody crossed a street";
    EXPECT_GT(samples[NavArea::Pavement], 40 * 100);
    EXPECT_LT(offMesh, 40) << "walkers left the mesh";
    int walked = 0;
    for (AICharacterControl* p : scene->findComponents<AICharacterControl>()) {
        auto it = start.find(p->gameObject().id());
        if (it != start.end() && glm::distance(it->second, p->gameObject().position()) > 20) ++walked;
    }
    EXPECT_GT(walked, 30);
}

TEST_F(ShippedCity, CarAtThirtyKilometresAnHourKillsAPedestrianAndItsRagdollFalls) {
    run(1);
    Ref<GameObject> victim = scene->findPath("Pedestrians/Pedestrian_3");
    ASSERT_TRUE(victim);
    GameObject* car = scene->find("PlayerCar");
    ASSERT_NE(car, nullptr);
    // The pedestrian stands on the pavement; the car comes at it along the pavement, a little
    // off its middle. The hit knocks it down; the car pressing on kills it once it is weak.
    victim->getComponent<NavMeshAgent>()->Stop();
    run(0.5);
    const Vec3 at = victim->position();
    const Vec3 along = glm::normalize(Vec3(victim->forward().x, 0, victim->forward().z));
    const Vec3 side = glm::cross(along, Vec3(0, 1, 0));
    car->setPosition(at - along * 10.0f + side * 0.5f + Vec3(0, 0.6f, 0));
    car->setRotation(glm::angleAxis(std::atan2(along.x, along.z), Vec3(0, 1, 0)));
    auto* body = car->getComponent<Rigidbody>();
    const float speed = 30 / 3.6f;
    for (int i = 0; i < 90 && victim && victim->getComponent<AICharacterControl>(); ++i) {
        // Held at 30 km/h until the hit, as a driver holding the throttle would.
        const Vec3 v = body->velocity();
        body->setVelocity(along * speed + Vec3(0, v.y, 0));
        run(1.0 / 60);
    }
    ASSERT_TRUE(victim);
    EXPECT_EQ(victim->getComponent<AICharacterControl>(), nullptr) << "the pedestrian lives";
    GameObject* hips = victim->findChild("Ragdoll/hips");
    ASSERT_NE(hips, nullptr);
    EXPECT_FALSE(hips->getComponent<Rigidbody>()->isKinematic);
    run(3);
    EXPECT_LT(hips->position().y, at.y + 0.5f) << "the body lies on the ground";
    EXPECT_GT(glm::dot(hips->position() - at, along), 1.0f) << "the body flew on with the car";
    run(7.5);
    EXPECT_FALSE(victim) << "the body is removed ten seconds after death";
}
