// The machine's reader of the part machining data on its places: BG and
// profile names, the profile width, a bar's name and copies of profile
// values. Installed when the library that holds the part machining data is
// loaded, so that every program that links the jobs (the module and the test
// programs) reads them the same way.

#include "jobs/BgDaten.h"
#include "jobs/PartProfile.h"
#include "jobs/Stab.h"
#include "jobs/Teilabschnitt.h"
#include "machine/PartDataFacts.h"

namespace {

class PartDataReader_Jobs final : public krv::PartDataReader {
public:
    void Read(const CBgDaten& bg, krv::PartDataFacts& facts) override
    {
        facts.bgName = bg.GetName();
        const CPartProfile* profile = bg.GetProfil();
        facts.hasProfile = profile != nullptr;
        facts.profileName = profile != nullptr ? profile->GetName() : std::string();
        facts.profileWidth = profile != nullptr ? profile->m_dBreite : 0.0;
    }

    bool GetBarName(const CPlaceContent& content, std::string& name) override
    {
        const auto* bar = dynamic_cast<const CStab*>(&content);
        if (bar == nullptr)
            return false;
        name = bar->GetStabName();
        return true;
    }

    void AppendProfileCopy(std::vector<std::unique_ptr<CPartProfile>>& list, const CPartProfile* profile) override
    {
        list.push_back(profile != nullptr ? std::make_unique<CPartProfile>(*profile) : nullptr);
    }

    void AppendBgProfileCopy(std::vector<std::unique_ptr<CPartProfile>>& list, const CBgDaten* bg) override
    {
        AppendProfileCopy(list, bg != nullptr ? bg->GetProfil() : nullptr);
    }

    CBasisEintragListe& GetEntries(CBgDaten& bg) override { return bg.m_BasisEintraege; }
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
