#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "frame/ErrorResult.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/ProgressDialog.h"
#include "frame/tests/FrameBTestHost.h"
#include "macros/BasisFile.h"
#include "macros/MakroListenElement.h"
#include "macros/ScriptFileLoader.h"
#include "macros/ScriptFileSet.h"
#include "platform/Text.h"

using framebtest::HostFixture;

namespace {

class RecordingProgress : public krv::ProgressDialog {
public:
    bool HasProgressBar() const override { return true; }
    void SetRange(int lower, int upper) override { log.push_back(krv::Format("range %d %d", lower, upper)); }
    void SetPos(int position) override { log.push_back(krv::Format("pos %d", position)); }
    void SetStep(int step) override { log.push_back(krv::Format("step %d", step)); }
    void StepIt() override { log.push_back("stepit"); }
    bool SetItemText(int controlId, const std::string& text) override
    {
        log.push_back(krv::Format("text %d %s", controlId, text.c_str()));
        return true;
    }
    void RedrawNow() override { log.push_back("redraw"); }

    std::vector<std::string> log;
};

class ScriptFileLoaderTest : public HostFixture {};

int Count(const std::vector<std::string>& log, const std::string& entry)
{
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

}  // namespace

TEST_F(ScriptFileLoaderTest, LoadsScriptsInOrderWithProgress)
{
    host.texts[32953] = "Basiselemente";
    for (int i = 19; i >= 1; --i)
        Write(krv::Format("B%06d", i), "Zeile\n");
    Write("G000001", "Grafik\n");
    Write("B0000001", "zu lang\n");
    for (int i = 0; i < 40; ++i)
        Write(krv::Format("M%06d", 600 + i), "Macro-Name:M" + std::to_string(i) + "\n");
    Write("M000642", "Macro-Name:Trennschnitt\n");

    std::vector<std::unique_ptr<CBasisFile>> files;
    std::vector<CMakroListenElement> macros;
    std::vector<CFehlerDaten> notices;
    RecordingProgress progress;
    ASSERT_TRUE(krv::LoadScriptFiles(dir, files, macros, &progress, notices));
    ASSERT_EQ(files.size(), 20u);
    EXPECT_EQ(files[0]->GetName(), "G000001");
    EXPECT_EQ(files[1]->GetName(), "B000001");
    EXPECT_EQ(files[19]->GetName(), "B000019");
    EXPECT_EQ(files[19]->GetZeilenAnzahl(), 1);

    // 19 base elements: step 0, the bar never advances; 40 macros: step 2, 20 steps.
    EXPECT_EQ(Count(progress.log, "range 0 19"), 1);
    EXPECT_EQ(Count(progress.log, "step 0"), 2);  // the graphic and the base-element phase
    EXPECT_EQ(Count(progress.log, "text 1267 Basiselemente"), 1);
    EXPECT_EQ(Count(progress.log, "range 0 40"), 1);
    EXPECT_EQ(Count(progress.log, "step 2"), 1);
    EXPECT_EQ(Count(progress.log, "stepit"), 20);
    EXPECT_EQ(Count(progress.log, "pos 0"), 3);

    ASSERT_EQ(macros.size(), 40u);  // M000642 is not listed
    EXPECT_EQ(macros[0].m_strDateiName, "M000600");
    EXPECT_EQ(macros[0].m_strMakroName, "M0");
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(notices.empty());

    // Loading again replaces the lists; a folder that does not exist loads nothing and says so.
    EXPECT_FALSE(krv::LoadScriptFiles(dir / "fehlt", files, macros, nullptr, notices));
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(macros.empty());
}

// A script file that is no file (a folder, a FIFO, a link that leads
// nowhere) is an error naming it and why, not one script fewer unseen; the
// others load, and nothing waits on the FIFO.
TEST_F(ScriptFileLoaderTest, ScriptFilesThatAreNoFilesAreErrorsNamingThem)
{
    Write("B000001", "Zeile\n");
    Write("M000601", "Macro-Name:Bohren\n");
    std::filesystem::create_directory(dir / "B000002");
    ASSERT_EQ(::mkfifo((dir / "G000002").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "nowhere", dir / "M000602");
    // Loaded as the module loads them, through its store.
    CScriptFileSet set;
    krv::Notices notices;
    ASSERT_TRUE(set.Load(dir, nullptr, notices));
    krv::Report(notices);
    EXPECT_EQ(set.GetMakroCount(), 1);
    const auto fehler = Errors();
    const struct {
        const char* name;
        const char* grund;
    } erwartet[] = {{"B000002", "a folder"}, {"G000002", "a FIFO"}, {"M000602", "No such file"}};
    for (const auto& e : erwartet) {
        const auto it = std::find_if(fehler.begin(), fehler.end(), [&](const CFehlerDaten& f) {
            return f.m_nFehlerNr == 3001 && f.m_strMeldung == (dir / e.name).string();
        });
        ASSERT_NE(it, fehler.end()) << e.name;
        EXPECT_NE(it->m_strText1.find(e.grund), std::string::npos) << e.name << ": " << it->m_strText1;
    }
}

// A base element that a macro calls and whose file is missing is named at
// start, with the macro that calls it, once however many calls it has.
TEST_F(ScriptFileLoaderTest, BaseElementsThatMacrosCallAndThatAreMissingAreNamed)
{
    Write("B000001", "Zeile\n");
    Write("M000601", "Macro-Name:Bohren\nBasiselementaufruf:Bohrung:B000001\nBasiselementaufruf:Schlitz:B000099\n");
    Write("M000602", "Macro-Name:Schlitz\nBasiselementaufruf:Schlitz:B000099\n");
    CScriptFileSet set;
    krv::Notices notices;
    ASSERT_TRUE(set.Load(dir, nullptr, notices));
    krv::Report(notices);
    const auto fehler = Errors();
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].m_nFehlerNr, 3001);
    EXPECT_EQ(fehler[0].m_strMeldung, (dir / "B000099").string());
    EXPECT_NE(fehler[0].m_strText1.find("M000601"), std::string::npos) << fehler[0].m_strText1;
}

// A macro's head and its base-element calls come from the same file: CR LF
// line ends and a last line without one read alike; the head keeps the bytes
// as written, while the calls of a file saved in UTF-8 are named in
// Windows-1252.
TEST_F(ScriptFileLoaderTest, MacroHeadsAndCallsReadFromOneFile)
{
    Write("M000601", "Macro-Name:Bohren:601\r\nzul\xE4ssige Bearbeitungsseiten:1,2\r\n"
                     "zul\xE4ssige Spiegelachsen:X\r\nMacro-Name:Spaeter\r\nBasiselementaufruf:Nut:B000098\r\n");
    Write("M000602", "Macro-Name:Fr\xC3\xA4sen\nBasiselementaufruf:Nut:B00009\xC3\xA4");
    std::vector<std::unique_ptr<CBasisFile>> files;
    std::vector<CMakroListenElement> macros;
    std::vector<CFehlerDaten> notices;
    ASSERT_TRUE(krv::LoadScriptFiles(dir, files, macros, nullptr, notices));
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0].m_strDateiName, "M000601");
    EXPECT_EQ(macros[0].m_strMakroName, "Bohren");
    EXPECT_EQ(macros[0].m_strSeiten, "1,2");
    EXPECT_EQ(macros[0].m_strSpiegelachsen, "X");
    EXPECT_EQ(macros[1].m_strMakroName, "Fr\xE4sen");  // the UTF-8 head read as Windows-1252 too
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].m_strMeldung, (dir / "B000098").string());
    EXPECT_EQ(notices[1].m_strMeldung, (dir / "B00009\xE4").string());
    EXPECT_NE(notices[1].m_strText1.find("M000602"), std::string::npos) << notices[1].m_strText1;
}

// The loader tells nobody itself: each file it cannot take comes back as a
// record with the number and the file's path; the store that the module
// loads through hands exactly those on, in order, and the access object's
// loading tells the host of them once it is done.
TEST_F(ScriptFileLoaderTest, FilesNotTakenComeBackNamedAndTheLoadingTellsTheHost)
{
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, const char*>> files;  // name, content
        const char* folder;                                      // a folder of a macro's name, or none
        std::vector<const char*> named;                          // the files the records name, in order
        const char* why;                                         // words of the first record
    };
    const Case cases[] = {
        {"a called base element is missing",
         {{"B000001", "Zeile\n"}, {"M000601", "Macro-Name:Bohren\nBasiselementaufruf:Schlitz:B000077\n"}},
         nullptr,
         {"B000077"},
         "the macro M000601 calls it"},
        {"a macro file is a folder", {{"B000001", "Zeile\n"}}, "M000603", {"M000603"}, "a folder"},
        {"both, the unreadable macro first",
         {{"M000601", "Macro-Name:Bohren\nBasiselementaufruf:Bohrung:B000005\n"}},
         "M000602",
         {"M000602", "B000005"},
         "a folder"},
        {"nothing is missing",
         {{"B000001", "Zeile\n"}, {"M000601", "Basiselementaufruf:B:B000001\n"}},
         nullptr,
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const auto& file : c.files)
            Write(file.first, file.second);
        if (c.folder != nullptr)
            std::filesystem::create_directory(dir / c.folder);
        host.window.Clear();

        std::vector<std::unique_ptr<CBasisFile>> files;
        std::vector<CMakroListenElement> macros;
        std::vector<CFehlerDaten> notices{CFehlerDaten()};  // what was there before goes
        ASSERT_TRUE(krv::LoadScriptFiles(dir, files, macros, nullptr, notices));
        EXPECT_TRUE(Errors().empty());
        ASSERT_EQ(notices.size(), c.named.size());
        for (std::size_t i = 0; i < notices.size(); ++i) {
            EXPECT_EQ(notices[i].m_nFehlerNr, krv::kErrFileAccess);
            EXPECT_EQ(notices[i].m_nGruppe, 1);
            EXPECT_EQ(notices[i].m_strMeldung, (dir / c.named[i]).string());
        }
        if (!notices.empty()) {
            EXPECT_NE(notices[0].m_strText1.find(c.why), std::string::npos) << notices[0].m_strText1;
        }

        CScriptFileSet set;
        krv::Notices handed;
        ASSERT_TRUE(set.Load(dir, nullptr, handed));
        EXPECT_TRUE(Errors().empty());
        ASSERT_EQ(handed.list().size(), notices.size());

        CGlobalMachineAccess access;
        access.m_strDirSystem = dir.string();
        access.m_pScriptFiles = std::make_unique<CScriptFileSet>();
        ASSERT_TRUE(access.LoadBasisElementFiles(nullptr));
        EXPECT_EQ(access.m_pScriptFiles->GetBasisFileCount(), set.GetBasisFileCount());
        const auto posted = Errors();
        ASSERT_EQ(posted.size(), notices.size());
        for (std::size_t i = 0; i < posted.size(); ++i) {
            EXPECT_EQ(posted[i].m_nFehlerNr, notices[i].m_nFehlerNr);
            EXPECT_EQ(posted[i].m_strMeldung, notices[i].m_strMeldung);
            EXPECT_EQ(posted[i].m_strText1, notices[i].m_strText1);
        }
    }
}
