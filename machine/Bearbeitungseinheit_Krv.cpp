#include "machine/Bearbeitungseinheit_Krv.h"

#include <cmath>

#include "frame/GlobalMachineManager.h"
#include "machine/ContourFactory.h"

IMPLEMENT_DYNCREATE(CBearbeitungseinheit_Krv, CBearbeitungseinheit)

CBearbeitungseinheit_Krv::CBearbeitungseinheit_Krv() = default;

CBearbeitungseinheit_Krv::CBearbeitungseinheit_Krv(int machineKey, int)
{
    m_nEinheitIndex = 0;
    m_nMaschine = machineKey;
    m_pSpindelKontur = krv::NewModelUnitContour();
}

CBearbeitungseinheit_Krv::CBearbeitungseinheit_Krv(const CBearbeitungseinheit& source)
{
    Copy(source);
}

CBearbeitungseinheit_Krv::CBearbeitungseinheit_Krv(const CBearbeitungseinheit_Krv& source)
    : CBearbeitungseinheit_Krv(static_cast<const CBearbeitungseinheit&>(source))
{}

CBearbeitungseinheit_Krv::~CBearbeitungseinheit_Krv() = default;

void CBearbeitungseinheit_Krv::Copy(const CBearbeitungseinheit& unit)
{
    if (this == &unit)
        return;
    if (const auto* krv = dynamic_cast<const CBearbeitungseinheit_Krv*>(&unit)) {
        m_nMagazinplatzNr = krv->m_nMagazinplatzNr;
        m_nWerkzeugAnfahrt = krv->m_nWerkzeugAnfahrt;
        m_nSprueheinrichtungTyp = krv->m_nSprueheinrichtungTyp;
        m_nNullpunktRegister = krv->m_nNullpunktRegister;
    }
    CBearbeitungseinheit::Copy(unit);
}

CSchwenkwinkel CBearbeitungseinheit_Krv::GetSchwenkwinkel() const
{
    CSchwenkwinkel angles = CBearbeitungseinheit::GetSchwenkwinkel();
    if (g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->GetRealMachineID().IsKRV())
        angles.A = std::fmod(angles.A + 180.0, 360.0) - 180.0;
    return angles;
}
