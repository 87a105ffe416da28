/*
 * Copies database rows of the two machining-centre types into their records, field by field. Each
 * public function first lets a shared template fill the columns common to both types, then adds
 * its own.
 */
#include "profiles/ProfilKenndatenMachiningCenter.h"

#include "platform/Text.h"
#include "profiles/RecordsetProfileFixPos.h"

namespace {

// The first columns and the clamp columns of the machining centres' rows.
template <class Row, class Record>
void GemeinsameSpalten(const Row& row, Record& r)
{
    // The template compiles for any row and record with these member names, so renaming a shared
    // column must be done in both row types. VerticalClampY fills the horizontal clamp distance,
    // the pairing that the record's comments give.
    CopyFixPosHead(row, r);
    r.m_dHorzSpannerYAbstand = row.VerticalClampY;
    r.m_dZOffsetNullage = row.ZeroOffsetZ;
    r.m_dYOffsetLosseite = row.LooseSideY;
    r.m_dZOffsetLosseite = row.LooseSideZ;
    r.m_dZOffsetFestseite = row.FixedSideZ;
    r.m_szUnterlageFestseite.Set(row.LayOn_FixedSide);
    r.m_szUnterlageLosseite.Set(row.LayOn_LooseSide);
}

}  // namespace

void CopyZt260RowToRecord(const ProfileFixPosZt260Row& row, PROFIL_KENNDATEN_ZT260& r)
{
    GemeinsameSpalten(row, r);
    r.m_dMaxArbeitsueberstand = row.MaxWorkingJut;
    r.m_dProfilvorschub = row.ProfileFeedMotion;
    r.m_dTaktweiteEntladeMagazin = row.StepWidthReleaseDepot;
    r.m_dSaegeSicherheitsdistanz = row.SawDepthSave;
    r.m_dSaegePositionBremse = row.SawDepthBrake;
    r.m_nSpannerMaske = row.ClampMask;
    r.m_nSpannreihenfolge = row.ClampOrder;
    r.m_nDruckPositionIndex = row.PrintPositionIndex;
    r.m_dTaktweiteEntladeMagazin2 = row.StepWidthReleaseDepot2;
    r.m_nSpannadapterNutzen = row.UseClampExtension;
    // The flag is stored as exactly 1 or 0, whatever non-zero value the column holds.
    r.m_nAnlageAlsErweiterung = row.SaveMachineDependent ? 1 : 0;
}

void CopyTqsRowToRecord(const ProfileFixPosTqsRow& row, PROFIL_KENNDATEN_TQS& r)
{
    GemeinsameSpalten(row, r);
    // Clamp distances, the profile jut and the clamp grid are copied for this type only.
    r.m_dMinSpannbockabstand = row.MinClampDistance;
    r.m_dMaxSpannbockabstand = row.MaxClampDistance;
    r.m_dMaxProfilueberstand = row.MaxProfileJut;
    r.m_dMaxArbeitsueberstand = row.MaxWorkingJut;
    r.m_nIndexHorizSpannraster = row.ClampGridHorizontal;
    r.m_dProfilvorschub = row.ProfileFeedMotion;
    r.m_dTaktweiteEntladeMagazin = row.StepWidthReleaseDepot;
    r.m_nAnlageAlsErweiterung = row.SaveMachineDependent ? 1 : 0;
}
