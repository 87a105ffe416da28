/*
 * Exercises the bar model in memory: numbering of macros and elements, the links between them,
 * copying, data set records, presettings, planes and script variables. Two small fakes stand in
 * for the machine side: TestEntry counts its living objects, which shows whether a copy was really
 * made, and TestBg owns entries that elements merely point at. Tests on sharing compare addresses
 * or records before and after a change and do the changing on several threads, which are joined
 * before anything is checked. The last test holds two ways of listing variables against each
 * other.
 */
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CamBarTestSupport.h"
#include "machine/MachineData_Krv.h"

namespace {

// A machine entry that counts its copies and deletions.
struct TestEntry : CCamMachineEntry {
    // Copies on several threads make and drop entries at once.
    static inline std::atomic<int> alive{0};
    // The value GetCamState reports; UpdateState on an element is checked against it.
    int state = 0;
    double x = 0.0;
    // Link to another entry, not owned. The copy constructor takes the address over as it is, so a
    // fresh copy still points at the source's neighbour until RelinkCamCopy runs.
    TestEntry* next = nullptr;
    TestEntry() { ++alive; }
    // Written out because the implicit copy constructor would not count: the destructor would then
    // take away copies that were never added, and alive would drift below the true number.
    TestEntry(const TestEntry& o) : CCamMachineEntry(o), state(o.state), x(o.x), next(o.next) { ++alive; }
    ~TestEntry() override { --alive; }
    int GetCamState() const override { return state; }
    double GetCamPositionX() const override { return x; }
    int GetCamMillingDirection() const override { return 1; }
    std::unique_ptr<CCamMachineEntry> CloneCamEntry() const override { return std::make_unique<TestEntry>(*this); }
    void RelinkCamCopy(const std::map<const CCamMachineEntry*, CCamMachineEntry*>& copies) override
    {
        // The map leads from source entry to copy. A link to an entry that was not copied along is
        // not found and stays as it is.
        auto it = copies.find(next);
        if (it != copies.end())
            next = static_cast<TestEntry*>(it->second);
    }
};

// A part machining whose entry list owns the entries.
struct TestBg : CCamBgLink {
    // The sole owner of the entries; elements get bare pointers through AddBasisEintrag, so an
    // entry may only be freed here.
    std::vector<std::unique_ptr<CCamMachineEntry>> entries;
    bool RenameElementID(const std::string&, const std::string&) override { return true; }
    bool GetElementPointerFromID(const std::string&, CCamElementPointer&) override { return false; }
    bool DeleteMachineEntry(CCamMachineEntry* e) override
    {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->get() == e) {
                // Erasing destroys the entry and makes the iterator invalid, so the loop has to
                // end at once.
                entries.erase(it);
                return true;
            }
        return false;
    }
};

std::unique_ptr<CNewBasicElement> Circle(const std::string& pred = {}, const std::string& succ = {})
{
    // Type 1 is a circle. Empty IDs stand for no predecessor and no successor.
    auto e = std::make_unique<CNewBasicElement>(1, 0);
    e->m_strPredecessor = pred;
    e->m_strSuccessor = succ;
    return e;
}

}  // namespace

TEST(CamModel, MacroNumbersItsChildren)
{
    CNewMacro m;
    m.SetID("M1", -1, nullptr);
    // Sub-macros are numbered ahead of basic elements, whatever the order of adding: one macro
    // takes M1.1, the two circles M1.2 and M1.3.
    m.AddMacro(std::make_unique<CNewMacro>(), false);
    m.AddBasicElement(Circle(), false, false);
    m.AddBasicElement(Circle(), false, false);
    EXPECT_EQ(m.GetMacro(0)->GetID(), "M1.1");
    EXPECT_EQ(m.GetBasicElement(0)->GetID(), "M1.2");
    EXPECT_EQ(m.GetBasicElement(1)->GetID(), "M1.3");
    // Successor links follow the renumbering.
    m.GetBasicElement(0)->m_strSuccessor = "M1.3";
    // The second macro takes M1.2 and pushes the circles to M1.3 and M1.4. The link "M1.3" has to
    // become "M1.4" with them; left alone it would name the very element that holds it.
    m.AddMacro(std::make_unique<CNewMacro>(), false);
    EXPECT_EQ(m.GetMacro(1)->GetID(), "M1.2");
    EXPECT_EQ(m.GetBasicElement(0)->GetID(), "M1.3");
    EXPECT_EQ(m.GetBasicElement(1)->GetID(), "M1.4");
    EXPECT_EQ(m.GetBasicElement(0)->m_strSuccessor, "M1.4");
    EXPECT_EQ(m.GetMacro(1)->m_nLevel, 1);

    CCamVariableList vars;
    // Names start with the level plus one, so level 2 gives "m3". The single parameter makes a
    // fourth entry, and parameters count from 1.
    m.GetMacro(1)->SetMacroLevel(2);
    m.GetMacro(1)->m_Parameters.resize(1);
    m.GetMacro(1)->GetVariableList(vars);
    ASSERT_EQ(vars.Entries.size(), 4u);
    EXPECT_EQ(vars.Entries[0].VariableName, "m3X_Pos");
    EXPECT_EQ(vars.Entries[3].VariableName, "m3MacroPara_1");
    // With old-style data a macro offers no variables, and the four entries of the call before
    // must be gone as well.
    m.GetMacro(0)->SetOldMacroData(std::make_unique<COldMacroData>());
    m.GetMacro(0)->GetVariableList(vars);
    EXPECT_EQ(vars.Entries.size(), 0u);

    CNewBasicElement* found = nullptr;
    // The search starts at one element and still finds its sibling, so it has to go through the
    // parent. It answers false for an ID that belongs to a macro.
    const CCamElementPointer self(CCamElementPointer::kBasicElement, m.GetBasicElement(0));
    EXPECT_TRUE(self.GetBasicElementFromID(found, "M1.4"));
    EXPECT_EQ(found, m.GetBasicElement(1));
    EXPECT_FALSE(self.GetBasicElementFromID(found, "M1.2"));  // a macro
    EXPECT_EQ(m.GetBasicElement(0)->GetSuccessor(), m.GetBasicElement(1));
}

TEST(CamModel, BarIdsAndPointers)
{
    CBarElement bar;
    bar.m_nElementTyp = 1;
    bar.m_strOptimizationNumber = "7";
    // The duplex number was not set, so the ".01" is its default of 1. In the ID further down the
    // same number stands unpadded, as ".1".
    EXPECT_EQ(bar.GetBgName(), "BGS00007.01");
    bar.m_nElementTyp = 3;
    EXPECT_EQ(bar.GetBgName(), "");
    bar.m_nElementTyp = 2;
    // An empty ID makes the bar form its own from type and number. This comes after the type is
    // set and before children are added, because their IDs begin with it.
    bar.SetID("", -1, nullptr);
    EXPECT_EQ(bar.GetID(), "BGE00007.1");
    bar.AddMacro(std::make_unique<CNewMacro>());
    bar.AddMacro(std::make_unique<CNewMacro>());
    bar.AddBasicElement(Circle());
    bar.SetParentPointers();
    EXPECT_EQ(bar.Macros()[1]->GetID(), "BGE00007.1.2");
    // An element directly on the bar has one level more than a macro: number 3 after the two
    // macros, then its own 1.
    EXPECT_EQ(bar.BasicElements()[0]->GetID(), "BGE00007.1.3.1");
    CCamElementPointer p;
    ASSERT_TRUE(bar.GetElementPointerFromID(bar.GetID(), p));
    EXPECT_EQ(p.GetType(), CCamElementPointer::kBar);
    CBarElement* up = nullptr;
    EXPECT_TRUE(bar.Macros()[0]->GetParent().GetParentBar(up));
    EXPECT_EQ(up, &bar);
    EXPECT_EQ(CBarElement::GetReferenceCornerCode("StartY"), 5);
    EXPECT_EQ(CBarElement::GetReferenceCornerCode("EndY"), 10);
    // A text the function does not know gives 0.
    EXPECT_EQ(CBarElement::GetReferenceCornerCode("start"), 0);

    // A macro under a part machining finds no bar.
    TestBg bg;
    // The parent here is a part machining, where the way up ends without a bar. up still holds the
    // bar found above, so only the answer counts.
    CNewMacro underBg;
    underBg.SetParent(CCamElementPointer(&bg));
    CCamElementPointer self(CCamElementPointer::kMacro, &underBg);
    EXPECT_FALSE(self.GetParentBar(up));
}

// Macros appended to a bar one by one (as a part's macros are when its file
// is written) take the bar's names; an element that names a macro by its
// old ID follows it, with and without the bar's skipping of renames.
TEST(CamModel, MacrosAppendedToABarTakeItsNamesAndWhatNamesThemFollows)
{
    // Gives the macro a foreign ID before the bar sees it. A predecessor, if there is one, sits in
    // a circle inside the macro, one level below what the bar renames directly.
    auto macro = [](const std::string& id, const std::string& predecessor) {
        auto m = std::make_unique<CNewMacro>();
        m->SetID(id, -1, nullptr);
        if (!predecessor.empty())
            m->AddBasicElement(Circle(predecessor), false, false);
        return m;
    };
    for (const bool appending : {true, false}) {
        for (const bool named : {true, false}) {
            CBarElement bar;
            bar.m_strOptimizationNumber = "7";
            bar.SetID("", -1, nullptr);
            if (appending)
                bar.BeginAppendingMacros();
            // The circle names the third macro before that one is in the bar. Its text can
            // therefore only be put right later, when "BGE00009.1.3" becomes "BGE00007.1.3".
            bar.AddMacro(macro("BGE00009.1.1", named ? "BGE00009.1.3" : ""));
            bar.AddMacro(macro("BGE00009.1.2", ""));
            bar.AddMacro(macro("BGE00009.1.3", ""));
            // Also called in the runs that never began appending, so ending without a beginning
            // has to be harmless.
            bar.EndAppendingMacros();
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(bar.Macros()[i]->GetID(), "BGE00007.1." + std::to_string(i + 1));
            if (named) {
                EXPECT_EQ(bar.Macros()[0]->GetBasicElement(0)->m_strPredecessor, "BGE00007.1.3") << appending;
            }
        }
    }
}

// Appending thousands of macros stays linear: four times the macros, about
// four times the time (not sixteen, when each new ID walked the whole bar).
TEST(CamModel, AppendingThousandsOfMacrosToABarStaysLinear)
{
    // Times a fresh bar with n macros, making the macros and ending the appending included. The
    // clock is steady, so a change of the system time cannot disturb it, and it is read before the
    // ID check.
    auto zeit = [](int n) {
        CBarElement bar;
        bar.m_strOptimizationNumber = "7";
        bar.SetID("", -1, nullptr);
        const auto start = std::chrono::steady_clock::now();
        bar.BeginAppendingMacros();
        for (int i = 0; i < n; ++i) {
            auto m = std::make_unique<CNewMacro>();
            m->SetID("BGE00009.1." + std::to_string(i + 1), -1, nullptr);
            bar.AddMacro(std::move(m));
        }
        bar.EndAppendingMacros();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(bar.Macros()[n - 1]->GetID(), "BGE00007.1." + std::to_string(n));
        return s;
    };
    // The result is dropped; this run takes the one-time costs of first use so that they do not
    // inflate the smaller measurement.
    zeit(500);  // warm up
    const double klein = zeit(2000);
    const double gross = zeit(8000);
    // Linear growth gives a factor of 4 and quadratic growth 16, so 8 lies between with room on
    // both sides. The 0.05 s absorb scheduling noise in short runs: 0.01 s for 2000 allows 0.13 s
    // for 8000.
    EXPECT_LT(gross, 8.0 * klein + 0.05) << klein << " s for 2000, " << gross << " s for 8000";
}

TEST(CamModel, BasicElementArrayOrderAndUnlink)
{
    CNewBasicElement_pArray a;
    auto first = Circle();
    first->SetID("E1", -1, nullptr);
    auto second = Circle();
    second->SetID("E2", -1, nullptr);
    a.Add(std::move(first));
    a.Add(std::move(second));
    auto before = Circle({}, "E1");
    before->SetID("E0", -1, nullptr);
    // Add answers the index it chose. An element whose successor is present goes right in front of
    // it, so E0 lands at 0; E3 names E2 as predecessor and goes right behind it, at 3.
    EXPECT_EQ(a.Add(std::move(before)), 0);
    auto after = Circle("E2");
    after->SetID("E3", -1, nullptr);
    EXPECT_EQ(a.Add(std::move(after)), 3);
    a[0]->m_strSuccessor = "E1";
    a[1]->m_strPredecessor = "E0";
    a[1]->m_strSuccessor = "E2";
    a[2]->m_strPredecessor = "E1";
    // Joins the neighbours of E1 to each other: E0 now leads to E2 and E2 back to E0. E1 keeps its
    // place in the array, since index 2 must still be E2 below.
    a.Unlink(1);
    EXPECT_EQ(a[0]->m_strSuccessor, "E2");
    EXPECT_EQ(a[2]->m_strPredecessor, "E0");
    a.DeleteAll();
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(CamModel, CopiesNeverShareMachineEntries)
{
    TestBg bg;
    auto e = std::make_unique<CNewBasicElement>(1, 0);
    e->SetID("E", -1, nullptr);
    auto a = std::make_unique<TestEntry>();
    auto b = std::make_unique<TestEntry>();
    // A link between two entries of the same element, to see whether copies link to each other or
    // back to the source.
    a->next = b.get();
    a->x = 5;
    e->AddBasisEintrag(a.get());
    e->AddBasisEintrag(b.get());
    EXPECT_EQ(a->GetID(), "E.1");
    EXPECT_EQ(b->GetID(), "E.2");
    // Moving the owners into the part machining leaves the entries at their addresses, so the
    // pointers the element already holds stay good.
    bg.entries.push_back(std::move(a));
    bg.entries.push_back(std::move(b));
    // Index 4 goes to the fourth place, and the list grows to four settings although only one was
    // given.
    e->SetMachiningSetting([] {
        CMachiningSetting s;
        s.SetID("E.4");
        return s;
    }());
    EXPECT_EQ(e->GetMachiningSettings().size(), 4u);

    const int before = TestEntry::alive.load();
    {
        // Copy construction and assignment differ: a constructed copy has neither entries nor
        // machining settings, an assigned one gets clones of the entries and the settings too.
        CNewBasicElement shallow(*e);
        EXPECT_EQ(shallow.GetBasisEintragCount(), 0);
        EXPECT_TRUE(shallow.GetMachiningSettings().empty());
        CNewBasicElement full;
        full = *e;
        ASSERT_EQ(full.GetBasisEintragCount(), 2);
        EXPECT_NE(full.GetBasisEintrag(0), e->GetBasisEintrag(0));
        // The cloned link must lead to the second clone. Without the relinking step it would still
        // lead to the source's entry, which the part machining may free at any time.
        EXPECT_EQ(static_cast<TestEntry*>(full.GetBasisEintrag(0))->next, full.GetBasisEintrag(1));
        EXPECT_EQ(full.GetMachiningSettings().size(), 4u);
        // The clones stand at x 5 and 0, both before 6.
        EXPECT_TRUE(full.IsPositionBefore(6));
        EXPECT_EQ(TestEntry::alive.load(), before + 2);
        // A copy with entry slots: the same members, no entry copied.
        CNewBasicElement slots;
        // Keeps the number of entries but leaves the slots null, so whoever reads such a copy has
        // to check each entry before using it.
        slots.AssignWithEntrySlots(*e);
        ASSERT_EQ(slots.GetBasisEintragCount(), 2);
        EXPECT_EQ(slots.GetBasisEintrag(0), nullptr);
        EXPECT_EQ(slots.GetBasisEintrag(1), nullptr);
        EXPECT_EQ(slots.GetMachiningSettings().size(), 4u);
        CNewMacro macro;
        macro.SetID("M", -1, nullptr);
        auto sub = std::make_unique<CNewMacro>();
        auto owner = std::make_unique<CNewBasicElement>();
        *owner = full;  // owns two more copies
        sub->AddBasicElement(std::move(owner), false, false);
        macro.AddMacro(std::move(sub), false);
        CNewMacro slotted;
        // The element with entries lies in a sub-macro, so this checks that the copy goes down the
        // tree.
        slotted.CopyMacroWithEntrySlots(macro);
        // Two entries belong to full and two to the element inside macro; slotted added none.
        EXPECT_EQ(TestEntry::alive.load(), before + 4);
        ASSERT_EQ(slotted.GetMacroCount(), 1);
        const CNewBasicElement* deep = slotted.GetMacro(0)->GetBasicElement(0);
        ASSERT_NE(deep, nullptr);
        EXPECT_EQ(deep->GetBasisEintragCount(), 2);
        EXPECT_EQ(deep->GetBasisEintrag(0), nullptr);
        EXPECT_EQ(deep->GetID(), macro.GetMacro(0)->GetBasicElement(0)->GetID());
    }
    EXPECT_EQ(TestEntry::alive.load(), before);  // the copies' own entries are gone, the part's stay
    EXPECT_EQ(e->UpdateState(), 0);
    // The element does not own its entries, so it has to ask the part machining to delete them.
    // Afterwards UpdateState answers 3 for an element without entries, where two entries of state
    // 0 gave 0.
    EXPECT_TRUE(e->DeleteGeneratedEntries(&bg));
    EXPECT_TRUE(bg.entries.empty());
    EXPECT_EQ(e->UpdateState(), 3);
}

// Copies of an element read one entry template; the one whose template is
// changed gets its own first, and neither the source nor another copy sees
// the change, also when copies change theirs on several threads at once.
TEST(CamModel, CopiesShareTheTemplateUntilOneChangesIt)
{
    const struct {
        const char* what;
        std::function<CNewBasicElement(const CNewBasicElement&)> copy;
    } cases[] = {
        {"constructed", [](const CNewBasicElement& e) { return CNewBasicElement(e); }},
        {"assigned",
         [](const CNewBasicElement& e) {
             CNewBasicElement c;
             c = e;
             return c;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CNewBasicElement source(1, 0);
        auto templ = std::make_unique<TestEntry>();
        templ->x = 1.0;
        source.SetTemplateEntry(std::move(templ));
        // The address of the shared template. A copy that answers the same address has not split
        // off.
        const CCamMachineEntry* read = std::as_const(source).GetTemplateEntry();
        const int before = TestEntry::alive.load();
        std::vector<CNewBasicElement> copies;
        for (int i = 0; i < 6; ++i)
            copies.push_back(c.copy(source));
        // Six copies and no new entry: copying an element does not clone its template.
        EXPECT_EQ(TestEntry::alive.load(), before);
        for (const CNewBasicElement& k : copies)
            EXPECT_EQ(k.GetTemplateEntry(), read);
        {
            // The block ends the life of the threads, and a jthread joins when destroyed, so the
            // checks below run after the last write.
            std::vector<std::jthread> threads;
            // Only copies 0, 2 and 4 change their template; 1, 3 and 5 stay as witnesses. Each
            // thread touches its own element, but they all split off from one shared template.
            for (std::size_t i = 0; i < copies.size(); i += 2)
                threads.emplace_back([&copies, i] {
                    // GetOwnTemplateEntry has to be used for writing: it gives the copy its own
                    // template first, where the pointer from GetTemplateEntry may still be shared.
                    static_cast<TestEntry*>(copies[i].GetOwnTemplateEntry())->x = 10.0 + static_cast<double>(i);
                });
        }
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const auto* t = static_cast<const TestEntry*>(copies[i].GetTemplateEntry());
            EXPECT_EQ(t == read, i % 2 == 1);
            EXPECT_DOUBLE_EQ(t->x, i % 2 == 0 ? 10.0 + static_cast<double>(i) : 1.0);
        }
        EXPECT_DOUBLE_EQ(static_cast<const TestEntry*>(read)->x, 1.0);
        // The source's own change reaches no copy that still reads its template.
        static_cast<TestEntry*>(source.GetOwnTemplateEntry())->x = -1.0;
        EXPECT_DOUBLE_EQ(static_cast<const TestEntry*>(copies[1].GetTemplateEntry())->x, 1.0);
        // Three new templates for copies 0, 2 and 4 and one for the source. The first one lives on
        // because the odd copies still read it.
        EXPECT_EQ(TestEntry::alive.load(), before + 4);
    }
}

TEST(CamModel, DataSetRules)
{
    CBasicElementDataSet circle;
    circle.SetType(1);
    circle.Circle.Write().Diameter.Value = 8;
    CBasicElementDataSet rect;
    rect.SetType(5);
    rect.Rectangle.Write().Length.Value = 30;
    // Takes over the type and the record that belongs to it, here the rectangle.
    circle = rect;
    EXPECT_EQ(circle.GetType(), 5);
    EXPECT_EQ(circle.Rectangle->Length.Value, 30);
    EXPECT_EQ(circle.Circle->Diameter.Value, 8);  // the other records keep their contents

    // The -1 shows that a refused call leaves the output alone; type 11 has no depth to give.
    double depth = -1;
    CBasicElementDataSet cut;
    cut.SetType(11);
    EXPECT_FALSE(cut.GetDepth(depth));
    EXPECT_EQ(depth, -1);
    CBasicElementDataSet line;
    line.SetType(8);
    line.Line.Write().Depth.Formula = "a";
    // Only the value is set; the formula text stays and can be evaluated again later.
    EXPECT_TRUE(line.SetDepth(4));
    EXPECT_EQ(line.Line->Depth.Formula, "a");

    CBasicElementDataSet slot;
    slot.SetType(4);
    // The length is evaluated before the width, so its failure stops the run before "2" is reached
    // and the width keeps 0.
    slot.Slot.Write().Length.Formula = "1/0";
    slot.Slot.Write().Width.Formula = "2";
    EXPECT_FALSE(slot.EvaluateFormulas(""));
    EXPECT_EQ(slot.Slot->Width.Value, 0.0);  // not evaluated after the failure
    EXPECT_FALSE(slot.IsFormulaOk());
    CBasicElementDataSet simple;
    simple.SetType(10);
    // An error flag on the cutting width of a type 10 cut does not count in the check. A data set
    // without a type, further down, does not pass it.
    simple.SimpleCut.Write().CuttingWidth.m_bFormulaError = 1;
    EXPECT_TRUE(simple.IsFormulaOk());
    CBasicElementDataSet none;
    EXPECT_FALSE(none.IsFormulaOk());

    CCamScriptParameterTable table(10);
    CBasicElementDataSet c2;
    c2.SetType(1);
    // The index says how many rows to keep; what follows is replaced. Of ten rows three stay, and
    // a circle adds two, which makes five. A polyline from index 2 adds six and gives eight.
    EXPECT_TRUE(c2.FillParameterTable(table, 3));
    EXPECT_EQ(table.size(), 5u);
    EXPECT_EQ(table[3].VariableName, "Diameter");
    EXPECT_EQ(table[3].UnitCode, 2);
    CBasicElementDataSet poly;
    poly.SetType(9);
    EXPECT_TRUE(poly.FillParameterTable(table, 2));
    EXPECT_EQ(table.size(), 8u);
    EXPECT_EQ(table[6].Value, 0.0);
    simple.SimpleCut.Write().CuttingDirection = 1;
    // The cutting direction is no parameter with a formula but still gets a row, the third, with
    // kind 8 and the direction as its value.
    EXPECT_TRUE(simple.FillParameterTable(table, 0));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[2].Kind, 8);
    EXPECT_EQ(table[2].Value, 1.0);
    CBasicElementDataSet notch;
    notch.SetType(12);
    // A notch has no table form, and the three rows from the call before are cleared with the
    // refusal.
    EXPECT_FALSE(notch.FillParameterTable(table, 0));
    EXPECT_TRUE(table.empty());

    // Arc slot angles between systems of other handedness.
    CCoordinateSystem right, left;
    left.SetRightHanded(false);
    CBasicElementDataSet arc;
    arc.SetType(3);
    arc.Arcslot.Write().StartAngle.Value = 10;
    arc.Arcslot.Write().StartAngle.Formula = "a";
    EXPECT_TRUE(arc.AdjustData(&right, &right, nullptr));
    EXPECT_EQ(arc.Arcslot->StartAngle.Value, 10);
    // Between a right-handed and a left-handed system the angle changes its sign, 10 to -10.
    // Between systems of the same hand it stays. The formula text is not touched in either case.
    EXPECT_TRUE(arc.AdjustData(&right, &left, nullptr));
    EXPECT_EQ(arc.Arcslot->StartAngle.Value, -10);
    EXPECT_EQ(arc.Arcslot->StartAngle.Formula, "a");
}

// Data sets share their records: new ones the defaults, copies their source's;
// one that changes a record changes its own only, and reading (also through
// the checks of a const data set) takes no copy.
TEST(CamModel, DataSetRecordsSharedUntilOneIsChanged)
{
    const struct {
        const char* what;
        // Each way appends its copy straight to the vector, so the record checks look at the copy
        // made in that way.
        std::function<void(const CBasicElementDataSet& s, std::vector<CBasicElementDataSet>& to)> copy;
    } cases[] = {
        {"constructed", [](const CBasicElementDataSet& s, std::vector<CBasicElementDataSet>& to) { to.push_back(s); }},
        {"assigned",
         [](const CBasicElementDataSet& s, std::vector<CBasicElementDataSet>& to) { to.emplace_back() = s; }},
        {"all assigned",
         [](const CBasicElementDataSet& s, std::vector<CBasicElementDataSet>& to) { to.emplace_back().AssignAll(s); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CBasicElementDataSet source;
        source.SetType(4);
        source.Slot.Write().Depth.Value = 5;
        // Nobody has written to fresh, so it shares the default circle with source, which never
        // changed its own. The slot was split off by Write above.
        const CBasicElementDataSet fresh;
        EXPECT_TRUE(fresh.Circle.SharesWith(source.Circle));
        EXPECT_FALSE(source.Slot.SharesWith(fresh.Slot));

        std::vector<CBasicElementDataSet> copies;
        for (int i = 0; i < 4; ++i)
            k.copy(source, copies);
        double depth = 0;
        for (const CBasicElementDataSet& c : copies) {
            // Reads through the const reference first and checks the sharing afterwards, so a read
            // that quietly took a copy would be noticed.
            EXPECT_TRUE(c.GetDepth(depth) && c.IsFormulaOk() && !c.HasFormulas());
            EXPECT_TRUE(c.Slot.SharesWith(source.Slot));
        }
        {
            std::vector<std::jthread> threads;
            // SetDepth changes the slot record and so has to split it off first. Threads for
            // copies 0 and 2 do this at once on the record they share with copies 1 and 3.
            for (std::size_t i = 0; i < copies.size(); i += 2)
                threads.emplace_back([&copies, i] { copies[i].SetDepth(10.0 + static_cast<double>(i)); });
        }
        for (std::size_t i = 0; i < copies.size(); ++i) {
            EXPECT_EQ(copies[i].Slot.SharesWith(source.Slot), i % 2 == 1);
            EXPECT_EQ(copies[i].Slot->Depth.Value, i % 2 == 0 ? 10.0 + static_cast<double>(i) : 5.0);
        }
        // The source shares this record with the odd copies by now, so it must split off too: copy
        // 1 keeps 5, and the defaults that fresh reads stay 0.
        source.Slot.Write().Depth.Value = -1;
        EXPECT_EQ(copies[1].Slot->Depth.Value, 5.0);
        EXPECT_EQ(fresh.Slot->Depth.Value, 0.0);
    }
}

TEST(CamModel, SettingsAndPresettings)
{
    CMachiningSetting s;
    s.SetID("E1");
    // An ID without a point has no element part and no index. Indices count from 1, so "E1.0"
    // gives -1 as well.
    EXPECT_EQ(s.GetElementID(), "");
    EXPECT_EQ(s.GetMachiningIndex(), -1);
    s.SetID("E1.0");
    EXPECT_EQ(s.GetMachiningIndex(), -1);
    s.SetID("E1.3");
    EXPECT_EQ(s.GetMachiningIndex(), 3);

    CPresetting_Array a;
    a.resize(1);
    // E10 begins with the letters of E1, so a comparison of the mere beginning would pick it up in
    // the extraction and the renaming below.
    for (const char* id : {"E1.1", "E10.1", "E1.2"}) {
        CMachiningSetting m;
        m.SetID(id);
        a[0].m_Machinings.push_back(m);
    }
    CPresetting_Array only;
    a.ExtractForElement(only, "E1");
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].m_Machinings.size(), 2u);  // E10's settings stay with E10
    // Only the element part changes: the index behind the point and the order of the settings
    // stay, so "E1.2" becomes "E7.2" in its old place.
    a.RenameElementID("E1", "E7");
    EXPECT_EQ(a[0].m_Machinings[0].GetID(), "E7.1");
    EXPECT_EQ(a[0].m_Machinings[1].GetID(), "E10.1");
    EXPECT_EQ(a[0].m_Machinings[2].GetID(), "E7.2");

    CPresetting_Array empty;
    // An array without groups takes on the group of the other one.
    empty.UpdateFrom(a);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].m_Clamps.empty());
    EXPECT_EQ(a.SetMachineTyp(8), 1);
    EXPECT_EQ(a[0].m_Machinings[0].m_ToolPlace.m_nMaschine, 8);
}

TEST(CamModel, PlaneRebuildRepointsEveryReference)
{
    CConvertBarElement bar;
    CProfilPointer profile;
    camtest::LoadTestProfile("101070.00", profile, 0);
    auto& planes = bar.ProgrammingPlanes();
    // Nothing refers to these planes yet, so there are no dependents to pass.
    CConvertBarElement::LoadProgrammingPlanesFromProfile(*profile.GetProfil(), 6000, false, planes, nullptr);
    const CCoordinateSystem* ende = planes.GetCoordinateSystemFromName("ende");
    // The end plane sits at the full length, and its extents are turned into its own axes: height
    // 64, width 70, then length 6000.
    EXPECT_EQ(ende->GetReferenceposition().GetVector(), CVektor(6000, 0, 64));
    EXPECT_EQ(ende->GetExpansionvector().GetVector(), CVektor(64, 70, 6000));
    // Two planes of another type that hang on the base plane. The rebuild below frees that base
    // plane, so their reference has to move to the new one.
    planes.Add(std::make_unique<CCoordinateSystem>(8, "a", true, CVektor(), CVektor(0, 0, -1), CVektor(1, 0, 0),
                                                   CVektor(), planes[0]));
    planes.Add(std::make_unique<CCoordinateSystem>(8, "b", true, CVektor(), CVektor(0, 0, -1), CVektor(1, 0, 0),
                                                   CVektor(), planes[0]));
    auto m = std::make_unique<CNewMacro>();
    CCoordinateSystem o;
    o.SetReferenceSystem(planes.GetCoordinateSystemFromName("oben"));
    m->SetOriginCoordinateSystem(o);
    bar.AddMacro(std::move(m));
    // Collected after the macro was added and right before the rebuild. A twin missing from this
    // list would keep a pointer to a freed plane.
    auto deps = bar.PlaneDependents();
    ASSERT_TRUE(CConvertBarElement::LoadProgrammingPlanesFromProfile(*profile.GetProfil(), 6000, false, planes, &deps));
    // One base plane, six work sides and the two kept planes.
    ASSERT_EQ(planes.GetSize(), 9);
    // The kept planes come back in reverse order behind the standard ones.
    EXPECT_EQ(planes[7]->GetName(), "b");
    EXPECT_EQ(planes[8]->GetName(), "a");
    // The number is the index in the array, not something the plane brought along.
    EXPECT_EQ(planes[8]->GetIdentifer().Identifer, 8);
    EXPECT_EQ(planes[7]->GetReferenceSystem(), planes[0]);
    // The macro pointed at the old "oben" and now points at the new plane of that name, which
    // stands at index 1.
    EXPECT_EQ(bar.Macros()[0]->GetOriginCoordinateSystem().GetReferenceSystem(), planes[1]);

    CCoordinateSystem side;
    EXPECT_TRUE(GetProgrammingPlaneForDirection(CVektor(0, 0, -1), *profile.GetProfil(), side, planes[0], true));
    EXPECT_EQ(side.GetName(), "oben");
    // A diagonal between two axes matches no side.
    EXPECT_FALSE(GetProgrammingPlaneForDirection(CVektor(1, 1, 0), *profile.GetProfil(), side, planes[0], true));
}

TEST(CamModel, IsBasicElementMachinable)
{
    CMachineData_Krv data;
    // The limit for the depth. Reaching it is enough: 30 from below passes, 20 from above does
    // not, and "rechts" is refused even at 40.
    data.m_dBearbeitungstiefeAufteilen = 30;
    CCoordinateSystem_pArray planes;
    planes.InitCoordinateSystem_pArray(CVektor(), CVektor(6000, 70, 64), nullptr);
    struct Case {
        const char* side;
        double depth;
        bool expected;
    };
    for (const Case& c :
         {Case{"oben", 40, true}, Case{"unten", 30, true}, Case{"rechts", 40, false}, Case{"oben", 20, false}}) {
        CNewBasicElement e(1, 0);
        CCoordinateSystem o;
        o.SetReferenceSystem(planes.GetCoordinateSystemFromName(c.side));
        e.SetOriginCoordinateSystem(o);
        e.m_DataSet.Circle.Write().Depth.Value = c.depth;
        EXPECT_EQ(IsBasicElementMachinableKrv(e, &data), c.expected) << c.side << c.depth;
    }
    // A type 11 cut is refused with machine data and without.
    CNewBasicElement cut(11, 0);
    EXPECT_FALSE(IsBasicElementMachinableKrv(cut, &data));
    EXPECT_FALSE(IsBasicElementMachinableKrv(cut, nullptr));
}

TEST(CamModel, RotationAnglesOfAnElement)
{
    CNewBasicElement e(1, 0);
    double a = 0, b = 0, c = 0;
    EXPECT_FALSE(e.IsRotated());
    // Turns the x direction by 30 degrees, to about (0.866, 0.5, 0), and leaves the z direction as
    // it is for a new element.
    e.SetZeroPointVectors(CVektor(0, 0, -1), CVektor(std::cos(M_PI / 6), std::sin(M_PI / 6), 0));
    EXPECT_TRUE(e.IsRotated());
    ASSERT_TRUE(e.GetRotationAngles(a, b, c));
    CVektor r(1, 0, 0);
    // Turns the unit x vector by the angles and compares the result, since different sets of three
    // angles can describe the same rotation.
    r.Drehung_ABC(a, b, c);
    EXPECT_NEAR(r.x, std::cos(M_PI / 6), 1e-9);
    EXPECT_NEAR(r.y, std::sin(M_PI / 6), 1e-9);
    // The node names differ from the record names: "Curve" is the type of the Polyline record and
    // "Polygon" that of the Notch record. An unknown name gives 0.
    EXPECT_EQ(CNewBasicElement::GetBasicTypeFromNodeName("Curve"), 9);
    EXPECT_EQ(CNewBasicElement::GetBasicTypeFromNodeName("Polygon"), 12);
    EXPECT_EQ(CNewBasicElement::GetBasicTypeFromNodeName("cut"), 0);
}

namespace {
// The keys and values of a list, bits of the value and all (a negative zero
// is written so).
using KeyValues = std::vector<std::pair<std::string, std::uint64_t>>;

KeyValues FromList(const CCamVariableList& list)
{
    KeyValues out;
    // Compares bit patterns because 0.0 == -0.0 holds for doubles, so a lost sign would go
    // unnoticed.
    for (const CCamScriptParameter& r : list.Entries)
        out.emplace_back(r.VariableName, std::bit_cast<std::uint64_t>(r.Value));
    return out;
}

void Collect(void* context, std::string_view key, double value)
{
    // context must point at a KeyValues. The key is copied into a string, so the text behind the
    // view need not outlive the call.
    static_cast<KeyValues*>(context)->emplace_back(std::string(key), std::bit_cast<std::uint64_t>(value));
}
}  // namespace

// A visit gives the keys and values of the list, in its order, and fails
// where the list fails: every kind of basic element (a polyline with and
// without contour, an unknown kind), and macros of three levels, old style,
// on a plane at each of its corners.
TEST(CamModel, VariablesVisitedAsTheListHoldsThem)
{
    // The kinds run from 1 to 12; 0 and 13 lie just outside and stand for unknown ones.
    for (int type = 0; type <= 13; ++type) {
        for (const bool contour : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (contour ? " with contour" : ""));
            CNewBasicElement e;
            e.m_DataSet.SetType(type);
            // The answer is ignored because some types have no depth.
            e.m_DataSet.SetDepth(-0.0);
            // The records are filled for whichever type is set, and matter only when theirs comes
            // up. Tiny, long and huge values would show any rounding on one of the two ways.
            e.m_DataSet.Line.Write().EndPoint.X.Value = 1e-7;
            e.m_DataSet.Line.Write().EndPoint.Y.Value = -123456.78901234;
            e.m_DataSet.SimpleCut.Write().CuttingDirection = -1;
            e.m_DataSet.Arcslot.Write().Radius.Value = 2.5e15;
            if (contour)
                e.m_DataSet.Polyline.Write().GeoCurve.Add(
                    CGeoCurveElement(CGeoLineElement(CCamVector(1, 2, 0), CCamVector(-3.5, 2, 0))));
            CCamVariableList list;
            const bool listed = e.GetVariableList(list);
            KeyValues visited;
            // Both ways must agree on failure too, and a failed visit must not have delivered part
            // of the variables.
            EXPECT_EQ(e.VisitVariables(&Collect, &visited), listed);
            if (listed)
                EXPECT_EQ(visited, FromList(list));
            else
                EXPECT_TRUE(visited.empty());
        }
    }
    for (const int level : {0, 1, 2}) {
        // -1 leaves the macro off a file plane; 0 to 3 are the zero point indices on one.
        for (int corner = -1; corner < 4; ++corner) {
            for (const bool oldStyle : {false, true}) {
                SCOPED_TRACE(std::to_string(level) + " at " + std::to_string(corner) + (oldStyle ? " old" : ""));
                CNewMacro m;
                m.SetMacroLevel(level);
                if (corner >= 0) {
                    m.OriginSystem().Identifer().Type = CCoordinateSystemIdentifer::kFilePlane;
                    // The length with a fraction and the negative zero show whether both ways
                    // compute a corner alike, down to the sign.
                    m.OriginSystem().ExpansionVector.SetVector(CVektor(6000.25, -0.0, 80));
                    m.ZeroPointSystem().SetZeroPointIndex(corner);
                }
                m.ZeroPointSystem().ReferencePosition.SetVector(CVektor(-0.0, 0.1, -7));
                // Eleven parameters carry the number in the name into two digits.
                m.m_Parameters.resize(11);
                // The first value is -0.5 times 0, which is a negative zero, so the sign check
                // covers parameters too.
                for (std::size_t i = 0; i < m.m_Parameters.size(); ++i)
                    m.m_Parameters[i].Value = -0.5 * static_cast<double>(i);
                // Old-style data changes what a macro offers as variables, so the visit has to
                // make the same exception as the list.
                if (oldStyle)
                    m.SetOldMacroData(std::make_unique<COldMacroData>());
                CCamVariableList list;
                m.GetVariableList(list);
                KeyValues visited;
                m.VisitVariables(&Collect, &visited);
                EXPECT_EQ(visited, FromList(list));
            }
        }
    }
}
