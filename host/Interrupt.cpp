#include "host/Interrupt.h"

#include <csignal>

namespace krvhost {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void NoteSignal(int signal)
{
    g_signal = signal;
    // The next one of its kind is not caught: a command that does not stop
    // can still be ended.
    std::signal(signal, SIG_DFL);
}

}  // namespace

void CatchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int InterruptSignal()
{
    return g_signal;
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
    }
}

void ClearInterrupt()
{
    g_signal = 0;
}

}  // namespace krvhost
