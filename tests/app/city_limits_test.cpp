// Copies of the shipped city with one value out of its limits or one part missing, through the
// real binary: each is refused before anything is built, named by fragment, object and field.
#include <gtest/gtest.h>

#include <functional>

#include "app/torvik_run.h"

using nlohmann::json;
using tvtest::ProcessResult;

namespace {

struct CityLimits : tvtest::TorvikRun {};

// Returns a pointer into the array itself, so edits through it change the document. It looks at
// this level only, and gives null when no object has the name.
json* object(json& objects, const std::string& name) {
    for (json& o : objects)
        if (o["name"] == name) return &o;
    return nullptr;
}

// Points at the component's own fields for editing in place; null when the object has no component
// of that type.
json* fields(json& o, const std::string& type) {
    for (json& c : o["components"])
        if (c["type"] == type) return &c["fields"];
    return nullptr;
}

}  // namespace

TEST_F(CityLimits, TheCityWithACarOutOfItsLimitsOrWithoutWheelsIsRefused) {
    // The broken car is written into this copy, so the shipped scenes stay as they are.
    std::filesystem::copy(std::filesystem::path(TORVIK_ASSETS) / "scenes", dir / "scenes",
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path carFile = dir / "scenes" / "city" / "car.json";
    const std::string original = tvtest::readFile(carFile);
    // One way to spoil the car: a name for the trace, the edit, and the text the error output must
    // contain.
    struct Case {
        const char* what;
        std::function<void(json& car)> change;
        std::string said;
    };
    const Case cases[] = {
        {"mass", [](json& car) { (*fields(car, "Rigidbody"))["mass"] = -3; },
         "object 'PlayerCar', field 'Rigidbody.mass': must be > 0 (the file has -3)"},
        {"steer", [](json& car) { (*fields(car, "VehicleController"))["maxSteerAngle"] = 500; },
         "object 'PlayerCar', field 'VehicleController.maxSteerAngle': must be 0..60 (the file has 500)"},
        {"wheels",
         [](json& car) {
             // Only the children whose names end in "WheelCollider" go; the rest stay, so the
             // missing wheels are the one thing wrong.
             json kept = json::array();
             for (json& c : car["children"])
                 if (!c["name"].get<std::string>().ends_with("WheelCollider")) kept.push_back(c);
             car["children"] = kept;
         },
         "object 'PlayerCar', field 'VehicleController': has no wheels: give 'PlayerCar' a child object with a "
         "WheelCollider for each wheel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed afresh from the untouched text, so changes do not pile up: the steering case has
        // a valid mass again.
        json j = json::parse(original);
        json* car = object(j["objects"], "PlayerCar");
        ASSERT_NE(car, nullptr);
        c.change(*car);
        tvtest::writeFile(carFile, j.dump(1));
        const ProcessResult r = run({"--headless", "--scene", path("scenes/city.json"), "--save", path("save.db")});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // The message must name the fragment at fault and also say which file included it.
        EXPECT_NE(r.err.find("car.json (included by "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    tvtest::writeFile(carFile, original);
    // The counter-check: with the original text back, the same copy loads and exits with 0, so the
    // refusals came from the edits and not from the copying.
    EXPECT_EQ(run({"--headless", "--scene", path("scenes/city.json"), "--seconds", "0", "--save", path("save.db")}).exitCode, 0);
}
