// Basic elements converted on a hollow section of one chamber whose contours
// wind as sections are drawn (outer clockwise, inner counter-clockwise): the
// start brought out of the material to the first wall, the warning when it
// cannot be, a deep drilling split into two pieces machined from both
// sides, and a rotated element's start moved onto the profile where the
// active machine asks for it.

#include <gtest/gtest.h>

#include <cmath>

#include "HollowSectionFixture.h"
#include "camdata/NewBasicElement.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturVariable.h"
#include "jobs/BgDaten.h"
#include "machine/MachineData_Krv.h"
#include "macros/BasicElementRewrites.h"
#include "macros/BasisEintrag.h"
#include "macros/BearbeitungsUmriss.h"
#include "macros/ConvertBasicElement.h"

namespace {

using namespace krvtest;

class HollowSectionConversionTest : public HollowSectionFixture {
protected:
    void SetUp() override
    {
        HollowSectionFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(manager_->GetMachineVariables(variables_, 8));
        ASSERT_NE(variables_, nullptr);
        for (int i = 0; i < variables_->GetSize(); ++i)
            if ((*variables_)[i].m_strName == "MaxAutoExpandBasicElement")
                limitIndex_ = i;
        ASSERT_GE(limitIndex_, 0);
        limit_ = (*variables_)[limitIndex_];
    }
    void TearDown() override
    {
        if (variables_ != nullptr && limitIndex_ >= 0)
            (*variables_)[limitIndex_] = limit_;
        HollowSectionFixture::TearDown();
    }

    void SetExpandLimit(double limit)
    {
        (*variables_)[limitIndex_] = CStoerkonturVariable("MaxAutoExpandBasicElement", limit);
    }

    // A drilling 8 across on the top plane at X 400, over the middle of the
    // chamber, starting `below` under the top face.
    std::unique_ptr<CNewBasicElement> Drilling(double depth, double below = 0.0) const
    {
        auto e = OnFace(CBasicElementDataSet::kCircle, below);
        e->m_DataSet.Circle.Write().Diameter.Value = 8;
        e->m_DataSet.Circle.Write().Depth.Value = depth;
        return e;
    }

    CStoerkonturVariableArray* variables_ = nullptr;
    int limitIndex_ = -1;
    CStoerkonturVariable limit_;
};

CBasisEintrag* EntryOf(const CNewBasicElement& e, int i)
{
    return dynamic_cast<CBasisEintrag*>(e.GetBasisEintrag(i));
}

// Where the graphic pass draws the entry's first graphic element in the
// section plane: the point that its wall detection and swept area start from.
CVektor DrawnAt(const CBasisEintrag& e)
{
    double u = -1e9, v = -1e9;
    if (e.GetGraphikElemente().empty() || !ZeichenPositionErmitteln(e, e.GetGraphikElemente()[0], u, v))
        ADD_FAILURE() << "no drawing position";
    return CVektor(u, v, 0);
}

void ExpectNear(const CVektor& a, const CVektor& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

double Depth(const CBasisEintrag& e)
{
    double d = -1.0;
    EXPECT_TRUE(e.GetTiefe(d));
    return d;
}

}  // namespace

TEST_F(HollowSectionConversionTest, StartInsideTheMaterialIsBroughtOutToTheFirstWall)
{
    // Drillings 10 deep whose start lies `below` under the top face (the top
    // wall is 4 thick). Wall detection is off, so each keeps one entry.
    struct Case {
        const char* what;
        double below;
        bool startAllowed;
        double limit;  // "MaxAutoExpandBasicElement"
        double depth;  // of the entry
        double z;      // the entry's start, 0 = on the top face
        bool warning;  // 22300
    };
    const Case cases[] = {
        {"on the face", 0.0, false, 2.0, 10.0, 0.0, false},
        {"too little inside to move", 0.05, false, 2.0, 10.0, -0.05, false},
        {"1.5 inside", 1.5, false, 2.0, 11.5, 0.0, false},
        {"3 inside, beyond the limit", 3.0, false, 2.0, 10.0, -3.0, true},
        {"3 inside, start allowed in the profile", 3.0, true, 2.0, 10.0, -3.0, false},
        {"3 inside, limit 3.5", 3.0, false, 3.5, 13.0, 0.0, false},
    };
    const std::string text = krv::GetHostLink()->LoadText(krv::konvertierung::kTextStartImProfil);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetExpandLimit(c.limit);
        auto d = Drilling(10, c.below);
        d->m_bWallDetection = false;
        d->m_bStartPointInProfileAllowed = c.startAllowed;
        CMakroEintrag call;
        ASSERT_TRUE(ConvertBasicElement(*d, call, *bg_, true));
        ASSERT_EQ(d->GetBasisEintragCount(), 1);
        CBasisEintrag& e = *EntryOf(*d, 0);
        EXPECT_NEAR(Depth(e), c.depth, 1e-4);
        ASSERT_GE(e.m_T[5].size(), 3u);
        EXPECT_NEAR(e.m_T[5][2].m_dWert, c.z, 1e-4);
        // The element itself keeps its depth and start.
        EXPECT_EQ(d->m_DataSet.Circle->Depth.Value, 10.0);
        EXPECT_NEAR(d->GetReferenceposition().z, -c.below, 1e-9);
        EXPECT_EQ(d->m_nState, c.warning ? 2 : 0);
        EXPECT_EQ(e.GetStatus(), c.warning ? 2 : 0);
        const CFehlerDaten& f = e.FehlerInfo().m_FehlerDaten;
        if (c.warning) {
            EXPECT_EQ(f.m_nFehlerNr, 22300);
            EXPECT_EQ(f.m_nGruppe, 130);
            EXPECT_EQ(f.m_strText1, text);
            EXPECT_TRUE(f.m_strText2.empty());
            EXPECT_TRUE(f.m_strText3.empty());
        } else {
            EXPECT_NE(f.m_nFehlerNr, 22300);
        }
        EXPECT_EQ(call.m_Schritte.size(), 1u);
    }
}

TEST_F(HollowSectionConversionTest, ExpandedEntryIsMadePerWall)
{
    // With wall detection the drilling started 1.5 inside the top wall is
    // machined from the face through that wall alone (the chamber follows).
    auto d = Drilling(10, 1.5);
    CMakroEintrag call;
    ASSERT_TRUE(ConvertBasicElement(*d, call, *bg_, true));
    EXPECT_EQ(d->m_nState, 0);
    ASSERT_EQ(d->GetBasisEintragCount(), 1);
    const CBasisEintrag& e = *EntryOf(*d, 0);
    EXPECT_NEAR(Depth(e), kTopWall, 1e-4);
    EXPECT_NEAR(e.m_T[5][2].m_dWert, 0.0, 1e-4);
    ASSERT_EQ(d->m_Walls.size(), 1u);
    EXPECT_NEAR(d->m_Walls[0].m_dWert, kTopWall, 1e-4);
    EXPECT_NEAR(d->m_Walls[0].m_Position.Betrag(), 0.0, 1e-4);
}

TEST_F(HollowSectionConversionTest, DeepDrillingIsSplitAndMachinedFromBothSides)
{
    // Through both walls: first wall at 0 (4 thick), last at 38 (2 thick);
    // the through length 38 + 2 + 0.05 is deeper than the split depth 30, so
    // each piece machines half of it plus 1 mm, the second from below.
    data_->m_dBearbeitungstiefeAufteilen = 30.0;
    const double half = (kHeight + 0.05) / 2.0 + 1.0;
    struct Case {
        const char* what;
        double below;
        double firstDepth;  // the first piece is expanded like the element
    };
    for (const Case c : {Case{"on the face", 0.0, half}, Case{"1.5 inside", 1.5, half + 1.5}}) {
        SCOPED_TRACE(c.what);
        auto d = Drilling(45, c.below);
        d->m_bWallDetection = false;
        CMakroEintrag call;
        ASSERT_TRUE(ConvertBasicElement(*d, call, *bg_, true));
        EXPECT_EQ(d->m_nState, 0);
        ASSERT_EQ(d->GetBasisEintragCount(), 2);
        const CBasisEintrag& top = *EntryOf(*d, 0);
        const CBasisEintrag& bottom = *EntryOf(*d, 1);
        EXPECT_EQ(top.GetBearbeitungsseite(), 1);
        EXPECT_EQ(bottom.GetBearbeitungsseite(), 3);
        EXPECT_NEAR(Depth(top), c.firstDepth, 1e-4);
        EXPECT_NEAR(Depth(bottom), half, 1e-4);
        EXPECT_NEAR(top.m_T[5][2].m_dWert, 0.0, 1e-4);
        // The second piece starts where the axis leaves the last wall, the
        // bottom face, measured from the element's own start.
        EXPECT_NEAR(bottom.m_T[5][2].m_dWert, c.below, 1e-4);
        EXPECT_EQ(top.GetStatus(), 0);
        EXPECT_EQ(bottom.GetStatus(), 0);
        EXPECT_EQ(call.m_Schritte.size(), 2u);
    }
}

TEST_F(HollowSectionConversionTest, DivisionForTheMachineAndWhereItStops)
{
    CMakroEintrag call;
    // The machine divides a deep top drilling through the section.
    data_->m_dBearbeitungstiefeAufteilen = 30.0;
    auto deep = Drilling(45);
    std::vector<std::unique_ptr<CNewBasicElement>> pieces;
    ASSERT_TRUE(DivideBasicElementForMachine(pieces, *deep, call, *bg_));
    ASSERT_EQ(pieces.size(), 2u);
    const double half = (kHeight + 0.05) / 2.0 + 1.0;
    for (const auto& p : pieces) {
        EXPECT_NEAR(p->m_DataSet.Circle->Depth.Value, half, 1e-9);
        EXPECT_EQ(p->GetBasisEintragCount(), 0);
        EXPECT_TRUE(p->m_Walls.empty());
    }
    EXPECT_EQ(deep->GetBasisEintragCount(), 0);

    // A split depth of 50 beyond the through length: one entry for the last
    // wall reaches through, so nothing is divided.
    data_->m_dBearbeitungstiefeAufteilen = 50.0;
    auto deeper = Drilling(55);
    deeper->m_bWallDetection = false;
    ASSERT_TRUE(ConvertBasicElement(*deeper, call, *bg_, true));
    ASSERT_EQ(deeper->GetBasisEintragCount(), 1);
    EXPECT_EQ(EntryOf(*deeper, 0)->GetBearbeitungsseite(), 1);

    // A start too deep in the material stops the split at its first piece:
    // the element keeps its one entry and the warning.
    data_->m_dBearbeitungstiefeAufteilen = 30.0;
    auto inside = Drilling(45, 3.0);
    inside->m_bWallDetection = false;
    ASSERT_TRUE(ConvertBasicElement(*inside, call, *bg_, true));
    ASSERT_EQ(inside->GetBasisEintragCount(), 1);
    EXPECT_EQ(inside->m_nState, 2);
    EXPECT_EQ(EntryOf(*inside, 0)->FehlerInfo().m_FehlerDaten.m_nFehlerNr, 22300);
}
TEST_F(HollowSectionConversionTest, EverySideBringsItsStartOut)
{
    // The same drilling into the side walls and the bottom wall (2 thick):
    // 1.5 inside is moved out to the face, 3 inside is beyond the limit.
    struct Case {
        const char* plane;
        int side;
    };
    for (const Case c : {Case{"rechts", 2}, Case{"unten", 3}, Case{"links", 4}}) {
        const CCoordinateSystem* plane = bg_->m_ProgrammingPlanes.GetCoordinateSystemFromName(c.plane);
        ASSERT_NE(plane, nullptr);
        for (const double below : {1.5, 3.0}) {
            SCOPED_TRACE(std::string(c.plane) + " " + std::to_string(below));
            auto d = Drilling(10, below);
            CCoordinateSystem o;
            o.SetReferenceSystem(plane);
            o.ComputeRotationAngle();
            d->SetOriginCoordinateSystem(o);
            d->ZeroPointSystem().ReferencePosition.SetVector(CVektor(400, 20, -below));
            d->m_bWallDetection = false;
            CMakroEintrag call;
            ASSERT_TRUE(ConvertBasicElement(*d, call, *bg_, true));
            ASSERT_EQ(d->GetBasisEintragCount(), 1);
            CBasisEintrag& e = *EntryOf(*d, 0);
            EXPECT_EQ(e.GetBearbeitungsseite(), c.side);
            const bool moved = below < kWall;
            EXPECT_NEAR(Depth(e), moved ? 10.0 + below : 10.0, 1e-4);
            EXPECT_NEAR(e.m_T[5][2].m_dWert, moved ? 0.0 : -below, 1e-4);
            EXPECT_EQ(d->m_nState, moved ? 0 : 2);
            EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr == 22300, !moved);
        }
    }
}

TEST_F(HollowSectionConversionTest, StartTestHandsOnItsTrialOnlyForTheEntryAsItWas)
{
    // The entry without its graphic elements, as the conversion leaves it
    // for the start test. Where the test leaves the entry as it was, its
    // trial graphic pass draws what a fresh one draws and finds the same
    // walls; an entry the test moved (start and depth), and one it could
    // not bring out, hand none on.
    struct Case {
        const char* what;
        double depth, below;
        bool ok, handed;
    };
    const Case cases[] = {
        {"on the face, into the top wall", 3.0, 0.0, true, true},
        {"on the face, through both walls", 45.0, 0.0, true, true},
        {"too little inside to move", 10.0, 0.05, true, true},
        {"1.5 inside: start and depth moved", 10.0, 1.5, true, false},
        {"3 inside, beyond the limit", 10.0, 3.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = Drilling(c.depth, c.below);
        std::unique_ptr<CBasisEintrag> entry =
            SelectMachiningMacro(*d, "M1", "text", *bg_, false, nullptr, 500.0, nullptr);
        ASSERT_NE(entry, nullptr);
        entry->m_GraphikElemente.clear();
        CMakroEintrag call;
        std::unique_ptr<CBasisEintrag> trial = std::make_unique<CBasisEintrag>();
        ASSERT_EQ(AutoExpandBasicElement(*d, entry, call, *bg_, &trial), c.ok);
        ASSERT_EQ(trial != nullptr, c.handed);
        if (!trial)
            continue;
        std::unique_ptr<CBasisEintrag> fresh = entry->ProbeKopie();
        ASSERT_NE(fresh, nullptr);
        ASSERT_TRUE(fresh->GraphikNeuAuswerten());
        const std::vector<CGraphikElement>& a = trial->GetGraphikElemente();
        const std::vector<CGraphikElement>& b = fresh->GetGraphikElemente();
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].m_nTyp, b[i].m_nTyp);
            EXPECT_TRUE(GleicheParameterTabellen(a[i].m_Parameter, b[i].m_Parameter));
            EXPECT_EQ(a[i].m_pEintrag, trial.get());
        }
        CWandungArray handedWalls, freshWalls;
        double handedFree = -1.0, freshFree = -2.0;
        ASSERT_TRUE(entry->WandungenErmitteln(freshWalls, freshFree));
        ASSERT_TRUE(entry->WandungenErmitteln(handedWalls, handedFree, std::move(trial)));
        EXPECT_EQ(handedWalls, freshWalls);
        EXPECT_EQ(handedFree, freshFree);
        EXPECT_FALSE(freshWalls.empty());
    }
}

TEST_F(HollowSectionConversionTest, WallDetectedElementGetsItsWallEntries)
{
    // The first entry of an element with wall detection lends its graphic
    // elements to its template; the walls are still found for it.
    data_->m_dBearbeitungstiefeAufteilen = 100.0;
    auto shallow = Drilling(10);
    CMakroEintrag call;
    ASSERT_TRUE(ConvertBasicElement(*shallow, call, *bg_, true));
    ASSERT_EQ(shallow->GetBasisEintragCount(), 1);
    EXPECT_NEAR(Depth(*EntryOf(*shallow, 0)), kTopWall, 1e-4);
    ASSERT_EQ(shallow->m_Walls.size(), 1u);

    // Through both walls with the machine's split depth 100: one entry per wall.
    auto through = Drilling(45);
    ASSERT_TRUE(ConvertBasicElement(*through, call, *bg_, true));
    ASSERT_EQ(through->GetBasisEintragCount(), 2);
    EXPECT_NEAR(Depth(*EntryOf(*through, 0)), kTopWall, 1e-4);
    EXPECT_NEAR(Depth(*EntryOf(*through, 1)), kWall, 1e-4);
    EXPECT_EQ(EntryOf(*through, 0)->m_pNachfolger, EntryOf(*through, 1));
}

TEST_F(HollowSectionConversionTest, SecondPieceIsDrawnWhereItIsMachined)
{
    // The piece machined from below is mirrored. It is drawn at Y 25, where
    // the main pass places it, so its own wall detection finds the bottom
    // wall (2 thick, where it enters) and the chamber behind it.
    data_->m_dBearbeitungstiefeAufteilen = 30.0;
    auto d = Drilling(45);
    d->m_bWallDetection = false;
    CMakroEintrag call;
    ASSERT_TRUE(ConvertBasicElement(*d, call, *bg_, true));
    ASSERT_EQ(d->GetBasisEintragCount(), 2);
    const CBasisEintrag& top = *EntryOf(*d, 0);
    CBasisEintrag& bottom = *EntryOf(*d, 1);
    ASSERT_EQ(bottom.GetBearbeitungsseite(), 3);
    ASSERT_TRUE(bottom.IstGespiegelt());
    ASSERT_FALSE(bottom.GetGraphikElemente().empty());
    for (const CGraphikElement& g : bottom.GetGraphikElemente()) {
        ASSERT_GE(g.m_Parameter.size(), 3u);
        EXPECT_NEAR(g.m_Parameter[1].m_dWert, kWidth / 2.0, 1e-4);
    }
    EXPECT_NEAR(bottom.GetElementPosition().y, top.GetElementPosition().y, 1e-4);
    EXPECT_NEAR(DrawnAt(bottom).x, DrawnAt(top).x, 1e-4);

    CWandungArray walls;
    double free = -1.0;
    ASSERT_TRUE(bottom.WandungenErmitteln(walls, free));
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_NEAR(walls[0].m_dWert, kWall, 1e-4);
    EXPECT_NEAR(walls[0].m_Position.Betrag(), 0.0, 1e-4);
    EXPECT_NEAR(free, kHeight - kTopWall - kWall, 1e-3);
}

TEST_F(HollowSectionConversionTest, EveryMirrorAxisIsDrawnWhereItIsMachined)
{
    // The same drilling on each side, its X axis along the plane's X or
    // turned against it, plain or mirrored: all four mirror axes are placed
    // and drawn where the plain one is, and find the same wall.
    struct Orientation {
        const char* what;
        bool turned, mirrored;
        int mirrorAxis;
    };
    const Orientation orientations[] = {
        {"plain", false, false, 0},
        {"turned", true, false, 2},
        {"mirrored", false, true, 3},
        {"turned and mirrored", true, true, 1},
    };
    struct Side {
        const char* plane;
        int side;
        CVektor at;  // on the plane
    };
    const Side sides[] = {
        {"oben", 1, CVektor(400, 15, 0)},  {"rechts", 2, CVektor(400, 15, 0)}, {"unten", 3, CVektor(400, 15, 0)},
        {"links", 4, CVektor(400, 15, 0)}, {"anfang", 5, CVektor(15, 12, 0)},  {"ende", 6, CVektor(15, 12, 0)},
    };
    for (const Side& s : sides) {
        const CCoordinateSystem* plane = bg_->m_ProgrammingPlanes.GetCoordinateSystemFromName(s.plane);
        ASSERT_NE(plane, nullptr);
        CVektor position, drawn;
        double wall = 0.0;
        for (const Orientation& o : orientations) {
            SCOPED_TRACE(std::string(s.plane) + ", " + o.what);
            auto d = std::make_unique<CNewBasicElement>(CBasicElementDataSet::kCircle, 8);
            CCoordinateSystem origin;
            origin.SetReferenceSystem(plane);
            origin.ReferenceVector.SetVector(CVektor(o.turned ? -1 : 1, 0, 0));
            origin.SetRightHanded(!o.mirrored);
            origin.ComputeRotationAngle();
            d->SetOriginCoordinateSystem(origin);
            CCoordinateSystem zero;
            zero.SetRightHanded(!o.mirrored);
            CVektor at = s.at;
            ASSERT_TRUE(d->GetOriginCoordinateSystem().MainToRelativSystem(at, true, plane));
            zero.ReferencePosition.SetVector(at);
            d->SetZero_PointCoordinateSystem(zero);
            d->m_DataSet.Circle.Write().Diameter.Value = 8;
            d->m_DataSet.Circle.Write().Depth.Value = 10;
            d->m_bWallDetection = false;
            CMakroEintrag call;
            ASSERT_TRUE(ConvertBasicElement(*d, call, *bg_, true));
            ASSERT_EQ(d->GetBasisEintragCount(), 1);
            CBasisEintrag& e = *EntryOf(*d, 0);
            ASSERT_EQ(e.GetStatus(), 0);
            EXPECT_EQ(e.GetBearbeitungsseite(), s.side);
            EXPECT_EQ(e.GetSpiegelachse(), o.mirrorAxis);
            EXPECT_EQ(e.IstGespiegelt(), o.mirrored);
            CWandungArray walls;
            double free = 0.0;
            ASSERT_TRUE(e.WandungenErmitteln(walls, free));
            ASSERT_EQ(walls.size(), 1u);
            if (o.mirrorAxis == 0) {
                position = e.GetElementPosition();
                drawn = DrawnAt(e);
                wall = walls[0].m_dWert;
                continue;
            }
            ExpectNear(e.GetElementPosition(), position);
            ExpectNear(DrawnAt(e), drawn);
            EXPECT_NEAR(walls[0].m_dWert, wall, 1e-4);
        }
    }
}

namespace {

// An access object that moves rotated elements onto the profile. It lends
// the objects of the KRV access object (tools, machine data, directories), so
// that the conversion finds the same machine behind it.
class MovingAccess : public CGlobalMachineAccess {
public:
    explicit MovingAccess(const CGlobalMachineAccess& krv)
    {
        m_pTaskCoordination = krv.m_pTaskCoordination;
        m_pSaveMachine = krv.m_pSaveMachine;
        m_pMachine = krv.m_pMachine;
        m_pMachineData = krv.m_pMachineData;
        m_pSavePLCDaten = krv.m_pSavePLCDaten;
        m_pPLCDaten = krv.m_pPLCDaten;
        m_strDirKonfiguration = krv.m_strDirKonfiguration;
        m_strDirSystem = krv.m_strDirSystem;
        m_strDirTools = krv.m_strDirTools;
    }
    bool MoveRotatedElementsOntoProfile() const override { return true; }
};

// While it lives, the active machine is one whose access object is a
// MovingAccess (the real machine stays the KRV).
class MovingMachineActive {
public:
    static constexpr int kType = 5;
    explicit MovingMachineActive(CGlobalMachineManager& manager) : manager_(manager), active_(manager.m_ActivMachine)
    {
        auto entry = std::make_unique<CMachineModuleEntry>(kType);
        entry->SetMachineAccess(std::make_unique<MovingAccess>(*manager.GetMachineAccess(8)));
        manager.m_MachineModules[kType] = std::move(entry);
        manager.m_ActivMachine = CMachineIdentifier(kType, 1, "Moving");
    }
    MovingMachineActive(const MovingMachineActive&) = delete;
    MovingMachineActive& operator=(const MovingMachineActive&) = delete;
    ~MovingMachineActive()
    {
        manager_.m_ActivMachine = active_;
        manager_.m_MachineModules[kType].reset();
    }

private:
    CGlobalMachineManager& manager_;
    CMachineIdentifier active_;
};

}  // namespace

TEST_F(HollowSectionConversionTest, RotatedStartIsMovedOntoTheProfileWhereTheMachineAsksForIt)
{
    // Drillings on the end face, their start 5 before it, and drillings
    // through the chamber from the top face; each turned about its own axis,
    // tilted or plain, converted with wall-wise building allowed.
    data_->m_dBearbeitungstiefeAufteilen = 100.0;
    enum Turn { kPlain, kTurned, kTilted };
    const double tilt = 30.0 * M_PI / 180.0;
    struct Case {
        const char* what;
        const char* plane;
        CVektor start;
        Turn turn;
        double depth;
        bool moving;       // the active machine moves rotated elements
        double newDepth;   // of the element after conversion
        CVektor newStart;  // of the element after conversion
        int entries;
        std::size_t walls;
    };
    const CVektor end(20, 25, 5), top(400, 25, 0), above(400, 25, 5);
    const Case cases[] = {
        {"turned before the end", "anfang", end, kTurned, 10, true, 15, CVektor(20, 25, 0), 1, 0},
        {"turned before the end, this machine", "anfang", end, kTurned, 10, false, 10, end, 1, 1},
        {"tilted before the end: moved along its axis", "anfang", end, kTilted, 10, true, 10 + 5 / std::cos(tilt),
         CVektor(20, 25 + 5 * std::tan(tilt), 0), 1, 0},
        {"turned on the top face: one entry", "oben", top, kTurned, 45, true, 45, top, 1, 0},
        {"turned on the top face, this machine", "oben", top, kTurned, 45, false, 45, top, 2, 2},
        {"plain on the top face", "oben", top, kPlain, 45, true, 45, top, 2, 2},
        {"turned, starting outside the outline", "oben", above, kTurned, 50, true, 50, above, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CCoordinateSystem* plane = bg_->m_ProgrammingPlanes.GetCoordinateSystemFromName(c.plane);
        ASSERT_NE(plane, nullptr);
        auto d = Drilling(c.depth);
        CCoordinateSystem o;
        o.SetReferenceSystem(plane);
        o.ComputeRotationAngle();
        d->SetOriginCoordinateSystem(o);
        d->ZeroPointSystem().ReferencePosition.SetVector(c.start);
        if (c.turn == kTurned)
            d->SetZeroPointVectors(CVektor(0, 0, -1), CVektor(std::cos(tilt), std::sin(tilt), 0));
        else if (c.turn == kTilted)
            d->SetZeroPointVectors(CVektor(0, std::sin(tilt), -std::cos(tilt)), CVektor(1, 0, 0));
        ASSERT_EQ(d->IsRotated(), c.turn != kPlain);
        std::unique_ptr<MovingMachineActive> moving;
        if (c.moving)
            moving = std::make_unique<MovingMachineActive>(*manager_);
        CMakroEintrag call;
        ASSERT_TRUE(ConvertBasicElement(*d, call, *bg_, true));
        EXPECT_NEAR(d->m_DataSet.Circle->Depth.Value, c.newDepth, 1e-6);
        ExpectNear(d->GetReferenceposition(), c.newStart);
        EXPECT_EQ(d->GetBasisEintragCount(), c.entries);
        EXPECT_EQ(d->m_Walls.size(), c.walls);
    }
}
