#pragma once
// Plays a script during a run: at the start of every frame, every action whose time has come
// runs, in file order. Actions that fail at run time (no such object, a failing operation) are
// logged with their line and the run goes on.
#include <functional>
#include <vector>

#include "app/script.h"

namespace tv {

class Engine;

class ScriptRunner {
public:
    /// `kill` ends the process at once, as a killed process would end (no quit steps, no flush).
    ScriptRunner(Script script, Engine& engine, std::function<void()> kill);

    /// Hook for Engine::setFrameStartHook.
    void frameStart();
    /// Every action has run, or a quit ended the script.
    bool finished() const { return next_ >= script_.actions.size() || quit_; }

private:
    void run(const ScriptAction& a);
    void fail(const ScriptAction& a, const std::string& what);
    void call(const ScriptAction& a);
    void place(const ScriptAction& a);

    Script script_;
    Engine& engine_;
    std::function<void()> kill_;
    std::vector<bool> done_;
    size_t next_ = 0;  // first action not yet run
    bool quit_ = false;
};

}  // namespace tv
