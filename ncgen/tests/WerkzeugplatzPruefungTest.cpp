// The NC program's tool-place check of an entry, as the tool search asks it:
// a new program without machine copy, reading the machine through its proxy.

#include <gtest/gtest.h>

#include "frame/StoerkonturDatei.h"
#include "macros/BasisEintrag.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/WerkzeugplatzPruefung.h"
#include "ncgen/tests/NcTestSupport.h"

namespace {

class WerkzeugplatzPruefung : public nctest::NcHostTest {
public:
    void SetUp() override
    {
        NcHostTest::SetUp();
        SwivellingHeadWithStockOfTheUnit();
        proxy_ = std::make_unique<CSaveMachine>(&machine_);  // snapshot with the new stock
        access_->m_pSaveMachine = proxy_.get();
        // A head that turns about X only.
        CStoerkonturDatei file;
        file.m_bGelesen = true;
        file.m_nSpindelTyp = 4;
        file.m_dWzDrehungA = file.m_dWzDrehungB = file.m_dWzDrehungC = 0.0;
        access_->m_StoerkonturDateien = {file};
        place_ = Place(3);
        place_.m_nStockNr = 0;
    }

    CNcProgram_Krv program_;  // as made for the check: no machine copy
    CToolPlace place_;
};

}  // namespace

TEST_F(WerkzeugplatzPruefung, TheHeadMustReachTheEntrysToolDirection)
{
    CBasisEintrag entry(8);
    entry.SetBearbeitungsseite(2);  // tool direction (0, 1, 0)
    ASSERT_TRUE(krv::WerkzeugplatzPruefen(program_, entry, place_, 0));
    CSchwenkwinkel w;
    entry.GetSchwenkwinkel(w);
    CVektor u(0.0, 0.0, -1.0);
    u.Drehung_A(w.A);
    EXPECT_LT(u.Winkel(CVektor(0.0, 1.0, 0.0)), 1e-5) << w.A;
    EXPECT_FALSE(entry.Schwenkwinkeltripel().empty());

    // Along X no turn about X reaches it; a place without tool is refused too.
    entry.SetBearbeitungsseite(5);
    EXPECT_FALSE(krv::WerkzeugplatzPruefen(program_, entry, place_, 0));
    entry.SetBearbeitungsseite(2);
    CToolPlace leer = place_;
    leer.m_nPlatzNr = 17;
    EXPECT_FALSE(krv::WerkzeugplatzPruefen(program_, entry, leer, 0));
}
