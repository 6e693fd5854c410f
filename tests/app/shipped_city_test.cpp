// Faults a player met in the shipped city, each checked on the real binary from outside: the
// store after the run, state dumps taken by a script, and window pictures under Xvfb.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/torvik_run.h"
#include "platform/store/save_store.h"
#include "render/png_reader.h"
#include "render/xvfb_display.h"

using nlohmann::json;

namespace {

const json* objectAt(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"]) {
        if (o["path"] == path) return &o;
    }
    return nullptr;
}

json fieldOf(const json& dump, const std::string& path, const std::string& component, const std::string& name) {
    const json* o = objectAt(dump, path);
    if (!o) return nullptr;
    for (const auto& c : (*o)["components"]) {
        if (c["class"] == component && c["fields"].contains(name)) return c["fields"][name];
    }
    return nullptr;
}


struct ShippedCity : tvtest::TorvikRun {
    std::string save() const { return path("save.db"); }

    void seed(const std::map<std::string, float>& floats, const std::map<std::string, int>& ints = {}) {
        auto store = tv::SaveStore::open({save()});
        for (const auto& [k, v] : floats) store->SetFloat(k, v);
        for (const auto& [k, v] : ints) store->SetInt(k, v);
        store->close();
    }
    /// A headless run of scene 2 with a script; the run's own dump is "end.json".
    void play(const std::string& script, double seconds = 30) {
        const std::string file = this->file("script.txt", script);
        const tvtest::ProcessResult r = run({"--headless", "--scene", "2", "--save", save(), "--seconds",
                                             std::to_string(seconds), "--script", file, "--dump", path("end.json")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (const auto& line : dump("end.json")["log"]) EXPECT_NE(line["level"], "error") << line["text"];
    }
    json stored(const std::string& key) { return dump("end.json")["store"][key]["value"]; }
};

TEST_F(ShippedCity, NitroBoostsTheRealCarAndGivesItsValuesBack) {
    seed({}, {{"nitro_unlocked", 1}});
    play("at 1 dump " + path("before.json") + "\n" +
         "at 1 call PlayerCar/Nitro Nitro Nitro_begin\n" +
         "at 2 dump " + path("boost.json") + "\n" +
         "at 8 dump " + path("after.json") + "\n" + "at 8 quit\n");
    const json before = dump("before.json"), boost = dump("boost.json"), after = dump("after.json");
    const float power = fieldOf(before, "PlayerCar", "VehicleController", "enginePower").get<float>();
    const float limit = fieldOf(before, "PlayerCar", "VehicleController", "maxForwardSpeed").get<float>();
    EXPECT_EQ(power, 60);
    EXPECT_EQ(limit, 95);
    EXPECT_FLOAT_EQ(fieldOf(boost, "PlayerCar", "VehicleController", "enginePower").get<float>(), power * 3);
    EXPECT_FLOAT_EQ(fieldOf(boost, "PlayerCar", "VehicleController", "maxForwardSpeed").get<float>(), limit * 1.3f);
    EXPECT_EQ((*objectAt(boost, "PlayerCar/Nitro/Flame_left"))["activeSelf"], true);
    EXPECT_EQ(fieldOf(after, "PlayerCar", "VehicleController", "enginePower"), power);
    EXPECT_EQ(fieldOf(after, "PlayerCar", "VehicleController", "maxForwardSpeed"), limit);
    EXPECT_EQ((*objectAt(after, "PlayerCar/Nitro/Flame_left"))["activeSelf"], false);
}

}  // namespace
