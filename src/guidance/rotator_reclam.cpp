#include "guidance/rotator_reclam.h"

#include "platform/scene/component_schema.h"

namespace tv {

void rotator_reclam::resetShared() {
    reclam_on_easy = false;
    reclam_on_hard = false;
}

void rotator_reclam::describe(ComponentSchema<rotator_reclam>& s) {
    s.shared("reclam_on_easy", &reclam_on_easy).shared("reclam_on_hard", &reclam_on_hard);
}

TV_REGISTER_COMPONENT(rotator_reclam)

}  // namespace tv
