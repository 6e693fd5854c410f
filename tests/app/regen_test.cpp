// The generated data under assets/ is what tools/regen writes: regenerated into a temporary
// folder with this build's generators and compared byte for byte with what is checked in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/torvik_run.h"

namespace fs = std::filesystem;

namespace {

using Regen = tvtest::TorvikRun;

// Names go into a sorted set, so two folders compare equal whatever order the iterator lists them
// in. Subfolders are not entered, and a folder that does not exist makes directory_iterator throw,
// which fails the calling test.
std::set<std::string> jsonFilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() == ".json") names.insert(e.path().filename().string());
    }
    return names;
}

}  // namespace

// The comparison runs one way, from the files just written to the checked-in ones. A file that
// exists only under assets/scenes/city passes here; TheCityIncludesEveryFragment looks at that
// folder from the other side.
TEST_F(Regen, WritesTheCheckedInCityFragments) {
    const tvtest::ProcessResult r =
        tvtest::runProcess(TORVIK_REGEN, {"--build", TORVIK_BUILD_DIR, "--no-build", "--out", path("scenes")}, {}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path made = dir / "scenes/city", shipped = fs::path(TORVIK_ASSETS) / "scenes/city";
    const std::set<std::string> names = jsonFilesIn(made);
    // The loop below passes over an empty folder without checking anything, so these names set a
    // minimum. A generator that silently wrote nothing shows here, while further files are allowed
    // and get compared as well.
    for (const char* expected : {"world.json", "game_controller.json", "car.json", "car_meshes.json", "garage.json", "sound.json", "screen_shape.json"}) EXPECT_TRUE(names.count(expected)) << expected;
    for (const std::string& name : names) {
        // Stops the test at the first absent file, because there would be nothing to compare its
        // bytes with.
        ASSERT_TRUE(fs::exists(shipped / name)) << "tools/regen writes " << name << "; check it in under assets/scenes/city";
        // Byte for byte: a file edited by hand, or a generator that writes differently from one
        // machine to the next, shows here.
        EXPECT_TRUE(tvtest::readFile(made / name) == tvtest::readFile(shipped / name))
            << "assets/scenes/city/" << name << " is not what its generator writes: change the generator in tools/ "
            << "(not the file) and run tools/regen";
    }
}

TEST_F(Regen, WritesTheCheckedInMenuScenes) {
    const tvtest::ProcessResult r =
        tvtest::runProcess(TORVIK_REGEN, {"--build", TORVIK_BUILD_DIR, "--no-build", "--out", path("scenes")}, {}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path made = dir / "scenes/menu", shipped = fs::path(TORVIK_ASSETS) / "scenes/menu";
    // Here the name sets must match both ways, so a menu file whose generator is gone is reported
    // too. It is an EXPECT, so the contents are still compared afterwards.
    EXPECT_EQ(jsonFilesIn(made), jsonFilesIn(shipped)) << "assets/scenes/menu holds other files than tools/menugen writes";
    for (const std::string& name : jsonFilesIn(made)) {
        // The existence test comes first and short-circuits: a file missing from assets fails here
        // without being read.
        EXPECT_TRUE(fs::exists(shipped / name) && tvtest::readFile(made / name) == tvtest::readFile(shipped / name))
            << "assets/scenes/menu/" << name << " is not what tools/menugen writes: change the generator and run tools/regen";
    }
}

TEST_F(Regen, WritesTheCheckedInPeoplesData) {
    // The scenes are written in this run too, so --out still has to point into the temporary
    // folder beside --people.
    const tvtest::ProcessResult r = tvtest::runProcess(
        TORVIK_REGEN, {"--build", TORVIK_BUILD_DIR, "--no-build", "--out", path("scenes"), "--people", path("people")}, {},
        dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path made = dir / "people", shipped = fs::path(TORVIK_ASSETS) / "people";
    std::set<std::string> madeFiles, shippedFiles;
    // Paths are kept relative to their root, so files of the same name in different subfolders
    // stay apart. Written files count whatever their extension, shipped ones only as .json, so a
    // generated file of another kind makes the sets differ.
    for (const auto& e : fs::recursive_directory_iterator(made))
        if (e.is_regular_file()) madeFiles.insert(fs::relative(e.path(), made).string());
    for (const auto& e : fs::recursive_directory_iterator(shipped))
        if (e.is_regular_file() && e.path().extension() == ".json") shippedFiles.insert(fs::relative(e.path(), shipped).string());
    EXPECT_EQ(madeFiles, shippedFiles) << "assets/people holds other files than tools/peoplegen writes";
    for (const std::string& name : madeFiles) {
        // The set comparison above has already reported this name; skipping it avoids reading a
        // shipped file that may not exist.
        if (!shippedFiles.count(name)) continue;
        EXPECT_TRUE(tvtest::readFile(made / name) == tvtest::readFile(shipped / name))
            << "assets/people/" << name << " is not what tools/peoplegen writes: change the generator and run tools/regen";
    }
}

TEST_F(Regen, TheCityIncludesEveryFragment) {
    // Includes are named relative to the file that includes them, and may nest.
    const fs::path scenes = fs::path(TORVIK_ASSETS) / "scenes";
    std::set<std::string> included;
    // A std::function rather than auto, because the lambda has to call itself by name to go down
    // nested includes.
    std::function<void(const fs::path&)> follow = [&](const fs::path& file) {
        const nlohmann::json scene = nlohmann::json::parse(tvtest::readFile(file));
        if (!scene.contains("include")) return;
        for (const auto& name : scene["include"]) {
            const fs::path next = file.parent_path() / name.get<std::string>();
            // insert() reports false in .second for a name already met, so a fragment included
            // twice is followed once and a circle of includes comes to an end. Only the file name
            // is kept, to match what jsonFilesIn returns.
            if (included.insert(next.filename().string()).second) follow(next);
        }
    };
    follow(scenes / "city.json");
    // Equality catches both directions: a file in the folder that no include reaches, and an
    // included name with no file in the folder.
    EXPECT_EQ(included, jsonFilesIn(scenes / "city")) << "a fragment under assets/scenes/city that the city leaves out, "
                                                         "or an include without its file";
}

// Takes the real schema, removes one field from it and hands the altered copy to a generator,
// which must refuse it instead of writing a scene with a name the registry does not know.
TEST_F(Regen, AGeneratorStopsAtANameTheSchemaLacks) {
    const tvtest::ProcessResult schemaRun = run({"--schema"});
    ASSERT_EQ(schemaRun.exitCode, 0) << schemaRun.err;
    nlohmann::json schema = nlohmann::json::parse(schemaRun.out);
    // As if Image's field had been renamed in the code.
    for (auto& cls : schema["classes"]) {
        if (cls["name"] != "Image") continue;
        auto& fields = cls["fields"];
        // remove_if only moves the kept fields forward; the erase around it cuts off the leftover
        // tail, so the array ends up one entry shorter.
        fields.erase(std::remove_if(fields.begin(), fields.end(), [](const auto& f) { return f["name"] == "cornerRadius"; }),
                     fields.end());
    }
    fs::create_directories(dir / "out");
    // The car the garage copies its display car from.
    fs::copy_file(fs::path(TORVIK_ASSETS) / "scenes/city/car.json", dir / "out/car.json");
    // The generator is started directly rather than through tools/regen, so that it reads the
    // altered schema file passed as its first argument.
    const std::string generator = std::string(TORVIK_BUILD_DIR) + "/garagegen";
    const tvtest::ProcessResult r = tvtest::runProcess(generator, {file("schema.json", schema.dump()), path("out")}, {}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Image has no field 'cornerRadius'"), std::string::npos) << r.err;
    // The failure must come before any output: a half-made garage.json could be taken for a
    // finished one.
    EXPECT_FALSE(fs::exists(dir / "out/garage.json"));
}
