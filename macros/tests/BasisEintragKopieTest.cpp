#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "machine/UnitContour.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"

namespace {

// A spindle contour that builds and updates nothing.
class CPlainContour : public CUnitContour {
    DECLARE_DYNCREATE(CPlainContour)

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
IMPLEMENT_DYNCREATE(CPlainContour, CUnitContour)

// Copies of an entry may share its spindle contour, but a contour one of them
// hands out or updates is its own: the others keep theirs as it was.
TEST(BasisEintragKopie, CopiesKeepTheirOwnSpindleContour)
{
    CBasisEintrag source;
    auto contour = std::make_unique<CPlainContour>();
    contour->SetPosition(CVektor(1.0, 2.0, 3.0));
    source.SetSpindelkontur(std::move(contour));
    CBasisEintrag first(source);
    CBasisEintrag second;
    second = source;
    for (const CBasisEintrag* e : {&first, &second}) {
        ASSERT_NE(e->GetSpindelkontur(), nullptr);
        EXPECT_EQ(e->GetSpindelkontur()->GetPosition(), CVektor(1.0, 2.0, 3.0));
        EXPECT_NE(e->GetSpindelkontur(), source.GetSpindelkontur());
    }
    EXPECT_NE(first.GetSpindelkontur(), second.GetSpindelkontur());

    // A change through one entry reaches no other.
    first.GetSpindelkontur()->SetPosition(CVektor(5.0, 0.0, 0.0));
    EXPECT_EQ(source.GetSpindelkontur()->GetPosition(), CVektor(1.0, 2.0, 3.0));
    EXPECT_EQ(second.GetSpindelkontur()->GetPosition(), CVektor(1.0, 2.0, 3.0));
    // An entry copied from one without contour has none.
    second = CBasisEintrag();
    EXPECT_EQ(second.GetSpindelkontur(), nullptr);
}

TEST(BasisEintragKopie, ReevaluatedCopyOfAnEntryThatCannotBeEvaluated)
{
    CBasisEintrag e;
    e.SetBasiselementName("B000071");
    e.SetStatus(0);
    e.m_nAusgeschlossen = 2;
    const std::unique_ptr<CBasisEintrag> copy = e.KopieNeuAuswerten(false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetStatus(), 3);
    EXPECT_NE(copy->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 0);
    EXPECT_EQ(copy->m_nAusgeschlossen, -1);
    // Nothing points into the temporary tables of the evaluation.
    for (int slot : {0, 3, 6})
        EXPECT_TRUE(copy->m_Umgebung.m_pTabellen[slot].Leer()) << slot;
    EXPECT_EQ(copy->m_Umgebung.m_pTabellen[7].Eigene(), &copy->m_T[7]);
    EXPECT_EQ(e.GetStatus(), 0);  // the source stays as it was

    // Evaluating a copy the caller made gives the same entry, in that object.
    auto own = std::make_unique<CBasisEintrag>(e);
    CBasisEintrag* const object = own.get();
    const std::unique_ptr<CBasisEintrag> inPlace = CBasisEintrag::NeuAuswerten(std::move(own), false);
    ASSERT_EQ(inPlace.get(), object);
    EXPECT_EQ(inPlace->GetStatus(), copy->GetStatus());
    EXPECT_EQ(inPlace->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, copy->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr);
    EXPECT_EQ(inPlace->m_nAusgeschlossen, -1);
    for (int slot : {0, 3, 6})
        EXPECT_TRUE(inPlace->m_Umgebung.m_pTabellen[slot].Leer()) << slot;
    EXPECT_EQ(inPlace->m_Umgebung.m_pTabellen[7].Eigene(), &inPlace->m_T[7]);
}

// Free-cut boxes: one not written reads as a new box; one written goes with
// every copy, as the copy's own, and moves with the entry.
TEST(BasisEintragKopie, FreeCutBoxesGoWithCopies)
{
    CBasisEintrag e;
    EXPECT_EQ(e.GetFreischnittquader().Ausdehnvektor, CKollQuader().Ausdehnvektor);
    EXPECT_EQ(e.GetFreiQuaderNachBearbeitung().Einfuegvektor, CKollQuader().Einfuegvektor);

    e.Freischnittquader().AusEckeUndKantenErzeugen(CVektor(10, 0, 0), CVektor(5, 0, 0), CVektor(0, 4, 0),
                                                   CVektor(0, 0, 3));
    e.m_nFreischnittVolumen = 1;
    const CVektor corner = e.GetFreischnittquader().Eckpunkte[0];
    CBasisEintrag copy(e);
    EXPECT_TRUE(copy.HatFreischnittquader());
    EXPECT_EQ(copy.GetFreischnittquader().Eckpunkte[0], corner);
    EXPECT_FALSE(copy.HatFreiQuaderNachBearbeitung());
    EXPECT_EQ(copy.GetFreiQuaderNachBearbeitung().Ausdehnvektor, CKollQuader().Ausdehnvektor);

    // Moving the copy moves its box only.
    ASSERT_TRUE(copy.VerschiebenX(100.0));
    EXPECT_EQ(copy.GetFreischnittquader().Eckpunkte[0], corner + CVektor(100.0, 0.0, 0.0));
    EXPECT_EQ(e.GetFreischnittquader().Eckpunkte[0], corner);

    // An assignment from an entry without boxes, and a reset, leave none.
    copy = CBasisEintrag();
    EXPECT_EQ(copy.GetFreischnittquader().Eckpunkte[0], CKollQuader().Eckpunkte[0]);
    e.Reset();
    EXPECT_FALSE(e.HatFreischnittquader());
    EXPECT_EQ(e.GetFreischnittquader().Eckpunkte[0], CKollQuader().Eckpunkte[0]);
}

TEST(BasisEintragKopie, TraverseRangeGrowsByTheAxesThatHaveValues)
{
    CBasisEintrag e;
    e.VerfahrbereichErweitern(-9999999.0, 5, 7, CVektor(0, 1, 1));
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMinRoh().x, 100000.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMaxRoh().x, -100000.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMinRoh().y, 4.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMaxRoh().y, 4.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMinRoh().z, 6.0);
    e.VerfahrbereichErweitern(3, 10, -9999999.0, CVektor(1, 0, 0));
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMinRoh().x, 2.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMinRoh().y, 4.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMaxRoh().y, 10.0);
    EXPECT_DOUBLE_EQ(e.GetVerfahrbereichMaxRoh().z, 6.0);
}

// A spindle contour that is only there (its unit is all that counts here).
class StummeKontur : public CUnitContour {
public:
    bool KonturErzeugen(CMachine*, const CToolData&, const CSchwenkwinkel&, int) override { return false; }
    bool KonturAktualisieren(CMachine*, CBasisEintrag*, int, const CVektor&) override { return false; }
    int GetStoerbereich(CBasisEintrag&, CBasisStoerbereich*&, const std::vector<CVektor>*, const std::vector<CVektor>*,
                        int) override
    {
        return 2;
    }
};

// The copy for a trial graphic pass is the entry without its machine
// fitting: no spindle contour and no interference regions, the rest as a
// full copy has it, its tables and graphic elements its own. Where the pass
// would refuse the entry (a spindle contour of another unit) there is none.
TEST(BasisEintragKopie, TrialCopyLeavesOutTheMachineFitting)
{
    for (const int contourUnit : {2, 3}) {
        CBasisEintrag e;
        e.SetBasiselementName("B000019");
        e.SetBearbeitungsseite(3);
        e.SetBearbeitungseinheit(2);
        e.m_T[5].resize(6);
        e.m_T[5][4].m_dWert = 12.5;
        e.m_ToolData.m_ToolMax.Write().m_nWzTyp = 1;
        CGraphikElement g;
        g.m_nTyp = 2;
        g.m_Parameter.resize(5);
        e.m_GraphikElemente.push_back(g);
        auto contour = std::make_unique<StummeKontur>();
        contour->m_nEinheit = contourUnit;
        e.SetSpindelkontur(std::move(contour));
        e.m_Stoerbereiche.push_back(std::make_unique<CBasisStoerbereich>());

        const std::unique_ptr<CBasisEintrag> p = e.ProbeKopie();
        if (contourUnit != 2) {
            EXPECT_EQ(p, nullptr);
            CBasisEintrag full(e);
            EXPECT_FALSE(full.GraphikNeuAuswerten());  // the pass refuses the entry the same way
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetSpindelkontur(), nullptr);
        EXPECT_TRUE(p->GetStoerbereiche().empty());
        EXPECT_NE(e.GetSpindelkontur(), nullptr);  // the source keeps its own
        EXPECT_EQ(e.GetStoerbereiche().size(), 1u);
        EXPECT_EQ(p->GetBasiselementName(), "B000019");
        EXPECT_EQ(p->GetBearbeitungsseite(), 3);
        EXPECT_EQ(p->GetBearbeitungseinheit(), 2);
        EXPECT_EQ(p->GetToolData().GetToolType(), 1);
        ASSERT_EQ(p->m_T[5].size(), 6u);
        EXPECT_EQ(p->m_T[5][4].m_dWert, 12.5);
        ASSERT_EQ(p->m_GraphikElemente.size(), 1u);
        EXPECT_EQ(p->m_GraphikElemente[0].m_pEintrag, p.get());
        for (const TabellenZeiger& table : p->m_Umgebung.m_pTabellen) {
            for (const CParameterTabelle& t : e.m_T)
                EXPECT_NE(table.Eigene(), &t);
            EXPECT_NE(table.Eigene(), &e.m_Systemparameter);
        }
    }
}

// A system table of forty parameters, the value of the first one given.
CParameterArray System(double first)
{
    CParameterArray t(40);
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i].m_dWert = static_cast<double>(i);
    t[0].m_dWert = first;
    t[3].m_strName = "a parameter name longer than a short string";
    return t;
}

CParameterArray WithFormula(const char* formula)
{
    CParameterArray t = System(1.0);
    t[2].SetFormel(formula);
    return t;
}

// Entries share an equal system table and copies share their source's; the
// one that changes its table changes its own only. A table that the entry's
// parameter environment points at is its own, in the copies too.
TEST(BasisEintragKopie, SystemTablesSharedUntilOneIsChanged)
{
    const struct {
        const char* what;
        std::function<void(CBasisEintrag& a, CBasisEintrag& b)> make;  // b from a
        bool shared;
    } cases[] = {
        {"equal tables taken",
         [](CBasisEintrag& a, CBasisEintrag& b) {
             a.SetSystemparameter(System(1.0));
             b.SetSystemparameter(System(1.0));
         },
         true},
        {"copied",
         [](CBasisEintrag& a, CBasisEintrag& b) {
             a.SetSystemparameter(System(1.0));
             b = a;
         },
         true},
        {"other tables taken",
         [](CBasisEintrag& a, CBasisEintrag& b) {
             a.SetSystemparameter(System(1.0));
             b.SetSystemparameter(System(-0.0));
             b.Systemparameter()[0].m_dWert = 1.0;
         },
         false},
        {"equal texts set in each table",
         [](CBasisEintrag& a, CBasisEintrag& b) {
             a.SetSystemparameter(WithFormula("x"));
             b.SetSystemparameter(WithFormula("x"));
         },
         true},
        {"tables that differ in a text only",
         [](CBasisEintrag& a, CBasisEintrag& b) {
             a.SetSystemparameter(WithFormula("x"));
             b.SetSystemparameter(WithFormula("y"));
         },
         false},
        {"copied from an entry whose environment refers to its table",
         [](CBasisEintrag& a, CBasisEintrag& b) {
             a.SetSystemparameter(System(1.0));
             a.m_Umgebung.Tabelle(ParameterTabellen::G) = &a.m_Systemparameter;
             b = a;
         },
         true},
        {"copied from an entry whose environment holds its table's address",
         [](CBasisEintrag& a, CBasisEintrag& b) {
             a.SetSystemparameter(System(1.0));
             a.m_Umgebung.Tabelle(ParameterTabellen::G) = &a.Systemparameter();
             b = a;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBasisEintrag a, b;
        c.make(a, b);
        EXPECT_EQ(&a.GetSystemparameter() == &b.GetSystemparameter(), c.shared);
        ASSERT_EQ(b.GetSystemparameter().size(), 40u);
        EXPECT_EQ(b.GetSystemparameter()[0].m_dWert, 1.0);
        EXPECT_EQ(b.GetSystemparameter()[3].m_strName, a.GetSystemparameter()[3].m_strName);
        if (const TabellenZeiger& g = b.m_Umgebung.Tabelle(ParameterTabellen::G); !g.Leer()) {
            EXPECT_EQ(g.Eigene(), &b.m_Systemparameter);  // the copy's environment refers to its own table
        }

        // A change through either reaches not the other, nor a third copy.
        const CBasisEintrag third(a);
        b.Systemparameter()[0].m_dWert = 5.0;
        EXPECT_EQ(a.GetSystemparameter()[0].m_dWert, 1.0);
        EXPECT_EQ(third.GetSystemparameter()[0].m_dWert, 1.0);
        a.Tabelle(6)[1].m_dWert = 7.0;
        EXPECT_EQ(b.GetSystemparameter()[1].m_dWert, 1.0);
        EXPECT_EQ(third.GetSystemparameter()[1].m_dWert, 1.0);
        // Nor a change through the environment.
        if (CParameterArray* g = a.m_Umgebung.Tabelle(ParameterTabellen::G)) {
            (*g)[2].m_dWert = 9.0;
            EXPECT_EQ(a.GetSystemparameter()[2].m_dWert, 9.0);
            EXPECT_EQ(b.GetSystemparameter()[2].m_dWert, 2.0);
            EXPECT_EQ(third.GetSystemparameter()[2].m_dWert, 2.0);
        }
    }
}

// Entries on several threads take equal tables and change their own while
// others read theirs: no change reaches another entry.
TEST(BasisEintragKopie, SystemTablesAcrossThreads)
{
    constexpr int kThreads = 8;
    std::vector<CBasisEintrag> entries(kThreads);
    std::vector<int> wrong(kThreads, 0);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                CBasisEintrag& e = entries[static_cast<std::size_t>(t)];
                for (int r = 0; r < 200; ++r) {
                    e.SetSystemparameter(System(1.0));
                    e.SetOffsetparameter(System(1.0));
                    if (t % 2 == 0) {
                        e.Systemparameter()[0].m_dWert = t;
                        e.m_T[7][0].m_dWert = t;
                    } else if (std::as_const(e).GetSystemparameter()[0].m_dWert != 1.0 ||
                               std::as_const(e).m_T[7][0].m_dWert != 1.0) {
                        ++wrong[static_cast<std::size_t>(t)];
                    }
                }
            });
    }
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0);
        EXPECT_EQ(entries[static_cast<std::size_t>(t)].GetSystemparameter()[0].m_dWert, t % 2 == 0 ? t : 1.0);
        EXPECT_EQ(entries[static_cast<std::size_t>(t)].m_T[7][0].m_dWert, t % 2 == 0 ? t : 1.0);
    }
}

// An entry with variables (T2, letter V), coordinates (T4, letter U) and
// base-element parameters (T5) of its own.
CBasisEintrag MitTabellen()
{
    CBasisEintrag e;
    e.m_T[2] = System(1.0);
    e.m_T[4] = System(2.0);
    e.m_T[5] = System(3.0);
    return e;
}

std::string Zuweisung(const std::string& rest)
{
    return "Parameter Zuweisung:Wert:keine Achszuordnung:4:" + rest;
}

// Copies share every table of their source; a change to a copy's table,
// through the table or through the copy's parameter environment, is the
// copy's own. Reading through the environment shares on.
TEST(BasisEintragKopie, ParameterTablesSharedUntilOneIsChanged)
{
    const struct {
        const char* what;
        std::size_t table;
        std::function<void(CBasisEintrag& e)> change;  // sets parameter 0 of the table to 9
    } cases[] = {
        {"by index", 5, [](CBasisEintrag& e) { e.m_T[5][0].m_dWert = 9.0; }},
        {"by table number", 4, [](CBasisEintrag& e) { e.Tabelle(4)[0].m_dWert = 9.0; }},
        {"by iteration", 2,
         [](CBasisEintrag& e) {
             for (CParameterEintrag& p : e.m_T[2])
                 if (&p == &e.m_T[2].Lesen()[0])
                     p.m_dWert = 9.0;
         }},
        {"by an assignment line", 2,
         [](CBasisEintrag& e) {
             CParameterEintrag halter;
             CHWQFehlerInfo f;
             ASSERT_EQ(halter.ParameterZuweisungAuswerten(Zuweisung("V0 = U1 + 8"), e.m_Umgebung, 0, f, true, false),
                       0);
         }},
        {"through the environment", 4,
         [](CBasisEintrag& e) { (*e.m_Umgebung.Tabelle(ParameterTabellen::U))[0].m_dWert = 9.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool changeCopy : {true, false}) {
            SCOPED_TRACE(changeCopy ? "the copy changed" : "the source changed");
            CBasisEintrag source = MitTabellen();
            CBasisEintrag copy(source);
            for (std::size_t i = 0; i < source.m_T.size(); ++i)
                EXPECT_EQ(copy.m_T[i].TeiltMit(source.m_T[i]), !source.m_T[i].empty()) << i;
            // Reading through the environment takes nothing apart.
            CParameterEintrag ergebnis;
            std::size_t pos = 0;
            CHWQFehlerInfo f;
            ASSERT_EQ(CParameterEintrag::AusdruckAuswerten("V3 + U4", pos, ergebnis, std::as_const(copy).m_Umgebung, 0,
                                                           "", f),
                      0);
            EXPECT_EQ(ergebnis.m_dWert, 7.0);
            EXPECT_TRUE(copy.m_T[2].TeiltMit(source.m_T[2]));

            CBasisEintrag& changed = changeCopy ? copy : source;
            const CBasisEintrag& other = changeCopy ? source : copy;
            c.change(changed);
            EXPECT_EQ(changed.m_T[c.table].Lesen()[0].m_dWert, 9.0);
            EXPECT_EQ(other.m_T[c.table][0].m_dWert, c.table == 5 ? 3.0 : c.table == 4 ? 2.0 : 1.0);
            EXPECT_FALSE(copy.m_T[c.table].TeiltMit(source.m_T[c.table]));
            // The other tables are still shared, and the environments refer to their own entry's tables.
            for (std::size_t i : {2u, 4u, 5u}) {
                if (i != c.table) {
                    EXPECT_TRUE(copy.m_T[i].TeiltMit(source.m_T[i])) << i;
                }
            }
            EXPECT_EQ(copy.m_Umgebung.Tabelle(ParameterTabellen::V).Eigene(), &copy.m_T[2]);
            EXPECT_EQ(source.m_Umgebung.Tabelle(ParameterTabellen::V).Eigene(), &source.m_T[2]);
        }
    }
}

// A shared table that takes an equal table stays shared; one that takes a
// table differing in anything, a value's sign or a text included, takes its
// own and leaves the other copy as it was. Taken by assignment or by Nehmen,
// and by Nehmen into a table held alone.
TEST(BasisEintragKopie, TableTakingAnEqualTableStaysShared)
{
    const struct {
        const char* what;
        std::function<void(CParameterArray& t)> change;
        bool shared;
    } cases[] = {
        {"equal", [](CParameterArray&) {}, true},
        {"a value", [](CParameterArray& t) { t[39].m_dWert = 0.5; }, false},
        {"the sign of a zero", [](CParameterArray& t) { t[0].m_dWert = -0.0; }, false},
        {"a formula", [](CParameterArray& t) { t[2].SetFormel("x"); }, false},
        {"a name", [](CParameterArray& t) { t[5].m_strName = "n"; }, false},
        {"the length", [](CParameterArray& t) { t.pop_back(); }, false},
    };
    for (const auto& c : cases)
        for (const bool nehmen : {false, true}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(nehmen);
            CBasisEintrag a;
            a.m_T[7] = System(0.0);
            CBasisEintrag b(a);
            CParameterArray taken = System(0.0);
            c.change(taken);
            if (nehmen)
                b.m_T[7].Nehmen(taken);
            else
                b.m_T[7] = taken;
            EXPECT_EQ(b.m_T[7].TeiltMit(a.m_T[7]), c.shared);
            EXPECT_TRUE(GleicheParameterTabellen(b.m_T[7], taken));
            EXPECT_TRUE(GleicheParameterTabellen(a.m_T[7], System(0.0)));
            CParameterTabelle allein = System(0.0);
            allein.Nehmen(taken);
            EXPECT_TRUE(GleicheParameterTabellen(allein, taken));
        }
}

// New entries share their empty offset table (T1); entries that take equal
// offset parameters (T7) share them; a switch that sets the value a shared
// table holds already leaves it shared. A change to one entry's table reaches
// no other.
TEST(BasisEintragKopie, NewAndTakenTablesShared)
{
    CBasisEintrag a, b;
    EXPECT_TRUE(a.m_T[1].TeiltMit(b.m_T[1]));
    ASSERT_EQ(a.m_T[1].size(), 9u);
    a.m_T[1][0].m_dWert = 4.0;
    EXPECT_EQ(b.m_T[1][0].m_dWert, 0.0);
    EXPECT_EQ(CBasisEintrag().m_T[1][0].m_dWert, 0.0);

    a.SetOffsetparameter(System(3.0));
    b.SetOffsetparameter(System(3.0));
    EXPECT_TRUE(a.m_T[7].TeiltMit(b.m_T[7]));
    b.m_T[7][0].m_dWert = 5.0;
    EXPECT_EQ(a.m_T[7][0].m_dWert, 3.0);
    b.SetOffsetparameter(System(-0.0));
    EXPECT_FALSE(a.m_T[7].TeiltMit(b.m_T[7]));
    EXPECT_EQ(std::bit_cast<uint64_t>(b.m_T[7][0].m_dWert), std::bit_cast<uint64_t>(-0.0));

    // "B000071": the switch is parameter 12 of the base-element parameters.
    for (const double before : {1.0, 0.0}) {
        SCOPED_TRACE(before);
        CBasisEintrag e;
        e.SetBasiselementName("B000071");
        CParameterArray basis(14);
        basis[12].m_dWert = before;
        e.m_T[5] = basis;
        CBasisEintrag copy(e);
        copy.SchalterSetzen(1, 0);
        EXPECT_EQ(std::as_const(copy).m_T[5][12].m_dWert, 1.0);
        EXPECT_EQ(copy.m_T[5].TeiltMit(e.m_T[5]), before == 1.0);
        EXPECT_EQ(e.m_T[5][12].m_dWert, before);
    }
}

// Copies of one entry on several threads: each changes its own tables
// (through the environment and by index) while the others read theirs, and
// no change reaches another copy or the source.
TEST(BasisEintragKopie, ParameterTablesAcrossThreads)
{
    constexpr int kThreads = 8;
    const CBasisEintrag source = MitTabellen();
    std::vector<CBasisEintrag> copies(kThreads, source);
    std::vector<int> wrong(kThreads, 0);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                CBasisEintrag& e = copies[static_cast<std::size_t>(t)];
                for (int r = 0; r < 200; ++r) {
                    e = source;
                    if (t % 2 == 0) {
                        CParameterEintrag halter;
                        CHWQFehlerInfo f;
                        if (halter.ParameterZuweisungAuswerten(Zuweisung("V0 = " + std::to_string(t)), e.m_Umgebung, 0,
                                                               f, true, false) != 0)
                            ++wrong[static_cast<std::size_t>(t)];
                        e.m_T[5][1].m_dWert = t;
                    } else if (std::as_const(e).m_T[2][0].m_dWert != 1.0 || std::as_const(e).m_T[5][1].m_dWert != 1.0) {
                        ++wrong[static_cast<std::size_t>(t)];
                    }
                }
            });
    }
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        const CBasisEintrag& e = copies[static_cast<std::size_t>(t)];
        EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0);
        EXPECT_EQ(e.m_T[2][0].m_dWert, t % 2 == 0 ? t : 1.0);
        EXPECT_EQ(e.m_T[5][1].m_dWert, t % 2 == 0 ? t : 1.0);
    }
    EXPECT_EQ(source.m_T[2][0].m_dWert, 1.0);
    EXPECT_EQ(source.m_T[5][1].m_dWert, 1.0);
}

std::unique_ptr<CUnitContour> ContourAt(const CVektor& position)
{
    auto c = std::make_unique<CPlainContour>();
    c->m_Quader.emplace_back(CVektor(0.0, 0.0, 0.0), CVektor(1.0, 2.0, 3.0));
    c->SetPosition(position);
    return c;
}

// Entries whose spindle contours ended equal read one record, and a change
// through one of them reaches no other.
TEST(SpindelkonturTeilen, EqualContoursShareUntilOneChanges)
{
    const CVektor p(31.0, 32.0, 33.0);
    CBasisEintrag a, b, c;
    a.SetSpindelkontur(ContourAt(p));
    b.SetSpindelkontur(ContourAt(p));
    c.SetSpindelkontur(ContourAt(CVektor(34.0, 0.0, 0.0)));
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

// New entries share the start requirement records and copies their source's;
// the one that changes a record changes its own only. Resetting the
// requirement keeps the fields it does not reset.
TEST(BasisEintragKopie, RequirementRecordsSharedUntilOneIsChanged)
{
    const CBasisEintrag fresh;
    CBasisEintrag a;
    EXPECT_TRUE(a.m_ToolData.m_ToolMin.SharesWith(fresh.m_ToolData.m_ToolMin));
    EXPECT_EQ(a.m_ToolData.m_ToolMin->m_dRadius1, -100000.0);
    EXPECT_EQ(a.m_ToolData.m_ToolMax->m_dRadius1, 100000.0);

    a.m_ToolData.m_ToolMax.Write().m_nWzTyp = 4;
    a.m_ToolData.m_ToolMax.Write().m_strArtikelNr = "an article number longer than a short string";
    CBasisEintrag b(a);
    EXPECT_TRUE(b.m_ToolData.m_ToolMax.SharesWith(a.m_ToolData.m_ToolMax));
    b.m_ToolData.m_ToolMax.Write().m_nWzTyp = 2;
    EXPECT_EQ(a.GetToolData().GetToolType(), 4);
    EXPECT_EQ(b.GetToolData().GetToolType(), 2);
    EXPECT_EQ(fresh.GetToolData().GetToolType(), -1);
    // An assigned entry takes the source's records in place of its own.
    CBasisEintrag c;
    c = b;
    EXPECT_TRUE(c.m_ToolData.m_ToolMax.SharesWith(b.m_ToolData.m_ToolMax));
    EXPECT_EQ(c.GetToolData().GetToolType(), 2);

    b.m_ToolData.ResetRequirement();
    EXPECT_EQ(b.GetToolData().GetToolType(), -1);
    EXPECT_EQ(b.m_ToolData.m_ToolMax->m_strArtikelNr, a.m_ToolData.m_ToolMax->m_strArtikelNr);
    EXPECT_EQ(a.GetToolData().GetToolType(), 4);
}

// Clearing the free depth sets the tip length to +0.0 in the entry's own
// record: a -0.0 there is written over, however equal it compares, and the
// copy it shares the record with keeps its value.
TEST(BasisEintragKopie, ClearedFreeDepthIsPositiveZeroInTheEntryOnly)
{
    for (const double vorher : {-0.0, 0.0, 7.5}) {
        SCOPED_TRACE(vorher);
        CBasisEintrag a;
        a.m_ToolData.m_ToolMax.Write().m_dSpitzenlaenge = vorher;
        CBasisEintrag b(a);
        b.GraphikelementeUndFreitiefeLeeren();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(b.m_ToolData.m_ToolMax->m_dSpitzenlaenge),
                  std::bit_cast<std::uint64_t>(0.0));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.m_ToolData.m_ToolMax->m_dSpitzenlaenge),
                  std::bit_cast<std::uint64_t>(vorher));
    }
}

// A new entry is not reset member by member: it must hold what a reset one
// holds, its parameter environment bound to its own tables.
TEST(BasisEintragKopie, ANewEntryHoldsWhatAResetOneHolds)
{
    CBasisEintrag fresh;
    CBasisEintrag reset;
    reset.SetStatus(0);
    reset.SetBasiselementName("B000019");
    reset.SetBearbeitungsseite(4);
    reset.SetEinheit(2);
    reset.SetSchwenkwinkel(10.0, 20.0, 30.0);
    reset.KandidatMerken(3, 1);
    reset.m_nEinstellungsTabellenPosition = 5;
    reset.m_nTeilabschnittIndex = 2;
    reset.m_nBearbeitungseinheit = 1;
    reset.m_Richtung = CVektor(1.0, 0.0, 0.0);
    reset.m_VerfahrbereichMinRoh = CVektor(1.0, 1.0, 1.0);
    reset.m_SeitenAchsen[3] = {0, 0, 0, 0, 0};
    reset.Tabelle(1).resize(3);
    reset.FehlerInfo().m_FehlerDaten.m_nFehlerNr = 1080;
    reset.Reset();

    for (const CBasisEintrag* e : {&fresh, &reset}) {
        SCOPED_TRACE(e == &fresh ? "new" : "reset");
        EXPECT_EQ(e->GetStatus(), 3);
        EXPECT_EQ(e->GetBasiselementName(), "");
        EXPECT_EQ(e->GetBearbeitungsseite(), 1);
        EXPECT_EQ(e->GetEinheit(), -1);
        EXPECT_EQ(e->GetKandidat(), -1);
        EXPECT_EQ(e->m_dA, CSchwenkwinkel::kUnset);
        EXPECT_EQ(e->m_dC, CSchwenkwinkel::kUnset);
        EXPECT_EQ(e->m_nEinstellungsTabellenPosition, -1);
        EXPECT_EQ(e->m_nTeilabschnittIndex, -1);
        EXPECT_EQ(e->GetBearbeitungseinheit(), -1);
        EXPECT_EQ(e->GetRichtungsvektor(), CVektor(0.0, 0.0, 1.0));
        EXPECT_EQ(e->GetVerfahrbereichMinRoh(), CVektor(100000.0, 100000.0, 100000.0));
        EXPECT_EQ(e->GetFehlerInfo(), nullptr);
        EXPECT_EQ(e->GetOffsetTabelle().size(), 9U);
        for (int s = 1; s <= 6; ++s)
            EXPECT_EQ(e->m_SeitenAchsen[static_cast<size_t>(s)], (std::array<int, 5>{s, 0, 1, 2, 3}));
    }
    // The environment writes into the entry's own offset table.
    CParameterArray* offsets = fresh.m_Umgebung.m_pTabellen[4].Schreiben();
    ASSERT_NE(offsets, nullptr);
    (*offsets)[0].m_dWert = 7.0;
    EXPECT_DOUBLE_EQ(fresh.GetOffsetTabelle()[0].m_dWert, 7.0);
    EXPECT_EQ(reset.GetOffsetTabelle()[0].m_dWert, 0.0);
}
