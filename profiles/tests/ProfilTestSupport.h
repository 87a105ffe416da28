#pragma once
// Shared fixtures of the profile tests: a temporary folder, a manager of a
// real KRV machine whose profile and DXF folders lie in it, an access object
// that makes CProfileDataYrk objects, and a scripted profile database.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "profiles/ContourPolygons.h"
#include "profiles/ProfilDatenbankZugriff.h"
#include "profiles/ProfileDataYrk.h"

namespace profiltest {

// Pruefen's answer as the profile classes' status answer: 0 on success, 2
// for a failure, which must carry a number.
inline int PruefStatus(CProfilDaten& p)
{
    const krv::Outcome r = p.Pruefen();
    if (r.ok())
        return 0;
    EXPECT_NE(r.number(), 0) << p.m_strName;
    return 2;
}

inline std::filesystem::path FreshTempDir(const char* tag)
{
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("krv_profiles_" + std::string(tag) + "_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The access object of the tests: this machine's profile-data class.
class TestAccess : public CGlobalMachineAccess {
public:
    bool CreateProfileData(std::unique_ptr<CProfilDaten>& out) override
    {
        out = std::make_unique<CProfileDataYrk>();
        return true;
    }
};

// A database whose rows the test gives per article: the profile is filled by
// a callback; failures can be switched on; calls are counted.
class FakeDatabase : public IProfilDatenbankZugriff {
public:
    std::function<void(CProfileDataYrk&)> fill;  // applied to a loaded profile
    CContourPolygons polygons;                   // what LoadPolygons hands out
    std::atomic<bool> fail{false};
    std::atomic<int> profileCalls{0};
    std::atomic<int> polygonCalls{0};

    int LoadProfile(const std::string& article, int, CProfilDaten& profile, int) override
    {
        ++profileCalls;
        if (fail)
            return 1;
        auto* yrk = dynamic_cast<CProfileDataYrk*>(&profile);
        if (yrk == nullptr)
            return 1;
        yrk->m_Common.ArticleNr = article;
        if (fill)
            fill(*yrk);
        yrk->UebertrageKenndaten();
        return 2;
    }
    int LoadPolygons(const std::string&, int, CContourPolygons& contours, bool, int) override
    {
        ++polygonCalls;
        if (fail)
            return 1;
        contours.m_HuellPolygon = polygons.m_HuellPolygon;
        contours.m_KonturPolygone = polygons.m_KonturPolygone;
        contours.m_WindingTypes = polygons.m_WindingTypes;
        return 0;
    }
};

// A rectangle (0, y, z) contour, closed.
inline CVektorArray Rect(double y0, double z0, double y1, double z1)
{
    return CVektorArray{CVektor(0, y0, z0), CVektor(0, y1, z0), CVektor(0, y1, z1), CVektor(0, y0, z1),
                        CVektor(0, y0, z0)};
}

// A valid YRK block of a 70 x 64 section.
inline void FillValidBlock(CProfileDataYrk& p)
{
    p.SetzeStandardwerte(0.0, 0.0, 70.0, 64.0);
    p.m_Common.DxfRotation = 0;
}

// A manager of a real KRV machine (type 8, sub-type 1) with its folders in a
// fresh temporary directory, installed as the module's manager.
class ManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = FreshTempDir("mgr");
        std::filesystem::create_directories(dir_ / "Profiles");
        std::filesystem::create_directories(dir_ / "Dxf");
        previous_ = g_pGlobalMachineManager;
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_RealMachine = CMachineIdentifier(8, 1);
        manager_->m_ActivMachine = CMachineIdentifier(8, 1);
        manager_->m_strDirProfile = (dir_ / "Profiles").string();
        manager_->m_strDirDxf = (dir_ / "Dxf").string();
        manager_->m_MachineModules.resize(11);
        manager_->m_MachineModules[8] = std::make_unique<CMachineModuleEntry>(8);
        manager_->m_MachineModules[8]->SetMachineAccess(std::make_unique<TestAccess>());
        g_pGlobalMachineManager = manager_.get();
        previousDb_ = GetProfilDatenbankZugriff();
        SetProfilDatenbankZugriff(&db_);
    }
    void TearDown() override
    {
        SetProfilDatenbankZugriff(previousDb_);
        g_pGlobalMachineManager = previous_;
        manager_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path ProfileDir() const { return dir_ / "Profiles"; }

    std::filesystem::path dir_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineManager* previous_ = nullptr;
    IProfilDatenbankZugriff* previousDb_ = nullptr;
    FakeDatabase db_;
};

}  // namespace profiltest
