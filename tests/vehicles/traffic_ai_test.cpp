// Traffic: the lanes of the road network, a driver that keeps its lane, picks a way at a
// junction, stops for what is ahead and drives on, and the population manager that makes cars
// out of view and replaces one stuck for long.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/camera_visibility.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/vehicles/population_manager.h"
#include "platform/vehicles/road_network.h"
#include "platform/vehicles/traffic_car.h"
#include "platform/vehicles/vehicle_controller.h"
#include "support/engine_fixture.h"

using namespace tv;

namespace {

// A crossroads of two 300 m streets on flat ground, and a traffic car as the city builds them.
const std::string kCity = R"({
  "scene": "traffic",
  "objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
    {"name": "Player", "position": [0, 0, 0]},
    {"name": "Population", "components": [
      {"type": "RoadNetwork", "fields": {
        "roadStarts": [[-150, 0, 0], [0, 0, -150]], "roadEnds": [[150, 0, 0], [0, 0, 150]],
        "junctions": [[0, 0, 0]], "laneOffset": 3.5, "junctionClear": 10}},
      {"type": "PopulationManager", "fields": {
        "player": "Player", "network": "Population", "trafficTemplates": ["Car", "NoSuchCar"],
        "pedestrianTemplates": ["Walker"], "minTrafficCars": 0, "maxTrafficCars": 0,
        "minPedestrians": 0, "maxPedestrians": 0, "trafficRingMin": 20, "trafficRingMax": 120}}]}
  ],
  "templates": [
    {"name": "Car", "components": [
      {"type": "Rigidbody", "fields": {"mass": 1100, "angularDrag": 0.1}},
      {"type": "BoxCollider", "fields": {"size": [1.7, 1.2, 4.0], "center": [0, 0.5, 0]}},
      {"type": "VehicleController", "fields": {"enginePower": 45, "maxForwardSpeed": 60, "keyboardControl": false}},
      {"type": "TrafficCar", "fields": {"halfLength": 2.0, "stuckSeconds": 4}}],
     "children": [
      {"name": "body", "components": [{"type": "MeshRenderer", "fields": {"mesh": "box"}}]},
      {"name": "FL", "position": [-0.75, 0, 1.35], "components": [{"type": "WheelCollider", "fields": {"radius": 0.33, "suspensionDistance": 0.36, "steer": true}}]},
      {"name": "FR", "position": [0.75, 0, 1.35], "components": [{"type": "WheelCollider", "fields": {"radius": 0.33, "suspensionDistance": 0.36, "steer": true}}]},
      {"name": "BL", "position": [-0.75, 0, -1.35], "components": [{"type": "WheelCollider", "fields": {"radius": 0.33, "suspensionDistance": 0.36, "motor": true}}]},
      {"name": "BR", "position": [0.75, 0, -1.35], "components": [{"type": "WheelCollider", "fields": {"radius": 0.33, "suspensionDistance": 0.36, "motor": true}}]}]}
  ]
})";

// Fixture that loads the small city afresh for each test. The population manager's car and
// pedestrian limits are zero in the scene text, so the only traffic is what a test places with
// carOn or asks for with SetTrafficCars.
struct TrafficTest : tvtest::EngineTest {
    RoadNetwork* net = nullptr;
    PopulationManager* manager = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(loadSceneText(*scene, kCity, "traffic.json").ok);
        net = scene->find("Population")->getComponent<RoadNetwork>();
        manager = scene->find("Population")->getComponent<PopulationManager>();
        // One frame runs before the test body. The log lines about the two missing templates are
        // read with no further frame, so they must be written by the end of this one.
        frame();
    }
    /// The lane that runs the way `dir` goes, with its far end at the crossroads.
    int laneTowardsCentre(const Vec3& dir) const {
        for (size_t i = 0; i < net->lanes().size(); ++i) {
            const auto& l = net->lanes()[i];
            // Two lanes of a street run the same way, one towards the crossroads and one away from
            // it. The junction flag on the far node picks the first. The result is -1 when none
            // fits.
            if (glm::dot(l.dir, dir) > 0.99f && net->nodes()[size_t(l.to)].junction) return int(i);
        }
        return -1;
    }
    /// A traffic car on a lane, `along` metres from its start.
    TrafficCar* carOn(int lane, float along) {
        const auto& l = net->lanes()[size_t(lane)];
        // The car is dropped from 0.6 m above the lane. A model faces +Z, so the yaw is atan2(x,
        // z): a lane along +X gives atan2(1, 0), a quarter turn.
        GameObject* o = scene->instantiate(scene->findTemplate("Car"), net->pointOn(lane, along) + Vec3(0, 0.6f, 0),
                                           glm::angleAxis(std::atan2(l.dir.x, l.dir.z), Vec3(0, 1, 0)));
        auto* car = o->getComponent<TrafficCar>();
        // The network is set before placeOn, because the lane number means nothing without it.
        car->network = net;
        car->placeOn(lane, along);
        return car;
    }
    // The speed is in the same unit as the controller's maxForwardSpeed, which is 60 in the
    // template.
    float speed(const TrafficCar* c) const { return c->gameObject().getComponent<VehicleController>()->speed; }
};

TEST_F(TrafficTest, LanesKeepRightAndAJunctionOffersEveryWayButBack) {
    // Two roads cut at the crossroads: four pieces, a lane each way on each.
    ASSERT_EQ(net->lanes().size(), 8u);
    for (size_t i = 0; i < net->lanes().size(); ++i) {
        const auto& l = net->lanes()[i];
        // Right of a direction (x, z) is (z, -x) on the ground. Eastward (1, 0) gives (0, -1), so
        // the eastbound lane lies at z = -3.5.
        const Vec3 right(l.dir.z, 0, -l.dir.x);
        const Vec3 centre = net->nodes()[size_t(l.from)].position;
        EXPECT_NEAR(glm::dot(l.start - centre, right), 3.5f, 1e-4f) << "lane " << i << " keeps right";
        // The reverse link must hold both ways: the reverse of a lane's reverse is the lane
        // itself.
        EXPECT_EQ(net->lanes()[size_t(l.reverse)].reverse, int(i));
    }
    const int east = laneTowardsCentre({1, 0, 0});
    ASSERT_GE(east, 0);
    // The lane stops 10 m short of the centre (junctionClear) and 3.5 m to the side (laneOffset),
    // so its end lies at (-10, -3.5) and its distance from the origin is the hypotenuse of the
    // two.
    EXPECT_NEAR(glm::length(net->lanes()[size_t(east)].end), std::hypot(10.0f, 3.5f), 1e-3f) << "clear of the crossroads";
    const std::vector<int> ways = net->choicesAfter(east);
    ASSERT_EQ(ways.size(), 3u) << "left, straight on, right";
    for (int w : ways) EXPECT_NE(w, net->lanes()[size_t(east)].reverse);
    // At the far end of a street only the way back is left.
    const int out = ways[0];
    EXPECT_EQ(net->choicesAfter(out), std::vector<int>{net->lanes()[size_t(out)].reverse});
    float along = 0;
    // The point lies half a metre from the lane's line at z = -3.5. The lane starts at x = -150,
    // so x = -50 is 100 m along it. The direction passed in matches the lane's own, and the next
    // check asks from the other side of the street with the opposite one.
    EXPECT_EQ(net->nearestLane({-50, 0, -3}, {1, 0, 0}, &along), east);
    EXPECT_NEAR(along, 100, 1e-3f) << "from the street's end, where its lane begins";
    EXPECT_EQ(net->nearestLane({-50, 0, 3}, {-1, 0, 0}), net->lanes()[size_t(east)].reverse);
}

TEST_F(TrafficTest, WaysThatCrossTakeTheCrossroadsInTurnWaysApartTogether) {
    const int fromWest = laneTowardsCentre({1, 0, 0}), fromEast = laneTowardsCentre({-1, 0, 0});
    const int fromSouth = laneTowardsCentre({0, 0, 1});
    // The lanes leaving the crossroads, by the way they run.
    auto out = [&](const Vec3& dir) {
        // The mirror of laneTowardsCentre: the same test on direction, but the far node must not
        // be the junction, which leaves the lane that runs away from it.
        for (size_t i = 0; i < net->lanes().size(); ++i)
            if (glm::dot(net->lanes()[i].dir, dir) > 0.99f && !net->nodes()[size_t(net->lanes()[i].to)].junction) return int(i);
        return -1;
    };
    const int east = out({1, 0, 0}), west = out({-1, 0, 0}), north = out({0, 0, 1}), south = out({0, 0, -1});
    // Any lane towards the centre would do here, as they all end at the same node.
    const int node = net->lanes()[size_t(fromWest)].to;
    // Stand-ins for the cars: any component serves as the one who asks.
    auto asker = [&](const char* name) { return scene->createObject(name)->addComponent<MeshRenderer>(); };
    const Component* a = asker("A");
    const Component* b = asker("B");
    struct Case {
        const char* what;
        // Lane numbers of the way in and the way out, for the first and the second asker.
        int aFrom, aTo, bFrom, bTo;
        bool together;
    };
    const Case cases[] = {
        {"straight on, both ways", fromWest, east, fromEast, west, true},
        {"right turns from opposite sides", fromWest, south, fromEast, north, true},
        {"straight across each other", fromWest, east, fromSouth, north, false},
        {"left turn across the oncoming", fromWest, north, fromEast, west, false},
        {"into the same lane", fromWest, north, fromSouth, north, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The first claim must succeed in every case, which also proves that the case before left
        // nothing behind at the node.
        EXPECT_TRUE(net->claim(node, a, k.aFrom, k.aTo));
        EXPECT_EQ(net->claim(node, b, k.bFrom, k.bTo), k.together);
        net->release(node, a);
        // The second asker is released even where it was refused. A refused claim is remembered as
        // waiting, as the steps below show, and could otherwise block the first claim of the next
        // case.
        net->release(node, b);
    }
    // Asked first, first through: a car waiting for a crossing way keeps a later one out whose
    // way crosses its own, even when that one would fit beside the car inside.
    const Component* first = asker("First");
    const Component* second = asker("Second");
    ASSERT_TRUE(net->claim(node, a, fromWest, east));
    EXPECT_FALSE(net->claim(node, first, fromSouth, north)) << "crosses the one inside";
    // The wait has to outlast a frame in which the first asker does not ask again.
    frame();
    // Turning right from the east fits beside the car going straight on from the west. It ends in
    // the same northbound lane that the waiting car wants, though, so letting it in would pass
    // over the one who asked earlier.
    EXPECT_FALSE(net->claim(node, second, fromEast, north)) << "fits beside, but crosses the one waiting";
    net->release(node, a);
    EXPECT_TRUE(net->claim(node, first, fromSouth, north));
    // Only the granted way counts as a claimant; the second asker, refused above, does not.
    EXPECT_EQ(net->claimants(node), 1);
}

TEST_F(TrafficTest, DriversPickEachWayAtTheCrossroads) {
    const int east = laneTowardsCentre({1, 0, 0});
    std::set<int> picked;
    // All the cars are put on the same spot, which does no harm because no frame runs between
    // them. The choice is read at once, so it must be made by the time carOn returns. With even,
    // independent picks, 24 draws miss one of three ways about twice in ten thousand runs: 3 *
    // (2/3)^24.
    for (int i = 0; i < 24; ++i) picked.insert(carOn(east, 20)->nextLane);
    const std::vector<int> ways = net->choicesAfter(east);
    EXPECT_EQ(picked, std::set<int>(ways.begin(), ways.end()));
}

TEST_F(TrafficTest, ACarKeepsItsLaneAtCruisingSpeedAndTakesItsTurn) {
    TrafficCar* car = carOn(laneTowardsCentre({1, 0, 0}), 10);
    run(6);
    // After six seconds the car must have settled near its own cruiseSpeed, which the test reads
    // from the car, not from the template.
    EXPECT_NEAR(speed(car), car->cruiseSpeed, 6);
    EXPECT_LT(std::abs(net->offsetFrom(car->lane, car->gameObject().position())), 0.6f);
    // Through the crossroads and out on the way it chose.
    const int chosen = car->nextLane;
    run(14);
    // In the time given the car may also have reached the end of the street and turned back. Its
    // lane then begins at the node where the chosen one ends, and that counts as right too.
    EXPECT_TRUE(car->lane == chosen || net->lanes()[size_t(car->lane)].from == net->lanes()[size_t(chosen)].to) << car->lane;
    EXPECT_LT(std::abs(net->offsetFrom(car->lane, car->gameObject().position())), 1.0f);
    // An up vector of 0.95 allows a lean of about 18 degrees, so this fails for a car that tipped
    // over in the turn.
    EXPECT_GT(car->gameObject().up().y, 0.95f);
}

TEST_F(TrafficTest, StopsForWhatIsAheadAndDrivesOnWhenTheWayIsFree) {
    struct Case {
        const char* what;
        float radius;  // how far its body reaches back towards the car
    };
    for (const Case c : {Case{"Vehicle", 2.2f}, Case{"Human", 0.3f}, Case{"Player", 0.3f}, Case{"Traffic", 2.0f}}) {
        // Each case gets a new city. The framework has already called SetUp once and calls
        // TearDown once at the end, so tearing down first keeps the calls in pairs. SetUp also
        // replaces net and manager, so lanes and points are looked up only after it.
        TearDown();
        SetUp();
        SCOPED_TRACE(c.what);
        const int lane = laneTowardsCentre({1, 0, 0});
        const Vec3 at = net->pointOn(lane, 90);
        GameObject* ahead;
        if (std::string(c.what) == "Traffic") {
            // Another traffic car waiting in front, itself stopped by the player's car.
            box("Blocker", at + Vec3(8, 0.6f, 0), {1.7f, 1.2f, 4})->setTag("Vehicle");
            // This car is free to creep up to its blocker, so the gap below is measured from where
            // it stands at the end, not from where it was placed.
            ahead = &carOn(lane, 90)->gameObject();
        } else {
            ahead = box("Ahead", at + Vec3(0, 0.6f, 0), {0.6f, 1.2f, 0.6f});
            ahead->setTag(c.what);
        }
        TrafficCar* car = carOn(lane, 20);
        run(16);
        // The lane runs along +X, so the difference in x is the distance between centres. Taking
        // off half the car and the obstacle's reach leaves the free space: with a Human at x =
        // -60, a gap of 1 m puts the car's centre at -60 - 1 - 2 - 0.3 = -63.3.
        const float gap = ahead->position().x - car->gameObject().position().x - car->halfLength - c.radius;
        EXPECT_LT(speed(car), 1.0f);
        EXPECT_TRUE(car->obstacleAhead);
        EXPECT_GT(gap, 1.0f) << "it touched";
        EXPECT_LT(gap, car->stopGap + 4);
        // The way clears: it drives on.
        scene->destroy(std::string(c.what) == "Traffic" ? scene->find("Blocker") : ahead);
        run(5);
        EXPECT_GT(speed(car), 15.0f);
    }
}

TEST_F(TrafficTest, PushedOffItsLaneItFindsItAgain) {
    TrafficCar* car = carOn(laneTowardsCentre({0, 0, 1}), 10);
    run(3);
    // The lane runs along +Z, so 9 m/s along +X throws the car to its right, away from the
    // oncoming lane.
    car->gameObject().getComponent<Rigidbody>()->setVelocity({9, 0, 4});
    run(10);
    EXPECT_GT(speed(car), 15.0f);
    // The offset is taken from the lane the car is on by now, which need not be the one it started
    // on.
    EXPECT_LT(std::abs(net->offsetFrom(car->lane, car->gameObject().position())), 1.0f);
    EXPECT_GT(car->gameObject().up().y, 0.95f);
}

TEST_F(TrafficTest, CarsAreMadeInTheRingOutOfViewAndUpToTheirNumber) {
    // The missing names are reported but do not stop the manager: the six cars below come from the
    // one template that exists.
    EXPECT_TRUE(tvtest::logMentions(log, "no traffic car template 'NoSuchCar'"));
    EXPECT_TRUE(tvtest::logMentions(log, "no pedestrian template 'Walker'"));
    GameObject* cam = scene->createObject("Main Camera");
    cam->setPosition({0, 2, 0});
    cam->setRotation(glm::quatLookAtLH(Vec3(1, 0, 0), Vec3(0, 1, 0)));
    // The far plane lies well beyond the ring's 120 m, so the whole eastern street counts as in
    // view and distance alone hides nothing there.
    cam->addComponent<Camera>()->farClipPlane = 1000;
    manager->SetTrafficCars(6);
    // Long enough for all six to be made, short enough that they have hardly moved. The 0.1
    // tolerances below cover that movement.
    run(0.1f);
    ASSERT_EQ(manager->trafficCars().size(), 6u);
    EXPECT_EQ(manager->currentTrafficCars, 6);
    for (const TrafficCar* c : manager->trafficCars()) {
        const Vec3 p = c->gameObject().position();
        // The player stands at the origin, so the distance from there is the distance from the
        // ring's centre.
        const float d = glm::length(Vec2(p.x, p.z));
        EXPECT_GE(d, 20 - 0.1f);
        EXPECT_LE(d, 120 + 0.1f);
        EXPECT_FALSE(seenByAnyCamera(c->body())) << p.x << "," << p.z;
        EXPECT_LT(std::abs(net->offsetFrom(c->lane, p)), 0.1f);
        for (const TrafficCar* o : manager->trafficCars())
            if (o != c) {
                EXPECT_GE(glm::length(o->gameObject().position() - p), manager->carSpacing - 0.1f);
            }
    }
    run(2);
    EXPECT_EQ(manager->trafficCars().size(), 6u) << "no more than the number";
}

TEST_F(TrafficTest, OneStuckForLongIsReplacedOnceNoCameraSeesIt) {
    const int lane = laneTowardsCentre({1, 0, 0});
    // The box is 1.7 m long along this lane, so its near side is at x = -90.85. The car placed
    // below has its nose at x = -108 and has some 17 m to drive before it must wait.
    box("Parked", net->pointOn(lane, 60) + Vec3(0, 0.6f, 0), {1.7f, 1.2f, 4})->setTag("Vehicle");
    GameObject* cam = scene->createObject("Main Camera");
    // The camera stands 10 m into the street on the lane's own line and looks along it, with the
    // car 30 m in front.
    cam->setPosition({-140, 3, -3.5f});
    cam->setRotation(glm::quatLookAtLH(Vec3(1, 0, 0), Vec3(0, 1, 0)));
    cam->addComponent<Camera>()->farClipPlane = 1000;
    // With no inner limit to the ring, the streets close to the player may take a car as well.
    manager->trafficRingMin = 0;
    manager->SetTrafficCars(1);
    frame();
    ASSERT_EQ(manager->trafficCars().size(), 1u);
    // Put it behind the parked car, in front of the camera.
    TrafficCar* car = manager->trafficCars()[0];
    car->gameObject().setPosition(net->pointOn(lane, 40) + Vec3(0, 0.6f, 0));
    car->gameObject().setRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    car->placeOn(lane, 40);
    // The reference turns false when the object is destroyed, while the plain car pointer would
    // dangle. That is why it is asserted before car is read again.
    const Ref<GameObject> stuck = &car->gameObject();
    // Twelve seconds cover the drive up to the box and the template's stuckSeconds of 4.
    run(12);
    ASSERT_TRUE(stuck);
    EXPECT_TRUE(car->stuck) << car->stuckTime;
    EXPECT_TRUE(stuck) << "in view: it stays";
    // Turned about, the camera sees only the last 10 m of the street behind it, so the stuck car
    // leaves its view without moving.
    cam->setRotation(glm::quatLookAtLH(Vec3(-1, 0, 0), Vec3(0, 1, 0)));
    run(0.5f);
    EXPECT_FALSE(stuck) << "out of view: removed";
    EXPECT_EQ(manager->currentTrafficCars, 1) << "and replaced";
    ASSERT_EQ(manager->trafficCars().size(), 1u);
    EXPECT_TRUE(tvtest::logMentions(log, "stuck for long, replaced"));
}

}  // namespace
