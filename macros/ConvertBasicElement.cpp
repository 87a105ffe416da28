#include "macros/ConvertBasicElement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "camdata/NewBasicElement.h"
#include "camdata/TwinCoordinateSystem.h"
#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "machine/XmlGewindedaten.h"
#include "macros/BasicElementRewrites.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/CamVariablenEbene.h"
#include "macros/ConvertMacro.h"
#include "macros/EntrySettingTarget.h"
#include "macros/MakroEintrag.h"

namespace {

using EntryList = std::vector<std::unique_ptr<CBasisEintrag>>;

std::string HostText(unsigned id)
{
    krv::HostLink* host = krv::GetHostLink();
    return host != nullptr ? host->LoadText(id) : std::string();
}

int BaseNumber(const CBasisEintrag& e)
{
    return e.GetBasiselementNummer();
}

void SetWarning(CBasisEintrag& e, int state, int number, int kind, unsigned textA)
{
    e.SetStatus(state);
    CFehlerDaten& f = e.FehlerInfo().m_FehlerDaten;
    f.m_nFehlerNr = number;
    f.m_nGruppe = kind;
    f.m_nZeile = 0;
    f.m_strText1 = textA != 0 ? HostText(textA) : std::string();
    f.m_strText2.clear();
    f.m_strText3.clear();
}

// A machining setting offered to an entry with priority 2; parameters go to
// the entry's own base-element table.
class EntryTarget : public EntrySettingTarget {
public:
    explicit EntryTarget(CBasisEintrag& e) : EntrySettingTarget(e, nullptr) {}

protected:
    CParameterArray* Table() override { return &entry_.m_T[5].Schreiben(); }
};

void Unchain(CBasisEintrag& e);

// Step indexes are 16-bit: the BG's list takes at most 0xFFFF entries.
bool HasRoom(CConvertMacroBg& bg, std::size_t count)
{
    return bg.GetBasisEintraege().size() + count <= 0xFFFF;
}

// Appends the entry to the BG's list, its index to the call's steps and the
// entry to the element's generated entries. When the BG's list cannot take
// another step index the entry is dropped, unlinked from its chain first so
// that no neighbour keeps pointing at it, and the element fails (state 3).
bool Register(std::unique_ptr<CBasisEintrag> entry, CNewBasicElement& element, CMakroEintrag& call, CConvertMacroBg& bg)
{
    if (!entry)
        return false;
    CBasisEintragListe& list = bg.GetBasisEintraege();
    if (!HasRoom(bg, 1)) {
        Unchain(*entry);
        element.m_nState = 3;
        return false;
    }
    CBasisEintrag* raw = entry.get();
    list.push_back(std::move(entry));
    // A call mostly makes a few steps: room for them at the first, not as
    // the list grows.
    if (call.m_Schritte.empty())
        call.m_Schritte.reserve(8);
    call.m_Schritte.push_back(static_cast<std::uint16_t>(list.size() - 1));
    element.AddBasisEintrag(raw);
    return true;
}

// The settings of the element for evaluate level `level`, in order.
std::vector<CMachiningSetting> SettingsOfLevel(const CNewBasicElement& element, int level)
{
    std::vector<CMachiningSetting> out;
    for (const CMachiningSetting& s : element.GetMachiningSettings())
        if (s.GetEvaluateLevel() == level && s.GetMachiningIndex() > 0)
            out.push_back(s);
    return out;
}

// The depth an entry machines: its base element's depth parameter.
bool EntryDepth(const CBasisEintrag& e, double& depth)
{
    const int i = e.GetTiefenParameterIndex();
    if (i < 0 || i >= static_cast<int>(e.m_T[5].size()))
        return false;
    depth = e.m_T[5][static_cast<std::size_t>(i)].m_dWert;
    return true;
}

// A copy of e evaluated again with its X position moved by shift and its depth set.
std::unique_ptr<CBasisEintrag> ShiftedCopy(const CBasisEintrag& e, double shift, double depth)
{
    auto work = std::make_unique<CBasisEintrag>(e);
    const int i = work->GetTiefenParameterIndex();
    if (i >= 0 && i < static_cast<int>(work->m_T[5].size()))
        work->m_T[5][static_cast<std::size_t>(i)].m_dWert = depth;
    if (!work->m_T[5].empty())
        work->m_T[5][0].m_dWert += shift;
    return CBasisEintrag::NeuAuswerten(std::move(work), false);
}

void Unchain(CBasisEintrag& e)
{
    if (e.m_pVorgaenger != nullptr && e.m_pVorgaenger->m_pNachfolger == &e)
        e.m_pVorgaenger->m_pNachfolger = nullptr;
    if (e.m_pNachfolger != nullptr && e.m_pNachfolger->m_pVorgaenger == &e)
        e.m_pNachfolger->m_pVorgaenger = nullptr;
    e.m_pVorgaenger = e.m_pNachfolger = nullptr;
}

void Chain(CBasisEintrag* first, CBasisEintrag* second)
{
    if (first == nullptr || second == nullptr)
        return;
    first->m_pNachfolger = second;
    second->m_pVorgaenger = first;
}

}  // namespace

// ---- Infeeds, wall entries, pre-drillings ----------------------------------------

// noRoom tells that the BG's list cannot take the passes (or the entry):
// the entry is then dropped unlinked, nothing is registered and the element
// fails (state 3).
bool SplitIntoInfeeds(CConvertMacroBg& bg, CMakroEintrag& call, CNewBasicElement& element,
                      std::unique_ptr<CBasisEintrag> entry, bool& noRoom)
{
    noRoom = false;
    auto refuse = [&] {
        noRoom = true;
        Unchain(*entry);
        element.m_nState = 3;
        return false;
    };
    CToolData tool;
    double depth = 0.0;
    if (!entry->GetToolData().GetToolData(tool) || !EntryDepth(*entry, depth) || tool.m_dSchneidenbreite == 0.0 ||
        depth <= 0.0) {
        if (!HasRoom(bg, 1))
            return refuse();
        SetWarning(*entry, 2, krv::kErrNoToolForRepeatedCut, 44, 34844);
        Register(std::move(entry), element, call, bg);
        return false;
    }
    const double length = tool.m_dSchneidenbreite;
    int n = static_cast<int>((length + depth - 0.1) / length);
    if (n < 1)
        n = 1;
    if (!HasRoom(bg, static_cast<std::size_t>(n)))
        return refuse();
    const double pass = depth / n;

    std::unique_ptr<CBasisEintrag> first = ShiftedCopy(*entry, 0.0, pass);
    first->ClearID();
    Unchain(*entry);
    entry.reset();
    CBasisEintrag* previous = first.get();
    Register(std::move(first), element, call, bg);
    for (int i = 1; i < n; ++i) {
        std::unique_ptr<CBasisEintrag> next = ShiftedCopy(*previous, -pass, pass);
        next->ClearID();
        CBasisEintrag* raw = next.get();
        Register(std::move(next), element, call, bg);
        Chain(previous, raw);
        previous = raw;
    }
    return true;
}

// The element's broach mode follows whether one tool reaches through all walls.
void AdjustBroach(CNewBasicElement& element, bool throughAllWalls)
{
    if (element.m_nBroach == 0 && throughAllWalls)
        element.m_nBroach = element.m_nCounterSink = element.m_nCounterSinkOld = 2;
    else if (element.m_nBroach == 2 && !throughAllWalls)
        element.m_nBroach = 0;
}

// The new entries (in order, already linked among themselves) take the place
// of old in its chain.
void ReplaceInChain(CBasisEintrag& old, const EntryList& replacements)
{
    if (replacements.empty())
        return;
    CBasisEintrag* before = old.m_pVorgaenger;
    CBasisEintrag* after = old.m_pNachfolger;
    Unchain(old);
    Chain(before, replacements.front().get());
    Chain(replacements.back().get(), after);
}

// The element's last generated entry, null when it has none.
CBasisEintrag* LastEntry(const CNewBasicElement& element)
{
    const int n = element.GetBasisEintragCount();
    return n > 0 ? dynamic_cast<CBasisEintrag*>(element.GetBasisEintrag(n - 1)) : nullptr;
}

// trial: a trial graphic pass on a copy of the first entry as it stands now
// (null when there is none); it serves that entry's wall detection while the
// entry stays unchanged.
bool BuildWallEntries(EntryList& list, CNewBasicElement& element, CMakroEintrag& call, CConvertMacroBg& bg,
                      bool wallWise, std::unique_ptr<CBasisEintrag> trial = nullptr)
{
    EntryList work = std::move(list);
    list.clear();
    const bool byWalls = wallWise && element.m_bWallDetection && bg.IstWandungserkennungEin();
    for (std::size_t k = 0; k < work.size(); ++k) {
        std::unique_ptr<CBasisEintrag> q = std::move(work[k]);
        std::unique_ptr<CBasisEintrag> qTrial = k == 0 ? std::move(trial) : nullptr;
        if (!q)
            continue;
        // The settings of the walls still to come: those past the entries the
        // element already has.
        const std::vector<CMachiningSetting> all = SettingsOfLevel(element, 0);
        CMachining_Array mine;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (static_cast<int>(i + 1) > element.GetBasisEintragCount())
                mine.push_back(all[i]);
        EntryTarget target(*q);
        (mine.empty() ? CMachiningSetting() : mine.front()).ApplyToBasisEintrag(target, 2);
        // A setting may change the entry (an empty one changes nothing).
        if (!mine.empty())
            qTrial.reset();

        const int number = BaseNumber(*q);
        if (number != 6 && number != 18 && number != 21) {
            const bool standard = q->GetStatus() < 3 && q->IstStandardbearbeitung();
            if (byWalls && standard) {
                EntryList perWall;
                CWandungArray walls;
                bool through = false;
                if (q->EintraegeFuerWandungenErzeugen(perWall, &walls, element.m_nBroach, through, mine, &element,
                                                      std::move(qTrial)) &&
                    !perWall.empty()) {
                    if (!HasRoom(bg, perWall.size())) {
                        // The wall entries are linked among themselves only.
                        Unchain(*q);
                        element.m_nState = 3;
                        return false;
                    }
                    element.m_Walls.insert(element.m_Walls.end(), walls.begin(), walls.end());
                    if (!element.m_strPredecessor.empty() || !element.m_strSuccessor.empty())
                        Chain(LastEntry(element), perWall.front().get());
                    AdjustBroach(element, through);
                    ReplaceInChain(*q, perWall);
                    for (auto& e : perWall)
                        Register(std::move(e), element, call, bg);
                    continue;
                }
            }
            if (standard) {
                bool through = false;
                std::unique_ptr<CBasisEintrag> single =
                    q->EintragOhneWandungenErzeugen(element.m_nBroach, through, &element);
                if (single) {
                    EntryList one;
                    one.push_back(std::move(single));
                    ReplaceInChain(*q, one);
                    q = std::move(one.front());
                }
            }
            if (!Register(std::move(q), element, call, bg))
                return false;
            continue;
        }
        if (!q->WandungenErmitteln())
            return false;
        if (q->m_Wandungen.empty() && !element.m_bStartPointInProfileAllowed) {
            SetWarning(*q, 2, krv::kErrWallsNotFound, 131, 205);
            Register(std::move(q), element, call, bg);
            return false;
        }
        if (q->GetStatus() >= 3) {
            Register(std::move(q), element, call, bg);
            return false;
        }
        if (byWalls) {
            EntryList perWall;
            bool through = false;
            if (q->EintraegeFuerWandungenErzeugen(perWall, nullptr, element.m_nBroach, through, mine, &element) &&
                !perWall.empty()) {
                CBasisEintrag* before = LastEntry(element);
                Unchain(*q);
                for (auto& e : perWall) {
                    AdjustBroach(element, through);
                    // The passes of the first wall entry follow the element's earlier entries.
                    const int count = element.GetBasisEintragCount();
                    Unchain(*e);
                    bool noRoom = false;
                    SplitIntoInfeeds(bg, call, element, std::move(e), noRoom);
                    if (noRoom)
                        return false;
                    if (before != nullptr && element.GetBasisEintragCount() > count) {
                        Chain(before, dynamic_cast<CBasisEintrag*>(element.GetBasisEintrag(count)));
                        before = nullptr;
                    }
                }
                continue;
            }
        }
        bool noRoom = false;
        SplitIntoInfeeds(bg, call, element, std::move(q), noRoom);
        if (noRoom)
            return false;
    }
    return true;
}

// False when the machine's access object is missing, or when the BG's list
// cannot take a pre-drilling (the element then fails, state 3).
bool AddPreDrillEntries(CNewBasicElement& element, CMakroEintrag& call, CConvertMacroBg& bg)
{
    if (g_pGlobalMachineManager == nullptr ||
        g_pGlobalMachineManager->GetMachineAccess(element.GetMachineTyp()) == nullptr)
        return false;
    const std::vector<CMachiningSetting> settings = SettingsOfLevel(element, 1);
    std::size_t nextSetting = 0;
    bool found = false;

    // The pre-drilling of entry `source` in front of it. False when the BG's
    // list is full: the pre-drilling is dropped before anything links to it
    // and the element fails.
    auto insert = [&](CBasisEintrag& source, std::unique_ptr<CBasisEintrag> pre, int sourceIndex) {
        if (!pre || pre->GetStatus() != 0)
            element.m_nState = 3;
        if (!pre)
            return true;
        if (!HasRoom(bg, 1)) {
            element.m_nState = 3;
            return false;
        }
        Chain(pre.get(), &source);
        CBasisEintrag* raw = pre.get();
        CBasisEintragListe& list = bg.GetBasisEintraege();
        list.push_back(std::move(pre));
        call.m_Schritte.push_back(static_cast<std::uint16_t>(list.size() - 1));
        // In front of the source in the element's list, then numbered again.
        std::vector<CCamMachineEntry*> entries;
        for (int i = 0; i < element.GetBasisEintragCount(); ++i)
            entries.push_back(element.GetBasisEintrag(i));
        entries.insert(entries.begin() + sourceIndex, raw);
        element.RemoveAllBasisEintraege();
        const CCamElementPointer parent = element.GetParent();
        element.SetParent(CCamElementPointer());
        for (CCamMachineEntry* e : entries)
            element.AddBasisEintrag(e);
        element.SetParent(parent);
        return true;
    };

    auto makePre = [&](const CBasisEintrag& source, double d, double x, const CToolPlace& prePlace,
                       bool fromSecondPass) -> std::unique_ptr<CBasisEintrag> {
        CBasisEintrag n(source);
        n.m_ToolData.ResetToolPlace(&n);
        if (!fromSecondPass) {
            n.m_ToolData.m_ToolMin.Write().m_nWzTyp = 1;
            n.m_ToolData.m_ToolMax.Write().m_nWzTyp = 1;
            n.m_ToolData.m_ToolMin.Write().m_dRadius1 = d * 0.5 - 0.05;
            n.m_ToolData.m_ToolMax.Write().m_dRadius1 = d * 0.5 - 0.05;
            n.m_ToolData.m_ToolMin.Write().m_dLaenge1 = source.m_ToolData.m_ToolMin->m_dLaenge1 + x;
            n.m_ToolData.m_ToolMax.Write().m_dSchneidenbreite = source.m_ToolData.m_ToolMax->m_dSchneidenbreite + x;
            const CMachiningSetting s = nextSetting < settings.size() ? settings[nextSetting++] : CMachiningSetting();
            EntryTarget target(n);
            s.ApplyToBasisEintrag(target, 2);
            if (!s.GetToolPlace().IsValid() && prePlace.IsValid())
                n.m_ToolData.SetPriorityToolPlace(prePlace, 3, &n);
        } else {
            n.m_ToolData.SetPriorityToolPlace(prePlace, 3, &n);
        }
        *n.m_pStrings[CBasisEintrag::kNameDritter] = HostText(35301);
        CParameterArray& t = n.m_T[5].Schreiben();
        const int number = BaseNumber(n);
        auto asDrilling = [&](std::size_t first, std::size_t second) {
            n.SetBasiselementName("B000071");
            if (t.size() > first)
                t.erase(t.begin() + static_cast<std::ptrdiff_t>(first));
            if (t.size() > second)
                t.erase(t.begin() + static_cast<std::ptrdiff_t>(second));
            if (t.size() > 9) {
                t[9].m_strName = "Durchmesser";
                t[9].m_dWert = d;
            }
        };
        if (number == 71) {
            if (t.size() > 9)
                t[9].m_dWert = d;
        } else if (number == 73) {
            asDrilling(12, 9);
        } else if (number == 75) {
            asDrilling(10, 9);
        }
        if (t.size() > 10)
            t[10].m_dWert += x;
        std::unique_ptr<CBasisEintrag> pre = n.KopieNeuAuswerten(true);
        pre->m_bVorbohrung = true;
        return pre;
    };

    for (int i = 0; i < element.GetBasisEintragCount(); ++i) {
        auto* source = dynamic_cast<CBasisEintrag*>(element.GetBasisEintrag(i));
        if (source == nullptr)
            continue;
        CToolData tool;
        if (!source->GetToolData().GetToolData(tool))
            continue;
        const CPreDrillData pd = tool.GetPreDrillData();
        const int k = pd.m_nPreDrillMode;
        if (k == 0 || element.m_nPreDrillOperation == 2 || (k == 1 && element.m_nPreDrillOperation != 1))
            continue;
        found = true;
        const int number = BaseNumber(*source);
        if (number != 71 && number != 73 && number != 75)
            continue;
        if (!insert(*source, makePre(*source, pd.m_dPreDrillWert1, pd.m_dPreDrillWert2, pd.m_PreDrillPlace, false), i))
            return false;
        ++i;  // the source moved one place on
    }

    if (g_pGlobalMachineManager->GetRealMachineID().IsKRV() && !found) {
        for (int i = 0; i < element.GetBasisEintragCount(); ++i) {
            auto* source = dynamic_cast<CBasisEintrag*>(element.GetBasisEintrag(i));
            if (source == nullptr || BaseNumber(*source) != 73 || source->m_T[5].size() < 15 ||
                source->m_T[5][14].m_dWert == 0.0)
                continue;
            CToolData tool;
            if (!source->GetToolData().GetToolData(tool))
                continue;
            if (!insert(*source, makePre(*source, 2.0 * tool.m_dRadius1, 0.0, source->GetWerkzeugplatz(), true), i))
                return false;
            ++i;
        }
    }
    return true;
}

// ---- Rewrites of an element -----------------------------------------------------------

// The core-hole diameter of the tapped hole's thread from the thread presets
// of the machine's configuration: the first aluminium record of the hole's
// diameter. False when the file cannot be read (the user is told) or has no
// such record.
bool CoreFromThreadPresets(const CNewBasicElement& element, int machineType, double& core)
{
    CGlobalMachineManager* m = g_pGlobalMachineManager;
    if (m == nullptr)
        return false;
    const std::filesystem::path path = CXmlGewindedaten::GetFilePath(m->GetDirectoryKonfiguration(machineType));
    CXmlGewindedaten presets;
    if (!presets.Load(path, true)) {
        PostAfxMessageBox(LoadHostTextFormatted(33861, path.string()), 48);
        return false;
    }
    const double diameter = element.m_DataSet.Tapedhole->Diameter.Value;
    for (const CGewindeVariable& g : presets.m_GewindeListe)
        if (g.m_strMaterial == "Aluminium" && g.m_dDurchmesser == diameter) {
            core = g.m_dKernbohrung;
            return true;
        }
    return false;
}

bool ConvertTappedHoleWithCoreDrilling(EntryList& entries, CNewBasicElement& element, const std::string& macroName,
                                       const std::string& macroText, CConvertMacroBg& bg, double toolReach)
{
    std::unique_ptr<CBasisEintrag> tap =
        SelectMachiningMacro(element, macroName, macroText, bg, true, nullptr, toolReach, nullptr);
    if (!tap)
        return false;
    CToolData tool;
    double core = -1.0;
    if (tap->GetToolData().GetToolData(tool))
        core = tool.m_dKernloch;
    else if (!CoreFromThreadPresets(element, bg.GetMaschinenTyp(), core))
        return false;
    if (core == -1.0)
        return false;
    CNewBasicElement drilling(element);
    drilling.m_DataSet.SetType(CBasicElementDataSet::kCircle);
    drilling.m_DataSet.Circle.Write().Diameter.Value = core;
    drilling.m_DataSet.Circle.Write().Depth.Value =
        element.m_DataSet.Tapedhole->Depth.Value + element.m_DataSet.Tapedhole->TappingDrillHoleDepthOffset.Value;
    std::unique_ptr<CBasisEintrag> drill =
        SelectMachiningMacro(drilling, macroName, macroText, bg, false, tap.get(), toolReach, nullptr);
    if (!drill)
        return false;
    Chain(drill.get(), tap.get());
    entries.push_back(std::move(drill));
    entries.push_back(std::move(tap));
    return true;
}

// The disc cutter for side cuts of depth t into a rectangle of width w and
// length len: among the cutters of the stock that fit the width and reach
// the depth, the smallest radius (the last of equal radii in place order).
bool SideCutter(CSaveMachine& machine, int stock, double t, double w, double len, CToolData& kept)
{
    CSaveMachine::ToolPlaceMap map;
    if (!machine.GetStockToolMap(stock, map, 4))
        return false;
    bool found = false;
    for (const auto& candidate : map) {
        CToolData tool;
        if (!machine.GetToolData(candidate.first, tool) || tool.m_nWzTyp != 4 || tool.m_dSchneidenbreite > w)
            continue;
        const double r = tool.m_dRadius1;
        double usable = tool.m_dRadius2 != 0.0 ? r - tool.m_dRadius2 - 1.0 : r - tool.m_dHalterRadius - 1.0;
        if (r > len / 2.0)
            usable = std::min(usable, r - std::sqrt(r * r - len * len / 4.0));
        if (t > usable)
            continue;
        if (!found || r <= kept.m_dRadius1) {
            kept = tool;
            found = true;
        }
    }
    return found;
}

// The simple cut that enters the rectangle from the side face below its
// zero-point Y axis, for the kept cutter at depth t; null when the side
// plane cannot be found.
std::unique_ptr<CNewBasicElement> SideCutElement(const CNewBasicElement& rect, const CConvertMacroBg& bg,
                                                 const CToolData& cutter, double t)
{
    const CCoordinateSystem* bar = rect.FindReferenceSystem(CCoordinateSystemIdentifer::kBase);
    if (bar == nullptr)
        return nullptr;
    const double w = rect.m_DataSet.Rectangle->Width.Value;
    const double len = rect.m_DataSet.Rectangle->Length.Value;
    CVektor v(0.0, -1.0, 0.0);
    int side = -1;
    if (!rect.GetZeroPointCoordinateSystem().RelativToMainSystem(v, false, bar) ||
        !CCoordinateSystem::GetIndexWorkSideFromDirectionvector(side, v))
        return nullptr;
    const CCoordinateSystem* plane = nullptr;
    for (int i = 0; i < bg.GetProgrammingPlaneCount() && plane == nullptr; ++i)
        if (const CCoordinateSystem* p = bg.GetProgrammingPlane(i);
            p != nullptr && p->GetName() == GetWorkSideName(side))
            plane = p;
    CVektor q(0.0, 0.0, 0.0);
    if (plane == nullptr || !rect.GetZeroPointCoordinateSystem().RelativToMainSystem(q, true, bar))
        return nullptr;
    q += v * (w / 2.0);

    auto k = std::make_unique<CNewBasicElement>(CBasicElementDataSet::kSimpleCut, rect.GetMachineTyp());
    CCoordinateSystem& origin = k->OriginSystem();
    origin.SetReferenceSystem(plane);
    CVektor u = rect.GetZeroPoint_Directionvector();
    if (!rect.GetOriginCoordinateSystem().RelativToMainSystem(u, false, bar) ||
        !plane->MainToRelativSystem(u, false, bar))
        return nullptr;
    if (u.y >= 0.0) {
        origin.Zero_Point_Index = 1;
    } else {
        origin.Zero_Point_Index = 0;
        k->ChangeCoordinateSystem();
    }
    if (plane->IsProgrammingPlane())
        origin.ReferencePosition.SetVector(CVektor(0.0, 0.0, 0.0));
    origin.DirectionVector.SetVector(origin.DirectionVector.GetVector() * -1.0);
    origin.ComputeRotationAngle();

    const double r = cutter.m_dRadius1;
    const double c = len / 2.0 > r ? len - 2.0 * std::sqrt(r * r - (r - t) * (r - t)) : 0.1;
    CVektor along(-1.0, 0.0, 0.0);
    if (!k->GetZeroPointCoordinateSystem().RelativToMainSystem(along, false, bar))
        return nullptr;
    q += along * (c / 2.0);
    if (!k->GetOriginCoordinateSystem().MainToRelativSystem(q, true, bar))
        return nullptr;
    k->ZeroPointSystem().ReferencePosition.SetVector(q);

    CBasicElementSimpleCutDataSet& cut = k->m_DataSet.SimpleCut.Write();
    cut.Depth.Value = t;
    cut.Length.Value = c;
    cut.CuttingWidth.Value = cutter.m_dSchneidenbreite;
    cut.CuttingDirection = 1;
    cut.m_nSideCut = 1;
    return k;
}

// Replaces the entries of a rectangle with sharp corners by side cuts of a
// disc cutter, in as many passes along Z as the width needs. Replaced
// entries leave the list (their cuts are registered); the entries left in
// the list are for the caller to register. False when no cutter fits an
// entry or the side plane is missing. When the BG's list cannot take an
// entry's passes together with the entries left for the caller, noRoom is
// set, that entry and the rest of the list stay as they are and the element
// fails (state 3).
bool ReplaceBySideCuts(EntryList& list, CNewBasicElement& element, CMakroEintrag& call, CConvertMacroBg& bg,
                       bool& noRoom)
{
    noRoom = false;
    CSaveMachine* machine = g_pGlobalMachineManager != nullptr
                                ? g_pGlobalMachineManager->GetSaveMachinePointer(element.GetMachineTyp())
                                : nullptr;
    if (machine == nullptr)
        return false;
    const double w = element.m_DataSet.Rectangle->Width.Value;
    const double len = element.m_DataSet.Rectangle->Length.Value;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i])
            continue;
        CBasisEintrag& m = *list[i];
        double t = 0.0;
        if (!EntryDepth(m, t))
            return false;
        CToolData cutter;
        if (!SideCutter(*machine, m.GetBearbeitungseinheit(), t, w, len, cutter))
            return false;
        std::unique_ptr<CNewBasicElement> k = SideCutElement(element, bg, cutter, t);
        if (!k)
            return false;
        CMachiningSetting setting;
        setting.Set(k->GetID() + ".1", cutter.m_ToolPlace, -1, -1, 0, CSchwenkwinkel());
        std::unique_ptr<CBasisEintrag> first = SelectMachiningMacro(
            *k, call.m_MakroDaten.m_strMakroDatei, call.m_MakroDaten.m_strMakroName, bg, false, nullptr, 0.0, &setting);
        if (!first)
            continue;  // the entry stays as it is
        const double width = cutter.m_dSchneidenbreite;
        const int passes = width + 0.05 > w ? 1 : static_cast<int>(std::ceil(w / (width - 0.3)));
        std::size_t others = 0;
        for (std::size_t j = 0; j < list.size(); ++j)
            if (j != i && list[j])
                ++others;
        if (!HasRoom(bg, static_cast<std::size_t>(passes) + others)) {
            noRoom = true;
            element.m_nState = 3;
            return false;
        }
        list[i].reset();
        CBasisEintrag* previous = first.get();
        std::unique_ptr<CBasisEintrag> work = passes > 1 ? std::make_unique<CBasisEintrag>(*first) : nullptr;
        Register(std::move(first), element, call, bg);
        if (passes > 1 && work->m_T[5].size() >= 3) {
            const double step = (w - (width - 0.3)) / (passes - 1);
            for (int p = 1; p < passes; ++p) {
                work->m_GraphikElemente.clear();
                work->m_T[5][2].m_dWert += step;
                std::unique_ptr<CBasisEintrag> pass = work->KopieNeuAuswerten(false);
                if (!pass)
                    break;
                pass->ClearID();
                CBasisEintrag* raw = pass.get();
                Register(std::move(pass), element, call, bg);
                Chain(previous, raw);
                previous = raw;
            }
        }
    }
    return true;
}

// Whether the active machine wants rotated elements moved onto the profile.
bool ActiveMachineMovesRotatedElements()
{
    const CGlobalMachineAccess* access =
        g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetMachineAccess(-1) : nullptr;
    return access != nullptr && access->MoveRotatedElementsOntoProfile();
}

// The line from the element's start along its own +Z, taken into the BG's
// first programming plane, is intersected with the BG's side planes. On a hit
// the start moves onto the hit point and the depth grows by the distance.
// Only the values change: where a formula stands, evaluating it again gives
// the element back. True on a hit.
bool MoveStartOntoProfile(CNewBasicElement& element, const CConvertMacroBg& bg)
{
    const CCoordinateSystem* main = bg.GetProgrammingPlane(0);
    if (main == nullptr)
        return false;
    const CCoordinateSystem& zero = element.GetZeroPointCoordinateSystem();
    CVektor start(0.0, 0.0, 0.0);
    CVektor axis(0.0, 0.0, 1.0);
    if (!zero.RelativToMainSystem(start, true, main) || !zero.RelativToMainSystem(axis, false, main))
        return false;
    const CCoordinateSystem* plane = nullptr;
    CVektor hit;
    if (!bg.FindPlaneHitByLine(start, axis, plane, hit))
        return false;
    // The distance vector in the coordinates the start is stored in.
    CVektor shift = hit - start;
    const double distance = shift.Betrag();
    if (!element.GetOriginCoordinateSystem().MainToRelativSystem(shift, false, main))
        return false;
    double depth = 0.0;
    if (element.m_DataSet.GetDepth(depth))
        element.m_DataSet.SetDepth(depth + distance);
    CCamVector& position = element.ZeroPointSystem().ReferencePosition;
    position.X.Value += shift.x;
    position.Y.Value += shift.y;
    position.Z.Value += shift.z;
    return true;
}

// ---- The conversion -----------------------------------------------------------------

bool ConvertBasicElement(CNewBasicElement& element, CMakroEintrag& call, CConvertMacroBg& bg, bool wallWise)
{
    element.DeleteGeneratedEntries(&bg.GetCamBgLink());

    std::string script;
    const CCamElementPointer self(CCamElementPointer::kBasicElement, &element);
    const bool lists = element.HasFormulas() ? WriteCamVariableScript(self, script) : CamVariableListsReadable(self);
    if (!lists || !element.EvaluateFormulas(script))
        element.m_nState = 3;

    CMachiningSetting setting;
    if (element.IsCut() && !element.GetMachiningSettings().empty())
        setting = element.GetMachiningSettings().front();

    // A start moved onto the profile is machined as one entry, not per wall.
    if (element.IsRotated() && ActiveMachineMovesRotatedElements() && MoveStartOntoProfile(element, bg))
        wallWise = false;

    const std::string& macroName = call.m_MakroDaten.m_strMakroDatei;
    const std::string& macroText = call.m_MakroDaten.m_strMakroName;
    std::unique_ptr<CBasisEintrag> first =
        SelectMachiningMacro(element, macroName, macroText, bg, false, nullptr, 500.0, &setting);
    if (!first)
        return false;

    // The template keeps the first entry with its graphic elements (moved
    // over where the first entry gives them up).
    std::vector<CGraphikElement> graphics;
    if (element.m_bWallDetection && bg.IstWandungserkennungEin() && first->GetStatus() < 3 &&
        first->IstStandardbearbeitung()) {
        first->m_ToolData.m_ToolMax.Write().m_dSpitzenlaenge = 0.0;
        graphics = std::move(first->m_GraphikElemente);
        first->m_GraphikElemente.clear();
    } else {
        graphics = first->m_GraphikElemente;
    }
    first->m_nEintragNummer = bg.NaechsteEintragNummer();
    {
        auto templ = std::make_unique<CBasisEintrag>(*first);
        templ->m_GraphikElemente = std::move(graphics);
        element.SetTemplateEntry(std::move(templ));
    }

    wallWise = wallWise && element.m_bWallDetection;

    // A start a little inside the material is brought out to the first wall
    // it lies behind. Where that cannot be done and the element does not
    // allow its start in the profile, the entry (and at the end every entry
    // of the element) is warned.
    const bool sharpRectangle =
        element.GetType() == CBasicElementDataSet::kRectangle && element.m_DataSet.Rectangle->CornerRadius.Value < 0.1;
    bool startWarning = false;
    const int side = first->GetBearbeitungsseite();
    // The start test's trial graphic pass, while the first entry is as it left it.
    std::unique_ptr<CBasisEintrag> trial;
    if (first->GetStatus() < 3 && side >= 1 && side <= 4 && !sharpRectangle) {
        const int number = first->m_nEintragNummer;
        if (!AutoExpandBasicElement(element, first, call, bg, &trial)) {
            if (!element.m_bStartPointInProfileAllowed) {
                startWarning = true;
                if (first->GetStatus() <= 2)
                    SetWarning(*first, 2, krv::kWarnStartInProfile, 130, krv::konvertierung::kTextStartImProfil);
            }
        } else {
            // An expanded entry stands for the first one: it keeps its number.
            first->m_nEintragNummer = number;
        }
    }

    element.AddBasisEintrag(first.get());
    EntryList work;
    work.push_back(std::move(first));

    // A deep machining through the profile may be machined in two pieces.
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (work.front()->GetStatus() < 3 && manager != nullptr && !manager->GetRealMachineID().IsConverter()) {
        std::vector<std::unique_ptr<CNewBasicElement>> pieces;
        if (SplitThroughMachining(pieces, element, bg)) {
            EntryList pieceEntries;
            bool complete = true;
            bool allOk = true;
            for (auto& piece : pieces) {
                std::unique_ptr<CBasisEintrag> e =
                    SelectMachiningMacro(*piece, macroName, macroText, bg, false, nullptr, 0.0, nullptr);
                if (!e || e->GetStatus() >= 3 || !AutoExpandBasicElement(*piece, e, call, bg)) {
                    complete = false;
                    break;
                }
                allOk = allOk && e->GetStatus() == 0;
                pieceEntries.push_back(std::move(e));
            }
            if (complete && (work.front()->GetStatus() != 0 || allOk)) {
                work = std::move(pieceEntries);
                trial.reset();
            }
        }
    }
    element.RemoveAllBasisEintraege();
    element.m_Walls.clear();

    if (sharpRectangle) {
        // What the side cuts did not replace is registered as it is.
        bool noRoom = false;
        (void)ReplaceBySideCuts(work, element, call, bg, noRoom);
        if (noRoom)
            return false;
        for (auto& e : work)
            if (e && !Register(std::move(e), element, call, bg))
                return false;
    } else if (!BuildWallEntries(work, element, call, bg, wallWise, std::move(trial))) {
        return false;
    }

    element.UpdateState();
    if (element.m_nState != 0 && element.GetType() == CBasicElementDataSet::kTappedhole) {
        element.DeleteGeneratedEntries(&bg.GetCamBgLink());
        EntryList tapped;
        if (!ConvertTappedHoleWithCoreDrilling(tapped, element, macroName, macroText, bg, 500.0) ||
            !BuildWallEntries(tapped, element, call, bg, wallWise)) {
            element.m_nState = 3;
            return false;
        }
        element.UpdateState();
    }

    if (!AddPreDrillEntries(element, call, bg))
        return false;

    const int n = element.GetBasisEintragCount();
    if (!element.GetMachiningSettings().empty() && static_cast<int>(element.GetMachiningSettings().size()) != n) {
        element.m_nState = 3;
        for (int i = 0; i < n; ++i)
            if (auto* e = dynamic_cast<CBasisEintrag*>(element.GetBasisEintrag(i))) {
                e->SetStatus(3);
                e->FehlerInfo().m_FehlerDaten.m_nFehlerNr = krv::kErrSaveEntryNotPrepared;
                e->FehlerInfo().m_FehlerDaten.m_nGruppe = 132;
                e->FehlerInfo().m_FehlerDaten.m_strText3.clear();
            }
    }

    // The start that stayed inside the material warns on every entry.
    if (element.m_nState < 2 && startWarning) {
        element.m_nState = 2;
        for (int i = 0; i < element.GetBasisEintragCount(); ++i)
            if (auto* e = dynamic_cast<CBasisEintrag*>(element.GetBasisEintrag(i)))
                SetWarning(*e, 2, krv::kWarnStartInProfile, 130, krv::konvertierung::kTextStartImProfil);
    }
    return true;
}

bool DivideBasicElementForMachine(std::vector<std::unique_ptr<CNewBasicElement>>& pieces, CNewBasicElement& element,
                                  CMakroEintrag& call, CConvertMacroBg& bg)
{
    pieces.clear();
    element.DeleteGeneratedEntries(&bg.GetCamBgLink());
    const int type = element.GetType();
    if (type == CBasicElementDataSet::kTappedhole || type == CBasicElementDataSet::kCountersink)
        return false;
    std::unique_ptr<CBasisEintrag> trial = SelectMachiningMacro(
        element, call.m_MakroDaten.m_strMakroDatei, call.m_MakroDaten.m_strMakroName, bg, false, nullptr, 0.0, nullptr);
    if (!trial)
        return false;
    const int side = trial->GetBearbeitungsseite();
    if (trial->GetStatus() < 3 && side >= 1 && side <= 4 && !AutoExpandBasicElement(element, trial, call, bg))
        return false;
    // The trial entry stands in the element's list only while the split looks at it.
    element.AddBasisEintrag(trial.get());
    if (NeedsDivisionOnMachine(element) && trial->GetStatus() < 3)
        SplitThroughMachining(pieces, element, bg);
    element.RemoveAllBasisEintraege();
    return !pieces.empty();
}
