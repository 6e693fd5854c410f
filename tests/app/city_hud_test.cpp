// The shipped city's HUD in a real window on a private virtual display: the minimap is a round
// picture inside its ring, and the frame time overlay (F3, pressed through xdotool) leaves it free.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "app/torvik_run.h"
#include "render/png_reader.h"
#include "render/xvfb_display.h"

using nlohmann::json;

namespace {

struct CityHud : tvtest::TorvikRun {
    void SetUp() override {
        TorvikRun::SetUp();
        env["WAYLAND_DISPLAY"] = std::nullopt;
        env["SDL_VIDEODRIVER"] = std::nullopt;
        env["LIBGL_ALWAYS_SOFTWARE"] = "1";
        env["ASAN_OPTIONS"] = "detect_leaks=0";  // the GL driver's, as in the other window runs
    }
};

/// The minimap's circle in window pixels (top-left origin) of a 16:9 window `height` high, from
/// the shipped interface: its centre, the picture's radius and the ring's half size.
struct MapCircle {
    float cx = 0, cy = 0, radius = 0, frame = 0;
};

MapCircle shippedMinimap(int height) {
    const json hud = json::parse(tvtest::readFile(std::filesystem::path(TORVIK_ASSETS) / "scenes/city/hud.json"));
    auto rect = [](const json& o) {
        for (const auto& c : o["components"])
            if (c["type"] == "RectTransform") return c["fields"];
        return json();
    };
    for (const auto& root : hud["objects"]) {
        if (root["name"] != "UI_game") continue;
        for (const auto& o : root["children"]) {
            if (o["name"] != "Minimap") continue;
            // Anchored at the top left corner, centred on its position.
            EXPECT_EQ(rect(o)["anchorMin"], json::array({0, 1}));
            const float s = static_cast<float>(height) / 1080.0f;
            MapCircle m;
            m.cx = o["position"][0].get<float>() * s;
            m.cy = -o["position"][1].get<float>() * s;
            m.radius = rect(o)["sizeDelta"][0].get<float>() / 2 * s;
            m.frame = rect(o["children"][0])["sizeDelta"][0].get<float>() / 2 * s;
            return m;
        }
    }
    ADD_FAILURE() << "no UI_game/Minimap in the shipped interface";
    return {};
}

/// Sum of the channel differences of two pixels; -1 (and a failure) for a point off the picture.
int colourDistance(const tvtest::PngImage& img, float x, float y, float x2, float y2) {
    const auto at = [&](float px, float py) -> const uint8_t* {
        const long ix = std::lround(px), iy = std::lround(py);
        if (ix < 0 || iy < 0 || ix >= img.width || iy >= img.height) return nullptr;
        return &img.rgba[(static_cast<size_t>(iy) * static_cast<size_t>(img.width) + static_cast<size_t>(ix)) * 4];
    };
    const uint8_t *a = at(x, y), *b = at(x2, y2);
    if (!a || !b) {
        ADD_FAILURE() << "off the picture: " << x << "," << y << " or " << x2 << "," << y2;
        return -1;
    }
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

}  // namespace

TEST_F(CityHud, TheMinimapIsRoundAndTheFrameTimeOverlayLeavesItFree) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    const bool canPress = !tvtest::XvfbDisplay::findOnPath("xdotool").empty();
    std::thread press;
    if (canPress) {
        // Once the window shows: the pointer onto it (it takes the keyboard then) and F3.
        press = std::thread([] {
            const int rc = std::system(
                "timeout 30 xdotool search --sync --onlyvisible --name 'TORVIK SIMULATOR' >/dev/null 2>&1 && sleep 1 && "
                "xdotool mousemove 640 360 && sleep 0.2 && xdotool key F3");
            (void)rc;
        });
    }
    // Facing south over open ground, so the sky stands behind the minimap's corners.
    const std::string script = file("south.txt", "at 0.5 place tag:Player 1000 20.5 -300 180\n");
    const tvtest::ProcessResult r = run({"--scene", "2", "--save", path("save.db"), "--script", script, "--seconds", "5",
                                         "--screenshot-at", "4", path("hud.png")});
    if (press.joinable()) press.join();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bytes = tvtest::readFile(dir / "hud.png");
    const tvtest::PngImage img = tvtest::decodeStoredPng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_EQ(img.error, "");
    ASSERT_EQ(img.height, 720);
    const MapCircle m = shippedMinimap(img.height);
    EXPECT_GE(m.frame, m.radius) << "the ring reaches the picture's edge";

    // On the diagonals, a little outside the circle but well inside the square: the sky shows
    // there as it does just beside the minimap on the same row, not the map.
    int mapSeen = 0;
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            const float d = m.radius * 1.1f / std::sqrt(2.0f);
            const float y = m.cy + sy * d;
            const float beside = std::max(2.0f, m.cx + sx * (m.frame + 10));
            EXPECT_LT(colourDistance(img, m.cx + sx * d, y, beside, y), 45) << "corner " << sx << "," << sy;
            const float in = m.radius * 0.6f / std::sqrt(2.0f);
            mapSeen += colourDistance(img, m.cx + sx * in, m.cy + sy * in, beside, m.cy + sy * in) > 45;
        }
    }
    EXPECT_GT(mapSeen, 0) << "the map shows inside the ring";

    if (!canPress) GTEST_SKIP() << "xdotool is not installed: the overlay was not switched on";
    // The overlay's graph bars (saturated green and red) are all clear of the minimap.
    size_t bars = 0, onMap = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
            const bool green = p[1] > 190 && p[0] < 120 && p[2] < 140;
            const bool red = p[0] > 190 && p[1] < 120 && p[2] < 120;
            if (!green && !red) continue;
            ++bars;
            onMap += std::abs(x - m.cx) <= m.frame && std::abs(y - m.cy) <= m.frame;
        }
    }
    EXPECT_GT(bars, 100u) << "F3 showed the overlay";
    EXPECT_EQ(onMap, 0u);
}
