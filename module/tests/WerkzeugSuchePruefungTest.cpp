// The tool search's keep and disc checks through the NC program's services:
// a place the NC program objects to is not taken, a disc is taken only with
// a positive clearance, which goes to G13.

#include <set>

#include <gtest/gtest.h>

#include "module/tests/BasisTestSupport.h"

namespace {

using krvtest::Satz;

// Services whose NC program refuses some places and gives a fixed clearance.
class PruefendeDienste : public krvtest::FakeDienste {
public:
    bool WerkzeugplatzPruefen(CBasisEintrag& entry, const CToolPlace& place, int) override
    {
        ++gefragt;
        // As the NC program's check sets the entry's swivel angles for the place.
        if (markieren)
            entry.SetSchwenkwinkel(place.m_nPlatzNr, 0.0, 0.0);
        return verboten.count(place.m_nPlatzNr) == 0;
    }
    bool WerkzeugFreiraumBerechnen(CBasisEintrag&, double& freiraum, double, const CToolPlace&) override
    {
        if (!mitFreiraum)
            return false;
        freiraum = this->freiraum;
        return true;
    }
    std::set<int> verboten;
    bool markieren = false;
    bool mitFreiraum = false;
    double freiraum = 0.0;
    int gefragt = 0;
};

class WerkzeugSuchePruefung : public krvtest::BasisFixture {
protected:
    void SetUp() override { krv::SetBasisEintragDienste(&pruefend_); }

    // Evaluates the example script with its parameters under the services given.
    CBasisEintrag Auswerten(const std::string& name, const std::vector<double>& werte, Satz& s)
    {
        s.basis.clear();
        for (size_t i = 0; i < werte.size(); ++i) {
            CParameterEintrag p;
            p.m_dWert = werte[i];
            p.m_nEinheit = name == "B000024" && i == 10 ? 4 : 2;
            p.m_nAchse = i == 0 ? 0 : i == 1 ? 2 : i == 2 ? 4 : 30;
            s.basis.push_back(p);
        }
        CBasisEintrag e = Entry(name);
        e.Auswerten(s.Get(), nullptr, true, true);
        return e;
    }

    PruefendeDienste pruefend_;
};

const std::vector<double> kBohrung = {100, 20, 0, 8.5, 0, 12};
// Position, cut vectors A (depth) and B (length), free cut, approach.
const std::vector<double> kSaegeschnitt = {1000, 0, 0, 0, 0, -80, 0, 100, 0, 0, 1};

TEST_F(WerkzeugSuchePruefung, KeepCheckOfTheNcProgramDecidesWhichPlaceIsTaken)
{
    Satz s;
    CBasisEintrag frei = Auswerten("B000001", kBohrung, s);
    ASSERT_EQ(frei.GetStatus(), 0);
    ASSERT_EQ(frei.GetWerkzeugplatz().m_nPlatzNr, 4);
    EXPECT_GT(pruefend_.gefragt, 0);

    // The NC program objects to the drill's place: the search does not take it.
    pruefend_.verboten = {4};
    Satz s2;
    CBasisEintrag ohne = Auswerten("B000001", kBohrung, s2);
    EXPECT_NE(ohne.GetWerkzeugplatz().m_nPlatzNr, 4);
    if (!ohne.GetWerkzeugplatz().IsValid()) {
        EXPECT_EQ(ohne.GetStatus(), 2);
        EXPECT_EQ(ohne.FehlerInfo().m_FehlerDaten.m_nFehlerNr, 1070);
    }
}

TEST_F(WerkzeugSuchePruefung, DiscCheckTakesTheClearanceOrRefusesTheDisc)
{
    struct Fall {
        const char* was;
        bool mitFreiraum;
        double freiraum;
        bool gefunden;
        double g13;  // expected G13 when found
    };
    const Fall faelle[] = {
        {"clearance 37.5", true, 37.5, true, 37.5},
        {"the holder covers the disc", true, 0.0, false, 0.0},
        {"no clearance from the NC program", false, 0.0, true, -1.0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        pruefend_.mitFreiraum = f.mitFreiraum;
        pruefend_.freiraum = f.freiraum;
        Satz s;
        s.system[13].m_dWert = -1.0;
        CBasisEintrag e = Auswerten("B000024", kSaegeschnitt, s);
        if (f.gefunden) {
            EXPECT_EQ(e.GetStatus(), 0) << e.FehlerInfo().m_FehlerDaten.m_nFehlerNr;
            EXPECT_EQ(e.GetWerkzeugplatz().m_nPlatzNr, 1);
            EXPECT_DOUBLE_EQ(s.system[13].m_dWert, f.g13);
        } else {
            EXPECT_FALSE(e.GetWerkzeugplatz().IsValid());
            EXPECT_EQ(e.GetStatus(), 2);
            EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, 1070);
            EXPECT_DOUBLE_EQ(s.system[13].m_dWert, -1.0);  // no clearance is left behind
        }
    }
}

// The keep check sets the entry's swivel angles, and the entry keeps those
// of the last check the search makes: of the place taken, or without one of
// the last mill asked, also where the measures rule a mill out before and
// where the place taken was not the last one kept.
// The example's mills: places 6, 7 and 8 with radius 2.5, 4 and 6; a pocket
// asks for a radius of a quarter up to half its diameter, and the search
// takes the widest mill that fits unless another place goes first.
TEST_F(WerkzeugSuchePruefung, TheEntryKeepsTheSwivelAnglesOfTheLastKeepCheck)
{
    struct Fall {
        const char* was;
        double durchmesser;
        std::set<int> verboten;
        int vorrang;  // the place that goes first, 0 none
        int platz;    // taken, -1 none
        double a;     // the entry's swivel angle A: the place last asked
    };
    const Fall faelle[] = {
        {"the last mill ruled out, the one before taken", 8.0, {}, 0, 7, 7.0},
        {"the first mill ruled out, the last taken", 12.0, {}, 0, 8, 8.0},
        {"the last mill refused, the one before taken", 12.0, {8}, 0, 7, 7.0},
        {"the one before the last kept goes first", 12.0, {}, 7, 7, 7.0},
        {"every mill ruled out", 50.0, {}, 0, -1, 8.0},
    };
    auto auswerten = [this](double durchmesser, const CToolPlace* vorrang) {
        Satz s;
        s.Basis({{100, 2},
                 {20, 2},
                 {0, 2},
                 {0, 4},
                 {0, 4},
                 {1, 4},
                 {1, 4},
                 {0, 4},
                 {0, 4},
                 {durchmesser, 2},
                 {10, 2},
                 {0, 4},
                 {0, 4}});
        CBasisEintrag e = Entry("B000071");
        if (vorrang != nullptr)
            e.GetToolData().SetPriorityToolPlace(*vorrang, 1, nullptr);
        e.Auswerten(s.Get(), nullptr, true, true);
        return e;
    };
    // The mills' stock, from a search that takes one.
    const CToolPlace fraeser = auswerten(12.0, nullptr).GetWerkzeugplatz();
    ASSERT_TRUE(fraeser.IsValid());
    pruefend_.markieren = true;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        pruefend_.verboten = f.verboten;
        CToolPlace vorrang = fraeser;
        vorrang.m_nPlatzNr = f.vorrang;
        vorrang.m_nZusatz = 0;
        CBasisEintrag e = auswerten(f.durchmesser, f.vorrang != 0 ? &vorrang : nullptr);
        EXPECT_EQ(e.GetStatus(), f.platz == -1 ? 2 : 0) << e.FehlerInfo().m_FehlerDaten.m_nFehlerNr;
        EXPECT_EQ(e.GetWerkzeugplatz().m_nPlatzNr, f.platz);
        CSchwenkwinkel w;
        ASSERT_TRUE(e.GetSchwenkwinkel(w));
        EXPECT_EQ(w.A, f.a);
    }
}

}  // namespace
