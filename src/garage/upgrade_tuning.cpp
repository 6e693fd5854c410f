// What the player chose and bought, and the buttons of the tuning screen.
#include "garage/upgrade_tuning.h"

#include <algorithm>

#include "garage/garage_controller.h"
#include "garage/garage_ui.h"
#include "garage/garage_view.h"
#include "guidance/rotator_reclam.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/scene/game_object.h"
#include "platform/store/save_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace tv {

using U = Upgrade_tuning;

namespace {
// Tests for the key first, so a stored 0 is returned as 0 and only an absent key gives the
// fallback.
int storedInt(const SaveStore& store, const char* key, int fallback) {
    return store.HasKey(key) ? store.GetInt(key) : fallback;
}
}  // namespace

// ---- creation ----

void Upgrade_tuning::awake() {
    // Loaded choices and non-negative prices are in place before the display refresh and the
    // Assign steps run. A missing Garage_controller is logged but does not stop the setup; later
    // uses of garage() test for null.
    load();
    sanitizePrices();
    if (!garage()) log().error("Upgrade_tuning on '" + gameObject().path() + "' needs a Garage_controller beside it");
    InsertAllParametrs();
    SearchWheelsCollidersOnScene();
    AssignColor();
    AssignTinted();
    AssignSuspension();
    AssignSpoiler();
}

// Without saved data every choice starts at 1, the value chooseFreePart also stores for the free
// wheels and for no spoiler.
void Upgrade_tuning::load() {
    const SaveStore& s = store();
    my_wheels = storedInt(s, "my_wheels_save", 1);
    my_color = storedInt(s, "my_color_save", 1);
    random_color_r = s.HasKey("random_color_r_save") ? s.GetFloat("random_color_r_save") : 0;
    random_color_g = s.HasKey("random_color_g_save") ? s.GetFloat("random_color_g_save") : 0;
    random_color_b = s.HasKey("random_color_b_save") ? s.GetFloat("random_color_b_save") : 0;
    my_suspension = storedInt(s, "my_suspension_save", 1);
    my_tinted = storedInt(s, "my_tinted_save", 1);
    my_spoiler = storedInt(s, "my_spoiler_save", 1);
    // The unlock flags read the opposite way to the purchased ones: each is true while its key is
    // absent and false once the key exists. For both groups only the key's presence counts, not
    // the value stored under it.
    unlock_wheel3 = !s.HasKey("unlock_wheel3_save");
    unlock_wheel4 = !s.HasKey("unlock_wheel4_save");
    unlock_wheel5 = !s.HasKey("unlock_wheel5_save");
    unlock_wheel6 = !s.HasKey("unlock_wheel6_save");
    unlock_spoiler2 = !s.HasKey("unlock_spoiler2_save");
    unlock_spoiler3 = !s.HasKey("unlock_spoiler3_save");
    wheel2_purchased = s.HasKey("wheel2_purchased_save");
    wheel3_purchased = s.HasKey("wheel3_purchased_save");
    wheel4_purchased = s.HasKey("wheel4_purchased_save");
    wheel5_purchased = s.HasKey("wheel5_purchased_save");
    wheel6_purchased = s.HasKey("wheel6_purchased_save");
    spoiler1_purchased = s.HasKey("spoiler1_purchased_save");
    spoiler2_purchased = s.HasKey("spoiler2_purchased_save");
    spoiler3_purchased = s.HasKey("spoiler3_purchased_save");
}

// A negative price in the scene data would pay the player for every press.
void Upgrade_tuning::sanitizePrices() {
    // Covers all eleven prices that the choose methods charge, so a new priced part needs its
    // field added here too.
    for (int U::*price : {&U::cost_wheel2, &U::cost_wheel3, &U::cost_wheel4, &U::cost_wheel5, &U::cost_wheel6,
                          &U::cost_spoiler1, &U::cost_spoiler2, &U::cost_spoiler3, &U::cost_all_colors,
                          &U::cost_all_tinted, &U::cost_all_suspens}) {
        // Zero is a valid price and stays: the part is then free.
        if (this->*price >= 0) continue;
        log().error("Upgrade_tuning: negative price " + std::to_string(this->*price) + " taken as 0");
        this->*price = 0;
    }
}

// Writes the labels of the parts bought once. The prices of colour, tint and suspension get no
// label here.
void Upgrade_tuning::start() {
    if (garage_car) garage_car->setLocalPosition({-6.35f, -1.5f, 0.3f});
    // The price label of wheel set 6 comes with the scene.
    const std::pair<Text*, int> prices[] = {
        {text_cost_moneys_wheel2, cost_wheel2},     {text_cost_moneys_wheel3, cost_wheel3},
        {text_cost_moneys_wheel4, cost_wheel4},     {text_cost_moneys_wheel5, cost_wheel5},
        {text_cost_moneys_spoiler1, cost_spoiler1}, {text_cost_moneys_spoiler2, cost_spoiler2},
        {text_cost_moneys_spoiler3, cost_spoiler3},
    };
    for (const auto& [label, price] : prices) setLabel(label, std::to_string(price));
}

Garage_controller* Upgrade_tuning::garage() const { return gameObject().getComponent<Garage_controller>(); }

void Upgrade_tuning::play(const std::string& clip) { playClip(gameObject(), clip); }

// ---- tabs ----

void Upgrade_tuning::openTab(int tab) {
    play(click_sound);
    // The three arrays and tuningTabView share one order: 0 wheels, 1 colour, 2 tint, 3
    // suspension, 4 spoiler. Changing it in one place would pair a tab with the wrong panel, icon
    // or camera view.
    GameObject* panels[] = {Panel_wheelpanels, Panel_colorpanels, Panel_tintedpanels, Panel_suspenspanels,
                            Panel_spoilerpanels};
    Image* icons[] = {icon_wheel_select, icon_color_select, icon_tinted_select, icon_suspens_select,
                      icon_spoiler_select};
    Text* labels[] = {text_change_wheels, text_change_color, text_change_tinted, text_change_suspens,
                      text_change_spoiler};
    for (int i = 0; i < 5; ++i) {
        const Color c = i == tab ? grey(1) : grey(0.5f);
        show(panels[i], i == tab);
        setImageColor(icons[i], c);
        setLabelColor(labels[i], c);
    }
    InsertAllParametrs();
    // Without a garage the panels still switch; only the garage's texts and the camera move are
    // left out.
    if (Garage_controller* g = garage()) {
        g->InsertAllText();
        frameGarageView(g->garage_camera, tuningTabView(tab));
    }
    rotator_reclam::reclam_on_easy = true;
}

void Upgrade_tuning::button_select_menu_changewheels() { openTab(0); }
void Upgrade_tuning::button_select_menu_changecolors() { openTab(1); }
void Upgrade_tuning::button_select_menu_changetinted() { openTab(2); }
void Upgrade_tuning::button_select_menu_changesuspens() { openTab(3); }
void Upgrade_tuning::button_select_menu_changespoiler() { openTab(4); }

// ---- parts bought once ----

const Upgrade_tuning::OncePart& Upgrade_tuning::wheelPart(int set) {
    static const OncePart parts[] = {
        {&U::wheel2_purchased, "wheel2_purchased_save", &U::cost_wheel2, &U::my_wheels, "my_wheels_save", 2, false},
        {&U::wheel3_purchased, "wheel3_purchased_save", &U::cost_wheel3, &U::my_wheels, "my_wheels_save", 3, false},
        {&U::wheel4_purchased, "wheel4_purchased_save", &U::cost_wheel4, &U::my_wheels, "my_wheels_save", 4, false},
        {&U::wheel5_purchased, "wheel5_purchased_save", &U::cost_wheel5, &U::my_wheels, "my_wheels_save", 5, false},
        {&U::wheel6_purchased, "wheel6_purchased_save", &U::cost_wheel6, &U::my_wheels, "my_wheels_save", 6, false},
    };
    // The table starts at set 2, so set 6 is at index 4. The argument is not checked, and a number
    // outside 2 to 6 would read past the table.
    return parts[set - 2];
}

// Valid for spoilers 1 to 3. The saved choice is one higher than the spoiler's number because
// choice 1 means no spoiler: spoiler 2 is stored as 3.
const Upgrade_tuning::OncePart& Upgrade_tuning::spoilerPart(int spoiler) {
    static const OncePart parts[] = {
        {&U::spoiler1_purchased, "spoiler1_purchased_save", &U::cost_spoiler1, &U::my_spoiler, "my_spoiler_save", 2, true},
        {&U::spoiler2_purchased, "spoiler2_purchased_save", &U::cost_spoiler2, &U::my_spoiler, "my_spoiler_save", 3, true},
        {&U::spoiler3_purchased, "spoiler3_purchased_save", &U::cost_spoiler3, &U::my_spoiler, "my_spoiler_save", 4, true},
    };
    return parts[spoiler - 1];
}

// Pays for a part on its first press and only fits it on later ones. The first press of wheel set
// 3 takes cost_wheel3, saves the reduced money and the ownership, then sets my_wheels to 3; the
// next press goes straight to the fitting.
void Upgrade_tuning::chooseOncePart(const OncePart& part) {
    // Locks are not tested here: a locked part's button is hidden by the display refresh.
    const std::string* sound = &install_sound;
    if (!(this->*part.purchased)) {
        if (!Garage_controller::spendFromWallet(Garage_controller::moneys, this->*part.price)) {
            // When the payment is refused, ownership and choice stay as they were and the shop
            // opens instead.
            if (Garage_controller* g = garage()) g->button_shop_enter();
            return;
        }
        store().SetInt("moneys_save", Garage_controller::moneys);
        this->*part.purchased = true;
        store().SetInt(part.purchasedKey, 1);
        // Replaces the fitting sound, so a purchase plays one clip and not two.
        sound = &purchased_sound;
    }
    play(*sound);
    this->*part.choice = part.value;
    store().SetInt(part.choiceKey, part.value);
    // Spoilers have their own Assign step; wheel sets get only the shared steps of afterFitting.
    if (part.spoiler) AssignSpoiler();
    afterFitting();
}

// For the options without a price, which are stored as 1. Ownership of paid parts is untouched, so
// going back to one later costs nothing.
void Upgrade_tuning::chooseFreePart(int U::*choice, const char* key, bool spoiler) {
    play(install_sound);
    this->*choice = 1;
    store().SetInt(key, 1);
    if (spoiler) AssignSpoiler();
    afterFitting();
}

// The shared end of each choice. It runs after the new value is in its field, so the refresh works
// with the current choice.
void Upgrade_tuning::afterFitting() {
    DapCar();
    InsertAllParametrs();
    if (Garage_controller* g = garage()) g->InsertAllText();
}

void Upgrade_tuning::button_select_wheel_01() { chooseFreePart(&U::my_wheels, "my_wheels_save", false); }
void Upgrade_tuning::button_select_wheel_02() { chooseOncePart(wheelPart(2)); }
void Upgrade_tuning::button_select_wheel_03() { chooseOncePart(wheelPart(3)); }
void Upgrade_tuning::button_select_wheel_04() { chooseOncePart(wheelPart(4)); }
void Upgrade_tuning::button_select_wheel_05() { chooseOncePart(wheelPart(5)); }
void Upgrade_tuning::button_select_wheel_06() { chooseOncePart(wheelPart(6)); }
void Upgrade_tuning::button_select_no_spoiler() { chooseFreePart(&U::my_spoiler, "my_spoiler_save", true); }
void Upgrade_tuning::button_select_spoiler_1() { chooseOncePart(spoilerPart(1)); }
void Upgrade_tuning::button_select_spoiler_2() { chooseOncePart(spoilerPart(2)); }
void Upgrade_tuning::button_select_spoiler_3() { chooseOncePart(spoilerPart(3)); }

// ---- paid on every press ----

void Upgrade_tuning::choosePaid(const PaidChoice& c, int value) {
    // Tested before the sound and the payment, so a press the player cannot afford only opens the
    // shop. A price equal to the balance is accepted and leaves 0.
    if (Garage_controller::moneys < this->*c.price) {
        if (Garage_controller* g = garage()) g->button_shop_enter();
        return;
    }
    play(this->*c.sound);
    Garage_controller::spendFromWallet(Garage_controller::moneys, this->*c.price);
    store().SetInt("moneys_save", Garage_controller::moneys);
    // Colour 5 is the random one. Its components are drawn before the Assign step below, so that
    // step runs with the new ones. The test on the field keeps a tint or suspension numbered 5
    // from changing the colour.
    if (c.choice == &U::my_color && value == 5) drawRandomColor();
    this->*c.choice = value;
    store().SetInt(c.choiceKey, value);
    (this->*c.assign)();
    afterFitting();
}

// A new colour on every press of the random button, also when it is already chosen.
void Upgrade_tuning::drawRandomColor() {
    random_color_r = static_cast<float>(random().range(0, 99));
    random_color_g = static_cast<float>(random().range(0, 99));
    random_color_b = static_cast<float>(random().range(0, 99));
    // Saved along with the choice, because load restores these three numbers and the same random
    // colour has to come back after a restart.
    store().SetFloat("random_color_r_save", random_color_r);
    store().SetFloat("random_color_g_save", random_color_g);
    store().SetFloat("random_color_b_save", random_color_b);
}

void Upgrade_tuning::button_select_color(int nomber_color) {
    choosePaid({&U::cost_all_colors, &U::my_color, "my_color_save", &U::painting_sound, &U::AssignColor}, nomber_color);
}

void Upgrade_tuning::button_select_tinted(int nomber_tinted) {
    choosePaid({&U::cost_all_tinted, &U::my_tinted, "my_tinted_save", &U::click_sound, &U::AssignTinted}, nomber_tinted);
}

void Upgrade_tuning::button_select_suspension(int nomber_suspens) {
    choosePaid({&U::cost_all_suspens, &U::my_suspension, "my_suspension_save", &U::install_sound, &U::AssignSuspension},
               nomber_suspens);
}

}  // namespace tv
