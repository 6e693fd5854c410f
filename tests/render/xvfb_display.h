#pragma once
// A private virtual X display for tests that open a window: starts Xvfb on a free display
// number and points DISPLAY at it, or uses the display already there when Xvfb is missing.
// Only a few windows draw at once (a slot held by a file lock across test processes): the
// software rasteriser takes every core, and window tests play in real time, so a crowd of them
// made each other miss their moments.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tvtest {

class XvfbDisplay {
public:
    XvfbDisplay() {
        takeSlot();
        const std::string xvfb = findOnPath("Xvfb");
        if (xvfb.empty()) {
            const char* d = std::getenv("DISPLAY");
            if (d && *d) {
                ok_ = true;
                why_ = "using DISPLAY=" + std::string(d);
            } else {
                why_ = "Xvfb is not installed (package xvfb) and there is no DISPLAY";
            }
            return;
        }
        for (int n = 90 + static_cast<int>(getpid() % 50); n < 200 && !ok_; ++n) {
            const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(sock) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            const std::string display = ":" + std::to_string(n);
            pid_ = fork();
            if (pid_ == 0) {
                execl(xvfb.c_str(), "Xvfb", display.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 100 && !std::filesystem::exists(sock); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                int status = 0;
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
            }
            if (pid_ > 0 && std::filesystem::exists(sock)) {
                ok_ = true;
                why_ = "Xvfb on " + display;
                setenv("DISPLAY", display.c_str(), 1);
            } else {
                stop();
            }
        }
        if (!ok_ && why_.empty()) why_ = "Xvfb did not start";
    }
    ~XvfbDisplay() {
        stop();
        if (slot_ >= 0) close(slot_);  // the lock goes with the descriptor
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }

    static std::string findOnPath(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::string p = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= p.size()) {
            const size_t end = p.find(':', start);
            const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const std::filesystem::path f = std::filesystem::path(dir.empty() ? "." : dir) / name;
            if (access(f.c_str(), X_OK) == 0) return f.string();
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return "";
    }

private:
    /// Waits for one of max(2, cores / 4) window slots (TORVIK_TEST_WINDOWS overrides).
    void takeSlot() {
        int slots = std::max(2, static_cast<int>(std::thread::hardware_concurrency()) / 4);
        if (const char* e = std::getenv("TORVIK_TEST_WINDOWS"); e && std::atoi(e) > 0) slots = std::atoi(e);
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "torvik-test-windows";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        for (;;) {
            for (int i = 0; i < slots; ++i) {
                const std::string f = (dir / ("slot-" + std::to_string(i))).string();
                const int fd = open(f.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
                if (fd < 0) return;  // no lock to be had: draw without one
                if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    slot_ = fd;
                    return;
                }
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    int slot_ = -1;

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    pid_t pid_ = -1;
    bool ok_ = false;
    std::string why_;
};

// Runs a window in a child process: the GL driver and D-Bus keep allocations to process exit,
// which the leak checker would blame on us, and a driver crash fails one test, not the run.
inline int inChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tvtest
