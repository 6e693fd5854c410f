/*
 * Binds the probe's fields, its static total and its operations to the names they are reached by,
 * and registers the type as a component.
 */
#include "app/probes.h"

#include "platform/scene/scene.h"

namespace tvtest {

void ScriptProbe::describe(tv::ComponentSchema<ScriptProbe>& s) {
    s.field("count", &ScriptProbe::count)
        .field("speed", &ScriptProbe::speed)
        .field("label", &ScriptProbe::label)
        .field("flag", &ScriptProbe::flag)
        .shared("total", &total)
        .op("Add", &ScriptProbe::Add)
        .op("SetSpeed", &ScriptProbe::SetSpeed)
        .op("SetLabel", &ScriptProbe::SetLabel)
        .op("SetFlag", &ScriptProbe::SetFlag)
        .op("Toggle", &ScriptProbe::Toggle)
        .op("Note", &ScriptProbe::Note);
}

// Note("hit") in frame 12 stores "hit@12", so both the order and the frame of calls can be
// checked.
void ScriptProbe::Note(const std::string& s) { notes.push_back(s + "@" + std::to_string(time().frameCount)); }

}  // namespace tvtest

using tvtest::ScriptProbe;
TV_REGISTER_COMPONENT(ScriptProbe)
