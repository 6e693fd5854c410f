// Quit signals are noted for the frame loops, repeats of one request are not a second request,
// and a signal long after the first ends a quit that hangs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/loop/quit_signals.h"

using tv::QuitSignals;

namespace {

volatile std::sig_atomic_t earlierHandlerRan = 0;
extern "C" void earlierHandler(int) { earlierHandlerRan = 1; }

TEST(QuitSignals, TheFirstSignalIsNotedAndQuickRepeatsAreTheSameRequest) {
    std::signal(SIGHUP, earlierHandler);
    {
        QuitSignals signals;
        EXPECT_EQ(QuitSignals::caught(), 0);
        // A closed terminal: SIGHUP from the kernel and from the shell, then SIGTERM.
        std::raise(SIGHUP);
        std::raise(SIGHUP);
        std::raise(SIGTERM);
        EXPECT_EQ(QuitSignals::caught(), SIGHUP);
        EXPECT_STREQ(QuitSignals::name(QuitSignals::caught()), "SIGHUP");
        EXPECT_EQ(earlierHandlerRan, 0);
    }
    {
        QuitSignals again;
        EXPECT_EQ(QuitSignals::caught(), 0) << "a new run starts with no signal";
    }
    // The handler from before comes back.
    std::raise(SIGHUP);
    EXPECT_EQ(earlierHandlerRan, 1);
    std::signal(SIGHUP, SIG_DFL);
}

TEST(QuitSignals, ASignalWellAfterTheFirstEndsTheProcess) {
    const pid_t pid = fork();
    if (pid == 0) {
        QuitSignals signals;
        std::raise(SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        std::raise(SIGINT);
        _exit(QuitSignals::caught() == SIGINT ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

}  // namespace
