#include "macros/BasisEintrag.h"

#include "macros/MaschinenRahmen.h"
#include "macros/ParameterEintrag.h"

IMPLEMENT_DYNCREATE(CBasisEintrag, CObject)

void CBasisEintrag::VerschiebenXVektor(double dx)
{
    m_Offset.x += dx;
    m_Position.x += dx;
}

void CBasisEintrag::StoerbereicheLeeren()
{
    m_bStoerbereich = false;
    m_StoerbereichMin = CVektor();
    m_StoerbereichMax = CVektor();
}

void CBasisEintrag::GetSpindelAusdehnung(CVektor& min, CVektor& max) const
{
    if (m_bSpindelkontur) {
        min = m_SpindelMin;
        max = m_SpindelMax;
    } else {
        min = CVektor();
        max = CVektor();
    }
}

int CBasisEintrag::ParameterDefinitionUmrechnen(CParameterEintrag& parameter, const std::string& zeile)
{
    krv::RahmenDaten rahmen;
    rahmen.seite = m_nSeite;
    rahmen.drehung = m_nDrehung;
    rahmen.gespiegelt = m_bGespiegelt;
    rahmen.camKonvertiert = m_bCamKonvertiert;
    rahmen.bezugspunkt = m_Bezugspunkt;
    if (krv::ParameterInMaschinenrahmen(parameter, zeile, rahmen, m_FehlerInfo) == 0) return 0;
    m_FehlerInfo.m_FehlerDaten.m_nZeile = m_nAktuelleZeile;
    m_nStatus = 3;
    return 1;
}
