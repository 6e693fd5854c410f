#include "app/state_dump.h"

#include "app/file_io.h"
#include "app/number_text.h"
#include "platform/base/log.h"
#include "platform/device/system_info.h"
#include "platform/device/url_opener.h"
#include "platform/loop/engine.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/field_codec.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"

namespace tv {

using nlohmann::json;

namespace {

// A float widened to double prints as 0.10000000149011612; its shortest form reads back as the
// same float and is what a person wrote in the scene.
json floatJson(float v) {
    double d = v;
    parseDouble(formatFloat(v), d);
    return d;
}

json vecJson(const Vec3& v) { return {floatJson(v.x), floatJson(v.y), floatJson(v.z)}; }

json componentJson(const Component& c) {
    json fields = json::object();
    if (const ComponentClass* cls = c.componentClass()) {
        for (const FieldInfo& f : cls->fields) {
            json value = dumpField(f, c);
            tidyFloats(value);
            fields[f.name] = std::move(value);
        }
    }
    return {{"class", std::string(c.typeName())}, {"enabled", c.enabled()}, {"fields", std::move(fields)}};
}

json objectJson(const GameObject& o) {
    json components = json::array();
    for (const auto& c : o.components()) {
        if (!c->isDestroyed()) components.push_back(componentJson(*c));
    }
    return {{"path", o.path()},
            {"name", o.name()},
            {"tag", o.tag()},
            {"activeSelf", o.activeSelf()},
            {"activeInHierarchy", o.activeInHierarchy()},
            {"position", vecJson(o.position())},
            {"rotation", vecJson(o.eulerAngles())},
            {"components", std::move(components)}};
}

json labelsJson(const Scene& scene) {
    json labels = json::array();
    for (const Text* t : scene.findComponents<Text>())
        labels.push_back({{"path", t->gameObject().path()}, {"text", t->text}});
    return labels;
}

// The log keeps only its latest lines; a dump says how many came before them.
json logJson(const Log& log) {
    json lines = json::array();
    for (const LogLine& l : log.lines()) lines.push_back({{"level", logLevelName(l.level)}, {"text", l.text}});
    return lines;
}

json storeJson(const SaveStore& store) {
    json out = json::object();
    for (const StoreEntry& e : store.entries()) {
        switch (e.type()) {
            case StoreType::Int: out[e.key] = {{"type", "int"}, {"value", std::get<int32_t>(e.value)}}; break;
            case StoreType::Float: out[e.key] = {{"type", "float"}, {"value", floatJson(std::get<float>(e.value))}}; break;
            case StoreType::String: out[e.key] = {{"type", "string"}, {"value", std::get<std::string>(e.value)}}; break;
        }
    }
    return out;
}

}  // namespace

void tidyFloats(json& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        const float f = static_cast<float>(d);
        if (static_cast<double>(f) == d) j = floatJson(f);
    } else if (j.is_structured()) {
        for (auto& e : j) tidyFloats(e);
    }
}

json stateDump(Engine& engine) {
    json dump;
    dump["frame"] = engine.clock().frameCount;
    dump["time"] = engine.clock().time;
    json objects = json::array();
    json labels = json::array();
    if (const Scene* scene = engine.scene()) {
        dump["scene"] = {{"name", scene->name()}, {"index", engine.sceneIndex()}};
        for (const GameObject* o : scene->objects()) {
            if (o && !o->isDestroyed()) objects.push_back(objectJson(*o));
        }
        labels = labelsJson(*scene);
        // What the game was told about the device (--lang) is part of what a run depends on.
        if (const SystemInfo* info = scene->services().get<SystemInfo>())
            dump["system"] = {{"language", info->language}, {"applicationId", info->applicationId}};
        // Headless runs keep the web addresses the game asked to open instead of opening them.
        if (const auto* urls = dynamic_cast<const RecordingUrlOpener*>(scene->services().get<UrlOpener>()))
            dump["openedUrls"] = urls->opened;
    } else {
        dump["scene"] = nullptr;
    }
    dump["objects"] = std::move(objects);
    dump["labels"] = std::move(labels);
    dump["log"] = logJson(engine.log());
    dump["logDropped"] = engine.log().dropped();
    dump["store"] = storeJson(engine.store());
    return dump;
}

bool writeStateDump(Engine& engine, const std::filesystem::path& file, std::string& error) {
    // Texts from outside (a player's name, a web answer) may hold broken UTF-8; it must not cost the dump.
    const std::string text = stateDump(engine).dump(2, ' ', false, json::error_handler_t::replace);
    return writeFileAtomically(file, text + "\n", error);
}

}  // namespace tv
