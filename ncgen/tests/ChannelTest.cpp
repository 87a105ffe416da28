/*
 * Exercises the channel containers, their work groups and the sync point tables without a real
 * machine. Elements are added to a work group of a channel, and the checks then follow them
 * through padding, group insertion, copying and handing over. The sync point tests pair a table
 * held by the setting channel with the elements stored in the channels, so one call can change
 * both. A channel needs its work group count set before it accepts elements, which is why most
 * tests start from one prepared group per channel.
 */
#include <memory>

#include <gtest/gtest.h>

#include "machine/AxisIndexFromChannel.h"
#include "ncgen/VirtualNcChannel.h"

namespace {

// No object lies behind this address. It only serves as a non-null machine, so code that receives
// it may compare it with null but must not read through it.
CMachine* const kAnyMachine = reinterpret_cast<CMachine*>(0x10);

// Group 0 has to exist in each channel, because adding to a missing group returns false and stores
// nothing.
CArrayVirtualNcChannel ResetChannels()
{
    CArrayVirtualNcChannel channels;
    channels.ResetAll();
    for (int c = 0; c < channels.GetSize(); ++c)
        channels.Get(c)->SetWorkGroupCount(1);
    return channels;
}

}  // namespace

TEST(NcChannels, AccessorsAnswerNullOutOfRange)
{
    CArrayVirtualNcChannel channels;
    EXPECT_EQ(channels.GetSize(), 6);
    EXPECT_EQ(channels.Get(6), nullptr);
    EXPECT_EQ(channels.Get(-1), nullptr);
    CVirtualNcChannel& c = *channels.Get(1);
    EXPECT_EQ(c.GetWorkGroup(0), nullptr);
    // No group count has been set yet, so even index 0 is refused.
    EXPECT_FALSE(c.AddElement(CElementLeereintrag_Krv(), nullptr, 0));
    c.SetWorkGroupCount(2);
    EXPECT_TRUE(c.AddElement(CElementLeereintrag_Krv(), nullptr, 1));
    EXPECT_EQ(c.GetElement(1, 1), nullptr);
    EXPECT_EQ(c.FindElementIndex(1, c.GetElement(1, 0)), 0);
    // With two groups the valid indexes are 0 and 1. Group 2 gives -1 although the element itself
    // exists in group 1.
    EXPECT_EQ(c.FindElementIndex(2, c.GetElement(1, 0)), -1);
    EXPECT_EQ(GetAxisIndexFromChannel(3), 0);
}

TEST(NcChannels, AlignPadsGroupZeroToLongest)
{
    CArrayVirtualNcChannel channels = ResetChannels();
    // Channel 3 is the longest with 7 elements, so channel 0 needs 2 more and the empty channel 1
    // needs 7.
    int counts[6] = {5, 0, 3, 7, 0, 0};
    for (int c = 0; c < 6; ++c)
        for (int i = 0; i < counts[c]; ++i)
            channels.Get(c)->AddElement(CElementSpindeldrehzahl_Krv(), nullptr, 0);
    // Without a machine nothing is padded, so channel 1 stays empty until the second call.
    AlignChannels(channels, nullptr);
    EXPECT_EQ(channels.Get(1)->GetWorkGroup(0)->GetSize(), 0);
    EXPECT_TRUE(AlignChannels(channels, kAnyMachine));
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(channels.Get(c)->GetWorkGroup(0)->GetSize(), 7) << c;
    // Index 6 is the last of the seven fillers. Type 1 tells it from a spindle speed element,
    // which has type 14, and it carries the number of the channel it fills.
    EXPECT_EQ(channels.Get(1)->GetElement(0, 6)->GetElementTyp(), 1);
    EXPECT_EQ(channels.Get(1)->GetElement(0, 6)->Element()->m_nKanal, 1);
}

TEST(NcChannels, InsertWorkGroup)
{
    CVirtualNcChannel c;
    c.SetWorkGroupCount(6);
    CElementBasisEintrag_Krv entry;
    entry.m_nArbeitsgruppe = 5;
    c.AddElement(entry, nullptr, 5);
    // Both entries sit in group 5, but only the one that stores a group number may be renumbered;
    // -1 has to survive the shift.
    entry.m_nArbeitsgruppe = -1;
    c.AddElement(entry, nullptr, 5);
    CElementSpanneinheit_Krv clamp;
    clamp.m_nArbeitsgruppe = 2;
    c.AddElement(clamp, nullptr, 2);
    EXPECT_FALSE(c.InsertWorkGroup(100));
    EXPECT_FALSE(c.InsertWorkGroup(7));
    // Old groups 3 to 5 become 4 to 6, so the stored number 5 turns into 6, while the clamp in
    // group 2 lies before the gap and keeps its number.
    ASSERT_TRUE(c.InsertWorkGroup(3));
    EXPECT_EQ(c.GetSize(), 7);
    CElementBasisEintrag* e = nullptr;
    ASSERT_TRUE(c.GetElement(6, 0)->GetElementBasisEintrag(e));
    EXPECT_EQ(e->m_nArbeitsgruppe, 6);
    ASSERT_TRUE(c.GetElement(6, 1)->GetElementBasisEintrag(e));
    EXPECT_EQ(e->m_nArbeitsgruppe, -1);
    CElementSpanneinheit* s = nullptr;
    ASSERT_TRUE(c.GetElement(2, 0)->GetElementSpanneinheit(s));
    EXPECT_EQ(s->m_nArbeitsgruppe, 2);

    CVirtualNcChannel full;
    full.SetWorkGroupCount(100);
    full.AddElement(CElementLeereintrag_Krv(), nullptr, 99);
    // At 100 groups an insertion would push out group 99. It is refused while that group holds an
    // element.
    EXPECT_FALSE(full.InsertWorkGroup(0));
    EXPECT_EQ(full.GetSize(), 100);
    EXPECT_EQ(full.GetWorkGroup(99)->GetSize(), 1);
    full.GetWorkGroup(99)->RemoveAll();
    full.AddElement(CElementLeereintrag_Krv(), nullptr, 98);
    // With group 99 empty the insertion succeeds: the count stays at 100 and the element from
    // group 98 moves to 99.
    EXPECT_TRUE(full.InsertWorkGroup(0));
    EXPECT_EQ(full.GetSize(), 100);
    EXPECT_EQ(full.GetWorkGroup(99)->GetSize(), 1);
}

TEST(NcChannels, CopyMergesGroupsAndCarriesSyncTable)
{
    CVirtualNcChannel source;
    source.SetWorkGroupCount(3);
    source.AddElement(CElementSpindeldrehzahl_Krv(), nullptr, 2);
    source.m_nZustand = 4;
    source.m_SyncPunkte.SetDynamischeAnzahl(1000);
    source.m_SyncPunkte.Init(1, true);
    CVirtualNcChannel target;
    target.SetWorkGroupCount(1);
    target.AddElement(CElementLeereintrag_Krv(), nullptr, 0);
    // The target grows from one group to three. Its group 0 keeps its own single element because
    // the source's group 0 is empty.
    target.CopyFrom(source);
    EXPECT_EQ(target.GetSize(), 3);
    EXPECT_EQ(target.GetWorkGroup(0)->GetSize(), 1);
    EXPECT_EQ(target.GetElement(2, 0)->GetElementTyp(), 14);
    EXPECT_EQ(target.m_nZustand, 4);
    EXPECT_EQ(target.m_SyncPunkte.GetDynamischeAnzahl(), 1000);
    // 30 fixed points plus 1000 dynamic ones.
    EXPECT_EQ(target.m_SyncPunkte.TabellenGroesse(), 1030);
    EXPECT_EQ(target.m_SyncPunkte.m_Dynamisch.size(), 1000u);
}

TEST(NcSyncPoints, InitOfChannelsZeroToFourOnly)
{
    CNcSyncPunkte table;
    for (int kind = 0; kind <= 4; ++kind) {
        ASSERT_TRUE(table.Init(kind, true));
        EXPECT_EQ(table.m_Fest[0].nummer, 1);
        EXPECT_EQ(table.m_Fest[29].nummer, 30);
        EXPECT_EQ(table.m_Fest[29].tabellenIndex, 29);
        EXPECT_EQ(table.m_nNaechste, 31);
        EXPECT_EQ(table.TabellenGroesse(), 40);
    }
    // A kind above 4 (the sixth channel's table included) changes nothing.
    for (int kind : {5, 6, -1}) {
        EXPECT_FALSE(table.Init(kind, false));
        EXPECT_EQ(table.m_nNaechste, 31);
        EXPECT_EQ(table.m_Fest[0].nummer, 1);
    }
    // The first free number after the 30 fixed points is 31, and the table index is 30 + 3 = 33. A
    // slot can be allocated once, and slot 10 is past the ten dynamic slots.
    EXPECT_TRUE(table.AllocateDynamic(3));
    EXPECT_EQ(table.m_Dynamisch[3].nummer, 31);
    EXPECT_EQ(table.m_Dynamisch[3].tabellenIndex, 33);
    EXPECT_FALSE(table.AllocateDynamic(3));
    EXPECT_FALSE(table.AllocateDynamic(10));
}

TEST(NcSyncPoints, SetRaisesNumberAndRenumbersWaitingElements)
{
    CArrayVirtualNcChannel channels = ResetChannels();
    CNcSyncPunkte& table = channels.Get(1)->m_SyncPunkte;
    // Hand-set numbers make the highest number already set 20, well above the 4 that point 3
    // starts with.
    table.m_Fest[5].nummer = 12;
    table.m_Fest[7].nummer = 20;
    CElementSyncPunkt_Krv sync;
    ASSERT_TRUE(SetSyncPoint(5, 4, 1, channels, nullptr, sync));
    ASSERT_TRUE(SetSyncPoint(7, 4, 1, channels, nullptr, sync));
    // Channel 3 waits for point 3 before it is set.
    ASSERT_TRUE(WaitForSyncPoint(1, 3, 5, 3, channels, nullptr, sync));
    CElementSyncPunkt* waiting = nullptr;
    // The pointer refers to the element stored in channel 3, so the later checks see the
    // renumbering done by the set call.
    ASSERT_TRUE(channels.Get(3)->GetElement(0, 0)->GetElementSyncPunkt(waiting));
    EXPECT_EQ(waiting->m_nNummer, 4);
    EXPECT_EQ(waiting->m_nAuftrag, 2);
    EXPECT_EQ(waiting->m_nBezugsKanal, 1);
    EXPECT_EQ(waiting->m_nKanal, 3);
    // Numbers must rise in the order the points are set. Point 3 still has 4, below 20, so it
    // becomes 21 and the element already waiting for it follows.
    ASSERT_TRUE(SetSyncPoint(3, 4, 1, channels, nullptr, sync));
    EXPECT_EQ(table.m_Fest[3].nummer, 21);
    EXPECT_EQ(waiting->m_nNummer, 21);
    EXPECT_EQ(table.m_TabNummer[3], 21);
    // Two set elements already stand in channel 1, so this one lands at index 2.
    EXPECT_EQ(table.m_TabPosition[3], 2);
    CElementSyncPunkt* set = nullptr;
    ASSERT_TRUE(channels.Get(1)->GetElement(0, 2)->GetElementSyncPunkt(set));
    EXPECT_EQ(set->m_nAuftrag, 1);
    EXPECT_EQ(set->m_nNummer, 21);
    // Refused in turn: a point beyond the fixed range 0 to 29, an order code other than a set
    // code, and a channel beyond 0 to 5.
    EXPECT_FALSE(SetSyncPoint(30, 4, 1, channels, nullptr, sync));
    EXPECT_FALSE(SetSyncPoint(0, 3, 1, channels, nullptr, sync));
    EXPECT_FALSE(SetSyncPoint(0, 4, 6, channels, nullptr, sync));
}

TEST(NcSyncPoints, DynamicPointsAndPadding)
{
    CArrayVirtualNcChannel channels = ResetChannels();
    CElementSyncPunkt_Krv sync;
    CElementLeereintrag_Krv empty;
    EXPECT_FALSE(PadToSyncPoint(1, 2, 12, 3, channels, empty));  // never set
    for (int i = 0; i < 4; ++i)
        channels.Get(1)->AddElement(CElementSpindeldrehzahl_Krv(), nullptr, 0);
    ASSERT_TRUE(SetSyncPoint(2, 10, 1, channels, nullptr, sync));
    const CNcSyncPunkte& table = channels.Get(1)->m_SyncPunkte;
    EXPECT_EQ(table.m_Dynamisch[2].tabellenIndex, 32);
    EXPECT_EQ(table.m_TabPosition[32], 4);
    // Channel 3 is filled up to the position of the point, 4, so a following wait lands at the
    // same index as the set. Repeating the call adds nothing.
    ASSERT_TRUE(PadToSyncPoint(1, 2, 12, 3, channels, empty));
    EXPECT_EQ(channels.Get(3)->GetWorkGroup(0)->GetSize(), 4);
    EXPECT_EQ(channels.Get(3)->GetElement(0, 3)->Element()->m_nKanal, 3);
    ASSERT_TRUE(PadToSyncPoint(1, 2, 12, 3, channels, empty));
    EXPECT_EQ(channels.Get(3)->GetWorkGroup(0)->GetSize(), 4);
    ASSERT_TRUE(WaitForSyncPoint(1, 2, 11, 3, channels, nullptr, sync));
    CElementSyncPunkt* waiting = nullptr;
    ASSERT_TRUE(channels.Get(3)->GetElement(0, 4)->GetElementSyncPunkt(waiting));
    EXPECT_EQ(waiting->m_nTabellenIndex, 32);
    EXPECT_EQ(waiting->m_nNummer, table.m_Dynamisch[2].nummer);
    EXPECT_FALSE(PadToSyncPoint(1, 2, 7, 3, channels, empty));
}

TEST(NcChannels, AWorkGroupTakesABuiltElementItselfAndANullOneAsAFailure)
{
    CWorkGroup group;
    auto built = std::make_unique<CElementSpindeldrehzahl_Krv>();
    built->m_dDrehzahl = 4500.0;
    // The address is taken before the move, to prove later that the group holds this very object
    // and not a copy.
    const CElementBase* own = built.get();
    EXPECT_TRUE(group.AddElement(std::move(built), nullptr));
    // The call reports failure yet still appends a holder with no element, hence the size of 2.
    EXPECT_FALSE(group.AddElement(std::unique_ptr<CElementBase>(), nullptr));
    ASSERT_EQ(group.GetSize(), 2);
    EXPECT_EQ(group.GetAt(0)->Element(), own);
    EXPECT_EQ(group.GetAt(1)->Element(), nullptr);
    // Handing the element on leaves its holder empty, and the next group
    // holds it with its values.
    CWorkGroup next;
    EXPECT_TRUE(next.AddElement(group.GetAt(0)->TakeElement(), nullptr));
    EXPECT_EQ(group.GetAt(0)->Element(), nullptr);
    const auto* speed = dynamic_cast<const CElementSpindeldrehzahl_Krv*>(next.GetAt(0)->Element());
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->m_dDrehzahl, 4500.0);
}
