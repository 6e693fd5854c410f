// The pictures of the shipped garage: every part has a picture of its own, the one its drop
// shows when found in the city, and a slot still locked shows a padlock.
#include <gtest/gtest.h>

#include <set>

#include "garage/garage_city.h"
#include "platform/scene/scene.h"
#include "platform/ui/icon_library.h"
#include "platform/ui/image.h"

using namespace tv;

namespace {

const std::string kTabs = "GarageCanvas/ui_tuningpanel/";

// The interface's general signs, which stood in for part pictures before.
const std::set<std::string> kStandIns = {"gear", "car", "map", "circle", "door", "arrow_up", "arrow_down"};

struct GaragePictures : tvtest::GarageCity {
    void SetUp() override {
        GarageCity::SetUp();
        startCity();
    }
    std::string iconAt(const std::string& path) {
        GameObject* o = scene->findPath(path);
        if (!o) ADD_FAILURE() << "no " << path;
        const Image* image = o ? o->getComponent<Image>() : nullptr;
        return image ? image->icon : std::string();
    }
    // The icons of one tab's choices: each a drawn picture, none a stand-in, no two alike.
    void expectOwnPictures(const std::string& tab, const std::vector<std::string>& paths) {
        std::vector<const Bitmap*> seen;
        for (const std::string& p : paths) {
            const std::string icon = iconAt(kTabs + tab + "/" + p);
            const Bitmap* b = IconLibrary::instance().find(icon);
            ASSERT_NE(b, nullptr) << p << ": '" << icon << "' is not drawn";
            EXPECT_EQ(kStandIns.count(icon), 0u) << p << " shows the stand-in '" << icon << "'";
            for (const Bitmap* other : seen) EXPECT_NE(b->rgba, other->rgba) << p << " looks like another choice";
            seen.push_back(b);
        }
    }
};

}  // namespace

TEST_F(GaragePictures, EveryWheelSetSpoilerAndStanceHasItsOwnPicture) {
    std::vector<std::string> wheels, spoilers = {"slot_Button_select_nospoiler/spoiler_none"};
    for (int n = 1; n <= 6; ++n)
        wheels.push_back("slot_Button_select_wheel" + std::to_string(n) + "/wheel0" + std::to_string(n));
    for (int n = 1; n <= 3; ++n)
        spoilers.push_back("slot_Button_select_spoiler" + std::to_string(n) + "/spoiler0" + std::to_string(n));
    expectOwnPictures("Panel_wheelpanels", wheels);
    expectOwnPictures("Panel_spoilerpanels", spoilers);
    expectOwnPictures("Panel_suspenspanels",
                      {"slot_Button_select_suspens_neutral/suspension_neutral",
                       "slot_Button_select_suspens_down/suspension_down", "slot_Button_select_suspens_up/suspension_up"});
    // The tabs too name what they tune.
    const std::pair<const char*, const char*> tabs[] = {{"changewheels", "icon_wheel_select"},
                                                        {"changecolors", "icon_color_select"},
                                                        {"changetinted", "icon_tinted_select"},
                                                        {"changesuspens", "icon_suspens_select"},
                                                        {"changespoiler", "icon_spoiler_select"}};
    for (const auto& [tab, icon] : tabs) {
        const std::string name = iconAt(kTabs + "button_tab_" + tab + "/" + icon);
        EXPECT_NE(IconLibrary::instance().find(name), nullptr) << tab;
        EXPECT_EQ(kStandIns.count(name), 0u) << tab << " shows the stand-in '" << name << "'";
    }
}

TEST_F(GaragePictures, ADropShowsThePictureOfThePartItOpensAndALockedSlotAPadlock) {
    struct Drop {
        std::string Garage_controller::*sprite;
        std::string slot;  // the tuning slot of the part the drop opens
        std::string lock;
    };
    const std::string w = "Panel_wheelpanels/slot_Button_select_wheel", s = "Panel_spoilerpanels/slot_Button_select_spoiler";
    const Drop drops[] = {
        {&Garage_controller::wheel03sprite, w + "3/wheel03", w + "3/Image_block_corner_wheel3"},
        {&Garage_controller::wheel04sprite, w + "4/wheel04", w + "4/Image_block_corner_wheel4"},
        {&Garage_controller::wheel05sprite, w + "5/wheel05", w + "5/Image_block_corner_wheel5"},
        {&Garage_controller::wheel06sprite, w + "6/wheel06", w + "6/Image_block_corner_wheel6"},
        {&Garage_controller::spoiler02sprite, s + "2/spoiler02", s + "2/Image_block_corner_spoiler2"},
        {&Garage_controller::spoiler03sprite, s + "3/spoiler03", s + "3/Image_block_corner_spoiler3"},
    };
    for (const Drop& d : drops) {
        EXPECT_EQ(gc->*d.sprite, iconAt(kTabs + d.slot)) << d.slot;
        const std::string lock = kTabs + d.lock;
        EXPECT_EQ(iconAt(lock + "/" + scene->findPath(lock)->name() + "_icon"), "padlock") << d.lock;
    }
    // Nothing was found yet, so every lock is up on the tuning screen.
    gc->button_garage_enter();
    gc->button_tuning_enter();
    ut->button_select_menu_changespoiler();
    engine->frame(1.0f / 60);
    EXPECT_TRUE(scene->findPath(kTabs + drops[4].lock)->activeInHierarchy());
}
