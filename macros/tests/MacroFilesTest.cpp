/*
 * Checks how base-element scripts and macro files are read from disk, from single lines up to
 * macro headers, versions and whole folders. Each fixture test writes its files into a temporary
 * folder, opens them through the reader classes and compares what comes back with the text
 * written. Error messages go through the host link to a recording window, so a test can count them
 * or look into their payload. Some tests overwrite a file whose lines are already loaded; an open
 * script takes up the change only after its check span, so these wait longer than that before they
 * look again. Lines taken earlier are shared snapshots and must not change under their holder.
 */
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/HostLink.h"
#include "frame/FehlerDaten.h"
#include "macros/BasisFile.h"
#include "macros/MakroDatei.h"
#include "macros/MakroKonvertierung.h"
#include "macros/MakroListenElement.h"
#include "macros/ScriptFileLoader.h"
#include "platform/Errors.h"
#include "platform/HostWindow.h"
#include "platform/Text.h"

namespace {

// A host without an application: there is no manager window, and messages are kept by the
// recording main window, where tests read them back. Text lookups give an empty string for every
// number.
class Host : public krv::HostLink {
public:
    krv::IHostWindow* ManagerWindow() override { return nullptr; }
    krv::IHostWindow* MainWindow() override { return &window; }
    std::string LoadText(unsigned) override { return {}; }
    krv::RecordingHostWindow window;
};

// Gives each test a folder and a host link of its own. The link is a raw pointer to the member
// host, so it is set before the test body runs and taken back before the fixture is destroyed.
class MacroFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        krv::SetHostLink(&host);
        std::random_device rd;
        // Two random numbers in the name keep test runs at the same time out of each other's
        // folder, which TearDown deletes with all its content.
        dir = std::filesystem::temp_directory_path() / ("krv_macros_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        krv::SetHostLink(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps LF and CR LF exactly as the test gives them. The stream is a temporary
        // and closes at the end of this statement, so the file is complete when the path is
        // returned; a file of the same name is replaced, which the edit tests rely on.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }

    Host host;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(MacroFilesTest, BasisFileReadsLinesAndKeepsEmptyOnes)
{
    // Four lines with mixed line ends: the second is empty and the last has no line end, yet both
    // count.
    CBasisFile datei(Write("B000019", "Basiselement:Bohren\r\n\r\nSprungziel:Ende\nletzte"));
    EXPECT_EQ(datei.GetFehlerInfo().GetFehlerDaten().m_nZeile, 4);
    EXPECT_EQ(datei.GetFehlerInfo().GetFehlerDaten().m_strMeldung, (dir / "B000019").string());
    EXPECT_EQ(datei.GetSprungmarken().GetAnzahl(), 0);
    std::string zeile;
    // The result is the length of the line without its line end: 12 for the keyword, 1 for the
    // colon and 6 for the name make 19.
    EXPECT_EQ(datei.NaechsteZeile(zeile), 19);
    EXPECT_EQ(zeile, "Basiselement:Bohren");
    EXPECT_EQ(datei.NaechsteZeile(zeile), 0);  // an empty line is a line
    EXPECT_EQ(datei.NaechsteZeile(zeile), 15);
    EXPECT_EQ(datei.NaechsteZeile(zeile), 6);
    // The end is -1, not 0, so a loop that stopped at 0 would lose everything after the first
    // empty line. At the end the string keeps the last line read.
    EXPECT_EQ(datei.NaechsteZeile(zeile), -1);
    EXPECT_EQ(datei.NaechsteZeile(zeile), -1);
    EXPECT_EQ(zeile, "letzte");
    // The result tells whether the file is without lines: false here, true for the empty file
    // below.
    EXPECT_FALSE(datei.ZumAnfang());
    EXPECT_EQ(datei.NaechsteZeile(zeile), 19);
    // Positions count from 0, so 3 is the last of the four lines and 4 is already out of range.
    // Range errors are thrown and leave no message in the host window.
    datei.SetPosition(3);
    EXPECT_EQ(datei.NaechsteZeile(zeile), 6);
    EXPECT_THROW(datei.SetPosition(4), krv::RangeError);
    EXPECT_THROW(datei.GetZeile(-1), krv::RangeError);
    EXPECT_EQ(host.window.Count(), 0u);

    CBasisFile leer(Write("B000020", ""));
    EXPECT_TRUE(leer.ZumAnfang());
    EXPECT_EQ(leer.NaechsteZeile(zeile), -1);
}

// A script edited on disk is read again once the check span has passed; one
// that can no longer be read keeps its lines.
TEST_F(MacroFilesTest, EditedScriptIsReadAgainAfterTheCheckSpan)
{
    CBasisFile datei(Write("B000021", "alt\n"));
    const auto alt = datei.Zeilen();
    ASSERT_EQ(*alt, std::vector<std::string>{"alt"});
    Write("B000021", "neu\nzweite\n");
    // The extra 20 ms put the next access surely behind the check span; within the span the old
    // lines may still be handed out.
    std::this_thread::sleep_for(CBasisFile::kPruefAbstand + std::chrono::milliseconds(20));
    EXPECT_EQ(*datei.Zeilen(), (std::vector<std::string>{"neu", "zweite"}));
    EXPECT_EQ(*alt, std::vector<std::string>{"alt"});  // a running evaluation keeps its snapshot

    std::filesystem::remove(dir / "B000021");
    std::this_thread::sleep_for(CBasisFile::kPruefAbstand + std::chrono::milliseconds(20));
    EXPECT_EQ(*datei.Zeilen(), (std::vector<std::string>{"neu", "zweite"}));
}

// Evaluations on several threads take the lines while the file is edited:
// each gets whole lines, the old or the new, and all get the new ones once
// the check span has passed; a copy of the file hands out the same lines.
TEST_F(MacroFilesTest, ScriptLinesAreHandedOutOnSeveralThreadsWhileTheFileIsEdited)
{
    const std::vector<std::string> alt{"alt"}, neu{"neu", "zweite"};
    CBasisFile datei(Write("B000022", "alt\n"));
    ASSERT_EQ(*datei.Zeilen(), alt);
    Write("B000022", "neu\nzweite\n");
    // The threads run for two spans, so each of them asks both before and after the moment the
    // edit is due to be noticed.
    const auto ende = std::chrono::steady_clock::now() + 2 * CBasisFile::kPruefAbstand;
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so no lock is needed. A vector<bool> would not do
    // here, as its elements share bytes.
    std::vector<int> fehler(4, 0), zuletztNeu(4, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            while (std::chrono::steady_clock::now() < ende) {
                const auto zeilen = datei.Zeilen();
                const bool istNeu = zeilen != nullptr && *zeilen == neu;
                fehler[i] += zeilen == nullptr || (*zeilen != alt && !istNeu);
                // Overwritten on every pass, so after the join it tells what the last pass saw,
                // which has to be the new text.
                zuletztNeu[i] = istNeu;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(fehler, std::vector<int>(4, 0));
    EXPECT_EQ(zuletztNeu, std::vector<int>(4, 1));
    CBasisFile kopie(datei);
    EXPECT_EQ(*kopie.Zeilen(), neu);
}

// A macro file keeps the parsed form of its assignment lines with its lines:
// a form is given only for the line just read and only for its own text, and
// a file edited on disk comes with the forms of its new lines.
TEST_F(MacroFilesTest, MacroFileKeepsParsedAssignmentsWithItsLines)
{
    const auto pfad = Write("M000801", "Makroname:x\nParameter Zuweisung:a:Y-Relativ:2:V0 = 1\n");
    krv::MakroDatei datei;
    ASSERT_TRUE(datei.Oeffnen(pfad));
    EXPECT_EQ(datei.Form("Makroname:x"), nullptr);  // nothing read yet
    std::string zeile;
    ASSERT_TRUE(datei.Lesen(zeile));
    EXPECT_EQ(datei.Form(zeile), nullptr);  // not an assignment
    ASSERT_TRUE(datei.Lesen(zeile));
    // The form splits the line into codes: Y-Relativ gives axis 2, the field after it unit 2, and
    // V0 the letter V.
    const krv::ZuweisungsForm* form = datei.Form(zeile);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->achse, 2);
    EXPECT_EQ(form->einheit, 2);
    EXPECT_EQ(form->buchstabe, 'V');
    EXPECT_EQ(datei.Form("Parameter Zuweisung:a:Y-Relativ:2:V0 = 2"), nullptr);  // another text

    const auto alt = datei.Zeilen();
    Write("M000801", "Parameter Zuweisung:b:Z-Relativ:3:P4 += 1\n");
    krv::MakroDatei neu;
    // No wait is needed here: opening the path anew gives the new text at once, although the file
    // was opened under the same path before.
    ASSERT_TRUE(neu.Oeffnen(pfad));
    ASSERT_TRUE(neu.Lesen(zeile));
    // Z-Relativ gives axis 4, the next field unit 3 and P4 the index 4; the += makes zuweisung
    // false, as it adds to the value instead of setting it.
    form = neu.Form(zeile);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->achse, 4);
    EXPECT_EQ(form->einheit, 3);
    EXPECT_EQ(form->index, 4);
    EXPECT_FALSE(form->zuweisung);
    EXPECT_EQ(alt->size(), 2u);  // a reader of the old text keeps it
}

TEST_F(MacroFilesTest, MissingBasisFileReportsOnce)
{
    CBasisFile datei(dir / "B000099");
    const auto messages = host.window.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const auto* record = messages[0].PayloadAs<krv::ErrorRecordPayload>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->record.m_nFehlerNr, 3001);
    EXPECT_EQ(record->record.m_nGruppe, 1);
    EXPECT_EQ(record->record.m_nZeile, 0);
    EXPECT_EQ(record->record.m_strMeldung, (dir / "B000099").string());
    EXPECT_TRUE(datei.ZumAnfang());
    std::string zeile;
    EXPECT_EQ(datei.NaechsteZeile(zeile), -1);
}

// The table holds the indices 0 to 99. Adding beyond them is refused with false, while reading a
// mark or setting a count beyond the limit throws.
TEST(BasisSprungmarkenTest, FixedTableOfHundred)
{
    CBasisSprungmarken marken;
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(marken.Hinzufuegen(i, "L" + std::to_string(i), i + 1));
    EXPECT_FALSE(marken.Hinzufuegen(100, "zu viel", 1));
    // The search gives the index of the mark, 42, and not the number stored with it, which is 43;
    // an unknown name gives -1.
    EXPECT_EQ(marken.Suchen("L42"), 42);
    EXPECT_EQ(marken.Suchen("fehlt"), -1);
    EXPECT_THROW(marken.GetMarke(100), krv::RangeError);
    EXPECT_THROW(marken.SetAnzahl(101), krv::RangeError);
}

TEST(MakroListeTest, ListableMacroNumbers)
{
    struct Fall {
        const char* name;
        bool listbar;
    };
    // Single numbers are left out, not a range: 643 and 644 lie between 642 and 645 and can be
    // listed. A name without digits can be listed too.
    const Fall faelle[] = {{"M000642", false}, {"M000645", false}, {"M000646", false}, {"M000643", true},
                           {"M000644", true},  {"M000647", true},  {"MABCDEF", true},  {"M000120", true}};
    for (const Fall& f : faelle)
        EXPECT_EQ(IstMakroListenfaehig(f.name), f.listbar) << f.name;
}

TEST_F(MacroFilesTest, ReadMacroHeader)
{
    const std::string kopf = "HWQ-Version:3.0\nVersion:23.5\n";
    CMakroListenElement element;
    // A value ends at the next colon, so Bohren:120 gives Bohren, while commas and blanks in the
    // list of sides stay as written. The name line after the sides and axes no longer counts;
    // without those lines, as in the next file, the later name wins.
    ASSERT_TRUE(element.ReadMacroHeader(Write("M000120", kopf + "Macro-Name:Bohren:120\n"
                                                                "zul\xE4ssige Bearbeitungsseiten:oben,links, rechts\n"
                                                                "zul\xE4ssige Spiegelachsen:X,Y\n"
                                                                "Macro-Name:Spaeter\n")
                                            .string()));
    EXPECT_EQ(element.m_strDateiName, "M000120");
    EXPECT_EQ(element.m_strMakroName, "Bohren");
    EXPECT_EQ(element.m_strSeiten, "oben,links, rechts");
    EXPECT_EQ(element.m_strSpiegelachsen, "X,Y");

    CMakroListenElement spaeter;
    EXPECT_TRUE(spaeter.ReadMacroHeader(Write("M000121", "Macro-Name:Erst\nMacro-Name:Bohren\n").string()));
    EXPECT_EQ(spaeter.m_strMakroName, "Bohren");  // a later line replaces the name
    EXPECT_EQ(spaeter.m_strSpiegelachsen, "");

    CMakroListenElement ohneDoppelpunkt;
    // A keyword line without its colon makes the read fail, but the name read before it stays in
    // the element.
    EXPECT_FALSE(ohneDoppelpunkt.ReadMacroHeader(
        Write("M000122", "Macro-Name:Fase\nzul\xE4ssige Bearbeitungsseiten oben\n").string()));
    EXPECT_EQ(ohneDoppelpunkt.m_strMakroName, "Fase");

    CMakroListenElement fehlt;
    // The file name is taken from the path even when the file cannot be opened. An empty file, in
    // contrast, is read successfully.
    EXPECT_FALSE(fehlt.ReadMacroHeader((dir / "M000999").string()));
    EXPECT_EQ(fehlt.m_strDateiName, "M000999");
    CMakroListenElement leer;
    EXPECT_TRUE(leer.ReadMacroHeader(Write("M000123", "").string()));
    EXPECT_FALSE(leer.ReadMacroHeader("\\M000123"));
}

TEST_F(MacroFilesTest, VersionCheck)
{
    struct Fall {
        const char* inhalt;
        double version;
        int noetig;
    };
    // The first version line with a colon decides, whichever of the two keywords it carries: the
    // same two lines give 23.5 in one order and 3.0 in the other. At 3.0 no conversion is needed,
    // at 2.9 it is. Without a usable line the version is -1, which also asks for conversion.
    const Fall faelle[] = {
        {"Version:23.5\nHWQ-Version:3\n", 23.5, 0},
        {"HWQ-Version:3\nVersion:23.5\n", 3.0, 0},
        {"HWQ-Version:2.9\n", 2.9, 1},
        {"Macro-Name:x\n", -1.0, 1},
        {"Version 7\nHWQ-Version 4\n", -1.0, 1},
    };
    for (const Fall& f : faelle) {
        Write("M000500", f.inhalt);
        CMakroKonvertierung k(dir.string(), "M000500");
        EXPECT_DOUBLE_EQ(k.GetVersion(), f.version) << f.inhalt;
        EXPECT_EQ(k.KonvertierungNoetig(), f.noetig) << f.inhalt;
        // The result is 0 in every case, whether a conversion is needed or not.
        EXPECT_EQ(k.Konvertieren(), 0);
    }
    // A missing file counts like one without a version line.
    CMakroKonvertierung fehlt(dir.string(), "M000501");
    EXPECT_DOUBLE_EQ(fehlt.GetVersion(), -1.0);
    EXPECT_EQ(fehlt.KonvertierungNoetig(), 1);
}

// A script or macro file saved in UTF-8 (with or without byte-order mark, LF
// or CR LF) reads as the same Windows-1252 lines as the file saved in
// Windows-1252, so that its keys with umlauts match: the base-element script
// (when loaded and when read again after an edit), the macro file of the
// interpreter, the macro header and the headers of the script folder.
TEST_F(MacroFilesTest, UtfEightFilesReadAsWindows1252)
{
    // The expected lines are held in Windows-1252; each case encodes them only when writing, so
    // all six cases are compared with the same strings.
    const std::vector<std::string> skript = {"Basiselement:Ausklinkung Fr\xE4ser",
                                             "zul\xE4ssige Bearbeitungsseiten:oben,links",
                                             "zul\xE4ssige Spiegelachsen:keine,X-Achse", "WZ-Typ:Fr\xE4ser"};
    const std::vector<std::string> makro = {"Macro-Name:Fr\xE4sen", "zul\xE4ssige Bearbeitungsseiten:oben,links",
                                            "zul\xE4ssige Spiegelachsen:X,Y", "Basiselementaufruf:Fr\xE4sen:B000001"};
    struct Fall {
        const char* name;
        bool utf8;
        bool bom;
        const char* zeilenende;
    };
    const Fall faelle[] = {
        {"Windows-1252", false, false, "\n"}, {"Windows-1252 CR LF", false, false, "\r\n"},
        {"UTF-8", true, false, "\n"},         {"UTF-8 CR LF", true, false, "\r\n"},
        {"UTF-8 with BOM", true, true, "\n"}, {"UTF-8 with BOM, CR LF", true, true, "\r\n"},
    };
    auto text = [](const Fall& f, const std::vector<std::string>& zeilen) {
        // The byte-order mark stands once, before the first line. Every line gets a line end, the
        // last one too, and that must not produce a fifth, empty line.
        std::string bytes = f.bom ? "\xEF\xBB\xBF" : "";
        for (const std::string& zeile : zeilen)
            bytes += (f.utf8 ? krv::Cp1252ToUtf8(zeile) : zeile) + f.zeilenende;
        return bytes;
    };
    int nummer = 0;
    for (const Fall& f : faelle) {
        // A folder of its own per case: the macro file cache knows files by path.
        const std::string sub = "fall" + std::to_string(++nummer);
        std::filesystem::create_directories(dir / sub);
        const auto basis = Write(sub + "/B000001", text(f, skript));
        const auto makroPfad = Write(sub + "/M000120", text(f, makro));

        CBasisFile datei(basis);
        EXPECT_EQ(datei.GetZeilen(), skript) << f.name;
        EXPECT_EQ(datei.GetFehlerInfo().GetFehlerDaten().m_nZeile, 4) << f.name;

        krv::MakroDatei md;
        ASSERT_TRUE(md.Oeffnen(makroPfad)) << f.name;
        EXPECT_EQ(*md.Zeilen(), makro) << f.name;

        CMakroListenElement kopf;
        ASSERT_TRUE(kopf.ReadMacroHeader(makroPfad.string())) << f.name;
        // The name stands in the first line of the file, so a byte-order mark left in place would
        // keep its keyword from being found and the name would stay empty.
        EXPECT_EQ(kopf.m_strMakroName, "Fr\xE4sen") << f.name;
        EXPECT_EQ(kopf.m_strSeiten, "oben,links") << f.name;
        EXPECT_EQ(kopf.m_strSpiegelachsen, "X,Y") << f.name;

        std::vector<std::unique_ptr<CBasisFile>> files;
        std::vector<CMakroListenElement> macros;
        std::vector<CFehlerDaten> notices;
        // The folder is sorted into scripts and macro headers, one of each here. The second
        // script, B000002, is written only after this check, or two files would be found.
        ASSERT_TRUE(krv::LoadScriptFiles(dir / sub, files, macros, nullptr, notices)) << f.name;
        ASSERT_EQ(files.size(), 1u) << f.name;
        EXPECT_EQ(files[0]->GetZeilen(), skript) << f.name;
        ASSERT_EQ(macros.size(), 1u) << f.name;
        EXPECT_EQ(macros[0].m_strMakroName, "Fr\xE4sen") << f.name;
        EXPECT_EQ(macros[0].m_strSeiten, "oben,links") << f.name;
        EXPECT_EQ(macros[0].m_strSpiegelachsen, "X,Y") << f.name;
        EXPECT_TRUE(notices.empty()) << f.name;  // the call names a script that is there

        // A script edited and saved in this encoding is read again alike.
        CBasisFile bearbeitet(Write(sub + "/B000002", "alt\n"));
        // The first text is plain ASCII and the second brings umlauts, line ends and perhaps a
        // byte-order mark, so reading again has to work out the encoding afresh.
        Write(sub + "/B000002", text(f, skript));
        std::this_thread::sleep_for(CBasisFile::kPruefAbstand + std::chrono::milliseconds(20));
        EXPECT_EQ(*bearbeitet.Zeilen(), skript) << f.name;
    }
    // None of the six encodings may lead to a message in the host window.
    EXPECT_EQ(host.window.Count(), 0u);
}
