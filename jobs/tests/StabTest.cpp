// Bars and sections: names, copies, header values and the rest length.

#include <gtest/gtest.h>

#include "jobs/Stab.h"
#include "jobs/tests/JobTestSupport.h"

namespace {

using jobtest::JobHostTest;

// Each row follows one bar through all its name methods. The letter S or E comes from the kind,
// and the number is padded to five digits.
TEST(StabNames, KindAndNumberGiveEveryName)
{
    struct Case {
        int kind, number;
        const char *bar, *txt, *xml, *barBg, *restBg, *completeBg;
    };
    const Case cases[] = {
        {1, 7, "Stab_S00007", "STAB_S00007.txt", "STAB_S00007.xml", "STS00007", "TRS00007.01", "ALS00007"},
        {2, 42, "Stab_E00042", "STAB_E00042.txt", "STAB_E00042.xml", "STE00042", "TRE00042.01", "ALE00042"},
        // Kinds other than 1 and 2 have no bar or file name; their BG names are those of an end bar.
        {3, 5, "", "", "", "STE00005", "TRE00005.01", "ALE00005"},
    };
    for (const Case& c : cases) {
        CStab bar(0);
        bar.m_nArt = c.kind;
        bar.m_nNummer = c.number;
        EXPECT_EQ(bar.GetStabName(), c.bar);
        EXPECT_EQ(bar.GetDateiName(false, false), c.txt);
        EXPECT_EQ(bar.GetDateiName(false, true), c.xml);
        EXPECT_EQ(bar.GetStabBgName(), c.barBg);
        EXPECT_EQ(bar.GetRestBgName(), c.restBg);
        EXPECT_EQ(bar.GetKomplettBgName(), c.completeBg);
    }
    // The last decimal digit of an index is the kind and the rest is the number: 421 is kind 1,
    // number 42. With 423 the kind is 3, which has no name.
    EXPECT_EQ(CStab::StabNameFromIndex(421), "Stab_S00042");
    EXPECT_EQ(CStab::StabNameFromIndex(422), "Stab_E00042");
    EXPECT_EQ(CStab::StabNameFromIndex(423), "");
    // Five digits at least, more when the number needs them; no bar below 0.
    EXPECT_EQ(CStab::StabNameFromIndex(1), "Stab_S00000");
    EXPECT_EQ(CStab::StabNameFromIndex(999991), "Stab_S99999");
    EXPECT_EQ(CStab::StabNameFromIndex(1000002), "Stab_E100000");
    // -9 is 1 + 10 * -1, so the kind is a valid 1 and the negative number alone makes the name
    // empty.
    EXPECT_EQ(CStab::StabNameFromIndex(-9), "");
}

TEST(StabNames, FixPositionAndProfileType)
{
    CStab bar(0);
    bar.SetProfilTypWithoutDB("4711.05", 90, false);
    // The extension is the number behind the dot, so "05" reads as 5. A type without a dot gives
    // -1, which keeps it apart from an extension of 0.
    EXPECT_EQ(bar.GetProfilExt(), 5);
    // The same type again keeps the rotation it has.
    EXPECT_TRUE(bar.SetProfilTyp("4711.05", 180, true));
    EXPECT_EQ(bar.GetDxfRotation(), 90);
    bar.SetProfilTypWithoutDB("4711", -1, false);
    EXPECT_EQ(bar.GetProfilExt(), -1);
}

// Only two of the header's angles are set. The 45 at the start comes out as 135 and the 60 at the
// end as 120, its supplement to 180, while the two angles left alone come out as 90.
TEST(Teilabschnitt, HeaderAnglesAndChangeReport)
{
    CBgKopfdaten head;
    head.m_strProfillaenge = "1000.0";
    head.m_dWinkelAnfangDraufsicht = 45.0;
    head.m_dWinkelEndeAnsicht = 60.0;
    CTeilabschnitt s;
    // Starts as false so that the true after the first call can only come from the call itself.
    bool changed = false;
    s.WerteAusBgKopfdaten(head, &changed);
    EXPECT_TRUE(changed);
    EXPECT_DOUBLE_EQ(s.GetWinkel1(), 135.0);
    EXPECT_DOUBLE_EQ(s.GetWinkel2(), 90.0);
    EXPECT_DOUBLE_EQ(s.GetWinkel3(), 90.0);
    EXPECT_DOUBLE_EQ(s.GetWinkel4(), 120.0);
    EXPECT_DOUBLE_EQ(s.GetLaenge(), 1000.0);
    // A length differing by exactly 0.01 is no change; 0.011 is.
    head.m_strProfillaenge = "1000.01";
    // The flag is still true from the first call, so this also shows that the method writes false
    // when nothing changed and does not merely set true on a change.
    s.WerteAusBgKopfdaten(head, &changed);
    EXPECT_FALSE(changed);
    head.m_strProfillaenge = "1000.021";
    s.WerteAusBgKopfdaten(head, &changed);
    EXPECT_TRUE(changed);
}

TEST(Teilabschnitt, CopyOwnsItsOwnBgData)
{
    CTeilabschnitt a;
    a.m_strBgName = "BGS00001.01";
    a.m_pBgDaten = std::make_unique<CBgDaten>(8);
    a.m_pBgDaten->m_Kopfdaten.m_strBgName = "BGS00001.01";
    a.m_Positionen[0] = CVektor(12.0, 0.0, 0.0);
    CTeilabschnitt b(a);
    // Stops the test here if the data was not copied, because the lines below dereference it.
    ASSERT_NE(b.m_pBgDaten, nullptr);
    EXPECT_NE(b.m_pBgDaten.get(), a.m_pBgDaten.get());
    EXPECT_EQ(b.m_Positionen.GetSize(), CTeilabschnitt::kPositionenAnzahl);
    EXPECT_DOUBLE_EQ(b.m_Positionen[0].x, 12.0);
    // Setting the length also writes it into the header of the section's own BG data, as text with
    // one decimal. Data shared with the source would let a change to the copy alter the source's
    // header.
    EXPECT_TRUE(b.SetLaenge(250.0));
    EXPECT_EQ(b.m_pBgDaten->m_Kopfdaten.m_strProfillaenge, "250.0");
}

// A copy takes every field of its source, also those of a bar of another
// machine type, none of the values a new bar starts with.
TEST(StabCopy, TakesEveryFieldOfItsSource)
{
    CStab bar(3);
    bar.m_nArt = 2;
    bar.m_nNummer = 17;
    bar.m_nIstAnzahl = 4;
    bar.m_nSollAnzahl = 9;
    bar.m_dLaenge = 5432.1;
    bar.m_dOffsetAnfang = 12.5;
    bar.m_dOffsetEnde = 7.5;
    bar.m_bNullMarkierung = 1;
    bar.m_dTiefeNullMarkierung = 2.25;
    bar.m_dVerschnittoffset = 3.5;
    bar.m_Reststueck.m_strBgName = "TRE00017.01";
    bar.m_Reststueck.m_dLaenge = 321.0;
    bar.m_strInfo = "info";
    bar.m_Teilabschnitte.resize(2);
    bar.m_Teilabschnitte[1].m_strBgName = "BGE00017.02";
    bar.m_nFlag = 5;
    bar.m_bRestAllein = 1;
    bar.m_bSpannenImLeerbereich = 1;
    bar.m_bVorgabenGueltig = 1;
    bar.m_bVorgabenBenutzen = 1;
    bar.m_bReststueckAmAnfang = 0;
    bar.m_bSequenzOptimiert = 1;
    bar.m_nSequenzIndexStart = 3;
    bar.m_nSequenzIndexEnde = 6;
    bar.m_bGesperrteMakros = 1;
    bar.m_bNichtBearbeitbar = 1;
    bar.m_bTeilweiseBearbeitbar = 1;
    bar.m_bRestZuKurz = 1;
    bar.m_nStatus = 2;
    bar.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = 55035;
    bar.SetProfilTypWithoutDB("4711.05", 180, true);
    bar.m_dVersion = 2.5;
    // The constructor can leave type 0 when it finds no machine for the number it is given, as
    // noMachine shows in the next test, so the type is set by hand.
    bar.m_nMaschinenTyp = 3;
    // Only the rest BG gets data. The copy must then hold a separate object in this slot and still
    // have null in the bar BG slot.
    bar.SetBgDaten(CStab::kRestBg, std::make_unique<CBgDaten>(3));

    const CStab copy(bar);
    // The index joins kind and number, here 2 + 10 * 17 = 172, so this one check covers both
    // fields.
    EXPECT_EQ(copy.GetIndex(), bar.GetIndex());
    EXPECT_EQ(copy.m_nIstAnzahl, 4);
    EXPECT_EQ(copy.m_nSollAnzahl, 9);
    EXPECT_DOUBLE_EQ(copy.m_dLaenge, 5432.1);
    EXPECT_DOUBLE_EQ(copy.m_dOffsetAnfang, 12.5);
    EXPECT_DOUBLE_EQ(copy.m_dOffsetEnde, 7.5);
    EXPECT_EQ(copy.m_bNullMarkierung, 1);
    EXPECT_DOUBLE_EQ(copy.m_dTiefeNullMarkierung, 2.25);
    EXPECT_DOUBLE_EQ(copy.m_dVerschnittoffset, 3.5);
    EXPECT_EQ(copy.m_Reststueck.m_strBgName, "TRE00017.01");
    EXPECT_DOUBLE_EQ(copy.m_Reststueck.GetLaenge(), 321.0);
    EXPECT_EQ(copy.m_strInfo, "info");
    ASSERT_EQ(copy.GetTeilabschnittAnzahl(), 2);
    EXPECT_EQ(copy.m_Teilabschnitte[1].m_strBgName, "BGE00017.02");
    EXPECT_EQ(copy.m_nFlag, 5);
    EXPECT_EQ(copy.m_bRestAllein, 1);
    EXPECT_EQ(copy.m_bSpannenImLeerbereich, 1);
    EXPECT_EQ(copy.m_bVorgabenGueltig, 1);
    EXPECT_EQ(copy.m_bVorgabenBenutzen, 1);
    EXPECT_EQ(copy.m_bReststueckAmAnfang, 0);
    EXPECT_EQ(copy.m_bSequenzOptimiert, 1);
    EXPECT_EQ(copy.m_nSequenzIndexStart, 3);
    EXPECT_EQ(copy.m_nSequenzIndexEnde, 6);
    EXPECT_EQ(copy.m_bGesperrteMakros, 1);
    EXPECT_EQ(copy.m_bNichtBearbeitbar, 1);
    EXPECT_EQ(copy.m_bTeilweiseBearbeitbar, 1);
    EXPECT_EQ(copy.m_bRestZuKurz, 1);
    EXPECT_EQ(copy.m_nStatus, 2);
    EXPECT_EQ(copy.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 55035);
    EXPECT_EQ(copy.GetProfilTyp(), "4711.05");
    EXPECT_EQ(copy.GetDxfRotation(), 180);
    EXPECT_TRUE(copy.GetDxfMirrow());
    EXPECT_EQ(copy.GetMachineTyp(), 3);
    EXPECT_DOUBLE_EQ(copy.m_dVersion, 2.5);
    EXPECT_EQ(copy.GetBgDaten(CStab::kStabBg), nullptr);
    ASSERT_NE(copy.GetBgDaten(CStab::kRestBg), nullptr);
    EXPECT_NE(copy.GetBgDaten(CStab::kRestBg), bar.GetBgDaten(CStab::kRestBg));
}

// The fixture supplies machine type 8 with an offset of 10 at each end, which a new bar takes
// over. The rest of the test covers assignment, where the target may already own BG data that has
// to be replaced or dropped.
TEST_F(JobHostTest, BarTakesOffsetsOfItsMachineAndCopiesDeep)
{
    CStab bar(8);
    EXPECT_EQ(bar.GetMachineTyp(), 8);
    EXPECT_DOUBLE_EQ(bar.m_dOffsetAnfang, 10.0);
    EXPECT_DOUBLE_EQ(bar.m_dOffsetEnde, 10.0);
    bar.m_Teilabschnitte.resize(1);
    bar.SetBgDaten(CStab::kStabBg, std::make_unique<CBgDaten>(8));
    CStab other(8);
    other.SetBgDaten(CStab::kStabBg, std::make_unique<CBgDaten>(8));
    // Assigning a bar without bar BG data leaves none, even where there was one.
    other = CStab(8);
    EXPECT_EQ(other.GetBgDaten(CStab::kStabBg), nullptr);
    other = bar;
    ASSERT_NE(other.GetBgDaten(CStab::kStabBg), nullptr);
    // Equal pointers would mean two bars owning the same data, so assignment has to create a new
    // object just as the copy constructor does.
    EXPECT_NE(other.GetBgDaten(CStab::kStabBg), bar.GetBgDaten(CStab::kStabBg));
    EXPECT_EQ(other.GetTeilabschnittAnzahl(), 1);
    // The index that equals the section count stands for the rest piece. With one section, 0 is
    // the section, 1 the rest piece, and 2 is out of range and throws.
    EXPECT_EQ(&other.GetTeilabschnitt(1), &other.m_Reststueck);
    EXPECT_THROW(other.GetTeilabschnitt(2), krv::RangeError);
    // No machine of type 5 is available here, so the bar falls back to type 0 and to offsets of 0.
    CStab noMachine(5);
    EXPECT_EQ(noMachine.GetMachineTyp(), 0);
    EXPECT_DOUBLE_EQ(noMachine.m_dOffsetAnfang, 0.0);
}

// Sets just the length and the swivel angle at the end; the other angles keep the values a new
// section starts with. An end angle of 90 is a square cut.
CTeilabschnitt Section(double length, double swivelEnd = 90.0)
{
    CTeilabschnitt s;
    s.m_dLaenge = length;
    s.m_dSchwenkwinkelEnde = swivelEnd;
    return s;
}

// The calculated rest, the determined rest and the length stored in the rest piece have to agree,
// whichever end of the bar the rest lies at.
TEST_F(JobHostTest, RestLengthFollowsSectionsAndCuts)
{
    struct Case {
        bool restAtStart;
        double swivelEndFirst;
        double expected;
    };
    // No saw blade on this machine: square gaps are 0, an angled one is 1.0.
    const Case cases[] = {{false, 90.0, 6000.0 - (10.0 + 1000.0 + 2000.0)},
                          {true, 90.0, 6000.0 - (10.0 + 1000.0 + 2000.0)},
                          {false, 45.0, 6000.0 - (10.0 + 1.0 + 1000.0 + 2000.0)}};
    for (const Case& c : cases) {
        CStab bar(8);
        bar.m_bReststueckAmAnfang = c.restAtStart ? 1 : 0;
        bar.m_Teilabschnitte = {Section(1000.0, c.swivelEndFirst), Section(2000.0)};
        double cut = -1.0;
        EXPECT_DOUBLE_EQ(bar.RestlaengeBerechnen(cut), c.expected);
        EXPECT_DOUBLE_EQ(bar.RestlaengeBestimmen(), c.expected);
        EXPECT_DOUBLE_EQ(bar.m_Reststueck.GetLaenge(), c.expected);
        EXPECT_EQ(bar.m_bRestZuKurz, 0);
    }
    CStab empty(8);
    double cut = 0.0;
    // Without sections the whole bar is rest; not even the start offset of 10 is taken off.
    EXPECT_DOUBLE_EQ(empty.RestlaengeBerechnen(cut), 6000.0);
}

// The needed and the actual rest are both rounded to one decimal before they are compared.
// Unrounded, 12.31 would already be too short against the needed 12.34.
TEST_F(JobHostTest, RestTooShortIsRoundedToOneDecimal)
{
    // needed = |MinNullpunktverschiebung| + offset at the rest end (10).
    Variable("MinNullpunktverschiebung", -2.34);
    struct Case {
        double barLength;
        bool tooShort;
    };
    // One section of 1000 after the start offset 10: rest = length - 1010.
    const Case cases[] = {{1022.31, false},  // 12.34 against 12.31: both 12.3
                          {1022.2, true},    // 12.3 against 12.2
                          {1000.0, true}};   // a negative rest
    for (const Case& c : cases) {
        CStab bar(8);
        // With the rest at the end, the start offset lies before the section and the end offset
        // belongs to the needed rest.
        bar.m_bReststueckAmAnfang = 0;
        bar.m_dLaenge = c.barLength;
        bar.m_Teilabschnitte = {Section(1000.0)};
        // Cleared first, so that a status of 3 afterwards comes from the length check.
        bar.m_nStatus = 0;
        bar.RestlaengeBestimmen();
        EXPECT_EQ(bar.m_bRestZuKurz != 0, c.tooShort) << c.barLength;
        if (c.tooShort) {
            EXPECT_EQ(bar.m_nStatus, 3);
            EXPECT_EQ(bar.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 17001);
            EXPECT_EQ(bar.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 4);
            // The message carries the rounded value the comparison used, not 12.34.
            EXPECT_EQ(bar.m_FehlerInfo.m_FehlerDaten.m_strText1, "needed 12.3");
        }
    }
}

}  // namespace
