#pragma once
// Ctrl-C (SIGINT) and SIGTERM during a long command: the handler only notes
// the signal; the command sees it between its steps, stops in order and ends
// with the shell's status for the signal (128 + its number). A second signal
// of the same kind ends the process at once.

namespace krvhost {

// Catches SIGINT and SIGTERM from now on.
void CatchInterrupts();
// The signal that arrived since CatchInterrupts (0: none).
int InterruptSignal();
// The name of a signal as the shell says it: "SIGINT", "SIGTERM".
const char* SignalName(int signal);
// Forgets a noted signal (tests).
void ClearInterrupt();

}  // namespace krvhost
