#include "macros/ConvertBasicElement.h"

#include <cmath>
#include <cstdlib>

#include "camdata/NewBasicElement.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/CamVariablenEbene.h"
#include "macros/ConvertMacro.h"
#include "macros/MakroEintrag.h"

namespace {

using EntryList = std::vector<std::unique_ptr<CBasisEintrag>>;

std::string HostText(unsigned id)
{
    krv::HostLink* host = krv::GetHostLink();
    return host != nullptr ? host->LoadText(id) : std::string();
}

int BaseNumber(const CBasisEintrag& e) { return e.GetBasiselementNummer(); }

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

// A machining setting offered to an entry with priority 2.
class EntryTarget : public CMachiningSettingTarget {
public:
    explicit EntryTarget(CBasisEintrag& e) : e_(e) {}
    bool OfferToolPlace(const CToolPlace& place, int priority) override
    {
        return e_.m_ToolData.SetPriorityToolPlace(place, priority, &e_);
    }
    bool OfferMachiningUnit(int unit, int priority) override { return e_.KandidatMerken(unit, priority); }
    bool OfferSwivelAngles(const CSchwenkwinkel& angles, int priority) override
    {
        return e_.SchwenkwinkelVorgabeSetzen(angles, priority);
    }
    int GetSettingFlags() const override { return e_.m_nFlags; }
    std::string GetBaseElementName() const override { return e_.GetBasiselementName(); }
    bool SetBaseElementParameter(int number, double value) override
    {
        CParameterArray& t = e_.m_T[5];
        if (number < 1 || number > static_cast<int>(t.size()))
            return false;
        t[static_cast<std::size_t>(number - 1)].m_dWert = value;
        return true;
    }

private:
    CBasisEintrag& e_;
};

// Appends the entry to the BG's list, its index to the call's steps and the
// entry to the element's generated entries. False (the entry is dropped)
// when the BG's list cannot take another step index.
bool Register(std::unique_ptr<CBasisEintrag> entry, CNewBasicElement& element, CMakroEintrag& call,
              CConvertMacroBg& bg)
{
    if (!entry)
        return false;
    CBasisEintragListe& list = bg.GetBasisEintraege();
    if (list.size() >= 0xFFFF)
        return false;
    CBasisEintrag* raw = entry.get();
    list.push_back(std::move(entry));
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
    CBasisEintrag work(e);
    const int i = work.GetTiefenParameterIndex();
    if (i >= 0 && i < static_cast<int>(work.m_T[5].size()))
        work.m_T[5][static_cast<std::size_t>(i)].m_dWert = depth;
    if (!work.m_T[5].empty())
        work.m_T[5][0].m_dWert += shift;
    return work.KopieNeuAuswerten(false);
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

bool SplitIntoInfeeds(CConvertMacroBg& bg, CMakroEintrag& call, CNewBasicElement& element,
                      std::unique_ptr<CBasisEintrag> entry)
{
    CToolData tool;
    double depth = 0.0;
    if (!entry->GetToolData().GetToolData(tool) || !EntryDepth(*entry, depth) || tool.m_dSchneidenbreite == 0.0 ||
        depth <= 0.0) {
        SetWarning(*entry, 2, 1124, 44, 34844);
        Register(std::move(entry), element, call, bg);
        return false;
    }
    const double length = tool.m_dSchneidenbreite;
    int n = static_cast<int>((length + depth - 0.1) / length);
    if (n < 1)
        n = 1;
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

// Stand-in for the wall-wise builders: an entry of a standard machining is
// registered as it is, not divided over the walls of the profile.
bool BuildWallEntries(EntryList& list, CNewBasicElement& element, CMakroEintrag& call, CConvertMacroBg& bg,
                      bool wallWise)
{
    (void)wallWise;
    EntryList work = std::move(list);
    list.clear();
    for (std::size_t k = 0; k < work.size(); ++k) {
        std::unique_ptr<CBasisEintrag> q = std::move(work[k]);
        if (!q)
            continue;
        const std::vector<CMachiningSetting> all = SettingsOfLevel(element, 0);
        std::vector<CMachiningSetting> mine;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (static_cast<int>(i + 1) > element.GetBasisEintragCount())
                mine.push_back(all[i]);
        EntryTarget target(*q);
        (mine.empty() ? CMachiningSetting() : mine.front()).ApplyToBasisEintrag(target, 2);

        const int number = BaseNumber(*q);
        if (number != 6 && number != 18 && number != 21) {
            Register(std::move(q), element, call, bg);
            continue;
        }
        if (!q->WandungenErmitteln())
            return false;
        if (q->m_Wandungen.empty() && !element.m_bStartPointInProfileAllowed) {
            SetWarning(*q, 2, 1120, 131, 205);
            Register(std::move(q), element, call, bg);
            return false;
        }
        if (q->GetStatus() >= 3) {
            Register(std::move(q), element, call, bg);
            return false;
        }
        SplitIntoInfeeds(bg, call, element, std::move(q));
    }
    return true;
}

bool AddPreDrillEntries(CNewBasicElement& element, CMakroEintrag& call, CConvertMacroBg& bg)
{
    if (g_pGlobalMachineManager == nullptr || g_pGlobalMachineManager->GetMachineAccess(element.GetMachineTyp()) == nullptr)
        return false;
    const std::vector<CMachiningSetting> settings = SettingsOfLevel(element, 1);
    std::size_t nextSetting = 0;
    bool found = false;

    // The pre-drilling of entry `source` in front of it.
    auto insert = [&](CBasisEintrag& source, std::unique_ptr<CBasisEintrag> pre, int sourceIndex) {
        if (!pre || pre->GetStatus() != 0)
            element.m_nState = 3;
        if (!pre)
            return;
        Chain(pre.get(), &source);
        CBasisEintrag* raw = pre.get();
        CBasisEintragListe& list = bg.GetBasisEintraege();
        if (list.size() >= 0xFFFF)
            return;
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
    };

    auto makePre = [&](const CBasisEintrag& source, double d, double x, const CToolPlace& prePlace,
                       bool fromSecondPass) -> std::unique_ptr<CBasisEintrag> {
        CBasisEintrag n(source);
        n.m_ToolData.ResetToolPlace(&n);
        if (!fromSecondPass) {
            n.m_ToolData.m_ToolMin.m_nWzTyp = 1;
            n.m_ToolData.m_ToolMax.m_nWzTyp = 1;
            n.m_ToolData.m_ToolMin.m_dRadius1 = d * 0.5 - 0.05;
            n.m_ToolData.m_ToolMax.m_dRadius1 = d * 0.5 - 0.05;
            n.m_ToolData.m_ToolMin.m_dLaenge1 = source.m_ToolData.m_ToolMin.m_dLaenge1 + x;
            n.m_ToolData.m_ToolMax.m_dSchneidenbreite = source.m_ToolData.m_ToolMax.m_dSchneidenbreite + x;
            const CMachiningSetting s = nextSetting < settings.size() ? settings[nextSetting++] : CMachiningSetting();
            EntryTarget target(n);
            s.ApplyToBasisEintrag(target, 2);
            if (!s.GetToolPlace().IsValid() && prePlace.IsValid())
                n.m_ToolData.SetPriorityToolPlace(prePlace, 3, &n);
        } else {
            n.m_ToolData.SetPriorityToolPlace(prePlace, 3, &n);
        }
        *n.m_pStrings[CBasisEintrag::kNameDritter] = HostText(35301);
        CParameterArray& t = n.m_T[5];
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
        insert(*source, makePre(*source, pd.m_dPreDrillWert1, pd.m_dPreDrillWert2, pd.m_PreDrillPlace, false), i);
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
            insert(*source, makePre(*source, 2.0 * tool.m_dRadius1, 0.0, source->GetWerkzeugplatz(), true), i);
            ++i;
        }
    }
    return true;
}

// ---- Rewrites of an element -----------------------------------------------------------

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
    else
        return false;  // without the tap's record there is no core diameter to take
    if (core == -1.0)
        return false;
    CNewBasicElement drilling(element);
    drilling.m_DataSet.SetType(CBasicElementDataSet::kCircle);
    drilling.m_DataSet.Circle.Diameter.Value = core;
    drilling.m_DataSet.Circle.Depth.Value =
        element.m_DataSet.Tapedhole.Depth.Value + element.m_DataSet.Tapedhole.TappingDrillHoleDepthOffset.Value;
    std::unique_ptr<CBasisEintrag> drill =
        SelectMachiningMacro(drilling, macroName, macroText, bg, false, tap.get(), toolReach, nullptr);
    if (!drill)
        return false;
    Chain(drill.get(), tap.get());
    entries.push_back(std::move(drill));
    entries.push_back(std::move(tap));
    return true;
}

// ---- The conversion -----------------------------------------------------------------

bool ConvertBasicElement(CNewBasicElement& element, CMakroEintrag& call, CConvertMacroBg& bg, bool wallWise)
{
    element.DeleteGeneratedEntries(&bg.GetCamBgLink());

    std::string script;
    if (!WriteCamVariableScript(CCamElementPointer(CCamElementPointer::kBasicElement, &element), script) ||
        !element.EvaluateFormulas(script))
        element.m_nState = 3;

    CMachiningSetting setting;
    if (element.IsCut() && !element.GetMachiningSettings().empty())
        setting = element.GetMachiningSettings().front();

    const std::string& macroName = call.m_MakroDaten.m_strMakroDatei;
    const std::string& macroText = call.m_MakroDaten.m_strMakroName;
    std::unique_ptr<CBasisEintrag> first =
        SelectMachiningMacro(element, macroName, macroText, bg, false, nullptr, 500.0, &setting);
    if (!first)
        return false;

    // The template keeps the first entry with its graphic elements.
    const std::vector<CGraphikElement> graphics = first->m_GraphikElemente;
    if (element.m_bWallDetection && bg.IstWandungserkennungEin() && first->GetStatus() < 3 &&
        first->IstStandardbearbeitung()) {
        first->m_dWerkzeugReichweite = 0.0;
        first->m_GraphikElemente.clear();
    }
    first->m_nEintragNummer = bg.NaechsteEintragNummer();
    {
        auto templ = std::make_unique<CBasisEintrag>(*first);
        templ->m_GraphikElemente = graphics;
        element.SetTemplateEntry(std::move(templ));
    }

    wallWise = wallWise && element.m_bWallDetection;

    EntryList work;
    work.push_back(std::move(first));

    if (!BuildWallEntries(work, element, call, bg, wallWise))
        return false;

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
                e->FehlerInfo().m_FehlerDaten.m_nFehlerNr = 16001;
                e->FehlerInfo().m_FehlerDaten.m_nGruppe = 132;
                e->FehlerInfo().m_FehlerDaten.m_strText3.clear();
            }
    }

    return true;
}

bool DivideBasicElementForMachine(std::vector<std::unique_ptr<CNewBasicElement>>& pieces, CNewBasicElement& element,
                                  CMakroEintrag& call, CConvertMacroBg& bg)
{
    pieces.clear();
    element.DeleteGeneratedEntries(&bg.GetCamBgLink());
    // Stand-in: the division of a through machining into two pieces from
    // both sides needs the walls over the swept area of the entry, which are
    // not built yet; no element is replaced by pieces.
    (void)call;
    return false;
}
