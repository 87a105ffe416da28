// Entries whose spindle contours ended equal read one record, and a change
// through one of them reaches no other.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "machine/UnitContour.h"
#include "macros/BasisEintrag.h"

namespace {

class CSharedTestContour : public CUnitContour {
    DECLARE_DYNCREATE(CSharedTestContour)

public:
    bool KonturErzeugen(CMachine*, const CToolData&, const CSchwenkwinkel&, int) override { return true; }
    bool KonturAktualisieren(CMachine*, CBasisEintrag*, int, const CVektor&) override { return true; }
    int GetStoerbereich(CBasisEintrag&, CBasisStoerbereich*& region, const std::vector<CVektor>*,
                        const std::vector<CVektor>*, int) override
    {
        region = nullptr;
        return 2;
    }
};
IMPLEMENT_DYNCREATE(CSharedTestContour, CUnitContour)

std::unique_ptr<CUnitContour> Contour(const CVektor& position)
{
    auto c = std::make_unique<CSharedTestContour>();
    c->m_Quader.emplace_back(CVektor(0.0, 0.0, 0.0), CVektor(1.0, 2.0, 3.0));
    c->SetPosition(position);
    return c;
}

TEST(SpindelkonturTeilen, EqualContoursShareUntilOneChanges)
{
    const CVektor p(31.0, 32.0, 33.0);
    CBasisEintrag a, b, c;
    a.SetSpindelkontur(Contour(p));
    b.SetSpindelkontur(Contour(p));
    c.SetSpindelkontur(Contour(CVektor(34.0, 0.0, 0.0)));
    for (CBasisEintrag* e : {&a, &b, &c})
        e->SpindelkonturTeilen();
    const CBasisEintrag& ra = a;
    const CBasisEintrag& rb = b;
    const CBasisEintrag& rc = c;
    EXPECT_EQ(ra.GetSpindelkontur(), rb.GetSpindelkontur());
    EXPECT_NE(ra.GetSpindelkontur(), rc.GetSpindelkontur());

    // b changes its contour: it takes a copy, a keeps the record as it was.
    b.GetSpindelkontur()->SetPosition(CVektor(0.0, 0.0, 0.0));
    EXPECT_NE(ra.GetSpindelkontur(), rb.GetSpindelkontur());
    EXPECT_EQ(ra.GetSpindelkontur()->GetPosition(), p);
    EXPECT_EQ(rb.GetSpindelkontur()->GetPosition(), CVektor(0.0, 0.0, 0.0));
    EXPECT_EQ(rb.GetSpindelkontur()->m_Quader.size(), 1u);

    // An entry without contour stays without one.
    CBasisEintrag none;
    none.SpindelkonturTeilen();
    EXPECT_EQ(static_cast<const CBasisEintrag&>(none).GetSpindelkontur(), nullptr);
}

}  // namespace
