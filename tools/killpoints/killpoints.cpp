// The kill-point run: plays a script in the real game headless, kills it with SIGKILL at random
// moments, and checks after each kill that the save opens, passes SQLite's integrity check and
// holds every change made more than 50 ms before the kill (from the game's store trace), and
// that the next start of the city on that save is clean. scripts/killpoints.sh runs it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "killpoints/store_check.h"

extern char** environ;

namespace killpoints {
namespace {
namespace fs = std::filesystem;
using tv::store::monotonicNs;

constexpr int64_t kMs = 1'000'000;

struct Options {
    std::string torvik;
    std::string script;
    int rounds = 300;
    uint64_t seed = 1;
    int jobs = 1;
    int marginMs = 50;
    double restartSeconds = 3;
    /// Game seconds of a played run: scripts end with a quit well before.
    double seconds = 900;
    /// Longest a game run may take before it counts as hung.
    double runLimit = 300;
    std::string work;
    bool keep = false;
    // One check of a save left by someone else (the harness's own tests).
    std::string checkSave, checkTrace;
    int64_t checkKillNs = 0;
};

struct Exit {
    bool exited = false;  ///< false: a signal ended it, or it hung
    int code = -1;
    int signal = 0;
    bool hung = false;
};

/// A game process with a private home in `dir`, output in files there.
class Game {
public:
    Game(const Options& o, const fs::path& dir, const std::string& name, const std::vector<std::string>& args) {
        for (const char* d : {"home", "config", "data"}) fs::create_directories(dir / d);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            if (key != "HOME" && key != "XDG_CONFIG_HOME" && key != "XDG_DATA_HOME" && key != "TORVIK_OFFLINE" &&
                key != "LANG" && key != "LC_ALL" && key != "LC_MESSAGES")
                env.push_back(entry);
        }
        // The player's own settings and save stay out of it; no network, ads close by themselves.
        env.push_back("HOME=" + (dir / "home").string());
        env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
        env.push_back("XDG_DATA_HOME=" + (dir / "data").string());
        env.push_back("TORVIK_OFFLINE=1");
        env.push_back("LANG=en_US.UTF-8");
        std::vector<std::string> argv = {o.torvik};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp, envp;
        for (std::string& a : argv) argp.push_back(a.data());
        for (std::string& e : env) envp.push_back(e.data());
        argp.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In its own folder: a script's relative dump and screenshot paths land there.
        const std::string cwd = dir.string();
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        const std::string out = (dir / (name + ".out")).string(), err = (dir / (name + ".err")).string();
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, o.torvik.c_str(), &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        started_ = monotonicNs();
    }
    ~Game() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    int64_t startedNs() const { return started_; }

    /// Reaps the process if it has ended.
    bool ended() {
        if (pid_ <= 0) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        note(status);
        return true;
    }
    /// SIGKILL now; returns the moment it was sent.
    int64_t kill() {
        const int64_t now = monotonicNs();
        ::kill(pid_, SIGKILL);
        wait(0);
        return now;
    }
    /// Waits for the end; after `limitSeconds` (0: no limit) the process is killed as hung.
    Exit wait(double limitSeconds) {
        const int64_t until = monotonicNs() + static_cast<int64_t>(limitSeconds * 1e9);
        while (pid_ > 0) {
            if (limitSeconds > 0 && monotonicNs() > until) {
                ::kill(pid_, SIGKILL);
                exit_.hung = true;
                limitSeconds = 0;
            }
            int status = 0;
            const pid_t got = waitpid(pid_, &status, limitSeconds > 0 ? WNOHANG : 0);
            if (got == pid_) {
                const bool hung = exit_.hung;
                note(status);
                exit_.hung = hung;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return exit_;
    }
    const Exit& exit() const { return exit_; }

private:
    void note(int status) {
        exit_.exited = WIFEXITED(status);
        exit_.code = exit_.exited ? WEXITSTATUS(status) : -1;
        exit_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        pid_ = -1;
    }
    pid_t pid_ = -1;
    int64_t started_ = 0;
    Exit exit_;
};

std::string tail(const fs::path& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return text.size() > 600 ? "..." + text.substr(text.size() - 600) : text;
}

std::string exitText(const Exit& e) {
    if (e.hung) return "hung and was killed";
    if (e.exited) return "exit code " + std::to_string(e.code);
    return "ended by signal " + std::to_string(e.signal);
}

StoreState dumpedStore(const nlohmann::json& store, std::vector<std::string>& failures) {
    StoreState state;
    for (const auto& [key, entry] : store.items()) {
        const std::string type = entry.value("type", "");
        const nlohmann::json& value = entry["value"];
        if (type == "int" && value.is_number_integer()) state[key] = value.get<int32_t>();
        else if (type == "float" && value.is_number()) state[key] = static_cast<float>(value.get<double>());
        else if (type == "string" && value.is_string()) state[key] = value.get<std::string>();
        else failures.push_back("the dump's store has an odd entry for '" + key + "': " + entry.dump());
    }
    return state;
}

/// A line the next start must not write: a clean start of the city on a sound save logs no
/// warning or error, and a save it could not use as it was left is moved aside.
bool startTrouble(const std::string& level, const std::string& text) {
    return level != "info" || text.find("corrupt") != std::string::npos ||
           text.find("moved it to") != std::string::npos || text.find("moved aside") != std::string::npos;
}

/// Starts the city on the save a killed run left and checks that it starts clean: exit 0, no
/// warning or error in its log, and the store (in its dump and, after its quit, in the file) is
/// the killed save's with only this run's own changes made to it.
void checkRestart(const Options& o, const fs::path& dir, const fs::path& save, const StoreState& left,
                  std::vector<std::string>& failures) {
    const fs::path trace = dir / "restart-trace.txt", dump = dir / "restart.json";
    Game game(o, dir, "restart", {"--headless", "--scene", "2", "--seconds", std::to_string(o.restartSeconds), "--save",
                                  save.string(), "--store-trace", trace.string(), "--dump", dump.string()});
    if (!game.started()) {
        failures.push_back("restart: cannot start " + o.torvik);
        return;
    }
    const Exit e = game.wait(o.runLimit);
    if (!e.exited || e.code != 0) {
        failures.push_back("restart: " + exitText(e) + ": " + tail(dir / "restart.err"));
        return;
    }
    nlohmann::json d;
    try {
        std::ifstream in(dump);
        d = nlohmann::json::parse(in);
    } catch (const std::exception& ex) {
        failures.push_back(std::string("restart: no readable dump: ") + ex.what());
        return;
    }
    for (const auto& line : d["log"]) {
        const std::string level = line.value("level", ""), text = line.value("text", "");
        if (startTrouble(level, text)) failures.push_back("restart log: " + level + ": " + text);
    }
    const Trace own = readTrace(trace);
    failures.insert(failures.end(), own.bad.begin(), own.bad.end());
    const StoreState expected = applied(left, own.ops);
    for (std::string& f : differences(expected, dumpedStore(d["store"], failures), "restart dump"))
        failures.push_back(std::move(f));
    const SaveFile after = readSaveFile(save);
    if (after.integrity != "ok") failures.push_back("after the restart, integrity_check says: " + after.integrity);
    failures.insert(failures.end(), after.faults.begin(), after.faults.end());
    for (std::string& f : differences(expected, after.rows, "save after the restart")) failures.push_back(std::move(f));
}

struct RoundResult {
    double killAt = 0;  ///< seconds after the start
    bool endedFirst = false;
    /// Times the run was played again because it ended before its kill.
    int replays = 0;
    /// Length of the run the kill moment was taken in, seconds.
    double length = 0;
    int valuesChecked = 0;
    size_t changes = 0;
    std::vector<std::string> failures;
};

/// Checks a save and trace a run left when it was killed at `killNs`, then the next start.
RoundResult checkLeft(const Options& o, const fs::path& dir, const fs::path& save, const fs::path& trace,
                      int64_t killNs) {
    RoundResult r;
    // The check's own connection may recover the WAL: it reads a copy, the next start the original.
    const fs::path copy = dir / "check-copy.db";
    copySave(save, copy);
    const SaveFile file = readSaveFile(copy);
    const Trace t = readTrace(trace);
    r.changes = t.ops.size();
    KillCheck check = checkKilledSave(t, file, killNs, o.marginMs * kMs);
    r.valuesChecked = check.valuesChecked;
    r.failures = std::move(check.failures);
    checkRestart(o, dir, save, file.rows, r.failures);
    return r;
}

std::vector<std::string> playArgs(const Options& o, const fs::path& save, const fs::path& trace) {
    return {"--headless", "--script", o.script, "--seconds", std::to_string(o.seconds), "--save", save.string(),
            "--store-trace", trace.string()};
}

/// Plays the script and kills it at `fraction` of its `length`. A run that ends before its kill
/// (the machine's load changes how long a run takes) is played again, killed at the same
/// fraction of the length it really had, so that nearly every round kills a running game.
RoundResult playRound(const Options& o, const fs::path& dir, double fraction, double length) {
    const fs::path save = dir / "save.db", trace = dir / "trace.txt";
    for (int attempt = 0;; ++attempt) {
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        RoundResult r;
        r.replays = attempt;
        Game game(o, dir, "run", playArgs(o, save, trace));
        if (!game.started()) {
            r.failures.push_back("cannot start " + o.torvik);
            return r;
        }
        const int64_t due = game.startedNs() + static_cast<int64_t>(fraction * length * 1e9);
        // Short naps rather than one sleep, to see when a run ends before its kill.
        int64_t endedNs = 0;
        for (int64_t now; !endedNs && (now = monotonicNs()) < due;) {
            if (game.ended()) {
                endedNs = now;
            } else {
                std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(due - now, 2 * kMs)));
            }
        }
        const int64_t killNs = endedNs ? endedNs : game.kill();
        // A process that exited by itself before the signal reached it ended first too.
        r.endedFirst = game.exit().exited;
        if (r.endedFirst && game.exit().code != 0) {
            r.failures.push_back("the run ended before its kill with " + exitText(game.exit()) + ": " +
                                 tail(dir / "run.err"));
        } else if (r.endedFirst && attempt < 2) {
            length = static_cast<double>(killNs - game.startedNs()) / 1e9;
            continue;
        }
        RoundResult checked = checkLeft(o, dir, save, trace, killNs);
        checked.failures.insert(checked.failures.begin(), r.failures.begin(), r.failures.end());
        checked.killAt = static_cast<double>(killNs - game.startedNs()) / 1e9;
        checked.endedFirst = r.endedFirst;
        checked.replays = attempt;
        checked.length = length;
        return checked;
    }
}

void printRound(const std::string& name, const RoundResult& r) {
    char head[160];
    std::snprintf(head, sizeof head, "%s  kill at %7.3f s of %.3f%s  %s  %d values due, %zu changes traced\n",
                  name.c_str(), r.killAt, r.length, r.endedFirst ? " (it had ended)" : r.replays ? " (played again)" : "",
                  r.failures.empty() ? "ok    " : "FAILED", r.valuesChecked, r.changes);
    std::string text = head;
    for (size_t i = 0; i < r.failures.size() && i < 12; ++i) text += "    " + r.failures[i] + "\n";
    if (r.failures.size() > 12) text += "    ... " + std::to_string(r.failures.size() - 12) + " more\n";
    std::cout << text << std::flush;
}

int runRounds(const Options& o, const fs::path& work) {
    const auto wallStart = std::chrono::steady_clock::now();
    // The unkilled run: its length sets the range of the kill moments, and it must keep it all.
    const fs::path measureDir = work / "full-run";
    fs::create_directories(measureDir);
    double length = 0;
    {
        Game game(o, measureDir, "run", playArgs(o, measureDir / "save.db", measureDir / "trace.txt"));
        const Exit e = game.wait(o.runLimit);
        const int64_t end = monotonicNs();
        length = static_cast<double>(end - game.startedNs()) / 1e9;
        if (!e.exited || e.code != 0) {
            std::cerr << "killpoints: the unkilled run of " << o.script << " ended with " << exitText(e) << ":\n"
                      << tail(measureDir / "run.err") << "\n";
            return 2;
        }
        RoundResult full = checkLeft(o, measureDir, measureDir / "save.db", measureDir / "trace.txt", end);
        full.killAt = full.length = length;
        printRound("unkilled run", full);
        if (!full.failures.empty()) return 1;
        if (full.changes == 0) {
            std::cerr << "killpoints: the unkilled run traced no store change: nothing would be checked\n";
            return 2;
        }
    }

    // One random moment in each of `rounds` equal slices of the run (as fractions of its
    // length): random, and spread over all of it even when the rounds are few.
    std::mt19937_64 random(o.seed);
    std::uniform_real_distribution<double> within(0, 1);
    std::vector<double> moments(static_cast<size_t>(o.rounds));
    for (size_t i = 0; i < moments.size(); ++i) moments[i] = (static_cast<double>(i) + within(random)) / o.rounds;
    std::shuffle(moments.begin(), moments.end(), random);

    std::vector<RoundResult> results(moments.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < moments.size();) {
            char name[32];
            std::snprintf(name, sizeof name, "round-%03zu", i + 1);
            const fs::path dir = work / name;
            results[i] = playRound(o, dir, moments[i], length);
            printRound("round " + std::to_string(i + 1) + "/" + std::to_string(moments.size()), results[i]);
            std::error_code ec;
            if (results[i].failures.empty() && !o.keep) fs::remove_all(dir, ec);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, o.jobs); ++j) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();

    size_t failed = 0, endedFirst = 0, withDue = 0, replayed = 0;
    long valuesChecked = 0;
    int tenths[10] = {};
    double first = 1e300, last = 0;
    for (const RoundResult& r : results) {
        failed += !r.failures.empty();
        endedFirst += r.endedFirst;
        replayed += r.replays > 0;
        withDue += r.valuesChecked > 0;
        valuesChecked += r.valuesChecked;
        first = std::min(first, r.killAt);
        last = std::max(last, r.killAt);
        ++tenths[std::clamp(static_cast<int>(r.killAt / r.length * 10), 0, 9)];
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("\nkill points: %zu rounds, %zu failed (seed %llu, %d jobs, %.0f s in all)\n", results.size(), failed,
                static_cast<unsigned long long>(o.seed), o.jobs, wall);
    std::printf("  run length %.3f s unkilled; kills from %.3f s to %.3f s; per tenth of the run:", length, first, last);
    for (int n : tenths) std::printf(" %d", n);
    std::printf("\n  rounds played again because the run ended before its kill: %zu; still ended first: %zu\n",
                replayed, endedFirst);
    std::printf("  values checked in killed saves: %ld (rounds with values due: %zu)\n", valuesChecked, withDue);
    std::printf("  restarts checked: %zu\n", results.size());
    if (withDue == 0) {
        std::printf("no kill found a value due: the run checked nothing\n");
        return 1;
    }
    return failed ? 1 : 0;
}

}  // namespace
}  // namespace killpoints

int main(int argc, char** argv) {
    using namespace killpoints;
    Options o;
    CLI::App app{"Kills the game at random moments of a script and checks the save it leaves.", "killpoints"};
    app.add_option("--torvik", o.torvik, "The game binary")->required()->check(CLI::ExistingFile);
    app.add_option("--script", o.script, "Script the game plays (it should end with a quit)")->check(CLI::ExistingFile);
    app.add_option("--rounds", o.rounds, "Kill rounds (default 300)")->check(CLI::Range(1, 100000));
    app.add_option("--seed", o.seed, "Seed of the kill moments (default 1)");
    app.add_option("--jobs", o.jobs, "Rounds played at once (default 1)")->check(CLI::Range(1, 64));
    app.add_option("--margin-ms", o.marginMs, "Changes older than this at the kill must be in the save (default 50)")
        ->check(CLI::Range(0, 10000));
    app.add_option("--seconds", o.seconds, "Game seconds a played run may last (default 900)")
        ->check(CLI::Range(0.0, 1e6));
    app.add_option("--restart-seconds", o.restartSeconds, "Game seconds of the city after each kill (default 3)")
        ->check(CLI::Range(0.0, 600.0));
    app.add_option("--work", o.work, "Folder for the rounds (default: a new one under $TMPDIR or /tmp)");
    app.add_flag("--keep", o.keep, "Keep the folders of passed rounds too (failed ones are always kept)");
    auto* check = app.add_option("--check-save", o.checkSave, "Check one save a killed run left, then restart on it");
    app.add_option("--check-trace", o.checkTrace, "Its store trace")->needs(check);
    app.add_option("--check-kill-ns", o.checkKillNs, "CLOCK_MONOTONIC nanoseconds of its kill")->needs(check);
    CLI11_PARSE(app, argc, argv);
    o.torvik = std::filesystem::absolute(o.torvik).string();

    if (!o.checkSave.empty()) {
        const std::filesystem::path save = std::filesystem::absolute(o.checkSave);
        RoundResult r = checkLeft(o, save.parent_path(), save, o.checkTrace, o.checkKillNs);
        printRound("check", r);
        return r.failures.empty() ? 0 : 1;
    }
    if (o.script.empty()) {
        std::cerr << "killpoints: --script is needed for kill rounds\n";
        return 2;
    }
    o.script = std::filesystem::absolute(o.script).string();
    std::filesystem::path work = o.work;
    if (work.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/killpoints-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("killpoints: cannot make a work folder");
            return 2;
        }
        work = pattern;
    }
    std::filesystem::create_directories(work);
    std::cout << "killpoints: " << o.rounds << " rounds of " << o.script << " in " << work.string() << "\n";
    const int code = killpoints::runRounds(o, std::filesystem::absolute(work));
    std::error_code ec;
    if (code == 0 && !o.keep && o.work.empty()) std::filesystem::remove_all(work, ec);
    if (code != 0) std::cout << "the folders of failed rounds are in " << work.string() << "\n";
    return code;
}
