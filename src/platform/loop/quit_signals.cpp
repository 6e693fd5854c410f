#include "platform/loop/quit_signals.h"

#include <ctime>

namespace tv {

namespace {

volatile std::sig_atomic_t caughtSignal = 0;
// When the first signal came, on the monotonic clock; only the handler touches it.
timespec firstAt = {};

// A closed terminal sends SIGHUP twice (from the kernel and from the shell), a log-out follows
// SIGHUP with SIGTERM: repeats this soon belong to the same request to quit.
constexpr time_t kRepeatGrace = 1;

// Async-signal-safe: a flag and a clock, or for a later signal the default action.
extern "C" void onQuitSignal(int signal) {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (caughtSignal == 0) {
        firstAt = now;
        caughtSignal = signal;
        return;
    }
    const bool repeat = now.tv_sec - firstAt.tv_sec < kRepeatGrace ||
                        (now.tv_sec - firstAt.tv_sec == kRepeatGrace && now.tv_nsec < firstAt.tv_nsec);
    if (repeat) return;
    // A player who asks again while the quit hangs gets what the signal does without us. The
    // signal is blocked while its handler runs, so it lands as soon as this returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

QuitSignals::QuitSignals() {
    caughtSignal = 0;
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) sigaddset(&action.sa_mask, s);
    // Reads and waits go on after the handler; the loops see the flag at their next frame.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &before_[i]);
}

QuitSignals::~QuitSignals() {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &before_[i], nullptr);
}

int QuitSignals::caught() { return caughtSignal; }

const char* QuitSignals::name(int signal) {
    switch (signal) {
        case SIGHUP: return "SIGHUP";
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "a signal";
    }
}

}  // namespace tv
