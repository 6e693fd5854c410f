// Copies of a mesh, moving or a static prop, cost one call per pass however many there are, and
// look exactly as they do drawn one call each. Each check draws the same frame twice in a child process, with
// instancing on and off, and the child writes what it saw for the test to judge.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/render/material.h"
#include "platform/render/render_resources.h"
#include "platform/scene/game_object.h"
#include "platform/window/png_writer.h"
#include "shipped_city_window.h"
#include "support/test_support.h"
#include "test_city.h"
#include "xvfb_display.h"

using nlohmann::json;

namespace {

constexpr int kWidth = 640, kHeight = 360;

json statsJson(const tv::RenderStats& s) {
    return {{"draws", s.drawCalls},
            {"shadow", s.shadowDrawCalls},
            {"minimap", s.textureDrawCalls},
            {"main", s.drawCalls - s.shadowDrawCalls - s.textureDrawCalls},
            {"copies", s.renderersDrawn}};
}

/// Draws the scene as it stands with instancing on and off: the figures of both and whether
/// the two pictures are the same to the byte.
json drawBothWays(tv::RenderSystem& render, tv::Scene& scene) {
    json out;
    std::vector<uint8_t> pictures[2];
    for (const bool on : {true, false}) {
        tv::RenderSettings::instancing = on;
        render.draw(scene);
        int w = 0, h = 0;
        pictures[on ? 0 : 1] = render.readPixels(w, h);
        out[on ? "on" : "off"] = statsJson(render.stats());
    }
    tv::RenderSettings::instancing = true;
    size_t differing = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) differing += pictures[0][i] != pictures[1][i];
    out["differingBytes"] = differing;
    out["picture"] = std::hash<std::string>()(std::string(pictures[0].begin(), pictures[0].end()));
    return out;
}

/// `count` copies of a coin, a walker and a static street tree in a block around `centre`, in
/// `materials` colours.
void addCopies(tv::Scene& scene, tv::Vec3 centre, int count, int materials, float spacing) {
    tv::MaterialLibrary* lib = tv::materialLibrary(scene);
    for (int i = 0; i < count; ++i) {
        const std::string mat = "copy_" + std::to_string(i % materials);
        if (lib) lib->get(mat).color = {0.2f + 0.6f * static_cast<float>(i % materials) / static_cast<float>(materials), 0.5f, 0.3f, 1};
        const tv::Vec3 p = centre + tv::Vec3(static_cast<float>(i % 10) - 4.5f, 0, static_cast<float>(i / 10) - 4.5f) * spacing;
        tvtest::addBox(scene, "Coin", p + tv::Vec3(0, 0.6f, 0), {0.6f, 0.1f, 0.6f}, mat, false, nullptr, "cylinder");
        tvtest::addBox(scene, "Walker", p + tv::Vec3(0.3f, 0.9f, 0.3f), {0.4f, 0.9f, 0.4f}, mat, false, nullptr, "capsule");
        tvtest::addBox(scene, "Tree", p + tv::Vec3(-0.4f, 1.6f, 0.5f), {0.5f, 0.8f, 0.5f}, mat, true, nullptr, "sphere");
    }
}

/// The colour at a pixel of a bottom-to-top RGBA picture.
json pixelAt(const std::vector<uint8_t>& rgba, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

json readResult(const std::filesystem::path& file) {
    std::ifstream f(file);
    if (!f) return {};
    return json::parse(f, nullptr, false);
}

class Instancing : public testing::Test {
protected:
    void SetUp() override {
        if (!display_.ok()) GTEST_SKIP() << "no virtual display: " << display_.why();
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    }
    tvtest::XvfbDisplay display_;
    tvtest::TempDir dir_;
};

}  // namespace

TEST_F(Instancing, CopiesOfAMeshKeepTheCallsOfEveryPassFlatAndThePictureTheSame) {
    struct Case {
        const char* name;
        int copies;
        int materials;
    };
    // 40 colours overflow one table of material slots, so that mesh takes two groups.
    const Case cases[] = {{"few", 3, 3}, {"many", 90, 3}, {"many colours", 90, 40}, {"one colour", 90, 1}};
    const std::filesystem::path file = dir_ / "result.json";
    const int code = tvtest::inChild([&] {
        tvtest::GlWindow window;
        if (!window.open(kWidth, kHeight)) return 3;
        tvtest::WindowEngine run;
        tv::Engine& engine = run.engine;
        auto* render = engine.system<tv::RenderSystem>();
        std::string error;
        if (!render || !render->attachContext(&error)) return 4;
        render->setViewport(kWidth, kHeight);
        json result;
        for (const Case& c : cases) {
            tv::Scene& scene = engine.loadEmptyScene("copies");
            tvtest::TestCityDef city;
            city.blocks = 2;
            tvtest::buildTestCity(scene, city);
            // In front of the main camera, under the minimap and inside the shadowed ground.
            addCopies(scene, {66, 0, 36}, c.copies, c.materials, 1.4f);
            engine.frame(1.0f / 60);
            result[c.name] = drawBothWays(*render, scene);
        }
        // Three unlit copies side by side in pure colours, and 40 more copies of the same mesh
        // in other colours out of view, so that its colours take two tables.
        tv::Scene& scene = engine.loadEmptyScene("colours");
        tv::MaterialLibrary* lib = tv::materialLibrary(scene);
        const char* const pure[] = {"pure_red", "pure_green", "pure_blue"};
        const tv::Color pureColors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        for (int i = 0; i < 40; ++i) {
            const std::string m = "filler_" + std::to_string(i);
            lib->get(m).color = {0.5f, 0.5f, static_cast<float>(i) / 40, 1};
            tvtest::addBox(scene, "Filler", {static_cast<float>(i), 0, -20}, {1, 1, 1}, m, false);
        }
        for (int i = 0; i < 3; ++i) {
            lib->get(pure[i]).color = pureColors[i];
            lib->get(pure[i]).unlit = true;
            tvtest::addBox(scene, "Pure", {static_cast<float>(i - 1) * 3, 0, 6}, {1.2f, 1.2f, 1.2f}, pure[i], false);
        }
        scene.createObject("Camera")->addComponent<tv::Camera>();
        engine.frame(1.0f / 60);
        render->draw(scene);
        int w = 0, h = 0;
        const std::vector<uint8_t> picture = render->readPixels(w, h);
        for (int i = 0; i < 3; ++i) result["pure"].push_back(pixelAt(picture, kWidth / 2 + (i - 1) * 156, kHeight / 2));
        // The same tilted plane under a parent stretched upwards, static (merged, its normals
        // turned on the CPU) and moving (instanced, turned in the shader), lit by the sun.
        tv::Scene& lit = engine.loadEmptyScene("normals");
        tv::materialLibrary(lit)->get("plain").color = {0.5f, 0.5f, 0.5f, 1};
        for (const bool isStatic : {true, false}) {
            tv::GameObject* stretched = lit.createObject("Stretched");
            stretched->setPosition({isStatic ? -2.0f : 2.0f, 0, 6});
            stretched->setLocalScale({1, 3, 1});
            tv::GameObject* plane = tvtest::addBox(lit, "Plane", {0, 0, 0}, {0.2f, 1, 0.2f}, "plain", isStatic, stretched, "plane");
            plane->setLocalEulerAngles({-50, 0, 0});
        }
        lit.createObject("Sun")->addComponent<tv::Light>()->gameObject().setEulerAngles({30, 20, 0});
        lit.createObject("Camera")->addComponent<tv::Camera>();
        engine.frame(1.0f / 60);
        render->draw(lit);
        const std::vector<uint8_t> shaded = render->readPixels(w, h);
        result["plane"] = {pixelAt(shaded, kWidth / 2 - 104, kHeight / 2), pixelAt(shaded, kWidth / 2 + 104, kHeight / 2)};
        result["background"] = pixelAt(shaded, 4, 4);
        // TORVIK_KEEP_SHOT=file keeps the picture for a look.
        if (const char* keep = std::getenv("TORVIK_KEEP_SHOT")) tv::writePng(keep, w, h, shaded, true, nullptr);
        render->detachContext();
        std::ofstream(file) << result.dump();
        return 0;
    });
    ASSERT_EQ(code, 0) << "the window run failed";
    const json r = readResult(file);
    ASSERT_TRUE(r.is_object()) << "no result from the window run";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r[c.name]["differingBytes"], 0) << "instancing changed the picture";
        EXPECT_EQ(r[c.name]["on"]["copies"], r[c.name]["off"]["copies"]);
    }
    const json few = r["few"], many = r["many"], colours = r["many colours"];
    EXPECT_NE(few["picture"], many["picture"]) << "the copies are not in view";
    EXPECT_NE(r["one colour"]["picture"], many["picture"]) << "the copies lost their own colours";
    EXPECT_EQ(r["pure"], json::parse("[[255,0,0],[0,255,0],[0,0,255]]")) << "copies drawn in the wrong place or colour";
    for (const char* pass : {"main", "shadow", "minimap"}) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(many["on"][pass], few["on"][pass]) << "more copies made more calls";
        // One call per copy without instancing: three meshes, 87 more copies of each.
        EXPECT_GE(many["off"][pass].get<int>() - few["off"][pass].get<int>(), 3 * 87);
        EXPECT_GT(colours["on"][pass].get<int>(), few["on"][pass].get<int>());
        EXPECT_LE(colours["on"][pass].get<int>(), few["on"][pass].get<int>() + 3) << "one more group per mesh at most";
    }
    EXPECT_GE(many["on"]["copies"].get<int>(), 3 * 90);
    // Moving copies turn their normals as the static batches do, under any scale.
    EXPECT_NE(r["plane"][0], r["background"]) << "the static plane is not in view";
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r["plane"][1][c].get<int>(), r["plane"][0][c].get<int>(), 2) << r["plane"];
}

// The city as shipped, then with 80 more copies of its wheel drops around the player.
TEST_F(Instancing, TheShippedCityLooksTheSameAndItsDropsCostNoMoreCalls) {
    const std::filesystem::path file = dir_ / "result.json";
    const int code = tvtest::inChild([&] {
        tvtest::GlWindow window;
        if (!window.open(kWidth, kHeight)) return 3;
        tvtest::ShippedCity city;
        std::string error;
        if (!city.load(TORVIK_ASSETS, {}, kWidth, kHeight, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 4;
        }
        for (int i = 0; i < 20; ++i) city.engine().frame(1.0f / 60);
        json result;
        result["shipped"] = drawBothWays(city.render(), city.scene());
        tv::GameObject* player = city.scene().find("Player");
        if (!player) return 5;
        const tv::Vec3 at = player->position();
        const tv::Vec3 ahead = player->rotation() * tv::Vec3(0, 0, 6);
        int added = 0;
        for (const int extra : {1, 80}) {
            for (; added < extra; ++added) {
                const float a = static_cast<float>(added) * 0.7f, d = 2.5f + static_cast<float>(added % 9) * 0.6f;
                tvtest::addBox(city.scene(), "ExtraDrop", at + ahead + tv::Vec3(std::sin(a) * d, 0.4f, std::cos(a) * d),
                               {0.8f, 0.15f, 0.8f}, "drop_wheel", false, nullptr, "cylinder");
            }
            result[std::to_string(extra)] = drawBothWays(city.render(), city.scene());
        }
        std::ofstream(file) << result.dump();
        return 0;
    });
    ASSERT_EQ(code, 0) << "the window run failed";
    const json r = readResult(file);
    ASSERT_TRUE(r.is_object()) << "no result from the window run";
    for (const char* c : {"shipped", "1", "80"}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(r[c]["differingBytes"], 0) << "instancing changed the picture";
    }
    // The car's parts share meshes, so the city as shipped already takes fewer calls.
    EXPECT_LT(r["shipped"]["on"]["draws"].get<int>(), r["shipped"]["off"]["draws"].get<int>());
    EXPECT_NE(r["1"]["picture"], r["80"]["picture"]) << "the extra drops are not in view";
    for (const char* pass : {"main", "shadow", "minimap"}) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(r["80"]["on"][pass], r["1"]["on"][pass]) << "more drops made more calls";
        EXPECT_GT(r["80"]["off"][pass].get<int>(), r["1"]["off"][pass].get<int>() + 40);
    }
}
