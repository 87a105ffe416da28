#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgCamServices.h"
#include "jobs/BgDaten.h"
#include "platform/Xml.h"

namespace {

namespace fs = std::filesystem;

bool g_SchreibenGelingt = true;
int g_Konvertiert = 0;

krv::Outcome Konvertieren(CBgDaten&)
{
    ++g_Konvertiert;
    return {};
}

krv::Outcome Schreiben(CBgDaten& bg, const fs::path& datei)
{
    if (!g_SchreibenGelingt) {
        krv::Outcome failed = krv::Outcome::Fail(krv::kErrFileAccess, 101, "disk full");
        failed.error().m_nZeile = 7;
        return failed;
    }
    std::ofstream(datei, std::ios::binary) << "<Bar Name=\"" << bg.GetName() << "\"/>";
    return {};
}

class BgDateiEinlesen : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Dir =
            fs::temp_directory_path() / ("bgdatei_" + std::to_string(::getpid()) + "_" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "job");
        fs::create_directories(m_Dir / "log");
        m_Manager.m_ActivMachine = CMachineIdentifier(8, 1);
        m_Manager.m_strDirAuftragsdateien = (m_Dir / "job").string();
        m_Manager.m_strDirFehlerprotokolle = (m_Dir / "log").string();
        m_Previous = g_pGlobalMachineManager;
        g_pGlobalMachineManager = &m_Manager;
        g_SchreibenGelingt = true;
        g_Konvertiert = 0;
    }
    void TearDown() override
    {
        g_pGlobalMachineManager = m_Previous;
        krv::SetBgCamServices({});
        fs::remove_all(m_Dir);
    }
    void Schreibe(const std::string& name, const std::string& inhalt)
    {
        std::ofstream(m_Dir / "job" / name, std::ios::binary) << inhalt;
    }
    std::string Protokoll()
    {
        std::ifstream in(m_Dir / "log" / "PT_WANDLUNG.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    const std::string m_Text = std::string("Bg-Datei-Version: 11.0\r\nProfill\xE4nge: 2500\r\nProfiltyp: 4711.01\r\n"
                                           "Macro-Aufruf:Bohren:M000001\r\nBearbeitungsseite:oben:0\r\n"
                                           "Spiegelachsen:\r\nAnzahl Macro-Parameter:0\r\n");
    fs::path m_Dir;
    CGlobalMachineManager m_Manager;
    CGlobalMachineManager* m_Previous = nullptr;
};

}  // namespace

TEST_F(BgDateiEinlesen, NamesFromJobFilesStayInTheJobDirectory)
{
    std::ofstream(m_Dir / "BGS00001.01", std::ios::binary) << m_Text;
    for (const char* name : {"../BGS00001.01", "/tmp/BGS00001.01", "BGS00001.01/..", "x"}) {
        CBgDaten bg(0);
        EXPECT_FALSE(bg.BgDateiEinlesen(name, 14, -1, false, false, -1, false).ok()) << name;
        EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, 3001) << name;
        EXPECT_EQ(bg.m_nStatus, 3);
        EXPECT_TRUE(bg.m_MakroEintraege.empty());
    }
}

TEST_F(BgDateiEinlesen, TextBgWithoutConversionIsReadAndKept)
{
    Schreibe("bgs00001.01", m_Text);  // found without regard to case
    CBgDaten bg(0);
    EXPECT_TRUE(bg.BgDateiEinlesen("BGS00001.01", 14, -1, true, false, -1, false).ok());
    EXPECT_EQ(bg.m_Kopfdaten.m_strProfillaenge, "2500.0");
    EXPECT_EQ(bg.m_MakroEintraege.GetSize(), 1);
    EXPECT_DOUBLE_EQ(bg.m_Allgemein[20].m_dWert, 1.0);
    EXPECT_DOUBLE_EQ(bg.GetProfilDaten()->m_Kenndaten.m_dProfilLaenge, 2500.0);
    // The profile is unknown here: logged, BG not machinable, the read goes on.
    EXPECT_EQ(bg.m_nStatus, 3);
    EXPECT_NE(Protokoll().find("4711.01 4711.dxf"), std::string::npos);
    EXPECT_TRUE(fs::exists(m_Dir / "job" / "bgs00001.01"));

    CBgDaten fatal(0);
    EXPECT_FALSE(fatal.BgDateiEinlesen("BGS00001.01", 14, -1, false, true, -1, false).ok());
    EXPECT_TRUE(fatal.m_MakroEintraege.empty());
    EXPECT_FALSE(fatal.m_Datei.IsOpen());
}

TEST_F(BgDateiEinlesen, TextFileGoesOnlyOnceItsXmlWasWritten)
{
    krv::BgCamServices services;
    services.convertMacros = &Konvertieren;
    services.writeXml = &Schreiben;
    krv::SetBgCamServices(services);

    Schreibe("BGS00001.01", m_Text);
    g_SchreibenGelingt = false;
    CBgDaten bg(0);
    EXPECT_TRUE(bg.BgDateiEinlesen("BGS00001.01", 14, -1, false, false, -1, false).ok());
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, 3001);
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nGruppe, 101);
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nZeile, 7);
    EXPECT_TRUE(fs::exists(m_Dir / "job" / "BGS00001.01"));
    EXPECT_FALSE(fs::exists(m_Dir / "job" / "BGS00001.01.xml"));

    g_SchreibenGelingt = true;
    CBgDaten bg2(0);
    EXPECT_TRUE(bg2.BgDateiEinlesen("BGS00001.01", 14, -1, false, false, -1, false).ok());
    EXPECT_EQ(g_Konvertiert, 2);
    EXPECT_FALSE(fs::exists(m_Dir / "job" / "BGS00001.01"));
    EXPECT_TRUE(fs::exists(m_Dir / "job" / "BGS00001.01.xml"));
}

TEST_F(BgDateiEinlesen, XmlFileWinsAndNeedsAKnownMode)
{
    Schreibe("BGS00001.01", m_Text);
    Schreibe("BGS00001.01.xml", "<Bar/>");
    CBgDaten modus(0);
    EXPECT_FALSE(modus.BgDateiEinlesen("BGS00001.01", 12, -1, false, false, -1, false).ok());
    EXPECT_TRUE(modus.m_MakroEintraege.empty());

    // Without a CAM XML reader the file cannot be read; the text file is not touched.
    CBgDaten bg(0);
    EXPECT_FALSE(bg.BgDateiEinlesen("BGS00001.01", 14, -1, false, false, -1, false).ok());
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, 3009);
    EXPECT_EQ(bg.m_nStatus, 3);
    EXPECT_TRUE(bg.m_MakroEintraege.empty());
    EXPECT_TRUE(fs::exists(m_Dir / "job" / "BGS00001.01"));
}

// A group that cannot be read leaves its call with state 3 and the error,
// the part not machinable and its text file as it is: no CAM XML file is
// written in its place, which would hold no call of that group.
TEST_F(BgDateiEinlesen, TextBgWithAGroupThatCannotBeReadIsKept)
{
    krv::BgCamServices services;
    services.convertMacros = &Konvertieren;
    services.writeXml = &Schreiben;
    krv::SetBgCamServices(services);
    const std::string kopf = "Bg-Datei-Version: 11.0\r\nProfill\xE4nge: 2500\r\nProfiltyp: 4711.01\r\n";
    const struct {
        const char* gruppe;
        int fehler;
    } faelle[] = {
        {"Macro-Aufruf:Bohren:M0000010101\r\nBearbeitungsseite:oben:0\r\nSpiegelachsen:\r\n"
         "Anzahl Macro-Parameter:0\r\n",
         7002},
        {"Macro-Aufruf:Bohren:M000001\r\nBearbeitungsseite:oben:0\r\nSpiegelachsen:\r\n"
         "Anzahl Macro-Parameter:1\r\n",
         7022},
        {"Macro-Aufruf:Bohren:M000001\r\nBearbeitungsseite:oben:45\r\nSpiegelachsen:\r\n"
         "Anzahl Macro-Parameter:0\r\n",
         7009},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fehler);
        Schreibe("BGS00002.01", kopf + fall.gruppe);
        const std::string vorher = kopf + fall.gruppe;
        CBgDaten bg(0);
        EXPECT_TRUE(bg.BgDateiEinlesen("BGS00002.01", 14, -1, false, false, -1, false).ok());
        EXPECT_EQ(bg.m_nStatus, 3);
        EXPECT_EQ(bg.m_Kopfdaten.m_nNichtBearbeitbar, 1);
        EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, fall.fehler);
        ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 1);
        EXPECT_EQ(bg.m_MakroEintraege.GetAt(0)->m_nStatus, 3);
        EXPECT_EQ(g_Konvertiert, 0);
        EXPECT_FALSE(fs::exists(m_Dir / "job" / "BGS00002.01.xml"));
        std::ifstream in(m_Dir / "job" / "BGS00002.01", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), vorher);
    }
}

// A text BG cut in its "Macro-Aufruf" line, or holding a NUL byte, has lost
// a call: an error naming the file and the line, the part not converted, and
// its text file as it is (never replaced by a CAM XML file without the call).
TEST_F(BgDateiEinlesen, CutOrNulLinesAreErrorsAndTheTextFileStays)
{
    krv::BgCamServices services;
    services.convertMacros = &Konvertieren;
    services.writeXml = &Schreiben;
    krv::SetBgCamServices(services);
    const std::string kopf = "Bg-Datei-Version: 11.0\r\nProfill\xE4nge: 2500\r\nProfiltyp: 4711.01\r\n";
    const std::string gruppe = "Macro-Aufruf:Bohren:M000001\r\nBearbeitungsseite:oben:0\r\nSpiegelachsen:\r\n"
                               "Anzahl Macro-Parameter:0\r\n";
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string inhalt;
        int zeile;
    } faelle[] = {
        {"cut in the first call", kopf + "Macro-Au", 4},
        {"cut in a later call", kopf + gruppe + "Makro-Gr", 8},
        {"NUL in the call line",
         kopf +
             "Macro-Aufruf:Bohren:M00\0"
             "001\r\n"s +
             gruppe.substr(29),
         4},
        {"NUL in a header line", kopf.substr(0, 30) + "\0"s + kopf.substr(30) + gruppe, 2},
        {"NUL line between calls", kopf + gruppe + "\0\0\0\r\n"s + gruppe, 8},
        {"NUL in the mirror line", kopf + gruppe.substr(0, 58) + "\0"s + gruppe.substr(58), 6},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        g_Konvertiert = 0;
        Schreibe("BGS00003.01", fall.inhalt);
        CBgDaten bg(0);
        const bool read = bg.BgDateiEinlesen("BGS00003.01", 14, -1, false, false, -1, false).ok();
        EXPECT_TRUE(!read || bg.m_nStatus == 3);
        const CFehlerDaten& f = bg.m_FehlerInfo.GetFehlerDaten();
        EXPECT_EQ(f.m_nFehlerNr, 3005);
        EXPECT_EQ(f.m_nZeile, fall.zeile);
        EXPECT_NE(f.m_strMeldung.find("BGS00003.01"), std::string::npos) << f.m_strMeldung;
        EXPECT_FALSE(f.m_strText1.empty());
        EXPECT_EQ(g_Konvertiert, 0);
        EXPECT_FALSE(fs::exists(m_Dir / "job" / "BGS00003.01.xml"));
        std::ifstream in(m_Dir / "job" / "BGS00003.01", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), fall.inhalt);
    }
}

// A part file that cannot be read says why (a folder, a name that leaves the
// job directory), not only that it could not be read.
TEST_F(BgDateiEinlesen, UnreadablePartFilesNameTheCause)
{
    fs::create_directories(m_Dir / "job" / "BGS00004.01");
    const struct {
        const char* name;
        const char* grund;
    } faelle[] = {{"BGS00004.01", "a folder"}, {"../job/BGS00004.01", "not a part file name"}};
    for (const auto& fall : faelle) {
        CBgDaten bg(0);
        EXPECT_FALSE(bg.BgDateiEinlesen(fall.name, 14, -1, false, false, -1, false).ok()) << fall.name;
        const CFehlerDaten& f = bg.m_FehlerInfo.GetFehlerDaten();
        EXPECT_EQ(f.m_nFehlerNr, 3001) << fall.name;
        EXPECT_NE(f.m_strText1.find(fall.grund), std::string::npos) << fall.name << ": " << f.m_strText1;
    }
}

// A part the job names whose files are missing, or whose CAM XML name holds
// no file (a folder, a FIFO, a link that leads nowhere or to itself), is an
// error naming the XML file the job expects; a text form beside such an
// entry is not taken over it and stays as it is.
TEST_F(BgDateiEinlesen, MissingOrUnreadablePartFileIsNamed)
{
    const fs::path xml = m_Dir / "job" / "BGS00003.01.xml";
    struct Fall {
        const char* name;
        void (*anlegen)(const fs::path&);
        const char* text;  // part of the error's text
    };
    const Fall faelle[] = {
        {"missing", [](const fs::path&) {}, "BGS00003.01.xml is missing, and so is its text form BGS00003.01"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"dangling link", [](const fs::path& p) { fs::create_symlink(p.string() + ".nowhere", p); }, "BGS00003.01.xml"},
        {"link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, "BGS00003.01.xml"},
    };
    for (const Fall& f : faelle) {
        for (const bool mitText : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (mitText ? " beside a text form" : ""));
            fs::remove_all(m_Dir / "job");
            fs::create_directories(m_Dir / "job");
            // A text form alone is read (the tests above).
            if (mitText && std::string(f.name) == "missing")
                continue;
            if (mitText)
                Schreibe("BGS00003.01", m_Text);
            f.anlegen(xml);
            CBgDaten bg(0);
            EXPECT_FALSE(bg.BgDateiEinlesen("BGS00003.01", 14, -1, false, false, -1, false).ok());
            const CFehlerDaten& fehler = bg.m_FehlerInfo.GetFehlerDaten();
            EXPECT_EQ(fehler.m_nFehlerNr, 3001);
            EXPECT_EQ(bg.m_nStatus, 3);
            EXPECT_EQ(fehler.m_strMeldung, xml.string());
            EXPECT_NE(fehler.m_strText1.find(f.text), std::string::npos) << fehler.m_strText1;
            EXPECT_TRUE(bg.m_MakroEintraege.empty());
            if (mitText) {
                std::ifstream in(m_Dir / "job" / "BGS00003.01", std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), m_Text);
            }
        }
    }
}

// A text BG whose macro calls cannot be converted into the CAM model fails
// with a record that has a number and names the file, and the file stays.
TEST_F(BgDateiEinlesen, TextBgWhoseCallsCannotBeConvertedSaysWhichFile)
{
    krv::BgCamServices services;
    services.convertMacros = [](CBgDaten&) { return krv::Outcome::Fail(krv::kErrPartDataNotRead, "no planes"); };
    services.writeXml = &Schreiben;
    krv::SetBgCamServices(services);

    Schreibe("BGS00001.01", m_Text);
    CBgDaten bg(0);
    EXPECT_FALSE(bg.BgDateiEinlesen("BGS00001.01", 14, -1, false, false, -1, false).ok());
    const CFehlerDaten& d = bg.m_FehlerInfo.GetFehlerDaten();
    EXPECT_EQ(d.m_nFehlerNr, krv::kErrPartDataNotRead);
    EXPECT_NE(d.m_strMeldung.find("BGS00001.01"), std::string::npos) << d.m_strMeldung;
    EXPECT_EQ(d.m_strText1, "no planes");
    EXPECT_TRUE(fs::exists(m_Dir / "job" / "BGS00001.01"));
    EXPECT_FALSE(fs::exists(m_Dir / "job" / "BGS00001.01.xml"));
}

// Every read that fails says why with a number and names the part's file,
// in the result the caller gets and in the record the BG keeps.
TEST_F(BgDateiEinlesen, EveryFailureCarriesANumberAndTheFile)
{
    const std::string ohneTyp = std::string("Bg-Datei-Version: 11.0\r\nProfill\xE4nge: 2500\r\nProfiltyp: 4711\r\n");
    struct Case {
        const char* what;
        const char* datei;   // written into the job directory, or none
        std::string inhalt;  // its content
        bool profilFatal;
        int nummer;
        const char* genannt;  // what the record's location must contain
    };
    const Case cases[] = {
        {"no such part", nullptr, "", false, krv::kErrFileAccess, "BGS00001.01.xml"},
        {"unknown profile type, fatal", "BGS00001.01", m_Text, true, krv::kErrPartProfileUnknown, "BGS00001.01"},
        {"profile type without fix position, fatal", "BGS00001.01", ohneTyp, true, krv::kErrProfileTypeValue,
         "BGS00001.01"},
        {"CAM XML file without its reader", "BGS00001.01.xml", "<Bar/>", false, 3009, "BGS00001.01.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_Dir / "job");
        fs::create_directories(m_Dir / "job");
        if (c.datei != nullptr)
            Schreibe(c.datei, c.inhalt);
        CBgDaten bg(0);
        const krv::Outcome read = bg.BgDateiEinlesen("BGS00001.01", 14, -1, false, c.profilFatal, -1, false);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.number(), c.nummer);
        EXPECT_NE(read.error().m_strMeldung.find(c.genannt), std::string::npos) << read.error().m_strMeldung;
        const CFehlerDaten& d = bg.m_FehlerInfo.GetFehlerDaten();
        EXPECT_EQ(d.m_nFehlerNr, c.nummer);
        EXPECT_NE(d.m_nGruppe, 0);
        EXPECT_NE(d.m_strMeldung.find(c.genannt), std::string::npos) << d.m_strMeldung;
        EXPECT_EQ(bg.m_nStatus, 3);
    }
}

namespace {

fs::file_type g_Gefunden = fs::file_type::unknown;

// A CAM XML reader that loads the file as the real one does, with the type
// the look-up passed on.
krv::Outcome XmlLaden(CBgDaten&, const fs::path& datei, fs::file_type gefunden, int, bool, int)
{
    g_Gefunden = gefunden;
    pugi::xml_document doc;
    if (!krv::LoadXmlFile(doc, datei, gefunden) || !doc.child("Bar"))
        return krv::Outcome::Fail(krv::kErrCamXmlNotRead, "not loaded");
    return {};
}

}  // namespace

// The reader is told the type the look-up found without following a final
// link: a part file is opened without asking its type again, a link to one
// is followed and read as the file itself.
TEST_F(BgDateiEinlesen, CamXmlReaderIsToldWhatTheLookUpFound)
{
    krv::BgCamServices services;
    services.readXml = &XmlLaden;
    krv::SetBgCamServices(services);
    Schreibe("ziel.xml", "<Bar/>");
    const struct {
        const char* what;
        void (*anlegen)(const fs::path& xml, const fs::path& ziel);
        fs::file_type gefunden;
    } faelle[] = {
        {"file", [](const fs::path& xml, const fs::path& ziel) { fs::copy_file(ziel, xml); }, fs::file_type::regular},
        {"link to a file", [](const fs::path& xml, const fs::path& ziel) { fs::create_symlink(ziel, xml); },
         fs::file_type::symlink},
    };
    const fs::path xml = m_Dir / "job" / "BGS00001.01.xml";
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.what);
        fs::remove(xml);
        fall.anlegen(xml, m_Dir / "job" / "ziel.xml");
        g_Gefunden = fs::file_type::unknown;
        CBgDaten bg(0);
        EXPECT_TRUE(bg.BgDateiEinlesen("BGS00001.01", 14, -1, false, false, -1, false).ok());
        EXPECT_EQ(g_Gefunden, fall.gefunden);
    }
}
