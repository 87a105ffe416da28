// The rewrites of a basic element on the example machine and profile: a
// rectangle with sharp corners made by side cuts of a disc cutter, and the
// elements that are neither split through the profile nor expanded.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "BasisTestSupport.h"
#include "ExampleProfileFiles.h"
#include "camdata/NewBasicElement.h"
#include "jobs/BgDaten.h"
#include "machine/MachineData_Krv.h"
#include "macros/BasicElementRewrites.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertBasicElement.h"

namespace {

using namespace krvtest;

// A BG of the example profile 101070 with its planes, read from a text part.
class BasicElementRewritesTest : public BasisFixture {
protected:
    void SetUp() override
    {
        BasisFixture::SetUp();
        manager_->m_strDirAuftragsdateien = (root_ / "Jobs").string();
        profiles_ = std::make_unique<ExampleProfileFiles>(root_ / "Profiles");
        {
            std::ofstream out(root_ / "Jobs" / "BGS00030.01", std::ios::binary);
            for (const char* z :
                 {"Bg-Datei-Version: 11.0", "Profill\xE4nge: 1450", "Profiltyp: 101070.00", "Soll-Anzahl: 1",
                  "Macro-Aufruf:Entwaesserung:M00010101", "Bearbeitungsseite:oben:0",
                  "Spiegelachsen:", "Anzahl Macro-Parameter:1", "Parameter Zuweisung:Position X:X-Relativ:2:U0 = 150"})
                out << z << "\r\n";
        }
        bg_ = std::make_unique<CBgDaten>(8);
        ASSERT_TRUE(bg_->BgDateiEinlesen("BGS00030.01", 8, 0, false, true, 8, false).ok());
        ASSERT_NE(bg_->GetProfilDaten(), nullptr);
        // Reading made the calls converted macros, which brought the planes
        // of the profile.
        ASSERT_EQ(bg_->GetConvertMacroCount(), 1);
        oben_ = bg_->m_ProgrammingPlanes.GetCoordinateSystemFromName("oben");
        ASSERT_NE(oben_, nullptr);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove(root_ / "Jobs" / "BGS00030.01.xml", ec);
        bg_.reset();
        profiles_.reset();
        BasisFixture::TearDown();
    }

    // A basic element on the top plane at (x, y) of the plane.
    std::unique_ptr<CNewBasicElement> ElementOn(int type, double x, double y) const
    {
        auto e = std::make_unique<CNewBasicElement>(type, 8);
        CCoordinateSystem o;
        o.SetReferenceSystem(oben_);
        o.ComputeRotationAngle();
        e->SetOriginCoordinateSystem(o);
        CCoordinateSystem z;
        z.ReferencePosition.SetVector(CVektor(x, y, 0));
        e->SetZero_PointCoordinateSystem(z);
        return e;
    }
    std::unique_ptr<CNewBasicElement> Drilling(double depth) const
    {
        auto d = ElementOn(CBasicElementDataSet::kCircle, 400, 30);
        d->m_DataSet.Circle.Write().Diameter.Value = 10;
        d->m_DataSet.Circle.Write().Depth.Value = depth;
        return d;
    }

    std::unique_ptr<ExampleProfileFiles> profiles_;
    std::unique_ptr<CBgDaten> bg_;
    const CCoordinateSystem* oben_ = nullptr;
};

CBasisEintrag* EntryOf(const CNewBasicElement& e, int i)
{
    return dynamic_cast<CBasisEintrag*>(e.GetBasisEintrag(i));
}

}  // namespace

TEST_F(BasicElementRewritesTest, SharpRectangleIsCutFromTheSideInPasses)
{
    // The example stock holds a saw blade (radius 210, 4.2 wide) and a disc
    // cutter (radius 40, 6 wide); the smaller one that reaches the depth cuts.
    struct Case {
        double width, length, depth;
        int passes;  // 0: no cutter reaches, the rectangle stays as it is
    };
    for (const Case c : {Case{20, 100, 5, 4}, Case{6, 100, 5, 1}, Case{20, 100, 100, 0}, Case{4, 100, 5, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.depth));
        auto rect = ElementOn(CBasicElementDataSet::kRectangle, 300, 35);
        rect->m_DataSet.Rectangle.Write().Length.Value = c.length;
        rect->m_DataSet.Rectangle.Write().Width.Value = c.width;
        rect->m_DataSet.Rectangle.Write().Depth.Value = c.depth;
        rect->m_DataSet.Rectangle.Write().CornerRadius.Value = 0.0;
        CMakroEintrag call;
        const int before = bg_->m_BasisEintraege.GetSize();
        ASSERT_TRUE(ConvertBasicElement(*rect, call, *bg_, false));
        const int n = rect->GetBasisEintragCount();
        EXPECT_EQ(bg_->m_BasisEintraege.GetSize(), before + n);
        EXPECT_EQ(call.m_Schritte.size(), static_cast<size_t>(n));
        if (c.passes == 0) {
            ASSERT_EQ(n, 1);
            EXPECT_NE(EntryOf(*rect, 0)->GetBasiselementName(), "B000024");
            continue;
        }
        ASSERT_EQ(n, c.passes);
        const double step = c.passes > 1 ? (c.width - (6.0 - 0.3)) / (c.passes - 1) : 0.0;
        const CBasisEintrag* first = EntryOf(*rect, 0);
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            const CBasisEintrag* e = EntryOf(*rect, i);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->GetBasiselementName(), "B000024");
            ASSERT_GE(e->m_T[5].size(), 3u);
            // Each pass lies one step further along Z than the one before.
            EXPECT_NEAR(e->m_T[5][2].m_dWert - first->m_T[5][2].m_dWert, i * step, 1e-6);
            if (i > 0) {
                EXPECT_EQ(e->m_pVorgaenger, EntryOf(*rect, i - 1));
                EXPECT_EQ(EntryOf(*rect, i - 1)->m_pNachfolger, e);
            }
        }
    }
}

TEST_F(BasicElementRewritesTest, ElementsThatAreNotSplitThroughTheProfile)
{
    CMachineData_Krv* data = manager_->GetMachineData(8);
    ASSERT_NE(data, nullptr);
    const double before = data->m_dBearbeitungstiefeAufteilen;
    data->m_dBearbeitungstiefeAufteilen = 30.0;
    CMakroEintrag call;
    struct Case {
        const char* what;
        std::unique_ptr<CNewBasicElement> element;
        int entries;  // generated entries the element holds
    };
    std::vector<Case> cases;
    cases.push_back({"no entry", Drilling(70), 0});
    cases.push_back({"shallower than the split depth", Drilling(20), 1});
    auto tapped = ElementOn(CBasicElementDataSet::kTappedhole, 400, 30);
    tapped->m_DataSet.Tapedhole.Write().Diameter.Value = 6;
    tapped->m_DataSet.Tapedhole.Write().Depth.Value = 70;
    cases.push_back({"a tapped hole", std::move(tapped), 1});
    cases.push_back({"two entries", Drilling(70), 2});
    std::vector<std::unique_ptr<CBasisEintrag>> keep;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.entries; ++i) {
            keep.push_back(SelectMachiningMacro(*c.element, "M1", "text", *bg_, false, nullptr, 500.0, nullptr));
            ASSERT_NE(keep.back(), nullptr);
            c.element->AddBasisEintrag(keep.back().get());
        }
        std::vector<std::unique_ptr<CNewBasicElement>> pieces;
        EXPECT_FALSE(SplitThroughMachining(pieces, *c.element, *bg_));
        EXPECT_TRUE(pieces.empty());
        c.element->RemoveAllBasisEintraege();
    }
    data->m_dBearbeitungstiefeAufteilen = before;
}

TEST_F(BasicElementRewritesTest, ElementsThatAreNotExpanded)
{
    CMakroEintrag call;
    // A cut is never expanded: its entry stays.
    auto cut = ElementOn(CBasicElementDataSet::kSimpleCut, 100, 0);
    std::unique_ptr<CBasisEintrag> entry = std::make_unique<CBasisEintrag>();
    const CBasisEintrag* same = entry.get();
    EXPECT_TRUE(AutoExpandBasicElement(*cut, entry, call, *bg_));
    EXPECT_EQ(entry.get(), same);
    // A drilling without entry cannot be expanded.
    auto drill = Drilling(3);
    std::unique_ptr<CBasisEintrag> none;
    EXPECT_FALSE(AutoExpandBasicElement(*drill, none, call, *bg_));
    EXPECT_EQ(none, nullptr);
}

TEST_F(BasicElementRewritesTest, FullEntryListFailsTheConversionWithoutDanglingLinks)
{
    // Step indexes are 16-bit: a BG's list holds at most 0xFFFF entries. An
    // element whose entries do not fit fails (state 3, false) and leaves the
    // list as it was, with no entry linked to one that was dropped.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CNewBasicElement>()> make;
        std::size_t room;
    };
    auto sharpRectangle = [this] {
        auto rect = ElementOn(CBasicElementDataSet::kRectangle, 300, 35);
        rect->m_DataSet.Rectangle.Write().Length.Value = 100;
        rect->m_DataSet.Rectangle.Write().Width.Value = 20;
        rect->m_DataSet.Rectangle.Write().Depth.Value = 5;
        rect->m_DataSet.Rectangle.Write().CornerRadius.Value = 0.0;
        return rect;
    };
    const Case cases[] = {
        {"side cuts: four passes, room for three", sharpRectangle, 3},
        {"side cuts: no room at all", sharpRectangle, 0},
        {"a drilling's single entry", [this] { return Drilling(3); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The element fits when the list has room.
        {
            auto element = c.make();
            CMakroEintrag call;
            ASSERT_TRUE(ConvertBasicElement(*element, call, *bg_, false));
            ASSERT_GT(element->GetBasisEintragCount(), static_cast<int>(c.room));
            element->DeleteGeneratedEntries(&bg_->GetCamBgLink());
        }
        const std::size_t start = bg_->m_BasisEintraege.size();
        bg_->m_BasisEintraege.resize(0xFFFF - c.room);
        const std::size_t full = bg_->m_BasisEintraege.size();
        auto element = c.make();
        CMakroEintrag call;
        EXPECT_FALSE(ConvertBasicElement(*element, call, *bg_, false));
        EXPECT_EQ(element->m_nState, 3);
        EXPECT_EQ(bg_->m_BasisEintraege.size(), full);
        EXPECT_TRUE(call.m_Schritte.empty());
        EXPECT_EQ(element->GetBasisEintragCount(), 0);
        bg_->m_BasisEintraege.resize(start);
    }
}
