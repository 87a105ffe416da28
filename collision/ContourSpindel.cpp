#include "collision/ContourSpindel.h"

#include <cmath>

#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturDatei.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/Machine.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "macros/BasisEintrag.h"
#include "platform/Errors.h"

IMPLEMENT_DYNCREATE(CContourSpindel, CStoerkontur)

CContourSpindel::CContourSpindel()
{
    m_Quader.resize(1);
}

CContourSpindel& CContourSpindel::operator=(const CContourSpindel& other)
{
    CStoerkontur::operator=(other);
    m_nMaschinenTyp = other.m_nMaschinenTyp;
    m_nWerkzeugQuader = other.m_nWerkzeugQuader;
    m_nEinheit = other.m_nEinheit;
    m_Schwenkwinkel = other.m_Schwenkwinkel;
    m_Werkzeugplatz = other.m_Werkzeugplatz;
    m_Position = other.m_Position;
    return *this;
}

bool CContourSpindel::KonturErzeugen(CMachine*, const CToolData&, const CSchwenkwinkel&, int)
{
    return false;
}

std::unique_ptr<CContourSpindel> CContourSpindel::CreateCopy(const CContourSpindel& source)
{
    std::unique_ptr<CObject> obj = source.GetRuntimeClass()->CreateObject();
    auto* contour = dynamic_cast<CContourSpindel*>(obj.get());
    if (contour == nullptr)
        return nullptr;
    obj.release();
    std::unique_ptr<CContourSpindel> copy(contour);
    *copy = source;
    return copy;
}

int CContourSpindel::BoxesInUse() const
{
    if (m_nId > static_cast<int>(m_Quader.size()))
        krv::ThrowRange("spindle contour: box counter " + std::to_string(m_nId) + " beyond " +
                        std::to_string(m_Quader.size()) + " boxes");
    return m_nId < 0 ? 0 : m_nId;
}

const CStoerkonturDatei* CContourSpindel::BoxFile() const
{
    if (g_pGlobalMachineManager == nullptr)
        return nullptr;
    return g_pGlobalMachineManager->GetStoerkonturDatei(m_nMaschinenTyp, m_nEinheit);
}

// ---- Angles and position ----------------------------------------------------

bool CContourSpindel::SchwenkwinkelSetzen(const CSchwenkwinkel& angles, const CSchwenkwinkel* alternative)
{
    const int s = GetSpindelTyp();
    if (s == 0 || s == 12 || s == 13)
        return false;
    if (s == 14 && alternative == nullptr)
        return false;
    EinfuegdrehungenAnwenden(m_Quader, angles, s, alternative);
    m_Schwenkwinkel = angles;
    m_Position = CVektor(0.0, 0.0, 0.0);
    return true;
}

bool CContourSpindel::SetPosition(const CVektor& p)
{
    CVektor target(p);
    target.UndefinierteErsetzen(m_Position);
    return Verschieben(target - m_Position);
}

bool CContourSpindel::Verschieben(const CVektor& d)
{
    m_Position.DefiniertAddieren(d);
    CVektor move(d);
    move.UndefinierteNullen();
    return CStoerkontur::Verschieben(move);
}

// ---- Box file answers -------------------------------------------------------

int CContourSpindel::GetSpindelTyp() const
{
    const CStoerkonturDatei* file = BoxFile();
    return file ? file->GetSpindelTyp() : -1;
}

bool CContourSpindel::GetEinheitSchwenkwinkel(double& a, double& b, double& c) const
{
    const CStoerkonturDatei* file = BoxFile();
    if (file == nullptr)
        return false;
    a = file->m_dWzDrehungA;
    b = file->m_dWzDrehungB;
    c = file->m_dWzDrehungC;
    return true;
}

bool CContourSpindel::GetWerkzeugSchwenkwinkel(const CToolData& tool, double& a, double& b, double& c) const
{
    const CStoerkonturDatei* file = BoxFile();
    if (file == nullptr)
        return false;
    const int s = file->GetSpindelTyp();
    if (s == 6 || s < 1 || s > 14)
        return false;
    if (s == 8) {
        if (tool.m_ToolPlace.m_nArt == CToolPlace::kArtMounted)
            return false;
        const int h = GetQuadergruppeWerkzeugplatz(tool.m_ToolPlace);
        if (h < 0)
            return false;
        const CKollQuader& box = Quader(h);
        a = box.Einfuegdrehung.A;
        b = box.Einfuegdrehung.B;
        c = box.Einfuegdrehung.C;
        return true;
    }
    a = file->m_dWzDrehungA;
    b = file->m_dWzDrehungB;
    c = file->m_dWzDrehungC;
    // A mounted tool takes its angles from its own box file, found through the
    // holder number of its place within that file; this machine gives no such
    // number, so the angles cannot be had.
    return tool.m_ToolPlace.m_nArt != CToolPlace::kArtMounted;
}

int CContourSpindel::GetQuadergruppeWerkzeugplatz(const CToolPlace&) const
{
    if (g_pGlobalMachineManager == nullptr)
        return -1;
    // This machine carries every tool in holder 0.
    const int holder = 0;
    if (holder >= static_cast<int>(m_AufnahmeQuader.size()))
        return -1;
    return m_AufnahmeQuader[static_cast<std::size_t>(holder)];
}

bool CContourSpindel::GetQuaderOffset(CVektor& offset) const
{
    const int n = static_cast<int>(m_Quader.size());
    const int h = m_nWerkzeugQuader;
    if (h < 0 || h >= n)
        return false;
    int r = h;
    // Follow the chain to its root; a chain longer than the array loops.
    for (int steps = 0; steps <= n; ++steps) {
        const int next = m_Quader[static_cast<std::size_t>(r)].IndexBezugsquader;
        if (next < 0)
            break;
        if (next >= n || steps == n)
            return false;
        r = next;
    }
    offset = m_Quader[static_cast<std::size_t>(h)].Einfuegvektor - m_Quader[static_cast<std::size_t>(r)].Einfuegvektor;
    return true;
}

// ---- Rebuild for an entry or for the unit ------------------------------------

bool CContourSpindel::KonturAktualisieren(CMachine* machine, CBasisEintrag* entry, int ohneNeutrale,
                                          const CVektor& /*v*/)
{
    if (g_pGlobalMachineManager == nullptr)
        return false;
    if (entry != nullptr) {
        // The entry's swivel angles (unset when it has none) and its
        // assigned tool place.
        CSchwenkwinkel w;
        if (!entry->GetSchwenkwinkel(w))
            w = CSchwenkwinkel();
        return KonturAktualisieren(machine, w, entry->GetToolData().GetToolPlace(), ohneNeutrale);
    }

    CToolStock stock;
    if (machine == nullptr) {
        CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(m_nMaschinenTyp);
        if (proxy == nullptr || !proxy->GetToolStock(m_nEinheit, stock))
            return false;
    } else if (!machine->GetToolStock(m_nEinheit, stock)) {
        return false;
    }

    CSchwenkwinkel w;
    CToolPlace p;
    {
        CPointerSaveMachine lock;
        CMachine* m = machine;
        if (m == nullptr) {
            CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(m_nMaschinenTyp);
            if (proxy == nullptr || !proxy->LockMachine(lock, "ContourSpindel.cpp", 139))
                return false;
            m = lock.GetPointerMachine();
            if (m == nullptr)
                return false;
        }
        const CBearbeitungseinheit* unit = m->GetUnitByIndex(m_nEinheit);
        if (unit == nullptr)
            return false;
        w = unit->GetSchwenkwinkel();
        if (unit->IsToolLoaded())
            p = unit->GetToolPlace();
        // A machine locked here is handed back before the build.
    }

    CToolData tool;
    if (!stock.GetToolData(p, tool))
        tool = CToolData();
    return KonturErzeugen(machine, tool, w, ohneNeutrale);
}

bool CContourSpindel::KonturAktualisieren(CMachine* machine, const CSchwenkwinkel& w, const CToolPlace& p,
                                          int ohneNeutrale)
{
    if (g_pGlobalMachineManager == nullptr)
        return false;
    if (std::fabs(w.A - m_Schwenkwinkel.A) < 0.01 && std::fabs(w.B - m_Schwenkwinkel.B) < 0.01 &&
        std::fabs(w.C - m_Schwenkwinkel.C) < 0.01 && p == m_Werkzeugplatz)
        return true;
    CToolStock stock;
    if (machine == nullptr) {
        CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(m_nMaschinenTyp);
        if (proxy == nullptr || !proxy->GetToolStock(m_nEinheit, stock))
            return false;
    } else if (!machine->GetToolStock(m_nEinheit, stock)) {
        return false;
    }
    CToolData tool;
    if (!stock.GetToolData(p, tool))
        tool = CToolData();
    return KonturErzeugen(machine, tool, w, ohneNeutrale);
}

// ---- Swivel test and extent -------------------------------------------------

namespace {

bool Gesetzt(double winkel)
{
    return std::fabs(winkel) > 1e-5 && std::fabs(winkel - CSchwenkwinkel::kUnset) > 1e-5;
}

// Turns both boxes back by the axis angles (for the flags of `flags`) and
// the insertion rotation of `flags`, then moves both by minus the minimum
// corner of `flags`.
void Zuruecksetzen(CKollQuader& flags, CKollQuader& other, double a, double b, double c)
{
    const CSchwenkwinkel einf = flags.Einfuegdrehung;
    if (flags.CDrehenAktiv) {
        flags.Drehung_C(-c);
        other.Drehung_C(-c);
    }
    if (flags.BDrehenAktiv) {
        flags.Drehung_B(-b);
        other.Drehung_B(-b);
    }
    if (flags.ADrehenAktiv) {
        flags.Drehung_A(-a);
        other.Drehung_A(-a);
    }
    if (Gesetzt(einf.C)) {
        flags.Drehung_C(-einf.C);
        other.Drehung_C(-einf.C);
    }
    if (Gesetzt(einf.B)) {
        flags.Drehung_B(-einf.B);
        other.Drehung_B(-einf.B);
    }
    if (Gesetzt(einf.A)) {
        flags.Drehung_A(-einf.A);
        other.Drehung_A(-einf.A);
    }
    CVektor min, max;
    flags.GetMinMax(min, max);
    const CVektor t = min * -1.0;
    flags.Verschieben(t, 1);
    other.Verschieben(t, 1);
}

}  // namespace

bool CContourSpindel::SchwenkenPruefen(const CKollQuader& box, double a, double b, double c) const
{
    const int n = BoxesInUse();
    for (int i = 0; i < n; ++i) {
        const CKollQuader& qi = m_Quader[static_cast<std::size_t>(i)];
        if (qi.QuaderTyp != kQuaderSpindel)
            continue;
        for (int pass = 1; pass <= 2; ++pass) {
            CKollQuader q(qi);
            CKollQuader r(box);
            CVektor qmin, qmax, rmin, rmax;
            q.GetMinMax(qmin, qmax);
            r.GetMinMax(rmin, rmax);
            if (GrenzenDisjunkt(qmin, qmax, rmin, rmax))
                break;
            if (pass == 1) {
                Zuruecksetzen(r, q, a, b, c);
                if (q.KanteSchneidetQuader(r))
                    return true;
            } else {
                Zuruecksetzen(q, r, a, b, c);
                if (r.KanteSchneidetQuader(q))
                    return true;
            }
        }
    }
    return false;
}

void CContourSpindel::GetAusdehnung(CBasisEintrag* entry, CVektor& min, CVektor& max, bool nurSpindel,
                                    CMachine* machine)
{
    min = CVektor(99999.0, 99999.0, 99999.0);
    max = CVektor(-99999.0, -99999.0, -99999.0);
    if (entry != nullptr || machine != nullptr) {
        if (!KonturAktualisieren(machine, entry, nurSpindel ? 1 : 0, CVektor()))
            return;
    }
    for (CKollQuader& q : m_Quader) {
        if (nurSpindel && q.QuaderTyp != kQuaderSpindel)
            continue;
        q.MinMaxErweitern(min, max);
    }
}
