// The profile interference test of a machine entry: the spindle boxes swept
// along the entry's traverse polygon (or over its machining region) tested
// against the profile's contour and end faces; hits inside the entry's
// clearance boxes are forgiven.

#include <algorithm>
#include <cmath>
#include <utility>

#include "collision/ContourSpindel.h"
#include "collision/KollQuaderGruppe.h"
#include "foundation/VektorArray.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "machine/SaveMachine.h"
#include "machine/Stoerkontur.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"
#include "profiles/ContourPolygons.h"
#include "profiles/ProfilDaten.h"

namespace {

// The margin of the profile test: machine variable
// "Kollisionsabstand_Spindel_Profil" in mm, 1.0 when the variable is missing.
double ProfilAbstand(int machineType)
{
    double wert = 1.0;
    CStoerkonturVariableArray* variablen = nullptr;
    if (g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->GetMachineVariables(variablen, machineType) &&
        variablen != nullptr) {
        double v = 0.0;
        if (variablen->GetWert(&v, "Kollisionsabstand_Spindel_Profil", 0) && std::isfinite(v) && v >= 0.0)
            wert = v;
    }
    return wert;
}

CVektorArray AlsPfad(const std::vector<CVektor>& punkte, const CVektor& o)
{
    CVektorArray pfad;
    for (const CVektor& p : punkte)
        pfad.Add(p + o);
    return pfad;
}

}  // namespace

void CContourSpindel::SonderquaderEntlangPfad(const std::vector<int>& list, std::vector<CKollQuader>& out,
                                              const CBasisEintrag& e) const
{
    CSchwenkwinkel w;
    e.GetSchwenkwinkel(w);
    auto winkel = [](double a) { return std::fabs(a - CSchwenkwinkel::kUnset) < 1e-5 ? 0.0 : a; };
    CToolData tool;
    const bool scheibe = e.GetToolData().GetToolData(tool) && tool.m_nWzTyp == 4;
    const CVektor werkzeug = Quader(m_nWerkzeugQuader).Einfuegvektor;
    for (int i : list) {
        const CKollQuader& b = Quader(i);
        const double r = b.Ausdehnvektor.x / 2.0 + 2.0;
        double z0 = 0.0, z1 = b.Ausdehnvektor.z;
        if (scheibe && i == m_nWerkzeugQuader && r < 25.0) {
            z0 += 0.1;
            z1 -= 0.1;
        }
        CKollQuaderArray teile;
        CKollQuader::KreisInQuaderZerlegen(teile, CVektor(-r, -r, z0), CVektor(r, r, z1), r, 9);
        const CVektor P = b.Einfuegvektor - werkzeug;
        for (CKollQuader& q : teile) {
            q.Drehung_A(winkel(w.A));
            q.Drehung_B(winkel(w.B));
            q.Drehung_C(winkel(w.C));
            q.QuaderTyp = kQuaderSpindel;
            q.Verschieben(P, 1);
            out.push_back(q);
        }
    }
}

int CContourSpindel::ProfilStoerbereich(CBasisEintrag& e, const std::vector<CKollQuader>& Q, bool f, const CVektor& V,
                                        double L, const std::vector<CVektor>* p, const std::vector<CVektor>* q)
{
    const int T = m_nWerkzeugQuader;
    CKollQuaderGruppe G;
    CToolData tool;
    if (!e.GetToolData().GetToolData(tool))
        return CBasisStoerbereich::kKeinBereich;
    const CProfilDaten* profil = e.GetProfil();
    if (profil == nullptr || profil->GetKonturPolygone().m_KonturPolygone.IsEmpty())
        return CBasisStoerbereich::kKollisionProfil;
    const double m = ProfilAbstand(e.GetMachineKey());
    const CVektor o = e.GetOffset();
    const int typ = tool.m_nWzTyp;

    // The chain list: the tool box and, for a disc mill, its reference boxes
    // up to the holder. Its boxes are neutral while the others are swept.
    auto kette = [&](bool mitWerkzeug) {
        std::vector<std::pair<int, int>> liste;
        if (T < 0)
            return liste;
        liste.emplace_back(T, Quader(T).QuaderTyp);
        if (typ == 4) {
            const int halter = GetQuadergruppeWerkzeugplatz(e.GetWerkzeugplatz());
            for (int i = Quader(T).IndexBezugsquader, guard = 0; i >= 0 && i != halter && guard < 1000;
                 i = Quader(i).IndexBezugsquader, ++guard)
                liste.emplace_back(i, Quader(i).QuaderTyp);
        }
        if (!mitWerkzeug)
            liste.erase(liste.begin());
        return liste;
    };
    auto kettePfad = [&](const CVektorArray& pfad, double abstand, bool werkzeugMitZylinder) {
        auto liste = kette(true);
        for (auto& [i, t] : liste)
            Quader(i).QuaderTyp = kQuaderNeutral;
        QuaderEntlangPfad(m_Quader, G, &pfad, abstand);
        for (auto& [i, t] : liste)
            Quader(i).QuaderTyp = t;
        if (!werkzeugMitZylinder)
            liste.erase(liste.begin());
        std::vector<int> indexe;
        for (auto& [i, t] : liste)
            indexe.push_back(i);
        if (!indexe.empty()) {
            std::vector<CKollQuader> zylinder;
            SonderquaderEntlangPfad(indexe, zylinder, e);
            QuaderEntlangPfad(zylinder, G, &pfad, 0.0);
        }
    };

    std::vector<CVektor> P;
    e.GetVerfahrpolygon(P);
    if (P.empty()) {
        if (BuildQuaderGruppe(e, G, &tool, 0.0, false, false, 2, m) != kGruppeFertig)
            return CBasisStoerbereich::kKollisionSpindel;
    } else {
        if (T < 0)
            return CBasisStoerbereich::kKeinBereich;
        kettePfad(AlsPfad(P, o), m + 2.0, false);
    }
    if (typ == 4 || typ == 6 || typ == 7) {
        for (const std::vector<CVektor>* pfad : {p, q})
            if (pfad != nullptr)
                kettePfad(AlsPfad(*pfad, CVektor()), 2.0, true);
    }
    G.MinMaxBerechnen();
    // Without the locked machine the entry cannot be placed: never "no
    // interference".
    CSaveMachine* maschine = g_pGlobalMachineManager != nullptr
                                 ? g_pGlobalMachineManager->GetSaveMachinePointer(e.GetMachineKey())
                                 : nullptr;
    if (maschine == nullptr)
        return CBasisStoerbereich::kKollisionProfil;

    // Placement of the profile. This machine's unit allowance is 0.
    const CVektor D(0.0, -profil->GetMinY(), profil->GetMinZ());
    CVektor d;
    double laenge;
    if (f) {
        d = o + D + V;
        laenge = L;
    } else {
        d = o + D;
        d.x += e.m_dProfilStartX;
        laenge = e.m_dProfilLaenge;
    }
    // The tool's own swept boxes are not tested (it is meant to cut); of a
    // tool place with the spare value 2, its reference box is left out too.
    std::vector<int> X{T};
    if (T >= 0 && Quader(T).IndexBezugsquader >= 0 && e.GetWerkzeugplatz(maschine).m_nZusatz == 2)
        X.push_back(Quader(T).IndexBezugsquader);
    CVektorArray H;
    CVektor punkt;
    const int seite = e.GetBearbeitungsseite();
    if ((seite == 5 || seite == 6) && e.GetBasiselementName() != "B000024") {
        CVektorArray umriss;
        profil->GetKollisionskurve(umriss);
        for (double x : {0.0, laenge}) {
            CVektorArray ecken;
            for (int i = 0; i < umriss.GetCount(); ++i)
                ecken.Add(CVektor(0.0, d.y - umriss[i].y, umriss[i].z + d.z));
            if (ecken.GetCount() == 4 && FlaecheSchneidetGruppe(G, &ecken, punkt, d, d.x + x, &X))
                return CBasisStoerbereich::kKollisionProfil;
        }
    }
    // One hit point per colliding swept box, so that a clearance box can
    // forgive only the boxes whose hit lies inside it.
    bool treffer = false;
    const CVektorArrayList& konturen = profil->GetKonturPolygone().m_KonturPolygone;
    // The bounds of the placed contour: a box beyond them meets none of its
    // faces (most swept boxes stand above the profile).
    CVektor pmin(std::min(d.x, d.x + laenge), 1e300, 1e300);
    CVektor pmax(std::max(d.x, d.x + laenge), -1e300, -1e300);
    for (int k = 0; k < konturen.GetCount(); ++k) {
        const CVektorArray& polygon = konturen.GetAt(k);
        for (int i = 0; i < polygon.GetSize(); ++i) {
            const double y = d.y - polygon[i].y, z = polygon[i].z + d.z;
            pmin.y = std::min(pmin.y, y);
            pmax.y = std::max(pmax.y, y);
            pmin.z = std::min(pmin.z, z);
            pmax.z = std::max(pmax.z, z);
        }
    }
    for (int b = 0; b < G.GetSize(); ++b) {
        CVektor bmin, bmax;
        G[b].GetMinMax(bmin, bmax);
        if (GrenzenDisjunkt(bmin, bmax, pmin, pmax))
            continue;
        CKollQuaderGruppe einzeln(false);
        einzeln.AddVerweis(&G[b]);
        einzeln.MinMaxBerechnen();
        for (int k = 0; k < konturen.GetCount(); ++k) {
            CVektor hit;
            if (KonturSchneidetGruppe(einzeln, konturen.GetAt(k), hit, d, laenge, &X)) {
                treffer = true;
                H.Add(hit);
            }
        }
    }
    if (!treffer)
        return CBasisStoerbereich::kKeineStoerung;
    // Hits inside a clearance box are meant to be cut.
    for (const CKollQuader& box : Q) {
        CKollQuader kopie = box;
        CVektor R;
        double a1 = 0.0, a2 = 0.0, a3 = 0.0;
        kopie.AchsparallelAusrichten(R, a1, a2, a3);
        CVektor mn, mx;
        kopie.GetMinMax(mn, mx);
        CVektorArray rest;
        for (int i = 0; i < H.GetCount(); ++i) {
            CVektor v = H[i] + R;
            v.Drehung_C(a3);
            v.Drehung_B(a2);
            v.Drehung_A(a1);
            const bool innen = v.x >= -1e-5 && v.y >= -1e-5 && v.z >= -1e-5 && v.x <= mx.x + 1e-5 &&
                               v.y <= mx.y + 1e-5 && v.z <= mx.z + 1e-5;
            if (!innen)
                rest.Add(H[i]);
        }
        H = rest;
        if (H.GetCount() == 0)
            return CBasisStoerbereich::kKeineStoerung;
    }
    return CBasisStoerbereich::kKollisionProfil;
}
