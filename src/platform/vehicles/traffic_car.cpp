#include "platform/vehicles/traffic_car.h"

#include <algorithm>
#include <cmath>

#include "platform/base/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/vehicles/population_manager.h"
#include "platform/vehicles/road_network.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tv {

namespace {
constexpr float kKmh = 3.6f;
// Route kept ahead of the car, metres.
constexpr float kRouteAhead = 70;

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}
float flatLength(const Vec3& v) { return glm::length(Vec2(v.x, v.z)); }
}  // namespace

void TrafficCar::start() {
    if (!network) {
        if (PopulationManager* m = PopulationManager::instance()) network = m->network.get();
    }
    if (network && route_.empty()) {
        float along = 0;
        const int l = network->nearestLane(gameObject().position(), gameObject().forward(), &along);
        if (l >= 0) placeOn(l, along);
    }
}

void TrafficCar::onDestroy() {
    if (!network) return;
    network->release(junction, this);
    network->release(asked_, this);
}

MeshRenderer* TrafficCar::body() const { return gameObject().getComponentInChildren<MeshRenderer>(); }

void TrafficCar::placeOn(int onLane, float along) {
    route_.clear();
    seg_ = 0;
    if (!network || onLane < 0 || onLane >= int(network->lanes().size())) return;
    const RoadNetwork::Lane& l = network->lanes()[size_t(onLane)];
    route_.push_back({network->pointOn(onLane, along), cruiseSpeed, onLane});
    route_.push_back({l.end, cruiseSpeed, onLane});
    lane = onLane;
    routeLane_ = onLane;
    extendRoute();
    nextLane = route_.size() > 2 ? route_[2].lane : -1;
}

void TrafficCar::extendRoute() {
    const RoadNetwork& net = *network;
    auto remaining = [&] {
        float sum = 0;
        for (size_t i = seg_; i + 1 < route_.size(); ++i) sum += flatLength(route_[i + 1].p - route_[i].p);
        return sum;
    };
    // Always at least the way out of the coming junction, so the car knows it in time.
    while (remaining() < kRouteAhead || routeLane_ == lane) {
        const std::vector<int> ways = net.choicesAfter(routeLane_);
        if (ways.empty()) return;
        const int next = ways[size_t(random().range(0, int(ways.size()) - 1))];
        const RoadNetwork::Lane& from = net.lanes()[size_t(routeLane_)];
        const RoadNetwork::Lane& to = net.lanes()[size_t(next)];
        const bool turning = glm::dot(from.dir, to.dir) < 0.87f;  // more than 30 degrees
        const std::vector<Vec3> way = net.turnPath(routeLane_, next);
        for (size_t k = 1; k + 1 < way.size(); ++k) route_.push_back({way[k], turning ? turnSpeed : cruiseSpeed, next});
        route_.push_back({to.start, cruiseSpeed, next});
        route_.push_back({to.end, cruiseSpeed, next});
        routeLane_ = next;
    }
}

void TrafficCar::advance(const Vec3& pos) {
    while (seg_ + 2 < route_.size()) {
        const Vec3 a = flat(route_[seg_].p), b = flat(route_[seg_ + 1].p);
        const Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        if (len2 > 1e-4f && glm::dot(flat(pos) - a, ab) / len2 < 1) break;
        ++seg_;
    }
    if (seg_ > 16) {
        route_.erase(route_.begin(), route_.begin() + long(seg_));
        seg_ = 0;
    }
    extendRoute();
    lane = route_[seg_ + 1].lane;
    nextLane = -1;
    for (size_t i = seg_ + 1; i < route_.size() && nextLane < 0; ++i)
        if (route_[i].lane != lane) nextLane = route_[i].lane;
}

Vec3 TrafficCar::lookAhead(const Vec3& pos, float distance) const {
    const Vec3 a = flat(route_[seg_].p), b = flat(route_[seg_ + 1].p);
    const Vec3 ab = b - a;
    const float len = flatLength(ab);
    float t = len > 1e-3f ? std::clamp(glm::dot(flat(pos) - a, ab) / (len * len), 0.0f, 1.0f) : 1.0f;
    float left = distance;
    Vec3 from = a + ab * t;
    for (size_t i = seg_ + 1; i < route_.size(); ++i) {
        const Vec3 to = flat(route_[i].p);
        const float d = flatLength(to - from);
        if (d >= left) return from + (to - from) * (left / d);
        left -= d;
        from = to;
    }
    return from;
}

float TrafficCar::routeSpeedLimit(const Vec3& pos) const {
    // The fastest speed from which the car can still slow to every limit ahead.
    float limit = cruiseSpeed / kKmh;
    float dist = flatLength(flat(route_[seg_ + 1].p) - flat(pos));
    for (size_t i = seg_ + 1; i < route_.size() && dist < 60; ++i) {
        const float v = route_[i].speed / kKmh;
        limit = std::min(limit, std::sqrt(v * v + 2 * deceleration * dist));
        if (i + 1 < route_.size()) dist += flatLength(route_[i + 1].p - route_[i].p);
    }
    // Within a turn already: its own limit.
    return std::min(limit, std::max(route_[seg_].speed, route_[seg_ + 1].speed) / kKmh);
}

float TrafficCar::obstacleSpeedLimit(const Vec3& pos, const Vec3& dir) {
    const PopulationManager* m = PopulationManager::instance();
    obstacleAhead = false;
    Ref<const TrafficCar> blocker;
    float limit = 1e9f;
    if (!m) return limit;
    const Vec3 side(dir.z, 0, -dir.x);
    // Looking far enough to stop from cruising speed, and a little more.
    const float v = cruiseSpeed / kKmh;
    const float look = halfLength + stopGap + v * v / (2 * deceleration) + 4;
    for (const TrafficObstacle& o : m->obstacles()) {
        if (o.car.get() == this) continue;
        const Vec3 rel = flat(o.position - pos);
        const float along = glm::dot(rel, dir);
        if (along <= 0 || along > look + o.radius) continue;
        if (std::abs(glm::dot(rel, side)) > halfWidth + std::min(o.radius, 1.2f) + 0.3f) continue;
        // Two traffic cars waiting for each other: the younger one goes first.
        if (o.car && o.car->blockedBy() == this && o.car->gameObject().id() > gameObject().id()) continue;
        const float gap = along - halfLength - o.radius - stopGap;
        const float ahead = std::max(0.0f, glm::dot(flat(o.velocity), dir));
        const float allowed = gap <= 0 ? 0 : std::sqrt(ahead * ahead + 2 * deceleration * gap);
        if (allowed < limit) {
            limit = allowed;
            blocker = o.car.get();
            obstacleAhead = true;
        }
    }
    blocker_ = blocker;
    return limit;
}

bool TrafficCar::carAheadOnLane(float toEnd) const {
    const PopulationManager* m = PopulationManager::instance();
    if (!m) return false;
    const RoadNetwork::Lane& l = network->lanes()[size_t(lane)];
    for (const TrafficObstacle& o : m->obstacles()) {
        if (!o.car || o.car.get() == this || o.car->lane != lane) continue;
        if (glm::dot(flat(l.end - o.position), l.dir) < toEnd) return true;
    }
    return false;
}

float TrafficCar::junctionSpeedLimit(const Vec3& pos, bool held) {
    RoadNetwork& net = *network;
    const RoadNetwork::Lane& l = net.lanes()[size_t(lane)];
    // Out on the lane after the junction it crossed: let the junction go.
    if (junction >= 0 && junction != l.to && (junction != l.from || glm::dot(flat(pos - l.start), l.dir) > -1.5f)) {
        net.release(junction, this);
        junction = -1;
    }
    // Asked at a junction it no longer drives to (pushed away, put on another lane): withdraw.
    if (asked_ >= 0 && asked_ != junction && asked_ != l.to) net.release(asked_, this);
    const float toEnd = glm::dot(flat(l.end - pos), l.dir);
    // Asked from far enough out to stop from cruising speed. The first car of a lane asks
    // first, so a car behind never holds the junction the one in front waits for, and a car
    // held up by something else leaves the junction to the others meanwhile.
    const float cruise = cruiseSpeed / kKmh;
    const bool inReach = net.nodes()[size_t(l.to)].junction && nextLane >= 0 && toEnd >= -1 &&
                         toEnd <= cruise * cruise / (2 * deceleration) + 10;
    const bool holding = junction == l.to;
    const bool heldUp = held && toEnd > 1;
    if (!inReach || heldUp || (!holding && carAheadOnLane(toEnd))) {
        if (holding && !heldUp) return 1e9f;
        if (holding || asked_ == l.to) net.release(l.to, this);
        if (holding) junction = -1;
        asked_ = -1;
        return 1e9f;
    }
    asked_ = l.to;
    if (net.claim(l.to, this, lane, nextLane)) {
        junction = l.to;
        return 1e9f;
    }
    obstacleAhead = true;
    return std::sqrt(2 * deceleration * std::max(0.0f, toEnd - 1.5f));
}

void TrafficCar::steerTowards(VehicleController& car, const Vec3& pos, const Vec3& target) {
    // Pure pursuit: the arc through the target point, turned into a steering angle.
    const GameObject& o = gameObject();
    const Vec3 rel = flat(target - pos);
    const float lx = glm::dot(rel, flat(o.right()));
    const float l2 = std::max(glm::dot(rel, rel), 1.0f);
    const float angle = std::atan(wheelBase * 2 * lx / l2);
    car.input.steer = std::clamp(glm::degrees(angle) / std::max(1.0f, car.maxSteerAngle), -1.0f, 1.0f);
}

bool TrafficCar::backOff(VehicleController& car, float dt) {
    // Pressed against something that does not move (a kerb stone, a prop, a wall) while the
    // way looks free: back off a little with the wheels turned the other way, then try again.
    if (backing_ > 0) {
        backing_ -= dt;
        car.input.throttle = -0.7f;
        car.input.steer = -car.input.steer;
        car.input.handBrake = false;
        return true;
    }
    pressed_ = (targetSpeed > 5 && car.speed < 1.5f) ? pressed_ + dt : 0;
    if (pressed_ < backOffAfter) return false;
    pressed_ = 0;
    backing_ = 1.5f;
    return backOff(car, 0);
}

void TrafficCar::setThrottle(VehicleController& car) {
    const float v = car.forwardSpeed;
    car.input.handBrake = false;
    car.input.shift = false;
    if (targetSpeed < 1) {
        // Stop, and stand: braking while still rolling forward, nothing once still (the
        // controller holds a car at rest without throttle; below zero it would reverse).
        car.input.throttle = v > 1 ? -1.0f : 0.0f;
        return;
    }
    const float err = targetSpeed - v;
    float throttle = std::clamp(err * 0.12f, -1.0f, 1.0f);
    if (throttle < 0 && v < 2) throttle = 0;
    car.input.throttle = throttle;
}

void TrafficCar::trackStuck(const VehicleController& car, float dt) {
    const bool upright = gameObject().up().y > 0.3f;
    if (car.speed < 2 || !upright) stuckTime += dt;
    else if (car.forwardSpeed > 5) stuckTime = 0;
    stuck = stuckTime >= stuckSeconds;
}

bool TrafficCar::ensureRoute(const Vec3& pos, const Vec3& fwd) {
    if (!network || network->lanes().empty()) return false;
    if (lane < 0 || lane >= int(network->lanes().size()) || route_.size() < 2) {
        float along = 0;
        placeOn(network->nearestLane(pos, fwd, &along), along);
        return route_.size() >= 2;
    }
    // Pushed well off its line: take up the nearest lane from where it is.
    const Vec3 a = flat(route_[seg_].p), b = flat(route_[seg_ + 1].p);
    const Vec3 ab = b - a;
    const float len2 = std::max(glm::dot(ab, ab), 1e-4f);
    const float t = std::clamp(glm::dot(flat(pos) - a, ab) / len2, 0.0f, 1.0f);
    if (flatLength(flat(pos) - (a + ab * t)) > offRoadDistance) {
        float along = 0;
        placeOn(network->nearestLane(pos, fwd, &along), along);
    }
    return route_.size() >= 2;
}

void TrafficCar::driveInput(VehicleController& car, float dt) {
    const GameObject& o = gameObject();
    const Vec3 pos = o.position();
    const Vec3 fwd = glm::normalize(flat(o.forward()) + Vec3(0, 0, 1e-6f));
    trackStuck(car, dt);
    if (!ensureRoute(pos, fwd)) {
        car.input = VehicleInput{};
        return;
    }
    advance(pos);
    const float v = std::max(0.0f, car.forwardSpeed) / kKmh;
    const Vec3 target = lookAhead(pos, std::clamp(2.5f + v * 0.5f, 3.5f, 12.0f));
    steerTowards(car, pos, target);
    Vec3 dir = flat(target - pos);
    dir = flatLength(dir) > 0.1f ? dir / flatLength(dir) : fwd;
    const float clear = obstacleSpeedLimit(pos, dir);
    const float limit = std::min(routeSpeedLimit(pos), clear);
    targetSpeed = std::min(limit, junctionSpeedLimit(pos, clear < 1)) * kKmh;
    if (!backOff(car, dt)) setThrottle(car);
}

void TrafficCar::describe(ComponentSchema<TrafficCar>& s) {
    s.field("network", &TrafficCar::network)
        .field("cruiseSpeed", &TrafficCar::cruiseSpeed).above(0)
        .field("turnSpeed", &TrafficCar::turnSpeed).above(0)
        .field("deceleration", &TrafficCar::deceleration).above(0)
        .field("stopGap", &TrafficCar::stopGap).atLeast(0)
        .field("halfLength", &TrafficCar::halfLength).above(0)
        .field("halfWidth", &TrafficCar::halfWidth).above(0)
        .field("wheelBase", &TrafficCar::wheelBase).above(0)
        .field("stuckSeconds", &TrafficCar::stuckSeconds).above(0)
        .field("offRoadDistance", &TrafficCar::offRoadDistance).above(0)
        .field("backOffAfter", &TrafficCar::backOffAfter).above(0)
        .field("lane", &TrafficCar::lane)
        .field("nextLane", &TrafficCar::nextLane)
        .field("targetSpeed", &TrafficCar::targetSpeed)
        .field("obstacleAhead", &TrafficCar::obstacleAhead)
        .field("junction", &TrafficCar::junction)
        .field("stuckTime", &TrafficCar::stuckTime)
        .field("stuck", &TrafficCar::stuck);
}

TV_REGISTER_COMPONENT(TrafficCar)

}  // namespace tv
