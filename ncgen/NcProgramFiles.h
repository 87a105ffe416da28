#pragma once
// The controller programs of this machine: the main program "MPF0001"
// (header, the blocks of the clamp and machining channels, tail) and the two
// set-up programs "MPF0004" (vice search, referencing).
//
// Every program is built in memory and replaces its file atomically when it
// is complete: after a failure the NC folder holds the previous program or
// none, never a part of one.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "frame/ErrorResult.h"
#include "ncgen/NcWriter.h"

class CArrayVirtualNcChannel;
class CMachine;

// What the header of "MPF0001" shows. The NC program fills it from the host
// (product name and version), the machine identifier, the clock and the
// machine data of this machine model.
struct NcHeaderValues {
    std::string productName;
    std::string productVersion;  // "%d.%d.%d.%d"
    std::string machineTypeName;
    std::tm time{};                          // local date and time of writing
    double zSicherheitAbsolut = 0.0;         // m_Z_SicherheitAbsolut
    double offsetSicherheitsebene = 0.0;     // m_OffsetSicherheitsebene
    double aufspannungMaxKollZ = 0.0;        // m_dAufspannung_1_MaxKoll_Z
    std::optional<double> maxNiederhalterZ;  // the machine copy's hold-down Z, when known
};

// The header: "%", blocks N2 to N28, the blank TAB line. It only appends
// text to the file object, so it cannot fail.
void WriteHeader(CNcFile& file, int32_t& blockNumber, const NcHeaderValues& values);

// Writes "MPF0001" to path: header, then element i of channel 1 and element i
// of channel 3 (work group 0) for every i, each written and then applied to
// the machine copy, then the tail with the park position. A failure leaves
// the file untouched and nothing is posted; it carries the cause that
// WriteMainProgramText gives, or, when the file cannot be written, number
// 3001 (kind 1) with the path and, when the system gave one, its reason
// ("not written: ...").
krv::Outcome WriteMainProgram(const std::filesystem::path& path, CArrayVirtualNcChannel& channels,
                              CMachine* machineCopy, const NcHeaderValues& header, double parkX);
// The same into a file object (no file access). A failure carries its cause:
// the two groups are missing or of different length (20014, saying which),
// a machining entry fails with a motion error of its NC parameters (that
// error), or another element cannot be written or applied (20015, naming
// the channel and the element).
krv::Outcome WriteMainProgramText(CNcFile& file, CArrayVirtualNcChannel& channels, CMachine* machineCopy,
                                  const NcHeaderValues& header, double parkX);

// Leaves out a "$M92" block (table to its first position) that the next
// block undoes with "$M93": the table would move and come straight back.
// The blocks behind it are numbered on without a gap.
void DropUndoneTableMoves(CNcFile& file);

// "MPF0004" in ncDirectory. When the file cannot be written the failure
// carries number 3001, kind 1, the path as its first text and the system's
// reason as its second; nothing is posted.
krv::Outcome CreateFindViceProgram(const std::string& ncDirectory, double zSicherheitAbsolut);
krv::Outcome CreateReferenceProgram(const std::string& ncDirectory);
