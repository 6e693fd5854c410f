#pragma once
// What the getting-in sequence needs to know about a car: where the driver stands to open the
// door, the door itself and the seat. All three are required; a car without one cannot be
// entered and says so in the log when the scene starts.
#include "platform/scene/component_registry.h"

namespace tv {

class CarDescription : public Component {
public:
    GameObject* handle = nullptr;  ///< Where the driver stands at the door, facing the car.
    GameObject* door = nullptr;    ///< The driver's door, turned by its local rotation.
    GameObject* seat = nullptr;    ///< The driver's seat; the character is attached here.
    Vec3 doorOpenEuler{-90, 70, 0};  ///< Local Euler angles of the open door, degrees.

    /// Handle, door and seat are all set.
    bool valid() const { return handle && door && seat; }
    Quat doorClosedRotation() const { return doorClosed_; }

    void awake() override;
    static void describe(ComponentSchema<CarDescription>& s);

private:
    Quat doorClosed_{1, 0, 0, 0};
};

}  // namespace tv
