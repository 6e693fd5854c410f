#include "city/aicar_randomcolor.h"

#include <cstdio>

#include "platform/base/random.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_resources.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void AIcar_randomcolor::start() {
    thisRenderer = gameObject().getComponent<MeshRenderer>();
    if (!thisRenderer || car_colors.empty()) return;
    const Color c = car_colors[size_t(random().range(0, int(car_colors.size()) - 1))];
    MaterialLibrary* materials = materialLibrary(scene());
    if (!materials) return;
    // The renderer's own copy of its material, in the drawn colour. Copies are named by
    // material and colour, so cars of one colour share theirs and a long run of traffic makes
    // no more materials than the palette has colours.
    char name[96];
    std::snprintf(name, sizeof name, "%s#%02x%02x%02x%02x", thisRenderer->material.c_str(), unsigned(c.r * 255 + 0.5f),
                  unsigned(c.g * 255 + 0.5f), unsigned(c.b * 255 + 0.5f), unsigned(c.a * 255 + 0.5f));
    if (!materials->find(name)) {
        Material copy = materials->get(thisRenderer->material);
        copy.name = name;
        copy.color = c;
        materials->get(name) = copy;
    }
    thisRenderer->material = name;
}

void AIcar_randomcolor::describe(ComponentSchema<AIcar_randomcolor>& s) {
    s.field("thisRenderer", &AIcar_randomcolor::thisRenderer).field("car_colors", &AIcar_randomcolor::car_colors);
}

TV_REGISTER_COMPONENT(AIcar_randomcolor)

}  // namespace tv
