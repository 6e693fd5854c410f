#pragma once
// Components that exist only in this test program, so scripts have operations of every
// argument kind to call and something to observe.
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace tvtest {

struct ScriptProbe : tv::Component {
    int count = 0;
    float speed = 0;
    std::string label;
    bool flag = false;
    /// Calls of Note, with the frame they came in.
    std::vector<std::string> notes;
    static inline int total = 0;

    static void resetShared() { total = 0; }
    static void describe(tv::ComponentSchema<ScriptProbe>& s);

    void Add(int n) {
        count += n;
        total += n;
    }
    void SetSpeed(float v) { speed = v; }
    void SetLabel(const std::string& s) { label = s; }
    void SetFlag(bool b) { flag = b; }
    void Toggle() { flag = !flag; }
    void Note(const std::string& s);
    /// Writes its state to the store, as the game's components do when a fact changes.
    void Store();
};

/// Registers a "Text" label class with a "text" field when the engine has none, so that label
/// dumps can be tested before and after the interface kit lands.
void ensureTextClass();

}  // namespace tvtest
