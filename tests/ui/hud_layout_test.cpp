// The shipped city HUD laid out on the common landscape screens: no two controls that can be on
// screen together overlap, so a thumb on one never lands on another, and all lie in the window.
#include <gtest/gtest.h>

#include "garage/garage_environment.h"
#include "platform/render/material.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "support/engine_services.h"

using namespace tv;

namespace {

struct ScreenBox {
    Vec2 min, max;
};

ScreenBox screenBox(const UiElement& e) {
    const Vec2 a = e.screenPoint(e.rectMin), b = e.screenPoint(e.rectMax);
    return {glm::min(a, b), glm::max(a, b)};
}

float overlapArea(const ScreenBox& a, const ScreenBox& b) {
    const Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
    return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
}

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
    GarageEnvironment environment{"en_GB", "https://example.org/privacy"};
    std::unique_ptr<Engine> engine = services.makeEngine();
    Scene* scene = nullptr;
    GameObject* hud = nullptr;

    void SetUp() override {
        // With nitro open, so its button is one of the driving controls.
        services.store->SetInt("nitro_unlocked", 1);
        engine->provide(&materials);
        engine->provide(&environment);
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
            const std::string screen = panel->name() + " " + std::to_string(int(size.x)) + "x" +
                                       std::to_string(int(size.y)) + ": ";
            std::vector<std::pair<GameObject*, ScreenBox>> boxes;
            for (GameObject* c : controls) {
                const UiElement* e = layout.find(c);
                ASSERT_NE(e, nullptr) << screen << c->path();
                const ScreenBox b = screenBox(*e);
                EXPECT_TRUE(b.min.x >= 0 && b.min.y >= 0 && b.max.x <= size.x && b.max.y <= size.y)
                    << screen << c->path() << " leaves the window";
                boxes.emplace_back(c, b);
            }
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_LT(overlapArea(boxes[i].second, boxes[j].second), 1.0f)
                        << screen << boxes[i].first->path() << " overlaps " << boxes[j].first->path();
        }
    }
}
