#include "platform/base/log.h"

#include <algorithm>
#include <cstdio>

namespace tv {

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (echo_) {
        std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Error ? "error" : "info",
                     static_cast<int>(text.size()), text.data());
    }
    if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 2);
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool Log::contains(std::string_view text) const { return count(text) > 0; }

size_t Log::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const LogLine& l) { return l.text == text; }));
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace tv
