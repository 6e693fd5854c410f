/*
 * Runs the windowed loop and judges it from outside by its exit code, error text and a screenshot.
 * One test removes the display and expects a refusal that names other ways to run; the other draws
 * the test city twice in child processes, with and without a label, and measures brightness in
 * fixed rectangles of the decoded PNG. The run without a label is the control: it shows that the
 * bright pixels come from the text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <iterator>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/render/render_settings.h"
#include "platform/store/save_store.h"
#include "platform/window/run_windowed.h"
#include "png_reader.h"
#include "support/test_support.h"
#include "test_city.h"
#include "xvfb_display.h"

using namespace tv;

namespace {

// The engine is built from the members above it, so it has to stay declared after them; it is then
// also destroyed before them.
struct WindowRun {
    Log log;
    Random random{3};
    Input input;
    std::unique_ptr<SaveStore> store = SaveStore::open({});
    EngineDef def() {
        EngineDef d;
        d.window = true;
        return d;
    }
    Engine engine{def(), log, random, *store, input};
    WindowRun() { log.setEcho(false); }
};

// Mean and spread of the brightness in a rectangle of a top-to-bottom RGBA picture.
struct Stats {
    double mean = 0, bright = 0;  // bright: share of pixels above 200
};
// The end column and row are excluded. The rectangle must hold at least one pixel and lie inside
// the picture, as nothing is clamped and the sums are divided by the pixel count.
Stats regionStats(const tvtest::PngImage& img, int x0, int y0, int x1, int y1) {
    Stats s;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Four bytes a pixel, row by row: at width 1280, pixel (640, 73) starts at byte
            // 376320.
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
            const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            s.mean += l;
            s.bright += l > 200 ? 1 : 0;
            ++n;
        }
    }
    s.mean /= n;
    s.bright /= n;
    return s;
}

}  // namespace

TEST(WindowMode, NoDisplayExitsWithCodeTwoAndNamesTheWayOut) {
    // Copied into a string, because the pointer from getenv may not survive the unsetenv.
    const std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    WindowRun run;
    run.engine.loadEmptyScene();
    WindowOptions o;
    o.seconds = 0.5;  // should a display be found after all, do not run for ever
    testing::internal::CaptureStderr();
    const int code = runWindowed(run.engine, o);
    const std::string err = testing::internal::GetCapturedStderr();
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(code, kWindowExitNoDisplay);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
}

TEST(WindowMode, RendersTheTestCityWithItsInterfaceText) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    tvtest::TempDir dir;
    for (const bool withText : {true, false}) {
        WindowOptions o;
        o.seconds = 2;
        // Shortly before the 2 s run ends, so the picture is taken within it.
        o.screenshotAt = 1.8;
        o.screenshotFile = dir / (withText ? "with.png" : "without.png");
        o.vsync = false;
        // Only the exit code returns from the child; the picture comes back through the file.
        const int code = tvtest::inChild([&] {
            WindowRun run;
            Scene& scene = run.engine.loadEmptyScene("city");
            tvtest::TestCityDef def;
            def.blocks = 6;
            def.label = withText ? "TORVIK 1234 км/ч" : "";
            buildTestCity(scene, def);
            return runWindowed(run.engine, o);
        });
        ASSERT_EQ(code, kWindowExitOk) << "window run failed";
        // TORVIK_SMOKE_SHOT=file keeps the picture for a look.
        if (const char* keep = std::getenv("TORVIK_SMOKE_SHOT"); keep && withText)
            std::filesystem::copy_file(o.screenshotFile, keep, std::filesystem::copy_options::overwrite_existing);
        std::ifstream f(o.screenshotFile, std::ios::binary);
        ASSERT_TRUE(f) << "no screenshot at " << o.screenshotFile;
        const tvtest::PngImage img = tvtest::decodeStoredPng({std::istreambuf_iterator<char>(f), {}});
        ASSERT_EQ(img.error, "");
        ASSERT_EQ(img.width, 1280);
        ASSERT_EQ(img.height, 720);
        // Not blank: the sky, the city and the ground differ a lot.
        const Stats top = regionStats(img, 0, 250, 1280, 300), bottom = regionStats(img, 0, 650, 1280, 720);
        EXPECT_GT(std::abs(top.mean - bottom.mean), 10.0) << "the picture looks flat";
        // The label sits on a dark panel at the top centre (900 x 140 reference pixels, 110 down).
        const Stats label = regionStats(img, 640 - 250, 110 * 720 / 1080 - 30, 640 + 250, 110 * 720 / 1080 + 30);
        // At 720 lines the reference scale is 2/3, so 110 becomes row 73 and the rectangle covers
        // columns 390 to 889 and rows 43 to 102, inside the 600 by 93 panel. Of its 30000 pixels,
        // text must brighten more than 1200 but fewer than 21000.
        if (withText) {
            EXPECT_GT(label.bright, 0.04) << "no white text on the label panel";
            EXPECT_LT(label.bright, 0.7) << "the label area is not a panel with text";
        } else {
            EXPECT_LT(label.bright, 0.01) << "the empty panel shows bright pixels";
        }
    }
}
