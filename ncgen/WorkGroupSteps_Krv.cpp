// One generation step placed into the clamp channel (1) and the machining
// channel (3). Each channel runs a small state machine that places its
// elements and meets the other channel at three sync points per step; the
// first step also places the opening moves of the run (safe height, clamping
// table, zero-point registers, probing, closing the clamps).

#include <set>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/ErrorResult.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "frame/StoerkonturVariable.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/MachinePlcLink.h"
#include "machine/Magazinplatz.h"
#include "machine/PlaceContent.h"
#include "macros/BasisEintrag.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcProgram_Krv.h"
#include "profiles/ProfilDaten.h"
#include "profiles/ProfileDataYrkLayout.h"

namespace {

constexpr int kType = CMachineIdentifier::kTypeKrv;
// Kinds for the set, wait and pad functions. The steps meet at the fixed points 0 to 2 with the
// first three; sync elements inside a step's machining use the dynamic points, so the two do not
// get in each other's way.
constexpr int kSet = 4;
constexpr int kWait = 5;
constexpr int kPad = 6;
constexpr int kSetDynamic = 10;
constexpr int kWaitDynamic = 11;
constexpr int kPadDynamic = 12;

// Keeps the order of the magazine array, on which AddStops depends when it looks for the last
// place. The places still belong to the machine.
std::vector<CMagazinplatz*> OccupiedPlaces(CMachine& machine)
{
    std::vector<CMagazinplatz*> places;
    for (int i = 0; i < machine.m_Magazinplaetze.GetSize(); ++i)
        if (CMagazinplatz* p = machine.m_Magazinplaetze.GetAt(i); p != nullptr && p->m_nBelegt != 0)
            places.push_back(p);
    return places;
}

}  // namespace

// Gives the general work group error, unless a record with an error number exists, which then
// takes its place. That is how the missing variable noted by ProbePlace reaches the caller.
krv::Outcome CNcProgram_Krv::StepFailure() const
{
    krv::Outcome failure = krv::Outcome::ToldByCaller(krv::kErrGenerateWorkGroup);
    if (m_FehlerInfo.m_FehlerDaten.m_nFehlerNr != 0)
        failure.error() = m_FehlerInfo.m_FehlerDaten;
    return failure;
}

// Runs both channels in turn until each has finished the step. The clamp channel goes first, and
// each call runs until it meets a point its partner has not set. The groups are indexed by channel
// number. Without waits inside the machining, a step takes three rounds.
krv::Outcome CNcProgram_Krv::AppendWorkGroup(CWorkGroupArray& groups)
{
    if (groups.size() < static_cast<std::size_t>(kChannelCount))
        return StepFailure();
    CVirtualNcChannel* clamp = m_Kanaele.Get(kClampChannel);
    CVirtualNcChannel* machining = m_Kanaele.Get(kMachiningChannel);
    // Each round either makes progress or waits for the partner; a step in
    // which neither channel can move any more would never end.
    for (int round = 0; round < 10000; ++round) {
        if (krv::Outcome clampStep = StepClampChannel(groups[kClampChannel]); !clampStep)
            return clampStep;
        if (krv::Outcome machiningStep = StepMachiningChannel(groups[kMachiningChannel]); !machiningStep)
            return machiningStep;
        // A channel that finishes first stays in state 200 and merely reports itself finished
        // again until the other one gets there. The points 0 to 2 are used anew in every step, so
        // the tables are prepared again, here with false where Reset passes true. Then each
        // channel goes to its resume state.
        if (clamp->m_bWartet && machining->m_bWartet) {
            for (CVirtualNcChannel* c : {clamp, machining}) {
                c->m_SyncPunkte.Init(c == clamp ? kClampChannel : kMachiningChannel, false);
                c->m_nZustand = c->m_nFortsetzZustand;
                c->m_nFortsetzZustand = -1;
                c->m_bWartet = 0;
            }
            return {};
        }
    }
    // Reached when the rounds are used up, for instance because a state is unknown or both
    // channels wait for points that nobody sets.
    return StepFailure();
}

namespace {

// Places the waiting element for point p of channel c after padding the own
// channel to where c set it. 0 failure, 1 placed, 2 c has not set it yet.
int WaitFor(CArrayVirtualNcChannel& channels, int c, int p, int own, CMachine* machine)
{
    // Padding comes first and fails while the point is unset, so no waiting element is placed too
    // early and the number it gets is already final.
    CElementLeereintrag_Krv empty;
    if (!PadToSyncPoint(c, p, kPad, own, channels, empty))
        return 2;
    CElementSyncPunkt_Krv sync;
    return WaitForSyncPoint(c, p, kWait, own, channels, machine, sync) ? 1 : 0;
}

bool SetPoint(CArrayVirtualNcChannel& channels, int p, int own, CMachine* machine)
{
    CElementSyncPunkt_Krv sync;
    return SetSyncPoint(p, kSet, own, channels, machine, sync);
}

}  // namespace

// Runs through the states until it has to wait or the step is finished. A wait returns success
// with the state unchanged, and the next round enters the same state again. Each waiting state
// therefore waits before it places anything else; otherwise elements would be placed twice.
krv::Outcome CNcProgram_Krv::StepClampChannel(CWorkGroup& clampGroup)
{
    CVirtualNcChannel* ch = m_Kanaele.Get(kClampChannel);
    CWorkGroup* out = ch->GetWorkGroup(0);
    CMachine* m = m_pMaschine.get();
    if (out == nullptr || m == nullptr)
        return StepFailure();
    const bool first = m_bErsteGruppe != 0;
    auto clampUnit = [&](int order, bool close) {
        CElementSpanneinheit_Krv e;
        e.m_nKanal = kClampChannel;
        e.m_nAuftrag = order;
        e.m_nArbeitsgruppe = 0;
        e.m_bSchliessen = close ? 1 : 0;
        return out->AddElement(e, m);
    };
    // Copies the step's clamp elements and leaves the group as it is, whereas the machining
    // channel takes its elements out. An empty holder counts as a failure.
    auto copyGroup = [&]() {
        for (int k = 0; k < clampGroup.GetSize(); ++k)
            if (CElementBase* e = clampGroup.GetAt(k)->Element(); e == nullptr || !out->AddElement(*e, m))
                return false;
        return true;
    };
    for (;;) {
        switch (ch->m_nZustand) {
        // Entered in the opening step alone, since later steps resume at 11.
        case 0:
            if (first && !clampUnit(15, false))
                return StepFailure();
            ch->m_nZustand = 4;
            break;
        // Machining sets its point 0 after the move to safe height, so the first step's clamp
        // elements come after that move. Later steps place theirs in state 12.
        case 4: {
            int w = WaitFor(m_Kanaele, kMachiningChannel, 0, kClampChannel, m);
            // 2 means that the partner is not there yet, which is no error: the empty outcome
            // sends control back to AppendWorkGroup for another round.
            if (w != 1)
                return w == 2 ? krv::Outcome() : StepFailure();
            if (first && !copyGroup())
                return StepFailure();
            if (!SetPoint(m_Kanaele, 0, kClampChannel, m))
                return StepFailure();
            ch->m_nZustand = 11;
            break;
        }
        // Start of every later step. Machining sets point 1 after its swivel of order 2, so the
        // stops and clamps below do not move before that swivel.
        case 11: {
            int w = WaitFor(m_Kanaele, kMachiningChannel, 1, kClampChannel, m);
            if (w != 1)
                return w == 2 ? krv::Outcome() : StepFailure();
            ch->m_nZustand = 12;
            break;
        }
        case 12: {
            if (first) {
                CElementSpanneinheit_Krv e;
                e.m_nKanal = kClampChannel;
                e.m_nAuftrag = 18;
                e.m_nArbeitsgruppe = 0;
                if (!out->AddElement(e, m))
                    return StepFailure();
            }
            // One element carries a record for each occupied place, with its place number and the
            // mask from the PLC link. Without a link the mask is 0.
            CElementAnschlag_Krv stops;
            stops.m_nKanal = kClampChannel;
            stops.m_nAuftrag = 4;
            CMachinePlcLink* plc = krv::GetMachinePlcLink(kType);
            for (CMagazinplatz* p : OccupiedPlaces(*m)) {
                CDatenAnschlag r;
                r.m_nIndex = p->GetPlaceNr();
                r.m_nSpanngruppe = plc ? static_cast<uint32_t>(plc->GetPlatzMaske(p->GetPlaceNr())) : 0u;
                stops.m_Daten.push_back(r);
            }
            if (!out->AddElement(stops, m))
                return StepFailure();
            if (!first && !copyGroup())
                return StepFailure();
            // Closing comes after the stops and before point 1, for which machining waits before
            // its elements of the step begin.
            if (first && !clampUnit(15, true))
                return StepFailure();
            if (!SetPoint(m_Kanaele, 1, kClampChannel, m))
                return StepFailure();
            // The first step is finished here. Later ones also wait in state 16 for point 2, which
            // machining sets behind its last element of the step.
            ch->m_nZustand = first ? 200 : 16;
            break;
        }
        case 16: {
            int w = WaitFor(m_Kanaele, kMachiningChannel, 2, kClampChannel, m);
            if (w != 1)
                return w == 2 ? krv::Outcome() : StepFailure();
            ch->m_nZustand = 200;
            break;
        }
        case 200:
            // AppendWorkGroup moves the state on to 11 once both channels are finished; until then
            // the channel remains in 200.
            ch->m_nFortsetzZustand = 11;
            ch->m_bWartet = 1;
            return {};
        // No progress and no error: for an unknown state it is the round limit in AppendWorkGroup
        // that ends the step with a failure.
        default: return {};
        }
    }
}

// Counterpart of StepClampChannel with the same rule for waiting. Later steps resume at state 10,
// so the safe height, the register check and the probing belong to the opening step.
krv::Outcome CNcProgram_Krv::StepMachiningChannel(CWorkGroup& machiningGroup)
{
    CVirtualNcChannel* ch = m_Kanaele.Get(kMachiningChannel);
    CWorkGroup* out = ch->GetWorkGroup(0);
    CMachine* m = m_pMaschine.get();
    const CMachineData* data = krv::GetMachineDataOf(kType);
    if (out == nullptr || m == nullptr || data == nullptr)
        return StepFailure();
    const bool first = m_bErsteGruppe != 0;
    // Built once and placed twice, in states 0 and 6, which works because the channel takes a
    // copy. Z alone has a value; X and Y hold the undefined marker.
    CElementAnfahrweg_Krv safe;
    safe.m_nKanal = kMachiningChannel;
    safe.m_nAuftrag = 1;
    safe.m_bNullpunkt = 0;
    safe.m_Punkte = {CVektor(CVektor::kUndefiniert, CVektor::kUndefiniert, data->m_Z_SicherheitAbsolut)};
    // The element names the clamp channel as its channel although it is placed in the machining
    // channel's group.
    auto table = [&]() {
        CElementSpanntisch_Krv t;
        t.m_nKanal = kClampChannel;
        t.m_nAuftrag = 1;
        return out->AddElement(t, m);
    };
    auto swivel = [&](int order) {
        CElementKopfschwenken_Krv s;
        s.m_nKanal = kMachiningChannel;
        s.m_nAuftrag = order;
        return out->AddElement(s, m);
    };
    for (;;) {
        switch (ch->m_nZustand) {
        case 0:
            if (!out->AddElement(safe, m) || !SetPoint(m_Kanaele, 0, kMachiningChannel, m))
                return StepFailure();
            ch->m_nZustand = 6;
            break;
        // Waits until the first step's clamp elements are placed, then goes to safe height again
        // before the table element.
        case 6: {
            int w = WaitFor(m_Kanaele, kClampChannel, 0, kMachiningChannel, m);
            if (w != 1)
                return w == 2 ? krv::Outcome() : StepFailure();
            if (!out->AddElement(safe, m) || !table())
                return StepFailure();
            // Each zero point in use needs a register of its own, over all occupied places:
            // registers 1, 2 and again 2 end generation at the third. The check precedes AddStops
            // because probing addresses its result by this register.
            std::set<int> seen;
            for (CMagazinplatz* p : OccupiedPlaces(*m)) {
                for (const CMagazinplatz::Nullpunkt& z : p->m_Nullpunkte) {
                    if (!z.m_bBenutzt)
                        continue;
                    if (!seen.insert(z.m_nRegister).second) {
                        // The caller shows the box.
                        return krv::Outcome::Box(krv::kErrGenerateWorkGroup, "Nullpunktindex doppelt verwendet",
                                                 krv::kMbIconExclamation);
                    }
                }
            }
            // False here means a missing measuring-stop variable; the record left by ProbePlace
            // then becomes the step's failure.
            if (!AddStops())
                return StepFailure();
            ch->m_nZustand = 10;
            break;
        }
        // The swivel of order 2 goes before point 1, the one of order 3 after the clamp channel
        // has answered with its own point 1. The clamp work thus lies between the two swivels.
        case 10:
            if (!swivel(2) || !SetPoint(m_Kanaele, 1, kMachiningChannel, m))
                return StepFailure();
            ch->m_nZustand = 13;
            break;
        case 13: {
            int w = WaitFor(m_Kanaele, kClampChannel, 1, kMachiningChannel, m);
            if (w == 0)
                return StepFailure();
            if (w == 2)
                return {};
            if (!swivel(3))
                return StepFailure();
            // In the first step the table element is placed a second time, now that the clamps are
            // closed.
            if (first && !table())
                return StepFailure();
            ch->m_nZustand = 14;
            break;
        }
        case 14: {
            // The step's machining, element by element; a waiting sync
            // element keeps its place and the step resumes here. The holders
            // placed go together when the loop stops (one by one from the
            // front would move the rest of the group each time).
            CElementLeereintrag_Krv empty;
            CElementSyncPunkt_Krv sync;
            int placed = 0;
            while (placed < machiningGroup.GetSize()) {
                // With five elements and an unset point at index 2, the first two are placed and
                // removed, and the waiting element becomes the first of the remaining three. The
                // next round starts with it.
                const int r = AddElementToChannel(kMachiningChannel, *machiningGroup.GetAt(placed), empty, sync);
                if (r != 1) {
                    // Needed before every return: the placed holders have given up their elements,
                    // and a second pass would fail on the empty holders or place sync elements
                    // twice.
                    machiningGroup.RemoveFirst(placed);
                    return r == 2 ? krv::Outcome() : StepFailure();
                }
                ++placed;
            }
            machiningGroup.RemoveFirst(placed);
            // Set when the whole group is in the channel, because the clamp channel takes it as
            // the end of the step's machining.
            if (!SetPoint(m_Kanaele, 2, kMachiningChannel, m))
                return StepFailure();
            ch->m_nZustand = 200;
            break;
        }
        case 200:
            ch->m_nFortsetzZustand = 10;
            ch->m_bWartet = 1;
            return {};
        default: return {};
        }
    }
}

// Answers 1 when placed, 0 on failure and 2 when a point is not set yet; with 2 the holder is
// untouched and can be offered again. empty and sync are working elements of the caller that the
// sync functions fill in and copy.
int CNcProgram_Krv::AddElementToChannel(int channel, CVirtuellesNcElement& holder, CElementLeereintrag& empty,
                                        CElementSyncPunkt& sync)
{
    CVirtualNcChannel* ch = m_Kanaele.Get(channel);
    CWorkGroup* out = ch ? ch->GetWorkGroup(0) : nullptr;
    CElementBase* element = holder.Element();
    if (out == nullptr || element == nullptr)
        return 0;
    CElementSyncPunkt* s = nullptr;
    if (holder.GetElementSyncPunkt(s)) {
        // A sync element from the step is a request and does not go into the channel itself. Its
        // table index is taken as the number of a dynamic point, and a new element with the real
        // number and index is placed. Orders other than 1 and 2 are moved like ordinary elements.
        if (s->m_nAuftrag == 2) {
            if (!PadToSyncPoint(s->m_nBezugsKanal, s->m_nTabellenIndex, kPadDynamic, channel, m_Kanaele, empty))
                return 2;
            return WaitForSyncPoint(s->m_nBezugsKanal, s->m_nTabellenIndex, kWaitDynamic, channel, m_Kanaele,
                                    m_pMaschine.get(), sync)
                       ? 1
                       : 0;
        }
        if (s->m_nAuftrag == 1)
            return SetSyncPoint(s->m_nTabellenIndex, kSetDynamic, channel, m_Kanaele, m_pMaschine.get(), sync) ? 1 : 0;
    }
    // The step's holder goes once its element is in the channel: the
    // channel takes the element itself rather than a copy.
    return out->AddElement(holder.TakeElement(), m_pMaschine.get()) ? 1 : 0;
}

// Probes the first zero point of every occupied place, then the second one of the places that use
// it. No occupied place is no error.
bool CNcProgram_Krv::AddStops()
{
    m_bProbeFehler = 0;
    std::vector<CMagazinplatz*> places = OccupiedPlaces(*m_pMaschine);
    if (places.empty())
        return true;
    bool a = false;
    for (CMagazinplatz* p : places)
        a = a || p->m_Nullpunkte[1].m_bBenutzt;
    // b is the last place of the first pass, c the last one of the second. If no place uses a
    // second zero point, c is not needed, as the second pass then probes nothing.
    const CMagazinplatz* b = places.back();
    const CMagazinplatz* c = b;
    if (a)
        for (CMagazinplatz* p : places)
            if (p->m_Nullpunkte[1].m_bBenutzt)
                c = p;
    // The first switch is on while another probe follows, the second one on the last place of this
    // pass and throughout the second pass. With three places of which the middle one uses a second
    // zero point, the pairs are 1/0, 1/0 and 1/1, then 0/1 for the middle place.
    for (CMagazinplatz* k : places)
        ProbePlace(*k, 1, a || b != k, b == k);
    for (CMagazinplatz* l : places)
        if (l->m_Nullpunkte[1].m_bBenutzt)
            ProbePlace(*l, 2, c != l, true);
    // Other probe failures leave that place unprobed, as before; missing
    // measuring-stop variables end generation.
    return m_bProbeFehler == 0;
}

// Kind 1 probes at the start of the part, kind 2 at its far end in X. False without m_bProbeFehler
// set skips just this place; with it set, AddStops fails too.
bool CNcProgram_Krv::ProbePlace(const CMagazinplatz& place, int kind, bool switch1, bool switch2)
{
    const CMachineData* data = krv::GetMachineDataOf(kType);
    CStoerkonturVariableArray* variables = nullptr;
    if (data == nullptr || g_pGlobalMachineManager == nullptr ||
        !g_pGlobalMachineManager->GetMachineVariables(variables, kType) || variables == nullptr)
        return false;
    // A part is never machined without probing its zero point: a missing
    // measuring-stop variable fails generation and names the variable.
    for (const char* name : {"X_Offset_Messanschlag", "Y_Offset_Messanschlag", "Z_Offset_Messanschlag"}) {
        // The value is not used further; the lookup is there to find out whether the variable
        // exists.
        double value = 0.0;
        if (!variables->GetWert(&value, name, 0)) {
            // Emptied first, so that no field of an earlier error stays in the record that
            // StepFailure hands on.
            m_FehlerInfo.m_FehlerDaten.Reset();
            m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kErrMachineVariableMissing;
            m_FehlerInfo.m_FehlerDaten.m_nGruppe = 112;
            m_FehlerInfo.m_FehlerDaten.m_strText1 = LoadHostTextFormatted(34547, name);
            m_bProbeFehler = 1;
            return false;
        }
    }
    const CPlaceContent* content = place.GetPartContent();
    CVektor p = place.m_Position;
    if (kind == 2)
        p.x += place.GetProfileWidth();  // the part's length along X
    // Unlike the three variables above, this one is optional: the lookup's answer is not checked
    // and the offset starts at 0.
    double startOffset = 0.0;
    variables->GetWert(&startOffset, "OffsetFestanschlagAnfang", 0);
    // The second table position is read below for Y.
    if (data->m_VektorTischpositionen.size() < 2)
        return false;
    // The stop offsets of the profile ("Me\xDFtasteroffset Y/Z").
    const auto* profile = dynamic_cast<const CProfileDataYrkLayout*>(content ? content->GetProfilDaten() : nullptr);
    // A place without part content, or with a profile of another class, is probed without offsets.
    const double offsetY = profile ? profile->m_KenndatenYrk.m_dMesstasterOffsetY : 0.0;
    const double offsetZ = profile ? profile->m_KenndatenYrk.m_dMesstasterOffsetZ : 0.0;
    // With a place at X 500, a start offset of 20 and a part 300 long, kind 1 probes at 520 and
    // kind 2 at 800, as the start offset counts at the start alone. Y comes from the table and not
    // from the place.
    CVektor s(p.x + (kind == 1 ? startOffset : 0.0), data->m_VektorTischpositionen[1].y + offsetY, offsetZ);
    CWorkGroup* out = GetWorkGroup(kMachiningChannel, 0);
    if (out == nullptr)
        return false;
    // Three elements go out in the orders 1, 3 and 2. The first has no record, the other two share
    // the one built below; stop can be reused because the group stores copies.
    CElementAnschlag_Krv stop;
    stop.m_nKanal = kMachiningChannel;
    stop.m_nAuftrag = 1;
    if (!out->AddElement(stop, m_pMaschine.get()))
        return false;
    CDatenAnschlag r;
    // The probe of kind 1 belongs to the register of the first zero point, that of kind 2 to the
    // second. State 6 has made sure that no two used zero points share one.
    r.m_nIndex = place.m_Nullpunkte[kind == 1 ? 0 : 1].m_nRegister;
    r.m_Position = s;
    r.m_dWert = data->m_GlobalerAufspannversatz_X;
    r.m_nModus = kind;
    r.m_nSpanngruppe = 0;
    r.m_bSchalter1 = switch1 ? 1 : 0;
    r.m_bSchalter2 = switch2 ? 1 : 0;
    stop.m_Daten = {r};
    stop.m_nAuftrag = 3;
    if (!out->AddElement(stop, m_pMaschine.get()))
        return false;
    stop.m_nAuftrag = 2;
    return out->AddElement(stop, m_pMaschine.get());
}
