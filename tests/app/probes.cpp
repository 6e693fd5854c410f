#include "app/probes.h"

#include "platform/scene/scene.h"
#include "platform/store/save_store.h"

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
        .op("Note", &ScriptProbe::Note)
        .op("Store", &ScriptProbe::Store);
}

void ScriptProbe::Note(const std::string& s) { notes.push_back(s + "@" + std::to_string(time().frameCount)); }

void ScriptProbe::Store() {
    store().SetInt("probe_count", count);
    store().SetFloat("probe_speed", speed);
    store().SetString("probe_label", label);
}

namespace {
struct TestText : tv::Component {
    std::string text;
    static void describe(tv::ComponentSchema<TestText>& s) { s.field("text", &TestText::text); }
};
}  // namespace

void ensureTextClass() {
    // Registered on first use, when every class of the engine has registered itself.
    if (tv::ComponentRegistry::instance().find("Text")) return;
    tv::ComponentClass cls;
    cls.name = "Text";
    cls.type = std::type_index(typeid(TestText));
    cls.create = [] { return std::make_unique<TestText>(); };
    tv::ComponentSchema<TestText> schema(cls);
    TestText::describe(schema);
    tv::ComponentRegistry::instance().add(std::move(cls));
}

}  // namespace tvtest

using tvtest::ScriptProbe;
TV_REGISTER_COMPONENT(ScriptProbe)
