/*
 * Checks how CProfileDataYrk reads a profile text file and writes it back, using texts built byte
 * for byte in the fixture's profile folder. Z makes one key line, Datei12 joins such lines to a
 * complete file, and Schreiben stores a text so that LeseDatei finds it by its bare name. A read
 * leaves its outcome in the result, m_nStatus and m_FehlerInfo, while SchreibeDatei returns 0 for
 * success and 1 for failure. Error lines count from 1, so a line added to a text moves the
 * expected numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "profiles/ProfileDataYrk.h"
#include "profiles/tests/ProfilTestSupport.h"

namespace fs = std::filesystem;
using profiltest::ReadBytes;
using profiltest::Rect;
using profiltest::WriteBytes;

namespace {

// A key padded to 25 characters, the colon and the value, CR LF.
std::string Z(const std::string& key, const std::string& wert)
{
    // resize would also cut a key longer than 25 characters, so keys must not exceed that. The
    // colon lands at index 25 and a line takes 25 + 1 + value + 2 bytes, which the cut positions
    // in DamagedFilesAreNoProfiles are worked out from.
    std::string s = key;
    s.resize(25, ' ');
    return s + ":" + wert + "\r\n";
}

// A version-12 file with both sections, the lay-on keys and two contours.
std::string Datei12()
{
    return Z("Profil-Datei-Version", "12.0") + Z("Profiltyp", "Blendrahmen 70") + "/* Kommentar\r\n" +
           Z("H\xFCllkurve", "") + Z("min. H\xF6he", "       1.0 mm") + Z("max. H\xF6he", "      63.0 mm") +
           Z("min. Breite", "       2.0 mm") + Z("max. Breite", "      69.0 mm") + Z("Kollisionskurve", "") +
           Z("min. H\xF6he", "       0.0 mm") + Z("max. H\xF6he", "      64.0 mm") + Z("min. Breite", "       0.0 mm") +
           Z("max. Breite", "      70.0 mm") + Z("max. Spannbockabstand", "    2500.0 mm") +
           Z("Mehrfachbelegung", "       1.0") + Z("Niederhalter unten", "       1.0") +
           Z("Me\xDFtasteroffset Y", "     -30.0 mm") + Z("Me\xDFtasteroffset Z", "       4.0 mm") +
           Z("Bearb.-Darst.", "/270.0") + Z("Profil Nullpkt. Y", "       3.0 mm") +
           Z("Profil Nullpkt. Z", "       2.0 mm") + Z("Anlagen Nullpkt. Y", "       0.0 mm") +
           Z("Anlagen Nullpkt. Z", "       0.0 mm") + Z("Anlagen Bez.", "201078.05") + Z("Anlagen Farbe", "  3.0") +
           Z("Anlage als Erweiterung", "1.0") + "\r\n" + Z("umh\xFCllendes Polygon", "  4.0") +
           "Y:  0.00  Z:  0.00\r\nY:  0.00  Z: 64.00\r\n" + "Y: 70.00  Z: 64.00\r\nY: 70.00  Z:  0.00\r\n" +
           Z("max. Profilueberstand", "  600.0 mm") + Z("Fallrichtung", "  2.7") + Z("Profil-Hauptlage", "1.0") +
           Z("au\xDF"
             "enkontur Polygon",
             "  5.0") +
           "Y:  0.00  Z:  0.00\r\nY: 70.00  Z:  0.00\r\nY: 70.00  Z: 64.00\r\nY:  0.00  Z: 64.00\r\n" +
           "Y:  0.00  Z:  0.00\r\n" + Z("innenkontur Polygon", "  5.0") +
           "Y:  4.00  Z:  4.00\r\nY: 30.00  Z:  4.00\r\nY: 30.00  Z: 16.00\r\nY:  4.00  Z: 16.00\r\n" +
           "Y:  4.00  Z:  4.00\r\n";
}

}  // namespace

// Fixture for tests that need real files: it adds to the manager and folders of ManagerFixture a
// way to put a profile where LeseDatei looks for bare names.
class ProfilDateiTest : public profiltest::ManagerFixture {
protected:
    // Returns the full path, since that is what an error carries in m_strText1 even when the file
    // was asked for by its bare name. Loops use the same name again and rely on the new text
    // replacing the old one.
    fs::path Schreiben(const std::string& name, const std::string& text)
    {
        const fs::path p = ProfileDir() / name;
        WriteBytes(p, text);
        return p;
    }
};

TEST_F(ProfilDateiTest, ReadsEveryKey)
{
    // The name matters as much as the text: the file says "Profil-Hauptlage" 1.0, but the ending
    // .03 wins and gives m_nHauptlage 3.
    Schreiben("101070.03", Datei12());
    CProfileDataYrk p;
    ASSERT_TRUE(p.LeseDatei("101070.03").ok());
    EXPECT_EQ(p.m_nStatus, 0);
    EXPECT_EQ(p.m_strName, "101070.03");
    const PROFIL_KENNDATEN_YRK& k = p.m_KenndatenYrk;
    EXPECT_DOUBLE_EQ(k.m_dDateiVersion, 12.0);
    EXPECT_EQ(p.m_Common.Description, "Blendrahmen 70");
    EXPECT_DOUBLE_EQ(k.m_HuellkurveMin.z, 1.0);
    EXPECT_DOUBLE_EQ(k.m_HuellkurveMax.y, 69.0);
    EXPECT_DOUBLE_EQ(k.m_KollisionskurveMax.z, 64.0);
    EXPECT_DOUBLE_EQ(k.m_KollisionskurveMax.y, 70.0);
    EXPECT_EQ(k.m_cMehrfachbelegung, 1);
    EXPECT_EQ(k.m_nNiederhalterUnten, 1);
    EXPECT_DOUBLE_EQ(k.m_dMesstasterOffsetY, -30.0);
    EXPECT_DOUBLE_EQ(k.m_dMesstasterOffsetZ, 4.0);
    // The slash in "/270.0" is the mirror mark and the rest is the angle, so one value fills two
    // fields.
    EXPECT_TRUE(p.m_Common.DxfMirror);
    EXPECT_EQ(p.m_Common.DxfRotation, 270);
    EXPECT_DOUBLE_EQ(k.m_dProfilNullpunktY, 3.0);
    EXPECT_EQ(k.m_szAnlagenBez.Get(), "201078.05");
    EXPECT_EQ(k.m_nAnlagenFarbe, 3);
    EXPECT_EQ(k.m_nAnlageAlsErweiterung, 1);
    EXPECT_DOUBLE_EQ(k.m_dMaxProfilueberstand, 600.0);
    // The file has 2.7; the fraction is dropped, not rounded up to 3.
    EXPECT_EQ(p.m_Common.FallDirection, 2);
    EXPECT_EQ(p.m_nHauptlage, 3);  // from the last two characters of the name
    EXPECT_EQ(p.m_Konturen.m_HuellPolygon.GetSize(), 4);
    ASSERT_EQ(p.m_Konturen.m_KonturPolygone.GetCount(), 2);
    EXPECT_EQ(p.m_Konturen.m_WindingTypes.GetAt(0), WINDING_OUTER);
    EXPECT_EQ(p.m_Konturen.m_WindingTypes.GetAt(1), WINDING_INNER);
    // Width and height have no key of their own. They come from the extent of the contours: 70 - 0
    // in Y and 64 - 0 in Z.
    EXPECT_DOUBLE_EQ(p.m_Common.DxfWidth, 70.0);
    EXPECT_DOUBLE_EQ(p.m_Common.DxfHeight, 64.0);
}

TEST_F(ProfilDateiTest, OldVersionsUseTheDosSpellingAndLoseNewerKeys)
{
    // Version 0 (no version line): DOS spelling; the Windows spelling is not read.
    const std::string v0 = Z("H\x81llkurve", "") + Z("max. H\x94he", "  50.0 mm") + Z("max. H\xF6he", "  60.0 mm") +
                           Z("Niederhalter unten", "1.0") + Z("Me\xDFtasteroffset Y", "-10.0") +
                           Z("Anlage als Erweiterung", "1.0");
    // The height of 60 in Windows spelling follows the 50 in DOS spelling, so if both were
    // accepted the later value would win and the check for 50 would fail.
    Schreiben("A.00", v0);
    CProfileDataYrk p;
    ASSERT_TRUE(p.LeseDatei("A.00").ok());
    EXPECT_DOUBLE_EQ(p.m_KenndatenYrk.m_HuellkurveMax.z, 50.0);
    EXPECT_EQ(p.m_KenndatenYrk.m_nNiederhalterUnten, 0);
    EXPECT_DOUBLE_EQ(p.m_KenndatenYrk.m_dMesstasterOffsetY, 0.0);
    EXPECT_EQ(p.m_KenndatenYrk.m_nAnlageAlsErweiterung, 0);

    // Version 2 keeps the clamp flag but not the sensor offsets.
    Schreiben("A.01",
              Z("Profil-Datei-Version", "2.0") + Z("Niederhalter unten", "1.0") + Z("Me\xDFtasteroffset Y", "-10.0"));
    // A second record is used so that nothing read from A.00 can remain in the fields checked
    // here.
    CProfileDataYrk q;
    ASSERT_TRUE(q.LeseDatei("A.01").ok());
    EXPECT_EQ(q.m_KenndatenYrk.m_nNiederhalterUnten, 1);
    EXPECT_DOUBLE_EQ(q.m_KenndatenYrk.m_dMesstasterOffsetY, 0.0);
}

TEST_F(ProfilDateiTest, SyntaxErrorsFailWithFileAndLine)
{
    const fs::path pfad = Schreiben("B.00", Z("Profil-Datei-Version", "12.0") + Z("Kollisionskurve", "") +
                                                "max. Breite       70.0\r\n" + Z("Anlagen Farbe", "  2.0"));
    CProfileDataYrk p;
    EXPECT_FALSE(p.LeseDatei("B.00").ok());  // the read went on, but the file is not clean
    EXPECT_EQ(p.m_nStatus, 3);
    EXPECT_EQ(p.m_KenndatenYrk.m_nAnlagenFarbe, 2);
    const CFehlerDaten& f = p.m_FehlerInfo.m_FehlerDaten;
    EXPECT_EQ(f.m_nFehlerNr, 19000);
    EXPECT_EQ(f.m_nGruppe, 1);
    EXPECT_EQ(f.m_nZeile, 3);
    EXPECT_EQ(f.m_strText1, pfad.string());
    CHWQFehlerInfo info;
    EXPECT_TRUE(p.GetFehlerInfo(info));
}

TEST_F(ProfilDateiTest, FatalValuesStopTheRead)
{
    // ergebnis is 0 for a read that succeeds and 1 for one that fails. zeile counts within zeilen,
    // without the version line put in front later, and is not looked at for successful cases.
    const struct {
        std::string zeilen;
        int ergebnis;
        int zeile;
    } faelle[] = {
        {Z("Kollisionskurve", "") + Z("max. Breite", "300.0"), 0, 0},
        {Z("Kollisionskurve", "") + Z("max. Breite", "300.1") + Z("Anlagen Farbe", "2"), 1, 2},
        {Z("max. H\xF6he", "301.0"), 1, 1},  // also outside a section
        {Z("Bearb.-Darst.", "/270.0"), 0, 0},
        {Z("Bearb.-Darst.", "45.0"), 1, 1},
        {Z("au\xDF"
           "enkontur Polygon",
           "3.0") +
             "Y: 1.0  Z: 2.0\r\nY: 1.0\r\n",
         1, 3},
        {Z("umh\xFCllendes Polygon", "2.0") + "Y: 1.0  Z: 2.0\r\n", 1, 2},
    };
    for (const auto& f : faelle) {
        Schreiben("C.00", Z("Profil-Datei-Version", "12.0") + f.zeilen);
        CProfileDataYrk p;
        EXPECT_EQ(p.LeseDatei("C.00").ok() ? 0 : 1, f.ergebnis) << f.zeilen;
        if (f.ergebnis == 1) {
            EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nZeile, f.zeile + 1) << f.zeilen;
            EXPECT_EQ(p.m_KenndatenYrk.m_nAnlagenFarbe, 0) << f.zeilen;
            EXPECT_EQ(p.m_Konturen.m_KonturPolygone.GetCount(), 0) << f.zeilen;
        }
    }
}

TEST_F(ProfilDateiTest, ValuesOutsideASectionAndFilesWithoutContours)
{
    // The height stands before any section line, so it belongs to neither curve and both minima
    // stay at 0. The read still succeeds, because 5.0 is within the limits.
    Schreiben("D.00", Z("Profil-Datei-Version", "12.0") + Z("min. H\xF6he", "  5.0 mm"));
    CProfileDataYrk p;
    p.m_Common.DxfWidth = 70.0;  // e.g. from the database
    p.m_Common.DxfHeight = 64.0;
    ASSERT_TRUE(p.LeseDatei("D.00").ok());
    EXPECT_DOUBLE_EQ(p.m_KenndatenYrk.m_HuellkurveMin.z, 0.0);
    EXPECT_DOUBLE_EQ(p.m_KenndatenYrk.m_KollisionskurveMin.z, 0.0);
    // No contour polygons: width and height keep their values.
    EXPECT_DOUBLE_EQ(p.m_Common.DxfWidth, 70.0);
    EXPECT_DOUBLE_EQ(p.m_Common.DxfHeight, 64.0);
}

TEST_F(ProfilDateiTest, NamesStayInsideTheProfileFolder)
{
    // The file lies in the parent folder and is readable, so the colour would become 5 if one of
    // the climbing names got through. A colour of 0 shows that the content was not taken, not just
    // that an error was reported.
    WriteBytes(dir_ / "E.00", Z("Anlagen Farbe", "5"));
    for (const char* name : {"..", "../E.00", "..\\E.00", "sub/../../E.00", "missing.00"}) {
        CProfileDataYrk p;
        EXPECT_FALSE(p.LeseDatei(name).ok()) << name;
        EXPECT_EQ(p.m_KenndatenYrk.m_nAnlagenFarbe, 0) << name;
        EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 19000) << name;
    }
    // A full path given by the caller is read as it is; its name is the file name.
    CProfileDataYrk q;
    // This text has no version line, so it is read as version 0; the colour key is known there
    // too.
    EXPECT_TRUE(q.LeseDatei((dir_ / "E.00").string()).ok());
    EXPECT_EQ(q.m_strName, "E.00");
    EXPECT_EQ(q.m_KenndatenYrk.m_nAnlagenFarbe, 5);
    // Found without regard to case, as on Windows.
    Schreiben("abc.01", Z("Anlagen Farbe", "6"));
    CProfileDataYrk r;
    EXPECT_TRUE(r.LeseDatei("ABC.01").ok());
    EXPECT_EQ(r.m_KenndatenYrk.m_nAnlagenFarbe, 6);

    // Writing follows the same rule for names as reading. The return value alone would not show
    // whether a file had been created before the failure, so the target is looked for as well.
    CProfileDataYrk w;
    w.m_strName = "../F.00";
    EXPECT_EQ(w.SchreibeDatei(""), 1);
    EXPECT_FALSE(fs::exists(dir_ / "F.00"));
}

TEST_F(ProfilDateiTest, WriteThenReadKeepsTheWrittenFields)
{
    Schreiben("101070.03", Datei12());
    CProfileDataYrk p;
    ASSERT_TRUE(p.LeseDatei("101070.03").ok());
    // Three fields are changed after the read, so the text written must mix new values with lines
    // kept from the old file.
    p.m_KenndatenYrk.m_dMaxSpannbockabstand = 1800.0;
    p.m_Common.DxfRotation = 90;
    p.m_Common.DxfMirror = false;
    // Another writer's temporary file is not this write's: it stays as it is.
    WriteBytes(ProfileDir() / "TEMP_PROFIL.TXT", "stale");
    // An empty folder argument means the profile folder, as the reads from ProfileDir() below
    // show.
    ASSERT_EQ(p.SchreibeDatei(""), 0);
    EXPECT_EQ(ReadBytes(ProfileDir() / "TEMP_PROFIL.TXT"), "stale");
    int dateien = 0;
    for (const auto& e : fs::directory_iterator(ProfileDir()))
        dateien += e.is_regular_file();
    // The two files are the profile and the foreign TEMP_PROFIL.TXT. A third one would be a
    // leftover of this write.
    EXPECT_EQ(dateien, 2);  // no temporary file is left behind

    const std::string text = ReadBytes(ProfileDir() / "101070.03");
    // rfind with position 0 can match only at the very start, so this asks that the version line
    // comes first, which a reader needs to choose the spelling and keys.
    EXPECT_EQ(text.rfind(Z("Profil-Datei-Version", "12.0"), 0), 0u);
    EXPECT_NE(text.find(Z("max. Spannbockabstand", "    1800.0 mm")), std::string::npos);
    EXPECT_NE(text.find(Z("Bearb.-Darst.", "90.0")), std::string::npos);
    EXPECT_NE(text.find(Z("Anlagen Farbe", "  3.0")), std::string::npos);
    EXPECT_NE(text.find("Y: 70.00  Z: 64.00\r\n"), std::string::npos);  // the envelope, on a KRV
    // What the write does not write stays as the file had it.
    EXPECT_NE(text.find(Z("au\xDF"
                          "enkontur Polygon",
                          "  5.0")),
              std::string::npos);
    // The record holds 2 after reading, so a line formatted anew could not say 2.7. Finding 2.7
    // shows that the line was carried over as text.
    EXPECT_NE(text.find(Z("Fallrichtung", "  2.7")), std::string::npos);
    EXPECT_EQ(text.find(Z("max. Spannbockabstand", "    2500.0 mm")), std::string::npos);  // replaced

    CProfileDataYrk q;
    ASSERT_TRUE(q.LeseDatei("101070.03").ok());
    // The comparison is between the record in memory and a fresh read, so a value that the writer
    // rounds or formats in a way the reader does not understand shows up here.
    const PROFIL_KENNDATEN_YRK& a = p.m_KenndatenYrk;
    const PROFIL_KENNDATEN_YRK& b = q.m_KenndatenYrk;
    EXPECT_EQ(q.m_Common.Description, p.m_Common.Description);
    EXPECT_EQ(q.m_Common.DxfRotation, 90);
    EXPECT_FALSE(q.m_Common.DxfMirror);
    EXPECT_TRUE(b.m_HuellkurveMin == a.m_HuellkurveMin);
    EXPECT_TRUE(b.m_HuellkurveMax == a.m_HuellkurveMax);
    EXPECT_TRUE(b.m_KollisionskurveMin == a.m_KollisionskurveMin);
    EXPECT_TRUE(b.m_KollisionskurveMax == a.m_KollisionskurveMax);
    EXPECT_DOUBLE_EQ(b.m_dMaxSpannbockabstand, 1800.0);
    EXPECT_EQ(b.m_cMehrfachbelegung, a.m_cMehrfachbelegung);
    EXPECT_EQ(b.m_nNiederhalterUnten, a.m_nNiederhalterUnten);
    EXPECT_DOUBLE_EQ(b.m_dMesstasterOffsetZ, a.m_dMesstasterOffsetZ);
    EXPECT_EQ(b.m_szAnlagenBez.Get(), a.m_szAnlagenBez.Get());
    EXPECT_EQ(b.m_nAnlagenFarbe, a.m_nAnlagenFarbe);
    EXPECT_EQ(b.m_nAnlageAlsErweiterung, 1);
    EXPECT_TRUE(static_cast<const CVektorArray&>(q.m_Konturen.m_HuellPolygon) ==
                static_cast<const CVektorArray&>(p.m_Konturen.m_HuellPolygon));
    EXPECT_EQ(q.m_Konturen.m_KonturPolygone.GetCount(), 2);
}

// Reading a profile file and writing it again keeps every line of it: the
// contours and the keys the write does not produce stay, each value once.
TEST_F(ProfilDateiTest, RewritingTheExampleProfileKeepsEveryLine)
{
    // KRV_SOURCE_DIR is set by the build, so the source tree must be present when the test runs.
    // The example is copied into the profile folder first and the write goes to the copy.
    const fs::path beispiel = fs::path(KRV_SOURCE_DIR) / "examples" / "krv" / "Profiles" / "101070.00";
    const std::string original = ReadBytes(beispiel);
    Schreiben("101070.00", original);
    CProfileDataYrk p;
    ASSERT_TRUE(p.LeseDatei("101070.00").ok());
    ASSERT_EQ(p.SchreibeDatei(""), 0);
    const std::string neu = ReadBytes(ProfileDir() / "101070.00");

    // Splits into lines and sorts them, so the writer may change the order of the lines, the blank
    // lines and the line ends. Duplicates are kept in the list, so a key written twice makes the
    // comparison fail.
    auto zeilen = [](const std::string& text) {
        std::vector<std::string> liste;
        std::size_t anfang = 0;
        while (anfang < text.size()) {
            std::size_t ende = text.find('\n', anfang);
            // A last line without a line feed counts too; anfang then becomes size + 1 and ends
            // the loop.
            if (ende == std::string::npos)
                ende = text.size();
            std::string z = text.substr(anfang, ende - anfang);
            if (!z.empty() && z.back() == '\r')
                z.pop_back();
            if (!z.empty())
                liste.push_back(z);
            anfang = ende + 1;
        }
        std::sort(liste.begin(), liste.end());
        return liste;
    };
    EXPECT_EQ(zeilen(neu), zeilen(original));

    CProfileDataYrk q;
    ASSERT_TRUE(q.LeseDatei("101070.00").ok());
    // One outer and four inner contours, the same split that ExampleInstallationProfilesAreValid
    // expects.
    EXPECT_EQ(q.m_Konturen.m_KonturPolygone.GetCount(), 5);
    EXPECT_EQ(q.m_Common.FallDirection, 3);
    EXPECT_EQ(q.m_Common.FallDirection, p.m_Common.FallDirection);
    EXPECT_DOUBLE_EQ(q.m_KenndatenYrk.m_dMaxProfilueberstand, 625.0);
    EXPECT_EQ(q.m_nHauptlage, p.m_nHauptlage);
    EXPECT_DOUBLE_EQ(q.m_Common.DxfWidth, 70.0);
}

// Empty files, text that is no profile file, files cut short and values that
// are no numbers are no profiles.
TEST_F(ProfilDateiTest, DamagedFilesAreNoProfiles)
{
    const std::string gut = Datei12();
    const std::size_t innen = gut.find("innenkontur");
    const struct {
        const char* name;
        std::string inhalt;
        int zeile;  // the line the error names
    } faelle[] = {
        {"empty", "", 0},
        {"comments only", "/* nur ein Kommentar\r\n\r\n", 2},
        {"other text", "Dies ist keine Profildatei.\r\nZeile zwei: mit Doppelpunkt\r\n", 2},
        {"cut in a number", gut.substr(0, gut.size() - 4), 47},
        {"cut in a point", gut.substr(0, innen + 40), 43},
        {"cut between points", gut.substr(0, innen + 53), 43},
        {"nan", Z("Profil-Datei-Version", "12.0") + Z("max. Spannbockabstand", "nan"), 2},
        {"inf", Z("Profil-Datei-Version", "12.0") + Z("Me\xDFtasteroffset Y", "  -inf mm"), 2},
        {"overflow", Z("Profil-Datei-Version", "12.0") + Z("Profil Nullpkt. Y", " 1e400 mm"), 2},
        {"nan point", Z("Profil-Datei-Version", "12.0") + Z("umh\xFCllendes Polygon", "1.0") + "Y: nan  Z: 1.0\r\n", 3},
    };
    for (const auto& f : faelle) {
        Schreiben("K.00", f.inhalt);
        CProfileDataYrk p;
        EXPECT_FALSE(p.LeseDatei("K.00").ok()) << f.name;
        EXPECT_EQ(p.m_nStatus, 3) << f.name;
        EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 19000) << f.name;
        EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nZeile, f.zeile) << f.name;
    }
    // A description that begins like a word for infinity is still a text.
    Schreiben("K.00", Z("Profil-Datei-Version", "12.0") + Z("Profiltyp", "Infrarot-Profil"));
    // C number parsing accepts the letters "inf" in any case as infinity, so the check for finite
    // values must apply to numeric keys and leave text keys alone.
    CProfileDataYrk t;
    EXPECT_TRUE(t.LeseDatei("K.00").ok());
    EXPECT_EQ(t.m_Common.Description, "Infrarot-Profil");
}

TEST_F(ProfilDateiTest, OtherMachinesDoNotGetTheKrvRows)
{
    // The machine must be set before the write, since it decides whether the lay-on extension and
    // the envelope polygon are written.
    manager_->m_RealMachine = CMachineIdentifier(3, 1);
    CProfileDataYrk p;
    profiltest::FillValidBlock(p);
    p.m_strName = "G.00";
    p.m_Common.DxfRotation = -1;  // not set: written as 0
    ASSERT_EQ(p.SchreibeDatei(ProfileDir().string()), 0);
    const std::string text = ReadBytes(ProfileDir() / "G.00");
    EXPECT_EQ(text.find("Anlage als Erweiterung"), std::string::npos);
    // The search text stops before the umlaut, so it finds the envelope key in either spelling.
    EXPECT_EQ(text.find("umh"), std::string::npos);
    EXPECT_NE(text.find(Z("Bearb.-Darst.", "0.0")), std::string::npos);
    CProfileDataYrk q;
    EXPECT_TRUE(q.LeseDatei("G.00").ok());
}

TEST_F(ProfilDateiTest, FailedWriteKeepsTheOldFile)
{
    const fs::path alt = Schreiben("H.00", "old");
    CProfileDataYrk p;
    profiltest::FillValidBlock(p);
    p.m_strName = "H.00";
    // The target folder does not exist, so the write has to fail, and the profile of the same name
    // in the profile folder must come through untouched.
    EXPECT_EQ(p.SchreibeDatei((dir_ / "no-such-folder").string()), 1);
    EXPECT_EQ(ReadBytes(alt), "old");
}

TEST_F(ProfilDateiTest, ExampleInstallationProfilesAreValid)
{
    const fs::path dir = fs::path(KRV_SOURCE_DIR) / "examples" / "krv" / "Profiles";
    // innen counts the inner contours only; the outer one is added in the check.
    const struct {
        const char* name;
        double breite, hoehe;
        int innen;
    } faelle[] = {{"101070.00", 70.0, 64.0, 4}, {"201078.00", 78.0, 77.0, 3}};
    for (const auto& f : faelle) {
        CProfileDataYrk p;
        ASSERT_TRUE(p.LeseDatei((dir / f.name).string()).ok()) << f.name;
        EXPECT_EQ(profiltest::PruefStatus(p), 0) << f.name << ": " << p.m_FehlerInfo.m_FehlerDaten.m_strMeldung;
        // A status of 0 is not enough here: the envelope check can leave a warning in m_nGruppe
        // without changing the status, so 0 here means no warning either.
        EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nGruppe, 0) << f.name;
        EXPECT_DOUBLE_EQ(p.m_Common.DxfWidth, f.breite) << f.name;
        EXPECT_DOUBLE_EQ(p.m_Common.DxfHeight, f.hoehe) << f.name;
        EXPECT_EQ(p.m_Konturen.m_KonturPolygone.GetCount(), f.innen + 1) << f.name;
        // Builds a name such as "101070.03" from the first six characters, so the same section
        // must also accept another position.
        EXPECT_TRUE(p.SetzeLageAusName(std::string(f.name).substr(0, 6) + ".03", false, false)) << f.name;
    }
}
