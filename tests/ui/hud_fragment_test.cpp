// The city HUD fragment is data: this checks it against the registered classes and against
// the operations the city's controllers offer, without needing the scene loader.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/scene/component_registry.h"
#include "platform/scene/field_codec.h"

using nlohmann::json;
using namespace tv;

namespace {

json loadHud() {
    // If the file can't be opened, parse sees empty input and throws, so the test fails instead of
    // checking an empty document.
    std::ifstream f(std::string(TORVIK_ASSETS) + "/scenes/city/hud.json");
    return json::parse(f);
}

// Goes down the object tree once and gathers what the tests compare. Faults are collected rather
// than asserted, so one run reports them all. References are only noted here, because an object
// may point at one that comes later in the file.
struct Walk {
    std::set<std::string> paths;
    std::vector<std::pair<std::string, json>> bindings;  // object path, call
    std::vector<std::pair<std::string, std::string>> refs;  // object path, referenced path
    std::vector<std::string> faults;

    void object(const json& o, const std::string& parent) {
        // A misspelt key, such as "childs", becomes a fault instead of quietly dropping a whole
        // subtree.
        static const std::set<std::string> keys = {"name", "tag", "active", "position", "rotation", "scale", "components", "children"};
        // Paths are built from the root down: "Panel_walk" under "UI_game" becomes
        // "UI_game/Panel_walk". An object without a name shows as "?".
        const std::string path = parent.empty() ? o.value("name", "?") : parent + "/" + o.value("name", "?");
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!keys.count(it.key())) faults.push_back(path + ": unknown key " + it.key());
        paths.insert(path);
        for (const json& c : o.value("components", json::array())) component(c, path);
        for (const json& ch : o.value("children", json::array())) object(ch, path);
    }
    void component(const json& c, const std::string& path) {
        const std::string type = c.value("type", "");
        const ComponentClass* cls = ComponentRegistry::instance().find(type);
        // Without the class there is no schema to check the fields against, so the component is
        // left after this one fault.
        if (!cls) return faults.push_back(path + ": no component class " + type);
        const json fields = c.value("fields", json::object());
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const FieldInfo* f = cls->field(it.key());
            if (!f || !f->settable()) {
                faults.push_back(path + "#" + type + ": no settable field " + it.key());
                continue;
            }
            // An empty answer means the value fits the field. A misfit is noted, yet the field's
            // bindings and references are still gathered below.
            const std::string why = checkField(*f, it.value());
            if (!why.empty()) faults.push_back(path + "#" + type + "." + it.key() + ": " + why);
            // A binding field holds a list of calls; each is kept with the path of the object that
            // makes it, for the messages later.
            if (f->type.kind == FieldKind::Binding)
                for (const json& call : it.value()) bindings.emplace_back(path, call);
            // Only a string names another object; a null reference points nowhere and needs no
            // target.
            if (f->type.kind == FieldKind::Object && it.value().is_string()) refs.emplace_back(path, it.value());
        }
    }
};

// The city's controllers and what the HUD may call on them. Operations not registered yet by
// their classes are checked against this list, which is what the controllers promise.
const std::map<std::string, std::map<std::string, ArgKind>> kPromised = {
    {"GameControl",
     {{"VehicleAccelForward", ArgKind::Float}, {"VehicleAccelBack", ArgKind::Float}, {"VehicleSteer", ArgKind::Float},
      {"VehicleHandBrake", ArgKind::Bool}, {"VehicleShift", ArgKind::Bool}, {"Jumping", ArgKind::None},
      {"GetInVehicle", ArgKind::None}, {"GetOutVehicle", ArgKind::None}, {"CameraSwitch", ArgKind::None},
      {"Open_Car_Elements", ArgKind::None}}},
    {"Game_controller", {{"ButtonTeleportMainCar", ArgKind::None}, {"HornOn", ArgKind::None}, {"HornOff", ArgKind::None}}},
    {"Garage_controller", {{"button_garage_enter", ArgKind::None}}},
};

// Sorts a JSON argument into the kinds operations declare. Whole numbers count as Float too, so 1
// and 1.0 are alike to the checks.
ArgKind kindOf(const json& a) {
    if (a.is_null()) return ArgKind::None;
    if (a.is_boolean()) return ArgKind::Bool;
    if (a.is_number()) return ArgKind::Float;
    return ArgKind::String;
}

}  // namespace

TEST(HudFragment, UsesRegisteredClassesAndFieldsOnly) {
    const json hud = loadHud();
    ASSERT_TRUE(hud.contains("scene") && hud["objects"].is_array());
    Walk w;
    for (const json& o : hud["objects"]) w.object(o, "");
    // Comparing with an empty list, rather than asking whether it is empty, makes gtest print the
    // faults themselves.
    EXPECT_EQ(w.faults, std::vector<std::string>{});
    // By now all objects have been walked, so a reference may point forwards or backwards in the
    // file.
    for (const auto& [from, to] : w.refs) EXPECT_TRUE(w.paths.count(to)) << from << " refers to missing " << to;
}

// Checks both directions: each call in the fragment must reach a known operation with a fitting
// argument, and each promised operation must be called from somewhere. The walk's faults are left
// to the test above.
TEST(HudFragment, BindsEveryControlToTheControllersOperations) {
    const json hud = loadHud();
    Walk w;
    for (const json& o : hud["objects"]) w.object(o, "");
    std::set<std::string> used;
    for (const auto& [path, call] : w.bindings) {
        const std::string target = call["target"], component = call["component"], op = call["op"];
        const std::string where = path + " -> " + target + "#" + component + "." + op;
        EXPECT_EQ(target, component) << where << ": the controllers sit on objects of their own name";
        // A registered class that offers the operation is the authority; the promised list decides
        // only when the class or the operation isn't registered.
        const ComponentClass* cls = ComponentRegistry::instance().find(component);
        const OpInfo* info = cls ? cls->op(op) : nullptr;
        // A call without "arg" reads as null here and so counts as None.
        const ArgKind have = kindOf(call.value("arg", json()));
        if (info) {
            OpArg converted;
            OpArg given = have == ArgKind::Bool ? OpArg{call["arg"].get<bool>()}
                        : have == ArgKind::Float ? OpArg{call["arg"].get<float>()} : OpArg{};
            // Only whether the conversion succeeds matters; the converted value is not used.
            EXPECT_TRUE(convertArg(given, info->arg, converted)) << where << ": argument does not fit";
        } else {
            auto c = kPromised.find(component);
            ASSERT_NE(c, kPromised.end()) << where << ": unknown controller";
            auto o = c->second.find(op);
            ASSERT_NE(o, c->second.end()) << where << ": no such operation";
            // The promised list is matched exactly, with no conversion: a number given to
            // VehicleShift, which takes a Bool, fails.
            EXPECT_EQ(have, o->second) << where << ": argument kind";
        }
        used.insert(component + "." + op);
    }
    // The reverse check: a promised operation missing from the collected names means the player
    // has no control for it.
    for (const auto& [component, ops] : kPromised)
        for (const auto& [op, kind] : ops) EXPECT_TRUE(used.count(component + "." + op)) << component << "." << op << " is bound nowhere";
}

// A button that acts while held must undo its action when the finger lifts, or the car would keep
// accelerating or the horn keep sounding.
TEST(HudFragment, HeldControlsLetGoOnRelease) {
    const json hud = loadHud();
    // A std::function, because the lambda has to call itself for the children. A failed ASSERT
    // inside returns from this one visit only, so the object's siblings are still checked.
    std::function<void(const json&)> visit = [&](const json& o) {
        for (const json& c : o.value("components", json::array())) {
            // Buttons without onPress are not held controls and need no release.
            if (c["type"] != "Button" || !c["fields"].contains("onPress")) continue;
            const json& f = c["fields"];
            ASSERT_TRUE(f.contains("onRelease")) << o["name"];
            const json& p = f["onPress"][0];
            const json& r = f["onRelease"][0];
            EXPECT_EQ(p["component"], r["component"]) << o["name"];
            // There are two ways to let go. With an argument, the value must change, as
            // VehicleAccelForward goes from 1 to 0; without one, the operation must differ, as
            // HornOn is followed by HornOff.
            if (p.contains("arg")) EXPECT_NE(p["arg"], r["arg"]) << o["name"] << " releases to the value it pressed";
            else EXPECT_NE(p["op"], r["op"]) << o["name"];
        }
        for (const json& ch : o.value("children", json::array())) visit(ch);
    };
    for (const json& o : hud["objects"]) visit(o);
}

// ---- the fragment built by the scene loader and played with touches ----

#include "platform/scene/scene_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_painter.h"
#include "platform/ui/ui_pointer.h"
#include "ui_fixture.h"

namespace {

// Stands in for the three controllers: records every promised operation.
struct HudControllerStub : Component {
    // Kept in the order the calls arrive, since the tests compare the whole sequence.
    std::vector<std::string> calls;
    void note(const std::string& s) { calls.push_back(s); }
// The macros make the log entry from the method's own name, so the two can't drift apart.
#define TV_STUB_OP0(Name) \
    void Name() { note(#Name); }
// The cast drops the fraction to keep entries short: -1.0 is logged as "VehicleAccelBack -1". A
// value such as 0.5 would read 0.
#define TV_STUB_OPF(Name) \
    void Name(float v) { note(#Name " " + std::to_string(static_cast<int>(v))); }
// Logged as a word, so a press of VehicleShift reads "VehicleShift on" and its release
// "VehicleShift off".
#define TV_STUB_OPB(Name) \
    void Name(bool v) { note(std::string(#Name) + (v ? " on" : " off")); }
    TV_STUB_OPF(VehicleAccelForward) TV_STUB_OPF(VehicleAccelBack) TV_STUB_OPF(VehicleSteer)
    TV_STUB_OPB(VehicleHandBrake) TV_STUB_OPB(VehicleShift)
    TV_STUB_OP0(Jumping) TV_STUB_OP0(GetInVehicle) TV_STUB_OP0(GetOutVehicle) TV_STUB_OP0(CameraSwitch)
    TV_STUB_OP0(Open_Car_Elements) TV_STUB_OP0(ButtonTeleportMainCar) TV_STUB_OP0(HornOn) TV_STUB_OP0(HornOff)
    TV_STUB_OP0(button_garage_enter)
    static void describe(ComponentSchema<HudControllerStub>& s) {
        // These names must equal the "op" strings in the fragment, because the calls are sent to
        // the stub with their operation unchanged.
        s.op("VehicleAccelForward", &HudControllerStub::VehicleAccelForward)
            .op("VehicleAccelBack", &HudControllerStub::VehicleAccelBack)
            .op("VehicleSteer", &HudControllerStub::VehicleSteer)
            .op("VehicleHandBrake", &HudControllerStub::VehicleHandBrake)
            .op("VehicleShift", &HudControllerStub::VehicleShift)
            .op("Jumping", &HudControllerStub::Jumping)
            .op("GetInVehicle", &HudControllerStub::GetInVehicle)
            .op("GetOutVehicle", &HudControllerStub::GetOutVehicle)
            .op("CameraSwitch", &HudControllerStub::CameraSwitch)
            .op("Open_Car_Elements", &HudControllerStub::Open_Car_Elements)
            .op("ButtonTeleportMainCar", &HudControllerStub::ButtonTeleportMainCar)
            .op("HornOn", &HudControllerStub::HornOn)
            .op("HornOff", &HudControllerStub::HornOff)
            .op("button_garage_enter", &HudControllerStub::button_garage_enter);
    }
};
// Registration lets the scene loader create the stub from its class name in the JSON.
TV_REGISTER_COMPONENT(HudControllerStub)

struct LoadedHud : tvtest::UiFixture {
    UiPointer pointer;
    HudControllerStub* stub = nullptr;
    SceneLoadResult result;
    // Rewrites the fragment in memory, then loads it as a scene. The stub is looked up only after
    // a successful load, so tests check result.ok and stub before using it.
    LoadedHud() {
        json hud = loadHud();
        // Point every call at the stub; the controllers' objects become stub objects.
        std::function<void(json&)> retarget = [&](json& j) {
            if (j.is_object()) {
                // An object with both "op" and "component" is taken for a call, at whatever depth
                // it sits. Only its destination changes; operation and argument stay as shipped,
                // so the real bindings are what gets tested.
                if (j.contains("op") && j.contains("component")) {
                    j["target"] = "Controllers";
                    j["component"] = "HudControllerStub";
                }
                for (auto& [k, v] : j.items()) retarget(v);
            } else if (j.is_array()) {
                for (auto& v : j) retarget(v);
            }
        };
        retarget(hud);
        // The name must match the target set above. The extra braces make "components" an array
        // holding one object.
        hud["objects"].push_back({{"name", "Controllers"}, {"components", {{{"type", "HudControllerStub"}}}}});
        scene = &engine.loadEmptyScene("hud");
        result = loadSceneText(*scene, hud.dump(), "hud.json");
        if (result.ok) stub = scene->findComponent<HudControllerStub>();
    }
    // Taps the centre of the object at this path. A failed ASSERT leaves only this helper; the
    // test goes on, and the missing calls then show in its comparison.
    void tapObject(const std::string& path) {
        GameObject* o = scene->findPath(path);
        ASSERT_NE(o, nullptr) << path;
        // A pass before the touch, so that the layout read next reflects the current scene,
        // including panels just shown or hidden.
        pointer.process(*scene, input, 1920, 1080);
        const UiElement* e = pointer.layout().find(o);
        ASSERT_NE(e, nullptr) << path << " is not laid out (hidden?)";
        // The middle is taken in the element's own rectangle and then converted, so it stays the
        // middle on the screen as well.
        const Vec2 p = e->screenPoint((e->rectMin + e->rectMax) * 0.5f);
        // Press and release each get a frame of their own. A held control therefore logs two calls
        // for one tap, while a plain click logs one.
        for (Touch::Phase ph : {Touch::Phase::Began, Touch::Phase::Ended}) {
            input.beginFrame();
            touch(ph, p);
            pointer.process(*scene, input, 1920, 1080);
        }
    }
};

}  // namespace

TEST(HudFragment, LoadsAndEveryControlCallsItsOperationWhenTapped) {
    LoadedHud h;
    ASSERT_TRUE(h.result.ok) << h.result.describe();
    ASSERT_NE(h.stub, nullptr);
    h.tapObject("UI_game/Panel_walk/Button_jump");
    h.tapObject("UI_game/Panel_walk/Button_garage");
    EXPECT_EQ(h.stub->calls, (std::vector<std::string>{"Jumping", "button_garage_enter"}));
    // Driving: the game shows the driving panel and hides the walking one.
    h.scene->findPath("UI_game/Panel_walk")->setActive(false);
    // Has to come before the driving taps: tapObject fails on an element that is not laid out.
    h.scene->findPath("UI_game/Panel_drive")->setActive(true);
    // Drops the walking calls, so the list below holds the driving ones alone.
    h.stub->calls.clear();
    const std::string right = "UI_game/Panel_drive/Panel_right_control/";
    // The order here is the order expected below; a button added in the middle moves the entries
    // after it.
    for (const char* b : {"Button_throttle", "Button_brake", "Button_handbrake", "Button_shift", "Button_horn", "Button_camera"})
        h.tapObject(right + b);
    h.tapObject("UI_game/Panel_drive/Button_steer_left");
    h.tapObject("UI_game/Panel_drive/Button_steer_right");
    // Seven held controls give two entries each and the camera one, 15 in all. The brake presses
    // to -1 and releases to 0; the two steering buttons press to opposite signs and both return to
    // 0.
    EXPECT_EQ(h.stub->calls, (std::vector<std::string>{
                                 "VehicleAccelForward 1", "VehicleAccelForward 0", "VehicleAccelBack -1", "VehicleAccelBack 0",
                                 "VehicleHandBrake on", "VehicleHandBrake off", "VehicleShift on", "VehicleShift off",
                                 "HornOn", "HornOff", "CameraSwitch", "VehicleSteer -1", "VehicleSteer 0", "VehicleSteer 1",
                                 "VehicleSteer 0"}));
}

TEST(HudFragment, DrawsItsLabelsAndFitsLongAndTabletScreens) {
    LoadedHud h;
    ASSERT_TRUE(h.result.ok) << h.result.describe();
    // Shapes from 4:3 (2048x1536) to wider than 2:1 (2340x1080), plus a small 16:9 screen.
    for (const Vec2 screen : {Vec2(1920, 1080), Vec2(2340, 1080), Vec2(2048, 1536), Vec2(1280, 720)}) {
        UiLayout layout;
        layout.build(*h.scene, screen.x, screen.y);
        for (const UiElement& e : layout.elements()) {
            // Only direct children of UI_game are measured; what lies deeper is not checked here.
            if (e.object->parent() && e.object->parent()->name() == "UI_game") {
                // Every top-level panel stays on the screen.
                const Vec2 a = e.screenPoint(e.rectMin), b = e.screenPoint(e.rectMax);
                // The corners are sorted with min and max because conversion to the screen may
                // swap them. Half a pixel is allowed for rounding.
                EXPECT_GE(std::min(a.x, b.x), -0.5f) << e.object->path() << " at " << screen.x << "x" << screen.y;
                EXPECT_LE(std::max(a.x, b.x), screen.x + 0.5f) << e.object->path();
                EXPECT_GE(std::min(a.y, b.y), -0.5f) << e.object->path();
                EXPECT_LE(std::max(a.y, b.y), screen.y + 0.5f) << e.object->path();
            }
        }
    }
    UiDrawList list;
    paintCanvases(*h.scene, 1920, 1080, list);
    size_t labels = 0, pictures = 0;
    for (const UiQuad& q : list.quads) {
        // The shift binds tighter than &&, so each quad adds 0 or 1: 1 when it has a bitmap whose
        // id has a bit set at position 62 or above. The test counts those as labels.
        labels += q.bitmap && q.bitmap->id >> 62;
        pictures += q.cameraObject != 0;
    }
    // A lower bound, since other texts may be drawn as well; the camera picture below must appear
    // exactly once.
    EXPECT_GE(labels, 2u) << "the wallet shows its two numbers";
    EXPECT_EQ(pictures, 1u) << "the minimap shows its camera";
}
