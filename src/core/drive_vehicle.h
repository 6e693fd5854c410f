#pragma once
// On the player character: notices the zones around the car (the driver's handle, the five
// openable parts) and the sea, shows the get-in button at the handle, tells GameControl which
// part the player stands at, and runs the package's getting-in and getting-out sequence.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/scene/component_decl.h"

namespace tv {

class CarDescription;
class CarEntrySequence;
class ThirdPersonUserControl;
class VehicleController;

class DriveVehicle : public Component {
public:
    /// Played while the character is in a sea zone.
    Ref<AudioSource> _seazone_track;

    // The car being entered or driven.
    Ref<GameObject> car;
    Ref<VehicleController> carController;
    Ref<GameObject> doorHandle;
    Ref<GameObject> door;
    Ref<GameObject> seatPoint;

    void awake() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    static void describe(ComponentSchema<DriveVehicle>& s);

private:
    void atHandle(Collider& zone);
    void feedWalking();

    Ref<CarEntrySequence> sequence_;
    Ref<ThirdPersonUserControl> walking_;
    std::string jumpKey_;  // the character's own, for the simple mode
};

}  // namespace tv
