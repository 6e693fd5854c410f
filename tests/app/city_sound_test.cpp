// The shipped city's sound state, seen in state dumps of a headless run: the district beds cross
// over as the player moves, steps sound as the player walks (grass in the park), and the car's
// engine runs only with the player seated, its layers following the revolutions.
#include <gtest/gtest.h>

#include <set>

#include "app/dump_lookup.h"
#include "app/torvik_run.h"
#include "gen/city_layout.h"
#include "platform/audio/clip_library.h"

using nlohmann::json;

namespace {

namespace L = gen::layout;

struct CitySoundState : tvtest::TorvikRun {
    // How much of the zone's bed is heard, read from the dump. A missing zone gives -1, which
    // fails both the "greater than" checks and the comparison with 0.
    static float weight(const json& d, const std::string& zone) {
        const json* o = tvtest::objectAt(d, "CitySound/" + zone);
        return o ? tvtest::field(*o, "AmbientZone", "weight")->get<float>() : -1.0f;
    }
    /// Fields of the AudioSource with this clip on the object.
    static json source(const json& d, const std::string& path, const std::string& clip) {
        const json* o = tvtest::objectAt(d, path);
        if (!o) return json();
        // An object may carry several sources, so the clip it holds at the time of the dump picks
        // the one meant.
        for (const auto& c : (*o)["components"])
            if (c["class"] == "AudioSource" && c["fields"]["clip"] == clip) return c["fields"];
        // A null result serves as "no such source": reading a field of it gives null again, which
        // equals no number, so a count check on a missing source fails.
        return json();
    }
};

}  // namespace

TEST_F(CitySoundState, BedsCrossOverStepsSoundAndTheEngineRunsWhileSeated) {
    // Beside the first fountain, 25 units along x.
    const L::P2 park{L::kFountains[0].x + 25, L::kFountains[0].z};
    const std::string control = "call type:GameControl GameControl ";
    // The player walks from 0.5 to 3 s, then stands in the park from 3.5 to 8 s so the beds can
    // finish crossing over before he walks again. The car gets 4 s between the call to get in and
    // the seated dump, and that dump comes before the throttle at the same second, so it shows the
    // engine idling.
    const std::string script = "at 0.5 dump " + path("start.json") + "\n" +
                               "at 0.5 axis Vertical 1\nat 3 axis Vertical 0\nat 3 dump " + path("walked.json") + "\n" +
                               "at 3.5 place tag:Player " + std::to_string(park.x) + " 20.0 " + std::to_string(park.z) + " 0\n" +
                               "at 8 axis Vertical 1\nat 10 axis Vertical 0\nat 10 dump " + path("park.json") + "\n" +
                               "at 10.5 place tag:Player 1036.6 20.0 1083.9 270\n" + "at 11 " + control + "GetInVehicle\n" +
                               "at 15 dump " + path("seated.json") + "\n" + "at 15 " + control + "VehicleAccelForward 1\n" +
                               "at 16.5 dump " + path("pulling.json") + "\nat 16.5 quit\n";
    const tvtest::ProcessResult r = playCity(script, 20);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json start = dump("start.json"), walked = dump("walked.json"), inPark = dump("park.json");
    const json seated = dump("seated.json"), pulling = dump("pulling.json");

    // Downtown, the street's hum; in the park, its birds, and the street faded out.
    EXPECT_GT(weight(start, "Ambient_downtown"), 0.3f);
    // Exactly 0, not merely quiet: far from the park its bed must have no share at all.
    EXPECT_EQ(weight(start, "Ambient_park"), 0);
    EXPECT_GT(weight(inPark, "Ambient_park"), 0.95f);
    EXPECT_LT(weight(inPark, "Ambient_downtown"), 0.01f);

    // The counter belongs to the component and runs on through the whole run, so later dumps
    // include the earlier steps.
    auto steps = [](const json& d) { return tvtest::field(*tvtest::objectAt(d, "Player/Footsteps"), "Footsteps", "steps")->get<int>(); };
    EXPECT_GE(steps(walked), 4) << "two and a half seconds of walking";
    // Equal counts mean that each step counted so far was also played, and through the source that
    // holds this clip.
    EXPECT_EQ(source(walked, "Player/Footsteps", "step")["playCount"], steps(walked)) << "on the pavement, the usual step";
    // With 4 steps in the first walk, at least 8 are needed here, so the second walk must have
    // added its own.
    EXPECT_GT(steps(inPark), steps(walked) + 3);
    EXPECT_FALSE(source(inPark, "Player/Footsteps", "footstep_grass").is_null()) << "in the park the steps are on grass";

    // The engine is off while the player walks and runs once seated, then climbs with the throttle.
    const json* carStart = tvtest::objectAt(start, "PlayerCar");
    // Both cars are checked for null before their fields are read below.
    ASSERT_NE(tvtest::objectAt(seated, "PlayerCar"), nullptr);
    ASSERT_NE(carStart, nullptr);
    EXPECT_EQ(tvtest::field(*carStart, "CarAudio", "engineOn")->get<bool>(), false);
    EXPECT_EQ(source(start, "PlayerCar", "engine")["playCount"], 0);
    EXPECT_EQ(source(start, "PlayerCar", "door_open")["playCount"], 0) << "the parked car's door makes no sound";
    // The count belongs to the source, not to the clip. It held "door_open" and 0 at the start;
    // now it holds "door_close" and has played twice, once for each sound.
    EXPECT_EQ(source(seated, "PlayerCar", "door_close")["playCount"], 2) << "getting in opened and closed the driver's door";
    const json* carSeated = tvtest::objectAt(seated, "PlayerCar");
    EXPECT_EQ(tvtest::field(*carSeated, "CarAudio", "engineOn")->get<bool>(), true);
    const json idle = source(seated, "PlayerCar", "engine"), pulled = source(pulling, "PlayerCar", "engine_high");
    EXPECT_GT(idle["volume"].get<float>(), 0.3f) << "idle: the low layer";
    // The quotient is 0.6, so a pitch from 0.55 to 0.65 passes.
    EXPECT_NEAR(idle["pitch"].get<float>(), 900 / 1500.0f, 0.05f);
    // The high layer is set against itself at idle, not against the low one: each layer has its
    // own pitch, and only a change within one shows the revolutions climbing.
    EXPECT_GT(pulled["pitch"].get<float>(), source(seated, "PlayerCar", "engine_high")["pitch"].get<float>() * 2);
    EXPECT_GT(pulled["volume"].get<float>(), 0.3f) << "pulling: the high layer";
}

TEST_F(CitySoundState, EverySoundTheCityNamesIsMade) {
    // Audio sources' clips, and the clip names components keep to play later (click_sound,
    // purchased_sound, deathSoundClips...): an unknown name would play nothing. Text fields only
    // (the schema says which), and not the animation clips.
    const tvtest::ProcessResult schemaRun = run({"--schema"});
    ASSERT_EQ(schemaRun.exitCode, 0) << schemaRun.err;
    // Holds "Class.field" keys, the same form the dump's fields are turned into below, so the two
    // can be matched.
    std::set<std::string> clipFields;
    const json schema = json::parse(schemaRun.out);
    for (const auto& desc : schema["classes"])
        for (const auto& f : desc["fields"]) {
            const std::string cls = desc["name"];
            const std::string name = f["name"];
            // The search minds upper and lower case, so both spellings are needed: "click_sound"
            // has the one, "deathSoundClips" the other.
            const bool soundish = name.find("sound") != std::string::npos || name.find("Sound") != std::string::npos ||
                                  name.find("clip") != std::string::npos || name.find("Clip") != std::string::npos;
            // The type rules out numbers and switches that merely have "sound" in their names.
            // Animator is left out because its clips are animations.
            if (f["type"] == "text" && soundish && cls != "Animator") clipFields.insert(cls + "." + name);
        }
    // A tenth of a second is enough, as the names are read from the components' state and nothing
    // has to be heard.
    const tvtest::ProcessResult r = run({"--headless", "--scene", "2", "--save", path("save.db"), "--seconds", "0.1",
                                         "--dump", path("city.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json city = dump("city.json");
    int named = 0;
    // An empty name means no sound is set, so it is passed over and not counted. For the rest, a
    // length above 0 shows that the library can make the clip. A failure does not end the loop, so
    // one run lists every unknown name.
    auto check = [&](const std::string& where, const json& value) {
        if (!value.is_string() || value.get<std::string>().empty()) return;
        ++named;
        EXPECT_GT(tv::ClipLibrary::lengthOf(value.get<std::string>()), 0) << where << " names '" << value.get<std::string>() << "'";
    };
    for (const auto& o : city["objects"])
        for (const auto& c : o["components"])
            for (const auto& [name, value] : c["fields"].items()) {
                const std::string field = c["class"].get<std::string>() + "." + name;
                if (!clipFields.count(field)) continue;
                const std::string where = o["path"].get<std::string>() + "#" + field;
                // A field may hold one name or a list of them; each entry of a list is checked by
                // itself.
                if (value.is_array())
                    for (const auto& v : value) check(where, v);
                else
                    check(where, value);
            }
    // Should the schema filter match nothing, the loops would pass without checking a name; this
    // count catches that.
    EXPECT_GT(named, 10);
}

TEST_F(CitySoundState, TrafficCarsAreHeardWithoutADriver) {
    const tvtest::ProcessResult r = run({"--headless", "--scene", "2", "--save", path("save.db"), "--seconds", "5",
                                         "--dump", path("city.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json city = dump("city.json");
    int cars = 0;
    for (const auto& o : city["objects"]) {
        bool traffic = false;
        // The TrafficCar component marks these cars, which keeps the player's parked car, silent
        // until someone sits in it, out of the check.
        for (const auto& c : o["components"]) traffic = traffic || c["class"] == "TrafficCar";
        if (!traffic) continue;
        ++cars;
        const json* on = tvtest::field(o, "CarAudio", "engineOn");
        // A traffic car without CarAudio ends the test here, before the missing field is read.
        ASSERT_NE(on, nullptr) << o["path"];
        EXPECT_TRUE(on->get<bool>()) << o["path"];
    }
    // Without a minimum, a city with no traffic would pass.
    EXPECT_GE(cars, 10);
}
