/*
 * Builds controller programs as text in a CNcFile and saves them once they are complete. The main
 * program runs header, then paired clamp and machining elements, then tail, and a final pass over
 * the finished text takes out needless table moves. One block counter is handed by reference from
 * header to elements to tail, so the numbering runs through without restarting. The two set-up
 * programs are short fixed sequences that share one save routine. Failures come back as outcomes,
 * with the system's write reason attached when there is one.
 */
#include "ncgen/NcProgramFiles.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ErrorTable.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcDialect.h"
#include "ncgen/VirtualNcChannel.h"
#include "platform/Text.h"
#include "platform/WriteFailures.h"

void WriteHeader(CNcFile& file, int32_t& n, const NcHeaderValues& v)
{
    NcDialect nc(file, n);
    nc.ProgramStart();
    // The cap applies to the fallback too. With a hold-down at 180, a cap of 150 and an offset of
    // 20, h becomes 150 and R501 is 150 + 20 + 35 = 205.
    double h = v.maxNiederhalterZ ? *v.maxNiederhalterZ : v.zSicherheitAbsolut;
    if (h > v.aufspannungMaxKollZ)
        h = v.aufspannungMaxKollZ;
    double r501 = v.offsetSicherheitsebene + h + 35.0;
    nc.ProgramTitle(v.productName, v.productVersion, v.machineTypeName);
    nc.TimeStamp(v.time);
    nc.Call("RIFAUTO.CSH");
    nc.OriginFromReference();
    nc.Parameter(310, v.zSicherheitAbsolut);
    nc.Parameter(312, v.offsetSicherheitsebene);
    nc.IntParameter(500, 20);
    nc.ClearToolReference();
    nc.FrameAtZero(true);
    nc.SafeZ();
    nc.Parameter(501, r501);
    nc.EmptyLine();
}

namespace {

// True for an empty view as well, and for a line holding just a tab, such as the one that closes
// the header.
bool IsEmptyLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

// Works in two passes: split the text into lines, then rebuild it in a separate string. The lines
// are views into the file's own bytes, so the file must not change until the rebuilt text is
// complete.
void DropUndoneTableMoves(CNcFile& file)
{
    const std::string_view bytes = file.Bytes();
    if (bytes.find(NcDialect::kTableFirst) == std::string_view::npos)
        return;  // no table move to leave out
    std::vector<std::string_view> lines;
    // Each piece keeps its newline, and a last line without one is kept too, so joining the pieces
    // gives back the same bytes.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        lines.push_back(bytes.substr(at, next - at));
        at = next;
    }
    std::string out;
    out.reserve(bytes.size());
    long dropped = 0;  // blocks left out so far; later numbers move down by 2 each
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<std::string_view> text = NcDialect::BlockText(lines[i]);
        if (text && *text == NcDialect::kTableFirst) {
            std::size_t j = i + 1;
            // The look-ahead leaves i alone: blank lines between the two blocks still pass through
            // the loop and stay in the program.
            while (j < lines.size() && IsEmptyLine(lines[j]))
                ++j;
            const std::optional<std::string_view> next =
                j < lines.size() ? NcDialect::BlockText(lines[j]) : std::nullopt;
            // The second move stays, so the table still ends where it did. N40 $M92, N42 $M93, N44
            // becomes N40 $M93, N42.
            if (next && *next == NcDialect::kTableSecond) {
                ++dropped;
                continue;
            }
        }
        if (text && dropped > 0) {
            const std::string_view line = lines[i];
            long number = 0;
            // Skips the leading letter and reads the digits up to the first space. Block 48 behind
            // two dropped blocks becomes 48 - 2 * 2 = 44.
            std::from_chars(line.data() + 1, line.data() + line.find(' '), number);
            out += NcDialect::Renumbered(line, number - 2 * dropped);
        } else {
            out += lines[i];
        }
    }
    if (dropped > 0)
        file.Assign(out);
}

namespace {

// Element i of a channel's work group that could not be written: a
// machining entry's own error of its NC parameters when it has one, else
// what did not get written.
krv::Outcome ElementNotWritten(CWorkGroup& group, int i, const char* channel)
{
    CElementBasisEintrag* entry = nullptr;
    // The cast yields null for a clamp entry or any other kind, which then gets the general
    // message below.
    const auto* krvEntry =
        group.GetAt(i)->GetElementBasisEintrag(entry) ? dynamic_cast<const CElementBasisEintrag_Krv*>(entry) : nullptr;
    if (krvEntry != nullptr && krvEntry->m_WriteError.m_FehlerDaten.m_nFehlerNr != 0)
        return krv::Outcome(krvEntry->m_WriteError.m_FehlerDaten);
    // The position is reported counting from 1: i = 0 of 12 reads "element 1 of 12".
    return krv::Outcome::Fail(krv::kErrMainProgramElement,
                              krv::Format("%s element %d of %d", channel, i + 1, group.GetSize()));
}

}  // namespace

// The header is appended before the channels are checked, so after a failure the file object can
// hold a partial program. The caller must discard it, as WriteMainProgram does by returning before
// Save.
krv::Outcome WriteMainProgramText(CNcFile& file, CArrayVirtualNcChannel& channels, CMachine* machineCopy,
                                  const NcHeaderValues& header, double parkX)
{
    int32_t n = 0;
    WriteHeader(file, n, header);
    CVirtualNcChannel* clampChannel = channels.Get(1);
    CVirtualNcChannel* machiningChannel = channels.Get(3);
    CWorkGroup* clamps = clampChannel ? clampChannel->GetWorkGroup(0) : nullptr;
    CWorkGroup* machining = machiningChannel ? machiningChannel->GetWorkGroup(0) : nullptr;
    if (clamps == nullptr || machining == nullptr)
        return krv::Outcome::Fail(krv::kErrMainProgramChannels,
                                  clamps == nullptr ? "no clamp work group" : "no machining work group");
    // One index addresses both groups below, so unequal lengths would leave elements without a
    // partner.
    if (clamps->GetSize() != machining->GetSize())
        return krv::Outcome::Fail(krv::kErrMainProgramChannels, krv::Format("%d clamp elements, %d machining elements",
                                                                            clamps->GetSize(), machining->GetSize()));
    // An estimate to limit regrowth, not a bound on the text: 100 elements reserve 100 * 48 + 256
    // = 5056 bytes more.
    file.Reserve(file.Bytes().size() + static_cast<std::size_t>(clamps->GetSize()) * 48 + 256);
    for (int i = 0; i < clamps->GetSize(); ++i) {
        // Clamp before machining at each index: both work on the same machine copy, so the
        // machining element meets the state its clamp element left.
        if (!clamps->GetAt(i)->WriteNc(machineCopy, file, n, -1, true))
            return ElementNotWritten(*clamps, i, "clamp");
        if (!machining->GetAt(i)->WriteNc(machineCopy, file, n, -1, true))
            return ElementNotWritten(*machining, i, "machining");
    }
    NcDialect nc(file, n);
    nc.MFunction(5);
    nc.RapidMachineX(parkX);
    nc.MFunction(93);
    nc.MFunction(69);
    nc.Call("ENDALL.CSH");
    // Runs last because a pair can span two elements, and because the tail's numbers must move
    // down as well.
    DropUndoneTableMoves(file);
    return {};
}

krv::Outcome WriteMainProgram(const std::filesystem::path& path, CArrayVirtualNcChannel& channels,
                              CMachine* machineCopy, const NcHeaderValues& header, double parkX)
{
    CNcFile file;
    // Forgets any earlier failure, so that a reason read after Save belongs to this write.
    krv::ClearLastWriteFailure();
    // A program that cannot be made names its cause; the file stays as it was.
    if (krv::Outcome text = WriteMainProgramText(file, channels, machineCopy, header, parkX); !text)
        return text;
    if (file.Save(path))
        return {};
    // The program's file, and the system's reason beside it (a full disk, a
    // folder that is not writable).
    krv::Outcome failure = krv::Outcome::Fail(krv::kErrFileAccess, 1, path.string());
    if (const std::optional<krv::WriteFailure> written = krv::LastWriteFailure())
        failure.error().m_strText2 = "not written: " + written->Reason();
    return failure;
}

namespace {

// Both set-up programs go to the same file name, so creating one replaces the other.
krv::Outcome SaveSetupProgram(const std::string& ncDirectory, const CNcFile& file)
{
    std::filesystem::path path = NcProgramPath(ncDirectory, "MPF0004");
    krv::ClearLastWriteFailure();
    if (file.Save(path))
        return {};
    // The program's file, and the system's reason beside it.
    krv::Outcome failure = krv::Outcome::Fail(krv::kErrFileAccess, 1, path.string());
    if (const std::optional<krv::WriteFailure> written = krv::LastWriteFailure())
        failure.error().m_strText2 = "not written: " + written->Reason();
    return failure;
}

}  // namespace

krv::Outcome CreateFindViceProgram(const std::string& ncDirectory, double zSicherheitAbsolut)
{
    CNcFile file;
    // The counter holds the last number used and blocks step by 2, hence 2 here and 0 for the main
    // program, whose first block is N2.
    int32_t n = 2;  // the set-up programs start at N4
    NcDialect nc(file, n, NcLineEnd::Plain);
    nc.ProgramStart();
    nc.Call("RIFAUTO.CSH");
    nc.Parameter(310, zSicherheitAbsolut);
    nc.FrameAtZero(true);
    nc.SafeZ();
    nc.Call("FINDVICE.CSH");
    nc.Call("ENDALL.CSH");
    return SaveSetupProgram(ncDirectory, file);
}

krv::Outcome CreateReferenceProgram(const std::string& ncDirectory)
{
    CNcFile file;
    int32_t n = 2;  // the set-up programs start at N4
    NcDialect nc(file, n, NcLineEnd::Plain);
    nc.ProgramStart();
    // Set ahead of the call, so the value is already in place when RIFAUTO.CSH runs.
    nc.IntParameter(502, 1);
    nc.Call("RIFAUTO.CSH");
    nc.Call("ENDALL.CSH");
    return SaveSetupProgram(ncDirectory, file);
}
