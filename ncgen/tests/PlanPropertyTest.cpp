// Property test of the planning over seeded generated parts: for every plan
// the workflow accepts, the rules of a clamping plan hold. The checker below
// is written from those rules, not from the planning code:
// - every machine entry of the part is machined exactly once, in one group;
// - a clamp block at p occupies p - V .. p + X + V; no block of the range of
//   a work group overlaps the interference box of an entry of that group by
//   more than the final check's 0.05;
// - neighbouring blocks of a range keep their collision distance (0.1, the
//   clamp check's tolerance), every block stays in its shifting range, the
//   gap between neighbours stays within the profile's maximum clamp distance,
//   and the overhangs at both part ends lie between the machine's minimum
//   and the profile's maximum.

#include <algorithm>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "foundation/ErrorTable.h"
#include "frame/ErrorResult.h"
#include "ncgen/ElementBase.h"
#include "ncgen/WorkflowData.h"
#include "ncgen/Workflow_Krv.h"
#include "ncgen/tests/PlanTestSupport.h"

using namespace plantest;

namespace {

struct GeneratedPart {
    double x0 = 0.0;
    double length = 0.0;
    double dmax = 0.0;
    double overhang = 0.0;
};

}  // namespace

class PlanPropertyTest : public PlanHostTest {
protected:
    // Checks an accepted plan; a failure names the seed.
    void CheckPlan(unsigned seed, const GeneratedPart& part, CMagazinplatz& place)
    {
        const auto* data = dynamic_cast<const CWorkflowData*>(place.m_pWorkflowData.get());
        ASSERT_NE(data, nullptr) << seed;
        const CBgDaten& bg = Part(place);
        const double V = shape_.offset;
        const double M = shape_.minOverhang;
        const double X = shape_.width;

        std::map<const CBasisEintrag*, int> seen;
        for (int g = 0; g < CVirtualNcChannel::kMaxWorkGroups; ++g) {
            const CWorkGroup* machining = data->GetChannel(CWorkflowData::kMachiningChannel)->GetWorkGroup(g);
            std::vector<const CBasisEintrag*> entries;
            for (int i = 0; i < machining->GetSize(); ++i) {
                CElementBasisEintrag* element = nullptr;
                ASSERT_TRUE(machining->GetAt(i)->GetElementBasisEintrag(element)) << seed;
                entries.push_back(element->m_pQuellEintrag);
                ++seen[element->m_pQuellEintrag];
            }
            std::map<int, double> range;
            const CWorkGroup* clamps = data->GetChannel(CWorkflowData::kClampChannel)->GetWorkGroup(g);
            for (int i = 0; i < clamps->GetSize(); ++i) {
                CElementSpanneinheit* element = nullptr;
                if (clamps->GetAt(i)->GetElementSpanneinheit(element) && element->m_nAuftrag == 1)
                    range[element->m_Daten.at(0).m_nIndex] = element->m_Daten.at(0).m_dPosition;
            }
            if (entries.empty()) {
                EXPECT_TRUE(range.empty()) << seed << " group " << g;
                continue;
            }
            ASSERT_GE(range.size(), 2u) << seed << " group " << g;
            // Contiguous indexes, spacing, shifting ranges, clamp distance.
            int previous = -1;
            double previousPos = 0.0;
            for (const auto& [k, p] : range) {
                EXPECT_GE(p, 100.0 * k - 0.02) << seed << " clamp " << k;
                EXPECT_LE(p, 3300.0 + 100.0 * k + 0.02) << seed << " clamp " << k;
                if (previous >= 0) {
                    EXPECT_EQ(k, previous + 1) << seed;
                    EXPECT_LE(previousPos + X + V, p - V + 0.1) << seed << " clamps " << previous << "," << k;
                    EXPECT_LE(V + p - (previousPos - V), part.dmax + 0.1) << seed << " clamps " << previous << "," << k;
                }
                previous = k;
                previousPos = p;
            }
            // Overhangs at the part start and end.
            const double front = range.begin()->second - V - part.x0;
            const double rear = part.x0 + part.length - (range.rbegin()->second + X) - V;
            EXPECT_GE(front, M - 0.02) << seed << " group " << g;
            EXPECT_LE(front, part.overhang + 0.02) << seed << " group " << g;
            EXPECT_GE(rear, M - 0.02) << seed << " group " << g;
            EXPECT_LE(rear, part.overhang + 0.02) << seed << " group " << g;
            // No clamp of the range in the box of an entry of the group.
            for (const CBasisEintrag* entry : entries)
                for (const auto& [k, p] : range) {
                    const CBasisStoerbereich& box = *entry->GetStoerbereiche().front();
                    const double overlap = std::min(box.m_PunktOben.x, p + X + V) - std::max(box.m_PunktUnten.x, p - V);
                    EXPECT_LE(overlap, 0.05 + 1e-9) << seed << " group " << g << " clamp " << k;
                }
        }
        for (const auto& entry : bg.m_BasisEintraege)
            EXPECT_EQ(seen[entry.get()], 1) << seed;
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(bg.m_BasisEintraege.GetSize())) << seed;
    }
};

TEST_F(PlanPropertyTest, AcceptedPlansKeepTheClampingRules)
{
    int accepted = 0;
    int regrouped = 0;  // plans with entries moved to a later work group
    for (unsigned seed = 1; seed <= 300; ++seed) {
        TearDown();
        SetUp();
        std::mt19937 random(seed);
        auto uniform = [&random](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(random);
        };
        GeneratedPart part;
        part.x0 = uniform(300.0, 700.0);
        part.length = uniform(800.0, 3200.0);
        part.dmax = uniform(600.0, 1500.0);
        part.overhang = uniform(150.0, 400.0);
        CMagazinplatz& place = AddPlace(part.x0, part.length, part.dmax, part.overhang);
        CBgDaten& bg = Part(place);
        const int machinings = std::uniform_int_distribution<int>(1, 15)(random);
        CBasisEintrag* previous = nullptr;
        for (int i = 0; i < machinings; ++i) {
            const double at = uniform(part.x0, part.x0 + part.length);
            const double width = uniform(5.0, 120.0);
            CBasisEintrag* entry = AddEntry(bg, at, at + width, std::uniform_int_distribution<int>(1, 4)(random),
                                            std::uniform_int_distribution<int>(1, 6)(random));
            // Now and then an entry follows the one before it.
            if (previous != nullptr && std::uniform_int_distribution<int>(0, 4)(random) == 0) {
                previous->m_pNachfolger = entry;
                entry->m_pVorgaenger = previous;
            }
            previous = entry;
        }
        CWorkflow_Krv workflow;
        std::string message;
        if (const krv::Outcome planned = workflow.ComputeWorkflow(place, false, message); !planned) {
            EXPECT_EQ(place.m_pWorkflowData, nullptr) << seed;
            // Every way the plan fails has a number of its own.
            EXPECT_NE(planned.number(), krv::kErrUnnamed) << seed;
            EXPECT_EQ(workflow.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, planned.number()) << seed;
            continue;
        }
        ++accepted;
        const auto* data = dynamic_cast<const CWorkflowData*>(place.m_pWorkflowData.get());
        if (data != nullptr && data->GetChannel(CWorkflowData::kMachiningChannel)->GetWorkGroup(1)->GetSize() > 0)
            ++regrouped;
        CheckPlan(seed, part, place);
        if (HasFailure())
            return;
    }
    EXPECT_GT(accepted, 0);
    std::printf("accepted %d of 300 generated parts, %d of them in more than one work group\n", accepted, regrouped);
}
