// The seated driver as a player sees them in the shipped city: once the car is taken, the follow
// view behind it shows the chosen character (man and woman) through the rear window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/window_run.h"
#include "platform/store/save_store.h"
#include "render/xvfb_display.h"

namespace {

// The rear window of the parked car seen from the follow view, in a 1280x720 window.
struct Box {
    int x0, y0, x1, y1;
};
constexpr Box kRearWindow{550, 340, 730, 420};

/// Pixels in the box that differ clearly between two pictures.
int changed(const tvtest::PngImage& a, const tvtest::PngImage& b, Box box) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4;
            int diff = 0;
            for (int k = 0; k < 3; ++k) diff += std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
            if (diff >= 45) ++n;
        }
    return n;
}

struct CityDriverWindow : tvtest::WindowRun {};

}  // namespace

TEST_F(CityDriverWindow, TheSeatedDriverShowsThroughTheRearWindow) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    struct Case {
        const char* name;
        int character;  // "sexual_character": 1 man, 2 woman
    };
    for (const Case c : {Case{"man", 1}, Case{"woman", 2}}) {
        const std::string name = c.name;
        const std::string save = path(name + ".db");
        {
            auto store = tv::SaveStore::open({save});
            store->SetInt("sexual_character", c.character);
            store->close();
        }
        // Got in at the handle: by 5 s the door is shut and the follow view is behind the car.
        // Then the driver is taken out of the seat (far under the street), the same view without them.
        const std::string script = std::string(tvtest::kQuietStreet) +
                                   "at 0.5 place tag:Player 1035.8 20.3 1084.0 216\n"
                                   "at 1 call type:GameControl GameControl GetInVehicle\n"
                                   "at 5 screenshot " + path(name + "_seated.png") + "\n"
                                   "at 5.2 place tag:Player 1035.8 -50 1084.0\n"
                                   "at 5.6 screenshot " + path(name + "_empty.png") + "\nat 5.7 quit\n";
        const tvtest::ProcessResult r =
            run({"--scene", "2", "--save", save, "--script", file(name + ".txt", script), "--seconds", "40"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const tvtest::PngImage seated = png(name + "_seated.png");
        const tvtest::PngImage empty = png(name + "_empty.png");
        ASSERT_EQ(seated.error, "") << name;
        ASSERT_EQ(empty.error, "") << name;
        ASSERT_EQ(seated.width, 1280);
        ASSERT_EQ(seated.height, 720);
        ASSERT_EQ(empty.width, 1280);
        ASSERT_EQ(empty.height, 720);
        // A head and shoulders over the front seat, not a fleck between the seats.
        EXPECT_GT(changed(seated, empty, kRearWindow), 150) << name << ": the driver is hidden in the follow view";
    }
}
