/*
 * Settles at start which body a person has, and keeps the description, rig, shape key and scale
 * that the drawer reads each frame. A later change to body or to the stored choice has no effect
 * until start runs again.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include "platform/anim/animator.h"
#include "platform/anim/people_library.h"
#include "platform/base/log.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"

namespace tv {

void SkinnedMeshRenderer::start() {
    chosen_ = body;
    if (!choiceKey.empty() && scene().services().store) {
        const int n = scene().store().GetInt(choiceKey);
        if (n >= 1 && n <= static_cast<int>(choiceBodies.size())) chosen_ = choiceBodies[static_cast<size_t>(n - 1)];
    }
    animator_ = gameObject().getComponent<Animator>();
    auto* people = scene().services().get<PeopleResources>();
    const PeopleLibrary* lib = people ? &people->library() : nullptr;
    description_ = lib ? lib->body(chosen_) : nullptr;
    rig_ = lib && lib->hasRig() ? &lib->rig() : nullptr;
    if (!description_ || !rig_) {
        log().error("SkinnedMeshRenderer on '" + gameObject().path() + "': no body '" + chosen_ +
                    "' (assets/people/bodies); nothing is drawn");
        // The rig may be the missing part, so the description is cleared too: the drawer then
        // skips this renderer, and callers see one clear sign of failure.
        description_ = nullptr;
        return;
    }
    shapeKey_ = description_->shapeKey();
    // A body 1.8 high on a rig 2.0 high gets 0.9. The drawer scales the model matrix by it, and
    // the animator is given the same value.
    scale_ = description_->height / rigHeight(*rig_);
    if (animator_) animator_->setModelScale(scale_);
}

Animator* SkinnedMeshRenderer::animator() const { return animator_.get(); }

void SkinnedMeshRenderer::describe(ComponentSchema<SkinnedMeshRenderer>& s) {
    s.field("body", &SkinnedMeshRenderer::body)
        .field("choiceKey", &SkinnedMeshRenderer::choiceKey)
        .field("choiceBodies", &SkinnedMeshRenderer::choiceBodies)
        // The body drawn, once started (the stored choice or `body`): a dump shows who walks.
        .field("chosenBody", &SkinnedMeshRenderer::chosen_)
        .field("layer", &SkinnedMeshRenderer::layer).range(0, 31)
        .field("castShadows", &SkinnedMeshRenderer::castShadows);
}

TV_REGISTER_COMPONENT(SkinnedMeshRenderer)

}  // namespace tv
