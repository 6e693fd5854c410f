#pragma once
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

/// In rising order: a terminal shows the lines at or above its echo level.
enum class LogLevel { Info, Warning, Error };

/// "info", "warning", "error".
const char* logLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

/// The engine log. Lines at or above the echo level go to stderr; the latest kKeptLines of all
/// levels are kept for tests and state dumps, so that a long run neither grows without bound
/// nor writes all of its history into every dump.
class Log {
public:
    /// Enough for the lines of the last minutes of play, which is what a dump is read for.
    static constexpr size_t kKeptLines = 5000;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    /// The kept lines, oldest first.
    std::vector<LogLine> lines() const;
    /// Among the kept lines.
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;
    /// Lines written since the start (or the last clear), kept or not, and the errors among them.
    size_t written() const;
    size_t errorsWritten() const;
    /// Lines written but no longer kept.
    size_t dropped() const;
    void clear();
    /// A player's terminal shows warnings and errors; a verbose run shows everything.
    void setEchoLevel(LogLevel level);
    /// Tests mute stderr; the lines are still kept.
    void setEcho(bool echo);

private:
    mutable std::mutex mutex_;  // the store's writer thread logs too
    std::deque<LogLine> lines_;
    size_t written_ = 0;
    size_t errors_ = 0;
    LogLevel echoLevel_ = LogLevel::Warning;
    bool echo_ = true;
};

}  // namespace tv
