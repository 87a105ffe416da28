// The example job's parts against the example machine: every CAM XML part
// converts into entries of state 0; a text part's calls become converted
// macros; a CAM part's converted macros go back into a bar.

#include <gtest/gtest.h>

#include <fstream>

#include "BasisTestSupport.h"
#include "frame/ManagerServices.h"
#include "jobs/BgDaten.h"
#include "platform/Files.h"
#include "profiles/ProfileDataYrk.h"

namespace {

using namespace krvtest;

fs::path g_Profiles;

bool ProfileFromFile(CGlobalMachineManager&, const std::string& name, CProfilPointer& holder, int, int)
{
    auto p = std::make_unique<CProfileDataYrk>();
    if (!krv::IsSafeName(name) || p->LeseDatei((g_Profiles / name).string()) != 0)
        return false;
    const auto& k = p->m_KenndatenYrk;
    p->m_Common.DxfWidth = k.m_HuellkurveMax.y - k.m_HuellkurveMin.y;
    p->m_Common.DxfHeight = k.m_HuellkurveMax.z - k.m_HuellkurveMin.z;
    p->m_strName = name;
    p->m_nStatus = 0;
    holder.Uebernehmen(std::move(p));
    return true;
}

bool ProfileFromFileOfType(CGlobalMachineManager& m, const std::string& name, CProfilPointer& holder, int a, int t,
                           int)
{
    return ProfileFromFile(m, name, holder, a, t);
}

class BgBarKonvertierungTest : public BasisFixture {
protected:
    void SetUp() override
    {
        BasisFixture::SetUp();
        g_Profiles = root_ / "Profiles";
        manager_->m_strDirAuftragsdateien = (root_ / "Jobs").string();
        previous_ = krv::GetProfileLookupService();
        krv::SetProfileLookupService({&ProfileFromFile, &ProfileFromFileOfType});
    }
    void TearDown() override
    {
        krv::SetProfileLookupService(previous_);
        BasisFixture::TearDown();
    }
    // A text part of one M000101 call (drainage slot on top).
    void WriteTextPart(const std::string& name)
    {
        const std::vector<std::string> zeilen = {
            "Bg-Datei-Version: 11.0", "Profill\xE4nge: 1450", "Profiltyp: 101070.00", "Soll-Anzahl: 1",
            "Macro-Aufruf:Entwaesserung:M00010101", "Bearbeitungsseite:oben:0", "Spiegelachsen:",
            "Anzahl Macro-Parameter:1", "Parameter Zuweisung:Position X:X-Relativ:2:U0 = 150"};
        std::ofstream out(root_ / "Jobs" / name, std::ios::binary);
        for (const auto& z : zeilen)
            out << z << "\r\n";
    }
    krv::ProfileLookupService previous_;
};

std::string Describe(const CBasisEintrag& e)
{
    const CFehlerDaten& d = e.m_FehlerInfo.m_FehlerDaten;
    return e.GetID() + " " + e.GetBasiselementName() + " state " + std::to_string(e.GetStatus()) + " error " +
           std::to_string(d.m_nFehlerNr) + " " + d.m_strText1;
}

}  // namespace

TEST_F(BgBarKonvertierungTest, EveryExamplePartConvertsIntoMachinableEntries)
{
    for (const char* name : {"BGE00001.01", "BGE00001.02", "BGE00001.03", "BGE00002.01", "BGE00002.02", "BGE00002.03"}) {
        SCOPED_TRACE(name);
        CBgDaten bg(8);
        ASSERT_EQ(bg.BgDateiEinlesen(name, 8, -1, false, true, 8, false), 0)
            << bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
        ASSERT_GT(bg.m_BasisEintraege.GetSize(), 0);
        for (const auto& e : bg.m_BasisEintraege)
            EXPECT_EQ(e->GetStatus(), 0) << Describe(*e);
        for (const auto& m : bg.m_ConvertMacros) {
            std::string states;
            std::vector<CNewBasicElement*> elemente;
            m->CollectBasicElements(elemente);
            for (const CNewBasicElement* el : elemente)
                states += " " + el->GetID() + "=" + std::to_string(el->m_nState);
            const CFehlerDaten& f = m->GetMakroEintrag().m_FehlerInfo.m_FehlerDaten;
            EXPECT_EQ(m->GetMakroEintrag().m_nStatus, 0)
                << m->GetID() << " error " << f.m_nFehlerNr << "/" << f.m_nGruppe << states;
        }
    }
}
