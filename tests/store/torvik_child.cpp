/*
 * Starts the torvik binary with its own home folder and environment, then lets a test signal it or
 * wait for it to end. The constructor builds the environment and arguments, sends output to two
 * files, and spawns the process. wait() reaps the process and reads those files back. pid_ is
 * positive only while there is a child left to reap, and the other methods check it before acting.
 */
#include "store/torvik_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "support/test_support.h"

extern char** environ;

namespace tvtest {
namespace fs = std::filesystem;

TorvikChild::TorvikChild(const fs::path& home, const std::vector<std::string>& args,
                         const std::vector<std::string>& prefix,
                         const std::map<std::string, std::optional<std::string>>& env)
    : home_(home) {
    for (const char* d : {"config", "data"}) fs::create_directories(home / d);
    // Variables to replace; nullopt removes one. The caller's `env` is merged in afterwards, so
    // its entries win over these.
    std::map<std::string, std::optional<std::string>> over = {
        {"HOME", home.string()},          {"XDG_CONFIG_HOME", (home / "config").string()},
        {"XDG_DATA_HOME", (home / "data").string()}, {"TORVIK_ASSETS", TORVIK_ASSETS},
        {"LANG", "en_US.UTF-8"},          {"LC_ALL", std::nullopt},
        {"LC_MESSAGES", std::nullopt}};
    for (const auto& [name, value] : env) over[name] = value;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // An inherited "LANG=de_DE.UTF-8" has the name "LANG", which is in `over`, so it is
        // dropped and no name appears twice.
        if (!over.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : over) {
        if (value) envText.push_back(name + "=" + *value);
    }
    std::vector<std::string> argText = prefix;
    argText.push_back(TORVIK_BINARY);
    argText.insert(argText.end(), args.begin(), args.end());

    std::vector<char*> envp, argv;
    // These arrays point into the strings above, so envText and argText must not change until the
    // spawn. Both arrays end in a null pointer.
    for (auto& s : envText) envp.push_back(s.data());
    for (auto& s : argText) argv.push_back(s.data());
    envp.push_back(nullptr);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (home / "stdout.txt").string(), err = (home / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so a wrapper in `prefix` must be given with its path. On
    // failure pid_ stays -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

TorvikChild::~TorvikChild() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // Killing is not enough: without waitpid the child would remain as a zombie.
    int status = 0;
    waitpid(pid_, &status, 0);
}

void TorvikChild::signal(int number) const {
    if (pid_ > 0) ::kill(pid_, number);
}

TorvikChild::Ended TorvikChild::wait(std::chrono::milliseconds limit) {
    Ended ended;
    if (pid_ <= 0) {
        ended.err = "torvik did not start";
        return ended;
    }
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t done = 0;
    // waitpid returns 0 while the child is still running, so this polls every 10 ms until it ends
    // or time runs out.
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
        ended.timedOut = true;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    // The system may reuse a reaped pid, so it is forgotten here to keep later signals from
    // reaching another process.
    pid_ = -1;
    if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    ended.out = readFile(home_ / "stdout.txt");
    ended.err = readFile(home_ / "stderr.txt");
    return ended;
}

// Looks before checking the time, so an existing file succeeds even with a zero limit. It says
// nothing about whether the content is complete.
bool waitForFile(const fs::path& file, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace tvtest
