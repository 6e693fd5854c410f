/*
 * Writes lines to a log and compares what it keeps in memory, what it counts and what it prints to
 * standard error. These are separate: old lines leave memory but stay counted, and the echo
 * settings limit the printing, not the keeping. Printed text is captured around the writes and
 * compared whole.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/base/log.h"

using namespace tv;

TEST(Log, KeepsABoundedTailButCountsEveryLine) {
    Log log;
    log.setEcho(false);
    const size_t extra = 25;
    for (size_t i = 0; i < Log::kKeptLines + extra; ++i) {
        if (i % 10 == 0) log.error("line " + std::to_string(i));
        else log.info("line " + std::to_string(i));
    }
    const std::vector<LogLine> lines = log.lines();
    ASSERT_EQ(lines.size(), Log::kKeptLines);
    EXPECT_EQ(lines.front().text, "line " + std::to_string(extra));
    EXPECT_EQ(lines.back().text, "line " + std::to_string(Log::kKeptLines + extra - 1));
    EXPECT_EQ(log.written(), Log::kKeptLines + extra);
    EXPECT_EQ(log.dropped(), extra);
    EXPECT_EQ(log.errorsWritten(), (Log::kKeptLines + extra + 9) / 10);
    EXPECT_FALSE(log.contains("line 0"));  // gone from memory
    EXPECT_TRUE(log.contains("line " + std::to_string(extra)));

    // Clearing resets the counters as well as the lines.
    log.clear();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(log.written(), 0u);
    EXPECT_EQ(log.dropped(), 0u);
}

TEST(Log, TheTerminalShowsLinesFromItsEchoLevelUpAndTheLogKeepsAll) {
    struct Case {
        std::optional<LogLevel> echoLevel;  // unset: the default
        const char* shown;
    };
    const Case cases[] = {
        {std::nullopt, "[warning] w\n[error] e\n"},
        {LogLevel::Info, "[info] i\n[warning] w\n[error] e\n"},
        {LogLevel::Warning, "[warning] w\n[error] e\n"},
        {LogLevel::Error, "[error] e\n"},
    };
    for (const Case& c : cases) {
        Log log;
        // The level is left alone when unset, so the first case tests the default itself.
        if (c.echoLevel) log.setEchoLevel(*c.echoLevel);
        ::testing::internal::CaptureStderr();
        log.info("i");
        log.warning("w");
        log.error("e");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.shown);
        ASSERT_EQ(log.lines().size(), 3u);
        EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
    }
    Log muted;
    muted.setEcho(false);
    ::testing::internal::CaptureStderr();
    muted.error("e");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(muted.contains("e"));
}
