// SaveStore under bad files and refusing disks: the game always goes on, nothing is lost
// that was committed, and an unusable file is kept aside, never overwritten.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <random>
#include <thread>

#include "store/store_test_util.h"
#include "support/test_support.h"

namespace {
using namespace tvtest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// A valid store with enough rows to fill many pages, as bytes.
std::string validStoreBytes(const TempDir& scratch) {
    auto file = scratch / "valid.db";
    {
        auto store = openStore(file);
        for (int i = 0; i < 400; ++i) {
            store->SetString("key_" + std::to_string(i),
                             std::string(200, static_cast<char>('a' + i % 26)));
        }
    }
    return readFile(file);
}

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

/// Builds a database with the given SQL, as any tool could.
std::function<void(const fs::path&)> sqlFile(std::string sql) {
    return [sql](const fs::path& file) {
        SqliteFile db(file);
        ASSERT_EQ(db.exec(sql), "");
    };
}

std::function<void(const fs::path&)> bytesFile(std::string bytes) {
    return [bytes](const fs::path& file) { writeFile(file, bytes); };
}

std::string withByte(std::string bytes, size_t at, char value) {
    bytes.at(at) = value;
    return bytes;
}

const char* kSchema =
    "CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK "
    "(type IN ('int','float','string')), value);";

struct CorruptCase {
    std::string name;
    std::function<void(const fs::path&)> make;
    /// Part of the reason the log line must give.
    std::string reason;
};

std::vector<CorruptCase> corruptCases(const TempDir& scratch) {
    std::string valid = validStoreBytes(scratch);
    return {
        {"garbage bytes", bytesFile(randomBytes(8192, 1)), "not a database"},
        {"a text file", bytesFile("moneys_save=100\n"), "not a database"},
        {"sqlite header then garbage",
         bytesFile(std::string("SQLite format 3\0", 16) + randomBytes(4080, 2)), ""},
        {"valid db truncated to half", bytesFile(valid.substr(0, valid.size() / 2)), ""},
        {"valid db truncated inside the first page", bytesFile(valid.substr(0, 1000)), ""},
        {"valid db with a damaged page", bytesFile([&] {
             std::string bytes = valid;
             // The b-tree page header and cell pointers of the fourth page.
             for (size_t i = 4096 * 3; i < 4096 * 3 + 64; ++i) bytes[i] = '\x5a';
             return bytes;
         }()),
         ""},
        {"store without the type column",
         sqlFile(
             "CREATE TABLE store(key TEXT PRIMARY KEY, value); INSERT INTO store VALUES ('a', 1)"),
         "table store has columns (key TEXT, value)"},
        {"store with another column",
         sqlFile("CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL, value, extra)"),
         "extra"},
        {"store with renamed columns",
         sqlFile("CREATE TABLE store(k TEXT PRIMARY KEY, t TEXT NOT NULL, v)"),
         "table store has columns"},
        {"store is a view",
         sqlFile("CREATE VIEW store AS SELECT 1 AS key, 'int' AS type, 1 AS value"), "view"},
        {"another program's database", sqlFile("CREATE TABLE scores(name TEXT, points INTEGER)"),
         "no table store"},
        // Headers this SQLite reads but may never write, or refuses as a format it does not know.
        {"write version 3 at byte 18", bytesFile(withByte(valid, 18, 3)), "could never be saved"},
        {"read version 3 at byte 19", bytesFile(withByte(valid, 19, 3)), "unsupported file format"},
        {"schema format 5 at byte 47", bytesFile(withByte(valid, 47, 5)), "unsupported file format"},
    };
}

TEST(SaveStoreFaults, ACorruptFileIsMovedAsideWithItsBytes) {
    TempDir scratch;
    for (const CorruptCase& c : corruptCases(scratch)) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto file = dir / "save.db";
        c.make(file);
        std::string original = readFile(file);

        QuietLog log;
        auto store = openStore(file, &log);
        EXPECT_TRUE(store->entries().empty());
        EXPECT_FALSE(store->writeFailing());
        // The writer may have made a fresh file already; never the old one in place.
        if (fs::exists(file)) {
            EXPECT_NE(readFile(file), original);
        }
        auto moved = corruptCopies(file);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(readFile(moved[0]), original);
        std::string line = log.lineWith({file.string(), moved[0].string()});
        EXPECT_NE(line, "") << "a log line names both paths";
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(log.errors(), 1u);

        // The game goes on with a fresh, valid file.
        store->SetInt("after", 1);
        store->close();
        QuietLog second;
        auto reopened = openStore(file, &second);
        EXPECT_EQ(reopened->GetInt("after"), 1);
        EXPECT_EQ(second.errors(), 0u);
        EXPECT_EQ(readFile(moved[0]), original);
    }
}

TEST(SaveStoreFaults, CompanionFilesMoveWithTheCorruptFile) {
    TempDir dir;
    auto file = dir / "save.db";
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"", randomBytes(4096, 3)},
        {"-wal", randomBytes(5000, 4)},
        {"-shm", randomBytes(32768, 5)}};
    for (const auto& [suffix, bytes] : parts) writeFile(file.string() + suffix, bytes);

    QuietLog log;
    auto store = openStore(file, &log);
    auto moved = corruptCopies(file);
    ASSERT_EQ(moved.size(), 1u);
    for (const auto& [suffix, bytes] : parts) {
        EXPECT_EQ(readFile(moved[0].string() + suffix), bytes) << suffix;
        // What is at the old names now belongs to the fresh store.
        if (fs::exists(file.string() + suffix)) {
            EXPECT_NE(readFile(file.string() + suffix), bytes);
        }
    }
}

std::string stampIn(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

TEST(SaveStoreFaults, AnExistingCorruptCopyIsNeverOverwritten) {
    TempDir dir;
    auto file = dir / "save.db";
    // Earlier copies under every name the next seconds could give.
    std::vector<fs::path> earlier;
    std::time_t now = std::time(nullptr);
    for (int s = 0; s < 5; ++s) {
        earlier.push_back(file.string() + ".corrupt-" + stampIn(now + s));
        writeFile(earlier.back(), "earlier copy " + std::to_string(s));
    }
    writeFile(file, "first garbage");
    QuietLog log;
    openStore(file, &log)->close();
    writeFile(file, "second garbage");
    openStore(file, &log)->close();

    for (size_t s = 0; s < earlier.size(); ++s) {
        EXPECT_EQ(readFile(earlier[s]), "earlier copy " + std::to_string(s));
    }
    auto moved = corruptCopies(file);
    ASSERT_EQ(moved.size(), earlier.size() + 2);
    std::vector<std::string> contents;
    for (const auto& m : moved) contents.push_back(readFile(m));
    EXPECT_EQ(std::count(contents.begin(), contents.end(), "first garbage"), 1);
    EXPECT_EQ(std::count(contents.begin(), contents.end(), "second garbage"), 1);
}

/// Values set while the folder refuses writes stay in memory, one error is logged however
/// often the writer retries, and everything reaches the file once the folder is writable.
TEST(SaveStoreFaults, AReadOnlyFolderKeepsValuesInMemoryUntilItIsWritable) {
    TempDir dir;
    auto file = dir / "save.db";
    PermissionsBind bind;
    setReadOnly(dir.path(), true);
    if (!bind.works(dir.path())) GTEST_SKIP() << "permissions do not bind here";

    QuietLog log;
    auto store = openStore(file, &log);
    store->SetInt("moneys_save", 100);
    store->SetFloat("player_posX", 1.5f);
    store->flush();
    EXPECT_TRUE(store->writeFailing());
    EXPECT_EQ(log.errors(), 1u);
    EXPECT_NE(log.lineWith({"cannot write", file.string()}), "");
    // Retries in the background and at every flush add no lines.
    store->SetInt("moneys_save", 150);
    std::this_thread::sleep_for(1200ms);
    store->flush();
    store->flush();
    EXPECT_EQ(log.errors(), 1u);
    EXPECT_EQ(store->GetInt("moneys_save"), 150);
    EXPECT_EQ(store->GetFloat("player_posX"), 1.5f);
    EXPECT_FALSE(fs::exists(file));

    setReadOnly(dir.path(), false);
    store->flush();
    EXPECT_FALSE(store->writeFailing());
    EXPECT_EQ(log.count("SaveStore: writing " + file.string() + " works again"), 1u);
    EXPECT_EQ(log.errors(), 1u);
    SqliteFile db(file);
    EXPECT_EQ(
        db.rows("SELECT key, value FROM store ORDER BY key"),
        (std::vector<std::vector<std::string>>{{"moneys_save", "150"}, {"player_posX", "1.5"}}));
}

/// Without the caller's help: the writer's own retry brings the values to the file.
TEST(SaveStoreFaults, TheWriterRetriesByItself) {
    TempDir dir;
    auto file = dir / "save.db";
    PermissionsBind bind;
    setReadOnly(dir.path(), true);
    if (!bind.works(dir.path())) GTEST_SKIP() << "permissions do not bind here";
    QuietLog log;
    auto store = openStore(file, &log);
    store->SetInt("a", 1);
    store->flush();
    ASSERT_TRUE(store->writeFailing());
    setReadOnly(dir.path(), false);
    for (int i = 0; i < 300 && store->writeFailing(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(store->writeFailing());
    EXPECT_EQ(SqliteFile(file).rows("SELECT value FROM store WHERE key = 'a'"),
              (std::vector<std::vector<std::string>>{{"1"}}));
}

/// A corrupt file in a folder that refuses the move is neither used nor touched until it can
/// be moved; then it goes aside and the values follow.
TEST(SaveStoreFaults, ACorruptFileThatCannotBeMovedIsLeftAlone) {
    TempDir dir;
    auto file = dir / "save.db";
    writeFile(file, randomBytes(4096, 6));
    std::string original = readFile(file);
    PermissionsBind bind;
    setReadOnly(dir.path(), true);
    if (!bind.works(dir.path())) GTEST_SKIP() << "permissions do not bind here";

    QuietLog log;
    auto store = openStore(file, &log);
    EXPECT_TRUE(store->entries().empty());
    EXPECT_TRUE(store->writeFailing());
    EXPECT_NE(log.lineWith({file.string(), file.string() + ".corrupt-", "could not be moved"}), "");
    store->SetInt("b", 2);
    store->flush();
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(log.errors(), 1u);

    setReadOnly(dir.path(), false);
    store->flush();
    EXPECT_FALSE(store->writeFailing());
    EXPECT_EQ(log.errors(), 1u);
    auto moved = corruptCopies(file);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readFile(moved[0]), original);
    store->close();
    EXPECT_EQ(openStore(file)->GetInt("b"), 2);
}

struct OddRowCase {
    std::string name;
    std::string insert;  ///< SQL that adds the one odd row
    std::string reason;  ///< part of the log line
};

/// Another tool's row in a form the store never writes costs that key only: it reads as
/// missing, so its reader takes the key's default, and the file with all its rows stays.
TEST(SaveStoreFaults, AnOddRowCostsOnlyItsOwnKey) {
    const std::vector<OddRowCase> cases = {
        {"float row holding the integer 50", "('maincar_posX', 'float', 50)",
         "row 'maincar_posX' of type 'float' holds an integer value 50"},
        {"int row holding text", "('a', 'int', 'x')", "row 'a' of type 'int' holds a text value"},
        {"int row holding a real", "('a', 'int', 3.0)", "a real value 3.0"},
        {"int row out of 32-bit range", "('a', 'int', 5000000000)", "5000000000"},
        {"float row holding a blob", "('f', 'float', x'00ff')", "blob"},
        {"float row out of float range", "('f', 'float', 1e300)", "a real value"},
        {"string row holding a number", "('s', 'string', 5)", "an integer value 5"},
        {"row of an unknown type", "('b', 'bool', 1)", "type 'bool'"},
        {"row with a null key", "(NULL, 'int', 1)", "key that is not text"},
    };
    for (const OddRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto file = dir / "save.db";
        sqlFile(std::string(kSchema) +
                "PRAGMA ignore_check_constraints = ON;"
                "INSERT INTO store VALUES ('moneys_save', 'int', 123456), ('maincar_posZ', 'float', 1083.5), "
                "('playername_save', 'string', 'Ivan'), " + c.insert)(file);

        QuietLog log;
        auto store = openStore(file, &log);
        std::vector<std::string> keys;
        for (const auto& e : store->entries()) keys.push_back(e.key);
        EXPECT_EQ(keys, (std::vector<std::string>{"maincar_posZ", "moneys_save", "playername_save"}));
        EXPECT_EQ(store->GetInt("moneys_save"), 123456);
        EXPECT_EQ(store->GetFloat("maincar_posZ"), 1083.5f);
        EXPECT_EQ(store->GetString("playername_save"), "Ivan");
        EXPECT_EQ(log.errors(), 1u);
        EXPECT_NE(log.lineWith({file.string(), c.reason, "reads as missing"}), "") << c.reason;
        EXPECT_TRUE(corruptCopies(file).empty());

        // Writing other keys leaves the row where it is.
        store->SetInt("moneys_save", 123000);
        store->close();
        EXPECT_EQ(SqliteFile(file).rows("SELECT count(*) FROM store")[0][0], "4");
        EXPECT_EQ(openStore(file)->GetInt("moneys_save"), 123000);
    }
}

/// Opens a store on a file that holds 123456 money while another process holds it with `lock`
/// for `hold`; returns after that process has let go.
std::unique_ptr<tv::SaveStore> openWhileLocked(const fs::path& file, const char* lock,
                                               std::chrono::milliseconds hold,
                                               std::chrono::milliseconds lockWait, QuietLog& log) {
    openStore(file)->SetInt("moneys_save", 123456);
    LockHolder holder(file, lock, hold);
    EXPECT_TRUE(holder.locked());
    tv::SaveStoreDef def;
    def.file = file;
    def.log = &log;
    def.lockWait = lockWait;
    return tv::SaveStore::open(def);
}

/// Another process that holds the file for a moment while the game starts is waited for.
TEST(SaveStoreFaults, ALockAtOpenIsWaitedFor) {
    for (const char* lock : kLocks) {
        SCOPED_TRACE(lock);
        TempDir dir;
        QuietLog log;
        auto start = std::chrono::steady_clock::now();
        auto store = openWhileLocked(dir / "save.db", lock, 400ms, 5000ms, log);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms) << "the lock was held";
        EXPECT_EQ(store->GetInt("moneys_save"), 123456);
        EXPECT_EQ(log.errors(), 0u);
        EXPECT_FALSE(store->writeFailing());
    }
}

/// A file still locked after the wait was not read, so it is never written, not even once the
/// lock is gone: the run plays on in memory, says so, and the file keeps what it had.
TEST(SaveStoreFaults, AFileThatStaysLockedIsNeitherReadNorWritten) {
    for (const char* lock : kLocks) {
        SCOPED_TRACE(lock);
        TempDir dir;
        auto file = dir / "save.db";
        QuietLog log;
        auto store = openWhileLocked(file, lock, 1000ms, 300ms, log);
        EXPECT_TRUE(store->entries().empty());
        EXPECT_TRUE(store->writeFailing());
        EXPECT_EQ(log.errors(), 1u);
        EXPECT_NE(log.lineWith({file.string(), "in use by another program", "0.3 s", "will not be kept"}), "");
        store->SetInt("moneys_save", 0);
        store->SetInt("new_key", 1);
        store->flush();
        store->close();

        QuietLog second;
        auto reopened = openStore(file, &second);
        EXPECT_EQ(reopened->GetInt("moneys_save"), 123456);
        EXPECT_FALSE(reopened->HasKey("new_key"));
        EXPECT_EQ(second.errors(), 0u);
        EXPECT_TRUE(corruptCopies(file).empty());
    }
}

/// The game leaves its file in WAL mode. In a folder it may not write to, the file is read as
/// it stands and the log says that progress cannot be saved there, once.
TEST(SaveStoreFaults, AWalFileInAReadOnlyFolderIsReadAndNotSaved) {
    TempDir dir;
    auto file = dir / "save.db";
    {
        auto store = openStore(file);
        store->SetInt("moneys_save", 123456);
        store->SetString("playername_save", "Ivan");
    }
    ASSERT_EQ(readFile(file).at(18), 2) << "the game's file is in WAL mode";
    PermissionsBind bind;
    setReadOnly(dir.path(), true);
    if (!bind.works(dir.path())) GTEST_SKIP() << "permissions do not bind here";

    QuietLog log;
    auto store = openStore(file, &log);
    EXPECT_EQ(store->GetInt("moneys_save"), 123456);
    EXPECT_EQ(store->GetString("playername_save"), "Ivan");
    EXPECT_NE(log.lineWith({file.string(), "progress cannot be saved there"}), "");
    EXPECT_EQ(log.lineWith({"integrity"}), "");
    store->SetInt("moneys_save", 5);
    store->flush();
    EXPECT_TRUE(store->writeFailing());
    EXPECT_EQ(log.errors(), 1u);
    EXPECT_TRUE(corruptCopies(file).empty());

    setReadOnly(dir.path(), false);
    store->flush();
    EXPECT_FALSE(store->writeFailing());
    store->close();
    EXPECT_EQ(openStore(file)->GetInt("moneys_save"), 5);
}

/// Runs `body` in a child process and returns what it reported as failures.
std::string inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string failures = body();
        (void)!write(fds[1], failures.data(), failures.size());
        _exit(failures.empty() ? 0 : 1);
    }
    close(fds[1]);
    std::string out;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) out += " child did not exit normally";
    return out;
}

/// A full disk, as a file size limit: writes fail, one error, values kept, then recovery.
TEST(SaveStoreFaults, AFullDiskKeepsValuesInMemoryUntilThereIsRoom) {
    TempDir dir;
    auto file = dir / "save.db";
    std::string failures = inChild([&]() -> std::string {
        std::string f;
        auto check = [&](bool ok, const char* what) {
            if (!ok) f += std::string(what) + "; ";
        };
        signal(SIGXFSZ, SIG_IGN);
        QuietLog log;
        auto store = openStore(file, &log);
        store->SetString("first", std::string(20000, 'a'));
        store->flush();
        check(!store->writeFailing(), "the first write works");
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit full = limit;
        full.rlim_cur = 16384;
        setrlimit(RLIMIT_FSIZE, &full);
        store->SetString("second", std::string(100000, 'b'));
        store->flush();
        check(store->writeFailing(), "a full disk makes writes fail");
        store->SetInt("third", 3);
        std::this_thread::sleep_for(700ms);
        store->flush();
        check(log.errors() == 1, "one error line");
        check(store->GetString("second").size() == 100000, "the value stays in memory");
        setrlimit(RLIMIT_FSIZE, &limit);
        store->flush();
        check(!store->writeFailing(), "writing works again");
        check(log.errors() == 1, "still one error line");
        store->close();
        auto reopened = openStore(file);
        check(reopened->GetString("second").size() == 100000 && reopened->GetInt("third") == 3,
              "the values reach the file");
        return f;
    });
    EXPECT_EQ(failures, "");
}

struct KillCase {
    std::chrono::milliseconds flushInterval;
    int rounds;
};

/// A process killed with SIGKILL keeps everything set more than 50 ms before, also when the
/// kill lands in the middle of a commit, and leaves a file that opens cleanly.
TEST(SaveStoreFaults, KeysSetMoreThan50msBeforeASigkillSurvive) {
    // About as many keys as the whole game has.
    constexpr int kEarly = 100;
    for (KillCase c : {KillCase{20ms, 3}, KillCase{1ms, 2}, KillCase{50ms, 1}}) {
        for (int round = 0; round < c.rounds; ++round) {
            SCOPED_TRACE("flush interval " + std::to_string(c.flushInterval.count()) +
                         " ms, round " + std::to_string(round));
            TempDir dir;
            auto file = dir / "save.db";
            // As in the game after its first run, the file exists: making a new one syncs.
            openStore(file)->SetInt("from_an_earlier_run", 1);
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            pid_t pid = fork();
            if (pid == 0) {
                close(ready[0]);
                QuietLog log;
                auto store = openStore(file, &log, c.flushInterval);
                for (int i = 0; i < kEarly; ++i) store->SetInt("early_" + std::to_string(i), i);
                store->SetString("playername_save", "Torvik");
                store->SetFloat("player_posX", 1068.53f);
                // More than 50 ms, the promise for intervals up to 20 ms (the default). With
                // the longest interval, 50 ms, the promise is that interval plus the commit.
                std::this_thread::sleep_for(c.flushInterval > 20ms ? c.flushInterval + 50ms : 55ms);
                (void)!write(ready[1], "k", 1);
                // Keep the writer busy so that the kill often lands inside a transaction.
                for (int n = 0;; ++n) {
                    store->SetString("late_" + std::to_string(n % 5000), std::string(300, 'z'));
                    if (n % 16 == 0) std::this_thread::sleep_for(100us);
                }
            }
            close(ready[1]);
            pollfd wait{ready[0], POLLIN, 0};
            ASSERT_EQ(poll(&wait, 1, 20000), 1);
            char byte;
            ASSERT_EQ(read(ready[0], &byte, 1), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(round * 7));
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            close(ready[0]);
            ASSERT_TRUE(WIFSIGNALED(status));

            QuietLog log;
            auto store = openStore(file, &log);
            EXPECT_EQ(log.errors(), 0u);
            EXPECT_TRUE(filesStartingWith(dir.path(), "save.db.corrupt").empty());
            for (int i = 0; i < kEarly; ++i) {
                ASSERT_EQ(store->GetInt("early_" + std::to_string(i)), i) << i;
                ASSERT_TRUE(store->HasKey("early_" + std::to_string(i)));
            }
            EXPECT_EQ(store->GetString("playername_save"), "Torvik");
            EXPECT_EQ(store->GetInt("from_an_earlier_run"), 1);
            EXPECT_EQ(store->GetFloat("player_posX"), 1068.53f);
        }
    }
}

/// Another process holding the file locked is a refusing disk too; Sets carry on meanwhile.
TEST(SaveStoreFaults, ALockedFileIsRetriedWithoutBlockingSets) {
    TempDir dir;
    auto file = dir / "save.db";
    openStore(file)->SetInt("a", 1);
    QuietLog log;
    auto store = openStore(file, &log);
    SqliteFile other(file);
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE; INSERT INTO store VALUES ('x', 'int', 9)"), "");
    store->SetInt("b", 2);
    store->flush();
    EXPECT_TRUE(store->writeFailing());
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) store->SetInt("c", i);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms) << "Sets never wait for the lock";
    ASSERT_EQ(other.exec("ROLLBACK"), "");
    store->flush();
    EXPECT_FALSE(store->writeFailing());
    EXPECT_EQ(log.errors(), 1u);
    store->close();
    auto reopened = openStore(file);
    EXPECT_EQ(reopened->GetInt("a"), 1);
    EXPECT_EQ(reopened->GetInt("b"), 2);
    EXPECT_EQ(reopened->GetInt("c"), 999);
    EXPECT_FALSE(reopened->HasKey("x"));
}

}  // namespace
