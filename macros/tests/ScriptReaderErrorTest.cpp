// Failures of the base-element script reader carry a named error number.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/GlobalMachineManager.h"
#include "macros/BasisSkriptLeser.h"

namespace {

TEST(ScriptReaderErrorTest, ApproachCheckWithoutMachineManagerFailsWithANumber)
{
    ASSERT_EQ(g_pGlobalMachineManager, nullptr);
    CBasisEintrag e(8);
    CParameterArray arbeit(24), system(40), offset(13), basis;
    const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
    krv::basis::Leser leser(e, satz);
    EXPECT_FALSE(leser.AnfahrwegPruefen());
    EXPECT_EQ(e.GetStatus(), 3);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, krv::kErrMachineCheckFailed);
}

TEST(ScriptReaderErrorTest, BlockSelectionNamesABlockByIndexAndName)
{
    CBasisEintrag e(8);
    CParameterArray arbeit(24), system(40), offset(13), basis;
    const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
    std::vector<CBasisEintragBlock> blocks(2);
    blocks[0].m_strName = "Bohren";
    blocks[1].m_strName = "Fraesen";
    struct Case {
        const char* what;
        short axis;
        double value;
        const char* name;
        int block;  // -1: refused
        krv::ErrorNumber error;
    } cases[] = {
        {"second block", 30, 1.0, "Fraesen", 1, krv::kErrNone},
        {"fraction truncated", 30, 0.9, "Bohren", 0, krv::kErrNone},
        {"not a selection axis", 20, 1.0, "Fraesen", -1, krv::kErrGraphicBlockSelectionOutOfRange},
        {"negative index", 30, -1.0, "Bohren", -1, krv::kErrGraphicBlockSelectionOutOfRange},
        {"index past the blocks", 30, 2.0, "Fraesen", -1, krv::kErrGraphicBlockSelectionOutOfRange},
        {"name of another block", 30, 0.0, "Fraesen", -1, krv::kErrGraphicBlockSelectionName},
    };
    for (const Case& c : cases) {
        krv::basis::Leser leser(e, satz);
        CParameterEintrag sel;
        sel.m_nAchse = c.axis;
        sel.m_dWert = c.value;
        sel.m_strName = c.name;
        e.FehlerInfo().m_FehlerDaten.m_nFehlerNr = krv::kErrNone;
        const CBasisEintragBlock* found = leser.GewaehlterBlock(sel, blocks, krv::kErrGraphicBlockSelectionOutOfRange,
                                                                krv::kErrGraphicBlockSelectionName);
        if (c.block < 0) {
            EXPECT_EQ(found, nullptr) << c.what;
            EXPECT_EQ(e.GetStatus(), 3) << c.what;
        } else {
            EXPECT_EQ(found, &blocks[static_cast<std::size_t>(c.block)]) << c.what;
        }
        EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, c.error) << c.what;
    }
}

// The definitions section after "Anzahl Basiselement Parameter": how it ends,
// which line it hands back, and the line number and text its errors name.
TEST(ScriptReaderErrorTest, DefinitionSectionEndsAndErrorsNameTheirLine)
{
    const std::string header = "Anzahl Basiselement Parameter:";
    const std::string bad = "Parameter Definition:x";
    struct Case {
        const char* what;
        int count;  // the header's number and the base table's size
        std::vector<std::string> lines;
        krv::basis::Leser::Ende ende;
        std::string line;  // what line holds afterwards
        krv::ErrorNumber error;
        int zeile;          // lines counted
        std::string text3;  // the error's line text
    } cases[] = {
        {"nothing follows", 0, {}, krv::basis::Leser::Ende::Dateiende, header + "0", krv::kErrNone, 0, ""},
        {"another key ends it",
         0,
         {"Anzahl Variablen:1", "x"},
         krv::basis::Leser::Ende::Zeile,
         "Anzahl Variablen:1",
         krv::kErrNone,
         1,
         ""},
        {"an empty line ends it", 0, {"", "x"}, krv::basis::Leser::Ende::Weiter, "", krv::kErrNone, 1, ""},
        {"one too many", 0, {bad}, krv::basis::Leser::Ende::Stopp, bad, krv::kErrScriptTooManyDefinitions, 1, ""},
        {"too few at the end",
         2,
         {},
         krv::basis::Leser::Ende::Stopp,
         header + "2",
         krv::kErrScriptTooFewDefinitions,
         0,
         ""},
        {"too few before a key",
         2,
         {"Ende"},
         krv::basis::Leser::Ende::Stopp,
         "Ende",
         krv::kErrScriptTooFewDefinitions,
         1,
         "Ende"},
    };
    for (const Case& c : cases) {
        CBasisEintrag e(8);
        CParameterArray arbeit(24), system(40), offset(13), basis(static_cast<std::size_t>(c.count));
        const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
        krv::basis::Leser leser(e, satz);
        leser.cursor_ = krv::basis::Cursor(std::make_shared<const std::vector<std::string>>(c.lines));
        std::string line = header + std::to_string(c.count);
        EXPECT_EQ(leser.BasisParameter(line), c.ende) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
        const CFehlerDaten& d = e.FehlerInfo().m_FehlerDaten;
        EXPECT_EQ(d.m_nFehlerNr, c.error) << c.what;
        EXPECT_EQ(e.m_nAktuelleZeile, c.zeile) << c.what;
        if (c.error != krv::kErrNone) {
            EXPECT_EQ(d.m_nZeile, c.zeile) << c.what;
            EXPECT_EQ(d.m_strText3, c.text3) << c.what;
        }
    }
    // A definition that does not read stops the run naming its line; the
    // line after it is not read.
    CBasisEintrag e(8);
    CParameterArray arbeit(24), system(40), offset(13), basis(1);
    const BasisParameterSatz satz{&arbeit, &system, &offset, &basis};
    krv::basis::Leser leser(e, satz);
    leser.cursor_ =
        krv::basis::Cursor(std::make_shared<const std::vector<std::string>>(std::vector<std::string>{bad, "x"}));
    std::string line = header + "1";
    EXPECT_EQ(leser.BasisParameter(line), krv::basis::Leser::Ende::Stopp);
    EXPECT_EQ(line, bad);
    EXPECT_NE(e.FehlerInfo().m_FehlerDaten.m_nFehlerNr, krv::kErrNone);
    EXPECT_EQ(e.FehlerInfo().m_FehlerDaten.m_strText3, bad);
    EXPECT_EQ(e.m_nAktuelleZeile, 1);
    EXPECT_EQ(leser.cursor_.Position(), 1u);
}

}  // namespace
