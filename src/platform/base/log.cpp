/*
 * Keeps a bounded history of log lines under a mutex and echoes the more severe ones to stderr.
 * The totals are counted apart from the kept lines, so they go on rising after old lines are
 * dropped, until a clear.
 */
#include "platform/base/log.h"

#include <algorithm>
#include <cstdio>

namespace tv {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (echo_ && level >= echoLevel_) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
    }
    ++written_;
    errors_ += level == LogLevel::Error;
    if (lines_.size() >= kKeptLines) lines_.pop_front();
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

// Takes no lock itself: count locks the mutex, which is not recursive.
bool Log::contains(std::string_view text) const { return count(text) > 0; }

size_t Log::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const LogLine& l) { return l.text == text; }));
}

size_t Log::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

size_t Log::errorsWritten() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

size_t Log::dropped() const {
    std::lock_guard lock(mutex_);
    // Each kept line was also counted, so this cannot go below zero: 5003 written, 5000 kept, 3
    // dropped.
    return written_ - lines_.size();
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    written_ = 0;
    errors_ = 0;
}

void Log::setEchoLevel(LogLevel level) {
    std::lock_guard lock(mutex_);
    echoLevel_ = level;
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

}  // namespace tv
