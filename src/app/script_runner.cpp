/*
 * Plays a parsed script against the running engine. frameStart compares the times of pending
 * actions with the engine's clock and passes the due ones to run, which acts on the input, the
 * dump, the window or the scene. Objects are looked up only when their action runs, in the scene
 * the engine has at that moment. A failed action is logged with its line through fail and is not
 * tried again.
 */
#include "app/script_runner.h"

#include <chrono>
#include <thread>

#include "app/object_selector.h"
#include "app/state_dump.h"
#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/scene/component_registry.h"
#include "platform/window/window_service.h"

namespace tv {

namespace {
// Frame times are floats added up in a double: 50 frames of 0.02 s come to 0.99999998 s, and an
// action at 1 s belongs to that frame.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

// done_ takes its size from script_, not from the moved-from parameter; this relies on script_
// being declared first in the class.
ScriptRunner::ScriptRunner(Script script, Engine& engine, std::function<void()> kill)
    : script_(std::move(script)), engine_(engine), kill_(std::move(kill)), done_(script_.actions.size(), false) {}

// With times 5 and 1 in the file, the second action runs at 1 and next_ stays at 0; once the first
// has run at 5, next_ moves to 2. next_ skips the finished front of the list and tells finished()
// when all is done, while done_ keeps an action from running twice.
void ScriptRunner::frameStart() {
    const double now = engine_.clock().time + kTimeTolerance;
    // Times may go backwards in the file; each action still waits for its own time.
    for (size_t i = next_; i < script_.actions.size() && !quit_; ++i) {
        if (done_[i] || script_.actions[i].time > now) continue;
        done_[i] = true;
        run(script_.actions[i]);
    }
    while (next_ < done_.size() && done_[next_]) ++next_;
}

void ScriptRunner::fail(const ScriptAction& a, const std::string& what) {
    engine_.log().error("script " + script_.label + ":" + std::to_string(a.line) + ": " + what);
}

void ScriptRunner::run(const ScriptAction& a) {
    using Kind = ScriptAction::Kind;
    switch (a.kind) {
        case Kind::Call: call(a); break;
        case Kind::Place: place(a); break;
        case Kind::Key: engine_.input().setKey(a.name, a.down); break;
        case Kind::Axis: engine_.input().setAxis(a.name, a.value); break;
        case Kind::Dump: {
            std::string error;
            if (!writeStateDump(engine_, a.file, error)) fail(a, "dump: " + error);
            break;
        }
        case Kind::Screenshot:
            // Scripts are shared between window and headless runs, so a missing window is no error.
            if (!requestScreenshot(engine_, a.file))
                engine_.log().info("script " + script_.label + ":" + std::to_string(a.line) +
                                   ": screenshots need the window; this run has none, so none is taken");
            break;
        // Blocks the thread that runs the frame, in real time.
        case Kind::Sleep: std::this_thread::sleep_for(std::chrono::duration<double>(a.value)); break;
        case Kind::Quit:
            // Ends the loop in frameStart, so actions after this one do not run, even those due in
            // the same frame.
            quit_ = true;
            engine_.requestQuit();
            break;
        case Kind::Kill: kill_(); break;
    }
}

void ScriptRunner::call(const ScriptAction& a) {
    Scene* scene = engine_.scene();
    GameObject* o = scene ? selectObject(*scene, a.selector) : nullptr;
    if (!o) return fail(a, "no object matches '" + a.selector + "'");
    Component* c = o->getComponent(a.component);
    if (!c || c->isDestroyed()) return fail(a, "object '" + o->path() + "' has no " + a.component);
    std::string error;
    if (!callOperation(*c, a.operation, a.arg, &error)) fail(a, error);
}

void ScriptRunner::place(const ScriptAction& a) {
    Scene* scene = engine_.scene();
    GameObject* o = scene ? selectObject(*scene, a.selector) : nullptr;
    if (!o) return fail(a, "no object matches '" + a.selector + "'");
    o->setPosition(a.position);
    // Passes all three angles, so a given heading also sets the x and z angles to 0.
    if (a.yaw) o->setEulerAngles(Vec3(0, *a.yaw, 0));
}

}  // namespace tv
