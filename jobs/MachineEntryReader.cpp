// The machine's reader of machine entries: the entry's own fields and the
// profile data of its part machining data. Installed when the library that
// holds the part machining data is loaded, so that every program that links
// the jobs (the module and the test programs) reads entries the same way.

#include "jobs/BgDaten.h"
#include "machine/MachineEntryFacts.h"
#include "macros/BasisEintrag.h"

namespace {

class MachineEntryReader_Jobs final : public krv::MachineEntryReader {
public:
    void Read(const CBasisEintrag& entry, krv::MachineEntryFacts& facts) override
    {
        facts.macroName = entry.GetBasiselementName();
        facts.unit = entry.GetEinheit();
        facts.placeIndex = entry.GetBearbeitungseinheit();
        facts.side = entry.GetBearbeitungsseite();
        facts.clampingSide = entry.GetEinheitenseite();
        facts.type = entry.GetTyp();
        facts.toolPlace = entry.GetWerkzeugplatz();
        facts.position = entry.GetPosition();
        facts.bg = entry.GetBgDaten();
        const CProfilDaten* profile = facts.bg != nullptr ? facts.bg->GetProfil() : nullptr;
        facts.hasProfile = profile != nullptr;
        facts.profileMinZ = profile != nullptr ? profile->m_Kenndaten.m_KollisionskurveMin.z : 0.0;
        facts.profileMaxZ = profile != nullptr ? profile->m_Kenndaten.m_KollisionskurveMax.z : 0.0;
        facts.unitValue = entry.GetBearbeitungseinheitWert();
        facts.travelMinRaw = entry.GetVerfahrbereichMinRoh();
        facts.travelMaxRaw = entry.GetVerfahrbereichMaxRoh();
        entry.GetSpindelAusdehnung(facts.spindleMin, facts.spindleMax);
        // The corners are found among the entry's regions, or computed and
        // stored there, which changes no fact read here.
        CBasisEintrag& regions = const_cast<CBasisEintrag&>(entry);
        facts.regionMin = regions.GetStoerbereichMinimum();
        facts.regionMax = regions.GetStoerbereichMaximum();
    }

    int MagazinePlaceNr(const CBasisEintrag& entry, CMachine& machine) override
    {
        return entry.GetMagazinplatzNr(machine);
    }

    void SetUnit(CBasisEintrag& entry, int unitIndex) override { entry.SetEinheit(unitIndex); }

    // The offset is asked of the entry itself, which binds it to its unit
    // first when its offset is not fixed yet.
    void ShiftOffsetToX(CBasisEintrag& entry, double x) override { entry.VerschiebenXVektor(x - entry.GetOffset().x); }
};

MachineEntryReader_Jobs g_Reader;

struct Install {
    Install() { krv::SetMachineEntryReader(&g_Reader); }
    ~Install() { krv::SetMachineEntryReader(nullptr); }
} g_Install;

}  // namespace
