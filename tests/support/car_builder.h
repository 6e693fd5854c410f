/*
 * Builds a vehicle object in a scene for physics tests: a rigid body and a box collider on the
 * car, with four wheel colliders as child objects. The wheels share one radius and the caller's
 * suspension travel, while a small table sets each one's place and role.
 */
#pragma once
// A car as the city has it, built in code: body, four wheels named as the garage expects.
#include <string>

#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/scene.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tvtest {

inline constexpr float kWheelRadius = 0.33f;
/// Height of the wheels' suspension tops above the car's origin.
inline constexpr float kWheelTopY = 0.0f;

inline tv::GameObject* buildCar(tv::Scene& scene, const tv::Vec3& position, float travel = 0.36f,
                                const std::string& name = "Car") {
    tv::GameObject* car = scene.createObject(name);
    car->setTag("Vehicle");
    car->setLocalPosition(position);
    auto* rb = car->addComponent<tv::Rigidbody>();
    rb->mass = 1200;
    rb->angularDrag = 0.1f;
    auto* shell = car->addComponent<tv::BoxCollider>();
    shell->size = {1.7f, 0.8f, 4.2f};
    shell->center = {0, 0.45f, 0};
    struct Wheel {
        const char* name;
        float x, z;
        bool front;
    };
    // Positions are relative to the car: left and right wheels are 1.5 apart, and the axles 2.7
    // apart.
    const Wheel wheels[] = {{"wheel_FRWheelCollider", 0.75f, 1.35f, true},
                            {"wheel_FLWheelCollider", -0.75f, 1.35f, true},
                            {"wheel_BRWheelCollider", 0.75f, -1.35f, false},
                            {"wheel_BLWheelCollider", -0.75f, -1.35f, false}};
    for (const Wheel& w : wheels) {
        tv::GameObject* o = scene.createObject(w.name, car);
        o->setLocalPosition({w.x, kWheelTopY, w.z});
        auto* wc = o->addComponent<tv::WheelCollider>();
        wc->radius = kWheelRadius;
        wc->suspensionDistance = travel;
        // The front wheels steer and the rear ones drive, so no wheel does both.
        wc->steer = w.front;
        wc->motor = !w.front;
    }
    // Keyboard control is switched off on the new controller, so the car does not start out under
    // keyboard input.
    car->addComponent<tv::VehicleController>()->keyboardControl = false;
    return car;
}

}  // namespace tvtest
