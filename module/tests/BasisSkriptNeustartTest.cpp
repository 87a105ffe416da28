// The main pass at the tool line of an entry without a unit: the machine
// sets the unit, and the lines before are read again from the start unless
// that would come to the same.

#include <string>

#include "foundation/ErrorTable.h"
#include "module/tests/BasisTestSupport.h"

namespace {

using krvtest::BasisFixture;
using krvtest::Satz;

class BasisNeustartTest : public BasisFixture {};

TEST_F(BasisNeustartTest, TheLinesBeforeTheToolLineCountAsReadTwice)
{
    const std::string kopf = "Bearbeitungsseite:oben\n"
                             "zul\xE4ssige Bearbeitungsseiten:oben\n"
                             "zul\xE4ssige Spiegelachsen:keine\n"
                             "Anzahl Variablen-Parameter:1\n";
    const std::string position = "Parameter Definition:X:X-Relativ:2:::0:\n"
                                 "Parameter Definition:Y:Y-Relativ:2:::0:\n"
                                 "Parameter Definition:Z:Z-Relativ:2:::0:\n";
    // The tool type is unknown: the run stops at that line, after the
    // restart if there is one.
    const std::string werkzeug = "Werkzeugparameter\nWZ-Typ:Hammer\n";
    // The entry's own base table: the evaluated one, with another X, with
    // another first name, or none (then none is put back).
    enum class Eigene { Gleich, AnderesX, AndererName, Keine };
    struct Fall {
        const char* name;
        std::string script;
        double laenge;  // the fourth base value (none when 0)
        Eigene eigene;
        int nr;              // the error the run stops with
        int zeile;           // at that line
        double v0;           // the variable the lines before counted up
        double x;            // the element position in X
        const char* erster;  // the first base parameter's name afterwards
    };
    const std::string drei = kopf + "Anzahl Basiselement Parameter:3\n" + position;
    const std::string vier = kopf + "Anzahl Basiselement Parameter:4\n" + position +
                             "Parameter Definition:L:keine Achszuordnung:2::5:0:RA1\n";
    const Fall faelle[] = {
        // The base table comes back as the entry's with other names only,
        // which the definitions give again.
        {"nur Namen", drei + werkzeug, 0, Eigene::Gleich, 1063, 10, 0, 25, "X"},
        // The entry's own X is read again.
        {"eigenes X", drei + werkzeug, 0, Eigene::AnderesX, 1063, 10, 0, 40, "X"},
        // No definition gives the entry's own name again.
        {"eigener Name ohne Definitionen", kopf + werkzeug, 0, Eigene::AndererName, 1063, 6, 0, 0, "eigen"},
        // An assignment before the tool line counts twice.
        {"Zuweisung davor", drei + "Parameter Zuweisung:n:keine Achszuordnung:4:V0 = V0 + 1\n" + werkzeug, 0,
         Eigene::Gleich, 1063, 11, 2, 25, "X"},
        // An absolute source made the value positive; read again it is
        // above the maximum.
        {"absolute Quelle", vier + werkzeug, -8, Eigene::Keine, krv::kErrDefinitionAboveMaximum, 9, 0, 25, "X"},
        // Positive, the absolute source changes nothing.
        {"absolute Quelle positiv", vier + werkzeug, 4, Eigene::Keine, 1063, 11, 0, 25, "X"},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string name = "T" + std::to_string(900 + n++);
        Script(name, f.script);
        Satz s;
        if (f.laenge != 0)
            s.Basis({{25, 2}, {10, 2}, {0, 2}, {f.laenge, 2}});
        else
            s.Basis({{25, 2}, {10, 2}, {0, 2}});
        CBasisEintrag e = Entry(name);
        ASSERT_EQ(e.GetEinheit(), -1);
        e.m_T[5] = f.eigene == Eigene::Keine ? CParameterArray() : s.basis;
        if (f.eigene == Eigene::AnderesX)
            e.m_T[5][0].m_dWert = 40;
        if (f.eigene == Eigene::AndererName)
            e.m_T[5][0].m_strName = "eigen";
        EXPECT_EQ(e.SkriptAuswerten(s.Get(), 8), 1);
        EXPECT_EQ(e.GetEinheit(), 0);
        EXPECT_EQ(e.GetStatus(), 3);
        EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, f.nr);
        EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nZeile, f.zeile);
        ASSERT_EQ(e.m_T[2].size(), 1u);
        EXPECT_EQ(e.m_T[2][0].m_dWert, f.v0);
        EXPECT_EQ(e.GetElementPosition().x, f.x);
        EXPECT_EQ(s.basis[0].m_strName, f.erster);
    }
}

}  // namespace
