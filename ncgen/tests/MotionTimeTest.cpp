// The machining-time estimate of a machining element: straight moves from
// the NC parameters, the circle model worked by hand, and the cases where
// the estimate is unavailable.

#include <cmath>

#include <gtest/gtest.h>

#include "macros/BasisEintrag.h"
#include "macros/ParameterEintrag.h"
#include "ncgen/BasicElementCalcMotionTime.h"
#include "ncgen/ElementBase.h"

namespace {

void AddParameter(CBasisEintrag& entry, int number, double value, short axis = CParameterEintrag::kKeineAchse)
{
    CParameterEintrag p;
    p.m_nQuellIndex = static_cast<short>(number);
    p.m_dWert = value;
    p.m_nAchse = axis;
    entry.Tabelle(4).push_back(p);
}

// A circle model with a tool of radius 5 in place of the stock's tool.
class CircleWithTool : public CCalcCircleMotion {
public:
    bool Prepare(const CElementBasisEintrag& element) override
    {
        m_dR = 5.0;
        m_S = element.m_BasisEintrag.GetStartPositionRoh();
        m_E = element.m_BasisEintrag.GetEndPositionRoh();
        m_P0 = element.m_BasisEintrag.m_Bezugspunkt;
        return true;
    }
};

}  // namespace

// Three complete targets at feed 6000 mm/min: the largest axis move of each
// at 100 mm/s, plus 10 per cent; moves of at most 0.1 do not count.
TEST(MotionTimeTest, StraightMovesAreTimedByTheirLargestAxis)
{
    CElementBasisEintrag element;
    CBasisEintrag& entry = element.m_BasisEintrag;
    AddParameter(entry, 1001, 6000.0);
    const double targets[3][3] = {{100.0, 50.0, 0.0}, {100.05, 50.0, -30.0}, {300.0, 50.0, -30.0}};
    for (const auto& t : targets) {
        AddParameter(entry, 1005, t[0]);
        AddParameter(entry, 1006, t[1]);
        AddParameter(entry, 1007, t[2]);
    }
    CBasicElementCalcMotionTime estimate(&element);
    ASSERT_TRUE(estimate.CalcNcMoves(CVektor(0.0, 0.0, 0.0)));
    // 100 / 100 + 30 / 100 (the X move of 0.05 does not count) + 199.95 / 100.
    EXPECT_NEAR(element.m_dZeit, (1.0 + 0.3 + 1.9995) * 1.1, 1e-9);
}

TEST(MotionTimeTest, FeedZeroAddsNothing)
{
    CElementBasisEintrag element;
    AddParameter(element.m_BasisEintrag, 1001, 0.0);
    AddParameter(element.m_BasisEintrag, 1005, 500.0);
    AddParameter(element.m_BasisEintrag, 1006, 0.0);
    AddParameter(element.m_BasisEintrag, 1007, 0.0);
    CBasicElementCalcMotionTime estimate(&element);
    EXPECT_TRUE(estimate.CalcNcMoves(CVektor(0.0, 0.0, 0.0)));
    EXPECT_EQ(element.m_dZeit, 0.0);
}

// "1100": the plunge of depth D and of the distance from the reference point
// at feed F1; without axis speeds the approach takes no time.
TEST(MotionTimeTest, CircleModelWorkedByHand)
{
    CElementBasisEintrag element;
    CBasisEintrag& entry = element.m_BasisEintrag;
    entry.m_Start = CVektor(0.0, 0.0, 30.0);
    entry.m_Bezugspunkt = CVektor(0.0, 0.0, 0.0);
    AddParameter(entry, 28, 600.0);   // F1 = 10 mm/s
    AddParameter(entry, 29, 1200.0);  // F2 = 20 mm/s
    AddParameter(entry, 32, 20.0);    // D
    AddParameter(entry, 33, 5.0);     // a
    AddParameter(entry, 44, 15.0);    // Rc
    CircleWithTool model;
    ASSERT_TRUE(model.CalcTime1100(element));
    EXPECT_NEAR(element.m_dZeit, 20.0 / 10.0 + 30.0 / 10.0, 1e-9);
    EXPECT_EQ(element.m_dTiefe, 20.0);
    EXPECT_EQ(model.m_nPasses, 4);
    EXPECT_EQ(model.m_dr, 10.0);

    // "1140": u = 5, b = 5, e1 = sqrt(50).
    ASSERT_TRUE(model.CalcTime1140(element));
    const double r = 10.0, u = 5.0, e1 = std::sqrt(50.0), n = 4.0;
    const double feed = n * 2 * M_PI * r / 20.0 + n * M_PI * u / 11.0 + (2 * n - 1) * e1 / 20.0;
    EXPECT_NEAR(element.m_dZeit, 2.0 + 3.0 + feed, 1e-9);
    EXPECT_NEAR(element.m_dWeglaenge, n * (2 * r + u) * M_PI, 1e-9);
}

TEST(MotionTimeTest, EstimateIsUnavailableWhereTheFormulasHaveNoValue)
{
    struct Case {
        const char* what;
        double f1, d, a;
    };
    for (const Case& c : {Case{"negative product", 600.0, -20.0, 5.0}, Case{"feed 0", 0.0, 20.0, 5.0},
                          Case{"infeed 0", 600.0, 20.0, 0.0}}) {
        CElementBasisEintrag element;
        element.m_dZeit = 7.0;
        CBasisEintrag& entry = element.m_BasisEintrag;
        AddParameter(entry, 28, c.f1);
        AddParameter(entry, 29, 1200.0);
        AddParameter(entry, 32, c.d);
        AddParameter(entry, 33, c.a);
        AddParameter(entry, 44, 15.0);
        CircleWithTool model;
        element.m_dZeit = 0.0;
        EXPECT_FALSE(model.CalcTime1140(element)) << c.what;
        EXPECT_EQ(element.m_dZeit, 0.0) << c.what;
    }
    // Without tool data no model can be evaluated; an unknown sub-program
    // leaves the time at 0.
    CElementBasisEintrag element;
    CCalcCircleMotion plain;
    EXPECT_FALSE(plain.CalcTime1100(element));
    CBasicElementCalcMotionTime estimate(&element);
    EXPECT_FALSE(estimate.CalcTime(nullptr));  // no sub-program and no unit
}
