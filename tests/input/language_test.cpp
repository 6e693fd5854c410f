// The window's own screens speak the language the player chose in the game, not the system's.
#include "garage/garage_controller.h"
#include "input/city_input.h"
#include "platform/window/controls_sheet.h"
#include "platform/window/window_texts.h"

using tvtest::CityInput;

TEST_F(CityInput, WindowScreensFollowTheGamesLanguageChoice) {
    store->SetFloat("language", 1);  // chosen Russian on an English system
    startCity();
    EXPECT_TRUE(language.russian());
    EXPECT_STREQ(tv::windowTexts(language.russian()).pause, "Пауза");
    EXPECT_EQ(tv::ControlsSheet::sections(tv::InputBindings::defaults(), language.russian())[1].title, "За рулём");

    auto* garage = object("Garage_controller")->getComponent<tv::Garage_controller>();
    garage->button_language(0);
    EXPECT_FALSE(language.russian());
    EXPECT_STREQ(tv::windowTexts(language.russian()).pause, "Pause");
}
