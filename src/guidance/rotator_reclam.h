#pragma once
// The interstitial scheduler. Garage, tuning and house actions raise an ad moment; the
// scheduler consumes it in its next frame.
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class rotator_reclam : public Component {
public:
    /// A light moment: an interstitial may be asked for.
    static inline bool reclam_on_easy = false;
    /// A strong moment (leaving the garage).
    static inline bool reclam_on_hard = false;

    static void resetShared();
    static void describe(ComponentSchema<rotator_reclam>& s);
};

}  // namespace tv
