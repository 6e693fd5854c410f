// The player in the shipped city is a person on the shared rig: drawn as the chosen body,
// standing on its feet, turning to where it walks and stepping with the walk or the run clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/window_run.h"
#include "platform/base/math.h"
#include "platform/store/save_store.h"
#include "render/xvfb_display.h"

namespace {

struct PlayerBody : tvtest::WindowRun {
    void saveWith(const std::string& name, const std::map<std::string, int>& keys) {
        auto store = tv::SaveStore::open({path(name)});
        for (const auto& [key, value] : keys) store->SetInt(key, value);
        store->close();
    }
};

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, pixels = 0;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// Where two pictures of one place differ clearly: the person drawn in two looks.
// The changed pixels around the one nearest the middle of the view (the player), joined across
// gaps of a few pixels: walkers far down the street change pixels of their own elsewhere.
Box changed(const tvtest::PngImage& a, const tvtest::PngImage& b) {
    const int w = a.width, h = a.height;
    std::vector<char> mask(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    int seed = -1;
    long best = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            if (d < 60) continue;
            mask[static_cast<size_t>(y * w + x)] = 1;
            const long dist = long(x - w / 2) * (x - w / 2) + long(y - h / 2) * (y - h / 2);
            if (best < 0 || dist < best) best = dist, seed = y * w + x;
        }
    }
    Box box;
    if (seed < 0) return box;
    std::vector<int> todo{seed};
    mask[static_cast<size_t>(seed)] = 2;
    const int gap = 4;
    while (!todo.empty()) {
        const int at = todo.back();
        todo.pop_back();
        const int x = at % w, y = at / w;
        ++box.pixels;
        box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
        for (int ny = std::max(0, y - gap); ny <= std::min(h - 1, y + gap); ++ny)
            for (int nx = std::max(0, x - gap); nx <= std::min(w - 1, x + gap); ++nx) {
                char& m = mask[static_cast<size_t>(ny * w + nx)];
                if (m == 1) {
                    m = 2;
                    todo.push_back(ny * w + nx);
                }
            }
    }
    return box;
}

}  // namespace

TEST_F(PlayerBody, WalksWithTheWalkClipRunsWithTheRunClipAndTurnsToItsWay) {
    // Half the stick walks, the whole stick runs; the stick to the side turns the player that way.
    const tvtest::ProcessResult r = playCity("at 0.5 dump " + path("still.json") +
                                             "\nat 1 axis VerticalJoystick 0.4\nat 3 dump " + path("walk.json") +
                                             "\nat 3.1 axis VerticalJoystick 1\nat 5 dump " + path("run.json") +
                                             "\nat 5.1 axis VerticalJoystick 0\nat 5.1 axis HorizontalJoystick 1\nat 5.6 dump " +
                                             path("side.json") + "\nat 5.8 dump " + path("side2.json") + "\nat 5.9 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto still = dump("still.json"), walk = dump("walk.json"), run = dump("run.json"), side = dump("side.json");
    const nlohmann::json* a = tvtest::dumpedFields(still, "Player", "Animator");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ((*a)["state"], "idle");
    for (const auto& [d, clip] : {std::pair{&walk, "walk"}, std::pair{&run, "run"}}) {
        const nlohmann::json* f = tvtest::dumpedFields(*d, "Player", "Animator");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ((*f)["state"], "move");
        EXPECT_EQ((*f)["clip"], clip);
    }
    const auto pos = [](const nlohmann::json& d) {
        const auto& p = (*tvtest::dumpedObject(d, "Player"))["position"];
        return tv::Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    };
    const float walked = glm::length(pos(walk) - pos(still)), ran = glm::length(pos(run) - pos(walk));
    EXPECT_GT(walked, 1.0f);
    EXPECT_GT(ran / 1.9f, 1.5f * walked / 2.0f) << "running is not faster than walking";
    // Walking to the side: the player faces the way it goes, not the way it ran before.
    const auto yaw = [](const nlohmann::json& d) { return (*tvtest::dumpedObject(d, "Player"))["rotation"][1].get<float>(); };
    const auto diff = [](float a, float b) { return std::abs(std::fmod(a - b + 540.0f, 360.0f) - 180.0f); };
    const auto side2 = dump("side2.json");
    const tv::Vec3 way = pos(side2) - pos(side);
    ASSERT_GT(glm::length(way), 0.2f);
    EXPECT_LT(diff(yaw(side2), glm::degrees(std::atan2(way.x, way.z))), 25.0f) << "the player does not face where it walks";
    EXPECT_GT(diff(yaw(side2), yaw(run)), 45.0f) << "the player did not turn to the side";
    for (const auto& l : side["log"]) EXPECT_NE(l["level"], "error") << l["text"];
}

TEST_F(PlayerBody, IsDrawnAsAStandingFigureOfTheChosenCharacter) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    // No shadows (quality 2), so the only difference between the two runs is the body itself.
    // On open ground north of the city, where nothing that moves by itself (a spinning coin, a
    // talking dealer) is in view.
    const std::string script = "at 0.2 place tag:Player 700 20.8 2300 0\n"
                               "at 0.3 call Garage_controller Garage_controller button_quality 2\n"
                               "at 1.5 screenshot SHOT\nat 1.6 quit\n";
    for (const auto& [name, character] : {std::pair{"man", 1}, std::pair{"woman", 2}}) {
        // The start prompt shown in one shot and not yet in the other would differ too.
        saveWith(std::string(name) + ".db", {{"sexual_character", character}, {"startPrompt_save", 1}});
        std::string s = script;
        s.replace(s.find("SHOT"), 4, path(std::string(name) + ".png"));
        const tvtest::ProcessResult r = run({"--scene", "2", "--save", path(std::string(name) + ".db"), "--script",
                                             file(std::string(name) + ".txt", s), "--seconds", "30"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const tvtest::PngImage man = png("man.png"), woman = png("woman.png");
    ASSERT_TRUE(man.error.empty() && woman.error.empty()) << man.error << woman.error;
    const Box figure = changed(man, woman);
    ASSERT_GT(figure.pixels, 1500) << "the man and the woman look the same";
    // One person near the middle, seen whole: taller than wide, of a person's size at the
    // follow distance, the feet well below the point the camera looks at (the chest).
    EXPECT_GT(figure.height(), 2 * figure.width()) << figure.x0 << "," << figure.y0 << " " << figure.width() << "x" << figure.height();
    EXPECT_GT(figure.height(), man.height / 5);
    EXPECT_LT(figure.height(), man.height * 3 / 5);
    EXPECT_LT(std::abs((figure.x0 + figure.x1) / 2 - man.width / 2), man.width / 8);
    EXPECT_GT(figure.y1 - man.height / 2, 2 * (man.height / 2 - figure.y0) - figure.height() / 2)
        << "the figure is not standing on its feet below the view's centre";
    EXPECT_LT(figure.y1, man.height - 10) << "the feet are cut off";
}
