#pragma once
// The interstitial scheduler. Getting into the car, garage, tuning and house actions raise ad
// moments; the scheduler consumes them in its next frame and draws whether to ask for an ad.
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class reclam_controller;

class rotator_reclam : public Component {
public:
    /// A light moment: an interstitial may be asked for.
    static inline bool reclam_on_easy = false;
    /// A strong moment (leaving the garage).
    static inline bool reclam_on_hard = false;

    /// The player has got into the car.
    bool reclam_on_car = false;
    /// The last draw of a get-in-car or easy moment, and of a hard moment.
    int random_easy_reclam = 0;
    int random_hard_reclam = 0;

    /// Bound in the scene to the player's get-in-car action.
    void Reclam_Get_in_car();

    void start() override;
    void update() override;

    static void resetShared();
    static void describe(ComponentSchema<rotator_reclam>& s);

private:
    reclam_controller* controller() const;
};

}  // namespace tv
