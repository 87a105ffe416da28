#pragma once
// A hollow section of one chamber whose contours wind as sections are drawn
// (outer clockwise, inner counter-clockwise), a BG on it in the suite's copy
// of the example installation, and basic elements placed on its top face.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BasisTestSupport.h"
#include "ExampleProfileFiles.h"
#include "camdata/NewBasicElement.h"
#include "jobs/BgDaten.h"
#include "machine/MachineData_Krv.h"

namespace krvtest {

// The section: 50 wide (Y), 40 high (Z); the top wall is 4 thick, the other
// walls 2 (chamber Y 2..48, Z 2..36).
constexpr double kWidth = 50.0, kHeight = 40.0, kTopWall = 4.0, kWall = 2.0;
constexpr const char* kProfile = "909001.00";

inline void WriteHollowProfile(const fs::path& file)
{
    auto point = [](double y, double z) {
        char line[64];
        std::snprintf(line, sizeof line, "Y: %5.2f  Z: %5.2f", y, z);
        return std::string(line);
    };
    // Outer contour clockwise (up the left side first), chamber counter-clockwise.
    const std::vector<std::string> outer = {point(0, 0), point(0, kHeight), point(kWidth, kHeight), point(kWidth, 0),
                                            point(0, 0)};
    const double top = kHeight - kTopWall;
    const std::vector<std::string> inner = {point(kWall, kWall), point(kWidth - kWall, kWall),
                                            point(kWidth - kWall, top), point(kWall, top), point(kWall, kWall)};
    std::ofstream out(file, std::ios::binary);
    auto line = [&](const std::string& text) { out << text << "\r\n"; };
    line("/* Hohlprofil mit einer Kammer");
    line("Profil-Datei-Version     :12.0");
    line("Profiltyp                :Hohlkammer 50 mm");
    for (const char* curve : {"H\xFCllkurve                :", "Kollisionskurve          :"}) {
        line(curve);
        line("min. H\xF6he                :       0.0 mm");
        line("max. H\xF6he                :      40.0 mm");
        line("min. Breite              :       0.0 mm");
        line("max. Breite              :      50.0 mm");
    }
    line("max. Spannbockabstand    :    2500.0 mm");
    line("Mehrfachbelegung         :       1.0");
    line("umh\xFCllendes Polygon      :  5.0");
    for (const auto& p : outer)
        line(p);
    line("max. Profilueberstand    :     625.0 mm");
    line("au\xDF"
         "enkontur Polygon      :  5.0");
    for (const auto& p : outer)
        line(p);
    line("innenkontur Polygon      :  5.0");
    for (const auto& p : inner)
        line(p);
}

class HollowSectionFixture : public BasisFixture {
protected:
    void SetUp() override
    {
        BasisFixture::SetUp();
        manager_->m_strDirAuftragsdateien = (root_ / "Jobs").string();
        WriteHollowProfile(root_ / "Profiles" / kProfile);
        profiles_ = std::make_unique<ExampleProfileFiles>(root_ / "Profiles");
        {
            std::ofstream out(root_ / "Jobs" / "BGS00031.01", std::ios::binary);
            for (const std::string& z : {std::string("Bg-Datei-Version: 11.0"), std::string("Profill\xE4nge: 1450"),
                                         "Profiltyp: " + std::string(kProfile), std::string("Soll-Anzahl: 1")})
                out << z << "\r\n";
        }
        bg_ = std::make_unique<CBgDaten>(8);
        ASSERT_TRUE(bg_->BgDateiEinlesen("BGS00031.01", 8, 0, false, true, 8, false).ok());
        ASSERT_NE(bg_->GetProfilDaten(), nullptr);
        oben_ = bg_->m_ProgrammingPlanes.GetCoordinateSystemFromName("oben");
        ASSERT_NE(oben_, nullptr);
        data_ = manager_->GetMachineData(8);
        ASSERT_NE(data_, nullptr);
        splitDepth_ = data_->m_dBearbeitungstiefeAufteilen;
    }
    void TearDown() override
    {
        if (data_ != nullptr)
            data_->m_dBearbeitungstiefeAufteilen = splitDepth_;
        std::error_code ec;
        fs::remove(root_ / "Jobs" / "BGS00031.01.xml", ec);
        bg_.reset();
        profiles_.reset();
        BasisFixture::TearDown();
    }

    // A basic element of the type on the plane (the top face unless named)
    // at X 400, over the middle of the chamber, starting `below` under the
    // face (above it when negative).
    std::unique_ptr<CNewBasicElement> OnFace(int type, double below, const char* plane = "oben") const
    {
        auto e = std::make_unique<CNewBasicElement>(type, 8);
        CCoordinateSystem o;
        o.SetReferenceSystem(bg_->m_ProgrammingPlanes.GetCoordinateSystemFromName(plane));
        o.ComputeRotationAngle();
        e->SetOriginCoordinateSystem(o);
        CCoordinateSystem z;
        z.ReferencePosition.SetVector(CVektor(400, kWidth / 2.0, -below));
        e->SetZero_PointCoordinateSystem(z);
        return e;
    }

    std::unique_ptr<ExampleProfileFiles> profiles_;
    std::unique_ptr<CBgDaten> bg_;
    const CCoordinateSystem* oben_ = nullptr;
    CMachineData_Krv* data_ = nullptr;
    double splitDepth_ = 0.0;
};

}  // namespace krvtest
