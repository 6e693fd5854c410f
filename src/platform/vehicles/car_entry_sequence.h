#pragma once
// The character's getting-in and getting-out sequence, on the character. Getting in: the
// character is attached to the seat, its walking, body, collider and pedestrian obstacle are
// switched off, it walks to the handle, opens the door, climbs in, sits and closes the door;
// then the cameras switch and the car becomes player-controlled. Getting out is the reverse,
// ending with the character standing upright beside the door, walking control on again.
#include "platform/scene/component_decl.h"

namespace tv {

class CarDescription;
class VehicleController;

class CarEntrySequence : public Component {
public:
    enum class Stage { OnFoot, WalkToHandle, OpenDoor, ClimbIn, Sit, CloseDoor, Seated, OpenDoorOut, ClimbOut, CloseDoorOut };

    // Seconds per stage. [each > 0]
    float walkToHandleTime = 0.6f;
    float openDoorTime = 0.5f;
    float climbInTime = 0.8f;
    float sitTime = 0.3f;
    float closeDoorTime = 0.4f;
    float climbOutTime = 0.8f;
    /// Metres per second of the walk to the handle: from farther off than a step the walk takes
    /// longer than walkToHandleTime instead of gliding. [> 0]
    float walkToHandleSpeed = 1.4f;

    /// Starts getting in; false (and nothing changes) when not on foot or the car is incomplete.
    bool beginEntry(CarDescription& car, VehicleController& controller);
    /// While seated: set by the game every frame when the player has asked to get out.
    bool exitRequested = false;

    Stage stage() const { return stage_; }
    bool onFoot() const { return stage_ == Stage::OnFoot; }
    bool seated() const { return stage_ == Stage::Seated; }
    CarDescription* car() const { return car_; }

    void update() override;
    void onDestroy() override;
    static void describe(ComponentSchema<CarEntrySequence>& s);

private:
    void enter(Stage next);
    void advance();
    void animate(float t);
    void setWalking(bool on);
    void switchCameras(bool driving);
    void finishExit();
    void setAnimatorStage() const;

    Stage stage_ = Stage::OnFoot;
    float elapsed_ = 0;
    float walkLength_ = 0;  // seconds of this walk to the handle
    Ref<CarDescription> car_;
    Ref<VehicleController> controller_;
    Vec3 fromPos_{0};   // seat space
    Quat fromRot_{1, 0, 0, 0};
};

}  // namespace tv
