/*
 * Builds a stop by copying type, position, extent and clamp numbers from a magazine place record.
 */
#include "machine/Anschlag.h"

#include "machine/MagazinePlaceMainData.h"

IMPLEMENT_DYNCREATE(CAnschlag, CObject)

CAnschlag::CAnschlag(const CMagazinePlaceMainData& record)
    : m_nAnschlagTyp(record.m_nAnschlagTyp), m_Position(record.m_AnschlagPos),
      m_Ausdehnung(record.m_AnschlagAusdehnung), m_ZugehoerigeSpannboecke(record.m_ArrayZugehoerigeSpannboecke)
{}
