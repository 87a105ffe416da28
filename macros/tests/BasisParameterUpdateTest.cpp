// Machine-entry operations that need no machine: standard machining, the
// switch of a machining setting, turning an end face for the other unit, the
// tool requirement texts and the swivel-angle reset.

#include <gtest/gtest.h>

#include <utility>

#include "foundation/HostLink.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "platform/HostWindow.h"
#include "platform/Text.h"

namespace {

// Answers text requests with "T" and the id, so an expected string such as "T32986" shows which
// text was asked for without a resource file.
class Host : public krv::HostLink {
public:
    krv::IHostWindow* ManagerWindow() override { return nullptr; }
    krv::IHostWindow* MainWindow() override { return &window; }
    std::string LoadText(unsigned id) override { return "T" + std::to_string(id); }
    krv::RecordingHostWindow window;
};

// The type goes into the maximum tool of the requirement. Write() gives access for changing it;
// the finished entry is returned by value.
CBasisEintrag Eintrag(const std::string& name, int typ = 2)
{
    CBasisEintrag e;
    e.SetBasiselementName(name);
    e.m_ToolData.m_ToolMax.Write().m_nWzTyp = typ;
    return e;
}

// The name alone does not decide: B000019 is standard machining with tool type 2 but not with 4 or
// 8.
TEST(BasisEintragMaschine, StandardMachining)
{
    EXPECT_FALSE(Eintrag("B000006", 1).IstStandardbearbeitung());
    EXPECT_FALSE(Eintrag("B000019", 8).IstStandardbearbeitung());
    EXPECT_FALSE(Eintrag("B000019", 4).IstStandardbearbeitung());
    EXPECT_TRUE(Eintrag("B000019", 2).IstStandardbearbeitung());
    EXPECT_EQ(Eintrag("B000019").GetBasiselementNummer(), 19);

    CBasisEintrag e;
    e.SetSchwenkwinkel(CSchwenkwinkel(10, 20, 30));
    e.Schwenkwinkeltripel() = {CSchwenkwinkel(0, 90, 0)};
    // Clears the single angles as well as the list of triples. A cleared angle reads as kUnset and
    // not as 0, which is an angle an entry can really have.
    e.SchwenkwinkelLoeschen();
    CSchwenkwinkel w;
    e.GetSchwenkwinkel(w);
    EXPECT_EQ(w.A, CSchwenkwinkel::kUnset);
    EXPECT_TRUE(e.Schwenkwinkeltripel().empty());
    CVektor v(0, 0, 1);
    EXPECT_FALSE(e.VektorSchwenken(v));  // no spindle contour
}

// The number and the depth index read a name's digits as Atoi reads them,
// also for names that are not a letter and six plain digits.
TEST(BasisEintragMaschine, NameNumberReadsTheDigitsAsAtoi)
{
    struct Fall {
        const char* name;
        int tiefe;
    };
    // The depth index does not simply follow the entry's number. The expected values fit a reading
    // of the last six characters: "XB000073" gives 11 although its number is 0, while "B00075"
    // gives -1 although its number is 75. A number without a depth index, such as 999999, gives -1
    // too.
    const Fall faelle[] = {{"B000019", 4},   {"B000071", 10},  {"G000075", 12}, {"B00007x", 6}, {"B 00075", 12},
                           {"B-00075", -1},  {"B0000075", 12}, {"B00075", -1},  {"B", -1},      {"", -1},
                           {"XB000073", 11}, {"B999999", -1},  {"B0 0 75", -1}};
    for (const Fall& f : faelle) {
        const std::string n = f.name;
        SCOPED_TRACE(n);
        // The number is read from the second character on. The size check keeps substr(1) away
        // from the empty name, where it would throw; names of up to one character count as 0.
        EXPECT_EQ(Eintrag(n).GetBasiselementNummer(), n.size() > 1 ? krv::Atoi(std::string_view(n).substr(1)) : 0);
        EXPECT_EQ(CBasisEintrag::GetTiefenParameterIndex(n), f.tiefe);
    }
}

TEST(BasisEintragMaschine, SwitchOfAMachiningSetting)
{
    struct Fall {
        const char* name;
        int modus, wert;
        const char* neuerName;
        size_t index;
        double erwartet;
    };
    // Index 0 marks a case where only the name is checked. Mode and value may rename the entry
    // (B000004 with 1/0 becomes B000008), write a 0 or 1 into its variable (B000073 with 1/0 sets
    // index 14 to 1), or leave the name as it is (B000005 with 3/1).
    const Fall faelle[] = {
        {"B000004", 1, 0, "B000008", 0, 0},   {"B000005", 0, 1, "B000019", 0, 0},  {"B000005", 3, 1, "B000005", 0, 0},
        {"B000004", 2, 256, "B000004", 0, 0}, {"B000071", 2, 1, "B000071", 12, 1}, {"B000073", 1, 0, "B000073", 14, 1},
        {"B000074", 0, 0, "B000074", 15, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.name) + " " + std::to_string(f.modus) + "/" + std::to_string(f.wert));
        CBasisEintrag e = Eintrag(f.name);
        // Sixteen places make index 15, the highest in the table, valid. The start value 0.5 is
        // neither 0 nor 1, so an untouched variable cannot pass for a written one.
        e.m_T[5].resize(16);
        e.m_T[5][f.index].m_dWert = 0.5;
        e.SchalterSetzen(f.modus, f.wert);
        EXPECT_EQ(e.GetBasiselementName(), f.neuerName);
        if (f.index != 0) {
            EXPECT_EQ(e.m_T[5][f.index].m_dWert, f.erwartet);
        }
    }
}

TEST(BasisEintragMaschine, EndFaceTurnedForTheOtherUnit)
{
    // Builds an end-face entry with approach code 1. Only side, name and variable 4 of m_T[5]
    // vary, so each failing case below can be set against the one that succeeds.
    auto stirn = [](int seite, const char* name, double u4) {
        CBasisEintrag e = Eintrag(name, 4);
        e.SetBearbeitungsseite(seite);
        e.m_Makro.m_nAnfahrcode = 1;
        e.m_T[1].resize(9);
        e.m_T[1][4].m_dWert = 50;
        e.m_T[5].resize(9);
        e.m_T[5][3].m_dWert = 0;
        e.m_T[5][4].m_dWert = u4;
        e.m_T[5][5].m_dWert = 30;
        return e;
    };
    CBasisEintrag e = stirn(5, "B000024", 80);
    ASSERT_TRUE(e.StirnseiteWenden());
    EXPECT_EQ(e.m_Makro.m_nAnfahrcode, 2);
    EXPECT_EQ(e.m_T[1][1].m_dWert, 50.0);  // side variable 1 = side variable 4
    EXPECT_EQ(e.m_Makro.m_nSpiegelbits & 2, 2);
    EXPECT_TRUE(e.IstGespiegelt());
    // 30 * 50 / 80 = 18.75, worked out from the values before the turn; variable 5 itself changes
    // its sign from 30 to -30.
    EXPECT_DOUBLE_EQ(e.m_T[5][2].m_dWert, 30 * 50.0 / 80.0);
    EXPECT_EQ(e.m_T[5][5].m_dWert, -30.0);

    // Failures leave the entry as it was.
    for (CBasisEintrag f : {stirn(1, "B000024", 80), stirn(5, "B000019", 80), stirn(6, "B000024", 10)}) {
        // The refused variants are side 1, another name, and side 6 with variable 4 at 10, below
        // the 50 of the side variable. The copy is taken before the call, so a partly done turn
        // would show up as a difference.
        const CBasisEintrag vorher = f;
        EXPECT_FALSE(f.StirnseiteWenden());
        EXPECT_EQ(f.m_Makro.m_nAnfahrcode, vorher.m_Makro.m_nAnfahrcode);
        EXPECT_EQ(f.m_T[1][1].m_dWert, vorher.m_T[1][1].m_dWert);
        EXPECT_EQ(f.IstGespiegelt(), vorher.IstGespiegelt());
        EXPECT_EQ(f.m_T[5][5].m_dWert, vorher.m_T[5][5].m_dWert);
    }
}

TEST(BasisEintragMaschine, ToolRequirementTexts)
{
    Host host;
    // The link has to be set before a text is requested, since the texts come from the host. It is
    // set back to null at the end because host lives on this test's stack.
    krv::SetHostLink(&host);
    CBasisEintrag bohrer = Eintrag("B000001", 1);
    bohrer.m_ToolData.ResetRequirement();
    bohrer.m_ToolData.m_ToolMin.Write().m_dRadius1 = 2.5;
    // A true flag means the requirement is met. The second flag is false here, and the minimum
    // radius of 2.5 appears in the text as a diameter, 5.0 mm.
    bohrer.WerkzeugFehlertextSetzen(1, {true, false, true, true});
    const CFehlerDaten& d = bohrer.FehlerInfo().m_FehlerDaten;
    EXPECT_EQ(d.m_strText3, "T32986");
    EXPECT_EQ(d.m_strText2, "T32987 =   5.0 mm");
    EXPECT_EQ(d.m_strText1, "");

    CBasisEintrag scheibe = Eintrag("B000024", 4);
    scheibe.m_ToolData.ResetRequirement();
    scheibe.m_ToolData.m_ToolMax.Write().m_dRadius1 = 80;
    scheibe.m_ToolData.m_ToolMax.Write().m_dRadius2 = 60;
    // For type 4 the last of eight flags fails. Its two radii are printed as they are, 80.0 and
    // 60.0 mm, not doubled as for the type 1 tool above.
    scheibe.WerkzeugFehlertextSetzen(4, {true, true, true, true, true, true, true, false});
    EXPECT_EQ(scheibe.FehlerInfo().m_FehlerDaten.m_strText3, "T33218");
    EXPECT_EQ(scheibe.FehlerInfo().m_FehlerDaten.m_strText2, "T33219 =  80.0 mm");
    EXPECT_EQ(scheibe.FehlerInfo().m_FehlerDaten.m_strText1, "T33220 =  60.0 mm");

    // All tested flags true, or a type without texts: nothing is set.
    CBasisEintrag ok = Eintrag("B000001", 10);
    ok.WerkzeugFehlertextSetzen(10, {false});
    EXPECT_EQ(ok.FehlerInfo().m_FehlerDaten.m_strText3, "");
    krv::SetHostLink(nullptr);
}

}  // namespace

namespace {

TEST(BasisEintragMaschine, CandidatesAndXShift)
{
    // The first argument is the candidate, the second its rank. After rank 5 is held, candidate 2
    // with rank 4 is refused, yet candidate 0 with rank 4 is answered with true because 0 is
    // already the one held.
    CBasisEintrag e;
    EXPECT_FALSE(e.KandidatMerken(1, 0));  // rank 0 is refused
    EXPECT_TRUE(e.KandidatMerken(1, 3));
    EXPECT_TRUE(e.KandidatMerken(2, 5));
    EXPECT_TRUE(e.KandidatMerken(0, 5));  // of equal ranks the last wins
    EXPECT_FALSE(e.KandidatMerken(2, 4));
    EXPECT_TRUE(e.KandidatMerken(0, 4));
    EXPECT_EQ(e.GetKandidat(), 0);

    // An end-face entry on side 5: X grows, its side-relative Z lengths shrink.
    CBasisEintrag s;
    s.SetBearbeitungsseite(5);
    s.m_Verfahrpolygon = {CVektor(1, 2, 3)};
    s.m_Bezugspunkt = CVektor(100, 0, 0);
    CGraphikElement g;
    g.m_Parameter.resize(2);
    // Two parameters with the same unit but different axes: only the one with axis 4 is shortened
    // by the shift, 50 - 10 = 40, while the one with axis 0 keeps its 7.
    g.m_Parameter[0].m_nEinheit = 2;
    g.m_Parameter[0].m_nAchse = 4;
    g.m_Parameter[0].m_dWert = 50;
    g.m_Parameter[1].m_nEinheit = 2;
    g.m_Parameter[1].m_nAchse = 0;
    g.m_Parameter[1].m_dWert = 7;
    s.m_GraphikElemente.push_back(g);
    auto region = std::make_unique<CBasisStoerbereich>();
    region->m_PunktUnten = CVektor(100, -5, 0);
    region->m_PunktOben = CVektor(200, 5, 0);
    // The entry takes ownership and hands back a plain pointer. region is null after the move, so
    // the checks below have to go through held, which is valid as long as s keeps the region.
    const CBasisStoerbereich* held = s.StoerbereichHinzufuegen(std::move(region));
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(s.VerschiebenX(10));
    EXPECT_EQ(s.m_Verfahrpolygon[0], CVektor(11, 2, 3));
    // Its computed region moves with it.
    EXPECT_EQ(held->m_PunktUnten, CVektor(110, -5, 0));
    EXPECT_EQ(held->m_PunktOben, CVektor(210, 5, 0));
    EXPECT_EQ(s.m_Bezugspunkt.x, 110.0);
    EXPECT_EQ(s.m_GraphikElemente[0].m_Parameter[0].m_dWert, 40.0);
    EXPECT_EQ(s.m_GraphikElemente[0].m_Parameter[1].m_dWert, 7.0);
    // The entry's element is a copy of g, sharing its parameters until the
    // shift: g keeps its own values.
    EXPECT_EQ(std::as_const(g).m_Parameter[0].m_dWert, 50.0);
    // On side 0 the shift is refused, and the reference point stays at 110 from the shift before.
    s.SetBearbeitungsseite(0);
    EXPECT_FALSE(s.VerschiebenX(10));
    EXPECT_EQ(s.m_Bezugspunkt.x, 110.0);
}

}  // namespace
