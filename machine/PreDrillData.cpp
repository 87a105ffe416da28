/*
 * Writes and reads the pre-drilling data in one Serialize: the shared tool place record comes
 * first, then both branches must take the same fields in the same order.
 */
#include "machine/PreDrillData.h"

#include "platform/Archive.h"

IMPLEMENT_SERIAL(CPreDrillData, CObject, VERSIONABLE_SCHEMA | 1)

void CPreDrillData::Serialize(CArchive& ar)
{
    m_PreDrillPlace.Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CPreDrillData));
        ar << m_nPreDrillMode << m_dPreDrillWert1 << m_dPreDrillWert2;
    } else {
        unsigned schema = 0;
        ar.ReadClass(RUNTIME_CLASS(CPreDrillData), &schema);
        ar >> m_nPreDrillMode >> m_dPreDrillWert1 >> m_dPreDrillWert2;
    }
}
