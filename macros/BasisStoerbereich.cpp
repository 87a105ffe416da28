/*
 * Holds a computed interference region together with the key of the situation it belongs to. The
 * key is read from an entry and compared to tell whether the region still applies; the two move
 * methods shift region and key together, so that they keep matching. Range queries go through
 * Datensatz, which turns an axis into a clamp-position record, and fall back to limits wide enough
 * to restrict nothing.
 */
#include "macros/BasisStoerbereich.h"

#include <cmath>

#include "machine/Machine.h"
#include "macros/BasisEintrag.h"
#include "platform/Errors.h"
#include "profiles/ProfilDaten.h"

namespace {

bool Nahe(double a, double b)
{
    return std::fabs(a - b) <= 1e-5;
}

}  // namespace

bool CBasisStoerbereich_IdentData::operator==(const CBasisStoerbereich_IdentData& o) const
{
    // Two unset angles hold the same marker and so match, while an unset angle never matches a
    // real one.
    return m_nMaschine == o.m_nMaschine && m_Werkzeugplatz == o.m_Werkzeugplatz &&
           m_nAufspanntischIndex == o.m_nAufspanntischIndex && m_nBearbeitungseinheit == o.m_nBearbeitungseinheit &&
           m_ProfilPunkt1 == o.m_ProfilPunkt1 && m_ProfilPunkt2 == o.m_ProfilPunkt2 && m_BereichMin == o.m_BereichMin &&
           m_BereichMax == o.m_BereichMax && m_VerfahrbereichMin == o.m_VerfahrbereichMin &&
           m_VerfahrbereichMax == o.m_VerfahrbereichMax && Nahe(m_EinheitOffset.y, o.m_EinheitOffset.y) &&
           Nahe(m_EinheitOffset.z, o.m_EinheitOffset.z) && Nahe(m_dSchwenkA, o.m_dSchwenkA) &&
           Nahe(m_dSchwenkB, o.m_dSchwenkB) && Nahe(m_dSchwenkC, o.m_dSchwenkC);
}

CBasisStoerbereich::CBasisStoerbereich() = default;

bool CBasisStoerbereich_IdentData::AusEintrag(const CBasisEintrag* e, const CMachine* maschine)
{
    if (e == nullptr || e->GetBgDaten() == nullptr)
        return false;
    CBasisStoerbereich_IdentData& k = *this;
    k.m_nMaschine = maschine != nullptr ? maschine->GetMachineKey() : 0;
    k.m_Werkzeugplatz = e->GetWerkzeugplatz();
    k.m_nAufspanntischIndex = e->m_nTischposition;
    k.m_nBearbeitungseinheit = e->GetBearbeitungseinheit();
    k.m_EinheitOffset = e->GetOffset();
    k.m_VerfahrbereichMax = e->GetVerfahrbereichMaxRoh();
    k.m_VerfahrbereichMin = e->GetVerfahrbereichMinRoh();
    k.m_BereichMax = e->GetBereichMax();
    k.m_BereichMin = e->GetBereichMin();
    // The key may be refilled, so points left from an earlier entry must go when this one has no
    // profile.
    k.m_ProfilPunkt1 = CVektor();
    k.m_ProfilPunkt2 = CVektor();
    if (const CProfilDaten* profil = e->GetProfil()) {
        // X stays 0 because the points describe the cross-section only; that is why VerschiebenX
        // can leave them alone.
        k.m_ProfilPunkt2 = CVektor(0.0, profil->GetMaxY(), profil->GetMaxZ());
        k.m_ProfilPunkt1 = CVektor(0.0, profil->GetMinY(), profil->GetMinZ());
    }
    // Marked unset first, so that an entry without a swivel angle doesn't keep the previous one.
    k.m_dSchwenkA = k.m_dSchwenkB = k.m_dSchwenkC = CSchwenkwinkel::kUnset;
    CSchwenkwinkel w;
    if (e->GetSchwenkwinkel(w)) {
        k.m_dSchwenkA = w.A;
        k.m_dSchwenkB = w.B;
        k.m_dSchwenkC = w.C;
    }
    return true;
}

bool CBasisStoerbereich::Initialisieren(const CBasisEintrag* e, const CMachine* maschine)
{
    return m_Ident.AusEintrag(e, maschine);
}

// CBasisEintrag::VerschiebenX calls this with the distance it adds to its own ranges. Without the
// shift in the key, a traverse range moved from 0..500 to 30..530 would no longer match.
void CBasisStoerbereich::VerschiebenX(double dx)
{
    m_Ident.m_BereichMin.x += dx;
    m_Ident.m_BereichMax.x += dx;
    m_Ident.m_VerfahrbereichMin.x += dx;
    m_Ident.m_VerfahrbereichMax.x += dx;
    m_PunktUnten.x += dx;
    m_PunktOben.x += dx;
    for (CStoerDaten_SpannbockPos& s : m_SpannbockPos) {
        s.m_dMin += dx;
        s.m_dMax += dx;
    }
}

// The key's ranges exclude the unit offset and therefore stay. Updating the stored offset keeps
// GetBezugsOffset in step with the points: after a move from 100 to 130, the remaining difference
// is 0.
void CBasisStoerbereich::OffsetVerschieben(double dx)
{
    m_Ident.m_EinheitOffset.x += dx;
    m_PunktUnten.x += dx;
    m_PunktOben.x += dx;
    for (CStoerDaten_SpannbockPos& s : m_SpannbockPos) {
        s.m_dMin += dx;
        s.m_dMax += dx;
    }
}

const CStoerDaten_SpannbockPos* CBasisStoerbereich::Datensatz(CMachine* maschine, int achse) const
{
    int index = -1;
    if (maschine == nullptr || !maschine->GetStoerbereichMode(index, achse))
        return nullptr;
    // Also catches an index still at -1. The pointer returned below refers into m_SpannbockPos and
    // holds only until that vector changes.
    if (index < 0 || index >= static_cast<int>(m_SpannbockPos.size()))
        return nullptr;
    const CStoerDaten_SpannbockPos& s = m_SpannbockPos[static_cast<std::size_t>(index)];
    return s.IstGesetzt() ? &s : nullptr;
}

double CBasisStoerbereich::GetMinPosition(CMachine* maschine, int achse) const
{
    const CStoerDaten_SpannbockPos* s = Datensatz(maschine, achse);
    return s != nullptr ? s->m_dMin : kKeinMinimum;
}

double CBasisStoerbereich::GetMaxPosition(CMachine* maschine, int achse) const
{
    const CStoerDaten_SpannbockPos* s = Datensatz(maschine, achse);
    return s != nullptr ? s->m_dMax : kKeinMaximum;
}

bool CBasisStoerbereich::UeberschneidetBereich(CMachine* maschine, int achse, double position, double halbeBreite) const
{
    const double min = GetMinPosition(maschine, achse);
    const double max = GetMaxPosition(maschine, achse);
    // Touching counts as overlap: for a record 100..200, position 250 and half width 50, 200 >
    // 199.99999 and 100 < 300.00001 both hold.
    return max > position - halbeBreite - 1e-5 && min < position + halbeBreite + 1e-5;
}

bool CBasisStoerbereich::GetSeitenOffsets(int art, CVektor& e1, CVektor& e2, CVektor& e3, CVektor& e4) const
{
    if (art < 0 || art >= kArtAnzahl || art >= static_cast<int>(m_Offsets.size()))
        return false;
    const CBasisStoeroffsets& o = m_Offsets[static_cast<std::size_t>(art)];
    if (!o.m_bGueltig)
        return false;
    e1 = o.m_E1;
    e2 = o.m_E2;
    e3 = o.m_E3;
    e4 = o.m_E4;
    return true;
}

bool CBasisStoerbereich::SetSeitenVektoren(int art, const CVektor& e1, const CVektor& e2, const CVektor& e3,
                                           const CVektor& e4)
{
    if (art > 2)
        return false;
    // The constructor leaves m_Offsets empty and nothing here enlarges it, so the element must
    // exist before the call.
    CBasisStoeroffsets& o = krv::At(m_Offsets, art, "envelope records");
    o.m_E1 = e1;
    o.m_E2 = e2;
    o.m_E3 = e3;
    o.m_E4 = e4;
    o.m_bGueltig = true;
    return true;
}
