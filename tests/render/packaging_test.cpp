/*
 * Checks the desktop entry and icon in the packaging directory beside the assets, first by
 * searching their text, then by running the desktop entry validator on the entry.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_support.h"
#include "xvfb_display.h"

TEST(Packaging, DesktopEntryIsAGameThatStartsTorvikWithItsIcon) {
    const std::string entry = tvtest::readFile(std::string(TORVIK_ASSETS) + "/../packaging/torvik.desktop");
    // The newlines make a key match only as a whole line; Categories has none at its end, so more
    // categories may follow Game.
    for (const char* line : {"[Desktop Entry]", "\nType=Application\n", "\nName=TORVIK SIMULATOR\n", "\nExec=torvik\n",
                             "\nIcon=torvik\n", "\nCategories=Game;"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    EXPECT_NE(tvtest::readFile(std::string(TORVIK_ASSETS) + "/../packaging/torvik.svg").find("<svg"), std::string::npos);
    const std::string validate = tvtest::XvfbDisplay::findOnPath("desktop-file-validate");
    ASSERT_FALSE(validate.empty()) << "desktop-file-validate not found (package desktop-file-utils, scripts/install-deps.sh)";
    const std::string cmd = validate + " '" + std::string(TORVIK_ASSETS) + "/../packaging/torvik.desktop'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}
