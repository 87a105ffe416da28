// The machine's reader of the part machining data on its places: BG and
// profile names, the profile width, a bar's name and copies of profile
// data. Installed when the library that holds the part machining data is
// loaded, so that every program that links the jobs (the module and the test
// programs) reads them the same way.

#include "jobs/BgDaten.h"
#include "jobs/Stab.h"
#include "jobs/Teilabschnitt.h"
#include "machine/PartDataFacts.h"
#include "profiles/ProfilDaten.h"
#include "profiles/ProfilPointer.h"

namespace {

class PartDataReader_Jobs final : public krv::PartDataReader {
public:
    void Read(const CBgDaten& bg, krv::PartDataFacts& facts) override
    {
        facts = krv::PartDataFacts();
        facts.bgName = bg.GetName();
        facts.machineType = bg.GetMachineTyp();
        if (const CProfilDaten* profile = bg.GetProfil()) {
            facts.hasProfile = true;
            facts.profileName = profile->m_strName;
            facts.profileWidth = profile->m_Kenndaten.m_dProfilLaenge;
            GetProfileExtents(*profile, facts.profileMinY, facts.profileMaxY, facts.profileMinZ, facts.profileMaxZ);
        }
        // The second profile is the one of the mirrored fix position; its
        // status is the kind the two-profile clamping asks for (0: loaded).
        if (const CProfilDaten* second = bg.GetProfilDaten2()) {
            facts.hasProfile2 = true;
            facts.profile2Kind = second->m_nStatus;
            facts.profile2MaxY = second->m_Kenndaten.m_KollisionskurveMax.y;
            facts.profile2MaxZ = second->m_Kenndaten.m_KollisionskurveMax.z;
        }
    }

    // The cross-section's extents are those of its collision rectangle.
    void GetProfileExtents(const CProfilDaten& profile, double& minY, double& maxY, double& minZ, double& maxZ) override
    {
        const PROFIL_KENNDATEN_BASIS& k = profile.m_Kenndaten;
        minY = k.m_KollisionskurveMin.y;
        maxY = k.m_KollisionskurveMax.y;
        minZ = k.m_KollisionskurveMin.z;
        maxZ = k.m_KollisionskurveMax.z;
    }

    bool GetBarName(const CPlaceContent& content, std::string& name) override
    {
        const auto* bar = dynamic_cast<const CStab*>(&content);
        if (bar == nullptr)
            return false;
        name = bar->GetStabName();
        return true;
    }

    void AppendProfileCopy(std::vector<std::unique_ptr<CProfilDaten>>& list, const CProfilDaten* profile) override
    {
        list.push_back(profile != nullptr ? ProfilKopieren(*profile) : nullptr);
    }

    void AppendBgProfileCopy(std::vector<std::unique_ptr<CProfilDaten>>& list, const CBgDaten* bg) override
    {
        AppendProfileCopy(list, bg != nullptr ? bg->GetProfilDaten() : nullptr);
    }

    krv::MachineEntryList& GetEntries(CBgDaten& bg) override { return bg.m_BasisEintraege; }
    const krv::MachineEntryList& GetEntries(const CBgDaten& bg) override { return bg.m_BasisEintraege; }
    CStab* AsBar(CPlaceContent* content) override { return dynamic_cast<CStab*>(content); }
    CTeilabschnitt* AsSection(CPlaceContent* content) override { return dynamic_cast<CTeilabschnitt*>(content); }

    std::unique_ptr<CPlaceContent> LightCopy(const CPlaceContent& content) override
    {
        if (const auto* bar = dynamic_cast<const CStab*>(&content)) {
            auto copy = std::make_unique<CStab>(bar->GetMachineTyp());
            copy->CopyWithBgDaten(*bar);
            return copy;
        }
        if (const auto* section = dynamic_cast<const CTeilabschnitt*>(&content)) {
            auto copy = std::make_unique<CTeilabschnitt>();
            copy->CopyWithBgDaten(*section);
            return copy;
        }
        return nullptr;
    }
    int GetBarBgCount() override { return CStab::kBgDatenAnzahl; }
    CBgDaten* GetBarBg(const CStab& bar, int i) override { return bar.GetBgDaten(i); }

    std::unique_ptr<CPlaceContent> NewPartSection(const CBgDaten& bg) override
    {
        auto section = std::make_unique<CTeilabschnitt>();
        section->WerteAusBgDaten(std::make_unique<CBgDaten>(bg));
        return section;
    }

    std::unique_ptr<CPlaceContent> CopyBar(const CStab& bar) override { return std::make_unique<CStab>(bar); }
};

PartDataReader_Jobs g_Reader;

struct Install {
    Install() { krv::SetPartDataReader(&g_Reader); }
    ~Install() { krv::SetPartDataReader(nullptr); }
} g_Install;

}  // namespace
