#pragma once
// The shared input and mode holder of the city: the on-screen driving controls write here and
// the player's car takes its inputs from here at every physics step; the get-in and get-out
// presses flip `driving` under a 3-second lock; the boot, bonnet and three doors open and close
// when the player stands at them and swing shut when the player gets in or walks away.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/scene/component_decl.h"
#include "platform/ui/text.h"

namespace tv {

class VehicleFollowCamera;
class VehicleController;

enum class ControlMode { simple = 1, touch = 2 };

class GameControl : public Component {
public:
    // Shared for the whole run.
    static inline Ref<GameControl> manager;
    static inline float accelFwd = 0;
    static inline float accelBack = 0;
    static inline float steerAmount = 0;
    static inline bool shift = false;
    static inline bool brake = false;
    /// The player is in the car or getting into it.
    static inline bool driving = false;
    /// A jump was asked for on foot; the character controller clears it when it takes it.
    static inline bool jump = false;

    // Editor-set.
    ControlMode controlMode = ControlMode::simple;
    Ref<GameObject> garage_controller;
    Ref<GameObject> main_game_car;
    Ref<GameObject> main_game_camera;
    Ref<GameObject> getInVehicle;
    Ref<GameObject> button_open_carElements;
    Ref<Text> openbut_text;
    Ref<Text> button_incar_text;
    Ref<GameObject> open_baggage_trigger;
    Ref<GameObject> open_bonnet_trigger;
    Ref<GameObject> open_FR_door_trigger;
    Ref<GameObject> open_BR_door_trigger;
    Ref<GameObject> open_BL_door_trigger;
    Ref<GameObject> car_baggage;
    Ref<GameObject> car_bonnet;
    Ref<GameObject> car_FR_door;
    Ref<GameObject> car_BR_door;
    Ref<GameObject> car_BL_door;
    Ref<AudioSource> closeDoor;
    Ref<AudioSource> openDoor;

    // State.
    bool open_element = false;
    bool close_all_elements = false;
    float close_all_elements_timer = 0;
    float open_element_timer = 0;
    /// The zone the player stands in: 0 none, 1 boot, 2 bonnet, 3..5 doors, 6 the driver's handle.
    int opencar_trigger_control = 0;
    bool bonnetOpen = false;
    bool baggageOpen = false;
    bool FRDoorOpen = false;
    bool BRDoorOpen = false;
    bool BLDoorOpen = false;
    int current_trigger = 0;
    bool openclose = false;
    bool active_open_elements = false;
    Ref<VehicleFollowCamera> vehicleCamera;
    float drivingTimer = 0;

    void VehicleAccelForward(float amount) { accelFwd = amount; }
    void VehicleAccelBack(float amount) { accelBack = amount; }
    void VehicleSteer(float amount) { steerAmount = amount; }
    void VehicleHandBrake(bool HBrakeing) { brake = HBrakeing; }
    void VehicleShift(bool Shifting) { shift = Shifting; }
    void Jumping() { jump = true; }
    void GetInVehicle();
    void GetOutVehicle();
    void CameraSwitch();
    void Open_Car_Elements();

    static void resetShared();
    static void describe(ComponentSchema<GameControl>& s);

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onDestroy() override;

    /// Russian labels when the garage controller's language_nomber is 1.
    bool russian() const;

private:
    struct PartRef;
    PartRef part(int zone);
    void updateLabelsAndZones();
    void updateCloseAll(float dt);
    void updateSwing(float dt);
    void showZones(int onlyZone);
    void setButtonVisible(bool visible);
    void feedCar();
    void simpleModeRequests();
    bool getOutOffered() const;
    float cameraCarDistance() const;

    Routine Check_camera_and_car_distance();
    Routine Check_camera_and_car_distance2();

    bool fHoldSpent_ = false;  // this hold of F already made its request (simple mode)
};

}  // namespace tv
