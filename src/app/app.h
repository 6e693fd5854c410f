#pragma once
// The torvik program as a function, so tests can run it in-process.
#include <iosfwd>
#include <string>
#include <vector>

namespace tv {

/// Exit code for a failure while running (a dump that could not be written).
constexpr int kExitRunFailed = 1;

/// Reads the command line, the settings and the script, opens the save store, loads the scene
/// and runs it; returns the exit code. `args` are the arguments after the program name.
int runApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tv
