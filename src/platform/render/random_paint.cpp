/*
 * Draws one palette entry at random on awake and writes it over the placeholder material in the
 * object's whole subtree.
 */
#include "platform/render/random_paint.h"

#include "platform/base/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"

namespace tv {

namespace {
void repaint(GameObject& o, const std::string& from, const std::string& to) {
    for (const auto& c : o.components()) {
        // Only an exact name match is replaced, so parts with other materials keep them.
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && r->material == from) r->material = to;
    }
    for (GameObject* child : o.children()) repaint(*child, from, to);
}
}  // namespace

void RandomPaint::awake() {
    if (palette.empty()) return;
    // The last index is size - 1: three entries ask for 0 to 2.
    chosen = palette[static_cast<size_t>(random().range(0, static_cast<int>(palette.size()) - 1))];
    repaint(gameObject(), paint, chosen);
}

void RandomPaint::describe(ComponentSchema<RandomPaint>& s) {
    s.field("paint", &RandomPaint::paint).field("palette", &RandomPaint::palette).field("chosen", &RandomPaint::chosen);
}

TV_REGISTER_COMPONENT(RandomPaint)

}  // namespace tv
