/*
 * Turns ad moments into random requests to the reclam_controller on the same object. Other code
 * only raises a flag; update draws a number for each raised flag and clears it, so several raises
 * before one update count as one. The easy and hard flags are shared by all instances, the car
 * flag belongs to one.
 */
#include "guidance/rotator_reclam.h"

#include <string>

#include "guidance/reclam_controller.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void rotator_reclam::resetShared() {
    reclam_on_easy = false;
    reclam_on_hard = false;
}

reclam_controller* rotator_reclam::controller() const { return gameObject().getComponent<reclam_controller>(); }

void rotator_reclam::Reclam_Get_in_car() { reclam_on_car = true; }

// Drops moments raised before this component started, so they cause no ad.
void rotator_reclam::start() {
    reclam_on_easy = false;
    reclam_on_hard = false;
    reclam_on_car = false;
}

void rotator_reclam::update() {
    reclam_controller* c = controller();
    if (reclam_on_car) {
        random_easy_reclam = random().range(1, 3);
        log().info("ADS Random get in car" + std::to_string(random_easy_reclam));
        if (random_easy_reclam == 2 && c) {
            c->ShowADS();
            log().info("ads_get_in_car");
        }
        // Cleared even when the draw asks for nothing or there is no controller: a moment gets one
        // draw.
        reclam_on_car = false;
    }
    if (reclam_on_easy) {
        random_easy_reclam = random().range(0, 99);
        log().info(std::to_string(random_easy_reclam));
        // A draw of 29 calls ShowADS, 30 to 70 asks for nothing, and 71 goes to ShowOrbiADS.
        if (c && random_easy_reclam < 30) c->ShowADS();
        if (c && random_easy_reclam > 70) c->ShowOrbiADS();
        reclam_on_easy = false;
    }
    if (reclam_on_hard) {
        random_hard_reclam = random().range(0, 99);
        if (c) {
            // A hard moment has no empty range: 40 still goes to ShowOrbiADS, 41 to ShowADS.
            if (random_hard_reclam <= 40) c->ShowOrbiADS();
            else c->ShowADS();
        }
        reclam_on_hard = false;
    }
}

void rotator_reclam::describe(ComponentSchema<rotator_reclam>& s) {
    s.shared("reclam_on_easy", &reclam_on_easy).shared("reclam_on_hard", &reclam_on_hard);
    s.field("reclam_on_car", &rotator_reclam::reclam_on_car)
        .field("random_easy_reclam", &rotator_reclam::random_easy_reclam)
        .field("random_hard_reclam", &rotator_reclam::random_hard_reclam);
    s.op("Reclam_Get_in_car", &rotator_reclam::Reclam_Get_in_car);
}

TV_REGISTER_COMPONENT(rotator_reclam)

}  // namespace tv
