/*
 * Decides by one random roll whether a street pickup exists and whether it pays money or a gold
 * part, then shows it near the camera and pays out on contact. start rolls and either destroys the
 * object or starts Check_cam_distance, which drives showVisuals. onTriggerEnter passes the
 * touching object to pickUp, which credits the wallet, saves it and destroys the pickup. The two
 * flags set by applyRoll decide both what is shown and what is paid.
 */
#include "city/moneta.h"

#include "garage/garage_controller.h"
#include "platform/anim/spin_animation.h"
#include "platform/base/random.h"
#include "platform/physics/collider.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"

namespace tv {

namespace {
void show(GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}
}  // namespace

// Rolls up to 20 give false and set neither flag; 21 to 97 mean money and 98 a gold part, so the
// flags are never both true.
bool moneta::applyRoll(int r) {
    random_chance = static_cast<float>(r);
    money_change = r >= 21 && r <= 97;
    crystal_change = r == 98;
    return r > 20;
}

void moneta::start() {
    // Passing false hides the models and lights whatever the flags hold, so nothing shows before
    // the roll and the first distance check.
    showVisuals(false);
    // About one coin in five never appears: the streets are not paved with money.
    if (!applyRoll(random().range(1, 98))) {
        destroy(&gameObject());
        return;
    }
    cam = scene().find("Main Camera");
    myAnim = gameObject().getComponent<SpinAnimation>();
    if (myAnim) myAnim->setEnabled(false);
    startRoutine("Check_cam_distance", Check_cam_distance());
}

Routine moneta::Check_cam_distance() {
    for (;;) {
        co_await wait(kCheckPeriod);
        if (!cam) cam = scene().find("Main Camera");
        // No camera counts as far, so the pickup stays hidden until one is found.
        const bool near = cam && glm::length(cam->position() - gameObject().position()) < kShowDistance;
        showVisuals(near);
    }
}

void moneta::showVisuals(bool near) {
    if (myAnim) myAnim->setEnabled(near);
    show(moneymodel.get(), near && money_change);
    show(moneyLight.get(), near && money_change);
    show(goldpartmodel.get(), near && crystal_change);
    show(goldpartLight.get(), near && crystal_change);
}

void moneta::onTriggerEnter(Collider& other) { pickUp(other.gameObject()); }

void moneta::pickUp(GameObject& body) {
    // Two bodies can enter in the same step (the car and its driver); the first one takes it.
    if (gameObject().isDestroyed() || (!money_change && !crystal_change)) return;
    if (!body.compareTag("Player") && !body.compareTag("Vehicle")) return;
    if (money_change) {
        Garage_controller::addToWallet(Garage_controller::moneys, random().range(20, 54));
        store().SetInt("moneys_save", Garage_controller::moneys);
    } else {
        Garage_controller::addToWallet(Garage_controller::gold_parts, 1);
        store().SetInt("goldparts_save", Garage_controller::gold_parts);
    }
    // The sound is an object of its own, as this one is destroyed on the next line and could not
    // finish playing it.
    if (ring_sound_destroy.valid()) scene().instantiate(ring_sound_destroy, gameObject().position(), gameObject().rotation());
    destroy(&gameObject());
}

void moneta::describe(ComponentSchema<moneta>& s) {
    s.field("moneymodel", &moneta::moneymodel)
        .field("goldpartmodel", &moneta::goldpartmodel)
        .field("moneyLight", &moneta::moneyLight)
        .field("goldpartLight", &moneta::goldpartLight)
        .field("ring_sound_destroy", &moneta::ring_sound_destroy)
        .field("random_chance", &moneta::random_chance)
        .field("money_change", &moneta::money_change)
        .field("crystal_change", &moneta::crystal_change)
        .field("myAnim", &moneta::myAnim)
        .field("cam", &moneta::cam);
}

TV_REGISTER_COMPONENT(moneta)

}  // namespace tv
