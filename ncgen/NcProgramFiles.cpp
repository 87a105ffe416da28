#include "ncgen/NcProgramFiles.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/FehlerDaten.h"
#include "ncgen/ElementBase.h"
#include "ncgen/VirtualNcChannel.h"
#include "platform/Text.h"
#include "platform/WriteFailures.h"

bool WriteHeader(CNcFile& file, int32_t& n, const NcHeaderValues& v)
{
    file.Put("%\n");
    double h = v.maxNiederhalterZ ? *v.maxNiederhalterZ : v.zSicherheitAbsolut;
    if (h > v.aufspannungMaxKollZ)
        h = v.aufspannungMaxKollZ;
    double r501 = v.offsetSicherheitsebene + h + 35.0;
    const std::tm& t = v.time;
    WriteNcLine(file, n, "{ Hauptprogramm %s - V%s - %s }", v.productName.c_str(), v.productVersion.c_str(),
                v.machineTypeName.c_str());
    WriteNcLine(file, n, "{ %.2d.%.2d.%.2d %.2d:%.2d:%.2d }", t.tm_mday, t.tm_mon + 1, (t.tm_year + 1900) % 100,
                t.tm_hour, t.tm_min, t.tm_sec);
    WriteNcLine(file, n, "L RIFAUTO.CSH");
    WriteNcLine(file, n, "G54.02");
    WriteNcLine(file, n, "<ORG:X;(R645-R760)");
    WriteNcLine(file, n, "<ORG:Y;(R646-R761)");
    WriteNcLine(file, n, "<ORG:Z;(R647-R762)");
    WriteNcLine(file, n, "R310=%.3f", v.zSicherheitAbsolut);
    WriteNcLine(file, n, "R312=%.3f", v.offsetSicherheitsebene);
    WriteNcLine(file, n, "R500=20");
    WriteNcLine(file, n, "R392=0 R393=0 R394=0");
    WriteNcLine(file, n, "G59 X=0 Y=0 Z=0");
    WriteNcLine(file, n, "G53 G0 D0 Z=R310");
    WriteNcLine(file, n, "R501=%.3f", r501);
    WriteNcText(file, "\n");
    return true;
}

namespace {

// The text of a numbered block without its number ("$M92 " of
// "N204 $M92 \t\r\n"); nothing when the line is no numbered block.
std::optional<std::string_view> BlockText(std::string_view line)
{
    if (line.size() < 2 || line[0] != 'N' || !std::isdigit(static_cast<unsigned char>(line[1])))
        return std::nullopt;
    std::size_t i = 1;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
        ++i;
    if (i >= line.size() || line[i] != ' ')
        return std::nullopt;
    std::string_view text = line.substr(i + 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\t' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

bool IsEmptyLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

void DropUndoneTableMoves(CNcFile& file)
{
    const std::string_view bytes = file.Bytes();
    std::vector<std::string_view> lines;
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
        const std::optional<std::string_view> text = BlockText(lines[i]);
        if (text && *text == "$M92") {
            std::size_t j = i + 1;
            while (j < lines.size() && IsEmptyLine(lines[j]))
                ++j;
            const std::optional<std::string_view> next = j < lines.size() ? BlockText(lines[j]) : std::nullopt;
            if (next && *next == "$M93") {
                ++dropped;
                continue;
            }
        }
        if (text && dropped > 0) {
            const std::string_view line = lines[i];
            const std::size_t digits = line.find(' ');
            long number = 0;
            std::from_chars(line.data() + 1, line.data() + digits, number);
            out += krv::Format("N%ld", number - 2 * dropped);
            out += line.substr(digits);
        } else {
            out += lines[i];
        }
    }
    if (dropped > 0)
        file.Assign(out);
}

bool WriteMainProgramText(CNcFile& file, CArrayVirtualNcChannel& channels, CMachine* machineCopy,
                          const NcHeaderValues& header, double parkX, CHWQFehlerInfo* elementError)
{
    int32_t n = 0;
    WriteHeader(file, n, header);
    CVirtualNcChannel* clampChannel = channels.Get(1);
    CVirtualNcChannel* machiningChannel = channels.Get(3);
    CWorkGroup* clamps = clampChannel ? clampChannel->GetWorkGroup(0) : nullptr;
    CWorkGroup* machining = machiningChannel ? machiningChannel->GetWorkGroup(0) : nullptr;
    if (clamps == nullptr || machining == nullptr || clamps->GetSize() != machining->GetSize())
        return false;
    file.Reserve(file.Bytes().size() + static_cast<std::size_t>(clamps->GetSize()) * 48 + 256);
    for (int i = 0; i < clamps->GetSize(); ++i) {
        if (!clamps->GetAt(i)->WriteNc(machineCopy, file, n, -1, true))
            return false;
        if (!machining->GetAt(i)->WriteNc(machineCopy, file, n, -1, true)) {
            CElementBasisEintrag* entry = nullptr;
            const auto* krvEntry = machining->GetAt(i)->GetElementBasisEintrag(entry)
                                       ? dynamic_cast<const CElementBasisEintrag_Krv*>(entry)
                                       : nullptr;
            if (elementError != nullptr && krvEntry != nullptr && krvEntry->m_WriteError.m_FehlerDaten.m_nFehlerNr != 0)
                *elementError = krvEntry->m_WriteError;
            return false;
        }
    }
    WriteNcLine(file, n, "$M05");
    WriteNcLine(file, n, "G53 G0 X=%.3f", parkX);
    WriteNcLine(file, n, "$M93");
    WriteNcLine(file, n, "$M69");
    WriteNcLine(file, n, "L ENDALL.CSH");
    DropUndoneTableMoves(file);
    return true;
}

bool WriteMainProgram(const std::filesystem::path& path, CArrayVirtualNcChannel& channels, CMachine* machineCopy,
                      const NcHeaderValues& header, double parkX, CHWQFehlerInfo* elementError)
{
    CNcFile file;
    if (!WriteMainProgramText(file, channels, machineCopy, header, parkX, elementError))
        return false;
    return file.Save(path);
}

namespace {

bool SaveSetupProgram(const std::string& ncDirectory, const CNcFile& file, CHWQFehlerInfo& error)
{
    std::filesystem::path path = NcProgramPath(ncDirectory, "MPF0004");
    error.m_FehlerDaten.m_strText1 = path.string();
    krv::ClearLastWriteFailure();
    if (file.Save(path))
        return true;
    // The program's file, and the system's reason beside it.
    error.SetFehler(3001, 1, path.string());
    if (const std::optional<krv::WriteFailure> failure = krv::LastWriteFailure())
        error.m_FehlerDaten.m_strText2 = "not written: " + failure->Reason();
    return false;
}

}  // namespace

bool CreateFindViceProgram(const std::string& ncDirectory, double zSicherheitAbsolut, CHWQFehlerInfo& error)
{
    CNcFile file;
    file.Put("%\n");
    file.Put(krv::Format("N%ld L RIFAUTO.CSH\n", 4L));
    file.Put(krv::Format("N%ld R310=%.3f\n", 6L, zSicherheitAbsolut));
    file.Put(krv::Format("N%ld G59 X=0 Y=0 Z=0\n", 8L));
    file.Put(krv::Format("N%ld G53 G0 D0 Z=R310\n", 10L));
    file.Put(krv::Format("N%ld L FINDVICE.CSH\n", 12L));
    file.Put(krv::Format("N%ld L ENDALL.CSH\n", 14L));
    return SaveSetupProgram(ncDirectory, file, error);
}

bool CreateReferenceProgram(const std::string& ncDirectory, CHWQFehlerInfo& error)
{
    CNcFile file;
    file.Put("%\n");
    file.Put(krv::Format("N%d R502=1\n", 4));
    file.Put(krv::Format("N%d L RIFAUTO.CSH\n", 6));
    file.Put(krv::Format("N%d L ENDALL.CSH\n", 8));
    return SaveSetupProgram(ncDirectory, file, error);
}
