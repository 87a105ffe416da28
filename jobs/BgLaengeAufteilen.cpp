// Splitting a part that is longer than the machine's machining length: the
// part is machined in two passes, each a copy of the whole part that keeps
// the machinings of its pass.

#include <memory>
#include <system_error>

#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "jobs/BgKopfdaten.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

std::filesystem::path JobDirectory()
{
    return krv::FromWindowsPath(g_pGlobalMachineManager->GetDirectoryAuftragsdateien());
}

bool BgDateiVorhanden(const std::string& name)
{
    const std::filesystem::path dir = JobDirectory();
    return krv::FindNoCase(dir, name).has_value() || krv::FindNoCase(dir, name + ".xml").has_value();
}

// "<name up to its last '.'>.NN" for the first NN from 1 to 99 whose BG has
// no file in the job directory; empty when there is none.
std::string FreierBgName(const std::string& name)
{
    const auto punkt = name.rfind('.');
    const std::string stamm = punkt == std::string::npos ? name : name.substr(0, punkt);
    for (int n = 1; n <= 99; ++n) {
        const std::string kandidat = krv::Format("%s.%02d", stamm.c_str(), n);
        if (kandidat != name && !BgDateiVorhanden(kandidat))
            return kandidat;
    }
    return {};
}

// The X of a converted macro's zero point along the bar.
double MakroX(const CConvertMacro& makro)
{
    return makro.GetReferencepositionImHauptsystem(nullptr).x;
}

// Keeps the converted macros of one pass: those before the split position
// (first pass) or at and behind it (second pass).
void DurchgangBehalten(CBgDaten& bg, double position, bool zweiter)
{
    for (int i = bg.GetConvertMacroCount() - 1; i >= 0; --i) {
        const CConvertMacro* makro = bg.GetConvertMacro(i);
        if (makro != nullptr && (MakroX(*makro) >= position) != zweiter)
            bg.DeleteConvertMacro(i);
    }
}

krv::Outcome Fehler(krv::ErrorNumber nummer, const std::string& text)
{
    return krv::Outcome::Fail(nummer, 101, text);
}

}  // namespace

krv::Outcome CBgKopfdaten::BGAufteilenFallsZuLang(std::string& zweiterName) const
{
    zweiterName.clear();
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr)
        return krv::Outcome::Fail(krv::kErrPartSplitNoMachine, m_strBgName);
    const bool alleDrehungen = CGlobalMachineManager::UseAllProfileRoations();
    CBgDaten bg(-1);
    const krv::Outcome read = bg.BgDateiEinlesen(m_strBgName, 16, -1, false, true, -1, alleDrehungen);
    krv::Report(bg.m_Hinweise);
    if (!read)
        return read;

    // The machine's machining length; without it nothing can be decided.
    CSaveMachine* maschine = manager->GetSaveMachinePointer(bg.m_nMaschinenTyp);
    double maxLaenge = 0.0;
    if (maschine == nullptr || !maschine->GetBearbeitungslaenge(maxLaenge) || maxLaenge <= 0.0)
        return Fehler(krv::kErrFileAccess, m_strBgName);
    const double laenge = krv::Atof(bg.m_Kopfdaten.m_strProfillaenge);
    if (laenge <= maxLaenge + 1e-6)
        return {};

    // The first pass takes what lies within the machining length, the second
    // the rest; a part whose machinings all fall in one pass stays whole.
    int vorne = 0, hinten = 0;
    for (int i = 0; i < bg.GetConvertMacroCount(); ++i)
        if (const CConvertMacro* makro = bg.GetConvertMacro(i))
            ++(MakroX(*makro) < maxLaenge ? vorne : hinten);
    if (vorne == 0 || hinten == 0)
        return {};

    const std::string name = FreierBgName(bg.GetName());
    if (name.empty())
        return Fehler(krv::kErrFileAccess, bg.GetName());
    auto erster = std::make_unique<CBgDaten>(bg);
    auto zweiter = std::make_unique<CBgDaten>(bg);
    DurchgangBehalten(*erster, maxLaenge, false);
    DurchgangBehalten(*zweiter, maxLaenge, true);
    zweiter->m_Kopfdaten.m_strBgName = name;
    zweiter->SetElementIdFromBgName("", 0, nullptr);

    // Machine data with over-length handling 1 work the second pass with the
    // part turned end for end, so its machinings come to the bar start.
    const CMachineData_Krv* daten = manager->GetMachineData(bg.m_nMaschinenTyp);
    if (daten != nullptr && daten->m_eBeiUeberlaengen == 1) {
        if (const krv::Outcome gedreht = zweiter->BgDrehen(0, true, krv::ReadMode::CallsOnlyLast, alleDrehungen);
            !gedreht)
            return Fehler(krv::kErrFileAccess, gedreht.error().m_strMeldung);
    }

    // The new part is written first: the original is replaced only once its
    // second pass exists, and a failed replacement takes the new file back.
    if (krv::Outcome geschrieben = zweiter->BgDateiSchreiben(); !geschrieben)
        return geschrieben;
    if (krv::Outcome geschrieben = erster->BgDateiSchreiben(); !geschrieben) {
        std::error_code ec;
        std::filesystem::remove(JobDirectory() / (name + ".xml"), ec);
        return geschrieben;
    }
    zweiterName = name;
    return {};
}
