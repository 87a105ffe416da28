// Separating cuts of a bar: the cut calls it creates, the section index
// they are accepted for, the width of the cuts at a section end, and the
// bar whose rest is prepared alone.

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "jobs/Stab.h"
#include "jobs/StabEintragPruefung.h"
#include "jobs/tests/JobTestSupport.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertMacro.h"
#include "macros/MakroEintrag.h"

namespace {

// Supplies bars of machine type 8 that differ only in their section lengths. Kind 1 and number 6
// are fixed because the expected BG names contain them, and the length of 3000 enters the expected
// positions.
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

// Creates cut calls one after another in the same BG data, so they pile up: the counts, the list
// positions and the element ids checked further down depend on how many were made before.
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
    // The two separating cuts switch the side lock off, the finishing cut does not. A macro name
    // without a description still gives a call, with an empty text and the lock left on.
    const Case cases[] = {{"M000642", 5, "Trennschnitt 2-Winkel", 1},
                          {"M000645", 6, "Trennschnitt 2-Winkel", 1},
                          {"M000646", 6, "Schlichtschnitt 2-Winkel", 0},
                          {"M000999", 5, "", 0}};
    for (const Case& c : cases) {
        // The returned pointer is borrowed. The call lives inside a converted macro that the BG
        // data owns, so it must not be deleted here.
        CMakroEintrag* call =
            bar.SchnittMakroErzeugen(c.name, c.side, c.side == 5 ? 1 : 0, work, -250.0, 45.0, 0.0, 0.0);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->m_MakroDaten.m_strMakroDatei, c.name);
        EXPECT_EQ(call->m_MakroDaten.m_strMakroName, c.description);
        EXPECT_EQ(call->m_nSeitensperreAus, c.sideLocksOff);
        EXPECT_EQ(call->m_MakroDaten.m_nSeite, c.side);
        EXPECT_EQ(call->m_MakroDaten.m_strTabellenNr, "01");
        // The last four arguments become the four parameters in the order given: -250 is the first
        // and 45 the second.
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
    // Index 4 is the fifth call. Deleting it also removes the converted macro that embeds it, so
    // the count returns to four and the pointer held in planned must not be used any more.
    EXPECT_EQ(work.MakroEintragLoeschen(4), 0);
    EXPECT_EQ(work.GetConvertMacroCount(), 4);
    // Emptied so that the call created next is not given these settings.
    work.m_Kopfdaten.m_Presettings.clear();

    // The section count addresses the rest piece; one more is refused.
    CMakroEintrag* call = bar.SchnittMakroErzeugen("M000642", 5, 1, work, 0.0, 0.0, 0.0, 0.0);
    // The bar has one section, so 0 is the section and 1 the rest piece; 2 and -1 are the nearest
    // values outside.
    for (int k : {2, -1}) {
        const krv::Outcome refused = bar.SchnittMakroUebernehmen(*call, work, k);
        ASSERT_FALSE(refused) << k;
        EXPECT_EQ(refused.number(), 55010) << k;
        // The escape is the single Latin-1 byte of the umlaut, and the texts are compared byte by
        // byte. It ends before the "l" because that is no hex digit.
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
    // Each row spoils one value and leaves the other valid, so the group and the text show which
    // of the two caused the refusal: the angle 45 or the side 9.
    const Case cases[] = {{45, 5, 25, "45"}, {0, 9, 19, "9"}};
    for (const Case& c : cases) {
        CMakroEintrag* call = bar.SchnittMakroErzeugen("M000642", 5, 1, work, -250.0, 45.0, 0.0, 0.0);
        ASSERT_NE(call, nullptr);
        // The call is created with valid values and spoiled afterwards, so that the refusal comes
        // from taking the call over and not from creating it.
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
        // A number other than 0 is not enough: the general one for failures without a number of
        // their own would hide the reason.
        EXPECT_NE(framed.number(), krv::kErrUnnamed) << c.angle;
        EXPECT_EQ(bar.GetFehlerInfo().m_FehlerDaten.m_nFehlerNr, framed.number()) << c.angle;
        // A failed evaluation must leave neither a value in the BG data nor a count in the
        // section.
        EXPECT_EQ(work.m_Allgemein[26].m_dWert, 0.0) << c.angle;
        EXPECT_EQ(bar.m_Teilabschnitte[0].m_Zaehler[0], 0) << c.angle;
    }
}

// The last two arguments choose the section and its end, 1 for the start and 2 for the end. The
// width is found from the cut entries already in the BG data, so entries for the section have to
// exist first.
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
    EXPECT_EQ(bar.SchnittbreiteBestimmen(width, work, 1, 3).number(), 55010);

    // Entries without tool data take the default blade of 3.5, projected by the angle.
    for (int side : {5, 6}) {
        // Side 5 is the cut at the start of a section and side 6 the one at its end. Both entries
        // belong to section 1, whose start is swivelled to 45 while its end stays square.
        auto e = std::make_unique<CBasisEintrag>(8);
        e->SetBearbeitungsseite(side);
        e->m_nTeilabschnittIndex = 1;
        work.m_BasisEintraege.push_back(std::move(e));
    }
    // Clears the error left by the two refused calls above.
    bar.GetFehlerInfo().Reset();
    ASSERT_TRUE(bar.SchnittbreiteBestimmen(width, work, 1, 1).ok());
    // 3.5 divided by the sine of 45 degrees is about 4.95, as an angled blade takes up more of the
    // bar's length. At the square end the width remains 3.5.
    EXPECT_NEAR(width, 3.5 / std::sin(45.0 * 3.14159265358979 / 180.0), 1e-9);
    ASSERT_TRUE(bar.SchnittbreiteBestimmen(width, work, 1, 2).ok());
    EXPECT_DOUBLE_EQ(width, 3.5);
}

// Failures of placing the sections and cutting up the rest that had no
// number: each now says why, and the bar's record stays as it was.
TEST_F(StabTrennschnitteTest, PlacingAndRestCutFailuresCarryTheirNumber)
{
    CBgDaten work(8);
    // Start and end cuts of two square sections, 3.5 wide, and a last
    // call at a section start.
    for (auto [side, section] : {std::pair{5, 1}, std::pair{6, 0}}) {
        auto e = std::make_unique<CBasisEintrag>(8);
        e->SetBearbeitungsseite(side);
        e->m_nTeilabschnittIndex = section;
        work.m_BasisEintraege.push_back(std::move(e));
    }
    struct Case {
        const char* what;
        std::function<krv::Outcome(CStab&)> run;
        int number;
        const char* text;
    };
    const Case cases[] = {
        {"no machine",
         [](CStab& bar) {
             // Changed on the finished bar, so that the lookup of the machine fails in the method
             // under test and not in the constructor.
             bar.m_nMaschinenTyp = 99;
             return bar.TrennschnitteErzeugen(false);
         },
         55043, "machine type 99"},
        {"section index beyond the bar",
         [&work](CStab& bar) {
             // With two sections, 0 and 1 are valid. The index behind them is refused here,
             // although taking over a cut call accepts it for the rest piece.
             double p = 0.0, g = 0.0;
             return bar.PositionVorherigerTeilabschnitt(p, g, work, 2);
         },
         55010, "section index 2 of 2"},
        {"negative section index",
         [&work](CStab& bar) {
             double p = 0.0, g = 0.0;
             return bar.PositionVorherigerTeilabschnitt(p, g, work, -1);
         },
         55010, "section index -1 of 2"},
        {"shared cut after a start cut",
         [&work](CStab& bar) {
             (void)bar.SchnittMakroErzeugen("M000642", 5, 1, work, 0.0, 0.0, 0.0, 0.0);
             // The BG data is shared by all rows, so the start cut created just before stays in it
             // for the rows that follow. Moving this row changes what the others run on.
             double p = 1000.0, g = 3.5;
             return bar.PositionVorherigerTeilabschnitt(p, g, work, 0);
         },
         55052, "section 0"},
        {"rest of a bar without sections",
         [&work](CStab& bar) {
             bar.m_Teilabschnitte.clear();
             return bar.ReststueckAmAnfangZerschneiden(work, 200.0);
         },
         55035, "the bar has no section"},
        {"last section without a part profile",
         [&work](CStab& bar) { return bar.ReststueckAmEndeZerschneiden(work, 200.0); }, 55035,
         "the cut angles of the section give no allowance"},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh bar, because some of them change its machine type or remove its
        // sections.
        CStab bar = Bar({1000.0, 800.0});
        bar.m_Reststueck.m_dLaenge = 450.0;
        const krv::Outcome failed = c.run(bar);
        ASSERT_FALSE(failed) << c.what;
        EXPECT_EQ(failed.number(), c.number) << c.what;
        EXPECT_EQ(failed.error().m_strText1, c.text) << c.what;
        // These methods report a failure through their result alone, unlike
        // SchnittMakroUebernehmen, which also enters it in the bar's record.
        EXPECT_EQ(bar.GetFehlerInfo().m_FehlerDaten.m_nFehlerNr, 0) << c.what;
    }
}

// With the rest prepared alone, the sections are packed against the far end of the bar, working
// back from the last one, and the length left in front of them becomes the rest piece.
TEST_F(StabTrennschnitteTest, RestPreparedAlonePacksTheSectionsAtTheBarEnd)
{
    CStab bar = Bar({1000.0, 800.0});
    bar.m_dOffsetEnde = 10.0;
    bar.SetBgDaten(CStab::kStabBg, std::make_unique<CBgDaten>(8));
    ASSERT_TRUE(bar.RestBgAllein(5.0, false).ok());
    EXPECT_EQ(bar.m_bRestAllein, 1);
    // From the bar end back: 3000 - 10 + 5 - (800 + 5) = 2190, then 2190 - 1005 = 1185.
    EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[1].m_Positionen[0].x, 2190.0);
    // A late entry is checked along with the first, because the whole row of positions has to move
    // and not just its start.
    EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[1].m_Positionen[99].x, 2190.0);
    EXPECT_DOUBLE_EQ(bar.m_Teilabschnitte[0].m_Positionen[0].x, 1185.0);
    // The rest ends 5, one cut allowance, before section 0, which starts at 1185.
    EXPECT_DOUBLE_EQ(bar.m_Reststueck.GetLaenge(), 1180.0);
    const CBgDaten* rest = bar.m_Reststueck.GetBgDaten();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetName(), "BGE99998.01");
    // This index counts from one: two sections, then the rest piece as the third. GetTeilabschnitt
    // counts from zero and reaches the same piece with 2.
    EXPECT_EQ(rest->m_nTeilabschnittIndex, 3);
    EXPECT_EQ(rest->m_Kopfdaten.m_strSchnittlage, "||||");
    // The cuts are kept in the bar's own rest slot, apart from the BG data of the rest piece.
    // Their name is the rest name of kind 1 and number 6, whereas the rest piece has a name that
    // does not contain the bar's number.
    const CBgDaten* cuts = bar.GetBgDaten(CStab::kRestBg);
    ASSERT_NE(cuts, nullptr);
    EXPECT_EQ(cuts->GetName(), "TRS00006.01");
    EXPECT_EQ(cuts->m_Kopfdaten.m_strAuftragsnummer, "123456");
}

}  // namespace
