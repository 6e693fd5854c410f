#pragma once
// A component that exists only in this test program, so that scripts have operations of every
// argument kind to call and fields to observe.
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
};

}  // namespace tvtest
