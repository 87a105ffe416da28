// The job as krvhost lists it: part headers of the job directory, the bar
// list from the bar files, the status file, and every bar prepared and
// described with its sections and machine entries. The machinable parts of
// the prepared bars are then laid on the machine's free magazine places,
// which keep their own copies of them. The job stays loaded (part headers,
// bar list, status file) for the booking of the parts the machine finishes.

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "frame/ErrorResult.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "jobs/BgKopfdaten.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "jobs/ProfileList.h"
#include "jobs/StatusDatei.h"
#include "jobs/ZahlText.h"
#include "macros/BasisEintrag.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "module/JobPlacement_Krv.h"
#include "module/LoadedJob_Krv.h"
#include "module/ModuleInspection_Krv.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

std::string Utf8(const std::string& cp1252)
{
    return krv::Cp1252ToUtf8(cp1252);
}

// An error record as a person reads it: the host's text for its number
// first, the numbers beside it for support.
std::string ErrorText(const CFehlerDaten& d, std::string_view operation)
{
    return krv::ErrorWords(d, operation) + (d.m_strMeldung.empty() ? "" : " at " + Utf8(d.m_strMeldung)) +
           (d.m_strText1.empty() ? "" : ": " + Utf8(d.m_strText1)) +
           (d.m_strText2.empty() ? "" : " (" + Utf8(d.m_strText2) + ")") +
           // The file a line number belongs to, with the line.
           (d.m_strText3.empty() ? ""
                                 : " (" + Utf8(d.m_strText3) +
                                       (d.m_nZeile != 0 ? krv::Format(", line %d", d.m_nZeile) : std::string()) + ")");
}

// A line written piece by piece as the format function would write it: a
// text as %s (up to its first NUL), a number as %d, a length or angle as
// %.1f. A bar describes every section and entry; the format function (a
// C-locale scope and vsnprintf per line) costs more than the line.
class Zeile {
public:
    // Room for most lines at once: the text does not grow step by step.
    Zeile() { m_Text.reserve(kUsualLength); }
    Zeile& operator<<(const char* text)
    {
        m_Text.append(text);
        return *this;
    }
    Zeile& operator<<(const std::string& text) { return *this << text.c_str(); }
    Zeile& operator<<(int value)
    {
        char digits[16];
        m_Text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        return *this;
    }
    Zeile& Fest1(double value)
    {
        krv::ZehntelAnhaengen(m_Text, value);
        return *this;
    }
    // A Windows-1252 text in UTF-8, as Utf8 gives it: one of ASCII alone
    // (the same bytes in both) without a converted copy.
    Zeile& Utf8Von(const std::string& cp1252)
    {
        if (std::all_of(cp1252.begin(), cp1252.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return *this << cp1252;
        return *this << Utf8(cp1252);
    }
    std::string Text() && { return std::move(m_Text); }

private:
    static constexpr std::size_t kUsualLength = 120;
    std::string m_Text;
};

void DescribeBar(const CStab& bar, std::vector<std::string>& lines)
{
    Zeile head;
    head << "bar " << bar.GetStabName() << ": profile ";
    head.Utf8Von(bar.GetProfilTyp()) << ", length ";
    head.Fest1(bar.m_dLaenge) << ", " << bar.GetTeilabschnittAnzahl() << " section(s), rest ";
    head.Fest1(bar.m_Reststueck.GetLaenge())
        << " at the " << (bar.m_bReststueckAmAnfang ? "start" : "end") << ", status " << bar.m_nStatus;
    lines.push_back(std::move(head).Text());
    for (int i = 0; i < bar.GetTeilabschnittAnzahl(); ++i) {
        const CTeilabschnitt& s = bar.m_Teilabschnitte[static_cast<std::size_t>(i)];
        const CBgDaten* bg = s.GetBgDaten();
        Zeile section;
        section << "  section " << i + 1 << ": ";
        section.Utf8Von(s.m_strBgName) << ", length ";
        section.Fest1(s.GetLaenge()) << ", angles ";
        section.Fest1(s.GetWinkel1()) << "/";
        section.Fest1(s.GetWinkel2()) << " ";
        section.Fest1(s.GetWinkel3()) << "/";
        section.Fest1(s.GetWinkel4()) << ", order ";
        section.Utf8Von(s.m_strAuftragsNr) << ", position ";
        section.Utf8Von(s.m_strPositionsNr)
            << ", status " << s.m_nStatus << ", " << (bg ? static_cast<int>(bg->m_BasisEintraege.size()) : 0)
            << " machine entr" << (bg && bg->m_BasisEintraege.size() == 1 ? "y" : "ies");
        lines.push_back(std::move(section).Text());
        if (bg == nullptr)
            continue;
        for (const auto& entry : bg->m_BasisEintraege) {
            Zeile line;
            line << "    ";
            line.Utf8Von(entry->GetBasiselementName())
                << " side " << entry->GetBearbeitungsseite() << " state " << entry->GetStatus();
            lines.push_back(std::move(line).Text());
        }
    }
}

// Each machinable part of the bar on a free magazine place, in section order;
// the counts go to the report, the lines to lines.
void PutPartsOnPlaces(CGlobalMachineManager& manager, const CStab& bar, krv::JobReport& report,
                      std::vector<std::string>& lines)
{
    for (int i = 0; i < bar.GetTeilabschnittAnzahl(); ++i) {
        const CTeilabschnitt& s = bar.m_Teilabschnitte[static_cast<std::size_t>(i)];
        CBgDaten* bg = s.GetBgDaten();
        const std::string name = Utf8(bg != nullptr ? bg->GetName() : s.m_strBgName);
        Zeile line;
        line << "  part " << name;
        if (bg == nullptr || bg->m_nStatus >= 3) {
            ++report.partsLeft;
            line << ": not machinable, not put on a place";
            lines.push_back(std::move(line).Text());
            continue;
        }
        // A part produced to its target is done: it takes no place.
        const int target = krv::Atoi(bg->m_Kopfdaten.m_strSollAnzahl);
        const int produced = krv::Atoi(bg->m_Kopfdaten.m_strIstAnzahl);
        report.piecesTarget += target;
        report.piecesProduced += produced;
        if (target > 0 && produced >= target) {
            ++report.partsDone;
            line << ": " << produced << " of " << target << " produced, not put on a place";
            lines.push_back(std::move(line).Text());
            continue;
        }
        const krv::PartPlacement placed = krv::PutPartOnFreePlace(manager, *bg);
        if (placed.placed) {
            ++report.partsPlaced;
            line << ": on magazine place " << placed.placeIndex + 1 << " at X ";
            line.Fest1(placed.x);
        } else {
            ++report.partsLeft;
            line << ": not put on a place: " << placed.reason;
        }
        lines.push_back(std::move(line).Text());
    }
}

// The lines of the bars, held as text in blocks of 64 KB while the bars are
// prepared: each line a string of its own would stay among the blocks that
// preparing the next bars makes and frees, and scatter them over a heap that
// grows with the job. Each block is let go as its lines are handed over.
class HeldLines {
public:
    void Add(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            if (blocks_.empty() || blocks_.back().text.size() + line.size() > kBlock) {
                blocks_.emplace_back();
                blocks_.back().text.reserve(std::max(kBlock, line.size()));
            }
            Block& block = blocks_.back();
            block.text += line;
            block.ends.push_back(block.text.size());
        }
    }
    void MoveTo(std::vector<std::string>& lines)
    {
        std::size_t count = 0;
        for (const Block& block : blocks_)
            count += block.ends.size();
        lines.reserve(lines.size() + count);
        for (Block& block : blocks_) {
            std::size_t begin = 0;
            for (const std::size_t end : block.ends) {
                lines.emplace_back(block.text, begin, end - begin);
                begin = end;
            }
            block = Block();
        }
        blocks_.clear();
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    struct Block {
        std::string text;
        std::vector<std::size_t> ends;
    };
    std::vector<Block> blocks_;
};

}  // namespace

krv::JobReport DescribeJobOfKrv(CGlobalMachineManager& manager, const std::string& jobFileName)
{
    krv::JobReport report;
    const std::filesystem::path jobDir = krv::FromWindowsPath(manager.GetDirectoryAuftragsdateien());
    // A new job replaces the one loaded before; the access object keeps it
    // for the booking of the parts that the machine finishes.
    auto* access = dynamic_cast<CGlobalMachineAccess_Krv*>(manager.GetMachineAccess(CMachineIdentifier::kTypeKrv));
    if (access != nullptr)
        access->SetLoadedJob(nullptr);
    auto job = std::make_unique<CLoadedJob_Krv>(manager);
    CBgKopfdatenPtrArray& headers = job->m_Headers;
    CProfileList& bars = job->m_Bars;
    CStatusDatei& status = job->m_Status;
    // The header list reloads itself from the job directory (the module's CAM
    // services read the headers of the CAM XML parts).
    headers.ReloadAllFiles(nullptr);
    for (const CBgKopfdatenPtrArray::LeseFehler& f : headers.m_LeseFehler)
        report.errors.push_back("part file " + Utf8(f.datei) + " not taken: " + Utf8(f.grund));

    bars.StabListeLaden();
    // A bar whose file cannot be loaded stays a bar of the job, one that is
    // not prepared.
    report.bars = bars.GetSize() + static_cast<int>(bars.m_NichtGeladen.size());
    report.lines.push_back(krv::Format("job %s: %d part header(s) in %s, %d bar(s) in %s", Utf8(jobFileName).c_str(),
                                       headers.GetSize(), Utf8(jobDir.string()).c_str(), report.bars,
                                       Utf8(manager.GetDirectoryStaebe()).c_str()));
    // A bar the status file lists whose bar file has gone leaves the job;
    // said, so that it does not vanish without a word.
    for (const std::string& gone : status.StaebeOhneDatei(jobFileName, bars))
        report.lines.push_back("warning: bar " + Utf8(gone) + " of the job's status file has no bar file (" +
                               Utf8(gone) + ".xml or " + Utf8(gone) + ".txt) in " + Utf8(manager.GetDirectoryStaebe()) +
                               ": it leaves the job");
    for (const CFehlerDaten& d : bars.m_NichtGeladen) {
        report.lines.push_back("bar file " + Utf8(d.m_strMeldung) + ": not loaded");
        report.errors.push_back("bar file not loaded: " + ErrorText(d, "reading the bar file"));
    }
    HeldLines held;
    std::vector<std::string> barLines;
    for (int i = 0; i < bars.GetSize(); ++i) {
        CStab prepared(*bars.GetAt(i));
        // Read and evaluate every section; the bar files stay as they are.
        const krv::Outcome outcome = prepared.StabAufbereiten(-1, krv::PrepareMode::Evaluate, true);
        barLines.clear();
        DescribeBar(prepared, barLines);
        if (outcome.ok() && prepared.m_nStatus != 0)
            barLines.push_back("  not machinable: " +
                               ErrorText(prepared.m_FehlerInfo.m_FehlerDaten, "preparing the bar"));
        if (outcome.ok()) {
            ++report.barsPrepared;
            const auto& sections = prepared.m_Teilabschnitte;
            if (!sections.empty() &&
                std::all_of(sections.begin(), sections.end(), [](const CTeilabschnitt& s) { return s.m_nStatus == 3; }))
                ++report.barsNotMachinable;
            PutPartsOnPlaces(manager, prepared, report, barLines);
        } else {
            report.errors.push_back(prepared.GetStabName() + ": " + ErrorText(outcome.error(), "preparing the bar"));
        }
        held.Add(barLines);
    }
    held.MoveTo(report.lines);

    // The status file is rebuilt from what was loaded: only a job whose part
    // files, bar files and bars all loaded replaces it, so that a failed load
    // never drops the entries and counts of the parts it could not read.
    if (headers.m_LeseFehler.empty() && bars.m_NichtGeladen.empty() && report.barsPrepared == report.bars &&
        report.bars > 0) {
        if (status.StatusdateiErzeugen(jobFileName) == 0)
            report.lines.push_back("status file: " + Utf8(status.GetPfad().string()));
        else
            report.errors.push_back("status file: " +
                                    ErrorText(status.m_FehlerInfo.m_FehlerDaten, "writing the status file"));
    } else {
        report.lines.push_back("status file: not written, the job did not load whole");
    }

    if (access != nullptr)
        access->SetLoadedJob(std::move(job));
    return report;
}
