#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

/// The engine log: every line goes to stderr (unless muted) and is kept for tests and state dumps.
class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    std::vector<LogLine> lines() const;
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;
    void clear();
    /// Tests mute stderr; the lines are still kept.
    void setEcho(bool echo) { echo_ = echo; }

private:
    mutable std::mutex mutex_;  // the store's writer thread logs too
    std::vector<LogLine> lines_;
    bool echo_ = true;
    static constexpr size_t kMaxLines = 100000;  // a soak run must not grow without bound
};

}  // namespace tv
