// The offset table (T1) of the entries SelectMachiningMacro makes: the
// entries on one side of a bar share one record, entries on other sides get
// their own values, and a change of one entry's table stays its own.

#include <bit>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "camdata/NewBasicElement.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/tests/ManagerTestSupport.h"
#include "machine/Machine.h"
#include "machine/MachineEntryServices.h"
#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertBasicElement.h"
#include "macros/tests/PlanesBg.h"

namespace {

// Every entry fits the machine; nothing else is asked for here.
class AcceptingServices : public krv::MachineEntryServices {
public:
    bool CheckBasisEintragMachine(CMachine&, int, CBasisEintrag*) override { return true; }
    bool TakeEntrySpeed(CMachine&, CBasisEintrag*) override { return false; }
    bool IsDirectionAllowed(CMachine&, const CVektor&, const CVektor&, CBasisEintrag*) override { return false; }
    bool AdjustEntryB24(CMachine&, CBasisEintrag*) override { return false; }
    bool AdjustEntryVectors(CMachine&, CBasisEintrag*) override { return false; }
};

class OffsetTableSharing : public ::testing::Test {
protected:
    void SetUp() override
    {
        access_ = krvtest::AddDefaultMachine(manager_);
        access_->m_pSaveMachine = &proxy_;
        previous_ = krvtest::InstallManager(manager_);
        savedServices_ = krv::GetMachineEntryServices();
        krv::SetMachineEntryServices(&services_);
        bg_.tabellen.Tabelle(ParameterTabellen::G) = &system_;
        bg_.tabellen.Tabelle(ParameterTabellen::P) = &offsets_;
    }
    void TearDown() override
    {
        krv::SetMachineEntryServices(savedServices_);
        access_->m_pSaveMachine = nullptr;
        krvtest::UninstallManager(previous_);
    }

    // An element of a type without a base element at (x, y) on the named
    // plane: its entry comes back right after its offset table is made.
    std::unique_ptr<CBasisEintrag> EntryOn(const char* plane, double x, double y)
    {
        auto e = std::make_unique<CNewBasicElement>(12, 8);
        CCoordinateSystem o;
        o.SetReferenceSystem(planes_.GetCoordinateSystemFromName(plane));
        o.ComputeRotationAngle();
        e->SetOriginCoordinateSystem(o);
        CCoordinateSystem z;
        z.ReferencePosition.SetVector(CVektor(x, y, 0));
        e->SetZero_PointCoordinateSystem(z);
        return SelectMachiningMacro(*e, "M1", "text", bg_, false, nullptr, 0.0, nullptr);
    }

    CGlobalMachineManager manager_;
    CMachine machine_;
    CSaveMachine proxy_{&machine_};
    CGlobalMachineAccess* access_ = nullptr;
    CGlobalMachineManager* previous_ = nullptr;
    AcceptingServices services_;
    krv::MachineEntryServices* savedServices_ = nullptr;
    CCoordinateSystem_pArray planes_ = macrotest::BarPlanes();
    macrotest::PlanesBg bg_{planes_};
    CParameterArray system_ = CParameterArray(32);
    CParameterArray offsets_ = CParameterArray(13);
};

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST_F(OffsetTableSharing, EntriesOfOneSideShareTheirTableUntilOneChangesIt)
{
    const std::unique_ptr<CBasisEintrag> a = EntryOn("oben", 100, 20);
    const std::unique_ptr<CBasisEintrag> b = EntryOn("rechts", 300, 10);
    const std::unique_ptr<CBasisEintrag> c = EntryOn("oben", 700, 50);
    const std::unique_ptr<CBasisEintrag> d = EntryOn("links", 300, 10);
    for (const auto* e : {a.get(), b.get(), c.get(), d.get()}) {
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->GetOffsetTabelle().size(), 9U);
    }

    // The origin of the side in the bar and the side's extents, halved where
    // the table wants them so.
    const CParameterArray& top = a->GetOffsetTabelle();
    const CVektor ext = planes_.GetCoordinateSystemFromName("oben")->GetExpansionvector().GetVector();
    const double halves[9] = {top[0].m_dWert, top[1].m_dWert, top[2].m_dWert, ext.x,    ext.y,
                              ext.x / 2,      ext.y / 2,      ext.z,          ext.z / 2};
    const short axes[9] = {20, 22, 24, 0, 2, 0, 2, 4, 4};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_TRUE(SameBits(top[i].m_dWert, halves[i])) << i;
        EXPECT_EQ(top[i].m_nEinheit, 2) << i;
        EXPECT_EQ(top[i].m_nAchse, axes[i]) << i;
        EXPECT_TRUE(top[i].m_strName.empty()) << i;
    }

    // The same side shares one record, whatever lay in between; other sides
    // hold other values.
    EXPECT_TRUE(a->m_T[1].TeiltMit(c->m_T[1]));
    EXPECT_FALSE(a->m_T[1].TeiltMit(b->m_T[1]));
    EXPECT_FALSE(b->m_T[1].TeiltMit(d->m_T[1]));
    EXPECT_FALSE(GleicheParameterTabellen(a->GetOffsetTabelle(), b->GetOffsetTabelle()));
    EXPECT_FALSE(GleicheParameterTabellen(b->GetOffsetTabelle(), d->GetOffsetTabelle()));

    // A new entry of that side after a change of one shared table still
    // gets the side's values.
    c->m_T[1].Schreiben()[0].m_dWert += 5.0;
    EXPECT_FALSE(a->m_T[1].TeiltMit(c->m_T[1]));
    EXPECT_TRUE(SameBits(a->GetOffsetTabelle()[0].m_dWert, halves[0]));
    const std::unique_ptr<CBasisEintrag> e = EntryOn("oben", 900, 30);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(GleicheParameterTabellen(e->GetOffsetTabelle(), a->GetOffsetTabelle()));
    EXPECT_TRUE(e->m_T[1].TeiltMit(a->m_T[1]));
}

}  // namespace
