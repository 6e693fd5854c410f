// The shipped city's engine through the real binary: the player's car dropped over the road
// falls, lands on its wheels on the static ground and stays where it landed, nothing else in
// the city moves meanwhile, and the minimap's camera keeps over the player on foot.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/process.h"
#include "support/test_support.h"

using nlohmann::json;

namespace {

std::map<std::string, const json*> byPath(const json& dump) {
    std::map<std::string, const json*> out;
    for (const auto& o : dump["objects"]) out[o["path"].get<std::string>()] = &o;
    return out;
}

struct CityDrop : ::testing::Test {
    tvtest::TempDir dir;
    json air, landed;
    void SetUp() override {
        const std::map<std::string, std::optional<std::string>> env = {
            {"HOME", dir.path().string()},    {"XDG_CONFIG_HOME", (dir / "config").string()},
            {"TORVIK_ASSETS", TORVIK_ASSETS}, {"LANG", "en_US.UTF-8"},
            {"LC_ALL", std::nullopt},         {"LC_MESSAGES", std::nullopt}};
        tvtest::writeFile(dir / "drop.txt", "at 0.5 place PlayerCar 1093.5 26 1075 30\n"
                                            "at 0.7 dump " + (dir / "air.json").string() + "\n"
                                            "at 4 dump " + (dir / "landed.json").string() + "\n"
                                            "at 4 quit\n");
        const tvtest::ProcessResult r = tvtest::runProcess(
            TORVIK_BINARY, {"--headless", "--scene", "2", "--save", (dir / "save.db").string(), "--seconds", "5",
                            "--script", (dir / "drop.txt").string()},
            env, dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        air = json::parse(tvtest::readFile(dir / "air.json"));
        landed = json::parse(tvtest::readFile(dir / "landed.json"));
    }
};

/// The object or one above it carries an idle animation of its own (a spinning coin or marker, a pack).
static bool turnsByItself(const std::map<std::string, const json*>& objects, std::string path) {
    for (;;) {
        if (auto it = objects.find(path); it != objects.end()) {
            for (const auto& c : (*it->second)["components"])
                if (c["class"] == "SpinAnimation" || c["class"] == "secretpack") return true;
        }
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) return false;
        path.resize(slash);
    }
}

TEST_F(CityDrop, CarLandsOnItsWheelsOnTheRoadAndTheRestOfTheCityStaysPut) {
    const auto before = byPath(air), after = byPath(landed);
    ASSERT_TRUE(before.count("PlayerCar") && after.count("PlayerCar"));

    const json& falling = *before.at("PlayerCar");
    const json& car = *after.at("PlayerCar");
    EXPECT_GT(falling["position"][1].get<float>(), 24.0f);
    // Resting on its wheels on the road (top at 20): the height this car has always settled at.
    EXPECT_NEAR(car["position"][0].get<float>(), 1093.5f, 0.01f);
    EXPECT_NEAR(car["position"][1].get<float>(), 19.95f, 0.01f);
    EXPECT_NEAR(car["position"][2].get<float>(), 1075.0f, 0.01f);
    EXPECT_NEAR(car["rotation"][0].get<float>(), 0.0f, 0.01f);
    EXPECT_NEAR(car["rotation"][1].get<float>(), 30.0f, 0.01f);
    EXPECT_NEAR(car["rotation"][2].get<float>(), 0.0f, 0.01f);

    // Traffic drives on; every other thing stays where it was.
    auto traffic = [](const json& o) {
        for (const auto& c : o["components"])
            if (c["class"] == "TrafficCar") return true;
        return false;
    };
    std::vector<std::string> cars;
    for (const auto& [path, o] : before)
        if (traffic(*o)) cars.push_back(path);
    auto inACar = [&](const std::string& path) {
        for (const std::string& c : cars)
            if (path == c || path.rfind(c + "/", 0) == 0) return true;
        return false;
    };
    int moved = 0;
    // Pedestrians walk: they and what they carry are no part of the city's standing things.
    std::vector<std::string> walkers;
    for (const auto& [path, o] : before)
        if ((*o).value("tag", "") == "Human") walkers.push_back(path + "/");
    const auto walking = [&](const std::string& path) {
        for (const std::string& w : walkers)
            if (path + "/" == w || path.rfind(w, 0) == 0) return true;
        return false;
    };
    for (const auto& [path, o] : before) {
        // The interface removes its own pieces (the start blackout); they are no physics.
        if (!after.count(path) || path == "PlayerCar" || path.rfind("PlayerCar/", 0) == 0 || inACar(path) || walking(path)) continue;
        // Coins, packs and markers turn by themselves.
        if (turnsByItself(before, path)) continue;
        const json& later = *after.at(path);
        if ((*o)["position"] != later["position"] || (*o)["rotation"] != later["rotation"]) {
            ++moved;
            ADD_FAILURE() << path << " moved";
        }
    }
    EXPECT_EQ(moved, 0);
    for (const auto& line : landed["log"]) EXPECT_NE(line["level"], "error") << line["text"];
}

TEST_F(CityDrop, MinimapCameraKeepsOverThePlayerOnFoot) {
    for (const json* dump : {&air, &landed}) {
        const auto objects = byPath(*dump);
        ASSERT_TRUE(objects.count("Player") && objects.count("Minimap_world/Minimap_camera"));
        const json& view = (*objects.at("Player"))["position"];
        const json& map = (*objects.at("Minimap_world/Minimap_camera"))["position"];
        EXPECT_NEAR(map[0].get<float>(), view[0].get<float>(), 1e-3f);
        EXPECT_NEAR(map[1].get<float>(), 320.0f, 1e-3f);
        EXPECT_NEAR(map[2].get<float>(), view[2].get<float>(), 1e-3f);
    }
}

}  // namespace
