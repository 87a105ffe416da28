// The motions the collision check reads from an NC program: moves carry the
// tool points of their paths, and a machining leaves the unit where its
// approach left it.

#include <gtest/gtest.h>

#include "machine/Magazinplatz.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcChannelMotions_Krv.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/tests/NcTestSupport.h"

namespace {

class NcChannelMotionsTest : public nctest::NcHostTest {};

CElementAnfahrweg_Krv Path(const CVektor& to)
{
    CElementAnfahrweg_Krv path;
    path.m_nKanal = 3;
    path.m_nAuftrag = 1;
    path.m_Punkte = {to};
    return path;
}

}  // namespace

TEST_F(NcChannelMotionsTest, MachiningSweepsNothingAndTheNextMoveStartsWhereTheApproachEnded)
{
    CNcProgram_Krv program;
    CVirtualNcChannel& channel = *program.GetVirtualNcChannel(3);
    channel.SetWorkGroupCount(1);
    CElementAnfahrweg_Krv approach = Path(CVektor(450.0, 10.0, 120.0));
    approach.m_nWegart = 1;
    ASSERT_TRUE(channel.AddElement(approach, nullptr, 0));
    CElementBasisEintrag_Krv machining;
    machining.m_nKanal = 3;
    machining.m_nAuftrag = 1;
    ASSERT_TRUE(channel.AddElement(machining, nullptr, 0));
    CElementAnfahrweg_Krv retract = Path(CVektor(450.0, 10.0, 400.0));
    retract.m_nWegart = 2;
    ASSERT_TRUE(channel.AddElement(retract, nullptr, 0));
    CElementStuetzpunkt support;
    support.m_nKanal = 3;
    ASSERT_TRUE(channel.AddElement(support, nullptr, 0));

    CNcProgramMotions motions(machine_, program);
    ASSERT_EQ(motions.GetElementCount(3), 4);
    CNcElementMotion m;
    // The collision check tells an approach from a retract, and sees the
    // support points of a contour machining.
    const int kinds[] = {1, 0, 2, 0};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(motions.GetMotion(3, i, m));
        EXPECT_EQ(m.pathKind, kinds[i]) << i;
        EXPECT_EQ(m.supportPoint, i == 3) << i;
    }
    ASSERT_TRUE(motions.GetMotion(3, 1, m));
    EXPECT_EQ(m.kind, CNcElementMotion::kMachining);
    // Unset both ends: the check takes the unit's place there, never a
    // sweep from the machine's zero point.
    for (const CVektor& p : {m.from, m.to}) {
        EXPECT_EQ(p.x, CVektor::kUndefiniert);
        EXPECT_EQ(p.y, CVektor::kUndefiniert);
        EXPECT_EQ(p.z, CVektor::kUndefiniert);
    }
    ASSERT_TRUE(motions.GetMotion(3, 2, m));
    EXPECT_EQ(m.kind, CNcElementMotion::kMove);
    EXPECT_EQ(m.from, CVektor(450.0, 10.0, 120.0));
    EXPECT_EQ(m.to, CVektor(450.0, 10.0, 400.0));
}

TEST_F(NcChannelMotionsTest, TableElementsGiveTheShiftFromTheStartTable)
{
    machineData_.m_VektorTischpositionen = {CVektor(0.0, 108.0, 0.0), CVektor(0.0, -340.0, 0.0)};
    machine_.SetReferenzvektor(CVektor(0.0, 108.0, 0.0));
    for (bool occupied : {true, false}) {
        SCOPED_TRACE(occupied);
        machine_.m_Magazinplaetze.DeleteAll();
        auto place = std::make_unique<CMagazinplatz>();
        place->m_nBelegt = occupied ? 1 : 0;
        machine_.m_Magazinplaetze.Add(std::move(place));
        CNcProgram_Krv program;
        CVirtualNcChannel& channel = *program.GetVirtualNcChannel(3);
        channel.SetWorkGroupCount(1);
        for (int order : {1, 0}) {
            CElementSpanntisch_Krv table;
            table.m_nKanal = 3;
            table.m_nAuftrag = order;
            ASSERT_TRUE(channel.AddElement(table, nullptr, 0));
        }
        CNcProgramMotions motions(machine_, program);
        CNcElementMotion m;
        ASSERT_TRUE(motions.GetMotion(3, 0, m));
        EXPECT_EQ(m.kind, CNcElementMotion::kTable);
        // Without a part on the machine the table carries nothing.
        EXPECT_DOUBLE_EQ(m.tableShift, occupied ? -448.0 : 0.0);
        ASSERT_TRUE(motions.GetMotion(3, 1, m));
        EXPECT_DOUBLE_EQ(m.tableShift, 0.0);
    }
}

// The check asks for the spindle contour at each move: a contour is built
// once for each unit, head angles and tool place and then answered again,
// never the contour of another head position or tool.
TEST_F(NcChannelMotionsTest, SpindleContourIsTheOneBuiltForTheAnglesAndTool)
{
    CNcProgram_Krv program;
    CNcProgramMotions motions(machine_, program);
    struct Ask {
        CSchwenkwinkel angles;
        CToolPlace place;
    };
    const CSchwenkwinkel level(0.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    const CSchwenkwinkel side(90.0, CSchwenkwinkel::kUnset, CSchwenkwinkel::kUnset);
    const Ask asks[] = {
        {level, Place(3)}, {side, Place(3)}, {level, Place(4)},  // place 4 is empty: no tool length
        {level, Place(3)}, {side, Place(3)},
    };
    std::vector<const CContourSpindel*> seen;
    for (const Ask& ask : asks) {
        SCOPED_TRACE(ask.angles.A + ask.place.m_nPlatzNr);
        const CContourSpindel* contour = motions.GetSpindleContour(0, ask.angles, ask.place);
        ASSERT_NE(contour, nullptr);
        seen.push_back(contour);
        // What building it afresh gives, standing at the origin.
        CNcTestContour fresh;
        CToolData tool;
        machine_.GetToolData(ask.place, tool);
        ASSERT_TRUE(fresh.KonturErzeugen(&machine_, tool, ask.angles, 0));
        fresh.SetPosition(CVektor(0.0, 0.0, 0.0));
        EXPECT_EQ(contour->m_Schwenkwinkel.A, ask.angles.A);
        ASSERT_EQ(contour->m_Quader.size(), fresh.m_Quader.size());
        EXPECT_EQ(contour->m_Quader[1].Einfuegvektor, fresh.m_Quader[1].Einfuegvektor);
    }
    EXPECT_EQ(seen[3], seen[0]);
    EXPECT_EQ(seen[4], seen[1]);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[0], seen[2]);
    EXPECT_NE(seen[0]->m_Quader[1].Einfuegvektor, seen[2]->m_Quader[1].Einfuegvektor);
    // A contour answered earlier is still the one of its own angles.
    EXPECT_EQ(seen[0]->m_Schwenkwinkel.A, 0.0);
    // A unit the machine does not have has no contour.
    EXPECT_EQ(motions.GetSpindleContour(5, level, Place(3)), nullptr);
}
