#pragma once
// Stand-ins for the population the city will have, shared by the benchmarks until the
// city-life work brings the real templates:
//   - pedestrians: a body and capsule, an 11-bone ragdoll of kinematic bodies under a
//     `playerRoot` child (colliders off while alive, as DisableRagdoll(false) leaves them),
//     bones animated every frame, three routines each, walking back and forth;
//   - traffic: raycast-vehicle cars driving laps around a block;
//   - coins: trigger spheres that spin every frame and run a routine;
//   - props: static boxes with a renderer.
// Every value is derived from an index, so two runs build the same city.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tvbench {

using tv::GameObject;
using tv::Quat;
using tv::Vec3;

/// Top of the city's ground.
constexpr float kGroundTop = 20.0f;
/// The shipped city's street grid: roads every 120 m from 610 m in both directions.
constexpr float kFirstRoad = 610.0f;
constexpr float kRoadSpacing = 120.0f;
constexpr int kRoads = 9;

/// A number in [0, 1) from an index and a salt, the same on every standard library.
inline float hash01(int i, int salt) {
    uint32_t x = static_cast<uint32_t>(i) * 0x9E3779B1u ^ static_cast<uint32_t>(salt) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return static_cast<float>(x >> 8) / 16777216.0f;
}

inline float roadLine(int i) { return kFirstRoad + kRoadSpacing * static_cast<float>(i % kRoads); }

/// A place along a street, between two crossings and clear of them by 12 m, with `room` metres
/// left before the next crossing's margin.
inline float alongStreet(int index, int salt, float room = 0) {
    const int block = static_cast<int>(hash01(index, salt + 100) * (kRoads - 1));
    return roadLine(block) + 12 + hash01(index, salt) * (kRoadSpacing - 24 - room);
}

/// Walks its body back and forth along a street and animates the ragdoll's bones; three
/// routines decide when to stop, look around and change pace, as a pedestrian's would.
class StandInPedestrian : public tv::Component {
public:
    Vec3 from{0}, to{0};
    float speed = 1.4f;
    std::vector<GameObject*> bones;

    void start() override {
        body_ = gameObject().getComponent<tv::Rigidbody>();
        startRoutine("wander", wander());
        startRoutine("idle", idle());
        startRoutine("mood", mood());
    }
    void fixedUpdate() override {
        if (!body_) return;
        const Vec3 target = forward_ ? to : from;
        Vec3 d = target - gameObject().position();
        d.y = 0;
        const float dist = std::sqrt(d.x * d.x + d.z * d.z);
        if (dist < 0.5f) forward_ = !forward_;
        const Vec3 v = body_->velocity();
        const Vec3 walk = dist > 1e-3f && !paused_ ? d / dist * speed : Vec3(0);
        body_->setVelocity({walk.x, v.y, walk.z});
    }
    void update() override {
        // A walk cycle: legs and arms swing, the spine sways.
        phase_ += deltaTime() * speed * 4.0f;
        for (size_t i = 0; i < bones.size(); ++i) {
            const float side = (i % 2 == 0) ? 1.0f : -1.0f;
            const float swing = std::sin(phase_ + static_cast<float>(i)) * 0.4f * side;
            bones[i]->setLocalRotation(glm::angleAxis(swing, Vec3(1, 0, 0)));
        }
    }

private:
    tv::Routine wander() {
        for (;;) {
            co_await tv::wait(4.0 + 4.0 * hash01(static_cast<int>(gameObject().id()), 1));
            paused_ = !paused_;
        }
    }
    tv::Routine idle() {
        for (;;) {
            co_await tv::wait(7.0 + 5.0 * hash01(static_cast<int>(gameObject().id()), 2));
            lookAround_ = !lookAround_;
        }
    }
    tv::Routine mood() {
        for (;;) {
            co_await tv::wait(11.0 + 3.0 * hash01(static_cast<int>(gameObject().id()), 3));
            speed = speed > 1.5f ? 1.3f : 1.7f;
        }
    }

    tv::Rigidbody* body_ = nullptr;
    float phase_ = 0;
    bool forward_ = true;
    bool paused_ = false;
    bool lookAround_ = false;
};

/// Drives its car round a rectangle of corners as traffic does: steer towards the next corner,
/// ease off in the turns.
class StandInDriver : public tv::Component {
public:
    std::vector<Vec3> corners;
    float cruise = 0.55f;
    /// The corner it heads for; cars start part-way along the side from corner 0 to corner 1.
    size_t next = 1;

    void start() override { car_ = gameObject().getComponent<tv::VehicleController>(); }
    void fixedUpdate() override { drive(); }
    /// Steers and throttles towards the next corner; the physics bench calls it inside the step.
    void drive() {
        if (!car_) car_ = gameObject().getComponent<tv::VehicleController>();
        if (!car_ || corners.empty()) return;
        Vec3 d = corners[next % corners.size()] - gameObject().position();
        d.y = 0;
        if (glm::length(d) < 9.0f) {
            next = (next + 1) % corners.size();
            return;
        }
        const Vec3 fwd = gameObject().forward();
        const float cross = fwd.z * d.x - fwd.x * d.z;
        const float angle = std::atan2(cross, fwd.x * d.x + fwd.z * d.z);
        car_->input.steer = std::clamp(angle / 0.5f, -1.0f, 1.0f);
        const float turn = std::abs(car_->input.steer);
        car_->input.throttle = car_->speed > 40.0f ? 0.0f : cruise * (1.0f - 0.6f * turn);
    }

private:
    tv::VehicleController* car_ = nullptr;
};

/// Spins its coin every frame and bobs it from a routine.
class StandInCoin : public tv::Component {
public:
    void start() override { startRoutine("bob", bob()); }
    void update() override {
        angle_ += deltaTime() * 3.0f;
        gameObject().setLocalRotation(glm::angleAxis(angle_, Vec3(0, 1, 0)));
    }

private:
    tv::Routine bob() {
        for (;;) {
            co_await tv::wait(0.5);
            Vec3 p = gameObject().localPosition();
            p.y += up_ ? 0.1f : -0.1f;
            up_ = !up_;
            gameObject().setLocalPosition(p);
        }
    }
    float angle_ = 0;
    bool up_ = true;
};

inline tv::MeshRenderer* renderer(GameObject* o, const char* mesh, const char* material, bool isStatic = false) {
    auto* mr = o->addComponent<tv::MeshRenderer>();
    mr->mesh = mesh;
    mr->material = material;
    mr->isStatic = isStatic;
    return mr;
}

/// A pedestrian standing on the ground at `pos`, walking to `pos + walk` and back.
inline GameObject* makePedestrian(tv::Scene& scene, const Vec3& pos, const Vec3& walk, GameObject* parent = nullptr) {
    GameObject* ped = scene.createObject("Pedestrian", parent);
    ped->setLocalPosition(pos);
    auto* rb = ped->addComponent<tv::Rigidbody>();
    rb->mass = 70;
    rb->freezeRotation = true;
    auto* capsule = ped->addComponent<tv::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    renderer(ped, "capsule", "default");
    auto* mind = ped->addComponent<StandInPedestrian>();
    mind->from = pos;
    mind->to = pos + walk;

    GameObject* root = scene.createObject("playerRoot", ped);
    root->setLocalPosition({0, 1.0f, 0});
    struct BoneDef {
        const char* name;
        int parent;  // index into the bones made so far; -1 is playerRoot
        Vec3 at;
        Vec3 size;
    };
    static const BoneDef defs[] = {
        {"Hips", -1, {0, 0, 0}, {0.32f, 0.2f, 0.2f}},
        {"Spine", 0, {0, 0.25f, 0}, {0.34f, 0.3f, 0.2f}},
        {"Head", 1, {0, 0.4f, 0}, {0.22f, 0.24f, 0.22f}},
        {"UpperArm_L", 1, {-0.22f, 0.22f, 0}, {0.1f, 0.28f, 0.1f}},
        {"LowerArm_L", 3, {0, -0.28f, 0}, {0.09f, 0.26f, 0.09f}},
        {"UpperArm_R", 1, {0.22f, 0.22f, 0}, {0.1f, 0.28f, 0.1f}},
        {"LowerArm_R", 5, {0, -0.28f, 0}, {0.09f, 0.26f, 0.09f}},
        {"UpperLeg_L", 0, {-0.1f, -0.08f, 0}, {0.14f, 0.42f, 0.14f}},
        {"LowerLeg_L", 7, {0, -0.42f, 0}, {0.12f, 0.42f, 0.12f}},
        {"UpperLeg_R", 0, {0.1f, -0.08f, 0}, {0.14f, 0.42f, 0.14f}},
        {"LowerLeg_R", 9, {0, -0.42f, 0}, {0.12f, 0.42f, 0.12f}},
    };
    for (const BoneDef& d : defs) {
        GameObject* bone = scene.createObject(d.name, d.parent < 0 ? root : mind->bones[size_t(d.parent)]);
        bone->setLocalPosition(d.at);
        bone->addComponent<tv::Rigidbody>()->isKinematic = true;
        auto* box = bone->addComponent<tv::BoxCollider>();
        box->size = d.size;
        box->setEnabled(false);  // the ragdoll is off while the pedestrian lives
        renderer(bone, "box", "default");
        mind->bones.push_back(bone);
    }
    return ped;
}

/// A sedan-sized raycast vehicle, as the physics tests build it.
inline GameObject* makeCar(tv::Scene& scene, const Vec3& pos, const Quat& rot = Quat(1, 0, 0, 0)) {
    GameObject* car = scene.createObject("Car");
    car->setLocalPosition(pos);
    car->setLocalRotation(rot);
    car->addComponent<tv::Rigidbody>()->mass = 1200;
    auto* shell = car->addComponent<tv::BoxCollider>();
    shell->size = {1.7f, 0.8f, 4.2f};
    shell->center = {0, 0.45f, 0};
    renderer(car, "box", "default");
    const float xs[] = {0.75f, -0.75f, 0.75f, -0.75f}, zs[] = {1.35f, 1.35f, -1.35f, -1.35f};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = scene.createObject("wheel", car);
        w->setLocalPosition({xs[i], 0, zs[i]});
        auto* wc = w->addComponent<tv::WheelCollider>();
        wc->steer = i < 2;
        wc->motor = i >= 2;
    }
    car->addComponent<tv::VehicleController>()->keyboardControl = false;
    return car;
}

/// Laps round the block whose south-west corner is the crossing (i, j), on the right of the road.
inline std::vector<Vec3> blockLap(int i, int j) {
    const float x0 = roadLine(i) + 3, x1 = roadLine(i + 1) - 3;
    const float z0 = roadLine(j) + 3, z1 = roadLine(j + 1) - 3;
    return {{x0, kGroundTop, z0}, {x0, kGroundTop, z1}, {x1, kGroundTop, z1}, {x1, kGroundTop, z0}};
}

inline GameObject* makeTrafficCar(tv::Scene& scene, int index) {
    const int i = index % (kRoads - 1), j = (index / (kRoads - 1)) % (kRoads - 1);
    auto lap = blockLap(i, j);
    // Start part-way along the first side, facing the second corner (north).
    const Vec3 start = glm::mix(lap[0], lap[1], 0.3f) + Vec3(0, 0.7f, 0);
    GameObject* car = makeCar(scene, start);
    auto* driver = car->addComponent<StandInDriver>();
    driver->corners = lap;
    return car;
}

/// A coin over a pavement: a trigger sphere that spins and bobs.
inline GameObject* makeCoin(tv::Scene& scene, int index, GameObject* parent) {
    GameObject* coin = scene.createObject("Coin", parent);
    const float along = alongStreet(index, 11);
    const float street = roadLine(index) + 9;
    coin->setLocalPosition(index % 2 ? Vec3(street, kGroundTop + 1, along) : Vec3(along, kGroundTop + 1, street));
    auto* s = coin->addComponent<tv::SphereCollider>();
    s->isTrigger = true;
    s->radius = 0.5f;
    renderer(coin, "cylinder", "default");
    coin->addComponent<StandInCoin>();
    return coin;
}

/// A static box (a bin, a bench, a kiosk) on a pavement.
inline GameObject* makeProp(tv::Scene& scene, int index, GameObject* parent) {
    GameObject* prop = scene.createObject("Prop", parent);
    const float along = alongStreet(index, 21);
    const float street = roadLine(index) + (index % 4 < 2 ? 10.5f : -10.5f);
    const float h = 0.6f + hash01(index, 22) * 1.6f;
    prop->setLocalPosition(index % 2 ? Vec3(street, kGroundTop + h / 2, along) : Vec3(along, kGroundTop + h / 2, street));
    prop->setLocalScale({0.8f, h, 0.8f});
    prop->addComponent<tv::BoxCollider>();
    renderer(prop, "box", "default", true);
    return prop;
}

struct Population {
    int pedestrians = 200;
    int traffic = 30;
    int coins = 300;
    int props = 5000;
};

struct Built {
    std::vector<GameObject*> pedestrians;
    std::vector<GameObject*> cars;
};

/// Pedestrians walk 20 m along the pavements of the grid's streets.
inline GameObject* makeStreetPedestrian(tv::Scene& scene, int index, GameObject* parent) {
    const float along = alongStreet(index, 31, 20);
    const float street = roadLine(index / 2) + (index % 2 ? 8.0f : -8.0f);
    const bool ns = index % 4 < 2;
    const Vec3 pos = ns ? Vec3(street, kGroundTop, along) : Vec3(along, kGroundTop, street);
    const Vec3 walk = ns ? Vec3(0, 0, 20) : Vec3(20, 0, 0);
    return makePedestrian(scene, pos, walk, parent);
}

inline Built populate(tv::Scene& scene, const Population& p) {
    Built out;
    GameObject* people = scene.createObject("Pedestrians");
    for (int i = 0; i < p.pedestrians; ++i) out.pedestrians.push_back(makeStreetPedestrian(scene, i, people));
    for (int i = 0; i < p.traffic; ++i) out.cars.push_back(makeTrafficCar(scene, i));
    GameObject* coins = scene.createObject("Coins");
    for (int i = 0; i < p.coins; ++i) makeCoin(scene, i, coins);
    GameObject* props = scene.createObject("Props");
    for (int i = 0; i < p.props; ++i) makeProp(scene, i, props);
    return out;
}

/// An engine with the services the shipped scenes use, headless unless `window`.
struct BenchEngine {
    tv::Log log;
    tv::Random random{1};
    tv::Input input;
    std::unique_ptr<tv::SaveStore> store = tv::SaveStore::open({});
    std::unique_ptr<tv::Engine> engine;

    /// Scene index 2 is the shipped city.
    explicit BenchEngine(bool window = false) {
        log.setEcho(false);
        tv::EngineDef def;
        def.window = window;
        const std::filesystem::path city = std::filesystem::path(TORVIK_ASSETS) / "scenes/city.json";
        def.scenes = {city, city, city};
        engine = std::make_unique<tv::Engine>(def, log, random, *store, input);
    }
    tv::PhysicsWorld& physics() { return *engine->system<tv::PhysicsWorld>(); }
};

/// Cars whose wheels still stand on the ground of the city and that move.
inline int carsDriving(const std::vector<GameObject*>& cars) {
    int n = 0;
    for (GameObject* c : cars) {
        const auto* vc = c->getComponent<tv::VehicleController>();
        const float y = c->position().y;
        if (vc && std::abs(vc->speed) > 5 && y > kGroundTop - 0.5f && y < kGroundTop + 2) ++n;
    }
    return n;
}

}  // namespace tvbench
