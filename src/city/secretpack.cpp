/*
 * Turns a hidden pack until a body touches it, then records the find and pays any milestone. start
 * removes a pack whose key is already stored, which keeps it from being counted again in a later
 * session. take raises the shared counter, saves it with the pack's key, tests the milestones and
 * destroys the object.
 */
#include "city/secretpack.h"

#include "core/nitro.h"
#include "garage/garage_controller.h"
#include "guidance/uigame_promt.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"

namespace tv {

// Pack 7 gives check_get_secretpack_7. Packs with the same number would share a key, so numbers
// must be unique.
std::string secretpack::takenKey(int n) { return "check_get_secretpack_" + std::to_string(n); }

void secretpack::start() {
    if (store().HasKey(takenKey(pack_nomber))) destroy(&gameObject());
}

void secretpack::update() {
    rotate_y += kTurnSpeed * deltaTime();
    gameObject().setEulerAngles(Vec3(0, rotate_y, 0));
}

void secretpack::onTriggerEnter(Collider&) { take(); }

void secretpack::take() {
    // A second body in the same step finds the pack already taken.
    if (gameObject().isDestroyed()) return;
    int& found = Garage_controller::secretpack;
    // Halved below by integer division: a maximum of 25 would put the half at pack 12.
    const int all = Garage_controller::secretpack_maxcount;
    // Raised through the reference before the milestone tests, so they count this pack too.
    ++found;
    store().SetInt("secretpack_save", found);
    store().SetInt(takenKey(pack_nomber), 1);
    if (found == 1) UIGame_promt::raise(7);
    // Not stored here: the world state controller saves the wallet on its timer and at quit.
    if (found == all / 2) {
        UIGame_promt::raise(8);
        Garage_controller::addToWallet(Garage_controller::moneys, kMilestoneBonus);
    }
    if (found >= all) {
        UIGame_promt::raise(9);
        store().SetInt("nitro_unlocked", 1);
        Nitro::nitro_unlocked = true;
        Garage_controller::addToWallet(Garage_controller::moneys, kMilestoneBonus);
    }
    if (ring_sound_destroy.valid()) scene().instantiate(ring_sound_destroy, gameObject().position(), gameObject().rotation());
    destroy(&gameObject());
}

void secretpack::describe(ComponentSchema<secretpack>& s) {
    s.field("pack_nomber", &secretpack::pack_nomber)
        .field("ring_sound_destroy", &secretpack::ring_sound_destroy)
        .field("rotate_y", &secretpack::rotate_y);
}

TV_REGISTER_COMPONENT(secretpack)

}  // namespace tv
