// The bindings in the settings: the user's entries override the defaults one by one, and a
// bad entry changes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/input/input_bindings.h"

using namespace tv;

TEST(InputBindings, UserSettingsOverrideEntriesAndBadOnesChangeNothing) {
    InputBindings b = InputBindings::defaults();
    EXPECT_EQ(b.keys["Jump"], std::vector<std::string>{"Space"});
    std::string error;
    ASSERT_TRUE(b.apply(nlohmann::json::parse(R"({"keys": {"Jump": "J"}, "axes": {"Horizontal": {"negative": ["Q"]}}})"), &error))
        << error;
    EXPECT_EQ(b.keys["Jump"], std::vector<std::string>{"J"});
    EXPECT_EQ(b.axes["Horizontal"].negative, std::vector<std::string>{"Q"});
    EXPECT_EQ(b.axes["Horizontal"].positive, (std::vector<std::string>{"Right", "D"})) << "the other side stays";
    const char* bad[] = {R"([1])", R"({"keys": {"Jump": 5}})", R"({"axes": {"Vertical": {"up": ["W"]}}})",
                         R"({"controllerDeadZone": 2})", R"({"mouse": {}})"};
    for (const char* j : bad) {
        const InputBindings before = b;
        error.clear();
        EXPECT_FALSE(b.apply(nlohmann::json::parse(j), &error)) << j;
        EXPECT_NE(error, "") << j;
        EXPECT_EQ(b.keys, before.keys) << j;
    }
}

// The shipped settings name some keys under `keys`; a player's `controls` entry for the same
// game key, merged over them, wins.
TEST(InputBindings, AControlsEntryWinsOverTheKeysOfTheSameFile) {
    InputBindings b = InputBindings::defaults();
    std::string error;
    ASSERT_TRUE(b.apply(nlohmann::json::parse(R"({"controls": {"Jump": {"keys": ["J"], "buttons": ["y"]}},
                                                 "keys": {"Jump": ["Space"], "Shift": ["Left Shift"]}})"),
                        &error))
        << error;
    EXPECT_EQ(b.keysOf("Jump"), std::vector<std::string>{"J"});
    EXPECT_EQ(b.buttonsOf("Jump"), std::vector<std::string>{"y"});
    EXPECT_EQ(b.keysOf("Shift"), std::vector<std::string>{"Left Shift"});
}
