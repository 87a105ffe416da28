// Equal spindle contours read as one record: the exact comparison and the
// sharing of a contour with an equal recent one.

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KollQuader.h"
#include "foundation/SharedCopy.h"
#include "machine/SharedUnitContours.h"
#include "machine/UnitContour.h"

namespace {

// Tests the exact comparison of boxes and unit contours, and the replacement of a contour pointer
// by an equal one seen earlier. The two small classes supply concrete contours that differ only in
// runtime class, and Contour builds equal but separate objects for equal tags. The comparison
// tests start from equal objects and alter one thing at a time; the sharing tests then compare
// pointer addresses, first in sequence and then across threads. Because the recent contours
// outlive a single test, the sharing tests use tags that appear nowhere else here.
class CPlainUnitContour : public CUnitContour {
    DECLARE_DYNCREATE(CPlainUnitContour)

public:
    bool KonturErzeugen(CMachine*, const CToolData&, const CSchwenkwinkel&, int) override { return true; }
    bool KonturAktualisieren(CMachine*, CBasisEintrag*, int, const CVektor&) override { return true; }
    // Fixed answer: region is set to null and the arguments are otherwise left alone.
    int GetStoerbereich(CBasisEintrag&, CBasisStoerbereich*& region, const std::vector<CVektor>*,
                        const std::vector<CVektor>*, int) override
    {
        region = nullptr;
        return 2;
    }
};
IMPLEMENT_DYNCREATE(CPlainUnitContour, CUnitContour)

class COtherUnitContour : public CPlainUnitContour {
    // Adds nothing but a runtime class of its own, which is what the class comparison needs.
    DECLARE_DYNCREATE(COtherUnitContour)
};
IMPLEMENT_DYNCREATE(COtherUnitContour, CPlainUnitContour)

// A contour of two boxes; tag sets it apart from the contours of other tests
// (the recent contours are shared by the whole program).
std::shared_ptr<CUnitContour> Contour(double tag)
{
    auto c = std::make_shared<CPlainUnitContour>();
    c->m_Quader.emplace_back(CVektor(0.0, 0.0, 0.0), CVektor(10.0, 20.0, 30.0));
    c->m_Quader.emplace_back(CVektor(-5.0, -5.0, -5.0), CVektor(5.0, 5.0, 5.0));
    // Only the second box gets a polygon point, so equal contours must also agree on data that not
    // every box has.
    c->m_Quader[1].SetPolygonpunkte({CVektor(1.0, 2.0, 3.0)});
    c->m_nId = 2;
    c->m_nWerkzeugQuader = 1;
    c->m_Position = CVektor(tag, 0.0, 0.0);
    return c;
}

TEST(SharedUnitContours, EveryFieldOfABoxCounts)
{
    const CKollQuader box(CVektor(0.0, 0.0, 0.0), CVektor(10.0, 20.0, 30.0));
    EXPECT_TRUE(krv::SameBox(box, CKollQuader(box)));
    // Each entry makes one change, from flags and indexes to a shift of 1e-9 and a pointer. The
    // flip of MinMaxGueltig gives a different value whether it was 0 or 1. For the last entry an
    // ordinary == would not do, since it treats -0.0 and 0.0 as equal.
    const std::vector<std::function<void(CKollQuader&)>> changes = {
        [](CKollQuader& b) { b.ADrehenAktiv = 1; },
        [](CKollQuader& b) { b.QuaderTyp = kQuaderSpindel; },
        [](CKollQuader& b) { b.IndexBezugsquader = 3; },
        [](CKollQuader& b) { b.FarbanteilBlau = 0.5f; },
        [](CKollQuader& b) { b.Eckenradius = 4.0f; },
        [](CKollQuader& b) { b.Einfuegvektor.z += 1e-9; },
        [](CKollQuader& b) { b.Achsdrehung.B = 90.0; },
        [](CKollQuader& b) { b.Eckpunkte[7].y += 1.0; },
        [](CKollQuader& b) { b.Kollidiert = 1; },
        [](CKollQuader& b) { b.Seitenmarke2 = 1; },
        [](CKollQuader& b) { b.Bezugsobjekt = &b; },
        [](CKollQuader& b) { b.MinMaxGueltig = 1 - b.MinMaxGueltig; },
        [](CKollQuader& b) { b.Hilfsvektor.x = 2.0; },
        [](CKollQuader& b) { b.SetPolygonpunkte({CVektor()}); },
        // No tolerance: a negative zero is another value.
        [](CKollQuader& b) { b.Kegelradius = -0.0; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy per round keeps the changes from adding up, so each one must be noticed by
        // itself.
        CKollQuader changed(box);
        changes[i](changed);
        EXPECT_FALSE(krv::SameBox(box, changed)) << "change " << i;
    }
}

TEST(SharedUnitContours, ClassBoxesAndUnitStateCount)
{
    const auto a = Contour(1.0);
    EXPECT_TRUE(krv::SameUnitContour(*a, *Contour(1.0)));
    EXPECT_FALSE(krv::SameUnitContour(*a, *Contour(2.0)));
    COtherUnitContour other;
    // Assigning through the base copies the whole CUnitContour state, leaving the runtime class as
    // the only difference. Equal data in another class must not be shared, because the virtual
    // methods could behave differently.
    static_cast<CUnitContour&>(other) = *a;
    EXPECT_FALSE(krv::SameUnitContour(*a, other));
    // Covers the unit's own members, the number of boxes and, in the last entry, a field inside a
    // box, which shows that the contour comparison reaches down into its boxes.
    const std::vector<std::function<void(CUnitContour&)>> changes = {
        [](CUnitContour& c) { c.m_nEinheit = 4; },
        [](CUnitContour& c) { c.m_Werkzeugplatz.m_nZusatz = 1; },
        [](CUnitContour& c) { c.m_Schwenkwinkel.A = 0.0; },
        [](CUnitContour& c) { c.m_SonderQuader[5] = 0; },
        [](CUnitContour& c) { c.m_AufnahmeQuader.push_back(0); },
        [](CUnitContour& c) { c.m_Quader.pop_back(); },
        [](CUnitContour& c) { c.m_Quader[0].Seitenmarke1 = 1; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const auto changed = Contour(1.0);
        changes[i](*changed);
        EXPECT_FALSE(krv::SameUnitContour(*a, *changed)) << "change " << i;
    }
}

TEST(SharedUnitContours, AnEqualContourReadsTheEarlierRecord)
{
    auto first = Contour(11.0);
    auto second = Contour(11.0);
    auto third = Contour(12.0);
    krv::ShareEqualUnitContour(first);
    // Taken after the call, because sharing may point the passed pointer at another object. Both
    // later contours are measured against this address.
    const CUnitContour* record = first.get();
    krv::ShareEqualUnitContour(second);
    krv::ShareEqualUnitContour(third);
    // The call takes its pointer by reference and redirects it, so second now reads the object
    // that first holds and its own equal contour is dropped.
    EXPECT_EQ(second.get(), record);
    EXPECT_NE(third.get(), record);
    EXPECT_EQ(third->GetPosition().x, 12.0);
    // The recent list holds the record too: a holder never counts as its
    // only one, so a change goes to a copy of its own.
    EXPECT_FALSE(krv::IsSoleHolder(first));
}

TEST(SharedUnitContours, ThreadsShareOneRecordIntact)
{
    constexpr int kThreads = 8;
    std::vector<std::shared_ptr<CUnitContour>> contours;
    for (int i = 0; i < kThreads; ++i)
        contours.push_back(Contour(21.0));
    std::vector<std::thread> threads;
    // Every thread rewrites its own element through a reference, so the vector must not grow or
    // shrink while the threads run. It was filled completely beforehand.
    for (auto& c : contours)
        threads.emplace_back([&c] { krv::ShareEqualUnitContour(c); });
    // All threads must have finished before the pointers are read below, otherwise the reads would
    // race with the redirecting.
    for (auto& t : threads)
        t.join();
    for (const auto& c : contours) {
        // Which thread gets in first is open, so the test does not expect a particular object,
        // only that all eight pointers agree.
        EXPECT_EQ(c.get(), contours.front().get());
        // Compared with a newly built contour that was never shared, to show that the common
        // record kept its contents.
        EXPECT_TRUE(krv::SameUnitContour(*c, *Contour(21.0)));
    }
}

}  // namespace
