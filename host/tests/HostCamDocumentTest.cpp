// The host's CAM document: what the user chose in the panel is what the
// machining view reads, and every choice tells the views.

#include "host/HostCamDocument.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A part of three entries and two macros (the second with two basic
// elements). The document only hands the pointers on: they name slots here.
class FakePart : public krv::PlacePart {
public:
    FakePart()
    {
        for (int i = 0; i < 3; ++i)
            entries_.push_back({Entry(i), "entry"});
        macros_.push_back({Macro(0), "M1", {}});
        macros_.push_back({Macro(1), "M2", {{Element(0), "E1"}, {Element(1), "E2"}}});
    }
    CBgDaten* GetBgDaten() const override { return nullptr; }
    std::string PartName() const override { return "P"; }
    const std::vector<PlacePart::Entry>& Entries() const override { return entries_; }
    const std::vector<PlacePart::Macro>& Macros() const override { return macros_; }

    CBasisEintrag* Entry(int i) const { return reinterpret_cast<CBasisEintrag*>(const_cast<char*>(&slots_[i])); }
    CNewMacro* Macro(int i) const { return reinterpret_cast<CNewMacro*>(const_cast<char*>(&slots_[4 + i])); }
    CNewBasicElement* Element(int i) const
    {
        return reinterpret_cast<CNewBasicElement*>(const_cast<char*>(&slots_[8 + i]));
    }

private:
    std::array<char, 12> slots_{};
    std::vector<PlacePart::Entry> entries_;
    std::vector<PlacePart::Macro> macros_;
};

}  // namespace

TEST(HostCamDocumentTest, TheUsersChoiceIsWhatTheViewReads)
{
    auto owned = std::make_unique<FakePart>();
    const FakePart& part = *owned;
    int updates = 0;
    krvhost::HostCamDocument doc(std::move(owned), [&](const void*, long) { ++updates; });

    // At first: every entry in list mode, nothing selected, no subject.
    ASSERT_NE(doc.GetEintragsObjekt(), nullptr);
    EXPECT_EQ(doc.GetEintragsObjekt()->size(), 3u);
    EXPECT_TRUE(doc.IsListenAnzeige());
    EXPECT_TRUE(doc.GetAusgewaehlteEintraege().empty());
    EXPECT_EQ(doc.GetAktuellerEintrag(), nullptr);
    EXPECT_FALSE(doc.IsMakroAuswahl() || doc.IsBasiselementAuswahl() || doc.IsKollisionsAnzeige());

    // The selection in the user's order; rows that name nothing are left out;
    // the first selected is the current entry.
    doc.SelectEntries({2, 7, -1, 0});
    EXPECT_EQ(doc.GetAusgewaehlteEintraege(), (std::vector<CBasisEintrag*>{part.Entry(2), part.Entry(0)}));
    EXPECT_EQ(doc.GetAktuellerEintrag(), part.Entry(2));

    // A macro, then one of its basic elements, then a row that names none.
    struct Case {
        int macro, element;  // element -1: the macro itself
        CNewMacro* currentMacro;
        CNewBasicElement* currentElement;
        bool macroSelection, elementSelection;
    };
    const Case cases[] = {
        {1, -1, part.Macro(1), nullptr, true, false},
        {1, 1, part.Macro(1), part.Element(1), false, true},
        {0, 0, nullptr, nullptr, false, false},  // M1 has no basic element
        {5, -1, nullptr, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.macro << "/" << c.element);
        if (c.element < 0)
            doc.SelectMacro(c.macro);
        else
            doc.SelectBasicElement(c.macro, c.element);
        EXPECT_EQ(doc.GetAktuellesMakro(), c.currentMacro);
        EXPECT_EQ(doc.GetAktuellesBasiselement(), c.currentElement);
        EXPECT_EQ(doc.IsMakroAuswahl(), c.macroSelection);
        EXPECT_EQ(doc.IsBasiselementAuswahl(), c.elementSelection);
        EXPECT_EQ(doc.IsBasiselementHervorgehoben(part.Element(1)), c.currentElement == part.Element(1));
        EXPECT_FALSE(doc.IsBasiselementHervorgehoben(part.Element(0)));
    }

    doc.SetListDisplay(false);
    doc.SetSingleDisplay(true);
    doc.SetHighlightAll(true);
    doc.SetCollisionDisplay(true);
    EXPECT_FALSE(doc.IsListenAnzeige());
    EXPECT_TRUE(doc.IsEinzelAnzeige() && doc.IsAllesHervorheben() && doc.IsKollisionsAnzeige());
    // Every choice above reached the views.
    EXPECT_EQ(updates, 1 + 4 + 4);
}
