#include "collision/CollisionCheck.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "collision/ContourSpindel.h"
#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "machine/ContourClamp.h"
#include "macros/BasisEintrag.h"
#include "platform/Errors.h"
#include "profiles/ProfilDaten.h"

namespace {

constexpr int kKollisionArt = 84;
constexpr double kUnset = -9999999.0;

bool Unset(double v)
{
    return std::fabs(v - kUnset) < 1e-3;
}

// Unset coordinates of p take the value of q.
CVektor Ergaenzt(CVektor p, const CVektor& q)
{
    if (Unset(p.x))
        p.x = q.x;
    if (Unset(p.y))
        p.y = q.y;
    if (Unset(p.z))
        p.z = q.z;
    return p;
}

bool Gesetzt(const CVektor& p)
{
    return !Unset(p.x) && !Unset(p.y) && !Unset(p.z);
}

std::string Zahl(int n)
{
    return std::to_string(n);
}

std::string Formatiert(unsigned id, const std::string& a1, const std::string& a2)
{
    std::string text = LoadHostText(id);
    const std::size_t p1 = text.find("%1");
    if (p1 != std::string::npos)
        text.replace(p1, 2, a1);
    const std::size_t p2 = text.find("%2");
    if (p2 != std::string::npos)
        text.replace(p2, 2, a2);
    return text;
}

bool NurLeer(const std::vector<CNcElementMotion>& el)
{
    return std::all_of(el.begin(), el.end(), [](const CNcElementMotion& m) {
        return m.kind == CNcElementMotion::kNone || m.kind == CNcElementMotion::kSync;
    });
}

// The first mark (in element order) whose number is at least nummer; marks
// holds (number, element) of a channel's marks in element order.
int MarkeIndex(const std::vector<std::pair<int, int>>& marken, int nummer)
{
    for (const auto& [nr, element] : marken)
        if (nr >= nummer)
            return element;
    return -1;
}

// Boxes of the contour that a box kind tests: the spindle boxes, and for the
// other unit also the tool-change box.
bool Ausgewaehlt(const CContourSpindel& k, int i, int art)
{
    const CKollQuader& b = k.m_Quader[static_cast<std::size_t>(i)];
    if (b.QuaderTyp == kQuaderSpindel)
        return true;
    return art == 2 && i == k.GetIndexQuader5();
}

bool Bewegt(const CNcElementMotion& m)
{
    return m.kind == CNcElementMotion::kMove || m.kind == CNcElementMotion::kSwivel ||
           m.kind == CNcElementMotion::kMachining;
}

// An entry of a machining split by walls: its ID is the machining's with the
// wall's number (1, 2, ...) as the last part. False for any other ID.
bool WandNummer(const std::string& id, std::string_view& machining, int& wand)
{
    const std::size_t punkt = id.rfind('.');
    if (punkt == std::string::npos)
        return false;
    const char* first = id.data() + punkt + 1;
    const char* last = id.data() + id.size();
    const auto [ende, fehler] = std::from_chars(first, last, wand);
    if (fehler != std::errc() || ende != last || first == last || wand < 1)
        return false;
    machining = std::string_view(id).substr(0, punkt);
    return true;
}

// The last approach to an entry of a machining at a later wall runs straight
// down the bores that the machining's entries at the walls before have cut,
// and through the rooms between the walls: it is part of the machining's way
// into the material when every one of those entries was machined before it
// in the channel with the same tool, on the same axis, and the move runs
// along the tool direction (so the whole move lies on that axis).
bool ImBohrungDerVorgaenger(const std::vector<CNcElementMotion>& W, int i, const CVektor& von, const CVektor& nach)
{
    const CNcElementMotion* naechste = nullptr;
    for (std::size_t k = static_cast<std::size_t>(i) + 1; k < W.size(); ++k) {
        if (W[k].kind == CNcElementMotion::kMachining) {
            naechste = &W[k];
            break;
        }
        if (Bewegt(W[k]))
            return false;
    }
    if (naechste == nullptr || naechste->entry == nullptr || naechste->entry->m_pVorgaenger == nullptr)
        return false;
    CBasisEintrag& e2 = *naechste->entry;
    // The program's entries are copies whose links still name the entries
    // they were copied from: the chain shows in the IDs.
    std::string_view machining;
    int wand = 0;
    if (!WandNummer(e2.GetID(), machining, wand) || wand < 2)
        return false;
    CVektor d = e2.GetRichtungsvektor();
    const double dl = d.Betrag();
    if (dl < 1e-6)
        return false;
    d = d * (1.0 / dl);
    const CVektor weg = nach - von;
    const double laenge = weg.Betrag();
    if (laenge > 1e-6) {
        const CVektor w = weg * (1.0 / laenge);
        if (w.x * d.x + w.y * d.y + w.z * d.z < 1.0 - 1e-4)
            return false;
    }
    const CVektor start = e2.GetStartPosition();
    std::vector<bool> geschnitten(static_cast<std::size_t>(wand - 1), false);
    for (int k = i - 1; k >= 0; --k) {
        const CNcElementMotion& v = W[static_cast<std::size_t>(k)];
        if (v.kind != CNcElementMotion::kMachining || v.entry == nullptr || !(v.toolPlace == naechste->toolPlace))
            continue;
        CBasisEintrag& e1 = *v.entry;
        std::string_view andere;
        int n = 0;
        if (!WandNummer(e1.GetID(), andere, n) || andere != machining || n >= wand)
            continue;
        const CVektor d1 = e1.GetRichtungsvektor();
        if (d1.Betrag() < 1e-6 || (d1 * (1.0 / d1.Betrag()) - d).Betrag() > 1e-4)
            continue;
        // Its start on the line through the entry's start along the tool
        // direction.
        const CVektor a = start - e1.GetStartPosition();
        const double entlang = a.x * d.x + a.y * d.y + a.z * d.z;
        if ((a - d * entlang).Betrag() > 1e-3)
            continue;
        geschnitten[static_cast<std::size_t>(n - 1)] = true;
    }
    return std::all_of(geschnitten.begin(), geschnitten.end(), [](bool b) { return b; });
}

// Against the profile the tool works in the material: the machining itself
// and its own way into and out of its hole are not tested, every other move
// is. Element i of W moves from von to nach.
//  - A machining builds nothing.
//  - The last approach point before a contour machining's support points is
//    where the tool enters the material.
//  - The first retract point after a machining is the machining's end point,
//    where the tool stands when the machining ends.
//  - The second runs on from there; it is the way out of the hole only when
//    it runs back along the machining's tool direction. Any other second
//    retract point (across the part at machining depth) is tested.
bool ImProfilErlaubt(const std::vector<CNcElementMotion>& W, int i, const CVektor& von, const CVektor& nach)
{
    const CNcElementMotion& m = W[static_cast<std::size_t>(i)];
    if (m.kind == CNcElementMotion::kMachining)
        return true;
    if (m.kind != CNcElementMotion::kMove)
        return false;
    if (m.pathKind == 1) {
        // The next element that is more than a text: a support point?
        for (std::size_t k = static_cast<std::size_t>(i) + 1; k < W.size(); ++k) {
            if (W[k].supportPoint)
                return true;
            if (W[k].kind != CNcElementMotion::kNone)
                break;
        }
        return ImBohrungDerVorgaenger(W, i, von, nach);
    }
    if (m.pathKind != 2)
        return false;
    // The moves since the last machining, elements that do not move the unit
    // (texts, speeds, marks) left aside.
    int davor = 0;
    const CNcElementMotion* bearbeitung = nullptr;
    for (int k = i - 1; k >= 0 && davor < 2; --k) {
        const CNcElementMotion& v = W[static_cast<std::size_t>(k)];
        if (v.kind == CNcElementMotion::kMachining) {
            bearbeitung = &v;
            break;
        }
        if (!Bewegt(v))
            continue;
        if (v.kind != CNcElementMotion::kMove || v.pathKind != 2)
            return false;
        ++davor;
    }
    if (bearbeitung == nullptr)
        return false;
    if (davor == 0)
        return true;
    // The second retract point: back along the tool direction (into the
    // material), or no move at all.
    const CVektor weg = nach - von;
    const double laenge = weg.Betrag();
    if (laenge < 1e-6)
        return true;
    CVektor d = bearbeitung->entry != nullptr ? bearbeitung->entry->GetRichtungsvektor() : CVektor();
    const double dl = d.Betrag();
    if (dl < 1e-6)
        return false;
    d = d * (1.0 / dl);
    const CVektor w = weg * (1.0 / laenge);
    const double entlang = w.x * d.x + w.y * d.y + w.z * d.z;
    return entlang < -1.0 + 1e-4;
}

}  // namespace

std::vector<CKollQuaderGruppe*> CSyncCollAreaQuaderGroups::Gruppen() const
{
    std::vector<CKollQuaderGruppe*> alle(m_Verweise);
    for (const auto& g : m_EigeneGruppen)
        alle.push_back(g.get());
    return alle;
}

const CSyncCollAreaQuaderGroups* CCollisionCheck::FindSyncArea(int bereich, int kanal) const
{
    for (const auto& a : m_Bereiche)
        if (a->m_nBereich == bereich && a->m_nKanal == kanal)
            return a.get();
    return nullptr;
}

const CNcCollElement* CCollisionCheck::FindSyncAreaOfElement(int art, int kanal, int element) const
{
    const auto it = m_ElementIndex.find(std::make_tuple(art, kanal, element));
    return it == m_ElementIndex.end() ? nullptr : it->second;
}

void CCollisionCheck::KanaeleLesen(INcChannelMotions& ch)
{
    m_Kanaele.assign(kKanaele, {});
    m_KanalLesbar.assign(kKanaele, false);
    m_Marken.assign(kKanaele, {});
    m_Warten.assign(kKanaele, {});
    m_Klemmenfahrten.assign(kKanaele, {});
    m_PositionVorher.assign(kKanaele, {});
    for (int c = 0; c < kKanaele; ++c) {
        std::vector<CNcElementMotion>& out = m_Kanaele[static_cast<std::size_t>(c)];
        const int n = ch.GetElementCount(c);
        out.reserve(static_cast<std::size_t>(std::max(n, 0)));
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) {
            ok = ch.GetMotion(c, i, out.emplace_back());
            if (!ok)
                out.pop_back();
        }
        m_KanalLesbar[static_cast<std::size_t>(c)] = ok;
        // The marks and waits of the channel, for the partner windows; its
        // clamp moves; and where its unit stands before each element.
        std::vector<std::pair<int, int>>& marken = m_Marken[static_cast<std::size_t>(c)];
        std::vector<int>& warten = m_Warten[static_cast<std::size_t>(c)];
        std::vector<int>& klemmen = m_Klemmenfahrten[static_cast<std::size_t>(c)];
        std::vector<CVektor>& vorher = m_PositionVorher[static_cast<std::size_t>(c)];
        vorher.reserve(out.size() + 1);
        CVektor position(kUnset, kUnset, kUnset);
        for (int i = 0; i < static_cast<int>(out.size()); ++i) {
            const CNcElementMotion& m = out[static_cast<std::size_t>(i)];
            vorher.push_back(position);
            if (m.kind == CNcElementMotion::kSync && m.syncKind == 1)
                marken.emplace_back(m.syncMark, i);
            if (m.kind == CNcElementMotion::kSync && m.syncKind == 2)
                warten.push_back(i);
            if (m.kind == CNcElementMotion::kClampMove || m.kind == CNcElementMotion::kTable)
                klemmen.push_back(i);
            if (m.kind == CNcElementMotion::kMove || m.kind == CNcElementMotion::kSwivel ||
                m.kind == CNcElementMotion::kMachining)
                position = Ergaenzt(m.to, Ergaenzt(m.from, position));
        }
        vorher.push_back(position);
    }
}

const std::vector<CNcElementMotion>* CCollisionCheck::Kanal(int kanal) const
{
    if (kanal < 0 || kanal >= static_cast<int>(m_Kanaele.size()) || !m_KanalLesbar[static_cast<std::size_t>(kanal)])
        return nullptr;
    return &m_Kanaele[static_cast<std::size_t>(kanal)];
}

void CCollisionCheck::FehlerSetzen(int code, const std::string& text)
{
    if (m_Fehler.m_nGruppe != 0)
        return;
    static constexpr std::pair<int, unsigned> kTexte[] = {{3, 33844}, {4, 33845}, {5, 33846}, {7, 33847},
                                                          {8, 33848}, {9, 33849}, {10, 34674}};
    CFehlerDaten& d = m_Fehler;
    d.m_nFehlerNr = krv::kErrCollisionCheckFailed;
    d.m_nGruppe = kKollisionArt;
    d.m_strText3.clear();
    for (const auto& [k, id] : kTexte)
        if (k == code)
            d.m_strMeldung = LoadHostText(id);
    d.m_strText1 = text;
}

void CCollisionCheck::Kollision(int c, int element, int partner, unsigned text, const std::string& arg1,
                                const std::string& arg2)
{
    if (!m_bKollision) {
        if (partner >= 0)
            m_KollData = CCollData{c, element, partner, m_nBereich};
        CFehlerDaten& d = m_Fehler;
        d.Reset();
        d.m_nFehlerNr = krv::kErrCollision;
        d.m_nGruppe = kKollisionArt;
        d.m_strMeldung = Formatiert(text, arg1, arg2);
        d.m_strText1 = LoadHostTextFormatted(34682, Zahl(element));
        d.m_strText2 = EintragBeschreibung(c, element);
    }
    m_bKollision = true;
}

std::string CCollisionCheck::EintragBeschreibung(int c, int element) const
{
    const std::vector<CNcElementMotion>* k = Kanal(c);
    if (k == nullptr || element < 0 || element >= static_cast<int>(k->size()))
        return {};
    // A move belongs to the machining it leads to; after the last machining
    // to the one before it.
    const auto text = [](const char* was, const CBasisEintrag* e) {
        return was + e->GetID() + " on side " + Zahl(e->GetBearbeitungsseite());
    };
    if (const CBasisEintrag* e = (*k)[static_cast<std::size_t>(element)].entry)
        return text((*k)[static_cast<std::size_t>(element)].kind == CNcElementMotion::kMachining ? "machining of entry "
                                                                                                 : "move to entry ",
                    e);
    for (std::size_t i = static_cast<std::size_t>(element) + 1; i < k->size(); ++i)
        if (const CBasisEintrag* e = (*k)[i].entry)
            return text("move to entry ", e);
    for (std::size_t i = static_cast<std::size_t>(element); i-- > 0;)
        if (const CBasisEintrag* e = (*k)[i].entry)
            return text("move after entry ", e);
    return {};
}

int CCollisionCheck::KollisionsElementFinden(const std::vector<CKollQuaderGruppe*>& gruppen, int kanal)
{
    for (CKollQuaderGruppe* g : gruppen)
        for (int i = 0; i < g->GetSize(); ++i) {
            const CKollQuader& b = (*g)[i];
            if (!b.Kollidiert)
                continue;
            if (const auto* rec = dynamic_cast<const CNcCollElement*>(b.Bezugsobjekt))
                if (rec->m_nKanal == kanal)
                    return rec->m_nElement;
        }
    return -1;
}

namespace {
std::atomic<long long> g_nPruefzeit{0};  // nanoseconds in Pruefen

// Adds the time from its making to its end to the check time.
class CheckTimer {
public:
    CheckTimer() : m_Start(std::chrono::steady_clock::now()) {}
    ~CheckTimer()
    {
        const auto dauer = std::chrono::steady_clock::now() - m_Start;
        g_nPruefzeit += std::chrono::duration_cast<std::chrono::nanoseconds>(dauer).count();
    }
    CheckTimer(const CheckTimer&) = delete;
    CheckTimer& operator=(const CheckTimer&) = delete;

private:
    std::chrono::steady_clock::time_point m_Start;
};
}  // namespace

std::chrono::nanoseconds CCollisionCheck::GetCheckTime()
{
    return std::chrono::nanoseconds(g_nPruefzeit.load());
}

CCollisionCheck::CCollisionCheck() = default;
CCollisionCheck::~CCollisionCheck() = default;

CollisionCheckResult CCollisionCheck::Pruefen(INcChannelMotions& ch)
{
    const CheckTimer timer;
    m_nBereich = -1;
    m_Elemente.clear();
    m_ElementIndex.clear();
    m_Bereiche.clear();
    m_bKollision = false;
    m_KollData = CCollData();
    m_Fehler.Reset();
    m_Klemmenkonturen.clear();
    m_KlemmenStartX.clear();
    m_nKlemmenGelesen = 0;
    m_KonturenAmWerkzeug.clear();
    m_bNurPruefen = false;

    CollisionCheckResult result;
    const CStoerkonturVariableArray* variablen = ch.GetMachineVariables();
    if (variablen == nullptr) {
        FehlerSetzen(0, "the NC channels give no machine variables");
        result.outcome = NotRun();
        return result;
    }
    double schalter = 1.0;
    const bool profil =
        !variablen->GetWert(&schalter, "Anfahr_Kollisionspruefung_Spindel_Profil", 0) || schalter != 0.0;
    const bool zweiEinheiten = ch.GetUnitCount() > 1;
    KanaeleLesen(ch);
    try {
        if (PruefenAlle(ch, profil, zweiEinheiten)) {
            if (m_bKollision) {
                result.outcome = krv::Outcome(m_Fehler);
                result.collision = true;
                result.where = m_KollData;
            }
            return result;
        }
    } catch (const krv::RangeError& fehler) {
        // A box or record index outside its array: the check cannot run.
        FehlerSetzen(10, fehler.what());
    }
    result.outcome = NotRun();
    return result;
}

krv::Outcome CCollisionCheck::NotRun()
{
    // A check that could not run says so with its number, also where the
    // step that failed left none.
    if (m_Fehler.m_nFehlerNr == 0) {
        m_Fehler.m_nFehlerNr = krv::kErrCollisionCheckFailed;
        m_Fehler.m_nGruppe = kKollisionArt;
    }
    return krv::Outcome(m_Fehler);
}

bool CCollisionCheck::PruefenAlle(INcChannelMotions& ch, bool profil, bool zweiEinheiten)
{
    if (!PruefenKanalpaar(ch, 3, kKlemmen))
        return false;
    if (profil && !PruefenKanalpaar(ch, 3, kProfil))
        return false;
    if (zweiEinheiten) {
        if (!PruefenKanalpaar(ch, 3, kSpindel2) || !PruefenKanalpaar(ch, 4, kKlemmen))
            return false;
        if (profil && !PruefenKanalpaar(ch, 4, kProfil))
            return false;
    }
    if (!PruefenKanal(ch, 3))
        return false;
    if (zweiEinheiten && !PruefenKanal(ch, 4))
        return false;
    return true;
}

bool CCollisionCheck::SyncBereichErmitteln(INcChannelMotions& ch, int c, int a, int b, int q, int& pa, int& pb)
{
    (void)ch;
    const std::vector<CNcElementMotion>* pW = Kanal(c);
    const std::vector<CNcElementMotion>* pV = Kanal(q);
    if (pW == nullptr || pV == nullptr)
        return false;
    const std::vector<CNcElementMotion>& W = *pW;
    const std::vector<CNcElementMotion>& V = *pV;
    // Lower end: after the highest mark of q that c waited for before a.
    int marke = -1;
    for (int i : m_Warten[static_cast<std::size_t>(c)]) {
        if (i >= a)
            break;
        const CNcElementMotion& m = W[static_cast<std::size_t>(i)];
        if (m.syncPartner == q)
            marke = std::max(marke, m.syncMark);
    }
    pa = 0;
    if (marke >= 0) {
        const int index = MarkeIndex(m_Marken[static_cast<std::size_t>(q)], marke);
        if (index >= 0)
            pa = index;
    }
    // Upper end: before the first wait of q for a mark of c that c reaches
    // only after the area.
    pb = static_cast<int>(V.size()) - 1;
    for (int j : m_Warten[static_cast<std::size_t>(q)]) {
        if (j < pa)
            continue;
        const CNcElementMotion& m = V[static_cast<std::size_t>(j)];
        if (m.syncPartner != c)
            continue;
        const int index = MarkeIndex(m_Marken[static_cast<std::size_t>(c)], m.syncMark);
        if (index >= b) {
            pb = j;
            break;
        }
    }
    return true;
}

const CContourSpindel* CCollCheckSpindleManager::GetKontur(const CSchwenkwinkel& winkel, const CToolPlace& platz)
{
    return m_Kanaele.GetSpindleContour(m_nEinheit, winkel, platz);
}

bool CCollCheckCarryWay::Definiert() const
{
    return Gesetzt(m_Start) && Gesetzt(m_Ende);
}

bool CCollCheckCarryWay::QuaderAnhaengen(CNcCollElement& rec, const CContourSpindel& k, int art,
                                         const CVektor& gegen) const
{
    if (!Definiert())
        return true;
    // The points are tool points; the boxes stand where the unit's axes put
    // the tool there, so the tool box's offset from its reference is taken
    // off.
    CVektor werkzeug;
    if (!k.GetQuaderOffset(werkzeug))
        return false;
    CVektor s = m_Start - werkzeug - gegen, e = m_Ende - werkzeug - gegen;
    if (art == 3)  // the machine check sweeps only Y and Z
        s.x = e.x = 0.0;
    auto g = std::make_unique<CKollQuaderGruppe>();
    int anzahl = 0;
    for (int bi = 0; bi < static_cast<int>(k.m_Quader.size()); ++bi)
        anzahl += Ausgewaehlt(k, bi, art) ? 1 : 0;
    g->Reservieren(anzahl);
    for (int bi = 0; bi < static_cast<int>(k.m_Quader.size()); ++bi) {
        if (!Ausgewaehlt(k, bi, art))
            continue;
        CKollQuader& box = g->Add(k.m_Quader[static_cast<std::size_t>(bi)]);
        box.Bezugsobjekt = &rec;
        box.Kollidiert = 0;
        box.VerschiebenAchsweise(s - k.GetPosition(), true);
        box.MinMaxUngueltig();
        if ((e - s).Betrag() > 1e-9)
            box.InBewegungsrichtungVerlaengern(e - s);
    }
    g->MinMaxBerechnen();
    rec.m_Gruppen.push_back(std::move(g));
    return true;
}

bool CCollisionCheck::AnfahrwegQuader(CCollCheckSpindleManager& spindel, const CSchwenkwinkel& winkel,
                                      const CToolPlace& platz, const CVektor& von, const CVektor& nach, int art,
                                      const CVektor& gegen, CNcCollElement& rec)
{
    const CCollCheckCarryWay weg(von, nach);
    if (!weg.Definiert())
        return true;  // a move from nowhere sweeps nothing
    const CContourSpindel* k = spindel.GetKontur(winkel, platz);
    if (k == nullptr)
        return false;
    if (m_bNurPruefen) {
        CVektor werkzeug;
        return k->GetQuaderOffset(werkzeug);
    }
    return weg.QuaderAnhaengen(rec, *k, art, gegen);
}

bool CCollisionCheck::KopfschwenkenQuader(CCollCheckSpindleManager& spindel, const CNcElementMotion& m,
                                          const CVektor& von, const CVektor& nach, int art, const CVektor& gegen,
                                          CNcCollElement& rec)
{
    // The head at its old angles where it turns, then the move after the
    // swivel with the head at its new angles.
    return AnfahrwegQuader(spindel, m.angles, m.toolPlace, von, von, art, gegen, rec) &&
           AnfahrwegQuader(spindel, m.anglesAfter, m.toolPlace, von, nach, art, gegen, rec);
}

const CContourSpindel* CCollisionCheck::KonturAmWerkzeugHolen(CCollCheckSpindleManager& spindel,
                                                              const CNcElementMotion& m, bool maschine)
{
    for (const KonturAmWerkzeug& k : m_KonturenAmWerkzeug)
        if (k.einheit == spindel.GetEinheit() && k.maschine == maschine && k.winkel.A == m.angles.A &&
            k.winkel.B == m.angles.B && k.winkel.C == m.angles.C && k.platz == m.toolPlace)
            return k.kontur.get();
    const CContourSpindel* k = spindel.GetKontur(m.angles, m.toolPlace);
    if (k == nullptr)
        return nullptr;
    // The machining's region is given in tool points: the sweep takes the
    // contour with its tool box standing at the origin, as the entry's
    // interference region does. Standing at its reference instead, the head
    // would sweep shifted by the tool's offset from it (along Y when the head
    // is swivelled to a side). The machine check sweeps Y and Z only, its X
    // stays where the moves have it.
    const int werkzeug = k->GetWerkzeugQuader();
    if (werkzeug < 0 || werkzeug >= static_cast<int>(k->m_Quader.size()))
        return nullptr;
    CVektor zumWerkzeug = CVektor() - k->m_Quader[static_cast<std::size_t>(werkzeug)].Einfuegvektor;
    if (maschine)
        zumWerkzeug.x = 0.0;
    std::unique_ptr<CContourSpindel> amWerkzeug = CContourSpindel::CreateCopy(*k);
    if (!amWerkzeug || !amWerkzeug->Verschieben(zumWerkzeug))
        return nullptr;
    m_KonturenAmWerkzeug.push_back(
        KonturAmWerkzeug{spindel.GetEinheit(), m.angles, m.toolPlace, maschine, std::move(amWerkzeug)});
    return m_KonturenAmWerkzeug.back().kontur.get();
}

bool CCollisionCheck::BearbeitungQuader(CCollCheckSpindleManager& spindel, const CNcElementMotion& m,
                                        const CVektor& von, const CVektor& nach, int art, const CVektor& gegen,
                                        CNcCollElement& rec)
{
    // The move to the machining's start, then the boxes of the machining
    // itself (none against the profile, which never gets here).
    if (!AnfahrwegQuader(spindel, m.angles, m.toolPlace, von, nach, art, gegen, rec))
        return false;
    if (art == kProfil)
        return true;
    if (m.entry == nullptr)
        return false;
    const CContourSpindel* amWerkzeug = KonturAmWerkzeugHolen(spindel, m, art == kMaschine);
    if (amWerkzeug == nullptr)
        return false;
    if (m_bNurPruefen)
        return amWerkzeug->QuaderGruppeAntwort(*m.entry, 1) == CContourSpindel::kGruppeFertig;
    auto g = std::make_unique<CKollQuaderGruppe>();
    if (amWerkzeug->BuildQuaderGruppe(*m.entry, *g, nullptr, 0.0, art == kMaschine, false, 1, 2.0) !=
        CContourSpindel::kGruppeFertig)
        return false;
    for (int bi = 0; bi < g->GetSize(); ++bi) {
        (*g)[bi].Bezugsobjekt = &rec;
        (*g)[bi].Kollidiert = 0;
        if (gegen.y != 0.0)
            (*g)[bi].Verschieben(CVektor() - gegen, 1);
    }
    g->MinMaxBerechnen();
    rec.m_Gruppen.push_back(std::move(g));
    return true;
}

bool CCollisionCheck::VerweiseAnlegen(const CNcCollElement& quelle, CNcCollElement& rec)
{
    for (const auto& g : quelle.m_Gruppen) {
        auto verweis = std::make_unique<CKollQuaderGruppe>(false);
        verweis->Reservieren(g->GetSize());
        for (int k = 0; k < g->GetSize(); ++k)
            verweis->AddVerweis(&(*g)[k]);
        verweis->m_Min = g->m_Min;
        verweis->m_Max = g->m_Max;
        rec.m_Gruppen.push_back(std::move(verweis));
    }
    return true;
}

bool CCollisionCheck::QuadergruppenErzeugen(INcChannelMotions& ch, int c, int a, int b, int art,
                                            CSyncCollAreaQuaderGroups& area)
{
    const std::vector<CNcElementMotion>* pW = Kanal(c);
    if (pW == nullptr)
        return false;
    const std::vector<CNcElementMotion>& W = *pW;
    CCollCheckSpindleManager spindel(ch, c - 3, art);
    const int rekordArt = art == kProfil ? 5 : art;
    // Where the unit stands when the area begins.
    const std::vector<CVektor>& vorher = m_PositionVorher[static_cast<std::size_t>(c)];
    CVektor position = vorher[static_cast<std::size_t>(std::clamp(a, 0, static_cast<int>(W.size())))];
    // A table move of this channel carries the parts and clamps away in Y
    // before the channel's next element: against them the unit's boxes stand
    // shifted the other way (the machine's own boxes do not move with it).
    const bool tischFolgt = art == kKlemmen || art == kProfil;
    double tisch = 0.0;
    for (int i = 0; i < a && i < static_cast<int>(W.size()); ++i)
        if (W[static_cast<std::size_t>(i)].kind == CNcElementMotion::kTable)
            tisch = W[static_cast<std::size_t>(i)].tableShift;
    for (int i = a; i <= b && i < static_cast<int>(W.size()); ++i) {
        const CNcElementMotion& m = W[static_cast<std::size_t>(i)];
        if (m.kind == CNcElementMotion::kTable)
            tisch = m.tableShift;
        const CVektor gegen(0.0, tischFolgt ? tisch : 0.0, 0.0);
        if (m.kind != CNcElementMotion::kMove && m.kind != CNcElementMotion::kSwivel &&
            m.kind != CNcElementMotion::kMachining)
            continue;
        const CVektor von = Ergaenzt(m.from, position);
        const CVektor nach = Ergaenzt(m.to, von);
        position = nach;
        if (art == kProfil && ImProfilErlaubt(W, i, von, nach))
            continue;
        if (const CNcCollElement* alt = FindSyncAreaOfElement(rekordArt, c, i)) {
            for (const auto& g : alt->m_Gruppen)
                area.m_Verweise.push_back(g.get());
            continue;
        }
        auto rec = std::make_unique<CNcCollElement>(rekordArt, c, i);
        bool ok = false;
        const bool wieKlemmen = art == kProfil && m.kind != CNcElementMotion::kMachining;
        if (const CNcCollElement* gleich = wieKlemmen ? FindSyncAreaOfElement(kKlemmen, c, i) : nullptr)
            ok = VerweiseAnlegen(*gleich, *rec);
        else if (m.kind == CNcElementMotion::kSwivel)
            ok = KopfschwenkenQuader(spindel, m, von, nach, art, gegen, *rec);
        else if (m.kind == CNcElementMotion::kMachining)
            ok = BearbeitungQuader(spindel, m, von, nach, art, gegen, *rec);
        else
            ok = AnfahrwegQuader(spindel, m.angles, m.toolPlace, von, nach, art, gegen, *rec);
        if (!ok)
            return false;
        if (m_bNurPruefen)
            continue;
        for (const auto& g : rec->m_Gruppen)
            area.m_Verweise.push_back(g.get());
        m_ElementIndex[std::make_tuple(rekordArt, c, i)] = rec.get();
        m_Elemente.push_back(std::move(rec));
    }
    return true;
}

bool CCollisionCheck::SpannerQuadergruppen(INcChannelMotions& ch, int q, int pa, int pb,
                                           CSyncCollAreaQuaderGroups& area)
{
    if (m_nKlemmenGelesen == 0)
        m_nKlemmenGelesen = ch.GetClampContours(m_Klemmenkonturen, m_KlemmenStartX) &&
                                    m_KlemmenStartX.size() >= m_Klemmenkonturen.size()
                                ? 1
                                : -1;
    if (m_nKlemmenGelesen < 0)
        return false;
    const std::vector<std::unique_ptr<CContourClamp>>& konturen = m_Klemmenkonturen;
    const std::vector<double>& startX = m_KlemmenStartX;
    const std::vector<CNcElementMotion>* pV = Kanal(q);
    if (pV == nullptr)
        return false;
    const std::vector<CNcElementMotion>& V = *pV;
    std::vector<double> x(startX.begin(), startX.begin() + static_cast<std::ptrdiff_t>(konturen.size()));
    auto klemme = [&](const CNcElementMotion& m) -> bool {
        if (m.kind != CNcElementMotion::kClampMove)
            return true;
        // A clamp index outside the machine's clamps is an error, never a
        // read outside the list.
        if (m.clampIndex < 0 || m.clampIndex >= static_cast<int>(x.size()))
            return false;
        x[static_cast<std::size_t>(m.clampIndex)] = m.clampX;
        return true;
    };
    for (int j : m_Klemmenfahrten[static_cast<std::size_t>(q)]) {
        if (j >= pa)
            break;
        if (!klemme(V[static_cast<std::size_t>(j)]))
            return false;
    }
    std::vector<double> lo(x), hi(x);
    for (int j = std::max(pa, 0); j <= pb && j < static_cast<int>(V.size()); ++j) {
        if (!klemme(V[static_cast<std::size_t>(j)]))
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            lo[i] = std::min(lo[i], x[i]);
            hi[i] = std::max(hi[i], x[i]);
        }
    }
    for (std::size_t i = 0; i < konturen.size(); ++i) {
        if (!konturen[i])
            return false;
        for (double y : Tischverschiebungen(q, pa, pb)) {
            auto g = std::make_unique<CKollQuaderGruppe>();
            for (const CKollQuader& quelle : konturen[i]->m_Quader) {
                CKollQuader& box = g->Add(quelle);
                box.Kollidiert = 0;
                box.Bezugsobjekt = nullptr;
                box.Verschieben(CVektor(lo[i] - startX[i], y, 0.0), 1);
                for (int k = 4; k < 8; ++k)
                    box.Eckpunkte[k].x += hi[i] - lo[i];
                box.Verlaengert = 1;
                box.MinMaxUngueltig();
            }
            g->MinMaxBerechnen();
            area.m_EigeneGruppen.push_back(std::move(g));
        }
    }
    return true;
}

std::vector<double> CCollisionCheck::Tischverschiebungen(int q, int pa, int pb) const
{
    // The partner's table moves: the shift in force when its window opens and
    // every shift it moves to within the window (the unit's own table moves
    // shift its boxes instead).
    std::vector<double> y{0.0};
    const std::vector<CNcElementMotion>* pV = Kanal(q);
    if (pV == nullptr)
        return y;
    for (int j : m_Klemmenfahrten[static_cast<std::size_t>(q)]) {
        if (j > pb)
            break;
        const CNcElementMotion& m = (*pV)[static_cast<std::size_t>(j)];
        if (m.kind != CNcElementMotion::kTable)
            continue;
        if (j < pa)
            y.assign(1, m.tableShift);
        else if (std::find(y.begin(), y.end(), m.tableShift) == y.end())
            y.push_back(m.tableShift);
    }
    return y;
}

bool CCollisionCheck::ProfilQuadergruppen(INcChannelMotions& ch, int q, int pa, int pb, CSyncCollAreaQuaderGroups& area)
{
    std::vector<CKollQuader> boxes;
    if (!ch.GetProfileBoxes(boxes))
        return false;
    for (double y : Tischverschiebungen(q, pa, pb)) {
        auto g = std::make_unique<CKollQuaderGruppe>();
        for (const CKollQuader& b : boxes) {
            CKollQuader& box = g->Add(b);
            box.Kollidiert = 0;
            box.Bezugsobjekt = nullptr;
            box.Verschieben(CVektor(0.0, y, 0.0), 1);
        }
        g->MinMaxBerechnen();
        area.m_EigeneGruppen.push_back(std::move(g));
    }
    return true;
}

bool CCollisionCheck::PruefenKanalpaar(INcChannelMotions& ch, int c, int partner)
{
    const std::vector<CNcElementMotion>* pW = Kanal(c);
    if (pW == nullptr)
        return false;
    const std::vector<CNcElementMotion>& W = *pW;
    if (W.empty() || NurLeer(W))
        return true;
    const int q = partner == kSpindel2 ? 4 : 1;
    for (const CNcElementMotion& m : W)
        if (m.kind == CNcElementMotion::kSync && m.syncKind == 2 &&
            (m.syncPartner == c || m.syncPartner < 0 || m.syncPartner > 5))
            return false;

    const int n = static_cast<int>(W.size());
    int a = 0;
    for (int i = 0; i < n; ++i) {
        const bool ende = W[static_cast<std::size_t>(i)].kind == CNcElementMotion::kSync || i == n - 1;
        if (!ende)
            continue;
        const int b = i;
        bool bewegung = false;
        for (int k = a; k <= b; ++k)
            bewegung = bewegung || (W[static_cast<std::size_t>(k)].kind != CNcElementMotion::kNone &&
                                    W[static_cast<std::size_t>(k)].kind != CNcElementMotion::kSync);
        if (bewegung) {
            ++m_nBereich;
            auto A1 = std::make_unique<CSyncCollAreaQuaderGroups>(a, b, c, m_nBereich);
            if (!QuadergruppenErzeugen(ch, c, a, b, partner, *A1))
                return false;
            int pa = 0, pb = -1;
            if (!SyncBereichErmitteln(ch, c, a, b, q, pa, pb))
                return false;
            auto A2 = std::make_unique<CSyncCollAreaQuaderGroups>(pa, pb, q, m_nBereich);
            bool ok = false;
            switch (partner) {
            case kKlemmen: ok = SpannerQuadergruppen(ch, q, pa, pb, *A2); break;
            case kProfil: ok = ProfilQuadergruppen(ch, q, pa, pb, *A2); break;
            case kSpindel2: ok = pb < pa || QuadergruppenErzeugen(ch, q, pa, pb, kSpindel2, *A2); break;
            default: break;
            }
            if (!ok)
                return false;
            const std::vector<CKollQuaderGruppe*> G1 = A1->Gruppen();
            const std::vector<CKollQuaderGruppe*> G2 = A2->Gruppen();
            if (GruppenKollision(G1, G2, false)) {
                const int l = KollisionsElementFinden(G1, c);
                const int u = c - 3;
                if (partner == kKlemmen)
                    Kollision(c, l, q, 34678, Zahl(u + 1), "");
                else if (partner == kProfil)
                    Kollision(c, l, q, 35314, Zahl(u + 1), "");
                else
                    Kollision(c, l, q, 34680, Zahl(u + 1), Zahl(q + 1));
            }
            m_Bereiche.push_back(std::move(A1));
            m_Bereiche.push_back(std::move(A2));
        }
        a = i + 1;
    }
    return true;
}

bool CCollisionCheck::PruefenKanal(INcChannelMotions& ch, int c)
{
    const std::vector<CNcElementMotion>* pW = Kanal(c);
    if (pW == nullptr)
        return false;
    const std::vector<CNcElementMotion>& W = *pW;
    if (W.empty() || NurLeer(W))
        return true;
    // The machine boxes that travel with the unit's X carriage only.
    const CNcElementMotion* erste = nullptr;
    for (const CNcElementMotion& m : W)
        if (m.kind == CNcElementMotion::kMove || m.kind == CNcElementMotion::kSwivel ||
            m.kind == CNcElementMotion::kMachining) {
            erste = &m;
            break;
        }
    const CContourSpindel* k =
        erste != nullptr ? ch.GetSpindleContour(c - 3, erste->angles, erste->toolPlace) : nullptr;
    auto G = std::make_unique<CKollQuaderGruppe>();
    if (k != nullptr)
        for (const CKollQuader& b : k->m_Quader)
            if (b.QuaderTyp == kQuaderMaschine && b.XVerschiebenAktiv && !b.YVerschiebenAktiv && !b.ZVerschiebenAktiv) {
                CKollQuader& box = G->Add(b);
                box.Kollidiert = 0;
                box.Bezugsobjekt = nullptr;
            }
    G->MinMaxBerechnen();
    // Without such boxes the unit's sweeps meet nothing here: they are only
    // checked for what would make the check fail, not built.
    auto A = std::make_unique<CSyncCollAreaQuaderGroups>(0, static_cast<int>(W.size()) - 1, c, -1);
    m_bNurPruefen = k != nullptr && G->IsEmpty();
    const bool gebaut = QuadergruppenErzeugen(ch, c, 0, static_cast<int>(W.size()) - 1, kMaschine, *A);
    m_bNurPruefen = false;
    if (!gebaut || k == nullptr)
        return false;
    const std::vector<CKollQuaderGruppe*> G1 = A->Gruppen();
    if (!G->IsEmpty() && GruppenKollision(G1, std::vector<CKollQuaderGruppe*>{G.get()}, false)) {
        const int l = KollisionsElementFinden(G1, c);
        Kollision(c, l, -1, 34676, Zahl(c - 3 + 1), "");
    }
    A->m_EigeneGruppen.push_back(std::move(G));
    m_Bereiche.push_back(std::move(A));
    return true;
}

void ProfilQuader(CKollQuader& box, const CProfilDaten& profil, double laenge)
{
    box = CKollQuader();
    box.QuaderTyp = kQuaderMaschine;
    box.Koerper3D = kKoerperRechteck3D;
    box.Ausrichtung3DKoerper = 1;
    box.Einfuegvektor = CVektor();
    // The cross-section is the profile's collision rectangle (GetMinY..GetMaxY
    // are the limits the clamping allows, not the profile).
    const PROFIL_KENNDATEN_BASIS& k = profil.m_Kenndaten;
    box.Ausdehnvektor = CVektor(laenge, k.m_KollisionskurveMax.y - k.m_KollisionskurveMin.y,
                                k.m_KollisionskurveMax.z - k.m_KollisionskurveMin.z);
    box.Offsetvektor = box.Ausdehnvektor * 0.5;
    box.ADrehenAktiv = box.BDrehenAktiv = box.CDrehenAktiv = 0;
    box.XVerschiebenAktiv = box.YVerschiebenAktiv = box.ZVerschiebenAktiv = 0;
    box.IndexBezugsquader = -1;
    box.AnzeigeAktiv = 0;
    box.FarbanteilRot = 1.0f;
    box.FarbanteilGruen = 0.0f;
    box.FarbanteilBlau = 0.0f;
    box.EckpunkteBerechnen();
    box.MinMaxUngueltig();
}
