// Changes to a machine entry's base-element parameters: for one wall, for a
// machining setting's switch, for the other machining unit (end faces), and
// the tool-suitability flag; the texts that say which tool requirement failed.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"

namespace {

void ParameterSetzen(CParameterArray& p, size_t i, double v)
{
    if (i < p.size())
        p[i].m_dWert = v;
}

// The same on a shared table, which stays shared when the value is there
// already (to the bit).
void ParameterSetzen(CParameterTabelle& p, size_t i, double v)
{
    if (i < p.size() && std::bit_cast<uint64_t>(std::as_const(p)[i].m_dWert) != std::bit_cast<uint64_t>(v))
        p[i].m_dWert = v;
}

std::string HostText(unsigned id)
{
    krv::HostLink* host = krv::GetHostLink();
    return host ? host->LoadText(id) : std::string();
}

// "<host text> = <value> mm".
std::string Zeile(unsigned id, double wert)
{
    return krv::Format("%s = %5.1f mm", HostText(id).c_str(), wert);
}

}  // namespace

void CBasisEintrag::SchalterSetzen(int modus, int32_t wert)
{
    const bool ein = modus == 1 || ((modus == 0 || modus == 2) && (wert & 0xFF) != 0);
    if (ein) {
        if (GetBasiselementNummer() == 4)
            SetBasiselementName("B000008");
        else if (GetBasiselementNummer() == 5)
            SetBasiselementName("B000019");
    }
    size_t index = 0;
    switch (GetBasiselementNummer()) {
    case 71: index = 12; break;
    case 73:
    case 75: index = 14; break;
    case 74: index = 15; break;
    default: return;
    }
    ParameterSetzen(m_T[5], index, ein ? 1.0 : 0.0);
}

void CBasisEintrag::WerkzeugEignungEintragen()
{
    size_t index = 0;
    switch (GetBasiselementNummer()) {
    case 71: index = 11; break;
    case 73:
    case 75: index = 13; break;
    default: return;
    }
    const double v = IstWerkzeugGeeignet() ? 1.0 : 0.0;
    if (CParameterArray* bt = m_Umgebung.Tabelle(ParameterTabellen::BT))
        ParameterSetzen(*bt, index, v);
    ParameterSetzen(m_T[5], index, v);
}

bool CBasisEintrag::WandungUebernehmen(const CWandung& wand)
{
    CVektor p = wand.m_Position;
    if (m_pProfil == nullptr || !m_pProfil->GetKonturPunkt(m_nSeite, m_Makro.m_nAnfahrcode, m_bGespiegelt, p, true)) {
        PostAfxMessageBox(34002u, 48u);
        return false;
    }
    CParameterArray& u = m_T[5].Schreiben();
    auto wachsen = [&](size_t i, double d) {
        if (i < u.size())
            u[i].m_dWert += d;
    };
    size_t index = 0;
    switch (GetBasiselementNummer()) {
    case 1:
    case 4:
    case 8:
    case 14:
    case 31:
    case 39: index = 5; break;
    case 2:
    case 5:
    case 19:
    case 21:
    case 25: index = 4; break;
    case 7: index = 6; break;
    case 10:
    case 29:
    case 18: index = 7; break;
    case 71:
    case 77: index = 10; break;
    case 73:
    case 76: index = 11; break;
    case 74: index = 13; break;
    case 75: index = 12; break;
    default: {
        CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
        f.m_nFehlerNr = krv::kErrParameterNotUpdated;
        f.m_nGruppe = 107;
        f.m_strText3 = GetBasiselementName();
        m_FehlerInfo.FehlerMelden();
        return false;
    }
    }
    wachsen(0, p.x);
    wachsen(1, p.y);
    wachsen(2, p.z);
    if (GetBasiselementNummer() == 18) {
        wachsen(3, p.x);
        wachsen(4, p.y);
        wachsen(5, p.z);
    }
    ParameterSetzen(u, index, wand.m_dWert);
    return true;
}

bool CBasisEintrag::StirnseiteWenden()
{
    // Worked on copies: an entry that cannot be turned stays as it was.
    if (m_nSeite != 5 && m_nSeite != 6)
        return false;
    CParameterArray seite = m_T[1];
    if (seite.size() < 5)
        return false;
    const double d = seite[4].m_dWert;
    static constexpr int kNeu[4] = {3, 2, 1, 0};
    const int code = m_Makro.m_nAnfahrcode;
    if (code < 0 || code > 3)
        return false;
    seite[1].m_dWert = code <= 1 ? d : 0.0;
    const int nr = GetBasiselementNummer();
    if (nr != 24 && nr != 35 && nr != 60)
        return false;
    CParameterArray u = m_T[5];
    if (u.size() < 9)
        return false;
    if (std::abs(u[4].m_dWert) > 0.00001) {
        CVektor v(u[3].m_dWert, u[4].m_dWert, u[5].m_dWert);
        const double g = std::abs(u[4].m_dWert);
        if (d - 0.5 > g)
            return false;
        v = v * (d / g);
        u[2].m_dWert += v.z;
        u[5].m_dWert = -u[5].m_dWert;
    } else {
        CVektor w(u[6].m_dWert, u[7].m_dWert, u[8].m_dWert);
        const double g = std::abs(u[7].m_dWert);
        if (d < g)
            w = w * (d / g);
        u[2].m_dWert += w.z;
        u[8].m_dWert = -u[8].m_dWert;
        if (u[2].m_dWert > -10.0 && u[8].m_dWert > 10.0)
            return false;
    }
    m_Makro.m_nAnfahrcode = kNeu[code];
    m_T[1] = std::move(seite);
    m_T[5] = std::move(u);
    m_Makro.m_nSpiegelbits ^= 2;
    m_nSpiegelachse = static_cast<short>(m_nSpiegelachse ^ 2);
    m_bGespiegelt = !m_bGespiegelt;
    return true;
}

void CBasisEintrag::WerkzeugFehlertextSetzen(int werkzeugtyp, const std::vector<bool>& flags)
{
    const CToolData& lo = m_ToolData.m_ToolMin;
    const CToolData& hi = m_ToolData.m_ToolMax;
    CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
    auto falsch = [&](size_t i) { return i < flags.size() && !flags[i]; };
    auto setzen = [&](unsigned t4, const std::string& t3, const std::string& t2) {
        f.m_strText3 = HostText(t4);
        f.m_strText2 = t3;
        f.m_strText1 = t2;
    };
    auto max = [&](unsigned id, double v, double faktor = 1.0) {
        return v < 10000 ? Zeile(id, faktor * v) : std::string();
    };
    auto min = [&](unsigned id, double v, double faktor = 1.0) {
        return v > -10000 ? Zeile(id, faktor * v) : std::string();
    };
    if (werkzeugtyp == 4) {
        if (falsch(0))
            setzen(32985, {}, {});
        else if (falsch(6))
            setzen(33217, max(33215, hi.m_dLaenge2), {});
        else if (falsch(7))
            setzen(33218, max(33219, hi.m_dRadius1), max(33220, hi.m_dRadius2));
    } else if (werkzeugtyp == 5) {
        if (falsch(0))
            setzen(32985, {}, {});
        else if (falsch(4))
            setzen(33221, {}, {});
        else if (falsch(5))
            setzen(33222, max(33223, hi.m_dGewindegroesse), {});
        else if (falsch(2))
            setzen(32989, min(33215, lo.m_dLaenge1), {});
    } else if (werkzeugtyp == 1 || werkzeugtyp == 2 || werkzeugtyp == 3 || werkzeugtyp == 6 || werkzeugtyp == 7 ||
               werkzeugtyp == 9 || werkzeugtyp == 12) {
        if (falsch(0))
            setzen(32985, {}, {});
        else if (falsch(1))
            setzen(32986, min(32987, lo.m_dRadius1, 2.0), max(32988, hi.m_dRadius1, 2.0));
        else if (falsch(2))
            setzen(32989, min(33215, lo.m_dLaenge1), {});
        else if (falsch(3))
            setzen(33216, min(33215, lo.m_dSchneidenbreite), {});
    }
}

// ---- Swivel angles and copies ---------------------------------------------------

bool CBasisEintrag::SetSchwenkwinkel(const CSchwenkwinkel& w)
{
    SetSchwenkwinkel(w.A, w.B, w.C);
    return true;
}

void CBasisEintrag::SchwenkwinkelLoeschen()
{
    m_dA = m_dB = m_dC = CSchwenkwinkel::kUnset;
    m_ZweiteSchwenkwinkel = CSchwenkwinkel();
    m_Schwenkwinkel.clear();
}

bool CBasisEintrag::SetKopieKennung(int wert)
{
    m_nKopieKennung = wert;
    return true;
}
