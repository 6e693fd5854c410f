#include "city/layer_distance.h"

#include "platform/render/camera.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void Layer_Distance::apply() {
    // The camera on this object; a child object of the camera (where a city fragment can add
    // it without touching the camera's own file) serves its parent's.
    Camera* cam = gameObject().getComponent<Camera>();
    if (!cam && gameObject().parent()) cam = gameObject().parent()->getComponent<Camera>();
    if (!cam) return;
    cam->layerCullDistances.assign(32, 0.0f);
    for (size_t i = 0; i < distances.size() && i < 32; ++i) cam->layerCullDistances[i] = distances[i];
}

void Layer_Distance::describe(ComponentSchema<Layer_Distance>& s) { s.field("distances", &Layer_Distance::distances).atLeast(0); }

TV_REGISTER_COMPONENT(Layer_Distance)

}  // namespace tv
