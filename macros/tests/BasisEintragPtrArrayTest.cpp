/*
 * Checks the two containers of entries: the owning CBasisEintragListe, which takes entries as
 * unique_ptr, and CBasisEintragPtrArray, which only holds pointers to entries that a list owns.
 * Entry makes the entries and Chain links two of them. Entries refer to each other by raw address,
 * so after a copy, transfer or append the tests check which objects the predecessor, successor and
 * counterpart pointers lead to. The list has to outlive the pointer arrays taken from it.
 */
#include <memory>

#include <gtest/gtest.h>

#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/BasisEintragPtrArray.h"
#include "platform/Errors.h"

namespace {

std::unique_ptr<CBasisEintrag> Entry(const char* name, int unit = -1)
{
    auto e = std::make_unique<CBasisEintrag>();
    e->SetBasiselementName(name);
    e->m_nBearbeitungseinheit = unit;
    return e;
}

// Sets both ends of one link and leaves a's predecessor and b's successor alone, so linking 0 to 1
// and then 1 to 2 gives a chain of three.
void Chain(CBasisEintrag* a, CBasisEintrag* b)
{
    a->m_pNachfolger = b;
    b->m_pVorgaenger = a;
}

TEST(BasisEintragArrays, DeepCopyRelinksChainsInsideTheCopy)
{
    CBasisEintragListe original;
    original.Add(Entry("B000001"));
    original.Add(Entry("B000002"));
    Chain(original[0], original[1]);
    CBasisEintragListe copy;
    copy.DeepCopy(original);
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_NE(copy[0], original[0]);
    EXPECT_EQ(copy[0]->m_pNachfolger, copy[1]);
    EXPECT_EQ(copy[1]->m_pVorgaenger, copy[0]);
    EXPECT_EQ(copy[0]->m_pVorgaenger, nullptr);
    EXPECT_EQ(copy[0]->GetBasiselementName(), "B000001");
    // The same from a non-owning array.
    CBasisEintragListe fromView;
    fromView.DeepCopy(original.Zeiger());
    EXPECT_EQ(fromView[0]->m_pNachfolger, fromView[1]);
}

TEST(BasisEintragArrays, DeepCopyKeepsLinksToEntriesOutsideTheArray)
{
    CBasisEintragListe owner;
    owner.Add(Entry("B000001"));
    owner.Add(Entry("B000002"));
    Chain(owner[0], owner[1]);
    // The array holds the second entry only. Its predecessor has no copy to be redirected to, so
    // the link must still lead to owner[0].
    CBasisEintragPtrArray onlyB;
    onlyB.Add(owner[1]);
    CBasisEintragListe copy;
    copy.DeepCopy(onlyB);
    ASSERT_EQ(copy.GetSize(), 1);
    EXPECT_EQ(copy[0]->m_pVorgaenger, owner[0]);
    // Copying a list onto itself keeps it.
    owner.DeepCopy(owner);
    EXPECT_EQ(owner.GetSize(), 2);
    EXPECT_EQ(owner[0]->m_pNachfolger, owner[1]);
}

TEST(BasisEintragArrays, PointerArrayDoesNotOwn)
{
    CBasisEintragListe owner;
    owner.Add(Entry("B000001"));
    {
        CBasisEintragPtrArray view = owner.Zeiger();
        CBasisEintragPtrArray copy;
        copy = view;  // the pointers, not the entries
        EXPECT_EQ(copy[0], owner[0]);
    }
    EXPECT_EQ(owner[0]->GetBasiselementName(), "B000001");  // still alive (ASan would tell)
    CBasisEintragPtrArray a;
    EXPECT_THROW(a.GetAt(0), krv::RangeError);
    EXPECT_THROW(a.RemoveAt(0), krv::RangeError);
    a.Add(owner[0]);
    // A null pointer is a permitted element. It moves owner[0] to index 1, and removing index 0
    // brings that entry back to the front.
    a.InsertAt(0, nullptr);
    EXPECT_EQ(a.GetSize(), 2);
    a.RemoveAt(0);
    EXPECT_EQ(a[0], owner[0]);
}

TEST(BasisEintragArrays, CounterpartsFindAndParent)
{
    CBasisEintragListe one, two;
    one.Add(Entry("B000019", 0));
    one.Add(Entry("B000019", 1));
    two.Add(Entry("B000001"));
    CBasisEintragPtrArray a = one.Zeiger(), shorter = two.Zeiger();
    // Two entries against one: unequal sizes are refused before a counterpart is set, so nothing
    // is half linked.
    EXPECT_FALSE(a.VerkettungUebernehmen(shorter));
    EXPECT_EQ(one[0]->m_pGegenstueck, nullptr);
    two.Add(Entry("B000002"));
    EXPECT_TRUE(a.VerkettungUebernehmen(two.Zeiger()));
    EXPECT_EQ(one[0]->m_pGegenstueck, two[0]);
    EXPECT_EQ(one[1]->m_pGegenstueck, two[1]);

    EXPECT_EQ(a.FindByName("B000019"), one[0]);
    EXPECT_EQ(a.FindByName("b000019"), nullptr);  // case counts
    EXPECT_EQ(a.FindByNameUndEinheit("B000019", 1), one[1]);
    EXPECT_EQ(a.FindByNameUndEinheit("B000019", 2), nullptr);
    EXPECT_EQ(one.FindByName("B000019"), one[0]);

    a.Add(one[0]);
    EXPECT_EQ(a.Find(one[0]), 0);  // held twice: the first index
    EXPECT_EQ(a.Find(two[0]), -1);
    EXPECT_EQ(a.Find(nullptr), -1);

    // The address serves only as a recognisable value to compare; the test reads nothing through
    // it as a CBgDaten.
    auto* bg = reinterpret_cast<CBgDaten*>(&one);
    a.SetParent(bg);
    EXPECT_EQ(one[0]->GetBgDaten(), bg);
    EXPECT_EQ(one[1]->GetBgDaten(), bg);
}

TEST(BasisEintragArrays, ChainTransferShiftsByIndex)
{
    CBasisEintragListe source, target;
    for (const char* n : {"B1", "B2", "B3"})
        source.Add(Entry(n));
    for (const char* n : {"C0", "C1", "C2", "C3"})
        target.Add(Entry(n));
    Chain(source[0], source[1]);
    Chain(source[1], source[2]);
    // Source entry 1 goes to target place 2, a shift of +1. Its neighbours 0 and 2 therefore
    // become target entries 1 and 3.
    target.VerkettungUebertragen(1, 2, source);  // shift by one
    EXPECT_EQ(target[2]->m_pVorgaenger, target[1]);
    EXPECT_EQ(target[2]->m_pNachfolger, target[3]);
    EXPECT_THROW(target.VerkettungUebertragen(1, 3, source), krv::RangeError);  // successor would be index 4
    // The source has only three entries, so index 5 is out of range there.
    EXPECT_THROW(target.VerkettungUebertragen(5, 0, source), krv::RangeError);
}

TEST(BasisEintragArrays, OwningListAppendsWithChaining)
{
    CBasisEintragListe a, b;
    a.Add(Entry("A"));
    b.Add(Entry("B"));
    // The addresses are taken before the append, because b is empty afterwards. Finding the same
    // address in a shows that the entry was moved and not copied.
    CBasisEintrag* first = a[0];
    CBasisEintrag* moved = b[0];
    a.AnhaengenVerkettet(b);
    EXPECT_TRUE(b.IsEmpty());
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a[1], moved);
    EXPECT_EQ(first->m_pNachfolger, moved);
    EXPECT_EQ(moved->m_pVorgaenger, first);
}

}  // namespace
