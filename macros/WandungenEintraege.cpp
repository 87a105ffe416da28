// Machine entries for the walls of a machining: one re-evaluated entry per
// wall that the machining passes, or one without a split, and the shifted
// copy that the conversion uses.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "camdata/NewBasicElement.h"
#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "macros/WandungsAchse.h"

namespace {

bool MaschineErreichbar(int key)
{
    CGlobalMachineManager* m = g_pGlobalMachineManager;
    return m != nullptr && m->GetSaveMachinePointer(key) != nullptr;
}

bool IstTyp(const CNewBasicElement* element, int typ)
{
    return element != nullptr && element->m_DataSet.GetType() == typ;
}

// Parameter i of the entry's first graphic element, or null.
CParameterEintrag* GraphikParameter(CBasisEintrag& e, size_t i)
{
    if (e.m_GraphikElemente.size() != 1 || e.m_GraphikElemente.front().m_Parameter.size() <= i)
        return nullptr;
    return &e.m_GraphikElemente.front().m_Parameter[i];
}

// The upper requirement's tip length. A value equal to the bit leaves the
// record as it is, shared or not: writing it would copy a shared one.
void SpitzenlaengeSetzen(CBasisEintrag& e, double wert)
{
    if (std::bit_cast<std::uint64_t>(e.m_ToolData.m_ToolMax->m_dSpitzenlaenge) != std::bit_cast<std::uint64_t>(wert))
        e.m_ToolData.m_ToolMax.Write().m_dSpitzenlaenge = wert;
}

// What the combined tap and the countersink keep while the walls are found.
struct Vorbereitung {
    bool kombi = false;
    double d4 = 0.0;
    double offset = 0.0;
    double wert = 0.0;  // the first wall's value (or d4 + offset without walls)
    bool senker = false;
    double r3 = 0.0;
};

void KombiVorbereiten(CBasisEintrag& e, const CNewBasicElement* element, Vorbereitung& v)
{
    if (e.GetToolData().GetToolType() != 11 || !IstTyp(element, CBasicElementDataSet::kTappedhole))
        return;
    CParameterEintrag* p4 = GraphikParameter(e, 4);
    if (p4 == nullptr)
        return;
    v.kombi = true;
    v.offset = element->m_DataSet.Tapedhole->TappingDrillHoleDepthOffset.Value;
    v.d4 = p4->m_dWert;
    p4->m_dWert += v.offset;
}

// True when the machining depth lies beyond the far face of the last wall.
bool DurchLetzteWandung(const CBasisEintrag& e, const CWandungArray& walls)
{
    double tiefe = 0.0;
    if (walls.empty() || !e.GetTiefe(tiefe))
        return false;
    const CWandung& letzte = walls.back();
    return letzte.m_Position.Betrag() + letzte.m_dWert < tiefe - 1e-3;
}

// F' of the overrun test: the free depth, for taps in a tapped hole at least
// the drill-hole depth offset.
double Ueberlauftiefe(const CBasisEintrag& e, const CNewBasicElement* element, double frei)
{
    if (e.GetToolData().GetToolType() == 5 && IstTyp(element, CBasicElementDataSet::kTappedhole))
        return std::max(frei, element->m_DataSet.Tapedhole->TappingDrillHoleDepthOffset.Value);
    return frei;
}

// A countersink with a countersinking tool: its radius parameter is taken
// from the circle before it or the tool while the walls are detected.
void SenkerVorbereiten(CBasisEintrag& e, const CNewBasicElement* element, Vorbereitung& v)
{
    if (e.m_ToolData.GetToolType() != 12 || !IstTyp(element, CBasicElementDataSet::kCountersink))
        return;
    CParameterEintrag* p3 = GraphikParameter(e, 3);
    if (p3 == nullptr)
        return;
    v.senker = true;
    v.r3 = p3->m_dWert;
    const CNewBasicElement* vorher = element->m_strPredecessor.empty() ? nullptr : element->GetPredecessor();
    if (!element->m_strPredecessor.empty()) {
        if (IstTyp(vorher, CBasicElementDataSet::kCircle))
            p3->m_dWert = vorher->m_DataSet.Circle->Diameter.Value * 0.5;
    } else {
        CToolPlace platz = e.m_ToolData.GetToolPlace();
        if (!platz.IsValid())
            platz = e.m_ToolData.GetFoundToolPlace();
        CToolData tool;
        if (platz.IsValid() && CBasiselementToolData::ToolKnown(platz, &tool) && tool.m_ToolPlace.IsValid())
            p3->m_dWert = tool.m_dRadius1;
    }
}

// The combined tap's cutting width from its first wall (or its depth and
// offset without walls), and the walls found again with its parameter as it
// was.
bool KombiWandungen(CBasisEintrag& e, Vorbereitung& v, CWandungArray& walls)
{
    v.wert = walls.empty() ? v.d4 + v.offset : walls.front().m_dWert;
    e.m_ToolData.m_ToolMin.Write().m_dSchneidenbreite = v.wert;
    if (CParameterEintrag* p4 = GraphikParameter(e, 4))
        p4->m_dWert = v.d4;
    double unbenutzt = 0.0;
    return e.WandungenErmitteln(walls, unbenutzt);
}

// The countersink takes one wall over all walls found, its radius back,
// narrowed by its angle over the first wall's depth, as its diameter and
// radius parameters; false when its table lacks the diameter.
bool SenkerWandungen(CBasisEintrag& e, const CNewBasicElement* element, Vorbereitung& v, CWandungArray& walls)
{
    if (CParameterEintrag* p3 = GraphikParameter(e, 3))
        p3->m_dWert = v.r3;
    if (walls.size() > 1) {
        const CWandung eine((walls.back().m_Position - walls.front().m_Position).Betrag() + walls.back().m_dWert,
                            walls.front().m_Position);
        walls.assign(1, eine);
    }
    if (!walls.empty()) {
        const double t = walls.front().m_Position.Betrag();
        const double h = element->m_DataSet.Countersink->Angle.Value / 2.0;
        if (std::fabs(h) > 0.1 && t > 0.1)
            v.r3 -= std::tan(std::fabs(h) * M_PI / 180.0) * t;
    }
    if (e.m_T[5].size() <= 9)
        return false;
    e.m_T[5][9].m_dWert = 2.0 * v.r3;
    if (CParameterEintrag* p3 = GraphikParameter(e, 3))
        p3->m_dWert = v.r3;
    return true;
}

// Whether the tool reaches through the last wall; a tool too short for the
// free depth behind the machining has it as its least tip length instead.
bool UeberlaufPruefen(CBasisEintrag& e, const CNewBasicElement* element, double frei, const CWandungArray& walls)
{
    const double fStrich = Ueberlauftiefe(e, element, frei);
    CToolData eigenes;
    if (e.m_ToolData.GetToolData(eigenes) && fStrich <= eigenes.m_dSpitzenlaenge) {
        // The tool reaches through only when the machining passes the far
        // face of its last wall; one that ends inside the wall is blind,
        // however little room the detection measures behind its depth.
        return DurchLetzteWandung(e, walls);
    }
    SpitzenlaengeSetzen(e, fStrich);
    return false;
}

// State 2 and the error that the machining passes no wall.
void KeineWandungMelden(CBasisEintrag& e)
{
    e.m_nStatus = 2;
    CFehlerDaten& f = e.m_FehlerInfo.m_FehlerDaten;
    f.m_nFehlerNr = krv::kErrWallsNotFound;
    f.m_nGruppe = 131;
    f.m_nZeile = 0;
    krv::HostLink* host = krv::GetHostLink();
    f.m_strText1 = host ? host->LoadText(205) : std::string();
    f.m_strText2.clear();
    f.m_strText3.clear();
}

// A probe for the last wall gives the tool place by which close walls merge;
// the walls are merged by it. The probe is made exactly as the last wall's
// entry is made later when the walls stay as they are and the last wall takes
// the same setting (its own one, or none at all): it is then kept in probe as
// that entry instead of being evaluated a second time, unless its run told
// the host something, which the second run would tell again. False when the
// probe fails.
bool WandungenMitProbeZusammenfassen(CBasisEintrag& e, CWandungArray& walls, int modus, bool passtUeberlauf,
                                     const CMachining_Array& einstellungen, double a, double b, double c,
                                     std::unique_ptr<CBasisEintrag>& probe)
{
    const size_t probeWalls = walls.size();
    const CWandung probeWall = walls.back();
    const size_t n = walls.size();
    CMachiningSetting s;
    if (n <= einstellungen.size())
        s = einstellungen[n - 1];
    const unsigned notices = krv::NoticesOnThisThread();
    probe = e.EintragFuerWandungErzeugen(walls.back(), modus, passtUeberlauf, s);
    if (!probe)
        return false;
    if (n > 1 && einstellungen.size() < n)
        s.Set(s.GetID(), probe->GetWerkzeugplatz(), s.GetIndexWorkUnit(), s.GetWork_Direction(), s.GetEvaluateLevel(),
              s.GetRotateAngle());
    e.WandungenZusammenfassen(walls, s.GetToolPlace(), a, b, c);
    const bool sameSetting = n <= einstellungen.size() || einstellungen.empty();
    if (krv::NoticesOnThisThread() != notices || !sameSetting || walls.size() != probeWalls ||
        !(walls.back() == probeWall))
        probe.reset();
    return true;
}

// The combined tap's entry gets the source's first graphic element and a
// second one for the tool's own tip length and radius.
void KombiGraphikAnhaengen(CBasisEintrag& quelle, CBasisEintrag& e, const Vorbereitung& v)
{
    if (!v.kombi || quelle.m_GraphikElemente.empty())
        return;
    CToolData tool;
    if (!quelle.m_ToolData.GetToolData(tool))
        return;
    CGraphikElement zweites = quelle.m_GraphikElemente.front();
    if (zweites.m_Parameter.size() > 4) {
        zweites.m_Parameter[4].m_dWert = tool.m_dSpitzenlaenge + v.wert;
        zweites.m_Parameter[3].m_dWert = tool.m_dRadius2;
    }
    if (e.m_GraphikElemente.empty())
        e.m_GraphikElemente.push_back(quelle.m_GraphikElemente.front());
    e.m_GraphikElemente.resize(1);
    e.m_GraphikElemente.push_back(zweites);
}

// One entry per wall appended to neue, the last one the kept probe when there
// is one; the tip length of the source's largest tool is 500 for every wall
// but the last. False when one fails (the tip length then is as it was).
bool EintraegeJeWandung(CBasisEintrag& quelle, const CWandungArray& walls, int modus, bool passtUeberlauf,
                        const CMachining_Array& einstellungen, const Vorbereitung& v,
                        std::unique_ptr<CBasisEintrag> probe, std::vector<std::unique_ptr<CBasisEintrag>>& neue)
{
    auto einstellungFuer = [&](size_t i, CMachiningSetting& s) {
        if (i < einstellungen.size())
            s = einstellungen[i];
        else if (!einstellungen.empty() && i == 0)
            s = einstellungen.front();
    };
    const double m = quelle.m_ToolData.m_ToolMax->m_dSpitzenlaenge;
    CMachiningSetting s;
    for (size_t i = 0; i < walls.size(); ++i) {
        einstellungFuer(i, s);
        const bool letzte = i + 1 == walls.size();
        SpitzenlaengeSetzen(quelle, letzte ? m : 500.0);
        std::unique_ptr<CBasisEintrag> e =
            letzte && probe ? std::move(probe)
                            : quelle.EintragFuerWandungErzeugen(walls[i], modus, letzte ? passtUeberlauf : false, s);
        if (!e) {
            SpitzenlaengeSetzen(quelle, m);
            return false;
        }
        KombiGraphikAnhaengen(quelle, *e, v);
        neue.push_back(std::move(e));
    }
    return true;
}

}  // namespace

std::unique_ptr<CBasisEintrag> CBasisEintrag::EintragFuerWandungErzeugen(const CWandung& wand, int modus,
                                                                         bool ueberlauf,
                                                                         const CMachiningSetting& einstellung) const
{
    // The copy's evaluation makes its graphics anew: the source's are not copied.
    std::unique_ptr<CBasisEintrag> kopie(new CBasisEintrag(*this, OhneGraphik{}));
    kopie->ClearID();
    if (modus != kDurchgangBelassen)
        kopie->SchalterSetzen(modus, ueberlauf ? 1 : 0);
    if (!kopie->WandungUebernehmen(wand))
        return nullptr;
    const CToolPlace platz = einstellung.GetToolPlace();
    if (platz.IsValid() && !kopie->m_ToolData.SetPriorityToolPlace(platz, 3, kopie.get()))
        return nullptr;
    std::unique_ptr<CBasisEintrag> e = NeuAuswerten(std::move(kopie), true);
    if (!e)
        return nullptr;
    e->m_ToolData.ResetPriorityToolPlace(3);
    if (e->m_nKandidatRang <= 3) {
        e->m_nKandidatRang = 0;
        e->m_nKandidat = -1;
    }
    int p = 0;
    CToolPlace halten = m_ToolData.GetPriorityToolPlace(&p);
    int einheit = GetKandidat();
    if (platz.IsValid()) {
        halten = platz;
        einheit = einstellung.GetIndexWorkUnit();
    }
    if (halten.IsValid()) {
        // A rank of 0 keeps no candidate: there is nothing to offer then.
        if (einheit != -1 && p > 0 && !e->KandidatMerken(einheit, p))
            return nullptr;
        if (!e->m_ToolData.SetPriorityToolPlace(halten, p, e.get()))
            return nullptr;
    }
    return e;
}

bool CBasisEintrag::EintraegeFuerWandungenErzeugen(std::vector<std::unique_ptr<CBasisEintrag>>& liste,
                                                   CWandungArray* wandListe, int modus, bool& passtUeberlauf,
                                                   const CMachining_Array& einstellungen,
                                                   const CNewBasicElement* element,
                                                   std::unique_ptr<CBasisEintrag> graphikProbe)
{
    if (wandListe != nullptr)
        wandListe->clear();
    double a = 0.0, b = 0.0, c = 0.0;
    KoordinatensystemErmitteln(*this, a, b, c);

    Vorbereitung v;
    KombiVorbereiten(*this, element, v);
    SenkerVorbereiten(*this, element, v);

    // The preparations above may have changed the entry: the probe was
    // taken for it as it was.
    if (v.kombi || v.senker)
        graphikProbe.reset();
    CWandungArray walls;
    double frei = 0.0;
    bool ok = WandungenErmitteln(walls, frei, std::move(graphikProbe));
    if (v.kombi)
        ok = KombiWandungen(*this, v, walls);
    if (v.senker && !SenkerWandungen(*this, element, v, walls))
        return false;
    if (!ok || !MaschineErreichbar(m_nMaschinenTyp))
        return false;

    passtUeberlauf = UeberlaufPruefen(*this, element, frei, walls);

    if (walls.empty()) {
        KeineWandungMelden(*this);
        return false;
    }

    std::unique_ptr<CBasisEintrag> probe;
    if (!WandungenMitProbeZusammenfassen(*this, walls, modus, passtUeberlauf, einstellungen, a, b, c, probe))
        return false;

    // The new entries go behind the caller's ones, which stay as they were
    // when one of them fails.
    const size_t erstes = liste.size();
    if (!EintraegeJeWandung(*this, walls, modus, passtUeberlauf, einstellungen, v, std::move(probe), liste)) {
        liste.erase(liste.begin() + static_cast<std::ptrdiff_t>(erstes), liste.end());
        return false;
    }
    for (size_t i = erstes; i < liste.size(); ++i) {
        liste[i]->m_pVorgaenger = i > erstes ? liste[i - 1].get() : nullptr;
        liste[i]->m_pNachfolger = i + 1 < liste.size() ? liste[i + 1].get() : nullptr;
    }
    if (wandListe != nullptr)
        *wandListe = std::move(walls);
    return true;
}

std::unique_ptr<CBasisEintrag> CBasisEintrag::EintragOhneWandungenErzeugen(int modus, bool& passtUeberlauf,
                                                                           const CNewBasicElement* element)
{
    Vorbereitung v;
    KombiVorbereiten(*this, element, v);
    double frei = 0.0;
    const bool bestimmt = FreieTiefeErmitteln(frei);
    if (v.kombi) {
        m_ToolData.m_ToolMin.Write().m_dSchneidenbreite = v.offset + v.d4;
        if (CParameterEintrag* p4 = GraphikParameter(*this, 4))
            p4->m_dWert = v.d4;
    }
    passtUeberlauf = false;
    if (!bestimmt || !MaschineErreichbar(m_nMaschinenTyp))
        return nullptr;
    const double fStrich = Ueberlauftiefe(*this, element, frei);
    CToolData eigenes;
    if (!m_ToolData.GetToolData(eigenes) || fStrich > eigenes.m_dSpitzenlaenge)
        SpitzenlaengeSetzen(*this, fStrich);
    if (modus != kDurchgangBelassen)
        SchalterSetzen(modus, 0);
    return KopieNeuAuswerten(true);
}

std::unique_ptr<CBasisEintrag> CBasisEintrag::KopieMitVersatz(double versatz, double tiefe) const
{
    CBasisEintrag kopie(*this);
    kopie.m_GraphikElemente.clear();
    CParameterArray& u = kopie.m_T[5].Schreiben();
    if (u.size() <= 2 || (GetBasiselementName() == "B000018" && u.size() <= 5))
        return nullptr;
    u[2].m_dWert += versatz;
    if (GetBasiselementName() == "B000018")
        u[5].m_dWert += versatz;
    const int d = GetTiefenParameterIndex();
    if (d >= 0) {
        if (static_cast<size_t>(d) >= u.size())
            return nullptr;
        u[static_cast<size_t>(d)].m_dWert = tiefe;
    } else if (GetBasiselementName() == "B000006") {
        if (kopie.GetSystemparameter().size() <= 4)
            return nullptr;
        kopie.Systemparameter()[4].m_dWert = tiefe;
    }
    return kopie.KopieNeuAuswerten(true);
}

bool CBasisEintrag::GetParameterCode1000(double& value) const
{
    for (const CParameterEintrag& p : m_T[2]) {
        if (p.m_nQuellIndex == 1000) {
            value = p.m_dWert;
            return true;
        }
    }
    return false;
}

bool CBasisEintrag::IstElement6Oder18Oder21() const
{
    const int n = GetBasiselementNummer();
    return n == 6 || n == 18 || n == 21;
}

void CBasisEintrag::GraphikelementeUndFreitiefeLeeren()
{
    SpitzenlaengeSetzen(*this, 0.0);
    m_GraphikElemente.clear();
}

void CBasisEintrag::WandungenAufteilen(const CMachining_Array& einstellungen,
                                       std::vector<std::unique_ptr<CBasisEintrag>>& neue)
{
    neue.clear();
    bool passt = false;
    std::vector<std::unique_ptr<CBasisEintrag>> liste;
    // The step's parameters come from its macro: the through variant stays.
    if (EintraegeFuerWandungenErzeugen(liste, &m_Wandungen, kDurchgangBelassen, passt, einstellungen, nullptr))
        neue = std::move(liste);
}
