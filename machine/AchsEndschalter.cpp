/*
 * Loads the six doubles of a limit-switch record, taking the schema from the class reference read
 * before; a storing archive is left untouched.
 */
#include "machine/AchsEndschalter.h"

#include "platform/Archive.h"

IMPLEMENT_SERIAL(CAchsEndschalter, CObject, VERSIONABLE_SCHEMA | CAchsEndschalter::kSchema)

void CAchsEndschalter::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    Read(ar, ar.GetObjectSchema());
}

void CAchsEndschalter::Read(CArchive& ar, unsigned schema)
{
    if (ar.IsStoring())
        return;
    if (schema >= 13 || schema == CArchive::kNoSchema) {
        for (double& v : m_dWerte)
            ar >> v;
    }
}
