/*
 * Carries a walking player between the city and an interior when he enters the trigger, then sets
 * the light for the side he arrives on. The player is fetched once in start, so Game_controller's
 * awake must already have filled main_game_player.
 */
#include "core/int_teleport_point.h"

#include "core/game_control.h"
#include "core/game_controller.h"
#include "platform/base/log.h"
#include "platform/physics/collider.h"
#include "platform/render/render_settings.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene.h"

namespace tv {

void Int_teleport_point::start() {
    if (auto* gc = game_controller_object ? game_controller_object->getComponent<Game_controller>() : nullptr) {
        main_player = gc->main_game_player;
    }
    // A run can begin with the player restored inside, so the lights start on if he is within 18
    // of them.
    if (int_lights && main_player) int_lights->setActive(distance(main_player->position(), int_lights->position()) < 18);
}

void Int_teleport_point::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player") && !GameControl::driving) Teleport();
}

void Int_teleport_point::Teleport() {
    if (main_player && teleport_point) main_player->setPosition(teleport_point->position());
    // Called by name through the component registry; a failure is logged and the light change
    // below still happens.
    if (Component* garage = garage_controller_object ? garage_controller_object->getComponent("Garage_controller") : nullptr) {
        std::string error;
        if (!callOperation(*garage, "BlackOutDisplay", OpArg{}, &error)) log().error(error);
    }
    if (teleport_to_int) {
        RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
        if (int_lights) int_lights->setActive(true);
    }
    // The two flags are tested separately: if both are set, the city's brighter ambient wins and
    // the interior lights end up off.
    if (teleport_to_city) {
        RenderSettings::ambientLight = {0.65f, 0.65f, 0.65f, 1};
        if (int_lights) int_lights->setActive(false);
    }
}

void Int_teleport_point::describe(ComponentSchema<Int_teleport_point>& s) {
    s.field("teleport_to_int", &Int_teleport_point::teleport_to_int)
        .field("teleport_to_city", &Int_teleport_point::teleport_to_city)
        .field("game_controller_object", &Int_teleport_point::game_controller_object)
        .field("garage_controller_object", &Int_teleport_point::garage_controller_object)
        .field("int_lights", &Int_teleport_point::int_lights)
        .field("teleport_point", &Int_teleport_point::teleport_point)
        .field("main_player", &Int_teleport_point::main_player)
        .op("Teleport", &Int_teleport_point::Teleport);
}

TV_REGISTER_COMPONENT(Int_teleport_point)

}  // namespace tv
