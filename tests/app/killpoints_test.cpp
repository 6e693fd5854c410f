// The kill-point harness (scripts/killpoints.sh) checks for real: a value a killed run of the
// shipped city had long committed is found in its save, and a trace line claiming what the save
// does not hold is reported, so the check cannot pass by looking at nothing. (The kill rounds of
// the play-through itself are the killpoints_playthrough test.)
#include <gtest/gtest.h>

#include <csignal>

#include <fstream>
#include <cctype>
#include <set>
#include <sstream>

#include "app/torvik_run.h"
#include "platform/store/save_store.h"
#include "platform/store/store_trace.h"

namespace {

using tvtest::ProcessResult;

struct KillPoints : tvtest::TorvikRun {
    ProcessResult harness(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--torvik", TORVIK_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        return tvtest::runProcess(TORVIK_KILLPOINTS, all, env, dir.path());
    }
    /// Checks a copy of the killed save: each check starts the city on it, which changes it.
    ProcessResult check(const std::string& trace, int64_t killNs) {
        const std::filesystem::path copy = dir / ("check" + std::to_string(++checks_));
        std::filesystem::create_directories(copy);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if (std::filesystem::exists(path("save.db") + suffix))
                std::filesystem::copy_file(path("save.db") + suffix, (copy / "save.db").string() + suffix);
        }
        return harness({"--check-save", (copy / "save.db").string(), "--check-trace", path(trace),
                        "--check-kill-ns", std::to_string(killNs)});
    }
    int checks_ = 0;
};

/// The count before " values due" in the harness's line, or -1.
int valuesDue(const std::string& out) {
    const size_t at = out.find(" values due");
    if (at == std::string::npos) return -1;
    size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(out[start - 1]))) --start;
    return start == at ? -1 : std::stoi(out.substr(start, at - start));
}

TEST_F(KillPoints, ACommittedValueIsFoundAndAForgedOneIsReported) {
    // The city saves its wallet and places at the start; then game time stands still for 0.3 s
    // of real time, far longer than a commit takes, before the script kills the game.
    const ProcessResult killed = run({"--headless", "--scene", "2", "--save", path("save.db"), "--store-trace",
                                      path("trace.txt"), "--seconds", "20", "--script",
                                      file("kill.txt", "at 3 sleep 0.3\nat 3 kill\n")});
    // Taken after the end, so the check asks at least as much as the real kill allows.
    const int64_t killNs = tv::store::monotonicNs();
    ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
    const std::string trace = tvtest::readFile(dir / "trace.txt");
    ASSERT_NE(trace.find(" set moneys_save int "), std::string::npos) << trace;

    const ProcessResult sound = check("trace.txt", killNs);
    EXPECT_EQ(sound.exitCode, 0) << sound.out << sound.err;
    // Every key was set before the pause, so every one is due.
    std::set<std::string> keys;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (auto op = tv::store::parseTraceLine(line)) keys.insert(op->key);
    }
    EXPECT_GT(keys.size(), 5u);
    EXPECT_EQ(valuesDue(sound.out), static_cast<int>(keys.size())) << sound.out;

    struct Forged {
        const char* line;  ///< appended to the trace, stamped 60 ms before the kill
        const char* said;
    };
    const Forged forged[] = {
        {"set moneys_save int 987654", "'moneys_save' is int 0 in the file, expected int 987654"},
        {"set forged_key string never\\x20saved", "'forged_key' is (missing) in the file, expected string \"never saved\""},
        {"set moneys_save float 0", "'moneys_save' is int 0 in the file, expected float 0"},
        {"deleteall", "in the file, expected (missing)"},
        {"set moneys_save", "not a trace line"},
    };
    for (const Forged& f : forged) {
        SCOPED_TRACE(f.line);
        std::filesystem::copy_file(dir / "trace.txt", dir / "forged.txt", std::filesystem::copy_options::overwrite_existing);
        std::ofstream(dir / "forged.txt", std::ios::app) << killNs - 60'000'000 << " " << f.line << "\n";
        const ProcessResult r = check("forged.txt", killNs);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("FAILED"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(f.said), std::string::npos) << r.out;
    }
}

/// Saves and traces made by hand, one for each way a kill may leave a key: the changes are
/// stamped early (well before the kill) or late (within its last 50 ms).
TEST_F(KillPoints, EachWayAKillLeavesAKeyIsJudged) {
    constexpr int64_t kKill = 10'000'000'000, kEarly = 1'000'000'000, kLate = kKill - 10'000'000;
    struct Case {
        const char* name;
        std::map<std::string, int> file;
        std::vector<std::pair<int64_t, std::string>> trace;
        const char* said;  ///< null: the check passes
    };
    const Case cases[] = {
        {"a later value", {{"a", 2}}, {{kEarly, "set a int 1"}, {kLate, "set a int 2"}}, nullptr},
        {"the due value", {{"a", 1}}, {{kEarly, "set a int 1"}, {kLate, "set a int 2"}}, nullptr},
        {"a later deletion", {}, {{kEarly, "set a int 1"}, {kLate, "deleteall"}}, nullptr},
        {"a lost value", {{"a", 0}}, {{kEarly, "set a int 1"}}, "'a' is int 0 in the file, expected int 1"},
        {"a lost deletion", {{"a", 1}}, {{kEarly, "set a int 1"}, {kEarly + 1, "deleteall"}},
         "'a' is int 1 in the file, expected (missing)"},
        {"a value never set", {{"a", 1}, {"z", 5}}, {{kEarly, "set a int 1"}},
         "'z' is int 5 in the file, expected (missing)"},
        // Each key alone is fine, but no moment of the run had a at 1 with b at 2.
        {"a torn commit", {{"a", 1}, {"b", 2}},
         {{kEarly, "set a int 1"}, {kEarly, "set b int 1"}, {kLate, "set a int 2"}, {kLate + 1, "set b int 2"}},
         "a commit was torn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "save.db");
        {
            auto store = tv::SaveStore::open({dir / "save.db"});
            for (const auto& [key, value] : c.file) store->SetInt(key, value);
        }
        std::ofstream trace(dir / "hand.txt", std::ios::trunc);
        for (const auto& [ns, line] : c.trace) trace << ns << " " << line << "\n";
        trace.close();
        const ProcessResult r = check("hand.txt", kKill);
        EXPECT_EQ(r.exitCode, c.said ? 1 : 0) << r.out << r.err;
        if (c.said) {
            EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        }
    }
}

}  // namespace
