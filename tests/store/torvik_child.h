#pragma once
// The real torvik binary as a child process that keeps running while the test acts on it
// (sends it a signal, holds its save locked), in a private home with a fixed language.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tvtest {

class TorvikChild {
public:
    /// Starts `prefix` (a wrapper such as setpriv, may be empty) then torvik with `args`. Output
    /// goes to files in `home`, which also holds the private config and data folders.
    TorvikChild(const std::filesystem::path& home, const std::vector<std::string>& args,
                const std::vector<std::string>& prefix = {},
                const std::map<std::string, std::optional<std::string>>& env = {});
    ~TorvikChild();
    TorvikChild(const TorvikChild&) = delete;
    TorvikChild& operator=(const TorvikChild&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int number) const;

    struct Ended {
        int exitCode = -1;  ///< -1 when a signal ended it
        int signal = 0;
        bool timedOut = false;
        std::string out, err;
    };
    /// Waits for the end; after `limit` the child is killed and counts as timed out.
    Ended wait(std::chrono::milliseconds limit);

private:
    std::filesystem::path home_;
    pid_t pid_ = -1;
};

/// Waits up to `limit` for `file` to exist.
bool waitForFile(const std::filesystem::path& file, std::chrono::milliseconds limit);

}  // namespace tvtest
