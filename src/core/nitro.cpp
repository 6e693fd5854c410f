/*
 * Runs a boost and its recharge from two timers in one update(). Nitro_begin() saves the car's
 * power and speed limit, raises them and starts the boost timer; update() runs that down, puts the
 * saved values back near its end and then counts the recharge up. The `nitro` flag refuses a
 * second start and decides whether the button or the panel shows, and both timers draw on the same
 * bar.
 */
#include "core/nitro.h"

#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tv {

void Nitro::start() {
    // The key's presence unlocks, whatever value it holds.
    nitro_unlocked = store().HasKey("nitro_unlocked");
    nitro_timer = 0;
    // Starts out recharged. A counter equal to its maximum still passes the test in update(), so
    // the first unlocked update takes one last recharge step.
    nitro_reload_curtimer = nitro_reload_maxtimer;
    setEffects(false);
}

// The component may sit on any part of the car (the scene keeps it on a child with its flames
// and sound), so the car is the nearest object up the hierarchy with a vehicle controller.
VehicleController* Nitro::vehicle() const { return gameObject().getComponentInParent<VehicleController>(); }

void Nitro::setEffects(bool on) {
    if (nitro_effect_1) nitro_effect_1->setActive(on);
    if (nitro_effect_2) nitro_effect_2->setActive(on);
}

void Nitro::setBar(float fraction) {
    if (!nitro_panel_line) return;
    Vec3 s = nitro_panel_line->localScale();
    s.x = fraction;
    nitro_panel_line->setLocalScale(s);
}

void Nitro::Nitro_begin() {
    // The button is hidden meanwhile; a second start from a script would save the boosted
    // values and never give the car its own power back.
    if (nitro) return;
    nitro = true;
    if (VehicleController* car = vehicle()) {
        carPowerSaveFloat = car->enginePower;
        carSpeedSaveFloat = car->maxForwardSpeed;
        car->enginePower = carPowerSaveFloat * 3;
        car->maxForwardSpeed = carSpeedSaveFloat * 1.3f;
    }
    nitro_timer = nitro_maxtimer;
    setEffects(true);
    if (nitro_sound) nitro_sound->play();
}

void Nitro::update() {
    // While locked, both widgets are hidden on each update and neither timer moves.
    if (!nitro_unlocked) {
        if (nitro_button) nitro_button->setActive(false);
        if (nitro_panel) nitro_panel->setActive(false);
        return;
    }
    if (nitro_button) nitro_button->setActive(!nitro);
    if (nitro_panel) nitro_panel->setActive(nitro);
    const float dt = deltaTime();
    if (nitro_timer > 0) {
        nitro_timer -= dt;
        setBar(nitro_timer / nitro_maxtimer);
        // The boost ends half a second before its timer does, so 5 seconds give about 4.5 of extra
        // power. Until the timer passes zero this block repeats on each update, holding the
        // recharge at its beginning and writing the same saved values again.
        if (nitro_timer < 0.5f) {
            nitro_reload_curtimer = 0;
            if (VehicleController* car = vehicle()) {
                car->enginePower = carPowerSaveFloat;
                car->maxForwardSpeed = carSpeedSaveFloat;
            }
            setEffects(false);
            if (nitro_sound) nitro_sound->stop();
        }
    }
    // This comes after the boost block, so once the counter has been reset the bar shows the
    // recharge instead of the boost.
    if (nitro_reload_curtimer <= nitro_reload_maxtimer) {
        nitro_reload_curtimer += dt;
        setBar(nitro_reload_curtimer / nitro_reload_maxtimer);
        // With a recharge of 10 seconds the flag clears once the counter passes 9.5, while the bar
        // goes on filling.
        if (nitro_reload_curtimer > nitro_reload_maxtimer - 0.5f) nitro = false;
    }
}

void Nitro::describe(ComponentSchema<Nitro>& s) {
    s.shared("nitro_unlocked", &nitro_unlocked)
        .field("nitro", &Nitro::nitro)
        .field("nitro_timer", &Nitro::nitro_timer).atLeast(0)
        .field("nitro_maxtimer", &Nitro::nitro_maxtimer).above(0.5)
        .field("nitro_reload_curtimer", &Nitro::nitro_reload_curtimer).atLeast(0)
        .field("nitro_reload_maxtimer", &Nitro::nitro_reload_maxtimer).above(0.5)
        .field("carPowerSaveFloat", &Nitro::carPowerSaveFloat)
        .field("carSpeedSaveFloat", &Nitro::carSpeedSaveFloat)
        .field("nitro_button", &Nitro::nitro_button)
        .field("nitro_panel", &Nitro::nitro_panel)
        .field("nitro_panel_line", &Nitro::nitro_panel_line)
        .field("nitro_effect_1", &Nitro::nitro_effect_1)
        .field("nitro_effect_2", &Nitro::nitro_effect_2)
        .field("nitro_sound", &Nitro::nitro_sound)
        .op("Nitro_begin", &Nitro::Nitro_begin);
}

TV_REGISTER_COMPONENT(Nitro)

}  // namespace tv
