// The menu keys on the shipped garage: the focus reaches every control of the screen in front
// and nothing under it, a screen opens with a button focused, and the back key leaves it.
#include <algorithm>
#include <set>

#include "garage/garage_controller.h"
#include "garage/upgrade_tuning.h"
#include "input/city_input.h"
#include "platform/ui/slider.h"

using tvtest::CityInput;

namespace {

struct Screen {
    const char* name;
    void (*calls)(tv::Garage_controller&, tv::Upgrade_tuning&);  // what opens it from the main screen
    const char* panel;               // where its controls live, under GarageCanvas
    const char* backTo;              // the panel the back key shows, "" for the city
};

using G = tv::Garage_controller;
using T = tv::Upgrade_tuning;
const Screen kScreens[] = {
    {"main", [](G&, T&) {}, "ui_mainpanel", ""},
    {"upgrades", [](G& g, T&) { g.button_upgrade_enter(); }, "ui_upgradepanel", "ui_mainpanel"},
    {"tuning", [](G& g, T&) { g.button_upgrade_enter(), g.button_tuning_enter(); }, "ui_tuningpanel",
     "ui_upgradepanel"},
    {"tuning, spoiler tab",
     [](G& g, T& t) { g.button_upgrade_enter(), g.button_tuning_enter(), t.button_select_menu_changespoiler(); },
     "ui_tuningpanel", "ui_upgradepanel"},
    {"shop", [](G& g, T&) { g.button_shop_enter(); }, "ui_shoppanel", "ui_mainpanel"},
    {"settings", [](G& g, T&) { g.button_setting_enter(); }, "ui_settingpanel", "ui_mainpanel"},
    {"settings over upgrades", [](G& g, T&) { g.button_upgrade_enter(), g.button_setting_enter(); },
     "ui_settingpanel", "ui_upgradepanel"},
};

bool under(const tv::GameObject* o, const tv::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

struct GarageFocus : CityInput {
    tv::GameObject* canvas = nullptr;

    void open(const Screen& s) {
        tv::GameObject* gc = object("Garage_controller");
        auto* g = gc->getComponent<G>();
        g->button_garage_enter();
        run(0.1f);
        s.calls(*g, *gc->getComponent<T>());
        run(1.0f);  // past the fade, which takes touches
        canvas = object("GarageCanvas");
    }
    std::set<uint64_t> reachable() const {
        const auto ids = focus.reachable(pointer.layout());
        return {ids.begin(), ids.end()};
    }
    tv::GameObject* byId(uint64_t id) const {
        for (tv::GameObject* o : scene->objects())
            if (o->id() == id) return o;
        return nullptr;
    }
    /// Every control the menu keys walk to from the focused one.
    std::set<uint64_t> walk() {
        std::set<uint64_t> seen{focus.focusedObject()};
        std::vector<uint64_t> todo{focus.focusedObject()};
        const SDL_Keycode ways[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
        while (!todo.empty()) {
            const uint64_t from = todo.back();
            todo.pop_back();
            for (SDL_Keycode k : ways) {
                if (!focus.focusOn(pointer.layout(), from)) break;
                key(k, true);
                run(1.0f / 60);
                key(k, false);
                run(1.0f / 60);
                if (seen.insert(focus.focusedObject()).second) todo.push_back(focus.focusedObject());
            }
        }
        return seen;
    }
};

}  // namespace

TEST_F(GarageFocus, TheFocusReachesAllOfTheScreenInFrontAndNothingUnderIt) {
    startCity();
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        open(s);
        tv::GameObject* panel = object("GarageCanvas/" + std::string(s.panel));
        tv::GameObject* gear = object("GarageCanvas/button_settings");
        const std::set<uint64_t> reach = reachable();
        // The screen's own controls, shown and usable: every one is reachable.
        size_t own = 0;
        for (tv::GameObject* o : scene->objects()) {
            if (!under(o, panel) || !o->activeInHierarchy()) continue;
            const auto* b = o->getComponent<tv::Button>();
            const bool control = (b && b->interactable && b->enabled()) || o->getComponent<tv::Slider>();
            if (!control) continue;
            ++own;
            EXPECT_TRUE(reach.count(o->id())) << o->path() << " cannot be reached";
        }
        EXPECT_GT(own, 1u);
        for (uint64_t id : reach) {
            tv::GameObject* o = byId(id);
            ASSERT_NE(o, nullptr);
            EXPECT_TRUE(o->activeInHierarchy()) << o->path();
            EXPECT_TRUE(under(o, panel) || o == gear) << o->path() << " lies under the screen in front";
        }
        // Opened with one of its own buttons focused, before any key.
        tv::GameObject* first = byId(focus.focusedObject());
        ASSERT_NE(first, nullptr) << "no button focused when the screen opened";
        EXPECT_TRUE(under(first, panel)) << first->path();
        // The arrows alone walk to every reachable control.
        EXPECT_EQ(walk(), reach);
        // The back key leaves the screen the way its back button does.
        tap(SDLK_BACKSPACE);
        run(1.0f);
        EXPECT_FALSE(panel->activeInHierarchy()) << "still open";
        if (*s.backTo) {
            EXPECT_TRUE(object("GarageCanvas/" + std::string(s.backTo))->activeInHierarchy());
        } else {
            EXPECT_TRUE(object("UI_game")->activeSelf()) << "back to the city";
        }
        if (!object("UI_game")->activeSelf()) object("Garage_controller")->getComponent<G>()->button_garage_exit();
        run(1.0f);
    }
}

TEST_F(GarageFocus, TheMainScreenOpensOnUpgradesAndLeftRightMoveTheVolume) {
    startCity();
    tap(SDLK_g);
    run(1.0f);
    EXPECT_EQ(focus.focusedObject(), object("GarageCanvas/ui_mainpanel/button_menuupgrades")->id());
    open(kScreens[5]);
    tv::GameObject* slider = object("GarageCanvas/ui_settingpanel/ui_settings_sound_slider");
    ASSERT_TRUE(focus.focusOn(pointer.layout(), slider->id()));
    auto* gc = object("Garage_controller")->getComponent<tv::Garage_controller>();
    const float before = gc->sound_volume;
    tap(SDLK_RIGHT);
    EXPECT_NEAR(gc->sound_volume, std::min(1.0f, before + 0.1f), 1e-4f) << "Right turns it up";
    tap(SDLK_LEFT);
    tap(SDLK_LEFT);
    EXPECT_NEAR(gc->sound_volume, before - 0.1f, 1e-4f);
    EXPECT_EQ(focus.focusedObject(), slider->id()) << "Left and Right move the slider, not the focus";
    EXPECT_TRUE(slider->getComponent<tv::Slider>()->isFocused());
}

// Back keys right after a screen change, while the garage still fades in from black: each one
// goes back a screen, as the same key does once the fade has cleared.
TEST_F(GarageFocus, BackRightAfterAScreenChangeGoesBackNotToThePauseMenu) {
    startCity();
    tap(SDLK_g);
    run(1.0f);
    tap(SDLK_RETURN);  // upgrades, which the main screen opens on
    tv::GameObject* upgrades = object("GarageCanvas/ui_upgradepanel");
    ASSERT_TRUE(upgrades->activeInHierarchy());
    ASSERT_TRUE(object("GarageCanvas/blackout_garage")->activeInHierarchy()) << "the fade should still show";
    // The window's Esc: there is a back to press, so it does not open the pause menu.
    EXPECT_TRUE(focus.pressBack(pointer.layout()));
    run(1.0f / 60);
    EXPECT_FALSE(upgrades->activeInHierarchy());
    EXPECT_TRUE(object("GarageCanvas/ui_mainpanel")->activeInHierarchy());
    // A second back key, again inside the new fade, is counted too: out to the city.
    tap(SDLK_BACKSPACE);
    EXPECT_TRUE(object("UI_game")->activeSelf()) << "the second Backspace was lost";
}

// A quick Down Down (or a slow frame) brings both presses into one frame: the focus still
// moves two steps, to where two taps in separate frames take it, and Tab counts twice too.
TEST_F(GarageFocus, EveryPressOfAFrameMovesTheFocusAStep) {
    startCity();
    open(kScreens[5]);  // settings: a column of controls
    const uint64_t start = focus.focusedObject();
    auto twice = [&](SDL_Keycode k, bool oneFrame) {
        ASSERT_TRUE(focus.focusOn(pointer.layout(), start));
        for (int i = 0; i < 2; ++i) {
            key(k, true);
            key(k, false);
            if (!oneFrame) run(1.0f / 60);
        }
        run(1.0f / 60);
    };
    for (SDL_Keycode k : {SDLK_DOWN, SDLK_TAB}) {
        SCOPED_TRACE(SDL_GetKeyName(k));
        twice(k, false);
        const uint64_t apart = focus.focusedObject();
        twice(k, true);
        const uint64_t together = focus.focusedObject();
        ASSERT_TRUE(focus.focusOn(pointer.layout(), start));
        tap(k);
        const uint64_t once = focus.focusedObject();
        EXPECT_NE(once, apart) << "the two presses should be two steps";
        EXPECT_EQ(together, apart) << "two presses in one frame counted as one";
    }
}
