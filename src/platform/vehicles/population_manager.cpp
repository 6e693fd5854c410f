/*
 * Keeps the numbers of pedestrians and traffic cars up around the player. Once start() has
 * resolved the template names, each update first gathers the obstacles, then counts off vanished
 * objects and makes new ones, and last removes stuck cars that no camera sees. The order matters
 * because the search for a car's place reads the obstacles just gathered. The lists of made
 * objects and the public counters go together: an object taken off a list through forget() needs
 * its counter lowered by the caller.
 */
#include "platform/vehicles/population_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera_visibility.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/vehicles/road_network.h"

namespace tv {

namespace {
// Height is left out, so a slope between two points does not lengthen the distance.
float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Boxes a camera must not see for a place to count as out of view.
constexpr Vec3 kCarBox{2.5f, 2.0f, 2.5f};
constexpr Vec3 kPersonBox{0.6f, 2.0f, 0.6f};

// The box stands on `p` and reaches box.x and box.z to either side: a car place at (10, 0, 20) is
// tested from (7.5, 0, 17.5) to (12.5, 2, 22.5).
bool placeSeen(const Scene& scene, const Vec3& p, const Vec3& box) {
    return anyCameraSees(scene, p - Vec3(box.x, 0, box.z), p + box, 0);
}

// Most makings per frame while below the minimum, so a start does not stall.
constexpr int kBurst = 4;
}  // namespace

void PopulationManager::awake() {
    if (instance_ && instance_.get() != this)
        log().warning("PopulationManager on '" + gameObject().path() + "': the scene already has one on '" +
                      instance_->gameObject().path() + "'; this one takes over");
    instance_ = this;
    cars_.attach(scene());
}

// The shared instance is cleared only while it is still this one; a manager that was taken over
// must not unset its successor.
void PopulationManager::onDestroy() {
    cars_.detach();
    if (instance_.get() == this) instance_ = nullptr;
}

// Keeps the order and any repeats of `names`, so a template listed twice is drawn twice as often.
// Missing names are gathered into a single warning.
std::vector<PopulationManager::Resolved> PopulationManager::resolve(const std::vector<std::string>& names, const char* kind) {
    std::vector<Resolved> out;
    std::string missing;
    for (const std::string& n : names) {
        Template t = scene().findTemplate(n);
        if (!t.valid()) {
            missing += (missing.empty() ? "'" : ", '") + n + "'";
            continue;
        }
        out.push_back({n, std::move(t)});
    }
    if (!missing.empty())
        log().warning(std::string("PopulationManager: no ") + kind + " template " + missing + " in the scene; skipped");
    return out;
}

void PopulationManager::start() {
    pedestrians_ = resolve(pedestrianTemplates, "pedestrian");
    traffic_ = resolve(trafficTemplates, "traffic car");
    resolved_ = true;
}

void PopulationManager::update() {
    if (!resolved_) return;
    refreshObstacles();
    keepCounts();
    removeStuckCars();
}

void PopulationManager::refreshObstacles() {
    // The timer starts at 0, so the first update searches at once. Between searches the positions
    // are still read every frame; only a newly tagged object may wait up to a second to be
    // noticed.
    tagTimer_ -= deltaTime();
    if (tagTimer_ <= 0) {
        // People and the player's car come and go rarely: a look every second is enough.
        tagTimer_ = 1;
        tagged_.clear();
        for (const char* tag : {"Vehicle", "Player", "Human"}) {
            for (GameObject* o : scene().findAllWithTag(tag)) tagged_.push_back(o);
        }
    }
    obstacles_.clear();
    auto velocityOf = [](const GameObject& o) {
        const auto* rb = o.getComponent<Rigidbody>();
        return rb && rb->isActiveAndEnabled() ? rb->velocity() : Vec3(0);
    };
    for (const Ref<GameObject>& o : tagged_) {
        if (!o || !o->activeInHierarchy()) continue;
        const bool car = o->compareTag("Vehicle");
        // The radius also tells the kinds apart: spawnTrafficCar() takes a tagged obstacle above 1
        // for a car, so 0.4 keeps people out of the spacing test.
        obstacles_.push_back({o->position(), velocityOf(*o), car ? 2.3f : 0.4f, {}});
    }
    for (TrafficCar* c : cars_.items()) {
        if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
        obstacles_.push_back({c->gameObject().position(), velocityOf(c->gameObject()), c->halfLength, c});
    }
}

void PopulationManager::keepCounts() {
    auto prune = [](std::vector<Ref<GameObject>>& made, int& counter) {
        const auto gone = std::remove_if(made.begin(), made.end(), [](const Ref<GameObject>& o) { return !o || o->isDestroyed(); });
        // Subtracts the entries found gone, so 8 counted with 2 gone leaves 6. The counter is
        // public and may have been lowered elsewhere, hence the floor at 0. This must come before
        // the erase, which invalidates `gone`.
        counter = std::max(0, counter - int(made.end() - gone));
        made.erase(gone, made.end());
    };
    prune(madePedestrians_, currentPedestrians);
    prune(madeCars_, currentTrafficCars);

    // The smaller of the two limits wins if the minimum is set above the maximum. A failed making
    // ends the burst for this frame, and the next frame tries again.
    for (int i = 0; i < kBurst && currentTrafficCars < std::min(minTrafficCars, maxTrafficCars); ++i)
        if (!spawnTrafficCar()) break;
    for (int i = 0; i < kBurst && currentPedestrians < std::min(minPedestrians, maxPedestrians); ++i)
        if (!spawnPedestrian()) break;
    spawnTimer_ -= deltaTime();
    if (spawnTimer_ > 0) return;
    // One timer serves both kinds and restarts even when no place is found. It is set, not added
    // to, so a long frame is not made up for with extra makings.
    spawnTimer_ = spawnInterval;
    if (currentTrafficCars < maxTrafficCars) spawnTrafficCar();
    if (currentPedestrians < maxPedestrians) spawnPedestrian();
}

bool PopulationManager::spawnTrafficCar() {
    if (traffic_.empty() || !network || !player) return false;
    const RoadNetwork& net = *network;
    const Vec3 centre = player->position();
    // Lanes that pass through the ring.
    std::vector<int> lanes;
    for (size_t i = 0; i < net.lanes().size(); ++i) {
        const RoadNetwork::Lane& l = net.lanes()[i];
        if (l.length < 10 || net.deadEnd(int(i))) continue;
        // Projects the player onto the lane and clamps to its ends, which gives the lane's nearest
        // point.
        const float t = std::clamp(glm::dot(Vec3(centre.x - l.start.x, 0, centre.z - l.start.z), l.dir), 0.0f, l.length);
        const float nearest = flatDistance(centre, l.start + l.dir * t);
        const float farthest = std::max(flatDistance(centre, l.start), flatDistance(centre, l.end));
        // The distance changes steadily along a straight lane, so these two bounds suffice. A lane
        // passing 10 m from the player with its ends 80 m away is kept for a ring of 60 to 140 m:
        // 10 <= 140 and 80 >= 60.
        if (nearest <= trafficRingMax && farthest >= trafficRingMin) lanes.push_back(int(i));
    }
    if (lanes.empty()) return false;
    int chosenLane = -1, seenLane = -1;
    float chosenAlong = 0, seenAlong = 0;
    for (int k = 0; k < placeTries && chosenLane < 0; ++k) {
        const int lane = lanes[size_t(random().range(0, int(lanes.size()) - 1))];
        const float along = random().range(0.0f, net.lanes()[size_t(lane)].length);
        const Vec3 p = net.pointOn(lane, along);
        const float d = flatDistance(p, centre);
        // A lane through the ring may also have parts outside it; a point there uses up one try.
        if (d < trafficRingMin || d > trafficRingMax) continue;
        // The obstacles were gathered before this frame's makings, so the made cars are checked
        // too; otherwise two cars of one burst could land on each other.
        const bool crowded = std::any_of(obstacles_.begin(), obstacles_.end(), [&](const TrafficObstacle& o) {
            return o.radius > 1 && flatDistance(o.position, p) < carSpacing;
        }) || std::any_of(madeCars_.begin(), madeCars_.end(), [&](const Ref<GameObject>& o) {
            return o && flatDistance(o->position(), p) < carSpacing;
        });
        if (crowded) continue;
        if (!placeSeen(scene(), p, kCarBox)) {
            chosenLane = lane;
            chosenAlong = along;
        } else if (seenLane < 0) {
            // The first free place in view is kept as a fallback while the search for an unseen
            // one goes on.
            seenLane = lane;
            seenAlong = along;
        }
    }
    // In view only when the street would otherwise stay below its minimum.
    if (chosenLane < 0 && seenLane >= 0 && currentTrafficCars < minTrafficCars) {
        chosenLane = seenLane;
        chosenAlong = seenAlong;
    }
    if (chosenLane < 0) return false;
    const RoadNetwork::Lane& l = net.lanes()[size_t(chosenLane)];
    const Vec3 pos = net.pointOn(chosenLane, chosenAlong) + Vec3(0, spawnHeight, 0);
    // Turns the car's +z axis along the lane: a direction of (1, 0, 0) gives a yaw of 90 degrees.
    const Quat rot = glm::angleAxis(std::atan2(l.dir.x, l.dir.z), Vec3(0, 1, 0));
    const Resolved& tpl = traffic_[size_t(random().range(0, int(traffic_.size()) - 1))];
    GameObject* car = scene().instantiate(tpl.t, pos, rot);
    if (!car) return false;
    if (auto* driver = car->getComponent<TrafficCar>()) {
        // A network the template already carries is kept. This is settled before placeOn(), which
        // is given a lane index.
        if (!driver->network) driver->network = network.get();
        driver->placeOn(chosenLane, chosenAlong);
    }
    madeCars_.push_back(car);
    ++currentTrafficCars;
    return true;
}

bool PopulationManager::spawnPedestrian() {
    if (pedestrians_.empty() || !player || pedestrianSpawnPoints.empty()) return false;
    const Vec3 centre = player->position();
    std::vector<const Vec3*> ring;
    for (const Vec3& p : pedestrianSpawnPoints) {
        // Both ring limits are inclusive. The list points into pedestrianSpawnPoints instead of
        // copying the places.
        const float d = flatDistance(p, centre);
        if (d >= pedestrianRingMin && d <= pedestrianRingMax) ring.push_back(&p);
    }
    if (ring.empty()) return false;
    const Vec3* chosen = nullptr;
    const Vec3* seen = nullptr;
    for (int k = 0; k < placeTries && !chosen; ++k) {
        const Vec3* p = ring[size_t(random().range(0, int(ring.size()) - 1))];
        if (!placeSeen(scene(), *p, kPersonBox)) chosen = p;
        else if (!seen) seen = p;
    }
    // With the minimum already met, a place in view is refused and nothing is made.
    if (!chosen && currentPedestrians < minPedestrians) chosen = seen;
    if (!chosen) return false;
    const Resolved& tpl = pedestrians_[size_t(random().range(0, int(pedestrians_.size()) - 1))];
    const Quat rot = glm::angleAxis(glm::radians(random().range(0.0f, 360.0f)), Vec3(0, 1, 0));
    GameObject* person = scene().instantiate(tpl.t, *chosen, rot);
    if (!person) return false;
    madePedestrians_.push_back(person);
    ++currentPedestrians;
    return true;
}

// Changes only the lists, never the counters.
void PopulationManager::forget(const GameObject* made) {
    for (auto* list : {&madePedestrians_, &madeCars_})
        list->erase(std::remove_if(list->begin(), list->end(), [&](const Ref<GameObject>& o) { return o.get() == made; }), list->end());
}

void PopulationManager::removeStuckCars() {
    // Collected first and removed afterwards, because forget() erases from madeCars_ and would
    // upset a loop running over it.
    std::vector<GameObject*> stuck;
    for (const Ref<GameObject>& o : madeCars_) {
        if (!o || o->isDestroyed()) continue;
        const auto* driver = o->getComponent<TrafficCar>();
        if (driver && driver->stuck && !seenByAnyCamera(driver->body())) stuck.push_back(o.get());
    }
    for (GameObject* o : stuck) {
        log().info("PopulationManager: traffic car '" + o->path() + "' stuck for long, replaced");
        scene().destroy(o);
        forget(o);
        // The car has left madeCars_, so the pruning in keepCounts() will not count it off; it is
        // done here. A later keepCounts() makes the replacement, in a burst if below the minimum,
        // otherwise when the timer runs out.
        --currentTrafficCars;
    }
}

// Each limit concerns one field alone; nothing here ties a minimum to its maximum.
void PopulationManager::describe(ComponentSchema<PopulationManager>& s) {
    s.field("player", &PopulationManager::player)
        .field("network", &PopulationManager::network)
        .field("pedestrianTemplates", &PopulationManager::pedestrianTemplates)
        .field("trafficTemplates", &PopulationManager::trafficTemplates)
        .field("pedestrianSpawnPoints", &PopulationManager::pedestrianSpawnPoints)
        .field("minPedestrians", &PopulationManager::minPedestrians).atLeast(0)
        .field("maxPedestrians", &PopulationManager::maxPedestrians).atLeast(0)
        .field("minTrafficCars", &PopulationManager::minTrafficCars).atLeast(0)
        .field("maxTrafficCars", &PopulationManager::maxTrafficCars).atLeast(0)
        .field("pedestrianRingMin", &PopulationManager::pedestrianRingMin).atLeast(0)
        .field("pedestrianRingMax", &PopulationManager::pedestrianRingMax).atLeast(0)
        .field("trafficRingMin", &PopulationManager::trafficRingMin).atLeast(0)
        .field("trafficRingMax", &PopulationManager::trafficRingMax).atLeast(0)
        .field("spawnInterval", &PopulationManager::spawnInterval).above(0)
        .field("carSpacing", &PopulationManager::carSpacing).atLeast(0)
        .field("spawnHeight", &PopulationManager::spawnHeight).atLeast(0)
        .field("placeTries", &PopulationManager::placeTries).range(1, 1000)
        .field("currentPedestrians", &PopulationManager::currentPedestrians)
        .field("currentTrafficCars", &PopulationManager::currentTrafficCars)
        .op("SetTrafficCars", &PopulationManager::SetTrafficCars)
        .op("SetPedestrians", &PopulationManager::SetPedestrians);
}

TV_REGISTER_COMPONENT(PopulationManager)

}  // namespace tv
