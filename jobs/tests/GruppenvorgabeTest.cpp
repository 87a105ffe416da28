/*
 * Checks the reading of group presets from text, first a single element line whose number of
 * values depends on a version, then a whole block read from a file. The block tests write their
 * text to a temporary file, open a TextFileReader on it and pass in a line counter and a line
 * buffer that the reading updates. Broken input has to be refused with false.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jobs/Gruppenvorgabe.h"

namespace {

// Holds a text file for as long as the object lives. The path comes from the seed and the test's
// name, so objects within one test share it and a later one replaces the earlier content: finish
// reading the earlier one first.
struct Datei {
    explicit Datei(const std::string& inhalt)
    {
        pfad = std::filesystem::temp_directory_path() /
               ("gruppenvorgabe_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
        // The unnamed stream closes at the end of this statement, so the text is on disk before a
        // reader opens it. Binary mode keeps the \r\n of the test texts as written.
        std::ofstream(pfad, std::ios::binary) << inhalt;
    }
    ~Datei() { std::filesystem::remove(pfad); }
    std::filesystem::path pfad;
};

}  // namespace

TEST(Gruppenvorgabe, ElementPresetLineByVersion)
{
    // Eight values, so one line serves both versions: version 1 stops after the angle 30, version
    // 3 goes on to 7 and 8.
    const std::string zeile = "Stab-Elementvorgabe:1:2:3:10.5:-20:30:7:8";
    CElementvorgabeTQS v1;
    ASSERT_TRUE(v1.Einlesen(zeile, 1));
    EXPECT_EQ(v1.m_nWert1, 1);
    EXPECT_EQ(v1.m_nWert3, 3);
    EXPECT_DOUBLE_EQ(v1.m_Winkel.A, 10.5);
    EXPECT_DOUBLE_EQ(v1.m_Winkel.B, -20.0);
    EXPECT_DOUBLE_EQ(v1.m_Winkel.C, 30.0);
    EXPECT_EQ(v1.m_nWert4, 0);  // version 1 reads six values only
    EXPECT_EQ(v1.m_nWert5, 0);

    CElementvorgabeTQS v3;
    ASSERT_TRUE(v3.Einlesen(zeile, 3));
    EXPECT_EQ(v3.m_nWert4, 7);
    EXPECT_EQ(v3.m_nWert5, 8);

    CElementvorgabeTQS kaputt;
    EXPECT_FALSE(kaputt.Einlesen("Stab-Elementvorgabe:1:2:3:10.5", 1));   // B and C missing
    EXPECT_FALSE(kaputt.Einlesen("Stab-Elementvorgabe:1:2:3:1:2:3", 2));  // fourth integer missing
    // The keyword must match as a whole; a longer word that merely begins with it is refused.
    EXPECT_FALSE(kaputt.Einlesen("Stab-Elementvorgabex", 1));
    EXPECT_FALSE(kaputt.Einlesen("Spannbockvorgabe:1:2:3:1:2:3", 1));
}

TEST(Gruppenvorgabe, BlockReadsOneClampPresetPerUnitAndNeedsItsEnd)
{
    Datei d("Stab-X-Position: 125.5\r\n"
            "Spannbockvorgabe:100\r\n"
            "Spannbockvorgabe:200\r\n"
            "Spannbockvorgabe:300\r\n"
            "Spannbockvorgabe:400\r\n"  // a fourth is skipped like any other line
            "Stab-Elementvorgabe:1:2:3:0:90:0\r\n"
            "irgendwas\r\n"
            "Stab-Elementvorgabe:4:5:6:0:0:45\r\n"
            "Ende Vorgaben fuer Gruppe\r\n"
            "danach\r\n");
    krv::TextFileReader datei(d.pfad);
    int zaehler = 10;
    std::string zeile;
    CGruppenvorgabeTQS g;
    ASSERT_TRUE(g.Einlesen(datei, zaehler, zeile, 3, 1, 1));
    EXPECT_DOUBLE_EQ(g.m_dStabXPosition, 125.5);
    ASSERT_EQ(g.m_Spannbockvorgaben.GetSize(), 3);
    EXPECT_DOUBLE_EQ(g.m_Spannbockvorgaben[2], 300.0);
    ASSERT_EQ(g.m_Elementvorgaben.size(), 2u);
    EXPECT_EQ(g.m_Elementvorgaben[1].m_nWert1, 4);
    // Nine lines were read, the skipped ones and the end line included: 10 + 9 = 19. The line
    // "danach" stays unread.
    EXPECT_EQ(zaehler, 19);
    EXPECT_EQ(zeile, "Ende Vorgaben fuer Gruppe");

    Datei ohneEnde("Stab-X-Position:1\nSpannbockvorgabe:1\nStab-Elementvorgabe:1:2:3:0:0:0\n");
    krv::TextFileReader datei2(ohneEnde.pfad);
    CGruppenvorgabeTQS g2;
    EXPECT_FALSE(g2.Einlesen(datei2, zaehler, zeile, 1, 1, 1));

    // Two clamp presets are asked for, but the end line comes after one.
    Datei zuWenig("Stab-X-Position:1\nSpannbockvorgabe:1\nEnde Vorgaben fuer Gruppe\n");
    krv::TextFileReader datei3(zuWenig.pfad);
    CGruppenvorgabeTQS g3;
    EXPECT_FALSE(g3.Einlesen(datei3, zaehler, zeile, 2, 1, 1));

    Datei ohneDoppelpunkt("Stab-X-Position 1\n");
    krv::TextFileReader datei4(ohneDoppelpunkt.pfad);
    CGruppenvorgabeTQS g4;
    EXPECT_FALSE(g4.Einlesen(datei4, zaehler, zeile, 0, 1, 1));
}
