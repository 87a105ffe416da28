// Separating cuts of a bar: the cut calls it creates, the section index
// they are accepted for, the width of the cuts at a section end, and the
// bar whose rest is prepared alone.

#include <gtest/gtest.h>

#include "jobs/Stab.h"
#include "jobs/StabEintragPruefung.h"
#include "jobs/tests/JobTestSupport.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertMacro.h"
#include "macros/MakroEintrag.h"

namespace {

class StabTrennschnitteTest : public jobtest::JobHostTest {
protected:
    CStab Bar(std::initializer_list<double> lengths)
    {
        CStab bar(8);
        bar.m_nArt = 1;
        bar.m_nNummer = 6;
        bar.m_dLaenge = 3000.0;
        bar.SetProfilTypWithoutDB("101070.00", 0, false);
        for (double l : lengths) {
            CTeilabschnitt s;
            s.m_dLaenge = l;
            bar.m_Teilabschnitte.push_back(s);
        }
        return bar;
    }
};

TEST_F(StabTrennschnitteTest, CutCallsCarryNameSideAndPosition)
{
    CStab bar = Bar({1000.0});
    CBgDaten work(8);
    struct Case {
        const char* name;
        int side;
        const char* description;
        int sideLocksOff;
    };
    const Case cases[] = {{"M000642", 5, "Trennschnitt 2-Winkel", 1},
                          {"M000645", 6, "Trennschnitt 2-Winkel", 1},
                          {"M000646", 6, "Schlichtschnitt 2-Winkel", 0},
                          {"M000999", 5, "", 0}};
    for (const Case& c : cases) {
        CMakroEintrag* call =
            bar.SchnittMakroErzeugen(c.name, c.side, c.side == 5 ? 1 : 0, work, -250.0, 45.0, 0.0, 0.0);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->m_MakroDaten.m_strMakroDatei, c.name);
        EXPECT_EQ(call->m_MakroDaten.m_strMakroName, c.description);
        EXPECT_EQ(call->m_nSeitensperreAus, c.sideLocksOff);
        EXPECT_EQ(call->m_MakroDaten.m_nSeite, c.side);
        EXPECT_EQ(call->m_MakroDaten.m_strTabellenNr, "01");
        ASSERT_EQ(call->m_MakroParameter.size(), 4u);
        EXPECT_EQ(call->m_MakroParameter[0].m_strName, "Z-Offset");
        EXPECT_DOUBLE_EQ(call->m_MakroParameter[0].m_dWert, -250.0);
        EXPECT_EQ(call->m_MakroParameter[0].m_nAchse, 4);
        EXPECT_DOUBLE_EQ(call->m_MakroParameter[1].m_dWert, 45.0);
    }
    EXPECT_EQ(work.m_MakroEintraege.GetSize(), 4);
    // Each cut is a converted macro of the BG embedding its call, which the
    // BG's calls list; the macro holds the call's parameters.
    ASSERT_EQ(work.GetConvertMacroCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(work.m_MakroEintraege.IstEingebettet(i));
        EXPECT_EQ(work.m_MakroEintraege.GetAt(i), &work.GetConvertMacro(i)->GetMakroEintrag());
        EXPECT_EQ(work.GetMakroEintragIndex(*work.GetConvertMacro(i)), i);
    }
    // Settings the presettings hold for a cut's macro reach its call.
    const std::string nextId = work.m_ElementId.GetID() + ".5";
    CMachiningSetting setting;
    setting.SetID(nextId + ".1");
    setting.m_ToolPlace = CToolPlace(7, 0, 8, 0, CToolPlace::kArtMagazine);
    CPresetting group;
    group.m_Machinings.push_back(setting);
    work.m_Kopfdaten.m_Presettings.push_back(group);
    CMakroEintrag* planned = bar.SchnittMakroErzeugen("M000642", 5, 1, work, 0.0, 0.0, 0.0, 0.0);
    ASSERT_EQ(work.GetConvertMacro(4)->GetID(), nextId);
    ASSERT_EQ(planned->m_Bearbeitungen.size(), 1u);
    EXPECT_EQ(planned->m_Bearbeitungen[0].GetToolPlace().m_nPlatzNr, 7);
    EXPECT_EQ(work.MakroEintragLoeschen(4), 0);
    EXPECT_EQ(work.GetConvertMacroCount(), 4);
    work.m_Kopfdaten.m_Presettings.clear();

    // The section count addresses the rest piece; one more is refused.
    CMakroEintrag* call = bar.SchnittMakroErzeugen("M000642", 5, 1, work, 0.0, 0.0, 0.0, 0.0);
    for (int k : {2, -1}) {
        const krv::Outcome refused = bar.SchnittMakroUebernehmen(*call, work, k);
        ASSERT_FALSE(refused) << k;
        EXPECT_EQ(refused.number(), 55010) << k;
        EXPECT_EQ(refused.error().m_strText1, "ung\xFCltiger Teilabschnittsindex") << k;
        EXPECT_EQ(bar.GetFehlerInfo().m_FehlerDaten.m_nFehlerNr, 55010) << k;
    }
}

TEST_F(StabTrennschnitteTest, CutCallThatCannotBePlacedIsRefusedWithItsReason)
{
    CStab bar = Bar({1000.0});
    CBgDaten work(8);
    struct Case {
        int angle;
        int side;
        int group;
        const char* text;
    };
    const Case cases[] = {{45, 5, 25, "45"}, {0, 9, 19, "9"}};
    for (const Case& c : cases) {
        CMakroEintrag* call = bar.SchnittMakroErzeugen("M000642", 5, 1, work, -250.0, 45.0, 0.0, 0.0);
        ASSERT_NE(call, nullptr);
        call->m_MakroDaten.m_nDrehungKopie = c.angle;
        call->m_MakroDaten.m_nSeite = c.side;
        const krv::Outcome refused = bar.SchnittMakroUebernehmen(*call, work, 0);
        ASSERT_FALSE(refused) << c.angle;
        EXPECT_EQ(call->m_nStatus, 3) << c.angle;
        // The bar reports the refusal with the call's own reason, and
        // keeps it.
        const CFehlerDaten& f = refused.error();
        EXPECT_EQ(f.m_nFehlerNr, 55009) << c.angle;
        EXPECT_EQ(f.m_nGruppe, c.group) << c.angle;
        EXPECT_EQ(f.m_strText1, c.text) << c.angle;
        EXPECT_EQ(bar.GetFehlerInfo().m_FehlerDaten.m_nFehlerNr, 55009) << c.angle;
        EXPECT_EQ(bar.GetFehlerInfo().m_FehlerDaten.m_strText1, c.text) << c.angle;
        // Evaluated in the frame of the section, the call fails with a
        // number too.
        const krv::Outcome framed = bar.TeilabschnittMakroAuswerten(*call, work, 0);
        ASSERT_FALSE(framed) << c.angle;
        EXPECT_NE(framed.number(), 0) << c.angle;
        EXPECT_NE(framed.number(), krv::kErrUnnamed) << c.angle;
        EXPECT_EQ(bar.GetFehlerInfo().m_FehlerDaten.m_nFehlerNr, framed.number()) << c.angle;
        EXPECT_EQ(work.m_Allgemein[26].m_dWert, 0.0) << c.angle;
        EXPECT_EQ(bar.m_Teilabschnitte[0].m_Zaehler[0], 0) << c.angle;
    }
}

TEST_F(StabTrennschnitteTest, CutWidthAtASectionEnd)
{
    CStab bar = Bar({1000.0, 800.0});
    bar.m_Teilabschnitte[1].m_dSchwenkwinkelAnfang = 45.0;
    CBgDaten work(8);
    // No cut at the start of section 1 yet: error 55010 naming the section.
    double width = -1.0;
    EXPECT_FALSE(bar.SchnittbreiteBestimmen(width, work, 1, 1));
    EXPECT_EQ(bar.GetFehlerInfo().m_FehlerDaten.m_strText1, "keine Elemente Index-Teilabschnitt=1");
    // An end other than start or end is refused.
    EXPECT_FALSE(bar.SchnittbreiteBestimmen(width, work, 1, 3));

    // Entries without tool data take the default blade of 3.5, projected by the angle.
    for (int side : {5, 6}) {
        auto e = std::make_unique<CBasisEintrag>(8);
        e->SetBearbeitungsseite(side);
        e->m_nTeilabschnittIndex = 1;
        work.m_BasisEintraege.push_back(std::move(e));
    }
    bar.GetFehlerInfo().Reset();
    ASSERT_TRUE(bar.SchnittbreiteBestimmen(width, work, 1, 1));
    EXPECT_NEAR(width, 3.5 / std::sin(45.0 * 3.14159265358979 / 180.0), 1e-9);
    ASSERT_TRUE(bar.SchnittbreiteBestimmen(width, work, 1, 2));
    EXPECT_DOUBLE_EQ(width, 3.5);
}

TEST_F(StabTrennschnitteTest, RestPreparedAlonePacksTheSectionsAtTheBarEnd)
{
    CStab bar = Bar({1000.0, 800.0});
    bar.m_dOffsetEnde = 10.0;
    bar.SetBgDaten(CStab::kStabBg, std::make_unique<CBgDaten>(8));
    ASSERT_EQ(bar.RestBgAllein(5.0, false), 0);
    EXPECT_EQ(bar.m_bRestAllein, 1);
    // From the bar end back: 3000 - 10 + 5 - (800 + 5) = 2190, then 2190 - 1005 = 1185.
    EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[1].m_Positionen[0].x, 2190.0);
    EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[1].m_Positionen[99].x, 2190.0);
    EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[0].m_Positionen[0].x, 1185.0);
    EXPECT_DOUBLE_EQ(bar.m_Reststueck.GetLaenge(), 1180.0);
    const CBgDaten* rest = bar.m_Reststueck.GetBgDaten();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetName(), "BGE99998.01");
    EXPECT_EQ(rest->m_nTeilabschnittIndex, 3);
    EXPECT_EQ(rest->m_Kopfdaten.m_strSchnittlage, "||||");
    const CBgDaten* cuts = bar.GetBgDaten(CStab::kRestBg);
    ASSERT_NE(cuts, nullptr);
    EXPECT_EQ(cuts->GetName(), "TRS00006.01");
    EXPECT_EQ(cuts->m_Kopfdaten.m_strAuftragsnummer, "123456");
}

}  // namespace
