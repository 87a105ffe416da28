#include "collision/ContourSpindel.h"
#include "collision/BoxPairFrame.h"

#include <cmath>
#include <memory>

#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturDatei.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/Machine.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"
#include "platform/Errors.h"

IMPLEMENT_DYNCREATE(CContourSpindel, CUnitContour)

CContourSpindel::CContourSpindel()
{
    m_Quader.resize(1);
}

bool CContourSpindel::KonturErzeugen(CMachine*, const CToolData&, const CSchwenkwinkel&, int)
{
    return false;
}

namespace {

// A new contour of the source's runtime class; null when that class is not
// a spindle contour.
std::unique_ptr<CContourSpindel> NewOfSameClass(const CContourSpindel& source)
{
    std::unique_ptr<CObject> obj = source.GetRuntimeClass()->CreateObject();
    auto* contour = dynamic_cast<CContourSpindel*>(obj.get());
    if (contour == nullptr)
        return nullptr;
    obj.release();
    return std::unique_ptr<CContourSpindel>(contour);
}

}  // namespace

std::unique_ptr<CContourSpindel> CContourSpindel::CreateCopy(const CContourSpindel& source)
{
    std::unique_ptr<CContourSpindel> copy = NewOfSameClass(source);
    if (copy)
        *copy = source;
    return copy;
}

std::unique_ptr<CContourSpindel> CContourSpindel::CreateCopyForRebuild(const CContourSpindel& source,
                                                                       const CBasisEintrag& entry)
{
    CSchwenkwinkel w;
    if (!entry.GetSchwenkwinkel(w))
        w = CSchwenkwinkel();
    if (source.StehtBei(w, entry.GetToolData().GetToolPlace()))
        return CreateCopy(source);
    std::unique_ptr<CContourSpindel> copy = NewOfSameClass(source);
    if (!copy)
        return nullptr;
    // Everything but the boxes, which the rebuild clears before it reads
    // them; a rebuild that fails leaves a contour nobody reads. The room for
    // them is taken at once, as a copy would have it.
    copy->m_Quader.clear();
    copy->m_Quader.reserve(source.m_Quader.size());
    copy->m_nId = source.m_nId;
    copy->m_AufnahmeQuader = source.m_AufnahmeQuader;
    copy->m_SonderQuader = source.m_SonderQuader;
    copy->m_nMaschinenTyp = source.m_nMaschinenTyp;
    copy->m_nWerkzeugQuader = source.m_nWerkzeugQuader;
    copy->m_nEinheit = source.m_nEinheit;
    copy->m_Schwenkwinkel = source.m_Schwenkwinkel;
    copy->m_Werkzeugplatz = source.m_Werkzeugplatz;
    copy->m_Position = source.m_Position;
    return copy;
}

int CContourSpindel::BoxesInUse() const
{
    if (m_nId > static_cast<int>(m_Quader.size()))
        krv::ThrowRange("spindle contour: box counter " + std::to_string(m_nId) + " beyond " +
                        std::to_string(m_Quader.size()) + " boxes");
    return m_nId < 0 ? 0 : m_nId;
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

// ---- Box file answers -------------------------------------------------------

// ---- Rebuild for an entry or for the unit ------------------------------------

namespace {

// The stock of that number in the list; null when there is none.
const CToolStock* StockOfNumber(const CToolStockManager& stocks, int stockNr)
{
    for (const auto& stock : stocks.GetStockList())
        if (stock && stock->GetStockNr() == stockNr)
            return stock.get();
    return nullptr;
}

// The tool of place p in the stock of that number, as a copy of the stock
// would give it (an empty tool when the stock has none there), from the
// machine or, without one, through the proxy of the machine type; false when
// there is no such stock. The stock is read where it is, not copied: the
// proxy's snapshot does not change, and the machine is the caller's.
bool ToolOfStock(CMachine* machine, int machineType, int stockNr, const CToolPlace& p, CToolData& tool)
{
    std::shared_ptr<const CToolStockManager> snapshot;
    const CToolStockManager* stocks = nullptr;
    if (machine == nullptr) {
        CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(machineType);
        if (proxy == nullptr)
            return false;
        snapshot = proxy->GetToolSnapshot();
        if (snapshot == nullptr) {
            // The thread that holds the machine: the proxy reads the machine.
            CToolStock copy;
            if (!proxy->GetToolStock(stockNr, copy))
                return false;
            if (!copy.GetToolData(p, tool))
                tool = CToolData();
            return true;
        }
        stocks = snapshot.get();
    } else {
        stocks = machine->GetToolStockManager();
        if (stocks == nullptr)
            return false;
    }
    const CToolStock* stock = StockOfNumber(*stocks, stockNr);
    if (stock == nullptr)
        return false;
    if (!stock->GetToolData(p, tool))
        tool = CToolData();
    return true;
}

}  // namespace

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
    if (StehtBei(w, p))
        return true;
    CToolData tool;
    if (!ToolOfStock(machine, m_nMaschinenTyp, m_nEinheit, p, tool))
        return false;
    return KonturErzeugen(machine, tool, w, ohneNeutrale);
}

bool CContourSpindel::StehtBei(const CSchwenkwinkel& w, const CToolPlace& p) const
{
    return std::fabs(w.A - m_Schwenkwinkel.A) < 0.01 && std::fabs(w.B - m_Schwenkwinkel.B) < 0.01 &&
           std::fabs(w.C - m_Schwenkwinkel.C) < 0.01 && p == m_Werkzeugplatz;
}

// ---- Swivel test and extent -------------------------------------------------

namespace {

bool Gesetzt(double winkel)
{
    return std::fabs(winkel) > 1e-5 && std::fabs(winkel - CSchwenkwinkel::kUnset) > 1e-5;
}

// Turns both boxes back by the axis angles (for the flags of `flags`), then
// into the own frame of `flags`.
void Zuruecksetzen(CKollQuader& flags, CKollQuader& other, double a, double b, double c)
{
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
    InsertionFrame(flags, other);
}

}  // namespace

void InsertionFrame(CKollQuader& first, CKollQuader& second)
{
    const CSchwenkwinkel einf = first.Einfuegdrehung;
    if (Gesetzt(einf.C)) {
        first.Drehung_C(-einf.C);
        second.Drehung_C(-einf.C);
    }
    if (Gesetzt(einf.B)) {
        first.Drehung_B(-einf.B);
        second.Drehung_B(-einf.B);
    }
    if (Gesetzt(einf.A)) {
        first.Drehung_A(-einf.A);
        second.Drehung_A(-einf.A);
    }
    CVektor min, max;
    first.GetMinMax(min, max);
    const CVektor t = min * -1.0;
    first.Verschieben(t, 1);
    second.Verschieben(t, 1);
}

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
