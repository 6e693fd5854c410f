// The shipped city HUD laid out on the common landscape screens: no two controls that can be on
// screen together overlap, so a thumb on one never lands on another, and all lie in the window.
#include <gtest/gtest.h>

#include "platform/device/system_info.h"
#include "platform/render/material.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "support/engine_services.h"
#include "support/ui_boxes.h"

using namespace tv;

namespace {

bool isControl(const GameObject& o) { return o.getComponent<Button>() || o.getComponent<Joystick>(); }

void collectControls(GameObject* o, std::vector<GameObject*>& out) {
    if (isControl(*o)) out.push_back(o);
    for (GameObject* c : o->children()) collectControls(c, out);
}

// Shows the object and everything above it up to (not including) `top`.
void showUpTo(GameObject* o, const GameObject* top) {
    for (; o && o != top; o = o->parent()) o->setActive(true);
}

struct ShippedHud : ::testing::Test {
    tvtest::EngineServices services;
    MaterialLibrary materials;
    SystemInfo device;  // English
    std::unique_ptr<Engine> engine = services.makeEngine();
    Scene* scene = nullptr;
    GameObject* hud = nullptr;

    void SetUp() override {
        // With nitro open, so its button is one of the driving controls.
        services.store->SetInt("nitro_unlocked", 1);
        engine->provide(&materials);
        engine->provide(&device);
        scene = &engine->loadEmptyScene("city");
        const SceneLoadResult r = loadSceneFile(*scene, std::string(TORVIK_ASSETS) + "/scenes/city.json");
        ASSERT_TRUE(r.ok) << r.describe();
        engine->frame(1.0f / 60);
        hud = scene->findPath("UI_game");
        ASSERT_NE(hud, nullptr);
    }
};

}  // namespace

TEST_F(ShippedHud, NoTwoControlsAPanelCanShowOverlap) {
    // The canvas's own controls show over either panel; the panels (on foot, driving) take turns.
    std::vector<GameObject*> loose, panels;
    for (GameObject* c : hud->children()) {
        std::vector<GameObject*> inside;
        collectControls(c, inside);
        if (isControl(*c)) loose.push_back(c);
        else if (!inside.empty()) panels.push_back(c);
    }
    ASSERT_GE(panels.size(), 2u) << "the on-foot and the driving panels";
    GameObject* nitro = scene->findPath("UI_game/Panel_drive/Button_nitro");
    ASSERT_NE(nitro, nullptr);
    // Nitro opened in the save shows its button on the driving panel.
    EXPECT_TRUE(nitro->activeSelf());

    for (GameObject* panel : panels) {
        for (GameObject* other : panels) other->setActive(other == panel);
        // Every control the panel may show, whatever now hides it (nitro locked, no car near).
        std::vector<GameObject*> controls = loose;
        for (GameObject* c : panel->children()) collectControls(c, controls);
        for (GameObject* c : controls) showUpTo(c, hud);

        for (const Vec2 size : {Vec2(1280, 720), Vec2(2340, 1080), Vec2(2048, 1536), Vec2(1280, 1024)}) {
            UiLayout layout;
            layout.build(*scene, size.x, size.y);
            for (const std::string& fault : tvtest::overlaps(layout, controls, size))
                ADD_FAILURE() << panel->name() << " " << size.x << "x" << size.y << ": " << fault;
        }
    }
}

TEST_F(ShippedHud, TheControlsHintLeavesTheHudFreeOnEveryShape) {
    GameObject* hint = scene->findPath("UI_game/Hint_controls");
    ASSERT_NE(hint, nullptr);
    // What stands at the top of the screen on foot or driving, and the prompt the city opens with.
    std::vector<GameObject*> others;
    for (const char* path : {"UI_game/Panel_wallet", "UI_game/Minimap", "UI_game/Button_find_car",
                             "UI_game/Panel_walk/Button_garage", "UI_game/Panel_drive/Button_get_out",
                             "UI_game/prompt_window"}) {
        GameObject* o = scene->findPath(path);
        ASSERT_NE(o, nullptr) << path;
        showUpTo(o, hud);
        others.push_back(o);
    }
    showUpTo(hint, hud);
    for (const Vec2 size : {Vec2(1280, 720), Vec2(2340, 1080), Vec2(2048, 1536), Vec2(700, 1000), Vec2(3440, 1000)}) {
        UiLayout layout;
        layout.build(*scene, size.x, size.y);
        const UiElement* h = layout.find(hint);
        ASSERT_NE(h, nullptr);
        const tvtest::ScreenBox box = tvtest::screenBox(*h);
        EXPECT_TRUE(box.min.x >= 0 && box.min.y >= 0 && box.max.x <= size.x && box.max.y <= size.y) << size.x << "x" << size.y;
        for (GameObject* o : others) {
            const UiElement* e = layout.find(o);
            ASSERT_NE(e, nullptr) << o->path();
            EXPECT_LT(tvtest::overlapArea(box, tvtest::screenBox(*e)), 1.0f) << o->path() << " at " << size.x << "x" << size.y;
        }
    }
}
