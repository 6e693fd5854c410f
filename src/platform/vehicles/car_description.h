#pragma once
// What the getting-in sequence needs to know about a car: where the driver stands to open the
// door, the door itself and the seat. All three are required; a car without one cannot be
// entered and says so in the log when the scene starts.
#include <unordered_set>

#include "platform/scene/component_decl.h"

namespace tv {

class CarDescription : public Component {
public:
    Ref<GameObject> handle;  ///< Where the driver stands at the door, facing the car.
    Ref<GameObject> door;    ///< The driver's door, turned by its local rotation.
    Ref<GameObject> seat;    ///< The driver's seat; the character is attached here.
    Vec3 doorOpenEuler{-90, 70, 0};  ///< Local Euler angles of the open door, degrees.

    /// Handle, door and seat are all set.
    bool valid() const { return handle && door && seat; }
    Quat doorClosedRotation() const { return doorClosed_; }

    /// Still in the scene; a sequence holding a car checks this before touching it.
    static bool alive(const CarDescription* c) { return c && live().count(c) > 0; }

    void awake() override;
    void onDestroy() override { live().erase(this); }
    static void describe(ComponentSchema<CarDescription>& s);

private:
    static std::unordered_set<const CarDescription*>& live() {
        static std::unordered_set<const CarDescription*> set;
        return set;
    }
    Quat doorClosed_{1, 0, 0, 0};
};

}  // namespace tv
