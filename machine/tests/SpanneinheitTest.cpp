// Clamping units: their defaults, and copies that own their profile support
// and contour.

#include <gtest/gtest.h>

#include "machine/Spanneinheit.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

namespace {

// A contour class derived from the clamp contour, to see that copies keep the
// source's class.
class CTestClampContour : public CContourClamp {
    // The DYNCREATE pair gives the class its own runtime class entry, so code holding only a
    // CContourClamp pointer can learn the real class and create another object of it.
    DECLARE_DYNCREATE(CTestClampContour)
};
IMPLEMENT_DYNCREATE(CTestClampContour, CContourClamp)

}  // namespace

TEST(SpanneinheitTest, DefaultUnitHasAnEmptyShiftRange)
{
    const CSpanneinheit unit;
    EXPECT_EQ(unit.m_Verschiebposition_Min, 99999.0);
    EXPECT_EQ(unit.m_Verschiebposition_Max, -99999.0);
    // The limits are crossed: no x satisfies both x >= 99999 and x <= -99999, so the range holds
    // no position until both are set.
    EXPECT_GT(unit.m_Verschiebposition_Min, unit.m_Verschiebposition_Max);
    EXPECT_EQ(unit.m_X_Kollision, 99999.0);
    EXPECT_EQ(unit.m_X_KollDiffLinks, 0.0);
    EXPECT_FALSE(unit.m_bEinzelspannungErlaubt);
    EXPECT_EQ(unit.m_nSpannbockVariante, -1);
    EXPECT_TRUE(unit.m_bVertikalerSpannerVorhanden);
    EXPECT_EQ(unit.m_nSpannbockRuecken_Y_Nr, -1);
    // Fatal on null, because the next two checks dereference the support. A default unit has a
    // support but no contour.
    ASSERT_NE(unit.GetVariableProfilauflage(), nullptr);
    EXPECT_FALSE(unit.GetVariableProfilauflage()->m_bAktiv);
    EXPECT_TRUE(unit.GetVariableProfilauflage()->m_bFlag);
    EXPECT_EQ(unit.GetKontur(), nullptr);
    EXPECT_FALSE(unit.m_bPositionBekannt);
    EXPECT_EQ(unit.m_dSpannposition, 0.0);
    // Creation by name depends on both classes being registered under exactly these strings.
    EXPECT_TRUE(CRuntimeClass::CreateObject("CSpanneinheit") != nullptr);
    EXPECT_TRUE(CRuntimeClass::CreateObject("CVariableProfilauflage") != nullptr);
}

TEST(SpanneinheitTest, UnitFromAClampRecord)
{
    CClampData record;
    record.m_Verschiebposition_Min = 100.0;
    record.m_Verschiebposition_Max = 2900.0;
    record.m_nSpannbockVariante = 2;
    const CSpanneinheit unit(record);
    EXPECT_EQ(unit.m_Verschiebposition_Min, 100.0);
    EXPECT_EQ(unit.m_Verschiebposition_Max, 2900.0);
    EXPECT_EQ(unit.m_nSpannbockVariante, 2);
    EXPECT_FALSE(unit.m_bVertikalerSpannerVorhanden);  // the record's value
    EXPECT_NE(unit.GetVariableProfilauflage(), nullptr);

    CSpanneinheit other;
    other.m_dSpannposition = 12.5;
    // CopyClampData replaces the clamp record's part only: the maximum becomes 2900 while the
    // position 12.5, which belongs to the unit itself, survives.
    other.CopyClampData(record);
    EXPECT_EQ(other.m_Verschiebposition_Max, 2900.0);
    EXPECT_EQ(other.m_dSpannposition, 12.5);
}

TEST(SpanneinheitTest, CopiesOwnTheirSupportAndContour)
{
    CSpanneinheit source;
    // Values away from the defaults make a member left out of the copy visible, such as 0.0
    // instead of 840.0. m_bZustand2 stays false between two true flags, which exposes mixed-up
    // flags.
    source.m_dSpannposition = 840.0;
    source.m_bPositionBekannt = true;
    source.m_bZustand1 = true;
    source.m_bZustand3 = true;
    source.m_nExtraA = 4;
    source.m_pVariableProfilauflage->m_dWert2 = 7.0;
    auto contour = std::make_unique<CTestClampContour>();
    contour->m_nId = 3;
    // The unit takes over the contour and the local pointer is empty afterwards, so the id has to
    // be set before this call.
    source.SetKontur(std::move(contour));

    CSpanneinheit copy(source);
    EXPECT_EQ(copy.m_dSpannposition, 840.0);
    EXPECT_TRUE(copy.m_bPositionBekannt);
    EXPECT_TRUE(copy.m_bZustand1);
    EXPECT_FALSE(copy.m_bZustand2);
    EXPECT_TRUE(copy.m_bZustand3);
    EXPECT_EQ(copy.m_nExtraA, 4);
    ASSERT_NE(copy.GetKontur(), nullptr);
    EXPECT_NE(copy.GetKontur(), source.GetKontur());
    EXPECT_TRUE(dynamic_cast<CTestClampContour*>(copy.GetKontur()) != nullptr);
    EXPECT_EQ(copy.GetKontur()->m_nId, 3);
    EXPECT_NE(copy.GetVariableProfilauflage(), source.GetVariableProfilauflage());
    EXPECT_EQ(copy.GetVariableProfilauflage()->m_dWert2, 7.0);

    // Writing through the copy must leave the source at 3 and 7.0; equal values alone would not
    // rule out a shared object.
    copy.GetKontur()->m_nId = 9;
    copy.GetVariableProfilauflage()->m_dWert2 = 1.0;
    EXPECT_EQ(source.GetKontur()->m_nId, 3);
    EXPECT_EQ(source.GetVariableProfilauflage()->m_dWert2, 7.0);

    // Assigning a unit without contour and support drops the target's.
    CSpanneinheit bare;
    // A new unit comes with a support, so it has to be removed to get a source whose support is
    // null.
    bare.m_pVariableProfilauflage.reset();
    copy = bare;
    EXPECT_EQ(copy.GetKontur(), nullptr);
    EXPECT_EQ(copy.GetVariableProfilauflage(), nullptr);
    EXPECT_EQ(copy.m_dSpannposition, 0.0);
    const CSpanneinheit& alias = copy;
    // Source and target are the same object here, with contour and support both null.
    copy = alias;
    EXPECT_EQ(copy.GetKontur(), nullptr);
}

TEST(SpanneinheitTest, ArchiveFormIsTheClampRecords)
{
    CSpanneinheit unit;
    unit.m_Verschiebposition_Min = 10.0;
    unit.m_dSpannposition = 55.0;
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        unit.Serialize(ar);
        // Close flushes buffered bytes into the memory file, so it must come before Detach takes
        // the bytes out.
        ar.Close();
    }
    CMemFile in(file.Detach());
    CArchive ar(in, CArchive::load);
    CSpanneinheit back;
    back.Serialize(ar);
    EXPECT_EQ(back.m_Verschiebposition_Min, 10.0);
    EXPECT_EQ(back.m_Verschiebposition_Max, -99999.0);
    EXPECT_EQ(back.m_dSpannposition, 0.0);  // run-time state is not stored
}
