/*
 * Shows the splash's loading text and offers two operations, published by name in the schema, that
 * request a scene and remove the splash. Nothing here runs by itself after start().
 */
#include "core/logotip_load.h"

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void LogotipLoad::start() {
    if (text_load) text_load->setActive(true);
}

void LogotipLoad::LoadScene_event(int scene_nomber) {
    // Turned on again in case it was hidden since start(); the scene is requested with or without
    // a text.
    if (text_load) text_load->setActive(true);
    if (Engine* engine = scene().services().engine) engine->requestSceneLoad(scene_nomber);
    else log().error("splash: no engine to load scene " + std::to_string(scene_nomber) + " with");
}

void LogotipLoad::DeleteObject_event() { destroy(&gameObject()); }

void LogotipLoad::describe(ComponentSchema<LogotipLoad>& s) {
    s.field("text_load", &LogotipLoad::text_load)
        .op("LoadScene_event", &LogotipLoad::LoadScene_event)
        .op("DeleteObject_event", &LogotipLoad::DeleteObject_event);
}

TV_REGISTER_COMPONENT(LogotipLoad)

}  // namespace tv
