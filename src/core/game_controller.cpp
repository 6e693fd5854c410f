/*
 * Puts the car and then the player at their stored or first-run places when the scene loads,
 * deletes drops picked up earlier, and starts three endless routines. These save the wallet,
 * record and rescue positions, and decide when the find-car button is offered. Positions travel
 * through the player_position and maincar_position records: placing fills them, the position check
 * refreshes and stores them, and quitting writes them as they stand. Pressing the button moves the
 * car and raises flags, which update turns into timed effects on later frames.
 */
#include "core/game_controller.h"

#include <array>

#include "core/game_control.h"
#include "garage/garage_controller.h"
#include "guidance/uigame_promt.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"
#include "platform/vehicles/follow_cameras.h"

namespace tv {

namespace {

// First-run places and where a lost player or car is put back.
constexpr Vec3 kCarStart{1034.5f, 20.65f, 1083.23f};
constexpr float kCarStartHeading = 126.3f;
constexpr Vec3 kPlayerStart{1068.53f, 20.3f, 1085.11f};
constexpr float kPlayerStartHeading = 271.5f;
constexpr Vec3 kPlayerRescue{1033.5f, 21.0f, 1064.8f};
constexpr Vec3 kCarRescue{1040.6f, 21.0f, 1074.5f};
// Height given to a player or car that has fallen too low; x and z are kept, so it comes back
// above the spot where it fell.
constexpr float kRescueHeight = 21.0f;
// A stored height is raised a little so nothing starts inside the ground.
constexpr float kStoredHeightLift = 0.5f;
constexpr float kMinimapMarkerHeight = -62.3f;

struct DropKey {
    const char* key;
    const char* object;
};
// Pairs the store key of a picked-up part with the name of its pickup object in the scene. Both
// strings must match exactly, or the drop stays in the world after it was collected.
constexpr std::array<DropKey, 5> kPickedDrops{{
    {"unlock_wheel3_save", "Drop_wheel03"},
    {"unlock_wheel4_save", "Drop_wheel04"},
    {"unlock_wheel5_save", "Drop_wheel05"},
    {"unlock_spoiler2_save", "Drop_spoiler02"},
    {"unlock_spoiler3_save", "Drop_spoiler03"},
}};

// Asks for the key first so that a stored 0 counts as a real value and is not replaced by the
// fallback. Each key is judged alone, so a partly filled store mixes stored and first-run numbers.
float storedOr(const SaveStore& s, const char* key, float fallback) {
    return s.HasKey(key) ? s.GetFloat(key) : fallback;
}

// Only a stored height is lifted; the first-run places are clear of the ground already.
float heightLift(const SaveStore& s, const char* key) { return s.HasKey(key) ? kStoredHeightLift : 0.0f; }

// The world is the rectangle X -500..2500, Z -570..2500; its edges are inside.
bool outsideWorld(const Vec3& p) { return p.x < -500 || p.x > 2500 || p.z < -570 || p.z > 2500; }

void setShown(GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

// The strings are the names by which other code reaches the members: callOperation, for one, runs
// an op from its text name. Renaming a member here is harmless, but renaming its string breaks
// whoever uses that string.
void Game_controller::describe(ComponentSchema<Game_controller>& s) {
    s.field("main_camera", &Game_controller::main_camera)
        .field("main_game_car", &Game_controller::main_game_car)
        .field("main_character_man", &Game_controller::main_character_man)
        .field("minimap_car_icon", &Game_controller::minimap_car_icon)
        .field("minimap_car_backflash", &Game_controller::minimap_car_backflash)
        .field("teleport_points", &Game_controller::teleport_points)
        .field("button_find_teleport_car", &Game_controller::button_find_teleport_car)
        .field("horn", &Game_controller::horn)
        .field("horn_2", &Game_controller::horn_2)
        .field("ui_panel_error_find_car", &Game_controller::ui_panel_error_find_car)
        .field("main_game_player", &Game_controller::main_game_player)
        .field("near_teleport_points", &Game_controller::near_teleport_points)
        .field("player_position", &Game_controller::player_position)
        .field("player_rotation", &Game_controller::player_rotation)
        .field("maincar_position", &Game_controller::maincar_position)
        .field("maincar_rotation", &Game_controller::maincar_rotation)
        .field("main_camera_rotation", &Game_controller::main_camera_rotation)
        .field("visible_button_teleport", &Game_controller::visible_button_teleport)
        .field("visible_button_telep_timer", &Game_controller::visible_button_telep_timer)
        .field("visible_animation_backflash_car", &Game_controller::visible_animation_backflash_car)
        .field("visible_animation_backflash_car_timer", &Game_controller::visible_animation_backflash_car_timer)
        .field("point_player_spawn_near_car", &Game_controller::point_player_spawn_near_car)
        .field("temp_drop_object", &Game_controller::temp_drop_object)
        .field("panelErrorFindCarActive", &Game_controller::panelErrorFindCarActive)
        .field("panelErrorFindCarActive_timer", &Game_controller::panelErrorFindCarActive_timer)
        .op("ButtonTeleportMainCar", &Game_controller::ButtonTeleportMainCar)
        .op("HornOn", &Game_controller::HornOn)
        .op("HornOff", &Game_controller::HornOff);
}

// If any of the three required objects is missing, this stops after logging: nothing is placed and
// no routine starts. main_game_player is set here, so other components can read it only after this
// has run.
void Game_controller::awake() {
    scene().services().clock->targetFrameRate = 60;
    if (!main_game_car || !main_character_man || !main_camera) {
        log().error("Game_controller on '" + gameObject().path() +
                    "': main_camera, main_game_car and main_character_man must all be set");
        return;
    }
    main_game_player = main_character_man;
    if (auto* follow = main_camera->getComponent<PlayerFollowCamera>()) follow->target = main_game_player;

    // The car goes first because placePlayer reads its heading, and the spawn point has to be
    // looked up before placePlayer tests it.
    placeCar();
    point_player_spawn_near_car = scene().find("carpoint_player_spawn");
    placePlayer();

    setShown(button_find_teleport_car, false);
    if (horn_2) horn_2->stop();
    removePickedDrops();

    startRoutine("Save_money_diamond", Save_money_diamond());
    startRoutine("Check_player_position", Check_player_position());
    startRoutine("Check_player_and_car_distance", Check_player_and_car_distance());

    panelErrorFindCarActive = false;
    setShown(ui_panel_error_find_car, false);
}

// The records start as the places read, without the lifts: they are what a quit writes until
// the first check, so a run that moves nothing leaves the stored places as they were.
void Game_controller::placeCar() {
    const SaveStore& s = store();
    maincar_position = {storedOr(s, "maincar_posX", kCarStart.x), storedOr(s, "maincar_posY", kCarStart.y),
                        storedOr(s, "maincar_posZ", kCarStart.z)};
    maincar_rotation = {0, storedOr(s, "maincar_rotY", kCarStartHeading), 0};
    // A stored height of 20.65 puts the car at 21.15, while the record stays 20.65. Were the
    // lifted value recorded, repeated short runs would raise the car by 0.5 each time.
    main_game_car->setLocalPosition(maincar_position + Vec3(0, heightLift(s, "maincar_posY"), 0));
    main_game_car->setLocalEulerAngles(maincar_rotation);
}

void Game_controller::placePlayer() {
    const SaveStore& s = store();
    // 1 means the last position check found the player driving, 0 or no key means on foot. With
    // any other value the player stays where the scene has him.
    const int incar = s.HasKey("player_incar") ? s.GetInt("player_incar") : 0;
    const float x = storedOr(s, "player_posX", kPlayerStart.x);
    const float stored = storedOr(s, "player_posY", kPlayerStart.y);
    const float z = storedOr(s, "player_posZ", kPlayerStart.z);
    const float heading = storedOr(s, "player_rotY", kPlayerStartHeading);
    player_position = {x, stored, z};
    player_rotation = {0, heading, 0};
    // With the further lift added below, a stored 20.3 places the player at 21.3, and the
    // first-run 20.3 places him at 20.8.
    const float height = stored + heightLift(s, "player_posY");

    GameObject* player = main_game_player;
    if (incar == 1) {
        if (!point_player_spawn_near_car) {
            // Without the spawn point the stored place on foot is the safest choice.
            log().error("Game_controller: no active object named \"carpoint_player_spawn\"; placing the player at the stored place");
            player->setLocalPosition({x, height + kStoredHeightLift, z});
            player->setLocalEulerAngles({0, heading, 0});
            return;
        }
        // Uses the spawn point's world position and the car's heading. The records filled above
        // keep the stored on-foot place, not this one.
        player->setPosition(point_player_spawn_near_car->position());
        player->setLocalEulerAngles({0, main_game_car->localEulerAngles().y, 0});
    } else if (incar == 0) {
        player->setLocalPosition({x, height + kStoredHeightLift, z});
        player->setLocalEulerAngles({0, heading, 0});
    }
}

void Game_controller::removePickedDrops() {
    for (const DropKey& d : kPickedDrops) {
        // Only the presence of the key matters; its value is not read. An object that the scene
        // lacks is passed over.
        if (!store().HasKey(d.key)) continue;
        temp_drop_object = scene().find(d.object);
        if (temp_drop_object) destroy(temp_drop_object);
    }
    temp_drop_object = nullptr;
}

void Game_controller::update() {
    if (!main_game_car || !main_camera) return;
    main_camera_rotation = main_camera->localEulerAngles();
    updateMinimapMarker();
    updateTimers();
}

void Game_controller::updateMinimapMarker() {
    if (!minimap_car_icon) return;
    const Vec3 car = main_game_car->position();
    minimap_car_icon->setLocalPosition({car.x, kMinimapMarkerHeight, car.z});
    // Pointing the car's way; on foot it shows where the car was left, driving it is the middle.
    const Vec3 f = main_game_car->forward();
    // atan2(x, z) measures the heading from +Z: a forward of (1, 0, 0) gives 90 degrees. Taking it
    // from the forward vector keeps the car's roll and pitch out of the flat marker.
    minimap_car_icon->setLocalEulerAngles({0, glm::degrees(std::atan2(f.x, f.z)), 0});
}

// Counts down the effects that ButtonTeleportMainCar starts. Each timer returns to zero only when
// it runs out, so a second press during an effect does not lengthen it.
void Game_controller::updateTimers() {
    const float dt = deltaTime();
    // For 10 seconds after the car was moved, this flag keeps the distance routine from showing
    // the find-car button again.
    if (visible_button_teleport) {
        visible_button_telep_timer += dt;
        if (visible_button_telep_timer >= 10) {
            visible_button_telep_timer = 0;
            visible_button_teleport = false;
        }
    }
    if (visible_animation_backflash_car) {
        visible_animation_backflash_car_timer += dt;
        setShown(minimap_car_backflash, true);
        if (visible_animation_backflash_car_timer >= 5) {
            visible_animation_backflash_car_timer = 0;
            // The flash is still shown in this frame; the else branch hides it in the next one.
            visible_animation_backflash_car = false;
        }
    } else {
        setShown(minimap_car_backflash, false);
    }
    if (panelErrorFindCarActive) {
        setShown(ui_panel_error_find_car, true);
        panelErrorFindCarActive_timer += dt;
        if (panelErrorFindCarActive_timer > 5) {
            panelErrorFindCarActive_timer = 0;
            setShown(ui_panel_error_find_car, false);
            panelErrorFindCarActive = false;
        }
    }
}

bool Game_controller::playerDriving() const { return GameControl::driving; }

// Straight-line distance, height included. Both references are used unchecked, so callers must
// test them first.
float Game_controller::playerCarDistance() const {
    return distance(main_game_player->position(), main_game_car->position());
}

void Game_controller::writeWallet() {
    store().SetInt("moneys_save", Garage_controller::moneys);
    store().SetInt("goldparts_save", Garage_controller::gold_parts);
}

void Game_controller::writePlayerRecord() {
    store().SetFloat("player_posX", player_position.x);
    store().SetFloat("player_posY", player_position.y);
    store().SetFloat("player_posZ", player_position.z);
    store().SetFloat("player_rotY", player_rotation.y);
}

void Game_controller::writeCarRecord() {
    store().SetFloat("maincar_posX", maincar_position.x);
    store().SetFloat("maincar_posY", maincar_position.y);
    store().SetFloat("maincar_posZ", maincar_position.z);
    store().SetFloat("maincar_rotY", maincar_rotation.y);
}

// The wait comes before the write, so the first save is 2 seconds after the routine starts.
// Between saves the counts live only in Garage_controller's shared fields.
Routine Game_controller::Save_money_diamond() {
    for (;;) {
        co_await wait(2.0);
        writeWallet();
    }
}

Routine Game_controller::Check_player_position() {
    for (;;) {
        co_await wait(2.5);
        GameObject* player = main_game_player;
        GameObject* car = main_game_car;
        // The wait stands at the top of the loop, so skipping a pass here still pauses 2.5 seconds
        // and does not spin.
        if (!player || !car) continue;

        // Near the car the record is kept: the stored place on foot is one taken away from it.
        if (playerCarDistance() > 6) {
            player_position = player->localPosition();
            player_rotation = player->localEulerAngles();
            if (player_position.y < -10) player->setLocalPosition({player_position.x, kRescueHeight, player_position.z});
            // Runs after the fall test and overrides it: a player at x 2600 and y -50 ends at
            // kPlayerRescue, not at height 21 above x 2600. The record keeps the bad place until
            // the next pass reads the corrected one.
            if (outsideWorld(player_position)) player->setLocalPosition(kPlayerRescue);
        }
        // While driving only the flag is stored, so the on-foot place already in the store is left
        // alone by this routine.
        if (playerDriving()) {
            store().SetInt("player_incar", 1);
        } else {
            writePlayerRecord();
            store().SetInt("player_incar", 0);
            log().info("save_player_position");
        }

        // The car's record is written as found; a correction reaches the store next time.
        maincar_position = car->localPosition();
        maincar_rotation = car->localEulerAngles();
        // The car is rescued below 10, much sooner than the player, whose limit is -10.
        if (maincar_position.y < 10) car->setLocalPosition({maincar_position.x, kRescueHeight, maincar_position.z});
        if (outsideWorld(maincar_position)) car->setLocalPosition(kCarRescue);
        writeCarRecord();
        log().info("save_car_position");
    }
}

Routine Game_controller::Check_player_and_car_distance() {
    for (;;) {
        co_await wait(2.0);
        if (!main_game_player || !main_game_car) continue;
        // player_position is the record kept by Check_player_position, not the live place, so the
        // height test can lag by up to one of its 2.5-second passes. A player at 15 or lower is
        // not offered the button, however far the car is.
        if (playerCarDistance() > 80 && player_position.y > 15) {
            if (!visible_button_teleport) setShown(button_find_teleport_car, true);
            // The key is stored together with the first prompt, so later passes and later runs do
            // not raise it again.
            if (!store().HasKey("lostMyCarPrompt_save")) {
                UIGame_promt::raise(6);
                store().SetInt("lostMyCarPrompt_save", 1);
            }
        } else {
            setShown(button_find_teleport_car, false);
        }
    }
}

// Moves the car to a random teleport point near the camera. Without a suitable point the car stays
// put, and update shows the error panel for about 5 seconds.
void Game_controller::ButtonTeleportMainCar() {
    if (!main_camera || !main_game_car) return;
    near_teleport_points.clear();
    const Vec3 centre = main_camera->position();
    for (GameObject* p : teleport_points) {
        if (!p) continue;
        const float d = distance(p->position(), centre);
        // Both limits are exclusive: points at 12 and 39 qualify, points at exactly 10 or 40 do
        // not. The lower limit keeps the car from appearing on top of the viewer.
        if (d < 40 && d > 10) near_teleport_points.push_back(p);
    }
    if (near_teleport_points.empty()) {
        panelErrorFindCarActive = true;
        return;
    }
    // The empty case has to return before this, or the upper bound would be -1. With three
    // candidates the bound is 2, the last valid index.
    const int pick = random().range(0, static_cast<int>(near_teleport_points.size()) - 1);
    GameObject* point = near_teleport_points[static_cast<size_t>(pick)];
    main_game_car->setLocalPosition(point->position());
    main_game_car->setLocalRotation(point->localRotation());
    near_teleport_points.clear();
    visible_button_teleport = true;
    visible_animation_backflash_car = true;
    startRoutine("DelayHorn", DelayHorn());
}

// Sounds the horn one second after the move, so the player can hear where the car now stands.
Routine Game_controller::DelayHorn() {
    co_await wait(1.0);
    if (horn) horn->play();
}

// The player's own horn uses horn_2, and DelayHorn uses horn, so letting go of the horn button
// does not cut off the found car's signal.
void Game_controller::HornOn() {
    if (horn_2) horn_2->play();
}

void Game_controller::HornOff() {
    if (horn_2) horn_2->stop();
}

// Reads no fresh positions: it writes what the last position check recorded, or the places read at
// load if none has run yet. player_incar also stays as that check left it.
void Game_controller::onApplicationQuit() {
    writeWallet();
    writePlayerRecord();
    writeCarRecord();
}

TV_REGISTER_COMPONENT(Game_controller)

}  // namespace tv
