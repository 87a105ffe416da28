#include "macros/BasicElementRewrites.h"

#include <cmath>
#include <memory>

#include "camdata/NewBasicElement.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "machine/MachineData_Krv.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertBasicElement.h"
#include "macros/ConvertMacro.h"
#include "macros/SweptArea.h"
#include "macros/WandungsAchse.h"
#include "profiles/ProfilDaten.h"
#include "profiles/Profile.h"

namespace {

constexpr double kDefaultExpandLimit = 2.0;
constexpr double kDefaultSplitDepth = 30.0;

// The swept-area outlines of the entry against the profile's section, as the
// outline store shares them; false (out null) when they cannot be built.
bool Outlines(const CConvertMacroBg& bg, const CBasisEintrag& entry, int kind,
              std::shared_ptr<const std::vector<CVektorArray>>& out)
{
    out.reset();
    const CProfilDaten* profile = bg.GetProfilDaten();
    if (profile == nullptr)
        return false;
    const std::shared_ptr<const CProfile> section = profile->GetProfilKontur();
    return BuildSweptAreaOutline(section, entry, nullptr, out, kind, 0.0, 0.5);
}

const CCoordinateSystem* PlaneNamed(const CConvertMacroBg& bg, const std::string& name)
{
    for (int i = 0; i < bg.GetProgrammingPlaneCount(); ++i)
        if (const CCoordinateSystem* p = bg.GetProgrammingPlane(i); p != nullptr && p->GetName() == name)
            return p;
    return nullptr;
}

double ExpandLimit(int machineType)
{
    double limit = kDefaultExpandLimit;
    CStoerkonturVariableArray* variables = nullptr;
    if (g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->GetMachineVariables(variables, machineType) &&
        variables != nullptr)
        if (const CStoerkonturVariable* v = variables->Suchen("MaxAutoExpandBasicElement")) {
            double value = 0.0;
            if (v->GetZahl(value))
                limit = value;
        }
    return limit;
}

double SplitDepth()
{
    CMachineData_Krv* data = g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetMachineData(-1) : nullptr;
    return data != nullptr ? data->m_dBearbeitungstiefeAufteilen : kDefaultSplitDepth;
}

// The length a tool of this type machines in one go.
double UsableLength(const CToolData& t)
{
    switch (t.m_nWzTyp) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 9: return t.m_dLaenge1 - t.m_dLaenge2 - t.m_dHalterLaenge;
    case 11: return 2259.0;
    default: return 0.0;
    }
}

// A copy of the element for one piece: depth set, walls and entries emptied.
std::unique_ptr<CNewBasicElement> Piece(const CNewBasicElement& element, double depth)
{
    auto piece = std::make_unique<CNewBasicElement>(element);
    piece->m_Walls.clear();
    piece->RemoveAllBasisEintraege();
    if (!piece->m_DataSet.SetDepth(depth))
        return nullptr;
    return piece;
}

// Whether every table the graphic pass reads of the entry's environment is
// one of the entry's own (none is a caller's): the pass then reads nothing
// that changes without the entry. The coordinate buffer is not read: the
// pass draws into a buffer of its own.
bool ReadsOnlyOwnTables(const CBasisEintrag& e)
{
    for (int i = 0; i < ParameterTabellen::kSlotAnzahl; ++i) {
        const TabellenZeiger& slot = e.m_Umgebung.m_pTabellen[i];
        if (i == ParameterTabellen::U || slot.Leer())
            continue;
        const CParameterTabelle* own = slot.Eigene();
        bool found = own != nullptr && own == &e.m_Systemparameter;
        for (const CParameterTabelle& t : e.m_T)
            found = found || own == &t;
        if (!found)
            return false;
    }
    return true;
}

}  // namespace

bool AutoExpandBasicElement(CNewBasicElement& element, std::unique_ptr<CBasisEintrag>& entry, CMakroEintrag& call,
                            CConvertMacroBg& bg, std::unique_ptr<CBasisEintrag>* trial)
{
    if (trial != nullptr)
        trial->reset();
    if (element.IsCut())
        return true;
    if (!entry)
        return false;
    // Without a profile there is no material the start could lie in.
    if (bg.GetProfilDaten() == nullptr)
        return true;
    const CCoordinateSystem* base = PlaneNamed(bg, "Profil_Basis");

    // The wall test needs the entry's graphic elements; an entry without them
    // (they are drawn later) lends them from a trial run on a copy. The
    // outlines would draw them once more on a copy of their own: they take
    // this trial instead, unless it drew nothing or told the host something
    // (which their own run would tell again).
    std::unique_ptr<CBasisEintrag> probe;
    bool shared = false;
    if (entry->m_GraphikElemente.empty() && OutlineTakesUndrawnEntry(*entry)) {
        const unsigned notices = krv::NoticesOnThisThread();
        probe = entry->ProbeKopie();
        if (!probe || !probe->GraphikNeuAuswerten())
            return false;
        shared = !probe->m_GraphikElemente.empty() && krv::NoticesOnThisThread() == notices;
    }
    std::shared_ptr<const std::vector<CVektorArray>> outlines;
    if (!Outlines(bg, shared ? *probe : *entry, 2, outlines))
        return false;
    if (outlines->empty()) {
        // The outlines only read the trial: it is as the pass left it.
        if (trial != nullptr && shared && ReadsOnlyOwnTables(*entry))
            *trial = std::move(probe);
        return true;
    }
    double depth = 0.0;
    if (!element.m_DataSet.GetDepth(depth))
        return false;
    CBasisEintrag* source = entry.get();
    if (source->m_GraphikElemente.empty()) {
        if (!probe) {
            probe = entry->ProbeKopie();
            if (!probe || !probe->GraphikNeuAuswerten())
                return false;
        }
        if (probe->m_GraphikElemente.empty())
            return false;
        source = probe.get();
    }
    double a = 0.0, b = 0.0, c = 0.0;
    KoordinatensystemErmitteln(*entry, a, b, c);
    CWandungArray walls;
    if (!source->WandungenAusSchnittflaechen(outlines, a, b, c, &source->m_GraphikElemente.front(), walls))
        return false;
    if (walls.empty())
        return true;

    // v leads from the start to where the axis enters the first wall. The
    // zero-point system's direction vector is the machining direction into
    // the material (its -Z axis): only a wall that lies behind the start,
    // against that direction, means the start is inside the material; a wall
    // ahead of it is simply where machining begins.
    CVektor v = walls.front().m_Position;
    if (base == nullptr || !base->RelativToMainSystem(v, false, nullptr) ||
        !element.GetOriginCoordinateSystem().MainToRelativSystem(v, false, nullptr))
        return false;
    const CVektor d = element.GetZeroPoint_Directionvector();
    const double distance = v.Betrag();
    if (d.Skalarprodukt(v) > 0.0 || distance < 0.1)
        return true;
    if (distance > ExpandLimit(element.GetMachineTyp()))
        return false;
    // The element is copied only now that it is expanded.
    CNewBasicElement copy(element);
    if (!copy.m_DataSet.SetDepth(depth + distance))
        return false;
    copy.ZeroPointSystem().ReferencePosition.SetVector(element.GetReferenceposition() + v);

    std::unique_ptr<CBasisEintrag> expanded = SelectMachiningMacro(
        copy, call.m_MakroDaten.m_strMakroDatei, call.m_MakroDaten.m_strMakroName, bg, false, nullptr, 0.0, nullptr);
    if (!expanded)
        return false;
    entry = std::move(expanded);
    return true;
}

bool SplitThroughMachining(std::vector<std::unique_ptr<CNewBasicElement>>& pieces, const CNewBasicElement& element,
                           CConvertMacroBg& bg)
{
    const CCoordinateSystem* bar = element.FindReferenceSystem(CCoordinateSystemIdentifer::kBase);
    const int type = element.GetType();
    double depth = 0.0;
    if (bar == nullptr || !(type == 1 || type == 3 || type == 4 || type == 5 || type == 6) ||
        !element.m_DataSet.GetDepth(depth) || element.GetBasisEintragCount() != 1)
        return false;
    auto* h = dynamic_cast<CBasisEintrag*>(element.GetBasisEintrag(0));
    if (h == nullptr || h->GetBearbeitungsseite() == 5 || h->GetBearbeitungsseite() == 6)
        return false;

    // A split depth of 0 is the length the entry's tool machines in one go:
    // its record is read for that case only.
    double split = SplitDepth();
    if (split == 0.0) {
        CToolData tool;
        if (h->GetToolData().GetToolData(tool))
            split = UsableLength(tool);
    }
    if (split == 0.0 && depth < kDefaultSplitDepth)
        return false;
    if ((split > 0.0 && split > depth && h->GetStatus() == 0) ||
        (split <= 0.0 && !h->m_ToolData.m_CandidatePlaces.empty()) || h->GetStatus() >= 3)
        return false;

    CWandungArray walls;
    double free = 0.0;
    if (!h->WandungenErmitteln(walls, free) || walls.empty())
        return false;
    const CWandung& first = walls.front();
    const CWandung& last = walls.back();
    const double through = (last.m_Position - first.m_Position).Betrag() + last.m_dWert + 0.05;

    if (split > 0.0 && split > through) {
        const double reach = h->m_ToolData.m_ToolMax->m_dSpitzenlaenge;
        h->m_ToolData.m_ToolMax.Write().m_dSpitzenlaenge = 500.0;
        std::unique_ptr<CBasisEintrag> trial = h->EintragFuerWandungErzeugen(last, 0, false, CMachiningSetting());
        h->m_ToolData.m_ToolMax.Write().m_dSpitzenlaenge = reach;
        if (trial && trial->GetStatus() == 0)
            return false;
    }
    std::shared_ptr<const std::vector<CVektorArray>> outlines;
    if (!Outlines(bg, *h, 5, outlines) || !outlines->empty())
        return false;

    const double half = through / 2.0 + 1.0;
    std::unique_ptr<CNewBasicElement> one = Piece(element, half);
    std::unique_ptr<CNewBasicElement> two = Piece(element, half);
    if (!one || !two)
        return false;

    // Piece 1 starts at the first wall. The walls lie along the machining
    // direction, the zero-point system's -Z axis.
    CVektor p1(0.0, 0.0, -first.m_Position.Betrag());
    if (!element.GetZeroPointCoordinateSystem().RelativToMainSystem(p1, true, bar) ||
        !element.GetOriginCoordinateSystem().MainToRelativSystem(p1, true, bar))
        return false;
    one->ZeroPointSystem().ReferencePosition.SetVector(p1);

    // Piece 2 starts behind the last wall and machines the other way.
    CVektor p2(0.0, 0.0, -(last.m_Position.Betrag() + last.m_dWert));
    CVektor dz = element.GetZeroPoint_Directionvector();
    CVektor rz = element.GetZeroPoint_Referencevector();
    if (!element.GetZeroPointCoordinateSystem().RelativToMainSystem(p2, true, bar) ||
        !element.GetOriginCoordinateSystem().RelativToMainSystem(dz, false, bar) ||
        !element.GetOriginCoordinateSystem().RelativToMainSystem(rz, false, bar))
        return false;
    dz = dz * -1.0;
    CCoordinateSystem origin = two->GetOriginCoordinateSystem();
    origin.DirectionVector.SetVector(origin.DirectionVector.GetVector() * -1.0);
    two->SetOriginCoordinateSystem(origin);
    const CCoordinateSystem* reference = two->GetOriginCoordinateSystem().GetReferenceSystem();
    if (!two->MoveToReferenceSystem(reference, reference, two->GetOriginCoordinateSystem().GetPlaneZeroPointIndex(),
                                    !two->GetOriginCoordinateSystem().IsRightHanded(), false))
        return false;
    if (type == CBasicElementDataSet::kArcslot) {
        two->m_DataSet.Arcslot.Write().StartAngle.Value = -two->m_DataSet.Arcslot.Write().StartAngle.Value;
        two->m_DataSet.Arcslot.Write().EditingAngle.Value = -two->m_DataSet.Arcslot.Write().EditingAngle.Value;
    }
    const CCoordinateSystem& o = two->GetOriginCoordinateSystem();
    if (!o.MainToRelativSystem(p2, true, bar) || !o.MainToRelativSystem(dz, false, bar) ||
        !o.MainToRelativSystem(rz, false, bar))
        return false;
    two->ZeroPointSystem().ReferencePosition.SetVector(p2);
    two->SetZeroPoint_Directionvector(dz);
    two->SetZeroPoint_Referencevector(rz);

    pieces.push_back(std::move(one));
    pieces.push_back(std::move(two));
    return true;
}

bool NeedsDivisionOnMachine(const CNewBasicElement& element)
{
    double depth = 0.0;
    if (!element.m_DataSet.GetDepth(depth))
        return false;
    CMachineData_Krv* data =
        g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetMachineData(element.GetMachineTyp()) : nullptr;
    if (data == nullptr || depth < data->m_dBearbeitungstiefeAufteilen)
        return false;
    const CCoordinateSystem* side = element.FindReferenceSystem(CCoordinateSystemIdentifer::kSidePlane);
    return side != nullptr && (side->GetName() == "oben" || side->GetName() == "unten");
}
