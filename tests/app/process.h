#pragma once
// Runs the real torvik binary the way a player or CI does, without a shell in between.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tvtest {

struct ProcessResult {
    int exitCode = -1;  ///< -1 when the process was ended by a signal.
    int signal = 0;     ///< The signal that ended it, 0 when it exited.
    std::string out, err;
};

/// Runs `program` with `args`; the environment is this process's with `env` laid over it (an
/// unset optional removes the variable). Output is collected through files in `dir`.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::optional<std::string>>& env,
                         const std::filesystem::path& dir);

}  // namespace tvtest
