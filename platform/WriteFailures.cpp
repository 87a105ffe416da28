/*
 * Keeps failed writes per thread: the last one in t_last, and a chain of logs from t_innermost
 * through outer_, which NoteWriteFailure walks to give each log its own copy.
 */
#include "platform/WriteFailures.h"

#include <cstring>

namespace krv {

namespace {

thread_local std::optional<WriteFailure> t_last;
thread_local WriteFailureLog* t_innermost = nullptr;

}  // namespace

std::string WriteFailure::Reason() const
{
    return error != 0 ? std::string(std::strerror(error)) : std::string("unknown cause");
}

std::string WriteFailure::Text() const
{
    return "cannot write " + file.string() + ": " + Reason();
}

void NoteWriteFailure(const WriteFailure& failure)
{
    t_last = failure;
    for (WriteFailureLog* log = t_innermost; log != nullptr; log = log->outer_)
        log->failures_.push_back(failure);
}

std::optional<WriteFailure> LastWriteFailure()
{
    return t_last;
}

void ClearLastWriteFailure()
{
    t_last.reset();
}

// Links itself in front of the thread's chain, so that an inner and an outer log both collect.
WriteFailureLog::WriteFailureLog() : outer_(t_innermost)
{
    t_innermost = this;
}

WriteFailureLog::~WriteFailureLog()
{
    // Logs end in the reverse order of their making (they live on the stack).
    t_innermost = outer_;
}

}  // namespace krv
