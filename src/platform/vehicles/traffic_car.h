#pragma once
// A traffic car's driver. It keeps to the right-hand lane of the road network, picks a way at
// every junction, slows for turns, stops for what is in its way (the player's car, another
// car, a person on the road) and writes the same inputs the player's controls write into the
// VehicleController beside it. Pushed off its line it steers back or takes the nearest lane;
// a car that has not moved for `stuckSeconds` reports itself stuck, and the population
// manager replaces it once no camera sees it.
#include <vector>

#include "platform/vehicles/vehicle_input_source.h"

namespace tv {

class RoadNetwork;
class MeshRenderer;

/// Something a traffic car must not drive into.
struct TrafficObstacle {
    Vec3 position{0};
    Vec3 velocity{0};
    float radius = 0.5f;  ///< Metres.
    Ref<const class TrafficCar> car;  ///< When it is a traffic car.
};

class TrafficCar : public VehicleInputSource {
public:
    Ref<RoadNetwork> network;      ///< Taken from the population manager when not set.
    float cruiseSpeed = 40;        ///< km/h on a straight lane. [Limit: > 0]
    float turnSpeed = 12;          ///< km/h through a turn. [Limit: > 0]
    float deceleration = 3;        ///< m/s^2 the driver plans with. [Limit: > 0]
    float stopGap = 3;             ///< Metres kept to what is ahead when stopped. [Limit: >= 0]
    float halfLength = 2.3f;       ///< Metres from the car's centre to its bumpers. [Limit: > 0]
    float halfWidth = 0.9f;        ///< Metres. [Limit: > 0]
    float wheelBase = 2.7f;        ///< Metres between the axles. [Limit: > 0]
    float stuckSeconds = 30;       ///< Seconds without moving before it counts as stuck. [Limit: > 0]
    float offRoadDistance = 6;     ///< Metres off its line before it looks for the nearest lane. [Limit: > 0]
    float backOffAfter = 3;        ///< Seconds pressed against something before it backs off. [Limit: > 0]

    // State, for dumps and the manager.
    int lane = -1;                 ///< The lane it drives, or turns into.
    int nextLane = -1;             ///< The way it chose at the junction after that lane.
    float targetSpeed = 0;         ///< km/h wanted this step.
    bool obstacleAhead = false;
    int junction = -1;             ///< The junction node it holds, about to cross or crossing.
    float stuckTime = 0;           ///< Seconds without moving.
    bool stuck = false;

    /// Puts the driver on a lane, `along` metres from its start (the manager does, on creation).
    void placeOn(int lane, float along);
    /// The car's body, for the visibility test; the first MeshRenderer below the car.
    MeshRenderer* body() const;

    void start() override;
    void onDestroy() override;
    void driveInput(VehicleController& car, float dt) override;
    static void describe(ComponentSchema<TrafficCar>& s);

    const TrafficCar* blockedBy() const { return blocker_.get(); }

private:
    struct RoutePoint {
        Vec3 p;
        float speed;  ///< km/h limit at the point.
        int lane;     ///< The lane it belongs to (a turn belongs to the lane it leads into).
    };
    bool ensureRoute(const Vec3& pos, const Vec3& fwd);
    void extendRoute();
    void advance(const Vec3& pos);
    Vec3 lookAhead(const Vec3& pos, float distance) const;
    float routeSpeedLimit(const Vec3& pos) const;
    float obstacleSpeedLimit(const Vec3& pos, const Vec3& dir);
    void steerTowards(VehicleController& car, const Vec3& pos, const Vec3& target);
    void setThrottle(VehicleController& car);
    void trackStuck(const VehicleController& car, float dt);
    float junctionSpeedLimit(const Vec3& pos, bool held);
    bool carAheadOnLane(float toEnd) const;
    bool backOff(VehicleController& car, float dt);

    std::vector<RoutePoint> route_;
    size_t seg_ = 0;
    int routeLane_ = -1;  // last lane appended to the route
    int asked_ = -1;      // the junction node it asked for last
    float pressed_ = 0;   // seconds wanting to go and not moving
    float backing_ = 0;   // seconds of backing off left
    Ref<const TrafficCar> blocker_;  // what it waits for, to break a standoff
};

}  // namespace tv
