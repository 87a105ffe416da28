#pragma once
// Editing the machine-variables file "SYSTEM_DATA.TXT" in place, line by line,
// so that the comments, the order of the lines and the alignment of the values
// stay as the operator wrote them. These are the base versions of the machine
// access object's operations of the same names; the access object forwards to
// them.
//
// Lines are matched by a case-sensitive prefix (a key also matches a longer
// name that begins with it); the first match counts. Every automatic change
// leaves a dated note at the end of the file's head comment.
//
// Writing: every change of the file runs under SystemDataMutex() (the PLC
// client updates from the worker thread, the host upgrades from its own), is
// made on the whole line array first and then replaces the file atomically
// (temporary file, rename), so a failure leaves the old file untouched.
// Lines keep their bytes; the line ending of the file (LF, or CR LF when its
// first line ends so) is kept for every line written.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "frame/ErrorResult.h"

namespace krv {

class SystemDataMaintenance {
public:
    using Lines = std::vector<std::string>;
    // The machine's upgrade step (CheckSpannhoehen): the lines and the file's
    // old version (0 when the file has no version line); false stops the upgrade.
    using UpgradeStep = std::function<bool(Lines& lines, double oldVersion)>;

    // Index of the first line that begins with key, -1 when none. An empty key
    // matches the first line.
    static int FindVariablenZeile(const Lines& lines, std::string_view key);
    // Removes the first line that begins with key; false (nothing changed) when none.
    static bool DeleteVariablenZeile(Lines& lines, std::string_view key);
    // Where new plain variables go: after the last line before "Rechenwerte:"
    // (or the end) that is neither a "/*" comment nor shorter than 3 characters;
    // 0 when there is none. Always true.
    static bool FindRechenwerteZeile(const Lines& lines, int& index);
    // Sets the value of the first line that begins with key: the name part
    // keeps its blanks, "= " and the new value follow, and an end comment
    // ("/*..." from the last slash) is kept after two blanks. Appends
    // "/* \xC4nderung <name> von <old> auf <new>\n" to changeLog. False, nothing
    // touched, when no line matches.
    static bool SetVariable(Lines& lines, std::string_view key, std::string_view value, std::string& changeLog);
    // Inserts at the end of the head "/*", "/* auto. Update am <date>", the
    // change log's lines and "/*". Always true.
    static bool AddUpdateNote(Lines& lines, std::string_view changeLog);
    // Inserts at the end of the head "/*", "/* auto. Upgrade auf Version %.2f
    // am <date>" and "/*". Always true.
    static bool AddUpgradeNote(Lines& lines, double version);

    // Sets every variable of the map (in key order) in the file
    // "SYSTEM_DATA.TXT" of dir and adds one update note that lists the values
    // that changed. A value that its line already holds (same text) is no
    // change; when nothing changes the file is not written (true). False when
    // the file cannot be read or written or a variable line is missing; the
    // file is then unchanged.
    static bool UpdateSystemData(const std::filesystem::path& dir, const std::map<std::string, std::string>& values);
    // Raises the version line to newVersion (" %.2f" after its '=') and runs
    // the upgrade step. A newVersion not above the file's version answers true
    // and leaves the file byte for byte. A file without version line gets one
    // after its head comment. Before it is rewritten, the file is kept beside
    // itself as "SYSTEM_DATA.TXT.<yyyymmdd-hhmmss>.bak". False, file
    // unchanged, when the file cannot be read or written, the version line has
    // no '=', the file does not read as a machine-variables file (empty, only
    // comments, or a line ReadMachineVariables rejects), or the step fails.
    // Nothing is posted: a file the reader rejects answers the reader's
    // record (its notices are appended to notices), every other failure
    // kErrSystemDataUpgrade for the caller's own message to tell.
    static Outcome UpgradeSystemData(const std::filesystem::path& dir, double newVersion, const UpgradeStep& step,
                                     std::vector<CFehlerDaten>& notices);

    // Reads the file "SYSTEM_DATA.TXT" of dir, lets edit change the lines and,
    // when edit answers true, replaces the file with them, all under
    // SystemDataMutex() and the advisory lock of dir (krv::DirectoryLock,
    // waited for up to kInstallationLockWait); with keepPrevious the old file is first kept as a
    // dated ".bak" copy. False when the file cannot be read, edit answers
    // false (nothing written), the copy or writing fails. For other writers of
    // the file (the machine identifier's adaptation, the configuration import).
    static constexpr std::chrono::milliseconds kInstallationLockWait{10000};
    static bool EditSystemData(const std::filesystem::path& dir, const std::function<bool(Lines&)>& edit,
                               bool keepPrevious = false);

    // The lines of a file without their line ends, and the file's line ending.
    [[nodiscard]] static bool ReadLines(const std::filesystem::path& file, Lines& lines,
                                        std::string* lineEnding = nullptr);
    // Writes every element followed by the line ending (line feeds inside an
    // element become that ending too), atomically.
    static bool WriteLines(const std::filesystem::path& file, const Lines& lines, std::string_view lineEnding = "\n");

    // Serialises every writer of "SYSTEM_DATA.TXT" in the module.
    static std::mutex& SystemDataMutex();

    // Today's local date as "%02d.%02d.%d" (day, month, year).
    static std::string DateText();
};

}  // namespace krv
