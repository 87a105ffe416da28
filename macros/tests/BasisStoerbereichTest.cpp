/*
 * Checks the interference region of an entry: its extent per axis, its shifts along X, its side
 * vectors and the key that identifies it. A range query asks the machine through
 * GetStoerbereichMode which record belongs to an axis and then reads that record from
 * m_SpannbockPos; RecordMachine supplies a fixed mapping for this. Initialisieren fills the key
 * m_Ident from an entry and a machine, and keys are compared with a small tolerance.
 */
#include <gtest/gtest.h>

#include "machine/Machine.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "platform/Errors.h"

namespace {

// Axis 1 maps to record 0, axis 2 to record 1, axis 3 to record 5 (none
// there), other axes to no record.
class RecordMachine : public CMachine {
public:
    // Writes value only when it returns true. The index 5 for axis 3 lies past the two records
    // that Region makes, so the caller has to check it against the array.
    bool GetStoerbereichMode(int& value, int axis) override
    {
        if (axis < 1 || axis > 3)
            return false;
        value = axis == 3 ? 5 : axis - 1;
        return true;
    }
};

// The second record has -1 as its third value, which makes it count as not set although it has a
// range of 300 to 400.
CBasisStoerbereich Region()
{
    CBasisStoerbereich r;
    r.m_SpannbockPos = {CStoerDaten_SpannbockPos(100, 200, 50), CStoerDaten_SpannbockPos(300, 400, -1)};
    r.m_PunktUnten = CVektor(1, 2, 3);
    r.m_PunktOben = CVektor(4, 5, 6);
    return r;
}

TEST(BasisStoerbereich, RangeQueries)
{
    RecordMachine m;
    const CBasisStoerbereich r = Region();
    EXPECT_EQ(r.GetMinPosition(&m, 1), 100);
    EXPECT_EQ(r.GetMaxPosition(&m, 1), 200);
    for (int axis : {2, 3, 4}) {  // record not set, outside, no record
        EXPECT_EQ(r.GetMinPosition(&m, axis), -999999);
        EXPECT_EQ(r.GetMaxPosition(&m, axis), 999999);
        // Without a usable record the range is open on both sides, so an overlap is reported for
        // whatever position is asked.
        EXPECT_TRUE(r.UeberschneidetBereich(&m, axis, -5000, 1));
    }
    EXPECT_EQ(r.GetMinPosition(nullptr, 1), -999999);
    // The last argument reaches to both sides of the position: 95 + 5.00001 just passes the lower
    // limit 100, while 94 + 5 = 99 falls short. At the upper end 205 - 5.00001 lies just below
    // 200.
    EXPECT_TRUE(r.UeberschneidetBereich(&m, 1, 95, 5.00001));
    EXPECT_FALSE(r.UeberschneidetBereich(&m, 1, 94, 5));
    EXPECT_TRUE(r.UeberschneidetBereich(&m, 1, 205, 5.00001));
    EXPECT_FALSE(r.UeberschneidetBereich(&m, 1, 206, 5));
}

TEST(BasisStoerbereich, MovingAlongX)
{
    RecordMachine m;
    CBasisStoerbereich r = Region();
    r.m_Ident.m_BereichMin = CVektor(1, 1, 1);
    r.m_Ident.m_VerfahrbereichMax = CVektor(2, 2, 2);
    // Moves the records, both corner points and the ranges in the key, in X only. The unit offset
    // in the key stays at 0.
    r.VerschiebenX(10);
    EXPECT_EQ(r.GetMinPosition(&m, 1), 110);
    EXPECT_EQ(r.GetMaxPosition(&m, 1), 210);
    EXPECT_EQ(r.m_PunktUnten.x, 11);
    EXPECT_EQ(r.m_PunktUnten.y, 2);
    EXPECT_EQ(r.m_PunktOben.z, 6);
    EXPECT_EQ(r.m_Ident.m_BereichMin.x, 11);
    EXPECT_EQ(r.m_Ident.m_BereichMin.y, 1);
    EXPECT_EQ(r.m_Ident.m_VerfahrbereichMax.x, 12);
    EXPECT_EQ(r.m_Ident.m_EinheitOffset.x, 0);
    // The counterpart for a changed unit offset: the record goes back from 110 to 100 and the
    // offset becomes -10.
    r.OffsetVerschieben(-10);
    EXPECT_EQ(r.GetMinPosition(&m, 1), 100);
    EXPECT_EQ(r.m_Ident.m_EinheitOffset.x, -10);
    EXPECT_EQ(r.m_Ident.m_BereichMin.x, 11);  // the ranges do not move with the offset
}

TEST(BasisStoerbereich, KeysCompareWithinTolerance)
{
    CBasisStoerbereich_IdentData a;
    a.m_EinheitOffset = CVektor(10, 20, 30);
    a.m_dSchwenkA = 90;
    CBasisStoerbereich_IdentData b = a;
    b.m_EinheitOffset.x = 500;  // X of the unit offset is not compared
    EXPECT_TRUE(a == b);
    b.m_dSchwenkA = 90 + 2e-5;
    EXPECT_FALSE(a == b);
    // Starting again from a leaves one difference per check. The tolerance lies between 0.5e-5 and
    // 2e-5; place number and unit must match exactly.
    b = a;
    b.m_EinheitOffset.y += 2e-5;
    EXPECT_FALSE(a == b);
    b = a;
    b.m_BereichMax.z += 0.5e-5;
    EXPECT_TRUE(a == b);
    b.m_Werkzeugplatz.m_nPlatzNr = 4;
    EXPECT_FALSE(a == b);
    b = a;
    b.m_nBearbeitungseinheit = 1;
    EXPECT_FALSE(a == b);
}

TEST(BasisStoerbereich, EnvelopesAndCopies)
{
    CBasisStoerbereich r;
    CVektor e1(9, 9, 9), e2, e3, e4;
    EXPECT_FALSE(r.GetSeitenOffsets(0, e1, e2, e3, e4));
    EXPECT_THROW(r.SetSeitenVektoren(0, e1, e2, e3, e4), krv::RangeError);  // not sized yet
    r.m_Offsets.resize(3);
    EXPECT_FALSE(r.GetSeitenOffsets(1, e1, e2, e3, e4));  // not valid
    EXPECT_TRUE(r.SetSeitenVektoren(1, CVektor(1, 0, 0), CVektor(2, 0, 0), CVektor(3, 0, 0), CVektor(4, 0, 0)));
    // With three sides the valid indexes are 0 to 2. Index 3 is refused with false, whereas the
    // unsized array above throws.
    EXPECT_FALSE(r.SetSeitenVektoren(3, e1, e2, e3, e4));
    EXPECT_FALSE(r.GetSeitenOffsets(3, e1, e2, e3, e4));
    EXPECT_EQ(e1, CVektor(9, 9, 9));  // untouched
    ASSERT_TRUE(r.GetSeitenOffsets(1, e1, e2, e3, e4));
    EXPECT_EQ(e4.x, 4);
    r.m_nStatus = 3;
    r.m_nStatus2 = 2;
    const CBasisStoerbereich copy = r;
    CVektor c1, c2, c3, c4;
    EXPECT_TRUE(copy.GetSeitenOffsets(1, c1, c2, c3, c4));
    EXPECT_EQ(copy.m_nStatus, 3);
    EXPECT_EQ(copy.m_nStatus2, 2);
}

TEST(BasisStoerbereich, KeyFromEntry)
{
    RecordMachine m;
    m.SetMachineKey(7);
    CBasisStoerbereich r;
    EXPECT_FALSE(r.Initialisieren(nullptr, &m));
    CBasisEintrag e;
    EXPECT_FALSE(r.Initialisieren(&e, &m));         // no part machining data
    e.SetBgDaten(reinterpret_cast<CBgDaten*>(&e));  // only its presence counts here
    e.m_ToolData.m_AssignedPlace.m_nPlatzNr = 3;
    e.m_nTischposition = 2;
    e.m_nBearbeitungseinheit = 1;
    e.m_Offset = CVektor(5, 6, 7);
    e.m_BereichA.m_Min = CVektor(1, 1, 1);
    e.m_VerfahrbereichMaxRoh = CVektor(8, 8, 8);
    // The unset angle must reach the key as kUnset. Turned into 0, it would match an entry that
    // really stands at 0.
    e.SetSchwenkwinkel(0, 90, CSchwenkwinkel::kUnset);
    ASSERT_TRUE(r.Initialisieren(&e, &m));
    EXPECT_EQ(r.m_Ident.m_nMaschine, 7);
    EXPECT_EQ(r.m_Ident.m_Werkzeugplatz.m_nPlatzNr, 3);
    EXPECT_EQ(r.m_Ident.m_nAufspanntischIndex, 2);
    EXPECT_EQ(r.m_Ident.m_nBearbeitungseinheit, 1);
    EXPECT_EQ(r.m_Ident.m_EinheitOffset, CVektor(5, 6, 7));
    EXPECT_EQ(r.m_Ident.m_VerfahrbereichMax, CVektor(8, 8, 8));
    EXPECT_EQ(r.m_Ident.m_dSchwenkB, 90);
    EXPECT_EQ(r.m_Ident.m_dSchwenkC, CSchwenkwinkel::kUnset);
    // Filling a second region from the same unchanged entry and machine has to give an equal key.
    CBasisStoerbereich s;
    ASSERT_TRUE(s.Initialisieren(&e, &m));
    EXPECT_TRUE(r.m_Ident == s.m_Ident);
}

}  // namespace
