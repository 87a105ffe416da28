#pragma once
// The parts that the machine finished and whose booking could not be written
// (a full disk, a file that is not writable): they are not booked, so the job
// would have them machined again. The booking keeps them in a small record in
// the status-files folder, "UnbookedParts.txt", replaced atomically, which
// every later job and run names until the operator has settled the parts and
// deleted it; and it notes them in this process for the command that runs.
//
// Record lines, tab-separated: part (BG name), local time, the file that could
// not be written, the system's reason. Lines starting with "#" explain the
// record to whoever opens it.

#include <filesystem>
#include <string>
#include <vector>

namespace krv {

struct UnbookedPart {
    std::string part;            // BG name
    std::string when;            // local time "YYYY-MM-DD HH:MM:SS"
    std::filesystem::path file;  // the file whose writing failed
    std::string reason;          // the system's reason ("No space left on device")
};

inline constexpr const char* kUnbookedPartsFileName = "UnbookedParts.txt";

// The record in a status-files folder.
std::filesystem::path UnbookedPartsFile(const std::filesystem::path& statusDirectory);

// The parts of a record; empty when there is none. Malformed lines are skipped.
std::vector<UnbookedPart> ReadUnbookedParts(const std::filesystem::path& record);

// Adds parts to the record (what it holds already stays). False, with the
// file and the reason in *error, when it cannot be written.
bool AddUnbookedParts(const std::filesystem::path& record, const std::vector<UnbookedPart>& parts,
                      std::string* error = nullptr);

// The names of the parts in a list of them, each once, in order: "BGE00001.01, BGE00001.02".
std::string UnbookedPartNames(const std::vector<UnbookedPart>& parts);

// A booking of this process that could not be written: the parts, and where
// they are kept (record empty, with recordError, when that failed as well).
struct BookingFailure {
    std::vector<UnbookedPart> parts;
    std::filesystem::path record;
    std::string recordError;
};
void NoteBookingFailure(const BookingFailure& failure);
// Every failure noted in this process, in order (thread-safe).
std::vector<BookingFailure> BookingFailures();

}  // namespace krv
