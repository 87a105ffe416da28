#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "frame/GlobalMachineManager.h"
#include "frame/ManagerServices.h"
#include "frame/ProgressDialog.h"
#include "jobs/BgCamServices.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "jobs/tests/PlainProfileLookup.h"
#include "platform/tests/TempFolder.h"
#include "profiles/ProfilPointer.h"

namespace {

namespace fs = std::filesystem;

bool Holen(CGlobalMachineManager& m, const std::string& name, CProfilPointer& holder, int a, int typ)
{
    return jobtest::PlainProfile(m, name, holder, a, typ);
}

bool VomTypHolen(CGlobalMachineManager& m, const std::string& name, CProfilPointer& holder, int a, int typ, int)
{
    return Holen(m, name, holder, a, typ);
}

// The type each XML reader call was told, by file name.
std::vector<std::pair<std::string, fs::file_type>> g_Gesagt;

krv::Outcome KopfAusXml(const fs::path& datei, fs::file_type found, CBgKopfdaten& kopf)
{
    g_Gesagt.emplace_back(datei.filename().string(), found);
    if (fs::file_size(datei) == 0)
        return krv::Outcome::Fail(krv::kErrCamXmlNotRead, "empty");
    kopf.m_strProfiltyp = "4711.01";
    return {};
}

struct Fortschritt : krv::ProgressDialog {
    bool HasProgressBar() const override { return true; }
    void SetRange(int, int upper) override { obere = upper; }
    void SetPos(int) override {}
    void SetStep(int s) override { schritt = s; }
    void StepIt() override { ++schritte; }
    bool SetItemText(int, const std::string&) override { return true; }
    void RedrawNow() override {}
    int obere = -1, schritt = -1, schritte = 0;
};

using XmlHeaderReader = krv::Outcome (*)(const fs::path&, fs::file_type, CBgKopfdaten&);

// A manager installed while the object lives, whose profile lookup answers
// every name and whose part headers of XML files come from the reader given.
struct ReloadHost {
    CGlobalMachineManager manager;
    CGlobalMachineManager* vorher = g_pGlobalMachineManager;
    explicit ReloadHost(XmlHeaderReader reader)
    {
        g_pGlobalMachineManager = &manager;
        krv::SetProfileLookupService({&Holen, &VomTypHolen});
        krv::BgCamServices services;
        services.readXmlHeader = reader;
        krv::SetBgCamServices(services);
    }
    ~ReloadHost()
    {
        krv::SetBgCamServices({});
        krv::SetProfileLookupService({});
        g_pGlobalMachineManager = vorher;
    }
    ReloadHost(const ReloadHost&) = delete;
    ReloadHost& operator=(const ReloadHost&) = delete;
};

// The list before the reload: it holds the header of BGS00002.01 already.
void ListHeaderOfSecondPart(CBgKopfdatenPtrArray& liste)
{
    auto alt = std::make_unique<CBgKopfdaten>();
    alt->m_strBgName = "BGS00002.01";
    alt->m_strInfoDaten = "schon da";
    liste.Hinzufuegen(std::move(alt));
}

}  // namespace

TEST(BgKopfdatenReload, AddsEveryBgOfTheJobDirectoryOnce)
{
    const fs::path dir = krvtest::FreshTempFolder("bgreload_test_");
    const std::string text = std::string("Bg-Datei-Version: 11.0\r\nProfill\xE4nge: 2500\r\nProfiltyp: 4711.01\r\n");
    for (const char* name : {"BGS00002.01", "BGS00001.01"})
        std::ofstream(dir / name, std::ios::binary) << text;
    std::ofstream(dir / "BGS00003.01", std::ios::binary) << "Profiltyp: 4711.01\r\n";  // before its length: 3006
    std::ofstream(dir / "BGS00004.01.xml", std::ios::binary) << "<Bar/>";
    std::ofstream(dir / "BGS00005.01.xml", std::ios::binary);  // unreadable
    std::ofstream(dir / "notes.txt", std::ios::binary) << "x";

    ReloadHost host(&KopfAusXml);
    host.manager.m_strDirAuftragsdateien = dir.string();

    CBgKopfdatenPtrArray liste;
    ListHeaderOfSecondPart(liste);

    Fortschritt f;
    EXPECT_EQ(liste.ReloadAllFiles(&f), 2);
    EXPECT_EQ(f.obere, 5);
    EXPECT_EQ(f.schritt, 0);
    EXPECT_EQ(f.schritte, 0);
    ASSERT_EQ(liste.GetSize(), 3);
    EXPECT_EQ(liste.GetAt(0)->m_strBgName, "BGS00001.01");
    EXPECT_EQ(liste.GetAt(0)->m_strProfillaenge, "2500.0");
    EXPECT_EQ(liste.GetAt(1)->m_strInfoDaten, "schon da");  // a listed header stays
    EXPECT_EQ(liste.GetAt(2)->m_strBgName, "BGS00004.01");
    EXPECT_EQ(liste.GetAt(2)->m_strProfiltyp, "4711.01");
    // Without the CAM conversion the text files stay.
    EXPECT_TRUE(fs::exists(dir / "BGS00001.01"));

    krvtest::RemoveFolder(dir);
}

namespace {

// A header whose name is the file's first line (as a part's name comes from
// its numbers, not from its file name); an empty file cannot be read.
krv::Outcome KopfMitNamen(const fs::path& datei, fs::file_type, CBgKopfdaten& kopf)
{
    std::ifstream in(datei, std::ios::binary);
    std::string name;
    if (!std::getline(in, name))
        return krv::Outcome::Fail(krv::kErrCamXmlNotRead, "the file ends before its header");
    kopf.m_strBgName = name;
    kopf.m_strProfiltyp = "4711.01";
    return {};
}

}  // namespace

TEST(BgKopfdatenReload, APartFileNotTakenIsNamedWithItsCause)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // file name, its name line
        std::vector<std::string> taken;                          // the headers listed
        std::string faultFile;                                   // empty: no fault
        std::string faultText;                                   // a piece of the cause
    };
    const std::vector<Case> cases = {
        {"a copy whose numbers give another file's name",
         {{"BGE00001.01.xml", "BGE00001.01"}, {"BGE00003.01.xml", "BGE00001.01"}},
         {"BGE00001.01"},
         "BGE00003.01.xml",
         "its part name BGE00001.01 is the name of "},
        {"a truncated part file",
         {{"BGE00001.01.xml", "BGE00001.01"}, {"BGE00002.01.xml", ""}},
         {"BGE00001.01"},
         "BGE00002.01.xml",
         "cannot be read: the file ends before its header"},
        {"distinct names",
         {{"BGE00001.01.xml", "BGE00001.01"}, {"BGE00001.02.xml", "BGE00001.02"}},
         {"BGE00001.01", "BGE00001.02"},
         "",
         ""},
    };
    ReloadHost host(&KopfMitNamen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = krvtest::FreshTempFolder("bgreload_fault_");
        for (const auto& [file, content] : c.files)
            std::ofstream(dir / file, std::ios::binary) << content;
        host.manager.m_strDirAuftragsdateien = dir.string();

        CBgKopfdatenPtrArray liste;
        const int fehler = liste.ReloadAllFiles(nullptr);
        std::vector<std::string> taken;
        for (int i = 0; i < liste.GetSize(); ++i)
            taken.push_back(liste.GetAt(i)->m_strBgName);
        EXPECT_EQ(taken, c.taken);
        if (c.faultFile.empty()) {
            EXPECT_EQ(fehler, 0);
            EXPECT_TRUE(liste.m_LeseFehler.empty());
        } else {
            EXPECT_EQ(fehler, 1);
            ASSERT_EQ(liste.m_LeseFehler.size(), 1u);
            EXPECT_EQ(liste.m_LeseFehler[0].datei, (dir / c.faultFile).string());
            EXPECT_NE(liste.m_LeseFehler[0].grund.find(c.faultText), std::string::npos) << liste.m_LeseFehler[0].grund;
        }
        krvtest::RemoveFolder(dir);
    }
}

TEST(BgKopfdatenReload, AnXmlPartListedAlreadyKeepsItsHeader)
{
    // An XML part whose header the list holds before the reload keeps that
    // header; the others are added once each, in name order.
    const fs::path dir = krvtest::FreshTempFolder("bgreload_twice_");
    std::ofstream(dir / "BGS00001.01", std::ios::binary)
        << std::string("Bg-Datei-Version: 11.0\r\nProfill\xE4nge: 2500\r\nProfiltyp: 4711.01\r\n");
    for (const char* name : {"BGS00003.01.xml", "BGS00002.01.xml", "BGS00000.01.xml"})
        std::ofstream(dir / name, std::ios::binary) << "<Bar/>";

    ReloadHost host(&KopfAusXml);
    host.manager.m_strDirAuftragsdateien = dir.string();

    CBgKopfdatenPtrArray liste;
    ListHeaderOfSecondPart(liste);
    EXPECT_EQ(liste.ReloadAllFiles(nullptr), 0);
    EXPECT_TRUE(liste.m_LeseFehler.empty());
    std::vector<std::string> names;
    for (int i = 0; i < liste.GetSize(); ++i)
        names.push_back(liste.GetAt(i)->m_strBgName);
    EXPECT_EQ(names, (std::vector<std::string>{"BGS00000.01", "BGS00001.01", "BGS00002.01", "BGS00003.01"}));
    ASSERT_EQ(liste.GetSize(), 4);
    EXPECT_EQ(liste.GetAt(1)->m_strProfillaenge, "2500.0");
    EXPECT_EQ(liste.GetAt(2)->m_strInfoDaten, "schon da");
    EXPECT_TRUE(liste.GetAt(3)->m_strInfoDaten.empty());

    krvtest::RemoveFolder(dir);
}

// The header reader is told each XML file's type as the folder lists it: a
// regular file as regular (opened without asking its type again), a link as
// a link (looked at before it is opened).
TEST(BgKopfdatenReload, TheXmlReaderIsToldTheListedType)
{
    const fs::path dir = krvtest::FreshTempFolder("bgreload_types_test_");
    std::ofstream(dir / "BGS00001.01.xml", std::ios::binary) << "<Bar/>";
    fs::create_symlink(dir / "BGS00001.01.xml", dir / "BGS00002.01.xml");
    ReloadHost host(&KopfAusXml);
    host.manager.m_strDirAuftragsdateien = dir.string();
    g_Gesagt.clear();
    CBgKopfdatenPtrArray liste;
    EXPECT_EQ(liste.ReloadAllFiles(nullptr), 0);
    const std::vector<std::pair<std::string, fs::file_type>> erwartet = {{"BGS00001.01.xml", fs::file_type::regular},
                                                                         {"BGS00002.01.xml", fs::file_type::symlink}};
    EXPECT_EQ(g_Gesagt, erwartet);
    EXPECT_EQ(liste.GetSize(), 2);
    krvtest::RemoveFolder(dir);
}
