// The shipped city through the real binary, with the save file in the states players meet:
// a quit signal, another tool's odd row, another program's lock, a header this SQLite cannot
// write, a read-only folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <thread>

#include <nlohmann/json.hpp>

#include "render/xvfb_display.h"
#include "store/store_test_util.h"
#include "store/torvik_child.h"
#include "support/test_support.h"

namespace {
using namespace tvtest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

constexpr auto kRunLimit = 120s;

/// Headless city runs of `seconds` game seconds on `save`, with a dump at the end.
std::vector<std::string> cityArgs(const TempDir& dir, const fs::path& save, const std::string& seconds) {
    return {"--headless", "--scene", "2", "--seconds", seconds, "--save", save.string(),
            "--dump", (dir / "end.json").string()};
}

nlohmann::json dumpOf(const TempDir& dir) { return nlohmann::json::parse(readFile(dir / "end.json")); }

bool logHas(const nlohmann::json& dump, const std::string& part) {
    for (const auto& line : dump["log"]) {
        if (line["text"].get<std::string>().find(part) != std::string::npos) return true;
    }
    return false;
}

Rows storeRows(const fs::path& save) {
    return SqliteFile(save).rows("SELECT key, type, value FROM store ORDER BY key");
}

std::string valueOf(const fs::path& save, const std::string& key) {
    Rows rows = SqliteFile(save).rows("SELECT value FROM store WHERE key = '" + key + "'");
    return rows.empty() ? "(missing)" : rows[0][0];
}

void writeSave(const fs::path& save, const std::string& sql) {
    SqliteFile db(save);
    ASSERT_EQ(db.exec("CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK "
                      "(type IN ('int','float','string')), value);" + sql),
              "");
}

/// Game time stands still at 0.5 s for a few real seconds, well before the first timed write
/// of the wallet (2 s) and of the positions (2.5 s): whatever of those reaches the file comes
/// from the quit steps.
std::string holdEarly(const TempDir& dir) {
    writeFile(dir / "hold.txt", "at 0.5 sleep 4\n");
    return (dir / "hold.txt").string();
}

/// Waits until the running game has stored `key`: its scene is then up and playing.
bool waitForKey(const fs::path& save, const std::string& key) {
    if (!waitForFile(save, 60s)) return false;
    for (int i = 0; i < 6000; ++i) {
        if (valueOf(save, key) != "(missing)") return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

void expectQuitWrites(const fs::path& save) {
    for (const char* key : {"moneys_save", "goldparts_save", "player_posX", "player_rotY", "maincar_posX",
                            "maincar_rotY"}) {
        EXPECT_NE(valueOf(save, key), "(missing)") << key;
    }
    // Closed cleanly: the write-ahead log was folded into the file and removed.
    EXPECT_FALSE(fs::exists(save.string() + "-wal"));
}

/// Starts the city, sends `number` once it plays and checks that the run quit as a quit does.
void expectSignalQuits(const TempDir& dir, const fs::path& save, const std::vector<std::string>& args,
                       int number, const std::map<std::string, std::optional<std::string>>& env = {}) {
    TorvikChild game(dir.path(), args, {}, env);
    ASSERT_TRUE(game.started());
    // The language is stored when the city's components are made.
    ASSERT_TRUE(waitForKey(save, "language"));
    game.signal(number);
    const TorvikChild::Ended end = game.wait(kRunLimit);
    ASSERT_FALSE(end.timedOut);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exitCode, 0) << end.err;
    expectQuitWrites(save);
}

TEST(CityStore, AQuitSignalEndsAHeadlessRunThroughItsQuitSteps) {
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        TempDir dir;
        const fs::path save = dir / "save.db";
        std::vector<std::string> args = cityArgs(dir, save, "600");
        args.insert(args.end(), {"--script", holdEarly(dir)});
        expectSignalQuits(dir, save, args, number);
        const nlohmann::json dump = dumpOf(dir);
        EXPECT_LE(dump["time"].get<double>(), 0.51) << "the signal, not the run's length, ended it";
        EXPECT_TRUE(logHas(dump, std::string("SIG") + sigabbrev_np(number) + " ends the run"));
    }
}

TEST(CityStore, AQuitSignalClosesTheWindowThroughItsQuitSteps) {
    XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    TempDir dir;
    const fs::path save = dir / "save.db";
    // The window keeps real time: the signal comes well before the first timed writes at 2 s.
    // SIGHUP, as from a closed terminal: SDL turns only SIGINT and SIGTERM into a quit itself.
    expectSignalQuits(dir, save, {"--scene", "2", "--seconds", "600", "--save", save.string()}, SIGHUP,
                      {{"WAYLAND_DISPLAY", std::nullopt},
                       {"SDL_VIDEODRIVER", std::nullopt},
                       {"LIBGL_ALWAYS_SOFTWARE", "1"},
                       {"ASAN_OPTIONS", "detect_leaks=0"}});
}

/// A position key another tool wrote as an integer reads as missing: the car takes the start
/// point for that coordinate, everything else of the save is kept, and nothing is moved aside.
TEST(CityStore, AnOddRowCostsTheCityOnlyThatKey) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    writeSave(save, "INSERT INTO store VALUES ('moneys_save', 'int', 123456), ('maincar_posX', 'float', 50),"
                    "('maincar_posY', 'float', 20.65), ('maincar_posZ', 'float', 1083.5)");
    // Past the first timed write of the car's record (2.5 s).
    TorvikChild game(dir.path(), cityArgs(dir, save, "3"));
    const TorvikChild::Ended end = game.wait(kRunLimit);
    ASSERT_EQ(end.exitCode, 0) << end.err;
    EXPECT_NE(end.err.find("row 'maincar_posX' of type 'float' holds an integer value 50"), std::string::npos)
        << end.err;
    EXPECT_TRUE(corruptCopies(save).empty());
    EXPECT_EQ(valueOf(save, "moneys_save"), "123456");
    EXPECT_NEAR(std::stod(valueOf(save, "maincar_posX")), 1034.5, 0.3) << "the start point's x";
    EXPECT_NEAR(std::stod(valueOf(save, "maincar_posZ")), 1083.5, 0.3) << "the stored z";
}

/// A save another program holds locked for longer than the game waits is played without
/// saving and left exactly as it was.
TEST(CityStore, ASaveHeldLockedIsNeverOverwritten) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    writeSave(save, "INSERT INTO store VALUES ('moneys_save', 'int', 123456)");
    const Rows before = storeRows(save);
    {
        LockHolder holder(save, kLocks[0], 9s);
        ASSERT_TRUE(holder.locked());
        TorvikChild game(dir.path(), cityArgs(dir, save, "3"));
        const TorvikChild::Ended end = game.wait(kRunLimit);
        ASSERT_EQ(end.exitCode, 0) << end.err;
        EXPECT_NE(end.err.find(save.string() + " is in use by another program"), std::string::npos) << end.err;
        EXPECT_NE(end.err.find("will not be kept"), std::string::npos) << end.err;
    }
    EXPECT_EQ(storeRows(save), before);
    EXPECT_TRUE(corruptCopies(save).empty());
}

/// A header this SQLite reads but would never write, or refuses outright, goes aside with its
/// bytes; the run saves to a fresh file and the next start reads it.
TEST(CityStore, ASaveTheGameCannotWriteIsMovedAside) {
    for (const auto& [at, value, reason] :
         {std::tuple{18, 3, "could never be saved"}, std::tuple{47, 5, "unsupported file format"}}) {
        SCOPED_TRACE("byte " + std::to_string(at));
        TempDir dir;
        const fs::path save = dir / "save.db";
        writeSave(save, "INSERT INTO store VALUES ('moneys_save', 'int', 123456)");
        std::string bytes = readFile(save);
        bytes.at(static_cast<size_t>(at)) = static_cast<char>(value);
        writeFile(save, bytes);

        TorvikChild game(dir.path(), cityArgs(dir, save, "3"));
        const TorvikChild::Ended end = game.wait(kRunLimit);
        ASSERT_EQ(end.exitCode, 0) << end.err;
        EXPECT_NE(end.err.find(reason), std::string::npos) << end.err;
        const auto moved = corruptCopies(save);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(readFile(moved[0]), bytes);
        EXPECT_NE(end.err.find("moved it to " + moved[0].string()), std::string::npos) << end.err;
        // The fresh file holds this run.
        EXPECT_EQ(valueOf(save, "moneys_save"), "0");
        EXPECT_NE(valueOf(save, "maincar_posX"), "(missing)");
    }
}

/// The game's own WAL file in a folder the player may not write to: played from what it holds,
/// with the word that progress is not saved there, and left alone.
TEST(CityStore, AWalSaveInAReadOnlyFolderIsPlayedWithoutSaving) {
    // Root passes permission bits; the game runs without the capabilities that let it.
    std::vector<std::string> prefix;
    if (geteuid() == 0) {
        const std::string setpriv = XvfbDisplay::findOnPath("setpriv");
        if (setpriv.empty()) GTEST_SKIP() << "running as root without setpriv";
        prefix = {setpriv, "--bounding-set", "-dac_override,-dac_read_search"};
    }
    TempDir dir;
    const fs::path folder = dir / "saves";
    fs::create_directories(folder);
    const fs::path save = folder / "save.db";
    {
        auto store = openStore(save);
        store->SetInt("moneys_save", 123456);
    }
    const std::string bytes = readFile(save);
    ASSERT_EQ(bytes.at(18), 2) << "the game leaves its file in WAL mode";
    setReadOnly(folder, true);

    TorvikChild game(dir.path(), cityArgs(dir, save, "3"), prefix);
    const TorvikChild::Ended end = game.wait(kRunLimit);
    setReadOnly(folder, false);
    ASSERT_EQ(end.exitCode, 0) << end.err;
    EXPECT_NE(end.err.find(save.string() + " was read, but progress cannot be saved there"), std::string::npos)
        << end.err;
    EXPECT_EQ(end.err.find("integrity"), std::string::npos) << end.err;
    EXPECT_EQ(dumpOf(dir)["store"]["moneys_save"]["value"], 123456);
    EXPECT_EQ(readFile(save), bytes);
    EXPECT_TRUE(corruptCopies(save).empty());
}

}  // namespace
