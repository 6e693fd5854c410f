/*
 * Defines components that give the scene loader fields and operations to bind, and that record how
 * far loading had come when they awoke. Each describe ties the names used in scene files to
 * members, and the registrations at the end announce the classes. The awake methods append to one
 * list in call order, which keeps growing until a test clears it.
 */
#include "loader_test_components.h"

namespace tvtest {

using namespace tv;

std::vector<std::string>& loaderAwakes() {
    // Built on the first call, so it does not depend on the order in which statics of different
    // source files are set up.
    static std::vector<std::string> events;
    return events;
}

int LoaderTestMover::sharedCount = 0;

void LoaderTestMover::awake() {
    // If awake ran too early, this copy would hold 1, the default of `speed`, instead of the
    // file's value; -1 means awake never ran.
    speedAtAwake = speed;
    targetAtAwake = target;
    loaderAwakes().push_back(gameObject().path() + ":LoaderTestMover");
}

void LoaderTestMover::describe(ComponentSchema<LoaderTestMover>& s) {
    s.field("speed", &LoaderTestMover::speed)
        .field("lane", &LoaderTestMover::lane)
        .field("loop", &LoaderTestMover::loop)
        .field("label", &LoaderTestMover::label)
        .field("offset", &LoaderTestMover::offset)
        .field("tint", &LoaderTestMover::tint)
        .field("home", &LoaderTestMover::home)
        .field("route", &LoaderTestMover::route)
        .field("target", &LoaderTestMover::target)
        .field("waypoints", &LoaderTestMover::waypoints)
        .shared("sharedCount", &LoaderTestMover::sharedCount)
        .op("Stop", &LoaderTestMover::Stop)
        .op("SetSpeed", &LoaderTestMover::SetSpeed)
        .op("SetLane", &LoaderTestMover::SetLane)
        .op("SetLabel", &LoaderTestMover::SetLabel)
        .op("SetLoop", &LoaderTestMover::SetLoop);
}

// LoaderTestDerived inherits this method, so the class name is asked for and not written out as in
// the other awakes.
void LoaderTestBase::awake() { loaderAwakes().push_back(gameObject().path() + ":" + std::string(typeName())); }

void LoaderTestBase::describe(ComponentSchema<LoaderTestBase>& s) { s.field("value", &LoaderTestBase::value); }

void LoaderTestDerived::describe(ComponentSchema<LoaderTestDerived>& s) {
    // The schema of the base is not inherited; its fields are named again, typed explicitly.
    s.field<int>("value", &LoaderTestDerived::value).field("extra", &LoaderTestDerived::extra);
}

void LoaderTestLink::awake() {
    // Kept apart from `mover`, so a reference filled in only after awake still shows.
    moverAtAwake = mover;
    loaderAwakes().push_back(gameObject().path() + ":LoaderTestLink");
}

void LoaderTestLink::describe(ComponentSchema<LoaderTestLink>& s) {
    s.field("mover", &LoaderTestLink::mover)
        .field("base", &LoaderTestLink::base)
        .field("movers", &LoaderTestLink::movers)
        .field("self", &LoaderTestLink::self)
        .field("spawn", &LoaderTestLink::spawn)
        .field("onPress", &LoaderTestLink::onPress);
}

TV_REGISTER_COMPONENT(LoaderTestMover)
TV_REGISTER_COMPONENT(LoaderTestBase)
TV_REGISTER_COMPONENT(LoaderTestDerived)
TV_REGISTER_COMPONENT(LoaderTestLink)

}  // namespace tvtest
