/*
 * Checks a single part header without a list: the cut-position string made from four angles, the
 * validity decided from that string and the length text, and the defaults, fix position and
 * copying. The two table tests use a fresh header per row, so no row sees the values of another.
 */
#include <gtest/gtest.h>

#include "jobs/BgKopfdaten.h"

TEST(BgKopfdaten, CutPositionCharactersAtTheirThresholds)
{
    struct Fall {
        double anfangAnsicht, anfangDraufsicht, endeAnsicht, endeDraufsicht;
        const char* erwartet;
    };
    // Angles from 89.5 to 90.5 count as straight. The characters follow the order of the fields,
    // and the slant is mirrored at the end: 89.49 gives a backslash at the start but a slash at
    // the end.
    const Fall faelle[] = {
        {90.0, 90.0, 90.0, 90.0, "||||"},    {89.5, 90.5, 89.5, 90.5, "||||"},  // both thresholds still give '|'
        {89.49, 90.0, 89.49, 90.0, "\\|/|"}, {89.51, 90.0, 90.0, 90.0, "||||"},
        {90.51, 90.0, 90.51, 90.0, "/|\\|"}, {45.0, 135.0, 135.0, 45.0, "\\/\\/"},
    };
    for (const Fall& f : faelle) {
        CBgKopfdaten k;
        k.m_dWinkelAnfangAnsicht = f.anfangAnsicht;
        k.m_dWinkelAnfangDraufsicht = f.anfangDraufsicht;
        k.m_dWinkelEndeAnsicht = f.endeAnsicht;
        k.m_dWinkelEndeDraufsicht = f.endeDraufsicht;
        k.SchnittlageErmitteln();
        EXPECT_EQ(k.m_strSchnittlage, f.erwartet) << f.anfangAnsicht << " " << f.endeAnsicht;
    }
}

TEST(BgKopfdaten, ValidityNeedsCutPositionsAndAPositiveLength)
{
    struct Fall {
        const char* schnittlage;
        const char* laenge;
        bool gueltig;
    };
    const Fall faelle[] = {
        {"||||", "", false},                                                            // a new header
        {"||||", "   0.0", false}, {"||||", "1000.0", true}, {"||||", "  12.5", true},  // leading blanks are skipped
        {"x|||", "1000.0", false}, {"|||", "1000.0", false}, {"\\||/", "1000.0", true},
    };
    for (const Fall& f : faelle) {
        CBgKopfdaten k;
        k.m_strSchnittlage = f.schnittlage;
        k.m_strProfillaenge = f.laenge;
        EXPECT_EQ(k.IsKopfdatenGueltig(), f.gueltig) << f.schnittlage << " " << f.laenge;
        // The answer is also kept in the header, as 1 or 0.
        EXPECT_EQ(k.m_nGueltig, f.gueltig ? 1 : 0);
    }
}

TEST(BgKopfdaten, DefaultsFixPositionAndCopy)
{
    CBgKopfdaten k;
    EXPECT_EQ(k.m_strSchnittlage, "||||");
    EXPECT_EQ(k.m_nReserve3, -1);
    EXPECT_EQ(k.m_bWallDetection, 1);
    EXPECT_DOUBLE_EQ(k.m_dWinkelEndeDraufsicht, 90.0);
    EXPECT_DOUBLE_EQ(k.m_ShiftCut.DataVersion, 2.0);
    EXPECT_EQ(k.GetFixLage(), -1);
    // Two dots tell the last from the first: reading after the first would not give 7.
    k.m_strProfiltyp = "4711.1.07";
    EXPECT_EQ(k.GetFixLage(), 7);  // after the last '.'

    k.m_strBgName = "BGS00001.01";
    // Differs from the default -1, so the check on the copy can tell a reset field from a copied
    // one.
    k.m_nReserve3 = 5;
    k.m_Presettings.resize(2);
    k.m_StabNummern = {11, 21};
    k.m_Seiten[3] = 1;
    CBgKopfdaten kopie(k);
    EXPECT_EQ(kopie.m_strBgName, "BGS00001.01");
    EXPECT_EQ(kopie.m_Presettings.size(), 2u);
    EXPECT_EQ(kopie.m_StabNummern, k.m_StabNummern);
    EXPECT_TRUE(kopie.IsSeiteVorhanden(3));
    EXPECT_EQ(kopie.m_nReserve3, -1);  // not copied
}
