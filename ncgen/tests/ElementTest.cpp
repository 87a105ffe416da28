/*
 * Checks NC elements on their own, without a machine: the text they write, how they are cloned and
 * copied, their defaults and dump texts, and the containers that hold them. Text is produced
 * through one helper that writes a single element into an in-memory file and hands back the bytes
 * together with the success flag. The later tests put elements into CVirtuellesNcElement and
 * CWorkGroup, which keep their own copies and pass calls on to them. Where a machine has to be
 * present but is not used, a fake pointer stands in for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>
#include <vector>

#include "ncgen/ElementBase.h"
#include "ncgen/NcWriter.h"
#include "ncgen/VirtuellesNcElement.h"

namespace {

// The blocks one element writes from block number 28 on.
std::string Blocks(CElementBase& element, bool* ok = nullptr)
{
    CNcFile file;
    // Holds the last number used, not the next one: the writer adds 2 before a block, so the first
    // block comes out as N30 and the second as N32.
    int32_t n = 28;
    bool result = element.WriteNc(nullptr, file, n, -1, true);
    if (ok)
        *ok = result;
    // Copies the bytes out before the file is destroyed. The text is returned on failure too, so a
    // test can check that nothing was written.
    return std::string(file.Bytes());
}

// An element whose application to a machine fails.
class FailingElement : public CElementLeereintrag {
    // The macro declares the class's CopyElement, which is why its definition follows outside the
    // class; the run-time class comes from IMPLEMENT_DYNCREATE.
    KRV_ELEMENT_KIND(FailingElement)
    bool AufMaschineAnwenden(CMachine*) override { return false; }
};
IMPLEMENT_DYNCREATE(FailingElement, CElementLeereintrag)
void FailingElement::CopyElement(const FailingElement& o)
{
    // The class adds no members, but the parent's must still be passed on, or a clone would lose
    // them.
    CElementLeereintrag::CopyElement(o);
}

// Not null, but no object lies behind it. Use it just with elements that ignore the machine they
// are given; reading through it would be undefined.
CMachine* const kAnyMachine = reinterpret_cast<CMachine*>(0x10);

}  // namespace

TEST(NcBlocks, KindsWithoutMachineData)
{
    CElementSpindeldrehzahl_Krv speed;
    // The fraction is cut off, not rounded: 18000.99 becomes S18000.
    speed.m_dDrehzahl = 18000.99;
    EXPECT_EQ(Blocks(speed), "N30 S18000 $M03\t\r\n");
    // NaN has no integer value; the expected output is the lowest 32-bit number.
    speed.m_dDrehzahl = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Blocks(speed), "N30 S-2147483648 $M03\t\r\n");

    CElementSpanntisch_Krv table;
    table.m_nAuftrag = 0;
    EXPECT_EQ(Blocks(table), "N30 $M92 \t\r\n");
    // Writing also changes the element: order 0 leaves the table state at 0, order 1 at 1. An
    // unknown order such as 2 writes no block.
    EXPECT_EQ(table.m_nTischZustand, 0);
    table.m_nAuftrag = 1;
    EXPECT_EQ(Blocks(table), "N30 $M93 \t\r\n");
    EXPECT_EQ(table.m_nTischZustand, 1);
    table.m_nAuftrag = 2;
    EXPECT_EQ(Blocks(table), "");

    CElementComment comment("{ clamps done }");
    EXPECT_EQ(Blocks(comment), "N30 { clamps done }\t\r\n\t\r\n");

    bool ok = false;
    CElementLeereintrag_Krv empty;
    CElementSyncPunkt_Krv sync;
    CElementStuetzpunkt support;
    CElementBase base;
    // The list type is spelled out because the addresses have different pointer types, from which
    // no common type would be deduced. These kinds are silent but succeed, unlike the generic
    // kinds that fail.
    for (CElementBase* e : std::initializer_list<CElementBase*>{&empty, &sync, &support, &base}) {
        EXPECT_EQ(Blocks(*e, &ok), "");
        EXPECT_TRUE(ok);
    }
}

TEST(NcBlocks, ClampActions)
{
    CElementSpanneinheit_Krv clamp;
    // Clamp indexes 0 and 4 show how the codes are formed. Closing (10) uses 31 plus the index,
    // giving M31 and M35, inside a frame of M78, M68 and M79 per clamp. Opening (11) uses 21 plus
    // the index, giving M21 and M25. The positions do not appear in the text.
    clamp.m_Daten = {CDatenSpanneinheit{0, 100.0}, CDatenSpanneinheit{4, 900.0}};
    struct Case {
        int order;
        const char* blocks;
    } cases[] = {
        {10, "N30 $M78\t\r\nN32 $M68\t\r\nN34 $M31\t\r\nN36 $M79\t\r\n"
             "N38 $M78\t\r\nN40 $M68\t\r\nN42 $M35\t\r\nN44 $M79\t\r\n"},
        {11, "N30 $M21\t\r\nN32 $M25\t\r\n"},
        {18, "N30 L CLOSEALL.CSH\t\r\n"},
        {16, ""},
        {17, ""},
    };
    for (const Case& c : cases) {
        clamp.m_nAuftrag = c.order;
        bool ok = false;
        EXPECT_EQ(Blocks(clamp, &ok), c.blocks) << c.order;
        EXPECT_TRUE(ok);
    }
    // Order 15 writes one block for all clamps, although two records are still in the list; the
    // flag chooses between M68 and M69.
    clamp.m_nAuftrag = 15;
    clamp.m_bSchliessen = 1;
    EXPECT_EQ(Blocks(clamp), "N30 $M68\t\r\n");
    clamp.m_bSchliessen = 0;
    EXPECT_EQ(Blocks(clamp), "N30 $M69\t\r\n");
}

TEST(NcBlocks, UnsafeOrUnwritableElementsFailWithoutText)
{
    // The line break would start a further block, N99, in the program. The whole comment is
    // refused rather than cut off at the break.
    CElementComment comment("{ a }\nN99 G0 X=0");
    bool ok = true;
    EXPECT_EQ(Blocks(comment, &ok), "");
    EXPECT_FALSE(ok);

    // Generic kinds write no NC text of their own: generation stops.
    CElementSpindeldrehzahl speed;
    CElementSpanntisch table;
    CElementSyncPunkt sync;
    CElementAnfahrweg approach;
    CElementWerkzeugwechsel toolChange;
    for (CElementBase* e : std::initializer_list<CElementBase*>{&speed, &table, &sync, &approach, &toolChange}) {
        // Set to true again before each call, so that the false found afterwards must come from
        // this element.
        ok = true;
        EXPECT_EQ(Blocks(*e, &ok), "");
        EXPECT_FALSE(ok);
    }
}

// A clone is an object of the very class of its element, for every kind.
TEST(NcElements, CloneOfEveryKindIsOfItsClass)
{
    // The list is kept by hand: a new kind is covered once it is added here.
    std::vector<std::unique_ptr<CElementBase>> kinds;
    kinds.push_back(std::make_unique<CElementBase>());
    kinds.push_back(std::make_unique<CElementLeereintrag>());
    kinds.push_back(std::make_unique<CElementBasisEintrag>());
    kinds.push_back(std::make_unique<CElementAnfahrweg>());
    kinds.push_back(std::make_unique<CElementKopfschwenken>());
    kinds.push_back(std::make_unique<CElementWerkzeugwechsel>());
    kinds.push_back(std::make_unique<CElementSyncPunkt>());
    kinds.push_back(std::make_unique<CElementSpanneinheit>());
    kinds.push_back(std::make_unique<CElementSpindeldrehzahl>());
    kinds.push_back(std::make_unique<CElementStuetzpunkt>());
    kinds.push_back(std::make_unique<CElementAnschlag>());
    kinds.push_back(std::make_unique<CElementSpanntisch>());
    kinds.push_back(std::make_unique<CElementComment>());
    kinds.push_back(std::make_unique<CElementLeereintrag_Krv>());
    kinds.push_back(std::make_unique<CElementSyncPunkt_Krv>());
    kinds.push_back(std::make_unique<CElementSpindeldrehzahl_Krv>());
    kinds.push_back(std::make_unique<CElementSpanntisch_Krv>());
    kinds.push_back(std::make_unique<CElementSpanneinheit_Krv>());
    kinds.push_back(std::make_unique<CElementAnschlag_Krv>());
    kinds.push_back(std::make_unique<CElementAnfahrweg_Krv>());
    kinds.push_back(std::make_unique<CElementKopfschwenken_Krv>());
    kinds.push_back(std::make_unique<CElementWerkzeugwechsel_Krv>());
    kinds.push_back(std::make_unique<CElementBasisEintrag_Krv>());
    for (const auto& element : kinds) {
        // Puts the class name into failure messages, as all kinds share the same checks.
        SCOPED_TRACE(element->GetRuntimeClass()->m_lpszClassName);
        element->m_nKanal = 2;
        const std::unique_ptr<CElementBase> copy = CloneElement(*element);
        ASSERT_NE(copy, nullptr);
        const CElementBase& original = *element;
        const CElementBase& clone = *copy;
        // Applied to a reference to a polymorphic class, typeid gives the class of the actual
        // object. The run-time class is compared as well, since a class without its own entry
        // would report that of its parent.
        EXPECT_EQ(typeid(clone), typeid(original));
        EXPECT_EQ(copy->GetRuntimeClass(), element->GetRuntimeClass());
        EXPECT_EQ(copy->m_nKanal, 2);
    }
}

TEST(NcElements, CopyKeepsKindAndCopiesMembers)
{
    CElementAnfahrweg_Krv approach;
    approach.m_nKanal = 3;
    approach.m_nAuftrag = 1;
    approach.m_strText = "t";
    approach.m_dZeit = 1.5;
    approach.m_Punkte = {CVektor(1, 2, 3), CVektor(4, 5, 6)};
    approach.m_nNullpunktRegister = 2;
    std::unique_ptr<CElementBase> copy = CloneElement(approach);
    // Gives null if the clone lost its class; the assertion then ends the test before the pointer
    // is used.
    auto* a = dynamic_cast<CElementAnfahrweg_Krv*>(copy.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nKanal, 3);
    EXPECT_EQ(a->m_nAuftrag, 1);
    EXPECT_EQ(a->m_strText, "t");
    EXPECT_EQ(a->m_dZeit, 1.5);
    EXPECT_EQ(a->m_Punkte.size(), 2u);
    EXPECT_EQ(a->m_nNullpunktRegister, 2);

    // Between kinds only the seven base members travel.
    CElementWerkzeugwechsel_Krv tool;
    tool.m_nKanal = 1;
    tool.m_nDurchlauf = 4;
    tool.m_nAuftrag = 7;
    tool.m_strText = "x";
    tool.m_dZeit = 2.0;
    tool.m_dWeglaenge = 3.0;
    tool.m_dTiefe = 4.0;
    CElementAnfahrweg target;
    target.m_Punkte = {CVektor(9, 9, 9)};
    target.m_nWegart = 2;
    // Source and target are different kinds, so the point list and m_nWegart have no counterpart
    // in the source and must keep the values set above.
    target.Copy(tool);
    EXPECT_EQ(target.m_nKanal, 1);
    EXPECT_EQ(target.m_nDurchlauf, 4);
    EXPECT_EQ(target.m_nAuftrag, 7);
    EXPECT_EQ(target.m_strText, "x");
    EXPECT_EQ(target.m_dZeit, 2.0);
    EXPECT_EQ(target.m_dWeglaenge, 3.0);
    EXPECT_EQ(target.m_dTiefe, 4.0);
    EXPECT_EQ(target.m_Punkte.size(), 1u);
    EXPECT_EQ(target.m_nWegart, 2);

    // Copying an element onto itself must not lose the points, as clearing the list before reading
    // it would.
    approach.CopyElement(approach);
    EXPECT_EQ(approach.m_Punkte.size(), 2u);
}

TEST(NcElements, DefaultsAndDumpTexts)
{
    EXPECT_EQ(CElementBase().m_nAuftrag, -1);
    EXPECT_EQ(CElementComment().m_nAuftrag, -1);
    EXPECT_EQ(CElementLeereintrag().m_nAuftrag, 0);
    EXPECT_EQ(CElementSpanntisch().m_nTischZustand, 1);

    std::string text;
    CElementAnfahrweg approach;
    // Values are rounded to two decimals in a field five wide with three blanks between: 1.234
    // prints as 1.23 with a leading blank, while -2.00 and 30.50 fill the field.
    approach.m_Punkte = {CVektor(1.234, -2, 30.5)};
    approach.DumpText(text);
    EXPECT_EQ(text, "ElementAnfahrweg\n  Index=0  Position= 1.23   -2.00   30.50\n");
    // DumpText appends to the string, so it has to be emptied between the kinds.
    text.clear();
    CElementSpanneinheit clamp;
    clamp.m_nAuftrag = 10;
    clamp.m_Daten = {CDatenSpanneinheit{1, 2.5}};
    clamp.DumpText(text);
    EXPECT_EQ(text, "ElementSpanneinheit\n  Auftrag=10\n  Index=1  Position=2.500000\n");
    text.clear();
    CElementKopfschwenken swivel;
    // Angles that were never set print as 9999.90.
    swivel.DumpText(text);
    EXPECT_EQ(text, "ElementKopfschwenken\n  A-Achse=9999.90   B-Achse=9999.90   C-Achse=9999.90\n");
    text.clear();
    CElementWerkzeugwechsel tool;
    tool.m_Werkzeugplatz.m_nPlatzNr = 7;
    tool.m_Werkzeugplatz.m_nStockNr = 2;
    tool.DumpText(text);
    EXPECT_EQ(text, "ElementWerkzeugwechsel\n  Werkzeug=7  Turm=2\n");
}

TEST(NcElements, HolderTypeCodesAndEmptyHolder)
{
    struct Case {
        std::unique_ptr<CElementBase> element;
        int code;
    };
    Case cases[] = {
        {std::make_unique<CElementLeereintrag_Krv>(), 1},
        {std::make_unique<CElementBasisEintrag_Krv>(), 2},
        {std::make_unique<CElementAnfahrweg_Krv>(), 3},
        {std::make_unique<CElementKopfschwenken_Krv>(), 4},
        {std::make_unique<CElementWerkzeugwechsel_Krv>(), 5},
        {std::make_unique<CElementSyncPunkt_Krv>(), 11},
        {std::make_unique<CElementSpanneinheit_Krv>(), 13},
        {std::make_unique<CElementSpindeldrehzahl_Krv>(), 14},
        {std::make_unique<CElementStuetzpunkt>(), 15},
        {std::make_unique<CElementAnschlag_Krv>(), 17},
        {std::make_unique<CElementSpanntisch_Krv>(), 19},
        {std::make_unique<CElementComment>(), 20},
        {std::make_unique<CElementBase>(), 0},
    };
    // Taken by reference because a case owns its element through a unique_ptr and cannot be
    // copied.
    for (Case& c : cases) {
        CVirtuellesNcElement holder;
        ASSERT_TRUE(holder.SetElement(*c.element, nullptr));
        EXPECT_EQ(holder.GetElementTyp(), c.code);
        EXPECT_EQ(holder.Element()->GetRuntimeClass(), c.element->GetRuntimeClass());
    }
    CVirtuellesNcElement empty;
    CNcFile file;
    int32_t n = 0;
    EXPECT_FALSE(empty.WriteNc(nullptr, file, n, -1, true));
    EXPECT_FALSE(empty.AufMaschineAnwenden(kAnyMachine));
    // Without a machine there is nothing to apply, so even an empty holder succeeds; with one it
    // fails. Its type code 0 equals that of a plain CElementBase, so Element() is needed to tell
    // the two apart.
    EXPECT_TRUE(empty.AufMaschineAnwenden(nullptr));
    EXPECT_EQ(empty.GetElementTyp(), 0);
    CElementSyncPunkt* sync = nullptr;
    EXPECT_FALSE(empty.GetElementSyncPunkt(sync));

    CVirtuellesNcElement holder;
    // The temporary is gone after this statement, so the holder works on a copy of its own.
    holder.SetElement(CElementSyncPunkt_Krv(), nullptr);
    CElementAnfahrweg* approach = nullptr;
    EXPECT_FALSE(holder.GetElementAnfahrweg(approach));
    EXPECT_TRUE(holder.GetElementSyncPunkt(sync));
    EXPECT_TRUE(holder.WriteNc(nullptr, file, n, 5, true));
    // sync points to the element inside the holder, which is how the run number 5 handed to
    // WriteNc becomes visible here.
    EXPECT_EQ(sync->m_nDurchlauf, 5);
}

TEST(NcElements, WorkGroupAddsEvenWhenApplicationFails)
{
    CWorkGroup group;
    // A null machine skips the application, so even this element is added with success. With a
    // machine the result is false, but the group still grows to 2.
    EXPECT_TRUE(group.AddElement(FailingElement(), nullptr));
    EXPECT_FALSE(group.AddElement(FailingElement(), kAnyMachine));
    EXPECT_EQ(group.GetSize(), 2);
    CVirtuellesNcElement* holder = group.GetAt(1);
    CNcFile file;
    int32_t n = 0;
    EXPECT_FALSE(holder->WriteNc(kAnyMachine, file, n, -1, true));
    EXPECT_EQ(group.GetAt(2), nullptr);
    EXPECT_EQ(group.GetAt(-1), nullptr);
    EXPECT_EQ(group.FindIndex(holder), 1);

    CWorkGroup copy;
    copy.CopyFrom(group);
    // A holder without an element goes into the group, so the second CopyFrom has to copy an empty
    // entry as well as keep the class of the first element.
    copy.Append(std::make_unique<CVirtuellesNcElement>());
    CWorkGroup again;
    again.CopyFrom(copy);
    EXPECT_EQ(again.GetSize(), 3);
    EXPECT_NE(dynamic_cast<FailingElement*>(again.GetAt(0)->Element()), nullptr);
    EXPECT_EQ(again.GetAt(2)->Element(), nullptr);
}
