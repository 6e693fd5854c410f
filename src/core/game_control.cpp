/*
 * Holds the state that links the player, the car and the controls: whether the player drives, the
 * drive inputs and the five openable parts. Each frame update counts down the get-in lock, reads F
 * in the simple mode, refreshes the label and zones, then moves the parts; each physics step
 * passes the touch inputs to the car. DriveVehicle writes opencar_trigger_control (0 nothing, 1 to
 * 5 a part, 6 the driver's handle), and two slow routines use the camera's distance to allow
 * opening or to close everything.
 */
#include "core/game_control.h"

#include "core/car_noexit_collider_controll.h"
#include "core/game_ui.h"
#include "garage/garage_controller.h"
#include "guidance/rotator_reclam.h"
#include "guidance/uigame_promt.h"
#include "platform/input/input.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/vehicles/follow_cameras.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tv {

namespace {

const Vec3 kClosedEuler{-90, 0, 0};
constexpr float kOpenSpeed = 100;     // degrees per second after a press
constexpr float kCloseSpeed = 250;
constexpr float kCloseAllSpeed = 80;  // getting in, walking away

struct ZoneText {
    const char* enClosed;
    const char* enOpen;
    const char* ruClosed;
    const char* ruOpen;
};

// By zone value 1..5: boot, bonnet, front right, rear right, rear left.
const ZoneText kZoneTexts[5] = {
    {"open boot", "close boot", "открыть багажник", "закрыть багажник"},
    {"open bonnet", "close bonnet", "открыть капот", "закрыть капот"},
    {"open door", "close door", "открыть дверь", "закрыть дверь"},
    {"open door", "close door", "открыть дверь", "закрыть дверь"},
    {"open door", "close door", "открыть дверь", "закрыть дверь"},
};
// Local angles, indexed by zone - 1. The boot swings 70 degrees from closed, which takes 0.7 s at
// kOpenSpeed and 0.28 s at kCloseSpeed, well inside the 2 s a press allows.
const Vec3 kOpenEuler[5] = {{-160, 0, 0}, {-30, 0, 0}, {-90, -70, 0}, {-90, -70, 0}, {-90, 70, 0}};

void setActive(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

// Turns by no more than the given degrees per call, so callers pass speed times frame time and may
// keep calling once the part has arrived.
void turnTowards(GameObject* part, const Vec3& euler, float degrees) {
    if (part) part->setLocalRotation(rotateTowards(part->localRotation(), quatFromEuler(euler), degrees));
}

}  // namespace

// A non-owning view of one part. open points into the GameControl itself, so writing through it
// changes the member flag.
struct GameControl::PartRef {
    GameObject* part = nullptr;
    GameObject* zone = nullptr;
    bool* open = nullptr;
};

// A zone outside 1 to 5 gives an empty PartRef with a null open; callers must stay in that range
// or test open before using it.
GameControl::PartRef GameControl::part(int zone) {
    switch (zone) {
        case 1: return {car_baggage, open_baggage_trigger, &baggageOpen};
        case 2: return {car_bonnet, open_bonnet_trigger, &bonnetOpen};
        case 3: return {car_FR_door, open_FR_door_trigger, &FRDoorOpen};
        case 4: return {car_BR_door, open_BR_door_trigger, &BRDoorOpen};
        case 5: return {car_BL_door, open_BL_door_trigger, &BLDoorOpen};
        default: return {};
    }
}

// Statics outlive the object, so a new run needs this to begin on foot with all inputs at rest.
void GameControl::resetShared() {
    manager = nullptr;
    accelFwd = accelBack = steerAmount = 0;
    shift = brake = driving = jump = false;
}

void GameControl::awake() { manager = this; }

void GameControl::onDestroy() {
    // Another instance may have taken over manager in its own awake; the test keeps that one's
    // pointer.
    if (manager == this) manager = nullptr;
}

void GameControl::start() {
    vehicleCamera = scene().findComponent<VehicleFollowCamera>();
    opencar_trigger_control = 0;
    startRoutine("Check_camera_and_car_distance", Check_camera_and_car_distance());
    startRoutine("Check_camera_and_car_distance2", Check_camera_and_car_distance2());
}

// Falls back to English when the garage object or its controller is absent.
bool GameControl::russian() const {
    auto* g = garage_controller ? garage_controller->getComponent<Garage_controller>() : nullptr;
    return g && g->language_nomber == 1;
}

// Only records the request and prepares the car. DriveVehicle sees driving while the character
// stands at the handle and starts the entry sequence.
void GameControl::GetInVehicle() {
    // One timer locks both directions: a request to get out 1 s after getting in is dropped, as 2
    // s of the lock remain.
    if (drivingTimer != 0) return;
    driving = true;
    drivingTimer = 3;
    Car_noexit_collider_controll::outcat_possible = true;
    close_all_elements_timer = 3;
    close_all_elements = true;
    UIGame_promt::prompt_stopactive = true;
    // Getting in is an ad moment for the scheduler.
    if (auto* ads = scene().findComponent<rotator_reclam>()) ads->Reclam_Get_in_car();
}

// Clearing driving is the whole request; DriveVehicle turns it into an exit once the character is
// seated.
void GameControl::GetOutVehicle() {
    if (drivingTimer != 0) return;
    driving = false;
    drivingTimer = 3;
    Car_noexit_collider_controll::outcat_possible = true;
}

// Starts a swing that updateSwing carries out over 2 s. openclose was set with the label and only
// chooses the sound here; the direction comes from the part's own flag.
void GameControl::Open_Car_Elements() {
    open_element_timer = 2;
    open_element = true;
    if (AudioSource* s = openclose ? openDoor : closeDoor) s->play();
}

void GameControl::CameraSwitch() {
    if (!vehicleCamera) vehicleCamera = scene().findComponent<VehicleFollowCamera>();
    if (!vehicleCamera) return;
    // Views run from 0 to extraViews inclusive: with extraViews at 2 the order is 0, 1, 2, 0.
    vehicleCamera->view += 1;
    if (vehicleCamera->view > vehicleCamera->extraViews) vehicleCamera->view = 0;
}

// An unset camera or car counts as distance 0, that is near: the parts stay usable and the far
// close-all does not start.
float GameControl::cameraCarDistance() const {
    if (!main_game_camera || !main_game_car) return 0;
    return distance(main_game_camera->position(), main_game_car->position());
}

Routine GameControl::Check_camera_and_car_distance() {
    for (;;) {
        co_await wait(2.5);
        // Checked slowly, so opening can become available or unavailable up to 2.5 s late; exactly
        // 15 still counts as near.
        active_open_elements = cameraCarDistance() <= 15;
    }
}

Routine GameControl::Check_camera_and_car_distance2() {
    for (;;) {
        co_await wait(8.0);
        if (cameraCarDistance() > 70) {
            // While the camera stays far this is armed again every 8 s; each 2 s run ends before
            // the next check.
            close_all_elements_timer = 2;
            close_all_elements = true;
        }
    }
}

void GameControl::setButtonVisible(bool visible) { setActive(button_open_carElements, visible); }

// 0 shows all five zones; a value of 1 to 5 shows that one and hides the others.
void GameControl::showZones(int onlyZone) {
    for (int z = 1; z <= 5; ++z) setActive(part(z).zone, onlyZone == 0 || onlyZone == z);
}

void GameControl::update() {
    const float dt = deltaTime();
    // moveTowards stops exactly at 0, which the comparisons with 0 in GetInVehicle and
    // GetOutVehicle rely on.
    drivingTimer = moveTowards(drivingTimer, 0, dt);
    simpleModeRequests();
    if (active_open_elements && !driving) {
        // Runs before the two movement steps because it may show the button, which they must hide
        // again while parts move.
        updateLabelsAndZones();
    } else {
        setButtonVisible(false);
    }
    if (close_all_elements) updateCloseAll(dt);
    if (open_element) updateSwing(dt);
}

void GameControl::simpleModeRequests() {
    // In the simple mode F held stands for the get-in and get-out buttons: at the handle it asks to
    // get in, in the car (where the get-out button would show) it asks to get out. One hold makes
    // one accepted request, so holding F through getting in does not throw the player back out.
    if (controlMode != ControlMode::simple) return;
    if (!input().getKey("F")) {
        fHoldSpent_ = false;
        return;
    }
    if (fHoldSpent_) return;
    // Comparing driving before and after tells an accepted request from one dropped by the lock. A
    // dropped one leaves the hold unspent, so it is tried again next frame while F stays down.
    const bool was = driving;
    if (!driving && opencar_trigger_control == 6) GetInVehicle();
    else if (driving && getOutOffered()) GetOutVehicle();
    if (driving != was) fHoldSpent_ = true;
}

bool GameControl::getOutOffered() const {
    // The get-out button of the driving display carries the rules (speed, door zone, seated).
    const auto* ui = scene().findComponent<GameUI>();
    // Without the display or its button there is no rule to consult, so getting out is allowed.
    if (!ui || !ui->button_outcar) return true;
    return ui->button_outcar->activeInHierarchy();
}

void GameControl::updateLabelsAndZones() {
    const bool ru = russian();
    if (button_incar_text) button_incar_text->text = ru ? "за руль" : "drive";
    const int zone = opencar_trigger_control;
    // At the handle the part zones and the open button go off, leaving only getting in on offer.
    if (zone == 6) {
        setButtonVisible(false);
        for (int z = 1; z <= 5; ++z) setActive(part(z).zone, false);
    } else if (zone == 0) {
        setButtonVisible(false);
        showZones(0);
        if (openbut_text) openbut_text->text.clear();
    } else if (zone >= 1 && zone <= 5 && !open_element) {
        setButtonVisible(true);
        showZones(zone);
        const bool isOpen = *part(zone).open;
        // Holds what the next press will do: an open part gives false, together with the closing
        // label.
        openclose = !isOpen;
        const ZoneText& t = kZoneTexts[zone - 1];
        if (openbut_text) openbut_text->text = ru ? (isOpen ? t.ruOpen : t.ruClosed) : (isOpen ? t.enOpen : t.enClosed);
    }
}

void GameControl::updateCloseAll(float dt) {
    setButtonVisible(false);
    close_all_elements_timer -= dt;
    for (int z = 1; z <= 5; ++z) {
        PartRef p = part(z);
        // Only parts marked open are turned, so the flags must stay set until the timer ends. A
        // 70-degree part needs about 0.9 s at 80 degrees per second, within both the 2 s and the 3
        // s timers.
        if (*p.open) turnTowards(p.part, kClosedEuler, kCloseAllSpeed * dt);
    }
    if (close_all_elements_timer <= 0) {
        setButtonVisible(true);
        close_all_elements = false;
        for (int z = 1; z <= 5; ++z) *part(z).open = false;
    }
}

void GameControl::updateSwing(float dt) {
    setButtonVisible(false);
    open_element_timer -= dt;
    const int zone = opencar_trigger_control;
    if (zone >= 1 && zone <= 5) {
        // Remembered so that the right flag is found at the end even if the zone value has gone
        // back to 0 by then.
        current_trigger = zone;
        PartRef p = part(zone);
        // The flag keeps its old value during the swing and so gives the direction: still true
        // means the part is closing.
        if (*p.open) turnTowards(p.part, kClosedEuler, kCloseSpeed * dt);
        else turnTowards(p.part, kOpenEuler[zone - 1], kOpenSpeed * dt);
    }
    if (open_element_timer <= 0) {
        setButtonVisible(true);
        // A current_trigger outside 1 to 5 yields a null pointer, and then nothing is flipped.
        if (bool* flag = part(current_trigger).open) *flag = !*flag;
        open_element = false;
    }
}

void GameControl::fixedUpdate() { feedCar(); }

void GameControl::feedCar() {
    // The car takes the shared inputs at every physics step while the player drives it.
    auto* car = main_game_car ? main_game_car->getComponent<VehicleController>() : nullptr;
    if (!car) return;
    // The simple mode leaves steering to the car's own keyboard control, so the copying below is
    // limited to the touch mode and cannot overwrite it.
    car->keyboardControl = controlMode == ControlMode::simple;
    if (!car->playerControlled || controlMode != ControlMode::touch) return;
    // Forward wins when both are set; accelBack counts only while accelFwd is exactly 0.
    car->input.throttle = accelFwd != 0 ? accelFwd : accelBack;
    car->input.steer = steerAmount;
    car->input.handBrake = brake;
    car->input.shift = shift;
}

void GameControl::describe(ComponentSchema<GameControl>& s) {
    // Static members are registered through shared and per-object ones through field, so moving a
    // member between the two kinds means changing its line here.
    s.shared("driving", &driving)
        .shared("accelFwd", &accelFwd)
        .shared("accelBack", &accelBack)
        .shared("steerAmount", &steerAmount)
        .shared("shift", &shift)
        .shared("brake", &brake)
        .shared("jump", &jump)
        .field("controlMode", &GameControl::controlMode).range(1, 2)
        .field("garage_controller", &GameControl::garage_controller)
        .field("main_game_car", &GameControl::main_game_car)
        .field("main_game_camera", &GameControl::main_game_camera)
        .field("getInVehicle", &GameControl::getInVehicle)
        .field("button_open_carElements", &GameControl::button_open_carElements)
        .field("openbut_text", &GameControl::openbut_text)
        .field("button_incar_text", &GameControl::button_incar_text)
        .field("open_baggage_trigger", &GameControl::open_baggage_trigger)
        .field("open_bonnet_trigger", &GameControl::open_bonnet_trigger)
        .field("open_FR_door_trigger", &GameControl::open_FR_door_trigger)
        .field("open_BR_door_trigger", &GameControl::open_BR_door_trigger)
        .field("open_BL_door_trigger", &GameControl::open_BL_door_trigger)
        .field("car_baggage", &GameControl::car_baggage)
        .field("car_bonnet", &GameControl::car_bonnet)
        .field("car_FR_door", &GameControl::car_FR_door)
        .field("car_BR_door", &GameControl::car_BR_door)
        .field("car_BL_door", &GameControl::car_BL_door)
        .field("closeDoor", &GameControl::closeDoor)
        .field("openDoor", &GameControl::openDoor)
        .field("open_element", &GameControl::open_element)
        .field("close_all_elements", &GameControl::close_all_elements)
        .field("close_all_elements_timer", &GameControl::close_all_elements_timer)
        .field("open_element_timer", &GameControl::open_element_timer)
        .field("opencar_trigger_control", &GameControl::opencar_trigger_control)
        .field("bonnetOpen", &GameControl::bonnetOpen)
        .field("baggageOpen", &GameControl::baggageOpen)
        .field("FRDoorOpen", &GameControl::FRDoorOpen)
        .field("BRDoorOpen", &GameControl::BRDoorOpen)
        .field("BLDoorOpen", &GameControl::BLDoorOpen)
        .field("current_trigger", &GameControl::current_trigger)
        .field("openclose", &GameControl::openclose)
        .field("active_open_elements", &GameControl::active_open_elements)
        .field("drivingTimer", &GameControl::drivingTimer)
        .op("VehicleAccelForward", &GameControl::VehicleAccelForward)
        .op("VehicleAccelBack", &GameControl::VehicleAccelBack)
        .op("VehicleSteer", &GameControl::VehicleSteer)
        .op("VehicleHandBrake", &GameControl::VehicleHandBrake)
        .op("VehicleShift", &GameControl::VehicleShift)
        .op("Jumping", &GameControl::Jumping)
        .op("GetInVehicle", &GameControl::GetInVehicle)
        .op("GetOutVehicle", &GameControl::GetOutVehicle)
        .op("CameraSwitch", &GameControl::CameraSwitch)
        .op("Open_Car_Elements", &GameControl::Open_Car_Elements);
}

TV_REGISTER_COMPONENT(GameControl)

}  // namespace tv
