#pragma once
// A garage built in code: the controller and the tuning on one object named
// "Garage_controller", one widget object per editor-set reference, and a game car with its
// four wheel colliders. The store records the order of its writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "garage/garage_controller.h"
#include "garage/upgrade_tuning.h"
#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/device/settings.h"
#include "platform/device/system_info.h"
#include "platform/device/url_opener.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/render/material.h"
#include "platform/store/save_store.h"

namespace tvtest {

/// Keeps every value in memory like the real store and notes the key of every Set, in order.
class RecordingStore final : public tv::SaveStore {
public:
    bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
    int32_t GetInt(std::string_view key) const override { return inner_->GetInt(key); }
    float GetFloat(std::string_view key) const override { return inner_->GetFloat(key); }
    std::string GetString(std::string_view key) const override { return inner_->GetString(key); }
    void SetInt(std::string_view key, int32_t v) override {
        note(key);
        inner_->SetInt(key, v);
    }
    void SetFloat(std::string_view key, float v) override {
        note(key);
        inner_->SetFloat(key, v);
    }
    void SetString(std::string_view key, std::string_view v) override {
        note(key);
        inner_->SetString(key, v);
    }
    void DeleteAll() override { inner_->DeleteAll(); }
    std::vector<tv::StoreEntry> entries() const override { return inner_->entries(); }
    void flush() override { inner_->flush(); }
    void close() override {}
    bool writeFailing() const override { return false; }

    std::vector<std::string> writes;

private:
    void note(std::string_view key) { writes.emplace_back(key); }
    std::unique_ptr<tv::SaveStore> inner_ = tv::SaveStore::open({});
};

struct GarageFixture : ::testing::Test {
    tv::Log log;
    tv::Random random{7};
    tv::Input input;
    RecordingStore store;
    tv::MaterialLibrary materials;
    /// The device's language and the build's privacy-policy address, as the application gives them.
    tv::SystemInfo device;
    tv::Settings settings{nlohmann::json{{"services", {{"privacyPolicyUrl", "https://example.org/privacy"}}}}};
    tv::RecordingUrlOpener opener;
    std::unique_ptr<tv::Engine> engine;
    tv::Scene* scene = nullptr;
    tv::Garage_controller* gc = nullptr;
    tv::Upgrade_tuning* ut = nullptr;
    tv::AudioSource* sound = nullptr;
    tv::GameObject* car = nullptr;
    std::vector<tv::WheelCollider*> wheels;

    void SetUp() override;
    void TearDown() override;
    /// Builds the scene (the controller's creation step runs) and runs the first frame.
    void build();
    /// A restart: a new engine and scene over the same store, shared fields back to start.
    void restart();
    void frames(int n = 1);
    void run(float seconds);
    /// Store writes from here on.
    void clearWrites() { store.writes.clear(); }
    int clicks() const { return sound->playCount; }

    /// The tuning prices the tests use.
    static constexpr int kWheel2 = 1000, kWheel3 = 1500, kWheel4 = 2000, kWheel5 = 2500, kWheel6 = 3000;
    static constexpr int kSpoiler1 = 800, kSpoiler2 = 1200, kSpoiler3 = 1600;
    static constexpr int kColor = 300, kTint = 200, kSuspension = 400;
};

/// Fills every object and component reference of `c` with a fresh widget under `root`.
void wireWidgets(tv::Scene& scene, tv::Component& c, tv::GameObject& root);

}  // namespace tvtest
