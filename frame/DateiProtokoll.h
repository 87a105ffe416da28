#pragma once
// The error protocol: time-stamped lines appended to named text files in the
// host's error protocol directory; and the process log, one such file per day.
// Appends from all threads are serialised, one line at a time.

#include <string>

class CDateiProtokoll {
public:
    // Appends "<hh:mm:ss> <text>\n" (without time: " <text>\n") to
    // "<error protocol directory>/<fileName>.txt", creating the file. Dropped
    // without a report when the file cannot be opened or no directory is set.
    // The flag does not change what is written.
    static void AddErrorBasis(const std::string& fileName, const std::string& text, bool withTime = true,
                              bool flag = false);
};

// Appends to today's process log "ProcessLog_<day>_<month>_<year>" through
// AddErrorBasis. The caller checks the "PROCESS_LOG" switch (AddProcessLog).
void AddProcessLogEntry(const std::string& text, bool withTime = true, bool flag = false);
