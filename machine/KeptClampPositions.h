#pragma once
// The clamp positions the PLC last reported, kept in the installation
// ("ClampPositions.txt" in its status folder) so that a program generated
// without a PLC link plans from where the clamps last stood rather than from
// guessed places. The module rewrites the file (atomically) whenever the PLC
// reports positions that differ from those kept; the machine reads it when it
// is set up without a PLC report.
//
// The file, one item a line, "#" lines are comments:
//   reported 2026-12-29 13:20:05
//   clamp 1 450.000
//   clamp 2 1350.000
//   ...

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace krv {

inline constexpr const char* kKeptClampPositionsFile = "ClampPositions.txt";

struct KeptClampPositions {
    std::vector<double> positions;  // clamp 1 first, in the module's X frame
    std::string reported;           // local time of the report, "YYYY-MM-DD HH:MM:SS"
};

// The file in the installation's status folder; empty without a manager or
// status folder.
std::filesystem::path KeptClampPositionsPath();

// The kept positions; nothing when the file does not exist (error empty) or
// cannot be used (error says why, with the line).
std::optional<KeptClampPositions> ReadKeptClampPositions(const std::filesystem::path& path, std::string& error);

// As ReadKeptClampPositions, but read again only when the file has changed
// (every machine object is set up from it, working copies too).
std::optional<KeptClampPositions> ReadKeptClampPositionsCached(const std::filesystem::path& path, std::string& error);

// Replaces the file atomically; false with the reason in error ("cannot
// write <file>: <the system's reason>" when the writing failed).
bool WriteKeptClampPositions(const std::filesystem::path& path, const KeptClampPositions& kept, std::string& error);

// Called whenever the PLC has reported its clamp positions: keeps them in the
// installation's file when they differ from what was kept (by more than the
// file's 0.001 mm), so that a steady report writes nothing. False when the
// file could not be written, with the reason in *error (when given); the
// next call with the same positions tries again.
bool KeepReportedClampPositions(const std::vector<double>& positions, std::string* error = nullptr);

// The positions as "1 450.000, 2 1350.000, ...".
std::string ClampPositionsText(const std::vector<double>& positions);

}  // namespace krv
