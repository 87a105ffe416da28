// The machine's reader of machine entries: the entry's own fields and the
// profile values of its part machining data. Installed when the library that
// holds the part machining data is loaded, so that every program that links
// the jobs (the module and the test programs) reads entries the same way.

#include "jobs/BgDaten.h"
#include "jobs/PartProfile.h"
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
        facts.magazinePlaceNr = entry.GetMagazinplatzNr();
        facts.side = entry.GetBearbeitungsseite();
        facts.toolPlace = entry.GetWerkzeugplatz();
        facts.position = entry.GetPosition();
        facts.bg = entry.GetBgDaten();
        const CPartProfile* profile = facts.bg != nullptr ? facts.bg->GetProfil() : nullptr;
        facts.hasProfile = profile != nullptr;
        facts.profileMinZ = profile != nullptr ? profile->m_dMinZ : 0.0;
        facts.profileMaxZ = profile != nullptr ? profile->m_dMaxZ : 0.0;
    }

    void SetUnit(CBasisEintrag& entry, int unitIndex) override { entry.SetEinheit(unitIndex); }
};

MachineEntryReader_Jobs g_Reader;

struct Install {
    Install() { krv::SetMachineEntryReader(&g_Reader); }
    ~Install() { krv::SetMachineEntryReader(nullptr); }
} g_Install;

}  // namespace
