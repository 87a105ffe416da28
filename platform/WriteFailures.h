#pragma once
// Failed writes of data files, with the file and the system's reason, for the
// callers that report them. AtomicFileWriter notes each failure here on the
// thread that wrote: the last one stays until the next is noted (or cleared),
// and a WriteFailureLog collects every failure of its thread while it lives,
// so that a caller deep above the writer (a booking that writes several files)
// can say which files failed and why.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace krv {

struct WriteFailure {
    std::filesystem::path file;  // the file that was to be written
    int error = 0;               // errno of the call that failed (0 when unknown)

    // "cannot write <file>: No space left on device".
    std::string Text() const;
    // The system's reason alone ("No space left on device"; "unknown cause").
    std::string Reason() const;
};

// Notes a failure on this thread: it becomes the last one and reaches every
// WriteFailureLog of the thread.
void NoteWriteFailure(const WriteFailure& failure);
// The last failure noted on this thread, if any.
std::optional<WriteFailure> LastWriteFailure();
void ClearLastWriteFailure();

class WriteFailureLog {
public:
    WriteFailureLog();
    ~WriteFailureLog();
    WriteFailureLog(const WriteFailureLog&) = delete;
    WriteFailureLog& operator=(const WriteFailureLog&) = delete;

    // The failures noted on this thread since the log was made, in order.
    const std::vector<WriteFailure>& Failures() const { return failures_; }
    bool Empty() const { return failures_.empty(); }

private:
    friend void NoteWriteFailure(const WriteFailure& failure);
    std::vector<WriteFailure> failures_;
    WriteFailureLog* outer_ = nullptr;
};

}  // namespace krv
