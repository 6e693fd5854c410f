// The browser launcher on the real system: it starts a program without a shell and leaves no
// zombie behind.
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <thread>

#include "platform/device/url_opener.h"
#include "support/test_support.h"

using namespace tv;
using namespace std::chrono_literals;

namespace {

template <class Done>
bool within(std::chrono::milliseconds limit, Done done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// What the stand-in launchers wrote, by their process id.
std::map<pid_t, std::string> reports(const std::filesystem::path& dir) {
    std::map<pid_t, std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() == ".out") found[std::stoi(e.path().stem().string())] = tvtest::readFile(e.path());
    }
    return found;
}

// A zombie still takes signal 0; a collected process is gone.
bool collected(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

TEST(XdgUrlOpener, EachLauncherIsCollectedWhenItEndsNotAtTheNextOpen) {
    tvtest::TempDir dir;
    // Stands in for xdg-open: writes its argument count and first argument under its own pid, and ends.
    const std::filesystem::path launcher = dir / "fake-open";
    tvtest::writeFile(launcher, "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s|%s' \"$#\" \"$1\" > \"$d/$$.tmp\" && "
                                "mv \"$d/$$.tmp\" \"$d/$$.out\"\n");
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    XdgUrlOpener opener(launcher.string());

    const std::string url = "https://example.org/a?b=1&c=$(id)`id`;x|y'z\"w";
    ASSERT_TRUE(opener.open(url));
    ASSERT_TRUE(within(10s, [&] { return reports(dir.path()).size() == 1; }));
    const auto [pid, said] = *reports(dir.path()).begin();
    // No shell read the address: it arrived whole, as the only argument.
    EXPECT_EQ(said, "1|" + url);
    EXPECT_TRUE(within(10s, [&] { return collected(pid); })) << "launcher " << pid << " left as a zombie";

    // Several at once, each collected without a further open.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(opener.open("https://example.org/" + std::to_string(i)));
    ASSERT_TRUE(within(10s, [&] { return reports(dir.path()).size() == 6; }));
    for (const auto& [p, text] : reports(dir.path())) {
        const pid_t child = p;
        EXPECT_TRUE(within(10s, [child] { return collected(child); })) << text;
    }

    // What could be read as an option or a local file starts nothing; a missing launcher fails.
    EXPECT_FALSE(opener.open("--help"));
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_FALSE(XdgUrlOpener((dir / "no-such-launcher").string()).open("https://example.org/"));
    EXPECT_EQ(reports(dir.path()).size(), 6u);
}
