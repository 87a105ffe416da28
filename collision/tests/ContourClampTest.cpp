// The clamp contour built from the example installation's clamp box file:
// sizes from the profile and the clamp state, the profile box from its
// contour drawing, and the contour cache.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "collision/ContourClampCache.h"
#include "collision/ContourClamp_Krv.h"
#include "collision/ContourClamp_StockId.h"
#include "collision/tests/CollisionTestSupport.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/StoerkonturDateiText.h"
#include "machine/Spanneinheit.h"
#include "profiles/ProfilDaten.h"

using collisiontest::CollisionHostTest;

namespace {

// A profile whose cross-section is width x height, with clamp offsets. The
// limits that its values may take are this machine's (-0.5 to 300.0).
class TestProfil : public CProfilDaten {
public:
    TestProfil(const std::string& name, double width, double height) : w_(width), h_(height) { m_strName = name; }
    double GetMinY() const override { return -0.5; }
    double GetMaxY() const override { return 300.0; }
    double GetMinZ() const override { return -0.5; }
    double GetMaxZ() const override { return 300.0; }
    void GetHuellkurve(CVektorArray& punkte) const override
    {
        punkte = CVektorArray{CVektor(0.0, 5.0, 2.0), CVektor(0.0, 5.0, 2.0 + h_), CVektor(0.0, 5.0 + w_, 2.0 + h_),
                              CVektor(0.0, 5.0 + w_, 2.0)};
    }
    void GetSpannerOffsets(double& a, double& b, double& c, double& d) const override
    {
        a = 3.0;
        b = 4.0;
        c = d = 0.0;
    }

private:
    double w_, h_;
};

// A DXF drawing with one line from (0, 0) to (50, 80).
const char* const kDxf =
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nPROFIL\n10\n0.0\n20\n0.0\n30\n0.0\n11\n50.0\n21\n80.0\n31\n0.0\n"
    "0\nENDSEC\n0\nEOF\n";

constexpr int kBruecke = 2;     // the vertical clamp bridge: Profil_1_Kollkurve_Max_Z + 40 above box 0
constexpr int kHorizontal = 3;  // the horizontal clamp: Z_Pos_Horiz_Spanner high

class ContourClampTest : public CollisionHostTest {
protected:
    CSpanneinheit Clamp(double x)
    {
        CSpanneinheit u;
        u.m_dSpannposition = x;
        // The clamp zero point's height, as the machine set-up gives every
        // clamp from "SpannbockNullpunkt_Z".
        u.m_Z_Position = 65.0;
        u.m_bVertikalerSpannerVorhanden = true;
        return u;
    }

    // Lower edge of the clamp bridge: the zero point's height - 40 + h + 40.
    static double BridgeBottom(const CContourClamp& c)
    {
        CVektor min, max;
        CKollQuader q = c.m_Quader[kBruecke];
        q.GetMinMax(min, max);
        return min.z;
    }
};

}  // namespace

TEST_F(ContourClampTest, WithoutProfileUsesTheDefaultSizesAtTheClampPosition)
{
    CContourClamp_Krv c;
    EXPECT_EQ(c.m_nMaschinenTyp, 8);
    CSpanneinheit u = Clamp(1000.0);
    ASSERT_TRUE(c.KonturAusDatenErzeugen(u, 0, {}, CVektor(0, 0, 0), access_, nullptr));
    EXPECT_EQ(CContourClamp_Krv::GetProfilhoehe(u), 120.0);
    ASSERT_EQ(c.m_Quader.size(), 4u);
    EXPECT_EQ(c.m_SonderQuader[kSonderVertikaleSpannbruecke], 2);
    // Hold-down height 120 + 20 (state not reported): bridge bottom 25 + 140 + 40 - 20 + 20.
    EXPECT_NEAR(BridgeBottom(c), 65.0 - 40.0 + 140.0 + 40.0, 1e-9);
    CVektor min, max;
    ASSERT_TRUE(c.GetMinMax(min, max));
    EXPECT_NEAR(min.x, 1000.0 - 70.0, 1e-9);
    EXPECT_NEAR(max.x, 1000.0 + 70.0, 1e-9);
    // The horizontal clamp is as high as the profile, at most 120.
    EXPECT_NEAR(c.m_Quader[kHorizontal].Ausdehnvektor.z, 120.0, 1e-9);
    // Its y comes from the width m_dAufspannung_1_MaxKoll_Y: 0 - 250 - 30
    // from box 0, which stands at the clamp's own Y.
    EXPECT_NEAR(c.m_Quader[kHorizontal].Einfuegvektor.y, 0.0 - 250.0 - 30.0, 1e-9);
}

TEST_F(ContourClampTest, HoldDownHeightFromStateStoredHeightAndLimit)
{
    struct Fall {
        const char* name;
        double gespeichert;
        bool zustand;
        double niederhalter;
        double h;
    };
    const Fall faelle[] = {
        {"state reported", 150.0, true, 220.0, 150.0},
        {"state not reported", 150.0, false, 220.0, 170.0},
        {"small profile", 50.0, false, 220.0, 100.0},
        {"limited by the hold-down", 150.0, false, 90.0, 90.0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        SetVariable("Max_Z_Pos_Nierderhalter", f.niederhalter);
        CSpanneinheit u = Clamp(0.0);
        CContourClamp_Krv::SetProfilhoehe(u, f.gespeichert);
        u.m_bZustand1 = f.zustand;
        u.m_bZustand2 = f.zustand;
        CContourClamp_Krv c;
        ASSERT_TRUE(c.KonturAusDatenErzeugen(u, 0, {}, CVektor(0, 0, 0), access_, nullptr));
        EXPECT_NEAR(BridgeBottom(c), 25.0 + f.h + 40.0, 1e-9);
        EXPECT_EQ(CContourClamp_Krv::GetProfilhoehe(u), f.gespeichert);
    }
}

// With the set-up's text of the box file, a clamp takes the boxes of its own
// values and of the text's own lines, also when an earlier clamp was built
// from other values or other lines.
TEST_F(ContourClampTest, SetUpTextGivesTheBoxesOfTheValuesAndLinesAsked)
{
    const std::filesystem::path config = dir_ / "config";
    std::filesystem::create_directories(config);
    const std::filesystem::path pfad = config / kSpannbockQuaderDatei;
    std::filesystem::copy_file(collisiontest::ExampleConfig() / kSpannbockQuaderDatei, pfad);
    access_->m_strDirKonfiguration = config.string();
    auto load = [&pfad]() {
        auto text = std::make_shared<CStoerkonturDateiText>();
        EXPECT_EQ(text->Laden(pfad), CStoerkonturDateiText::Ergebnis::Gelesen);
        return text;
    };
    auto build = [this](CContourClamp_Krv& c, double profilhoehe = 150.0) {
        CSpanneinheit u = Clamp(1000.0);
        CContourClamp_Krv::SetProfilhoehe(u, profilhoehe);
        return c.KonturAusDatenErzeugen(u, 0, {}, CVektor(0, 0, 0), access_, nullptr);
    };
    access_->m_pSpannbockQuaderText = load();
    struct Fall {
        double niederhalter;
        double h;  // the clamp's hold-down height: 150 + 20, at most the limit
    };
    const Fall faelle[] = {{220.0, 170.0}, {90.0, 90.0}, {90.0, 90.0}, {220.0, 170.0}, {100.0, 100.0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.niederhalter);
        SetVariable("Max_Z_Pos_Nierderhalter", f.niederhalter);
        CContourClamp_Krv c;
        ASSERT_TRUE(build(c));
        EXPECT_NEAR(BridgeBottom(c), 25.0 + f.h + 40.0, 1e-9);
    }
    // The same machine values, other profile values: the clamp's own height
    // alone decides the hold-down height (+ 20, at least 100).
    SetVariable("Max_Z_Pos_Nierderhalter", 220.0);
    struct Hoehe {
        double profil;
        double h;
    };
    const Hoehe hoehen[] = {{150.0, 170.0}, {120.0, 140.0}, {120.0, 140.0}, {150.0, 170.0}, {60.0, 100.0}};
    for (const Hoehe& f : hoehen) {
        SCOPED_TRACE(f.profil);
        CContourClamp_Krv c;
        ASSERT_TRUE(build(c, f.profil));
        EXPECT_NEAR(BridgeBottom(c), 25.0 + f.h + 40.0, 1e-9);
    }

    // The same path and values, other lines: the base box 160 wide instead of 140.
    std::ifstream in(pfad, std::ios::binary);
    std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string wide = "Ausdehnvektor X-Achse = 140";
    ASSERT_NE(lines.find(wide), std::string::npos);
    lines.replace(lines.find(wide), wide.size(), "Ausdehnvektor X-Achse = 160");
    WriteFile(pfad, lines);
    access_->m_pSpannbockQuaderText = load();
    CContourClamp_Krv c;
    ASSERT_TRUE(build(c));
    CVektor min, max;
    ASSERT_TRUE(c.GetMinMax(min, max));
    EXPECT_NEAR(min.x, 1000.0 - 80.0, 1e-9);
    EXPECT_NEAR(max.x, 1000.0 + 80.0, 1e-9);
    access_->m_pSpannbockQuaderText.reset();
}

TEST_F(ContourClampTest, RefusesWhatCannotBeBuilt)
{
    CContourClamp_Krv c;
    CSpanneinheit noBridge = Clamp(0.0);
    noBridge.m_bVertikalerSpannerVorhanden = false;
    EXPECT_FALSE(c.KonturAusDatenErzeugen(noBridge, 0, {}, CVektor(), access_, nullptr));

    CSpanneinheit u = Clamp(0.0);
    machineData_.m_VektorTischpositionen.clear();
    EXPECT_FALSE(c.KonturAusDatenErzeugen(u, 0, {}, CVektor(), access_, nullptr));
    machineData_.m_VektorTischpositionen = {CVektor(), CVektor()};

    access_->m_strDirKonfiguration = (dir_ / "missing").string();
    CStoerkonturDatei::SetOeffnenWartezeit(std::chrono::milliseconds(1));
    EXPECT_FALSE(c.KonturAusDatenErzeugen(u, 0, {}, CVektor(), access_, nullptr));
    CStoerkonturDatei::SetOeffnenWartezeit(std::chrono::milliseconds(100));

    CContourClamp base;
    EXPECT_FALSE(base.KonturAusDatenErzeugen(u, 0, {}, CVektor(), access_, nullptr));
    EXPECT_FALSE(base.KonturErzeugen(nullptr, 0, access_, nullptr));
}

TEST_F(ContourClampTest, ProfileSizesTheClampAndAddsItsBox)
{
    WriteFile(dir_ / "ART1.dxf", kDxf);
    struct Fall {
        const char* name;
        std::string profil;
        double ausdehnungY, ausdehnungZ;
    };
    // Fix position 6 counts as 5 (odd): the drawing's axes swap; 5 and 7 do not.
    const Fall faelle[] = {
        {"fix position 6", "ART1.06", 80.0, 50.0 - 2.6},
        {"fix position 5", "ART1.05", 50.0, 80.0 - 2.6},
        {"fix position 8", "ART1.08", 80.0, 50.0 - 2.6},
        {"fix position 7", "ART1.07", 50.0, 80.0 - 2.6},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestProfil profil(f.profil, 90.0, 60.0);
        CSpanneinheit u = Clamp(0.0);
        CContourClamp_Krv c;
        ASSERT_TRUE(c.KonturAusDatenErzeugen(u, 0, {&profil}, CVektor(0, 0, 0), access_, nullptr));
        EXPECT_EQ(CContourClamp_Krv::GetProfilhoehe(u), 60.0);
        ASSERT_EQ(c.m_Quader.size(), 5u);
        const CKollQuader& p = c.m_Quader[4];
        EXPECT_EQ(p.QuaderTyp, kQuaderSpannbock);
        EXPECT_EQ(p.IndexBezugsquader, 1);
        EXPECT_NEAR(p.Ausdehnvektor.x, 140.0, 1e-9);
        EXPECT_NEAR(p.Ausdehnvektor.y, f.ausdehnungY, 1e-9);
        EXPECT_NEAR(p.Ausdehnvektor.z, f.ausdehnungZ, 1e-9);
        // First profile: to the minus side of the back, offsets by the clamp offsets.
        EXPECT_NEAR(p.Offsetvektor.y, -(0.5 * f.ausdehnungY + 3.0), 1e-9);
        EXPECT_NEAR(p.Offsetvektor.z, 0.5 * f.ausdehnungZ + 4.0, 1e-9);
        // The horizontal clamp follows the profile height 60.
        EXPECT_NEAR(c.m_Quader[kHorizontal].Ausdehnvektor.z, 60.0, 1e-9);
    }
}

// The profile's sizes are the extents of its cross-section, not the limits
// that its values may take.
TEST_F(ContourClampTest, ProfileSizesAreTheCrossSectionsExtents)
{
    TestProfil profil("AB", 80.0, 60.0);
    CSpanneinheit u = Clamp(0.0);
    CContourClamp_Krv c;
    ASSERT_TRUE(c.KonturAusDatenErzeugen(u, 0, {&profil}, CVektor(0, 0, 0), access_, nullptr));
    EXPECT_DOUBLE_EQ(CContourClamp_Krv::GetProfilhoehe(u), 60.0);
    ASSERT_GE(c.m_Quader.size(), 4u);
    // The horizontal clamp is Profil_1_Huellkurve_Max_Z (60) high, below its own limit 120.
    EXPECT_NEAR(c.m_Quader[kHorizontal].Ausdehnvektor.z, 60.0, 1e-9);
    // The bridge spans the profile width 80 and 40 more.
    EXPECT_NEAR(c.m_Quader[kBruecke].Ausdehnvektor.y, 80.0 + 40.0, 1e-9);
}

TEST_F(ContourClampTest, MissingDrawingIsReportedAndMissingNameIsNoFailure)
{
    TestProfil missing("ART2.06", 90.0, 60.0);
    CSpanneinheit u = Clamp(0.0);
    CContourClamp_Krv c;
    EXPECT_FALSE(c.KonturAusDatenErzeugen(u, 0, {&missing}, CVektor(), access_, nullptr));
    EXPECT_EQ(window_.CountOf(1062), 1u);

    TestProfil unsafe("../../x.06", 90.0, 60.0);
    EXPECT_FALSE(c.KonturAusDatenErzeugen(u, 0, {&unsafe}, CVektor(), access_, nullptr));

    // Without a DXF folder in the settings a drawing of that name in the
    // working directory is not read.
    WriteFile(dir_ / "ART3.dxf", kDxf);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    manager_->m_strDirDxf.clear();
    TestProfil outside("ART3.06", 90.0, 60.0);
    EXPECT_FALSE(c.KonturAusDatenErzeugen(u, 0, {&outside}, CVektor(), access_, nullptr));
    std::filesystem::current_path(before);
    manager_->m_strDirDxf = dir_.string();

    TestProfil noFix("AB", 90.0, 60.0);
    ASSERT_TRUE(c.KonturAusDatenErzeugen(u, 0, {&noFix}, CVektor(), access_, nullptr));
    EXPECT_EQ(c.m_Quader.size(), 4u);
}

TEST_F(ContourClampTest, CacheAnswersTheSameKeyWithoutReadingFiles)
{
    CContourClampCache cache;
    CSpanneinheit u = Clamp(500.0);
    CContourClamp_Krv first;
    ASSERT_TRUE(first.KonturAusDatenErzeugen(u, 0, {}, CVektor(0, 0, 0), access_, &cache));
    EXPECT_EQ(cache.GetSize(), 1);

    // With the box file gone, only the cache can answer.
    access_->m_strDirKonfiguration = (dir_ / "missing").string();
    CStoerkonturDatei::SetOeffnenWartezeit(std::chrono::milliseconds(1));
    CContourClamp_Krv second;
    const long builds = CContourClamp_Krv::GetBuildCount();
    ASSERT_TRUE(second.KonturAusDatenErzeugen(u, 0, {}, CVektor(0, 0, 0), access_, &cache));
    EXPECT_EQ(CContourClamp_Krv::GetBuildCount(), builds);
    EXPECT_EQ(second.m_Quader.size(), first.m_Quader.size());
    EXPECT_EQ(second.m_Quader[2].Eckpunkte[6], first.m_Quader[2].Eckpunkte[6]);
    // A clamp that keeps no profile height yet leaves the cache as a build
    // would leave it: with the default height.
    CSpanneinheit fresh = Clamp(500.0);
    ASSERT_TRUE(second.KonturAusDatenErzeugen(fresh, 0, {}, CVektor(0, 0, 0), access_, &cache));
    EXPECT_EQ(CContourClamp_Krv::GetProfilhoehe(fresh), 120.0);
    // Another stored profile height sizes another contour.
    CContourClamp_Krv::SetProfilhoehe(fresh, 150.0);
    EXPECT_FALSE(second.KonturAusDatenErzeugen(fresh, 0, {}, CVektor(0, 0, 0), access_, &cache));

    // Any change of the key builds anew (and fails here): the clamp state...
    u.m_bZustand1 = u.m_bZustand2 = true;
    EXPECT_FALSE(second.KonturAusDatenErzeugen(u, 0, {}, CVektor(0, 0, 0), access_, &cache));
    // ... or the position.
    u.m_bZustand1 = u.m_bZustand2 = false;
    EXPECT_FALSE(second.KonturAusDatenErzeugen(u, 0, {}, CVektor(0, 1, 0), access_, &cache));
    CStoerkonturDatei::SetOeffnenWartezeit(std::chrono::milliseconds(100));
}

TEST(ContourClampStockIdTest, OrderAndEquality)
{
    const CContourClamp_StockId a(8, 0, false, CVektor(100, 0, 0), {"A.01"});
    EXPECT_TRUE(a.IstGleich(CContourClamp_StockId(8, 0, false, CVektor(100.000001, 0, 0), {"A.01"})));
    EXPECT_FALSE(a.IstGleich(CContourClamp_StockId(8, 0, true, CVektor(100, 0, 0), {"A.01"})));
    struct Fall {
        const char* name;
        CContourClamp_StockId groesser;
    };
    const Fall faelle[] = {
        {"machine type", {9, 0, false, CVektor(0, 0, 0), {}}},
        {"clamp index", {8, 1, false, CVektor(0, 0, 0), {}}},
        {"position x", {8, 0, false, CVektor(101, -5, -5), {}}},
        {"position y", {8, 0, false, CVektor(100, 1, -5), {}}},
        {"more names", {8, 0, false, CVektor(100, 0, 0), {"A.01", ""}}},
        {"name", {8, 0, false, CVektor(100, 0, 0), {"B.01"}}},
        {"clamp state", {8, 0, true, CVektor(100, 0, 0), {"A.01"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(a.IstKleiner(f.groesser));
        EXPECT_FALSE(f.groesser.IstKleiner(a));
    }
    EXPECT_FALSE(a.IstKleiner(a));
    // The profile height the clamp keeps comes after the names.
    CContourClamp_StockId hoeher = a;
    hoeher.m_dProfilhoehe = 150.0;
    EXPECT_TRUE(a.IstKleiner(hoeher));
    EXPECT_FALSE(a.IstGleich(hoeher));
    EXPECT_TRUE(hoeher.IstKleiner(CContourClamp_StockId(8, 0, false, CVektor(100, 0, 0), {"B.01"})));
}

// The clamp state that the contour is built for: each of the unit's two
// states follows its valid mark, as the PLC synchronisation and the clamp
// actions set them (open and known 1,0,1,0; closed and known 1,1,1,1).
TEST(ContourClampStateTest, StateCountsOnlyWhenItsValidMarkIsSet)
{
    const struct {
        bool z1, z2, z3, z4, closed;
    } cases[] = {
        {true, false, true, false, false},
        {true, true, true, true, true},
        {false, true, false, true, false},  // reported state not valid
        {true, true, false, false, true},   // the first state alone decides
    };
    for (const auto& c : cases) {
        CSpanneinheit unit;
        unit.m_bZustand1 = c.z1;
        unit.m_bZustand2 = c.z2;
        unit.m_bZustand3 = c.z3;
        unit.m_bZustand4 = c.z4;
        EXPECT_EQ(CContourClamp_Krv::GetSpannzustand(unit), c.closed) << c.z1 << c.z2 << c.z3 << c.z4;
    }
}
