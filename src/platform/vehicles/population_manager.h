#pragma once
// The city's population: pedestrians and traffic cars made from templates in a ring around the
// player, outside every camera's view where a place allows it, and kept between a minimum and
// a maximum. One per scene, reached through instance(). Whatever removes one of them (the
// far-away removal, a dead pedestrian's clean-up) lowers the matching counter; the manager
// itself removes traffic cars stuck for long once no camera sees them.
//
// A made one that goes without anyone lowering its counter (a dead pedestrian's clean-up)
// is counted off by the manager when it sees it gone.
//
// Template lists are names, resolved when the manager starts: a missing template is logged
// once and skipped, so a city whose pedestrians are not there yet still has its traffic.
#include <string>
#include <vector>

#include "platform/scene/component_list.h"
#include "platform/vehicles/traffic_car.h"

namespace tv {

class RoadNetwork;

class PopulationManager : public Component {
public:
    /// The point distances are measured from.
    Ref<GameObject> player;
    Ref<RoadNetwork> network;
    std::vector<std::string> pedestrianTemplates;
    std::vector<std::string> trafficTemplates;
    /// Where pedestrians may be made (points on the pavements).
    std::vector<Vec3> pedestrianSpawnPoints;

    int minPedestrians = 10;     ///< [Limit: >= 0]
    int maxPedestrians = 40;     ///< [Limit: >= 0]
    int minTrafficCars = 8;      ///< [Limit: >= 0]
    int maxTrafficCars = 30;     ///< [Limit: >= 0]
    float pedestrianRingMin = 40, pedestrianRingMax = 120;  ///< Metres from the player. [Limit: >= 0]
    float trafficRingMin = 60, trafficRingMax = 140;        ///< Metres from the player. [Limit: >= 0]
    float spawnInterval = 0.5f;  ///< Seconds between two makings above the minimum. [Limit: > 0]
    float carSpacing = 15;       ///< Metres kept between a new car and any other. [Limit: >= 0]
    float spawnHeight = 0.7f;    ///< Metres above the lane a car is made at. [Limit: >= 0]
    int placeTries = 24;         ///< Places tried for one making. [Limit: 1..1000]

    /// The current numbers; made ones raise them, removals lower them.
    int currentPedestrians = 0;
    int currentTrafficCars = 0;

    /// The manager of the running scene, or null.
    static PopulationManager* instance() { return instance_.get(); }

    /// What traffic must not drive into, as of this frame.
    const std::vector<TrafficObstacle>& obstacles() const { return obstacles_; }
    const std::vector<TrafficCar*>& trafficCars() const { return cars_.items(); }

    /// Keeps exactly `n` traffic cars or pedestrians about from now on (scripts and tests that
    /// want a quiet street: 0 makes no more).
    void SetTrafficCars(int n) { minTrafficCars = maxTrafficCars = n < 0 ? 0 : n; }
    void SetPedestrians(int n) { minPedestrians = maxPedestrians = n < 0 ? 0 : n; }

    /// Told by whatever removes one of the made ones and lowers its counter, so the manager
    /// does not lower it a second time when it sees the object gone.
    void forget(const GameObject* made);

    /// Makes one traffic car or pedestrian now if a place is found; for tests and scripts.
    bool spawnTrafficCar();
    bool spawnPedestrian();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    static void describe(ComponentSchema<PopulationManager>& s);

private:
    struct Resolved {
        std::string name;
        Template t;
    };
    std::vector<Resolved> resolve(const std::vector<std::string>& names, const char* kind);
    void keepCounts();
    void removeStuckCars();
    void refreshObstacles();

    static inline Ref<PopulationManager> instance_;
    std::vector<Resolved> pedestrians_, traffic_;
    std::vector<Ref<GameObject>> madePedestrians_, madeCars_;
    ComponentList<TrafficCar> cars_;
    std::vector<TrafficObstacle> obstacles_;
    std::vector<Ref<GameObject>> tagged_;  // "Vehicle", "Player" and "Human" objects
    float spawnTimer_ = 0;
    float tagTimer_ = 0;
    bool resolved_ = false;
};

}  // namespace tv
