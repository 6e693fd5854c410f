/*
 * Links a component to its scene: services, routines, delayed calls and removal are all passed on
 * to the scene, reached through the object that holds the component. Those calls therefore need an
 * attached component, while the enabled flag and the type name work without one.
 */
#include "platform/scene/component.h"

#include <cassert>

#include "platform/base/log.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

Scene& Component::scene() const {
    assert(object_ && "Component::scene: the component is not attached; create it with addComponent");
    return object_->scene();
}

std::string_view Component::typeName() const { return class_ ? std::string_view(class_->name) : "Component"; }

// Setting the same value again notifies nobody. The flag changes before the scene is told, so the
// scene already sees the new state; an unattached component just keeps it.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) scene().enableChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

Log& Component::log() const { return scene().log(); }
Random& Component::random() const { return scene().random(); }
SaveStore& Component::store() const { return scene().store(); }
Input& Component::input() const { return scene().input(); }
const FrameClock& Component::time() const { return scene().clock(); }
float Component::deltaTime() const { return scene().clock().deltaTime; }

RoutineId Component::startRoutine(std::string name, Routine routine) {
    if (!object_->activeInHierarchy()) {
        log().error("routine '" + name + "' not started: object '" + object_->name() + "' is inactive");
        // 0 stands for a routine that was not started.
        return 0;
    }
    return scene().routines().start(this, std::move(name), std::move(routine));
}

void Component::stopRoutine(RoutineId id) { scene().routines().stop(id); }
void Component::stopRoutine(const std::string& name) { scene().routines().stopNamed(this, name); }
void Component::stopAllRoutines() { scene().routines().stopAll(this); }

void Component::invoke(std::string operation, double seconds) {
    // The name is looked up only when the delay ends, so a wrong one is logged then and not at
    // this call.
    scene().addDelayedCall(this, seconds, [this, op = std::move(operation)] {
        std::string error;
        if (!callOperation(*this, op, OpArg{}, &error)) log().error(error);
    });
}

void Component::invoke(std::function<void()> call, double seconds) {
    scene().addDelayedCall(this, seconds, std::move(call));
}

void Component::cancelInvokes() { scene().cancelDelayedCalls(this); }
void Component::destroy(GameObject* object) { scene().destroy(object); }
void Component::destroy(Component* component) { scene().destroy(component); }

}  // namespace tv
