#pragma once
// SIGHUP, SIGINT and SIGTERM (a closed terminal, a log-out, Ctrl+C) end a run the way a quit
// does: the handler only notes the signal, and the frame loops look at it once a frame and leave
// through the quit steps, which save the game. Repeats within a second are part of the same
// request; a signal after that, while the quit still runs, ends the process at once, as the
// signal would have without the handler.
#include <csignal>

namespace tv {

class QuitSignals {
public:
    /// Catches the three signals for as long as it lives; the handlers before it come back
    /// when it goes. A new one starts with no signal caught.
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    /// The signal that asked the run to end, 0 while none has.
    static int caught();
    /// The signal's name ("SIGTERM"), for the log.
    static const char* name(int signal);

private:
    static constexpr int kSignals[] = {SIGHUP, SIGINT, SIGTERM};
    struct sigaction before_[3] = {};
};

}  // namespace tv
