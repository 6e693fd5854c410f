// Walking and the on-foot camera in the shipped city, through the real binary: back and side keys
// walk relative to the camera's view while the view holds its heading; the follow camera stays out
// of a building and of the car; the minimap keeps the player in its middle with clear markers.
#include <gtest/gtest.h>

#include <cmath>

#include "app/torvik_run.h"
#include "render/png_reader.h"
#include "render/xvfb_display.h"

using nlohmann::json;

namespace {

// Radians per degree: multiplying turns a dumped heading into radians for sin and cos, dividing
// turns an atan2 result back into degrees.
constexpr float kDeg = 0.01745329f;

struct Vec3Like {
    float x, y, z;
};

// Each test strings timed script lines together with these helpers, runs them in one game process,
// and then reads the dumps back by object path.
struct CityWalk : tvtest::TorvikRun {
    // A missing object records a failure and yields NaN. The distance and tolerance checks on it
    // then fail too, since comparisons with NaN are false.
    static Vec3Like pos(const json& dump, const std::string& path) {
        const json* o = tvtest::dumpedObject(dump, path);
        EXPECT_TRUE(o) << path;
        if (!o) return {NAN, NAN, NAN};
        return {(*o)["position"][0].get<float>(), (*o)["position"][1].get<float>(), (*o)["position"][2].get<float>()};
    }
    /// A script line.
    static std::string at(double t, const std::string& action) { return "at " + std::to_string(t) + " " + action + "\n"; }
    /// Beside the car's driver's door at `t`, and in it half a second later (seated some seconds on).
    static std::string getIn(double t) {
        // The spot is a fixed world position, so this works while the car still stands where it
        // starts. Callers leave 8.5 s between `t` and the next step that relies on being seated.
        return at(t, "place tag:Player 1035.8 20.3 1084.0 216") + at(t + 0.5, "call type:GameControl GameControl GetInVehicle");
    }
    /// Dumps `prefix`0.json, `prefix`1.json, ... every `step` seconds from `from`.
    std::string dumpsEvery(double from, double step, int n, const std::string& prefix) const {
        // Files are numbered from 0 and the last is taken at `from + step * (n - 1)`: 12 dumps
        // from 2.1 at 0.1 s steps end at 3.2. Loops that read them back must use the same count.
        std::string out;
        for (int k = 0; k < n; ++k) out += at(from + step * k, "dump " + path(prefix + std::to_string(k) + ".json"));
        return out;
    }
    // Heading in degrees. Unlike pos(), a missing object records no failure here; the NaN makes
    // the caller's EXPECT_NEAR fail instead.
    static float yaw(const json& dump, const std::string& path) {
        const json* o = tvtest::dumpedObject(dump, path);
        return o ? (*o)["rotation"][1].get<float>() : NAN;
    }
};

/// A box of the shipped data in world space: centre, half sizes, heading.
struct Box {
    // `yaw` is in degrees, as in the dumps; outside() converts it.
    float cx, cy, cz, hx, hy, hz, yaw;
    /// How far a point is outside the box (negative inside).
    float outside(const Vec3Like& p) const {
        const float dx = p.x - cx, dz = p.z - cz;
        const float c = std::cos(yaw * kDeg), s = std::sin(yaw * kDeg);
        // Into the box's own frame: its +Z is (sin yaw, 0, cos yaw).
        const float lx = dx * c - dz * s, lz = dx * s + dz * c;
        // The largest overshoot over the three axes, not the true distance: past an edge by 3 and
        // 4 it gives 4 rather than 5. It can therefore understate the clearance but not overstate
        // it. Inside, it is minus the distance to the nearest face.
        return std::max({std::abs(lx) - hx, std::abs(p.y - cy) - hy, std::abs(lz) - hz});
    }
};

// Depth-first, an object before its children, and the first match wins. The pointer leads into
// `list`, so the parsed document has to outlive it. A nested object's position is still relative
// to its parent.
const json* findNamed(const json& list, const std::string& name) {
    for (const auto& o : list) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (const json* f = findNamed(o["children"], name)) return f;
    }
    return nullptr;
}

json shipped(const char* file) {
    return json::parse(tvtest::readFile(std::filesystem::path(TORVIK_ASSETS) / "scenes/city" / file));
}

/// A building of the shipped world, a plain box near the start.
Box shippedBuilding() {
    // Kept in a local because `b` points into it. The scale serves as the full size, hence the
    // halves, and the final 0 takes the box as unrotated.
    const json world = shipped("world.json");
    const json* b = findNamed(world["objects"], "B_4_4_0");
    EXPECT_TRUE(b);
    if (!b) return {};
    return {(*b)["position"][0].get<float>(), (*b)["position"][1].get<float>(), (*b)["position"][2].get<float>(),
            (*b)["scale"][0].get<float>() / 2, (*b)["scale"][1].get<float>() / 2, (*b)["scale"][2].get<float>() / 2, 0};
}

}  // namespace

// One run covers all the cases: dump k and dump k + 1 bracket case k, which is why there is one
// dump more than there are cases.
TEST_F(CityWalk, BackAndSideKeysWalkRelativeToTheViewAndTheViewHoldsItsHeading) {
    struct Case {
        const char* name;
        float vertical, horizontal;  // the axes held
        float along, across;         // expected direction in the view's frame: forward, right
    };
    // Each component of a unit vector at 45 degrees, about 0.707, since the measured direction is
    // compared at length one.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {{"S", -1, 0, -1, 0}, {"D", 0, 1, 0, 1}, {"A", 0, -1, 0, -1},
                          {"W+D", 1, 1, d, d}, {"S+A", -1, -1, -d, -d}, {"W", 1, 0, 1, 0}};
    // Each held for two seconds, a dump at the start of each.
    std::string script = dumpsEvery(1, 2, std::size(cases) + 1, "walk");
    // Has to match the first dump's time. Six cases then put the dumps at 1, 3, ... 13 and the
    // quit at 13.1.
    float t = 1;
    for (const Case& c : cases) {
        // Both axes are set for each case, zeros included, so that a key held in the previous case
        // is let go.
        script += at(t, "axis Vertical " + std::to_string(c.vertical)) + at(t, "axis Horizontal " + std::to_string(c.horizontal));
        t += 2;
    }
    script += at(t + 0.1, "quit");
    const tvtest::ProcessResult r = playCity(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    json before = dump("walk0.json");
    // Later views are compared with this first one, not with the one before, so a slow drift adds
    // up and is caught.
    const float heading = yaw(before, "Main Camera");
    int i = 0;
    for (const Case& c : cases) {
        const json after = dump("walk" + std::to_string(++i) + ".json");
        SCOPED_TRACE(c.name);
        const float view = yaw(before, "Main Camera");
        const Vec3Like a = pos(before, "Player"), b = pos(after, "Player");
        const float dx = b.x - a.x, dz = b.z - a.z;
        // Projects the step onto the view's forward (sin, cos) and right (cos, -sin). With a view
        // of 90, forward is +X and right is -Z, so a step of 5 along +Z gives forward 0 and right
        // -5, as for A.
        const float fwd = dx * std::sin(view * kDeg) + dz * std::cos(view * kDeg);
        const float right = dx * std::cos(view * kDeg) - dz * std::sin(view * kDeg);
        const float walked = std::hypot(dx, dz);
        EXPECT_GT(walked, 4.0f) << "two seconds at walking speed";
        EXPECT_NEAR(fwd / walked, c.along, 0.1f);
        EXPECT_NEAR(right / walked, c.across, 0.1f);
        // remainder() brings the difference into -180 to 180, so headings of 359 and 1 count as 2
        // apart, not 358.
        EXPECT_NEAR(std::remainder(yaw(after, "Main Camera") - heading, 360.0f), 0, 2) << "the view kept its heading";
        // The body faces where it walked.
        const float body = std::atan2(dx, dz) / kDeg;
        EXPECT_NEAR(std::remainder(yaw(after, "Player") - body, 360.0f), 0, 5);
        // The end of this case is the start of the next, so the view used for the projection is
        // the one at the moment the keys changed.
        before = after;
    }
}

// Two scenes share one run: the wall up to 7 s, then the car from 7.5 s. Both are scripted first
// and checked after the game has quit.
TEST_F(CityWalk, TheCameraStaysOutOfABuildingAndOutOfTheCar) {
    const Box building = shippedBuilding();
    const json car = shipped("car.json");
    const json* carDesc = findNamed(car["objects"], "PlayerCar");
    ASSERT_TRUE(carDesc);
    json carBox;
    // Triggers are skipped because they do not block; if there are several solid boxes the last
    // one is kept. With none, `carBox` stays null and the assertion below stops the test.
    for (const auto& c : (*carDesc)["components"])
        if (c["type"] == "BoxCollider" && !c["fields"].value("isTrigger", false)) carBox = c["fields"];
    ASSERT_TRUE(carBox.is_object()) << "the car has a solid box";

    // Against the building's west wall facing it; the view then swings right round (1.2 s of
    // full stick), through the wall.
    const float wallX = building.cx - building.hx;
    // Heading 90 is +X, towards the wall 0.45 m away. The twelve dumps cover the swing from 2.1 to
    // 3.2 s, and the one at 7 s shows the view long after the stick is released.
    std::string script = at(1, "place tag:Player " + std::to_string(wallX - 0.45f) + " 20.0 " + std::to_string(building.cz) + " 90") +
                         "at 2 axis LookHorizontal 1\n"
                         "at 3.2 axis LookHorizontal 0\n" +
                         at(7, "dump " + path("wall_back.json")) + dumpsEvery(2.1, 0.1, 12, "wall");
    // Out of the car, then put a little off its driver's side facing away, so that the view
    // from behind looks across the car; tilted up, the camera sinks to the car's height.
    const float cx = (*carDesc)["position"][0].get<float>(), cz = (*carDesc)["position"][2].get<float>();
    // In radians here, while Box::yaw takes degrees.
    const float carYaw = (*carDesc)["rotation"][1].get<float>() * kDeg;
    // Right of a heading is (cos, -sin), so left is its negative: for a car heading 0 this is -X,
    // and `away` comes out as -90.
    const float ox = -std::cos(carYaw), oz = std::sin(carYaw);  // the car's left, the driver's side
    const std::string away = std::to_string(std::atan2(ox, oz) / kDeg);
    // The spots are worked out from the shipped car position, so nothing may drive the car between
    // getting in and out. The dumps start at 19.8, just after the second placement, and end at
    // 22.1, before the quit.
    script += getIn(7.5) + "at 16 call type:GameControl GameControl GetOutVehicle\n"
              + at(19.5, "place tag:Player " + std::to_string(cx + 20) + " 20.0 " + std::to_string(cz + 20) + " " + away) +
              at(19.7, "place tag:Player " + std::to_string(cx + ox * 3.8f) + " 20.0 " + std::to_string(cz + oz * 3.8f) + " " + away) +
              "at 20 axis LookVertical 1\n"
              "at 20.4 axis LookVertical 0\n" +
              dumpsEvery(19.8, 0.1, 24, "car") + "at 22.3 quit\n";
    const tvtest::ProcessResult r = playCity(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    int pulledIn = 0;
    for (int k = 0; k < 12; ++k) {
        const json d = dump("wall" + std::to_string(k) + ".json");
        const Vec3Like cam = pos(d, "Main Camera");
        const float out = building.outside(cam);
        EXPECT_GT(out, 0.1f) << "camera inside the building at " << k;
        const Vec3Like p = pos(d, "Player");
        // Counts dumps with the camera under 2 m from the player on the ground plane. Without at
        // least one, the checks above could pass merely because the wall was not in the way.
        pulledIn += std::hypot(cam.x - p.x, cam.z - p.z) < 2;
    }
    EXPECT_GT(pulledIn, 0) << "the swing went through the wall and the camera came in front of it";
    const json back = dump("wall_back.json");
    const Vec3Like cam = pos(back, "Main Camera"), p = pos(back, "Player");
    const json* onFoot = tvtest::dumpedFields(back, "Main Camera", "PlayerFollowCamera");
    ASSERT_TRUE(onFoot);
    // The wanted distance is read from the camera's own component, so retuning it does not break
    // this check.
    EXPECT_GT(std::hypot(cam.x - p.x, cam.z - p.z), 0.9f * (*onFoot)["distance"].get<float>()) << "out again at its distance once clear";

    float lowest = 100;
    for (int k = 0; k < 24; ++k) {
        const json d = dump("car" + std::to_string(k) + ".json");
        const json* follow = tvtest::dumpedFields(d, "Main Camera", "PlayerFollowCamera");
        ASSERT_TRUE(follow);
        // While the car is still being driven another camera places the view, and the checks below
        // would say nothing about walking.
        ASSERT_EQ(follow->value("target", ""), "Player") << "on foot again";
        const Vec3Like c = pos(d, "PlayerCar");
        const float cy = carBox["center"][1].get<float>();
        // Built from each dump's own car position and heading, so it follows the car if that
        // shifts. The collider's centre only adds height; sideways and lengthwise the car's origin
        // is taken as the middle.
        const Box body{c.x, c.y + cy, c.z, carBox["size"][0].get<float>() / 2, carBox["size"][1].get<float>() / 2,
                       carBox["size"][2].get<float>() / 2, yaw(d, "PlayerCar")};
        const Vec3Like cam = pos(d, "Main Camera");
        EXPECT_GT(body.outside(cam), 0.1f) << "camera inside the car at " << k;
        lowest = std::min(lowest, cam.y - c.y);
    }
    // Shows that the tilt really brought the camera below the top of the car's box; from above the
    // roof, staying outside the box would prove little.
    EXPECT_LT(lowest, carBox["center"][1].get<float>() + carBox["size"][1].get<float>() / 2) << "the view went down to the car's height";
}

TEST_F(CityWalk, TheCarCameraPullsInFrontOfAWallBehindTheCarAndGoesBackOutAsItDrivesOff) {
    const Box building = shippedBuilding();
    // Seated, the car is put with its back a metre from the building's west wall.
    const float wallX = building.cx - building.hx;
    // Heading 270 is -X, so the car's back is towards the wall and driving forward leads away from
    // it. It gets two seconds to settle before the first dump.
    std::string script = getIn(0.5) + at(9, "place PlayerCar " + std::to_string(wallX - 3.1f) + " 20.2 " + std::to_string(building.cz) + " 270") +
                         "at 11 dump " + path("parked.json") + "\n"
                         "at 11 axis LookHorizontal 1\n"
                         "at 11.6 axis LookHorizontal 0\n"
                         "at 11.6 dump " + path("turned.json") + "\n"
                         "at 14 call type:GameControl GameControl VehicleAccelForward 1\n"
                         "at 17 dump " + path("away.json") + "\n"
                         "at 17.1 quit\n";
    const tvtest::ProcessResult r = playCity(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Staying out of the building is checked at rest, after 0.6 s of turning the view, and after
    // driving off; the distances are checked only for the first and last.
    for (const char* name : {"parked.json", "turned.json", "away.json"}) {
        SCOPED_TRACE(name);
        const json d = dump(name);
        const json* follow = tvtest::dumpedFields(d, "Main Camera", "VehicleFollowCamera");
        ASSERT_TRUE(follow);
        ASSERT_EQ(follow->value("target", ""), "PlayerCar") << "driving";
        const Vec3Like cam = pos(d, "Main Camera"), car = pos(d, "PlayerCar");
        EXPECT_GT(building.outside(cam), 0.1f) << "camera inside the building";
        const float dist = std::hypot(cam.x - car.x, cam.z - car.z);
        const float wanted = (*follow)["distance"].get<float>();
        if (std::string(name) == "parked.json") {
            // The car's origin is 3.1 m from the wall, so a camera 3.5 m straight behind would be
            // 0.4 m inside. This makes sure the wall is in the way before the pulled-in distance
            // is judged.
            ASSERT_GT(wanted, 3.5f) << "the view's place lies in the building";
            EXPECT_LT(dist, 3.1f) << "in front of the wall";
        }
        if (std::string(name) == "away.json") {
            // The camera can only be expected back at its distance if the car has really left the
            // wall.
            EXPECT_GT(std::abs(car.x - (wallX - 3.1f)), 5) << "the car drove off";
            EXPECT_GT(dist, 0.8f * wanted) << "back out at its distance";
        }
    }
}

TEST_F(CityWalk, TheMinimapKeepsThePlayerInTheMiddle) {
    // Two seconds of walking come before the first dump and two of driving before the second, so a
    // map that stayed at the starting place would fail.
    const tvtest::ProcessResult r = playCity("at 1 axis Vertical 1\n"
                                             "at 3 dump " + path("foot.json") + "\n"
                                             "at 3 axis Vertical 0\n"
                                             + getIn(3.5) +
                                             "at 12 call type:GameControl GameControl VehicleAccelForward 1\n"
                                             "at 14 dump " + path("drive.json") + "\n"
                                             "at 14.1 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* name : {"foot.json", "drive.json"}) {
        SCOPED_TRACE(name);
        const json d = dump(name);
        const bool driving = std::string(name) == "drive.json";
        const Vec3Like centre = pos(d, driving ? "PlayerCar" : "Player");
        const Vec3Like map = pos(d, "Minimap_world/Minimap_camera");
        EXPECT_NEAR(map.x, centre.x, 0.5f);
        EXPECT_NEAR(map.z, centre.z, 0.5f);
        const json* player = tvtest::dumpedObject(d, "Minimap_world/Minimap_player_icon");
        const json* carIcon = tvtest::dumpedObject(d, "Minimap_world/Minimap_car_icon");
        ASSERT_TRUE(player && carIcon);
        // On foot both icons show, because the parked car is marked too; in the car the player's
        // icon is hidden and the car's icon sits in the middle.
        EXPECT_EQ((*player)["activeInHierarchy"], !driving);
        EXPECT_EQ((*carIcon)["activeInHierarchy"], true) << "the car is marked while driving as well";
        const Vec3Like marker = pos(d, driving ? "Minimap_world/Minimap_car_icon" : "Minimap_world/Minimap_player_icon");
        EXPECT_NEAR(marker.x, centre.x, 0.5f);
        EXPECT_NEAR(marker.z, centre.z, 0.5f);
        EXPECT_NEAR(std::remainder(yaw(d, driving ? "Minimap_world/Minimap_car_icon" : "Minimap_world/Minimap_player_icon") -
                                       yaw(d, driving ? "PlayerCar" : "Player"), 360.0f),
                    0, 2)
            << "the marker points the way it faces";
    }
}

// The dumps tell where the markers are but not that they are drawn, so this one looks for their
// colours in a screenshot of the real window.
TEST_F(CityWalk, TheMinimapMarkersShowInTheWindow) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    // An inherited Wayland session or SDL driver choice could otherwise take the window away from
    // the virtual X display.
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["SDL_VIDEODRIVER"] = std::nullopt;
    env["LIBGL_ALWAYS_SOFTWARE"] = "1";
    // In an AddressSanitizer build, leaks reported at exit would turn the exit code checked below
    // non-zero.
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    // On foot at the start, then driving.
    struct Shot {
        const char* name;
        std::string script;
        // Gets a pixel's red, green, blue and alpha bytes and says whether it has the marker's
        // colour: a strong blue on foot, a yellow-orange in the car.
        bool (*marker)(const uint8_t*);
    };
    const Shot shots[] = {
        {"foot", "", [](const uint8_t* p) { return p[2] > 200 && p[0] < 100 && p[1] > 110 && p[1] < 190; }},
        {"drive", getIn(0.5),
         [](const uint8_t* p) { return p[0] > 220 && p[1] > 170 && p[1] < 235 && p[2] < 110; }},
    };
    // The minimap's middle on a 1280x720 window: the shipped interface puts it at (190, -190)
    // from the top left of a 1080-high canvas.
    const float scale = 720.0f / 1080.0f, cx = 190 * scale, cy = 190 * scale;
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        const std::string png = path(std::string(s.name) + ".png");
        const tvtest::ProcessResult r = run({"--scene", "2", "--save", path(std::string(s.name) + ".db"), "--script",
                                             file(std::string(s.name) + ".txt", s.script + "at 9 screenshot " + png + "\nat 9.2 quit\n"),
                                             "--seconds", "60"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string bytes = tvtest::readFile(png);
        const tvtest::PngImage img = tvtest::decodeStoredPng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_EQ(img.error, "");
        // The expected middle is scaled for a window 720 high, so another size would make the
        // positions below meaningless.
        ASSERT_EQ(img.height, 720);
        double sx = 0, sy = 0;
        int n = 0;
        // Searches only the top left square reaching twice as far as the middle: 190 * 2 / 3 is
        // 126.67, so x and y run from 0 to 251. Similar colours elsewhere in the city do not
        // count.
        for (int y = 0; y < 2 * static_cast<int>(cy); ++y) {
            for (int x = 0; x < 2 * static_cast<int>(cx); ++x) {
                // Four bytes per pixel, row by row: at width 1280, pixel (10, 2) starts at byte (2
                // * 1280 + 10) * 4 = 10280.
                const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
                if (!s.marker(p)) continue;
                sx += x, sy += y, ++n;
            }
        }
        // Also keeps the averages below from dividing by zero.
        ASSERT_GT(n, 60) << "a marker big enough to see";
        // The mean of the matching pixels is the marker's middle, allowed to be 6 pixels off.
        EXPECT_NEAR(sx / n, cx, 6);
        EXPECT_NEAR(sy / n, cy, 6);
    }
}
