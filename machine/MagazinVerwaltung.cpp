/*
 * Copies one magazine management onto another; CopyFrom and CopyLight share one routine and differ
 * just in how deeply the places are copied.
 */
#include "machine/MagazinVerwaltung.h"

IMPLEMENT_DYNCREATE(CMagazinVerwaltung, CObject)

CMagazinVerwaltung::~CMagazinVerwaltung() = default;

void CMagazinVerwaltung::CopyFrom(const CMagazinVerwaltung& other)
{
    CopyImpl(other, false);
}

void CMagazinVerwaltung::CopyLight(const CMagazinVerwaltung& other)
{
    CopyImpl(other, true);
}

void CMagazinVerwaltung::CopyImpl(const CMagazinVerwaltung& other, bool light)
{
    if (this == &other)
        return;
    krv::CopyMagazinplatzList(m_Plaetze, other.m_Plaetze, light);
    m_ExtraPlatz.CopyFrom(other.m_ExtraPlatz, light);
    m_bFlag = other.m_bFlag;
    m_dWert = other.m_dWert;
    m_pKontur.reset();
    if (other.m_pKontur) {
        // Created through the runtime class, so a contour derived from CStoerkontur keeps its
        // type. Ownership moves after the cast has succeeded, which leaves exactly one owner.
        std::unique_ptr<CObject> obj = other.m_pKontur->GetRuntimeClass()->CreateObject();
        if (auto* kontur = dynamic_cast<CStoerkontur*>(obj.get())) {
            obj.release();
            m_pKontur.reset(kontur);
            *m_pKontur = *other.m_pKontur;
        }
    }
}
