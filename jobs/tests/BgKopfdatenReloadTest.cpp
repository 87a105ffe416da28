#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "frame/GlobalMachineManager.h"
#include "frame/ManagerServices.h"
#include "frame/ProgressDialog.h"
#include "jobs/BgCamServices.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "profiles/ProfilPointer.h"

namespace {

namespace fs = std::filesystem;

bool Holen(CGlobalMachineManager&, const std::string& name, CProfilPointer& holder, int, int)
{
    auto p = std::make_unique<CProfilDaten>();
    p->m_strName = name;
    p->m_nStatus = 0;
    holder.Uebernehmen(std::move(p));
    return true;
}

bool VomTypHolen(CGlobalMachineManager& m, const std::string& name, CProfilPointer& holder, int a, int typ, int)
{
    return Holen(m, name, holder, a, typ);
}

bool KopfAusXml(const fs::path& datei, CBgKopfdaten& kopf, std::string& meldung)
{
    if (fs::file_size(datei) == 0) {
        meldung = "empty";
        return false;
    }
    kopf.m_strProfiltyp = "4711.01";
    return true;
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

}  // namespace

TEST(BgKopfdatenReload, AddsEveryBgOfTheJobDirectoryOnce)
{
    const fs::path dir = fs::temp_directory_path() / ("bgreload_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string text = std::string("Bg-Datei-Version: 11.0\r\nProfill\xE4nge: 2500\r\nProfiltyp: 4711.01\r\n");
    for (const char* name : {"BGS00002.01", "BGS00001.01"})
        std::ofstream(dir / name, std::ios::binary) << text;
    std::ofstream(dir / "BGS00003.01", std::ios::binary) << "Profiltyp: 4711.01\r\n";  // before its length: 3006
    std::ofstream(dir / "BGS00004.01.xml", std::ios::binary) << "<Bar/>";
    std::ofstream(dir / "BGS00005.01.xml", std::ios::binary);  // unreadable
    std::ofstream(dir / "notes.txt", std::ios::binary) << "x";

    CGlobalMachineManager manager;
    manager.m_strDirAuftragsdateien = dir.string();
    CGlobalMachineManager* vorher = g_pGlobalMachineManager;
    g_pGlobalMachineManager = &manager;
    krv::SetProfileLookupService({&Holen, &VomTypHolen});
    krv::BgCamServices services;
    services.readXmlHeader = &KopfAusXml;
    krv::SetBgCamServices(services);

    CBgKopfdatenPtrArray liste;
    auto alt = std::make_unique<CBgKopfdaten>();
    alt->m_strBgName = "BGS00002.01";
    alt->m_strInfoDaten = "schon da";
    liste.Hinzufuegen(std::move(alt));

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

    krv::SetBgCamServices({});
    krv::SetProfileLookupService({});
    g_pGlobalMachineManager = vorher;
    fs::remove_all(dir);
}
