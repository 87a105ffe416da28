// Converting the CAM macros of a bar into machine entries on the example
// machine: the example job's bar read from its CAM XML file, its macros
// converted at evaluate level 0 into registered, evaluated entries.

#include <gtest/gtest.h>

#include "BasisTestSupport.h"
#include "camdata/XmlBarElement.h"
#include "jobs/PartProfile.h"
#include "macros/BasisEintragListe.h"
#include "macros/ConvertBasicElement.h"
#include "macros/ConvertMacro.h"
#include "platform/Files.h"
#include "profiles/ProfileDataYrk.h"

namespace {

using namespace krvtest;

// The BG as the conversion sees it: its entries, its tables and the bar's planes.
class ConvertBg : public CConvertMacroBg, public CCamBgLink {
public:
    ConvertBg(CBgDaten* bg, const CCoordinateSystem_pArray& planes) : bg_(bg), planes_(planes)
    {
        w.resize(24);
        g.resize(40);
        p.resize(14);
        kopf.resize(24);
        const double box[13] = {0, -70, 0, 1450, 70, 80, 0, 0, -70, 0, 1450, 70, 80};
        for (int i = 0; i < 13; ++i) {
            p[static_cast<size_t>(i)].m_dWert = box[i];
            p[static_cast<size_t>(i)].m_nEinheit = 2;
        }
        tabellen.Tabelle(ParameterTabellen::W) = &w;
        tabellen.Tabelle(ParameterTabellen::G) = &g;
        tabellen.Tabelle(ParameterTabellen::P) = &p;
        tabellen.Tabelle(ParameterTabellen::U) = &u;
    }

    CBgDaten* GetBgDaten() override { return bg_; }
    int GetMaschinenTyp() const override { return 8; }
    CBasisEintragListe& GetBasisEintraege() override { return entries; }
    bool BasisEintragLoeschen(int index, bool) override
    {
        if (index < 0 || index >= entries.GetSize())
            return false;
        entries.RemoveAt(index);
        for (CMakroEintrag* c : calls)
            c->SchrittIndexEntfernen(index);
        return true;
    }
    const CProfilDaten* GetProfilDaten() const override { return nullptr; }
    bool IstWandungserkennungEin() const override { return walls; }
    int GetTeilabschnittIndex() const override { return 0; }
    bool GetKonvertiertesMakroID(const CMakroEintrag&, std::string& id) override
    {
        id = "BG.1";
        return true;
    }
    bool HatAltmakroDaten(const CMakroEintrag&) override { return false; }
    void SetKonvertiertesMakroStatus(const CMakroEintrag&, int) override {}
    void KonvertiertesMakroIDErneuern(const CMakroEintrag&) override {}

    CCamBgLink& GetCamBgLink() override { return *this; }
    int GetProgrammingPlaneCount() const override { return planes_.GetSize(); }
    CCoordinateSystem* GetProgrammingPlane(int i) const override { return planes_[i]; }
    ParameterTabellen& GetBgTabellen() override { return tabellen; }
    CParameterArray& GetKopfParameter() override { return kopf; }
    int NaechsteEintragNummer() override { return ++counter; }

    bool RenameElementID(const std::string&, const std::string&) override { return true; }
    bool GetElementPointerFromID(const std::string&, CCamElementPointer&) override { return false; }
    bool DeleteMachineEntry(CCamMachineEntry* entry) override
    {
        for (int i = 0; i < entries.GetSize(); ++i)
            if (entries[i] == entry)
                return BasisEintragLoeschen(i, true);
        return false;
    }

    CBasisEintragListe entries;
    std::vector<CMakroEintrag*> calls;
    CParameterArray w, g, p, u, kopf;
    ParameterTabellen tabellen;
    int counter = 0;
    bool walls = false;

private:
    CBgDaten* bg_;
    const CCoordinateSystem_pArray& planes_;
};

class ConvertMacroTest : public BasisFixture {
protected:
    void ReadBar(const std::string& name)
    {
        // The example profiles come from their files.
        bar_.SetProfileLoader([](const std::string& profile, CProfilPointer& holder, int) {
            auto p = std::make_unique<CProfileDataYrk>();
            if (!krv::IsSafeName(profile) || p->LeseDatei((root_ / "Profiles" / profile).string()) != 0)
                return false;
            const auto& k = p->m_KenndatenYrk;
            p->m_Common.DxfWidth = k.m_HuellkurveMax.y - k.m_HuellkurveMin.y;
            p->m_Common.DxfHeight = k.m_HuellkurveMax.z - k.m_HuellkurveMin.z;
            holder.Uebernehmen(std::move(p));
            return true;
        });
        std::string message;
        ASSERT_TRUE(bar_.ReadXmlBarFile((root_ / "Jobs" / (name + ".xml")).string(), message)) << message;
        ASSERT_EQ(bar_.Macros().GetSize(), 3);
    }
    CConvertBarElement bar_;
};

const char* Describe(const CBasisEintrag& e)
{
    static std::string text;
    const CFehlerDaten& f = e.m_FehlerInfo.m_FehlerDaten;
    text = e.GetBasiselementName() + " state " + std::to_string(e.GetStatus()) + " error " +
           std::to_string(f.m_nFehlerNr) + "/" + std::to_string(f.m_nGruppe) + " line " + std::to_string(f.m_nZeile) +
           ": " + f.m_strText1 + " | " + f.m_strText3;
    return text.c_str();
}

}  // namespace

TEST_F(ConvertMacroTest, ExampleBarMacrosBecomeRegisteredEvaluatedEntries)
{
    ASSERT_NO_FATAL_FAILURE(ReadBar("BGE00001.01"));
    CPartProfile profil;
    profil.m_strName = "101070.00";
    profil.m_dMinY = -70;
    profil.m_dMaxZ = 80;
    bg_.SetProfil(&profil);
    ConvertBg bg(&bg_, bar_.ProgrammingPlanes());

    // The drainage slot with two drillings on top, the fixing hole on the right.
    struct Case {
        int macro;
        int side;
        std::vector<std::string> bases;
    };
    const Case cases[] = {
        {0, 1, {"B000073", "B000071", "B000071"}},
        {1, 2, {"B000071"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        CConvertMacro macro(*bar_.Macros()[c.macro]);
        bg.calls.push_back(&macro.GetMakroEintrag());
        const std::size_t before = bg.entries.size();
        ASSERT_TRUE(macro.Convert(bg, 0));
        const CMakroEintrag& call = macro.GetMakroEintrag();
        EXPECT_EQ(call.m_MakroDaten.m_nSeite, c.side);
        ASSERT_EQ(bg.entries.size(), before + c.bases.size());
        ASSERT_EQ(call.m_Schritte.size(), c.bases.size());
        for (std::size_t i = 0; i < c.bases.size(); ++i) {
            CBasisEintrag& e = *bg.entries[static_cast<int>(call.m_Schritte[i])];
            SCOPED_TRACE(Describe(e));
            EXPECT_EQ(e.GetBasiselementName(), c.bases[i]);
            EXPECT_EQ(e.GetStatus(), 0);
            EXPECT_EQ(e.GetBearbeitungsseite(), c.side);
            EXPECT_TRUE(e.GetWerkzeugplatz().IsValid());
            EXPECT_GT(e.m_nEintragNummer, 0);
        }
        // Every element holds its entries with IDs under the element's ID.
        for (const auto& el : macro.BasicElements()) {
            ASSERT_EQ(el->GetBasisEintragCount(), 1) << el->GetID();
            EXPECT_EQ(el->GetBasisEintrag(0)->GetID(), el->GetID() + ".1");
            EXPECT_EQ(el->m_nState, 0) << el->GetID();
        }
        bg.calls.pop_back();
    }
}
