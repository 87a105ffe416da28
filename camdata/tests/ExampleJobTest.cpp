// The example job's CAM XML bar files (examples/krv/Jobs): read against the
// example profiles, evaluated, and written back unchanged.
//
// KRV_WRITE_EXAMPLES=1 writes the files anew from the bars built below.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CamBarTestSupport.h"
#include "camdata/tests/ProfileFileLoader.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kJobs = fs::path(KRV_SOURCE_DIR) / "examples" / "krv" / "Jobs";
const fs::path kProfiles = fs::path(KRV_SOURCE_DIR) / "examples" / "krv" / "Profiles";

// The example profile files; the cross-section's extents from its envelope.
bool LoadExampleProfile(const std::string& name, CProfilPointer& holder, int)
{
    return krvtest::LoadProfileFile(kProfiles, name, holder);
}

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

CCoordinateSystem On(const CCoordinateSystem* ref, double x, double y, int zeroPoint = 0)
{
    CCoordinateSystem s;
    s.SetReferenceSystem(ref);
    s.Zero_Point_Index = zeroPoint;
    s.ReferencePosition.SetVector(CVektor(x, y, 0));
    return s;
}

std::unique_ptr<CNewBasicElement> Element(int type, const CCoordinateSystem* ref, double x, double y)
{
    auto e = std::make_unique<CNewBasicElement>(type, 8);
    e->SetOriginCoordinateSystem(On(ref, 0, 0));
    CCoordinateSystem z;
    z.ReferencePosition.SetVector(CVektor(x, y, 0));
    e->SetZero_PointCoordinateSystem(z);
    return e;
}

// A part of the example job: a drain slot and two drillings on top and a
// fixing hole on the right side. The parts come to the machine sawn to length
// (90 and 45 degrees at their ends): the head turns about A only, so a saw
// blade on it cannot cut across the bar.
std::unique_ptr<CXmlBarElement> ExampleBar(const std::string& article, int optimisation, int duplex, double length)
{
    auto bar = std::make_unique<CXmlBarElement>();
    CBarElement& b = *bar;
    b.m_nElementTyp = 2;
    b.m_strOptimizationNumber = std::to_string(optimisation);
    b.m_nDuplexNumber = duplex;
    b.m_Article.Name = article;
    b.m_Article.System = "Beispiel 70";
    b.m_nFixPosition = 0;
    b.m_dLength = length;
    b.m_nReferenceValue = 2;
    b.m_strName = article == "101070" ? "Blendrahmen"
                                      : "Fl\xFC"
                                        "gel";
    b.m_strItemName = "Fenster 1";
    b.m_strObjectName = "Beispielauftrag";
    b.m_dXYPlaneStart = 90;
    b.m_dXYPlaneEnd = 45;
    b.m_dXZPlaneStart = 90;
    b.m_dXZPlaneEnd = 90;
    CProfilPointer profile;
    LoadExampleProfile(article + ".00", profile, 8);
    CConvertBarElement::LoadProgrammingPlanesFromProfile(*profile.GetProfil(), length, true, b.ProgrammingPlanes(),
                                                         nullptr);
    const auto& planes = b.ProgrammingPlanes();

    auto top = std::make_unique<CNewMacro>();
    top->m_strName = "Entwaesserung";
    top->SetOriginCoordinateSystem(On(planes.GetCoordinateSystemFromName("oben"), 150, 0));
    top->m_Parameters.resize(1);
    top->m_Parameters[0].Name = "Abstand";
    top->m_Parameters[0].Value = 100;
    top->m_Parameters[0].Formula = "eLength/10";
    const CCoordinateSystem* zp = &top->GetZeroPointCoordinateSystem();
    // Over the web of the profile's highest face (the plane's Y runs from
    // the profile's far side): the frame's stop (profile Y 3..22), the sash's
    // glazing bead (profile Y 52..60), which takes holes of 5 mm.
    const bool frame = article == "101070";
    const double y = frame ? 58.0 : 22.0;
    auto slot = Element(4, zp, 0, y);
    slot->m_DataSet.Slot.Write().Length.Value = 30;
    slot->m_DataSet.Slot.Write().Width.Value = 5;
    slot->m_DataSet.Slot.Write().Depth.Value = 2;
    top->AddBasicElement(std::move(slot), false, false);
    for (double x : {60.0, 160.0}) {
        auto d = Element(1, zp, x, y);
        d->m_DataSet.Circle.Write().Diameter.Value = frame ? 8 : 5;
        d->m_DataSet.Circle.Write().Depth.Value = frame ? 20 : 12.5;
        d->m_DataSet.Circle.Write().Depth.Formula = "bDiameter*2.5";
        top->AddBasicElement(std::move(d), false, false);
    }
    b.AddMacro(std::move(top));

    auto right = std::make_unique<CNewMacro>();
    right->m_strName = "Befestigung";
    right->SetOriginCoordinateSystem(On(planes.GetCoordinateSystemFromName("rechts"), length / 2, 32));
    auto hole = Element(1, &right->GetZeroPointCoordinateSystem(), 0, 0);
    hole->m_DataSet.Circle.Write().Diameter.Value = 10;
    hole->m_DataSet.Circle.Write().Depth.Value = 3;
    right->AddBasicElement(std::move(hole), false, false);
    b.AddMacro(std::move(right));

    CPresetting g;
    g.m_Clamps.resize(2);
    g.m_Clamps[0].Position = 400;
    g.m_Clamps[1].Position = length - 400;
    b.m_Presettings.push_back(g);
    const CCamElementPointer self(CCamElementPointer::kBar, &b);
    b.SetID("", -1, &self);
    return bar;
}

struct ExampleFile {
    const char* article;
    int optimisation;
    int duplex;
    double length;
};
constexpr ExampleFile kFiles[] = {
    {"101070", 1, 1, 1450}, {"101070", 1, 2, 1450}, {"101070", 1, 3, 980},
    {"201078", 2, 1, 1380}, {"201078", 2, 2, 1380}, {"201078", 2, 3, 905},
};

}  // namespace

TEST(ExampleJob, CamXmlFilesReadEvaluateAndWriteBackUnchanged)
{
    const bool write = std::getenv("KRV_WRITE_EXAMPLES") != nullptr;
    const fs::path out = fs::temp_directory_path() / ("krv_example_jobs_" + std::to_string(::getpid()));
    fs::create_directories(out);
    camtest::ManagerGuard manager(write ? kJobs.string() : out.string());
    for (const ExampleFile& f : kFiles) {
        auto made = ExampleBar(f.article, f.optimisation, f.duplex, f.length);
        std::string bg;
        ASSERT_TRUE(made->CreateFullBgName(bg));
        if (write) {
            ASSERT_TRUE(made->Create_XmlFile());
        }
        const fs::path file = kJobs / (bg + ".xml");
        ASSERT_TRUE(fs::exists(file)) << file;

        CConvertBarElement bar;
        bar.SetProfileLoader(&LoadExampleProfile);
        std::string message;
        ASSERT_TRUE(bar.ReadXmlBarFile(file.string(), message)) << message;
        EXPECT_EQ(bar.GetID(), made->GetID());
        EXPECT_EQ(bar.m_strName, made->m_strName);
        EXPECT_EQ(bar.ProgrammingPlanes().GetSize(), 7);
        EXPECT_EQ(bar.Macros().GetSize(), 2);

        // Evaluate the formulas with the bar length as the top plane's length.
        const std::string script = "eLength = " + std::to_string(bar.m_dLength) + "\nbDiameter = 8\n";
        for (const auto& m : bar.Macros()) {
            EXPECT_TRUE(m->EvaluateFormulas(script));
            for (const auto& e : m->BasicElements())
                EXPECT_TRUE(e->EvaluateFormulas(script)) << e->GetID();
        }
        EXPECT_DOUBLE_EQ(bar.Macros()[0]->GetBasicElement(1)->m_DataSet.Circle->Depth.Value, 20.0);
        EXPECT_DOUBLE_EQ(bar.Macros()[0]->m_Parameters[0].Value, bar.m_dLength / 10);

        // Written back: the same bytes (the formulas' values are written as
        // the file had them; only the evaluation changed them in memory).
        CConvertBarElement fresh;
        fresh.SetProfileLoader(&LoadExampleProfile);
        ASSERT_TRUE(fresh.ReadXmlBarFile(file.string(), message)) << message;
        ASSERT_TRUE(fresh.SaveXmlFile());
        if (write)
            continue;  // the file as the reader leaves it (item and project numbers, both surfaces)
        EXPECT_EQ(ReadFile(out / (bg + ".xml")), ReadFile(file)) << bg;
    }
    fs::remove_all(out);
}
