// Every label of the shipped city's interface, in both languages and in a wide and a small
// window, as the painter sets it: inside its box and the window, whole (no ellipsis needed).
#include <glm/glm.hpp>

#include "garage/garage_controller.h"
#include "garage/upgrade_tuning.h"
#include "input/city_input.h"
#include "platform/ui/font_library.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_painter.h"

using tvtest::CityInput;

namespace {

using G = tv::Garage_controller;
using T = tv::Upgrade_tuning;

// Fixture for the label tests on the city scene. Both garage components sit on the same
// "Garage_controller" object and are looked up at each call, so gc() and ut() can be used only
// once startCity() has run.
struct Labels : CityInput {
    G* gc() const { return object("Garage_controller")->getComponent<G>(); }
    T* ut() const { return object("Garage_controller")->getComponent<T>(); }

    /// Checks every shown label in a window of that size; `where` names the state.
    void checkShown(const std::string& where, tv::Vec2 window) {
        // The layout is built anew at each call, because the shown labels and their boxes change
        // with the open state, the language and the window size.
        tv::UiLayout layout;
        layout.build(*scene, window.x, window.y);
        int labels = 0;
        for (const tv::UiElement& e : layout.elements()) {
            const auto* t = e.object->getComponent<tv::Text>();
            // A disabled or empty text has nothing to measure, so it is passed over and does not
            // count towards the minimum at the end.
            if (!t || !t->enabled() || t->text.empty()) continue;
            tv::UiDrawList list;
            tv::paintElement(e, list, window);
            // The quad that carries a bitmap is the lettering; a plate behind it has none. If
            // several quads had one, the last drawn would be measured. An element that yields no
            // bitmap at all is skipped without counting.
            const tv::UiQuad* q = nullptr;
            for (const tv::UiQuad& x : list.quads)
                if (x.bitmap) q = &x;
            if (!q) continue;
            ++labels;
            // Corners 0 and 2 are taken as opposite ones. Sorting them by min and max gives the
            // left and right edges whichever of the two comes first.
            const tv::Vec2 lo = glm::min(q->corners[0], q->corners[2]), hi = glm::max(q->corners[0], q->corners[2]);
            const tv::Vec2 a = e.screenPoint(e.rectMin), b = e.screenPoint(e.rectMax);
            // The absolute value keeps the width positive even if the mapping to the screen swaps
            // the two ends.
            const float boxW = std::fabs(b.x - a.x);
            const std::string what = where + ": " + e.object->path() + " \"" + t->text + "\"";
            // Glyph bitmaps are whole pixels while the box is fractional, so 1.5 pixels of excess
            // are allowed. Against the window's edges no slack is given.
            EXPECT_LE(hi.x - lo.x, boxW + 1.5f) << what << " is wider than its box";
            EXPECT_GE(lo.x, 0) << what << " leaves the window";
            EXPECT_LE(hi.x, window.x) << what << " leaves the window";
            // The font size is rounded to whole pixels: size 20 at a scale of 0.625 is 12.5 and
            // becomes 13. Wrapping and fitting below both use this size, so their results can be
            // compared.
            const int px = static_cast<int>(std::lround(t->fontSize * e.pixelScale()));
            // A wrapping label is set in lines first, as the painter sets it.
            const std::string lines = t->wrap ? tv::wrapLines(t->text, px, t->bold, boxW) : t->text;
            // The box is given in pixels, like the font size. A label that had to be shortened
            // comes back as a different text, which the comparison below catches.
            const tv::LabelFit fit = tv::fitLabel(lines, px, t->bold, (e.rectMax - e.rectMin) * e.pixelScale());
            EXPECT_EQ(fit.text, lines) << what << " only fits cut short";
        }
        // Without a minimum, a state that showed no labels would pass with nothing checked.
        EXPECT_GE(labels, 3) << where;
    }
};

}  // namespace

// Walks one running city through every state below, twice over, so each language is checked in the
// same order of screens. The states build on each other: one is opened from where the one before
// it left the menus.
TEST_F(Labels, EveryShippedLabelFitsItsBoxInBothLanguagesAndWindowSizes) {
    startCity();
    struct State {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they get the two
        // garage components as arguments.
        void (*open)(G&, T&);
    };
    // The order matters. The tuning entries after "tuning wheels" switch the menu that entry
    // opened, and "shop" first steps back through the upgrade menu to the main garage before it
    // goes in.
    const State states[] = {
        {"main", [](G&, T&) {}},
        {"upgrades", [](G& g, T&) { g.button_upgrade_enter(); }},
        {"tuning wheels", [](G& g, T&) { g.button_tuning_enter(); }},
        {"tuning colour", [](G&, T& t) { t.button_select_menu_changecolors(); }},
        {"tuning tint", [](G&, T& t) { t.button_select_menu_changetinted(); }},
        {"tuning suspension", [](G&, T& t) { t.button_select_menu_changesuspens(); }},
        {"tuning spoiler", [](G&, T& t) { t.button_select_menu_changespoiler(); }},
        {"shop", [](G& g, T&) { g.button_tuning_exit_to_upgrademenu(), g.button_upgrade_exit_to_maingarage(), g.button_shop_enter(); }},
        {"settings", [](G& g, T&) { g.button_setting_enter(); }},
    };
    // 0 is English and 1 is Russian, the same numbers the language button takes.
    for (int lang : {0, 1}) {
        gc()->button_language(lang);
        // The city's own labels: the walking panel with the longest label the open button takes.
        object("UI_game/Panel_walk")->setActive(true);
        object("UI_game/Panel_walk/Button_open_car_elements")->setActive(true);
        // The text is written straight into the label, so no car has to be near for the button to
        // be measured with its long wording.
        object("UI_game/Panel_walk/Button_open_car_elements/Text")->getComponent<tv::Text>()->text =
            lang ? "открыть багажник" : "open the boot";
        run(0.1f);
        for (tv::Vec2 w : {tv::Vec2(1280, 720), tv::Vec2(800, 600)}) checkShown("city", w);
        gc()->button_garage_enter();
        for (const State& s : states) {
            s.open(*gc(), *ut());
            // A second of frames passes before measuring, so the check sees the screen as it
            // stands after the click has been worked through.
            run(1.0f);
            for (tv::Vec2 w : {tv::Vec2(1280, 720), tv::Vec2(800, 600)})
                checkShown(std::string(lang ? "ru " : "en ") + s.name + " " + std::to_string(int(w.x)), w);
        }
        // Settings is the last state of the list, so it is closed first and the garage after it;
        // the second language then starts from the city again.
        gc()->button_setting_exit();
        gc()->button_garage_exit();
        run(1.0f);
    }
}

// Looks at labels by their path and not by what is shown, so no garage menu has to be opened in
// turn. A Russian text left in any of them after the English start fails with its path.
TEST_F(Labels, TheEnglishGaragesLabelsAreAllEnglish) {
    startCity();
    gc()->button_garage_enter();
    run(0.5f);
    const tv::Text* shopButton =
        object("GarageCanvas/ui_shoppanel/shop_slot1/button_shop_slot1/text_shop_slot1_button")->getComponent<tv::Text>();
    // A missing label has to stop the test here, since its text is read at the end.
    ASSERT_TRUE(shopButton);
    int seen = 0;
    for (tv::GameObject* o : scene->objects()) {
        const auto* t = o->getComponent<tv::Text>();
        const std::string p = o->path();
        // rfind with position 0 can match only at the very start, so this is a prefix test:
        // "GarageCanvas/ui_shoppanel" gives 0, while a path with that name further in gives npos
        // and is skipped.
        if (!t || (p.rfind("GarageCanvas", 0) != 0 && p.rfind("DropCanvas", 0) != 0)) continue;
        // The advertisement slot's button is a fixed label, the same in both languages.
        if (t == shopButton) continue;
        ++seen;
        // Cyrillic letters are two bytes led by 0xD0 or 0xD1.
        const bool cyrillic = t->text.find('\xD0') != std::string::npos || t->text.find('\xD1') != std::string::npos;
        EXPECT_FALSE(cyrillic) << p << " \"" << t->text << "\"";
    }
    // Guards against an empty pass: if the canvases were renamed, the loop would skip everything
    // and find no fault.
    EXPECT_GT(seen, 40);
    EXPECT_EQ(shopButton->text, "смотреть");
}

// Uses the long Russian wording on the walking panel's button, in the wide and the small window.
TEST_F(Labels, AHudLabelHasAPlateAndStaysInsideTheWindow) {
    startCity();
    tv::GameObject* label = object("UI_game/Panel_walk/Button_open_car_elements/Text");
    object("UI_game/Panel_walk")->setActive(true);
    label->parent()->setActive(true);
    label->getComponent<tv::Text>()->text = "открыть багажник";
    for (tv::Vec2 w : {tv::Vec2(1280, 720), tv::Vec2(800, 600)}) {
        tv::UiLayout layout;
        layout.build(*scene, w.x, w.y);
        const tv::UiElement* e = layout.find(label);
        // The label is missing from the layout if it is not laid out, and the next lines
        // dereference it, so the test must end here.
        ASSERT_NE(e, nullptr);
        tv::UiDrawList list;
        tv::paintElement(*e, list, w);
        // An assertion and not an expectation, because the quads are read by index right after it.
        ASSERT_EQ(list.quads.size(), 2u) << "a plate, then the label";
        const tv::UiQuad &plate = list.quads[0], &text = list.quads[1];
        EXPECT_EQ(plate.bitmap, nullptr);
        EXPECT_GT(plate.color.a, 0.5f) << "the plate is dark enough to read on a bright car";
        // The sum runs over three channels: 0.1 in each makes 0.3 and passes, 0.2 in each makes
        // 0.6 and fails.
        EXPECT_LT(plate.color.r + plate.color.g + plate.color.b, 0.5f);
        for (const tv::UiQuad* q : {&plate, &text}) {
            for (const tv::Vec2& c : q->corners) {
                EXPECT_GE(c.x, 0);
                EXPECT_LE(c.x, w.x) << "the label runs off the right edge";
            }
        }
        // Compares the left edges; the loop above has already held both quads inside the window.
        EXPECT_LE(plate.corners[0].x, text.corners[0].x) << "the plate is behind the whole label";
    }
}
