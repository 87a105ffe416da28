// Failures of the base-element script reader carry a named error number.

#include <gtest/gtest.h>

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

}  // namespace
