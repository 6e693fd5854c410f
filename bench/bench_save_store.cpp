// SaveStore costs on the main thread, with the real writer thread and a real file.
// Targets: Set median <= 200 ns, Get median <= 50 ns, and no single Set over 50 us while the
// writer commits a burst of 10,000 keys. Per-call latencies are taken with steady_clock and
// include its cost (reported as clock_ns).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/log.h"
#include "platform/store/save_store.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// A store on a file in a fresh temporary folder, removed afterwards.
class BenchStore {
public:
    explicit BenchStore(bool withFile = true) {
        std::string pattern = (fs::temp_directory_path() / "torvik-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        log_.setEcho(false);
        tv::SaveStoreDef def;
        if (withFile) def.file = folder_ / "save.db";
        def.log = &log_;
        store_ = tv::SaveStore::open(def);
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    tv::SaveStore& operator*() { return *store_; }
    tv::SaveStore* operator->() { return store_.get(); }

private:
    fs::path folder_;
    tv::Log log_;
    std::unique_ptr<tv::SaveStore> store_;
};

// The keys the world state controller writes every 2 and 2.5 seconds.
const std::array<std::string, 11> kGameKeys = {
    "player_posX",  "player_posY",  "player_posZ",  "player_rotY", "player_incar",  "maincar_posX",
    "maincar_posY", "maincar_posZ", "maincar_rotY", "moneys_save", "goldparts_save"};

int64_t nanos(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

/// Median, 99th percentile and maximum of per-call latencies.
struct Latencies {
    std::vector<int64_t> samples;
    int64_t max = 0;
    void add(int64_t ns) {
        samples.push_back(ns);
        max = std::max(max, ns);
    }
    int64_t quantile(double q) {
        if (samples.empty()) return 0;
        auto at =
            samples.begin() + static_cast<ptrdiff_t>(q * static_cast<double>(samples.size() - 1));
        std::nth_element(samples.begin(), at, samples.end());
        return *at;
    }
};

double clockCost() {
    constexpr int n = 100000;
    auto start = Clock::now();
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(Clock::now());
    return static_cast<double>(nanos(Clock::now() - start)) / n;
}

// ---------------------------------------------------------------- Set

/// Throughput form: mean time per Set of an existing key, while the writer runs.
void BM_Set(benchmark::State& state) {
    BenchStore store;
    for (const auto& key : kGameKeys) store->SetFloat(key, 0.0f);
    store->flush();
    size_t i = 0;
    float value = 0.0f;
    for (auto _ : state) {
        store->SetFloat(kGameKeys[i], value);
        i = i + 1 == kGameKeys.size() ? 0 : i + 1;
        value += 0.5f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Set)->Repetitions(5)->ReportAggregatesOnly(true);

/// Every Set timed on its own: median, 99th percentile and worst case, per type of value.
void BM_SetLatency(benchmark::State& state) {
    BenchStore store;
    const int kind = static_cast<int>(state.range(0));
    for (const auto& key : kGameKeys) store->SetInt(key, 0);
    store->flush();
    Latencies lat;
    lat.samples.reserve(1 << 22);
    size_t i = 0;
    int32_t value = 0;
    for (auto _ : state) {
        const std::string& key = kGameKeys[i];
        auto t0 = Clock::now();
        if (kind == 0) store->SetInt(key, value);
        if (kind == 1) store->SetFloat(key, static_cast<float>(value));
        if (kind == 2) store->SetString(key, "Torvik");
        auto t1 = Clock::now();
        if (lat.samples.size() < lat.samples.capacity()) lat.add(nanos(t1 - t0));
        i = i + 1 == kGameKeys.size() ? 0 : i + 1;
        ++value;
    }
    state.counters["p50_ns"] = static_cast<double>(lat.quantile(0.5));
    state.counters["p99_ns"] = static_cast<double>(lat.quantile(0.99));
    state.counters["max_ns"] = static_cast<double>(lat.max);
    state.counters["clock_ns"] = clockCost();
    state.SetLabel(kind == 0 ? "int" : kind == 1 ? "float" : "string");
}
BENCHMARK(BM_SetLatency)->Arg(0)->Arg(1)->Arg(2);

// ---------------------------------------------------------------- Get

void BM_Get(benchmark::State& state) {
    BenchStore store;
    const int kind = static_cast<int>(state.range(0));
    for (const auto& key : kGameKeys) store->SetFloat(key, 1.0f);
    store->SetInt("moneys_save", 100);
    store->SetString("playername_save", "Torvik");
    // The game has about seventy keys.
    for (int k = 0; k < 60; ++k) store->SetInt("other_key_" + std::to_string(k), k);
    store->flush();
    size_t i = 0;
    for (auto _ : state) {
        const std::string& key = kGameKeys[i];
        if (kind == 0) benchmark::DoNotOptimize(store->GetInt("moneys_save"));
        if (kind == 1) benchmark::DoNotOptimize(store->GetFloat(key));
        if (kind == 2) benchmark::DoNotOptimize(store->HasKey(key));
        if (kind == 3) benchmark::DoNotOptimize(store->GetString("playername_save"));
        i = i + 1 == kGameKeys.size() ? 0 : i + 1;
    }
    state.SetLabel(kind == 0   ? "GetInt"
                   : kind == 1 ? "GetFloat"
                   : kind == 2 ? "HasKey"
                               : "GetString");
}
BENCHMARK(BM_Get)->DenseRange(0, 3)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetLatency(benchmark::State& state) {
    BenchStore store;
    for (const auto& key : kGameKeys) store->SetFloat(key, 1.0f);
    store->flush();
    Latencies lat;
    lat.samples.reserve(1 << 22);
    size_t i = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(store->GetFloat(kGameKeys[i]));
        auto t1 = Clock::now();
        if (lat.samples.size() < lat.samples.capacity()) lat.add(nanos(t1 - t0));
        i = i + 1 == kGameKeys.size() ? 0 : i + 1;
    }
    state.counters["p50_ns"] = static_cast<double>(lat.quantile(0.5));
    state.counters["max_ns"] = static_cast<double>(lat.max);
    state.counters["clock_ns"] = clockCost();
}
BENCHMARK(BM_GetLatency);

// ---------------------------------------------------------------- Set during a burst flush

/// One iteration: Set 10,000 keys at once (every Set timed), then for 150 ms, while the
/// writer commits that burst, go on with the game's Sets, each timed. The window alternates
/// each Set with a timed GetFloat, which takes no lock and never waits: that control shows
/// what the machine itself adds (interrupts, preemption, a virtual CPU descheduled), so a Set
/// maximum near the control's maximum is noise, not the store.
/// flush_rest_us: what was left to commit after the window (small: the commit fell inside it);
/// commit_ms: how long the writer takes to commit such a burst.
void BM_SetDuringBurstFlush(benchmark::State& state) {
    const bool freshKeys = state.range(0) != 0;
    constexpr int kBurst = 10000;
    std::vector<std::string> keys;
    for (int k = 0; k < kBurst; ++k) keys.push_back("burst_key_" + std::to_string(k));

    Latencies burst, sets, gets;
    burst.samples.reserve(kBurst * 16);
    sets.samples.reserve(1 << 24);
    gets.samples.reserve(1 << 24);
    double flushRestUs = 0, commitMs = 0;
    int64_t setsOver50 = 0, getsOver50 = 0;
    int64_t round = 0;
    for (auto _ : state) {
        // A fresh store each round for new keys (the table grows), a filled one otherwise.
        state.PauseTiming();
        auto store = std::make_unique<BenchStore>();
        for (const auto& key : kGameKeys) (**store).SetFloat(key, 0.0f);
        if (!freshKeys) {
            for (const auto& key : keys) (**store).SetInt(key, -1);
        }
        (**store).flush();
        state.ResumeTiming();

        for (const auto& key : keys) {
            auto t0 = Clock::now();
            (**store).SetInt(key, static_cast<int32_t>(round));
            burst.add(nanos(Clock::now() - t0));
        }
        auto burstEnd = Clock::now();
        size_t i = 0;
        while (Clock::now() - burstEnd < std::chrono::milliseconds(150)) {
            auto t0 = Clock::now();
            (**store).SetFloat(kGameKeys[i], static_cast<float>(round));
            auto t1 = Clock::now();
            benchmark::DoNotOptimize((**store).GetFloat(kGameKeys[i]));
            auto t2 = Clock::now();
            sets.add(nanos(t1 - t0));
            gets.add(nanos(t2 - t1));
            setsOver50 += nanos(t1 - t0) > 50000 ? 1 : 0;
            getsOver50 += nanos(t2 - t1) > 50000 ? 1 : 0;
            i = i + 1 == kGameKeys.size() ? 0 : i + 1;
        }
        auto t0 = Clock::now();
        (**store).flush();
        flushRestUs = std::max(flushRestUs, static_cast<double>(nanos(Clock::now() - t0)) / 1e3);

        // The commit alone: a second burst, flushed at once.
        for (const auto& key : keys) (**store).SetInt(key, static_cast<int32_t>(round) + 1);
        t0 = Clock::now();
        (**store).flush();
        commitMs = std::max(commitMs, static_cast<double>(nanos(Clock::now() - t0)) / 1e6);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
        ++round;
    }
    state.counters["burst_set_max_ns"] = static_cast<double>(burst.max);
    state.counters["burst_set_p50_ns"] = static_cast<double>(burst.quantile(0.5));
    state.counters["flush_set_max_ns"] = static_cast<double>(sets.max);
    state.counters["flush_set_p50_ns"] = static_cast<double>(sets.quantile(0.5));
    state.counters["flush_set_p9999_ns"] = static_cast<double>(sets.quantile(0.9999));
    state.counters["flush_sets_over_50us"] = static_cast<double>(setsOver50);
    state.counters["control_get_max_ns"] = static_cast<double>(gets.max);
    state.counters["control_gets_over_50us"] = static_cast<double>(getsOver50);
    state.counters["flush_sets"] = static_cast<double>(sets.samples.size());
    state.counters["flush_rest_us"] = flushRestUs;
    state.counters["commit_ms"] = commitMs;
    state.SetLabel(freshKeys ? "new keys" : "existing keys");
}
BENCHMARK(BM_SetDuringBurstFlush)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

/// The game's pattern: one Set now and then (a coin picked up), with the writer between
/// batches. A Set then makes no system call while the writer is watching (up to 5 s after
/// its last batch), but it finds its data cold. Argument 1 is the control: a store without
/// a file, so without a writer, after the same pause.
void BM_SetAfterIdle(benchmark::State& state) {
    BenchStore store(state.range(0) == 0);
    store->SetInt("moneys_save", 0);
    store->flush();
    Latencies lat, control;
    int32_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // The game's main thread is busy with its frame, not waking from a sleep: spin a
        // little so that the first timed call does not pay for a cold core.
        for (auto until = Clock::now() + std::chrono::microseconds(300); Clock::now() < until;) {
        }
        state.ResumeTiming();
        auto t0 = Clock::now();
        store->SetInt("moneys_save", ++value);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(store->GetInt("moneys_save"));
        auto t2 = Clock::now();
        lat.add(nanos(t1 - t0));
        control.add(nanos(t2 - t1));
    }
    state.counters["p50_ns"] = static_cast<double>(lat.quantile(0.5));
    state.counters["max_ns"] = static_cast<double>(lat.max);
    state.counters["control_get_p50_ns"] = static_cast<double>(control.quantile(0.5));
}
BENCHMARK(BM_SetAfterIdle)->Arg(0)->Arg(1)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
