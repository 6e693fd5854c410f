#pragma once
// A line per change of the store, written the moment the game makes it, for tools that check
// what a killed run kept (scripts/killpoints.sh). Each line reaches the file in one write(2)
// on a descriptor opened with O_APPEND and nothing is buffered in the process, so every line
// made before a SIGKILL is in the file.
//
// Line format (one per change, fields split by single spaces):
//   <CLOCK_MONOTONIC ns> set <key> <int|float|string> <value>
//   <CLOCK_MONOTONIC ns> deleteall
// Keys and text values are escaped: a backslash is "\\", a space, a control byte and DEL are
// "\xHH"; every other byte (UTF-8 included) stands as it is. A float is its shortest form that
// reads back as the same float.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/save_store.h"

namespace tv::store {

/// Nanoseconds of CLOCK_MONOTONIC: the trace's clock, comparable across processes.
int64_t monotonicNs();

class StoreTrace {
public:
    /// Opens `file` for appending (made when missing); null with `error` when it cannot.
    static std::unique_ptr<StoreTrace> open(const std::filesystem::path& file, std::string& error);
    ~StoreTrace();
    StoreTrace(const StoreTrace&) = delete;
    StoreTrace& operator=(const StoreTrace&) = delete;

    void set(std::string_view key, const StoreValue& value);
    void deleteAll();

private:
    explicit StoreTrace(int fd) : fd_(fd) {}
    void write();

    int fd_;
    std::string line_;  // reused: a traced Set allocates only when a line outgrows it
};

/// One change as a trace line holds it.
struct TraceOp {
    int64_t ns = 0;
    bool deleteAll = false;
    std::string key;
    StoreValue value;
};

/// The line (without its newline) a change is traced as.
std::string traceLine(const TraceOp& op);
/// Reads one line (without its newline); nothing when it is not a trace line.
std::optional<TraceOp> parseTraceLine(std::string_view line);

}  // namespace tv::store
