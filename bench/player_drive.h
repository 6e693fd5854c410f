#pragma once
// The player at the wheel for the whole-game benchmarks: the game's own controls pressed by
// name, as the keyboard presses them, steering round a loop of the city's streets in the
// right-hand lane. A car that is stuck (a crash, a traffic car across its way) for two seconds
// is set back on the road at the next corner, so every run keeps driving.
#include <cmath>
#include <vector>

#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tvbench {

/// A loop of the shipped city's streets: crossings of its grid (roads every 120 m from 610 to
/// 1570), in driving order, east from the start street, a long northern run, west, south and
/// back to the first.
inline const std::vector<tv::Vec2> kCityLoop = {{1090, 1090}, {1450, 1090}, {1450, 1450}, {730, 1450},
                                                {730, 730},   {1090, 730},  {1090, 1090}};

class PlayerDrive {
public:
    /// Corners of the loop, in driving order.
    std::vector<tv::Vec2> corners = kCityLoop;
    float laneOffset = 2.5f;    ///< Metres right of the street's middle.
    float cruise = 45, turn = 22;  ///< km/h.
    float streetHeight = 20.65f;

    /// Puts the car at the start of the loop, facing along it; `input` is the game's.
    void begin(tv::GameObject& car, tv::Input& input) {
        input_ = &input;
        next_ = 1;
        setBack(car, 0);
    }

    /// Presses and releases the controls for the coming frame.
    void step(tv::GameObject& car, float dt) {
        const auto* vc = car.getComponent<tv::VehicleController>();
        const float speed = vc ? vc->speed : 0;
        const tv::Vec3 p = car.position();
        tv::Vec2 target = lanePoint(next_);
        if (glm::length(target - tv::Vec2(p.x, p.z)) < 9) {
            next_ = next_ + 1 < corners.size() ? next_ + 1 : 1;
            ++corners_;
            target = lanePoint(next_);
        }
        const tv::Vec3 f = car.forward();
        const tv::Vec2 to = glm::normalize(target - tv::Vec2(p.x, p.z));
        // The target's side: its share along the car's right, (f.z, -f.x) on the ground.
        const float cross = f.z * to.x - f.x * to.y;
        const float dot = f.x * to.x + f.z * to.y;
        const float err = std::atan2(cross, dot);
        const bool nearCorner = glm::length(target - tv::Vec2(p.x, p.z)) < 30;
        const float want = (nearCorner || std::abs(err) > 0.3f) ? turn : cruise;
        input_->setKey("SteerRight", err > 0.04f);
        input_->setKey("SteerLeft", err < -0.04f);
        input_->setKey("Throttle", speed < want);
        input_->setKey("Brake", speed > want + 12);
        stuck_ = std::abs(speed) < 3 ? stuck_ + dt : 0;
        if (stuck_ > 2 || p.y < streetHeight - 3) {
            setBack(car, next_);
            ++resets_;
        }
    }

    int corners_passed() const { return corners_; }
    int resets() const { return resets_; }

private:
    /// On the ground (x, z): the right of a heading, as a yaw turns +X with +Z.
    static tv::Vec2 right(tv::Vec2 d) { return {d.y, -d.x}; }
    tv::Vec2 lanePoint(size_t i) const {
        // The lane of the leg that ends at corner i, moved right of its middle.
        const tv::Vec2 a = corners[i == 0 ? corners.size() - 2 : i - 1], b = corners[i];
        const tv::Vec2 d = glm::normalize(b - a);
        return b + right(d) * laneOffset;
    }
    void setBack(tv::GameObject& car, size_t corner) {
        const size_t to = corner + 1 < corners.size() ? corner + 1 : 1;
        const tv::Vec2 a = corners[corner], b = corners[to];
        const tv::Vec2 d = glm::normalize(b - a);
        const tv::Vec2 start = a + d * 12.0f + right(d) * laneOffset;
        car.setPosition({start.x, streetHeight + 0.3f, start.y});
        car.setEulerAngles({0, glm::degrees(std::atan2(d.x, d.y)), 0});
        if (auto* body = car.getComponent<tv::Rigidbody>()) {
            body->setVelocity(tv::Vec3(d.x, 0, d.y) * 8.0f);
            body->setAngularVelocity(tv::Vec3(0));
        }
        next_ = to;
        stuck_ = 0;
    }

    tv::Input* input_ = nullptr;
    size_t next_ = 1;
    float stuck_ = 0;
    int corners_ = 0, resets_ = 0;
};

}  // namespace tvbench
