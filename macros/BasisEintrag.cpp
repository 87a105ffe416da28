/*
 * Carries one basic element's state through its evaluation: parameter tables, side and swivel
 * data, the machining unit it is bound to, and its error. The copy constructors and the assignment
 * end in Kopieren(), which turns references to the source's tables into references to the new
 * entry's own. Binding works in order: the unit index is set, the spindle contour for that unit is
 * fetched from the machine, and the tool places are then listed for the same unit. Contours and
 * tables are shared between entries, so a write goes through EigeneSpindelkontur() or Schreiben().
 * Machine data is looked up through g_pGlobalMachineManager by m_nMaschinenTyp, and the methods
 * have a defined result for the case that the manager is absent.
 */
#include "macros/BasisEintrag.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "foundation/SharedCopy.h"
#include "frame/GlobalMachineManager.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/MachineData_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/SaveMachine.h"
#include "machine/ServingUnit.h"
#include "machine/SharedUnitContours.h"
#include "machine/UnitContour.h"
#include "macros/BasisStoerbereich.h"
#include "macros/MakroEintrag.h"
#include "macros/MaschinenRahmen.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"

IMPLEMENT_DYNCREATE(CBasisEintrag, CObject)

namespace {
// The CAM model makes the template entries of its basic elements through this.
struct FabrikEintragen {
    // Runs while the program's static objects are initialised, so the factory is registered
    // without an explicit call from elsewhere.
    FabrikEintragen()
    {
        SetCamMachineEntryFactory([](int machineType) -> std::unique_ptr<CCamMachineEntry> {
            return std::make_unique<CBasisEintrag>(machineType);
        });
    }
} g_FabrikEintragen;

}  // namespace

namespace krv {
namespace {
// Not owned. While it is null, WerkzeugplatzPruefen() and WerkzeugFreiraumHolen() answer false.
BasisEintragDienste* g_pDienste = nullptr;
// Atomic, so one thread can switch reporting while another is inside SetFehler().
std::atomic<bool> g_bFehlerMelden{true};
}  // namespace
// Stores only the address: the caller keeps the object alive and passes null before destroying it.
void SetBasisEintragDienste(BasisEintragDienste* services)
{
    g_pDienste = services;
}
BasisEintragDienste* GetBasisEintragDienste()
{
    return g_pDienste;
}
// Off suppresses only the report in SetFehler(); status and error data are still recorded in the
// entry.
void SetBasisFehlerMelden(bool on)
{
    g_bFehlerMelden.store(on);
}
bool IsBasisFehlerMelden()
{
    return g_bFehlerMelden.load();
}
}  // namespace krv

// Axis 0 is x, 1 is y and any other value is z.
void BasisBereich::Erweitern(int achse, double wert)
{
    double* mn = achse == 0 ? &m_Min.x : achse == 1 ? &m_Min.y : &m_Min.z;
    double* mx = achse == 0 ? &m_Max.x : achse == 1 ? &m_Max.y : &m_Max.z;
    // Both tests run for each value instead of one excluding the other. With a minimum of 100 and
    // a maximum of -100, the value 5 replaces both; an else would leave the maximum at -100.
    if (wert < *mn)
        *mn = wert;
    if (wert > *mx)
        *mx = wert;
}

namespace {
// What a new entry holds beyond its members' initial values: the nine empty
// offset-table elements (shared by new entries until one writes its own),
// the parameter environment bound to the entry's own tables and the axes of
// the six sides.
void TabellenUndSeitenVorbelegen(CBasisEintrag& e)
{
    static const CParameterTabelle kNeunLeere(CParameterArray(9));
    e.m_T[1] = kNeunLeere;
    // The slot number is not the table number: slot 2 reads T3, slot 4 reads T1, slot 5 reads T2
    // and slot 8 reads T4; only slot 7 matches its table. The slots hold addresses inside this
    // entry, which is why Kopieren() has to redirect them.
    e.m_Umgebung = ParameterTabellen();
    e.m_Umgebung.m_pTabellen[2] = &e.m_T[3];
    e.m_Umgebung.m_pTabellen[4] = &e.m_T[1];
    e.m_Umgebung.m_pTabellen[5] = &e.m_T[2];
    e.m_Umgebung.m_pTabellen[7] = &e.m_T[7];
    e.m_Umgebung.m_pTabellen[8] = &e.m_T[4];
    e.m_SeitenAchsen = {};
    // Sides count from 1, so index 0 stays zeroed. Side 3, for example, gets {3, 0, 1, 2, 3}.
    for (int s = 1; s <= 6; ++s)
        e.m_SeitenAchsen[static_cast<size_t>(s)] = {s, 0, 1, 2, 3};
}
}  // namespace

// The members' initial values are those Reset() gives, but for the tables
// and side axes set here: a new entry is not reset member by member.
CBasisEintrag::CBasisEintrag()
{
    TabellenUndSeitenVorbelegen(*this);
}

// A key of -1 stands for the currently active machine. Without a machine manager the type becomes
// 0, and Auswerten() then returns false at once.
CBasisEintrag::CBasisEintrag(int machineKey) : CBasisEintrag()
{
    if (machineKey == -1)
        m_nMaschinenTyp = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetTypCurrentActivMachine() : 0;
    else
        m_nMaschinenTyp = machineKey;
}

// The copies set every member that Reset() sets (names included), so they
// are not reset first. The tool data is copied as the member is made: made
// new first, it would share the start records only to let go of them again.
CBasisEintrag::CBasisEintrag(const CBasisEintrag& other) : CObject(), m_ToolData(other.m_ToolData)
{
    Kopieren(other, true);
}

// The copy has neither a spindle contour nor interference regions; both must be obtained again
// before anything that needs them.
CBasisEintrag::CBasisEintrag(const CBasisEintrag& other, OhneMaschinenanpassung)
    : CObject(), m_ToolData(other.m_ToolData)
{
    Kopieren(other, false);
}

// Keeps the machine adaptation and leaves out only the graphic elements.
CBasisEintrag::CBasisEintrag(const CBasisEintrag& other, OhneGraphik) : CObject(), m_ToolData(other.m_ToolData)
{
    Kopieren(other, true, false);
}

// The copy is made without a contour, so a later fetch gives it the one of the unit it asks for.
// An entry bound to unit 5 that still holds the contour of unit 3 could not be reproduced that
// way, so it yields null. An entry without a contour can be copied.
std::unique_ptr<CBasisEintrag> CBasisEintrag::ProbeKopie() const
{
    if (m_pSpindelkontur && m_pSpindelkontur->m_nEinheit != m_nBearbeitungseinheit)
        return nullptr;
    return std::unique_ptr<CBasisEintrag>(new CBasisEintrag(*this, OhneMaschinenanpassung{}));
}

CBasisEintrag::~CBasisEintrag() = default;

// Returns the entry to its initial values but keeps m_nMaschinenTyp, so it stays assigned to its
// machine. A new member needs its initial value here and a line in Kopieren().
void CBasisEintrag::Reset()
{
    m_nWerte = {};
    m_nTestausgabe = 0;
    // 3 is also the status of a failed pass. An entry that has not been evaluated therefore never
    // reads as 0, which means success.
    m_nStatus = 3;
    m_nAktuelleZeile = 0;
    m_bGespiegelt = false;
    m_ToolData = CBasiselementToolData();
    m_pBgDaten = nullptr;
    m_pProfil = nullptr;
    for (auto& s : m_pStrings)
        *s = std::string();
    m_nTischposition = 0;
    m_nEintragNummer = 0;
    m_nEinstellungsTabellenPosition = -1;
    m_bVorbohrung = false;
    m_bCamFlag1 = m_bCamWinkel = false;
    m_nSeite = 1;
    m_nZuweisungsAchse = 0;
    m_nSpiegelachse = 0;
    m_nEinheitenseite = 0;
    m_nSeiteGelesen = 0;
    m_FehlerInfo.Reset();
    m_pVerweis = m_pVerweis2 = nullptr;
    for (auto& t : m_T)
        t.clear();
    m_Systemparameter.clear();
    // Has to follow the clearing of m_T, since it puts the nine empty elements back into T1.
    TabellenUndSeitenVorbelegen(*this);
    m_dPosX = m_dPosY = m_dPosZ = 0.0;
    m_pTeilabschnitt = nullptr;
    m_nTeilabschnittIndex = -1;
    m_nFlags = 0;
    m_bStabAnfordern = 0;
    m_Vektor1 = m_Vektor2 = CVektor();
    m_Rechteck1 = m_Rechteck2 = Rechteck();
    m_pVorgaenger = m_pNachfolger = nullptr;
    m_BereichC.Leeren();
    m_GraphikElemente.clear();
    m_nBearbeitungseinheit = -1;
    m_bOffsetFest = false;
    m_Offset = m_Position = CVektor();
    m_dXVerschiebung = 0.0;
    m_BereichA.Leeren();
    // Minimum above maximum marks a range that has taken no point yet: compared against these
    // limits, a first coordinate of 250 becomes both minimum and maximum.
    m_VerfahrbereichMinRoh = CVektor(100000.0, 100000.0, 100000.0);
    m_VerfahrbereichMaxRoh = CVektor(-100000.0, -100000.0, -100000.0);
    m_Start = m_Ende = CVektor();
    m_Verfahrpolygon.clear();
    m_dTiefenkorrektur = 0.0;
    m_nGespeicherteAntwort = 0;
    m_bStartImProfil = false;
    // The pair that SeitenvektorenSetzen() gives for side 3. Setting m_nSeite alone does not
    // change it; that method has to be called.
    m_Richtung = CVektor(0.0, 0.0, 1.0);
    m_Referenz = CVektor(1.0, 0.0, 0.0);
    m_dRichtungswert = 0.0;
    m_Eintauch = CVektor();
    m_nVorgabeModus = 0;
    m_Vorgabe = CSchwenkwinkel();
    m_nAusgeschlossen = -1;
    m_Schwenkwinkel.clear();
    // Unset differs from 0: VektorSchwenken() leaves out the turn of an unset angle.
    m_dA = m_dB = m_dC = CSchwenkwinkel::kUnset;
    m_nEinheit = -1;
    m_nKandidatRang = 0;
    m_nKandidat = -1;
    m_nFreischnittVolumen = 0;
    m_pFreischnittquader.reset();
    m_nFreiNachVolumen = 0;
    m_pFreiNachQuader.reset();
    m_pSpindelkontur.reset();
    m_Stoerbereiche.clear();
    m_nStoerbereichArt = 0;
    m_SpannbockNullpunkt = CVektor();
    m_bEigenlaenge = false;
    m_EigenlaengeStart = CVektor();
    m_dEigenlaenge = 0.0;
    m_dProfilStartX = m_dProfilLaenge = 0.0;
    m_nTyp = 0;
    m_bSpindelkontur = false;
    m_SpindelMin = m_SpindelMax = CVektor();
    m_pGegenstueck = nullptr;
    m_nDrehung = 0;
    m_bCamKonvertiert = false;
    m_Bezugspunkt = CVektor();
    m_Makro = BasisMakroDaten();
    m_Wandungen.clear();
    m_ErlaubtePlaetze.clear();
    m_pKopieQuelle = nullptr;
    m_ZweiteSchwenkwinkel = CSchwenkwinkel();
    m_nKopieKennung = 0;
}

// The self-assignment test is necessary: Kopieren() clears the interference regions before it
// reads the source's, so they would be lost. The tool data is assigned here because Kopieren()
// leaves it to its callers.
CBasisEintrag& CBasisEintrag::operator=(const CBasisEintrag& o)
{
    if (this != &o) {
        m_ToolData = o.m_ToolData;
        Kopieren(o, true);
    }
    return *this;
}

// Copies all but the tool data. Raw pointers such as m_pBgDaten and m_pProfil go on naming the
// same objects, the boxes and interference regions are duplicated, and the spindle contour is
// shared. The tables have to be copied before the environment is redirected, because the
// redirected references need the finished tables of this entry.
void CBasisEintrag::Kopieren(const CBasisEintrag& o, bool mitMaschinenanpassung, bool mitGraphik)
{
    CElementIdentifer::operator=(o);
    m_nWerte = o.m_nWerte;
    m_nTestausgabe = o.m_nTestausgabe;
    m_nStatus = o.m_nStatus;
    m_nAktuelleZeile = o.m_nAktuelleZeile;
    m_bGespiegelt = o.m_bGespiegelt;
    m_pBgDaten = o.m_pBgDaten;
    m_pProfil = o.m_pProfil;
    m_pStrings = o.m_pStrings;
    m_nTischposition = o.m_nTischposition;
    m_nEintragNummer = o.m_nEintragNummer;
    m_nEinstellungsTabellenPosition = o.m_nEinstellungsTabellenPosition;
    m_bVorbohrung = o.m_bVorbohrung;
    m_bCamFlag1 = o.m_bCamFlag1;
    m_bCamWinkel = o.m_bCamWinkel;
    m_nSeite = o.m_nSeite;
    m_nZuweisungsAchse = o.m_nZuweisungsAchse;
    m_nSpiegelachse = o.m_nSpiegelachse;
    m_nEinheitenseite = o.m_nEinheitenseite;
    m_nSeiteGelesen = o.m_nSeiteGelesen;
    m_FehlerInfo = o.m_FehlerInfo;
    m_pVerweis = o.m_pVerweis;
    m_pVerweis2 = o.m_pVerweis2;
    m_T = o.m_T;
    m_Systemparameter = o.m_Systemparameter;
    // References to the source's own tables refer to this entry's tables; a
    // caller's table is the caller's still. A reference held by the address
    // of the source's table is written through: this entry takes a table of
    // its own for it, and the source's stays unshared.
    m_Umgebung = o.m_Umgebung;
    // std::less orders any two pointers, while the built-in < gives no dependable result for
    // addresses outside one array. A caller's table may lie anywhere.
    const std::less<const CParameterTabelle*> vor;
    for (auto& ref : m_Umgebung.m_pTabellen) {
        // A reference to one of the source's own tables is that one table.
        if (const CParameterTabelle* eigene = ref.Eigene()) {
            // The position in the source's array is carried over: a reference to the source's
            // m_T[7] becomes one to m_T[7] here. A table that is neither the system table nor one
            // of T0 to T7 belongs to a caller and keeps its reference.
            if (eigene == &o.m_Systemparameter)
                ref = &m_Systemparameter;
            else if (!vor(eigene, o.m_T.data()) && vor(eigene, o.m_T.data() + o.m_T.size()))
                ref = &m_T[static_cast<size_t>(eigene - o.m_T.data())];
            continue;
        }
        // The first of the source's tables (system parameters, then T0..T7)
        // whose record the address is.
        const CParameterArray* roh = ref.Roh();
        if (roh == nullptr)
            continue;
        auto folgen = [&](const CParameterTabelle& quelle, CParameterTabelle& ziel) {
            if (roh != &quelle.Lesen())
                return false;
            ziel.Schreiben();
            ref = &ziel;
            return true;
        };
        // The search stops at the first table that matches. If none does, the address is a
        // caller's and the reference stays as copied.
        if (!folgen(o.m_Systemparameter, m_Systemparameter))
            for (size_t i = 0; i < o.m_T.size(); ++i)
                if (folgen(o.m_T[i], m_T[i]))
                    break;
    }
    m_SeitenAchsen = o.m_SeitenAchsen;
    m_dPosX = o.m_dPosX;
    m_dPosY = o.m_dPosY;
    m_dPosZ = o.m_dPosZ;
    m_pTeilabschnitt = o.m_pTeilabschnitt;
    m_nTeilabschnittIndex = o.m_nTeilabschnittIndex;
    m_nFlags = o.m_nFlags;
    m_bStabAnfordern = o.m_bStabAnfordern;
    m_Vektor1 = o.m_Vektor1;
    m_Vektor2 = o.m_Vektor2;
    m_Rechteck1 = o.m_Rechteck1;
    m_Rechteck2 = o.m_Rechteck2;
    // The links are taken over in one direction only: the copy names the neighbours of the source,
    // while those neighbours still name the source.
    m_pVorgaenger = o.m_pVorgaenger;
    m_pNachfolger = o.m_pNachfolger;
    m_BereichC = o.m_BereichC;
    if (mitGraphik)
        m_GraphikElemente = o.m_GraphikElemente;
    else
        m_GraphikElemente.clear();
    // The elements come over with a pointer to the source entry. Left that way, they would refer
    // to the wrong entry and dangle once the source is destroyed.
    for (auto& g : m_GraphikElemente)
        g.m_pEintrag = this;
    m_nBearbeitungseinheit = o.m_nBearbeitungseinheit;
    m_bOffsetFest = o.m_bOffsetFest;
    m_Offset = o.m_Offset;
    m_Position = o.m_Position;
    m_dXVerschiebung = o.m_dXVerschiebung;
    m_BereichA = o.m_BereichA;
    m_VerfahrbereichMinRoh = o.m_VerfahrbereichMinRoh;
    m_VerfahrbereichMaxRoh = o.m_VerfahrbereichMaxRoh;
    m_Start = o.m_Start;
    m_Ende = o.m_Ende;
    m_Verfahrpolygon = o.m_Verfahrpolygon;
    m_dTiefenkorrektur = o.m_dTiefenkorrektur;
    m_nGespeicherteAntwort = o.m_nGespeicherteAntwort;
    m_bStartImProfil = o.m_bStartImProfil;
    m_Richtung = o.m_Richtung;
    m_Referenz = o.m_Referenz;
    m_dRichtungswert = o.m_dRichtungswert;
    m_Eintauch = o.m_Eintauch;
    m_nVorgabeModus = o.m_nVorgabeModus;
    m_Vorgabe = o.m_Vorgabe;
    m_nAusgeschlossen = o.m_nAusgeschlossen;
    m_Schwenkwinkel = o.m_Schwenkwinkel;
    m_dA = o.m_dA;
    m_dB = o.m_dB;
    m_dC = o.m_dC;
    m_nMaschinenTyp = o.m_nMaschinenTyp;
    m_nEinheit = o.m_nEinheit;
    m_nKandidatRang = o.m_nKandidatRang;
    m_nKandidat = o.m_nKandidat;
    m_nFreischnittVolumen = o.m_nFreischnittVolumen;
    // Each entry owns its box, so the contents are duplicated. A missing box stays missing, which
    // keeps a copy from allocating one it does not need.
    m_pFreischnittquader = o.m_pFreischnittquader ? std::make_unique<CKollQuader>(*o.m_pFreischnittquader) : nullptr;
    m_nFreiNachVolumen = o.m_nFreiNachVolumen;
    m_pFreiNachQuader = o.m_pFreiNachQuader ? std::make_unique<CKollQuader>(*o.m_pFreiNachQuader) : nullptr;
    // Only the pointer is shared here; EigeneSpindelkontur() separates the two entries when one of
    // them wants to change the contour.
    m_pSpindelkontur = mitMaschinenanpassung ? o.m_pSpindelkontur : nullptr;
    // An assignment target may still hold regions of its own. They are destroyed here, so pointers
    // obtained earlier from FindStoerbereich() become invalid.
    m_Stoerbereiche.clear();
    if (mitMaschinenanpassung)
        for (const auto& region : o.m_Stoerbereiche)
            m_Stoerbereiche.push_back(std::make_unique<CBasisStoerbereich>(*region));
    m_nStoerbereichArt = o.m_nStoerbereichArt;
    m_SpannbockNullpunkt = o.m_SpannbockNullpunkt;
    m_bEigenlaenge = o.m_bEigenlaenge;
    m_EigenlaengeStart = o.m_EigenlaengeStart;
    m_dEigenlaenge = o.m_dEigenlaenge;
    m_dProfilStartX = o.m_dProfilStartX;
    m_dProfilLaenge = o.m_dProfilLaenge;
    m_nTyp = o.m_nTyp;
    m_bSpindelkontur = o.m_bSpindelkontur;
    m_SpindelMin = o.m_SpindelMin;
    m_SpindelMax = o.m_SpindelMax;
    m_pGegenstueck = o.m_pGegenstueck;
    m_nDrehung = o.m_nDrehung;
    m_bCamKonvertiert = o.m_bCamKonvertiert;
    m_Bezugspunkt = o.m_Bezugspunkt;
    m_Makro = o.m_Makro;
    m_Wandungen = o.m_Wandungen;
    m_ErlaubtePlaetze = o.m_ErlaubtePlaetze;
    m_pKopieQuelle = o.m_pKopieQuelle;
    m_ZweiteSchwenkwinkel = o.m_ZweiteSchwenkwinkel;
    m_nKopieKennung = o.m_nKopieKennung;
}

// One unchanging default box serves all entries, and it is handed out const so that none can write
// into it.
const CKollQuader& CBasisEintrag::KeinQuader()
{
    static const CKollQuader kein;
    return kein;
}

// Even a mere read through this method allocates the box, and later copies of the entry then carry
// one too. The reference holds until Reset() or an assignment replaces the box.
CKollQuader& CBasisEintrag::Freischnittquader()
{
    if (!m_pFreischnittquader)
        m_pFreischnittquader = std::make_unique<CKollQuader>();
    return *m_pFreischnittquader;
}

// Made on first access like Freischnittquader(), with the same limit on how long the reference
// holds.
CKollQuader& CBasisEintrag::FreiQuaderNachBearbeitung()
{
    if (!m_pFreiNachQuader)
        m_pFreiNachQuader = std::make_unique<CKollQuader>();
    return *m_pFreiNachQuader;
}

// Copy on write: a contour that others hold as well is cloned first, so a change here does not
// reach them. Use the returned pointer for the change, since one taken earlier may still name the
// shared contour. Null when the entry has no contour.
CUnitContour* CBasisEintrag::EigeneSpindelkontur()
{
    if (m_pSpindelkontur != nullptr && !krv::IsSoleHolder(m_pSpindelkontur))
        m_pSpindelkontur = m_pSpindelkontur->Clone();
    return m_pSpindelkontur.get();
}

// Tries the cheapest way first: keep the table, write in place, share a recent equal record, and
// only then copy. An empty target does not count as equal even to an empty table, so it goes on to
// the later steps.
void CBasisEintrag::TabelleUebernehmen(CParameterTabelle& ziel, const CParameterArray& table,
                                       krv::RecentShares<CParameterArray, 4>& zuletzt)
{
    // Mostly the table holds those values already.
    if (&table == &ziel.Lesen() || (!ziel.empty() && GleicheParameterTabellen(ziel, table)))
        return;
    // A table the parameter environment holds by its address takes the
    // values in place.
    for (const TabellenZeiger& ref : m_Umgebung.m_pTabellen)
        if (ref.Roh() != nullptr && ref.Roh() == &ziel.Lesen()) {
            ziel.Schreiben() = table;
            return;
        }
    // The table is copied only when no recent one is equal to it. The
    // entry's own record, often a recent one, was found to differ above.
    const CParameterArray* verschieden = ziel.empty() ? nullptr : &ziel.Lesen();
    zuletzt.TakeMatching(
        ziel.Anteil(),
        [&](const CParameterArray& recent) {
            return &recent != verschieden && GleicheParameterTabellen(recent, table);
        },
        [&] { return table; });
}

// Its list of recent tables is static and thus common to all entries. It is separate from the one
// in SetOffsetparameter(), so that the two kinds of table do not push each other out of the few
// places.
void CBasisEintrag::SetSystemparameter(const CParameterArray& table)
{
    // The entries of a part take few different tables.
    static krv::RecentShares<CParameterArray, 4> zuletzt;
    TabelleUebernehmen(m_Systemparameter, table, zuletzt);
}

void CBasisEintrag::SetOffsetparameter(const CParameterArray& table)
{
    // Mostly the one offset table of the part.
    static krv::RecentShares<CParameterArray, 4> zuletzt;
    TabelleUebernehmen(m_T[7], table, zuletzt);
}

// Takes ownership. The entry is at first the only holder, so EigeneSpindelkontur() can return this
// contour without cloning it; null removes the present one.
void CBasisEintrag::SetSpindelkontur(std::unique_ptr<CUnitContour> contour)
{
    m_pSpindelkontur = std::move(contour);
}

// The holder itself is passed, so the call can exchange it for an equal contour. Do not keep a raw
// pointer from EigeneSpindelkontur() across this call.
void CBasisEintrag::SpindelkonturTeilen()
{
    if (m_pSpindelkontur != nullptr)
        krv::ShareEqualUnitContour(m_pSpindelkontur);
}

// Returns 0 on success. A side outside 1 to 6 returns 1 and leaves the vectors as they were.
int CBasisEintrag::SeitenvektorenSetzen(int side)
{
    // Indexed by side - 1. Each reference is perpendicular to its direction: sides 1 to 4 use x,
    // but sides 5 and 6 point along x and take z instead. Side 5 gives direction (1, 0, 0) and
    // reference (0, 0, 1).
    static const CVektor kD[] = {{0, 0, -1}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    static const CVektor kR[] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    if (side < 1 || side > 6)
        return 1;
    m_Richtung = kD[side - 1];
    m_Referenz = kR[side - 1];
    m_dRichtungswert = 0.0;
    return 0;
}

// Gives the machine the chance to settle the offset first when it is not fixed yet, so this
// overload may change the entry.
CVektor CBasisEintrag::GetOffset()
{
    if (!m_bOffsetFest && g_pGlobalMachineManager != nullptr) {
        if (CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(m_nMaschinenTyp))
            proxy->CheckBasisEintragMachine(m_nBearbeitungseinheit, this);
    }
    // The cast selects the const overload; a plain call would choose this method again and recurse
    // without end.
    return std::as_const(*this).GetOffset();
}

CVektor CBasisEintrag::GetOffset() const
{
    CVektor offset = m_Offset;
    // The stored offset is returned unchanged for table position 0, for an offset not yet fixed
    // and for an entry without a unit.
    if (m_nTischposition == 0 || !m_bOffsetFest || m_nBearbeitungseinheit < 0 || g_pGlobalMachineManager == nullptr)
        return offset;
    const CMachineData_Krv* data = g_pGlobalMachineManager->GetMachineData(m_nMaschinenTyp);
    // Only y depends on the table position, and any position other than 0 takes it from element 1.
    // If that y is 800, a stored offset of (10, 20, 5) is returned as (10, 800, 5).
    if (data != nullptr && data->m_VektorTischpositionen.size() >= 2)
        offset.y = data->m_VektorTischpositionen[1].y;
    return offset;
}

double CBasisEintrag::GetBearbeitungseinheitWert() const
{
    // Asked of the machine on every call: a cached value would never count
    // as valid, since nothing marks it so.
    double value = 0.0;
    // Without a manager, handle or machine the result stays 0.0, which a caller cannot tell from a
    // real offset of 0.
    if (g_pGlobalMachineManager != nullptr) {
        CPointerSaveMachine handle;
        if (g_pGlobalMachineManager->GetPointerSaveMachine(handle, m_nMaschinenTyp, "BasisEintrag", __LINE__)) {
            if (CMachine* machine = handle.GetPointerMachine())
                value = machine->GetAufspannversatz(m_nBearbeitungseinheit);
            // Placed outside the machine test so that a handle once obtained is given back even
            // when it yields no machine.
            g_pGlobalMachineManager->ReleasePointerSaveMachine(handle);
        }
    }
    return value;
}

int CBasisEintrag::GetMagazinplatzNr(CMachine& machine, bool movingWithZeroPoint) const
{
    // The unit index names the entry's magazine place; the unit serving
    // that place decides whether it works with the place's zero point.
    const CBearbeitungseinheit* unit = machine.GetUnitByIndex(krv::ServingUnitIndex(machine, m_nBearbeitungseinheit));
    // Without movingWithZeroPoint, only a unit that reports a tool side has a place number to
    // give.
    if (unit == nullptr || (!movingWithZeroPoint && !unit->GetToolSide()))
        return -1;
    // The object at this index need not be a magazine place, or may be absent; the cast gives null
    // in both cases and the result is -1. Otherwise its place number leads to the second place,
    // which holds the numbers of both sides.
    const auto* placeRef = dynamic_cast<const CMagazinplatz*>(machine.GetMachineObject(m_nBearbeitungseinheit));
    const CMagazinplatz* place = placeRef != nullptr ? machine.GetSecondMagazinplatz(placeRef->m_nPlatzNr) : nullptr;
    if (place == nullptr)
        return -1;
    // A unit side of 0, the value after Reset(), has no number either.
    switch (m_nEinheitenseite) {
    case 1: return place->m_nSeite1Nr;
    case 2: return place->m_nSeite2Nr;
    default: return -1;
    }
}

bool CBasisEintrag::GetFehlerKopie(CHWQFehlerInfo& out) const
{
    // Filled in every case, also when the result is false. True needs a failed status and an error
    // group, so a freshly reset status of 3 is not enough by itself.
    out = m_FehlerInfo;
    return m_nStatus != 0 && m_FehlerInfo.m_FehlerDaten.m_nGruppe != 0;
}

// Records the error with the script line being worked on, so m_nAktuelleZeile must be current
// before the call. The result is true in every case and says nothing about the entry.
bool CBasisEintrag::SetFehler(int state, krv::ErrorNumber number, int kind)
{
    m_nStatus = state;
    CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
    d.m_nFehlerNr = number;
    d.m_nGruppe = kind;
    d.m_nZeile = m_nAktuelleZeile;
    // Otherwise texts of an earlier error would appear with this one.
    d.m_strText1.clear();
    d.m_strText3.clear();
    if (krv::IsBasisFehlerMelden())
        m_FehlerInfo.FehlerMelden();
    return true;
}

// ---- Swivel angles and candidates ------------------------------------------

bool CBasisEintrag::GetSchwenkwinkelWerte(double& a, double& b, double& c) const
{
    // The angles may be kUnset. The result is true even then, so the caller has to test the
    // values.
    a = m_dA;
    b = m_dB;
    c = m_dC;
    return true;
}

bool CBasisEintrag::GetSchwenkwinkel(CSchwenkwinkel& out) const
{
    out = CSchwenkwinkel(m_dA, m_dB, m_dC);
    return true;
}

void CBasisEintrag::SetSchwenkwinkel(double a, double b, double c)
{
    m_dA = a;
    m_dB = b;
    m_dC = c;
}

CSchwenkwinkel CBasisEintrag::GetSchwenkwinkelVorgabe(int* mode) const
{
    if (mode)
        *mode = m_nVorgabeModus;
    return m_Vorgabe;
}

// The pass acts as a rank: an equal or higher one replaces the preset. A lower one changes nothing
// and succeeds only if its angles agree to within 0.01. With a preset from pass 2, pass 1 cannot
// set A to 30 when A is 45, but it gets true for 45.
bool CBasisEintrag::SchwenkwinkelVorgabeSetzen(const CSchwenkwinkel& w, int pass)
{
    if (m_nVorgabeModus <= pass) {
        m_Vorgabe = w;
        m_nVorgabeModus = pass;
        return true;
    }
    return std::fabs(w.A - m_Vorgabe.A) < 0.01 && std::fabs(w.B - m_Vorgabe.B) < 0.01 &&
           std::fabs(w.C - m_Vorgabe.C) < 0.01;
}

// A preset from a higher pass stays. Once cleared, the mode is 0 and pass 0 can set a preset
// again.
bool CBasisEintrag::SchwenkwinkelZuruecksetzen(int pass)
{
    if (m_nVorgabeModus > pass)
        return false;
    m_nVorgabeModus = 0;
    m_Vorgabe = CSchwenkwinkel();
    return true;
}

// Gives the first match, or -1. The angles are compared as plain numbers without wrapping, so
// 359.995 and 0 count as different.
int CBasisEintrag::SchwenkwinkelIndexSuchen(const CSchwenkwinkel& w) const
{
    for (size_t i = 0; i < m_Schwenkwinkel.size(); ++i) {
        const CSchwenkwinkel& t = m_Schwenkwinkel[i];
        if (std::fabs(t.A - w.A) < 0.01 && std::fabs(t.B - w.B) < 0.01 && std::fabs(t.C - w.C) < 0.01)
            return static_cast<int>(i);
    }
    return -1;
}

int CBasisEintrag::NaechsterSchwenkwinkelIndex() const
{
    // A preset from a pass above 1 is final, so there is no next angle to try.
    if (m_nVorgabeModus > 1)
        return -1;
    const int i = SchwenkwinkelIndexSuchen(m_Vorgabe);
    // A preset not in the list has index -1, so the search starts at 0. The excluded index is
    // stepped over: with index 0 current and 1 excluded, the next is 2. The unset exclusion of -1
    // never matches, because i + 1 is at least 0.
    const int next = (i + 1 == m_nAusgeschlossen) ? i + 2 : i + 1;
    return next < static_cast<int>(m_Schwenkwinkel.size()) ? next : -1;
}

int CBasisEintrag::GetKandidat(int* rank) const
{
    if (rank)
        *rank = m_nKandidatRang;
    return m_nKandidat;
}

// Rank 0 is refused. A lower rank than the stored one succeeds only for the same candidate and
// changes nothing; an equal or higher rank replaces it. With candidate 2 at rank 3, (4, 1) fails,
// (2, 1) succeeds and (4, 3) makes 4 the candidate. A stored candidate also limits
// MaschinenHelferSetzen() to that unit.
bool CBasisEintrag::KandidatMerken(int candidate, int rank)
{
    if (rank == 0)
        return false;
    if (rank < m_nKandidatRang)
        return candidate == m_nKandidat;
    m_nKandidat = candidate;
    m_nKandidatRang = rank;
    return true;
}

// ---- Depth parameter table -------------------------------------------------

namespace {
// The number of a base-element name's digits: mostly six plain digits,
// read here as Atoi reads them; any other text is left to Atoi.
int NamensNummer(std::string_view ziffern)
{
    if (ziffern.size() != 6)
        return krv::Atoi(ziffern);
    // Six digits reach 999999 at most, so the sum cannot overflow an int. "000041" gives 41.
    int n = 0;
    for (const char c : ziffern) {
        if (c < '0' || c > '9')
            return krv::Atoi(ziffern);
        n = n * 10 + (c - '0');
    }
    return n;
}
}  // namespace

// Gives the zero-based place of the depth in the base table, read from the last six characters of
// the name: one ending in "000041" gives 5. The result is -1 for a shorter name or a number
// without a depth. Check it against the table's size before indexing, as the evaluation does.
int CBasisEintrag::GetTiefenParameterIndex(const std::string& name)
{
    if (name.size() < 6)
        return -1;
    const int n = NamensNummer(std::string_view(name).substr(name.size() - 6));
    // An element number missing here counts as having no depth, and the evaluation then neither
    // corrects nor restores a depth value for it.
    switch (n) {
    case 1:
    case 4:
    case 8:
    case 9:
    case 14:
    case 31:
    case 39:
    case 41:
    case 44:
    case 48:
    case 54: return 5;
    case 2:
    case 5:
    case 19:
    case 21:
    case 25:
    case 42:
    case 45: return 4;
    case 7:
    case 47: return 6;
    case 10:
    case 18:
    case 29: return 7;
    case 71: return 10;
    case 73:
    case 76: return 11;
    case 75: return 12;
    default: return -1;
    }
}

// The index is 2 for each element that has a depth parameter, whatever place the depth itself has.
int CBasisEintrag::GetTiefenBezugIndex(const std::string& name)
{
    return GetTiefenParameterIndex(name) == -1 ? -1 : 2;
}

// ---- Kept from the magazine-place model -----------------------------------

void CBasisEintrag::VerschiebenXVektor(double dx)
{
    // Offset and position move together, so the distance between them stays the same.
    m_Offset.x += dx;
    m_Position.x += dx;
}

void CBasisEintrag::StoerbereicheLeeren()
{
    m_Stoerbereiche.clear();
}

CBasisStoerbereich* CBasisEintrag::FindStoerbereich(int machineType)
{
    // Only the key is built: the regions are told apart by it alone.
    CBasisStoerbereich_IdentData probe;
    if (!probe.AusEintrag(this, nullptr))
        return nullptr;
    // Replaces the machine in the key built from the entry, so a region made for another machine
    // type can be looked up without changing the entry.
    probe.m_nMaschine = machineType;
    for (const auto& region : m_Stoerbereiche)
        if (region->m_Ident == probe)
            return region.get();
    return nullptr;
}

// Takes ownership. The returned pointer stays valid when more regions are added, because each
// lives on the heap, but not after StoerbereicheLeeren(), Reset() or an assignment. Duplicates are
// not checked for, and FindStoerbereich() returns the first match.
CBasisStoerbereich* CBasisEintrag::StoerbereichHinzufuegen(std::unique_ptr<CBasisStoerbereich> region)
{
    if (!region)
        return nullptr;
    m_Stoerbereiche.push_back(std::move(region));
    return m_Stoerbereiche.back().get();
}

// An entry without spindle extents gives two zero vectors, the same as an extent of no size at the
// origin.
void CBasisEintrag::GetSpindelAusdehnung(CVektor& min, CVektor& max) const
{
    if (m_bSpindelkontur) {
        min = m_SpindelMin;
        max = m_SpindelMax;
    } else {
        min = CVektor();
        max = CVektor();
    }
}

// Orders by the smallest x of the interference region. A null entry or one without data counts as
// x = 0 and so falls between negative and positive positions.
int BasisEintragVergleich(const CBasisEintrag* a, const CBasisEintrag* b)
{
    auto x = [](const CBasisEintrag* e) {
        if (e == nullptr || e->GetBgDaten() == nullptr)
            return 0.0;
        // Asking for the corner may compute and store the entry's region.
        return const_cast<CBasisEintrag*>(e)->GetStoerbereichMinimum().x;
    };
    const double xa = x(a);
    const double xb = x(b);
    return xa < xb ? -1 : xa > xb ? 1 : 0;
}

// Returns 0 on success and 1 on failure. The conversion gets a snapshot of the side, turn and
// mirroring, so these must be final before the call.
int CBasisEintrag::ParameterDefinitionUmrechnen(CParameterEintrag& parameter, const std::string& zeile)
{
    krv::RahmenDaten rahmen;
    rahmen.seite = m_nSeite;
    rahmen.drehung = m_nDrehung;
    rahmen.gespiegelt = m_bGespiegelt;
    rahmen.camKonvertiert = m_bCamKonvertiert;
    rahmen.bezugspunkt = m_Bezugspunkt;
    if (krv::ParameterInMaschinenrahmen(parameter, zeile, rahmen, m_FehlerInfo) == 0)
        return 0;
    // The conversion receives m_FehlerInfo but not the script line, which is therefore added after
    // it has failed.
    m_FehlerInfo.m_FehlerDaten.m_nZeile = m_nAktuelleZeile;
    m_nStatus = 3;
    return 1;
}

// Skips the first character and reads the rest, so a letter followed by "000006" gives 6. A name
// of one character or none gives 0.
int CBasisEintrag::GetBasiselementNummer() const
{
    const std::string& name = GetBasiselementName();
    return name.size() > 1 ? NamensNummer(std::string_view(name).substr(1)) : 0;
}

// Element number 6 is excluded whatever its tool; otherwise the tool type decides. Type 4 is the
// one for which the evaluation can run the disc-cutter variant.
bool CBasisEintrag::IstStandardbearbeitung() const
{
    if (GetBasiselementNummer() == 6)
        return false;
    const int typ = m_ToolData.GetToolType();
    return typ != 4 && typ != 6 && typ != 7 && typ != 8;
}

// Keeps a contour that already belongs to the unit. On failure a contour of another unit stays in
// place, which is why the binding methods reset it before calling.
bool CBasisEintrag::SpindelkonturFuerEinheit(int unit)
{
    if (m_pSpindelkontur && m_pSpindelkontur->m_nEinheit == unit)
        return true;
    CSaveMachine* proxy =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(m_nMaschinenTyp) : nullptr;
    std::shared_ptr<CUnitContour> contour;
    if (proxy == nullptr || !proxy->GetSharedSpindleContour(contour, unit))
        return false;
    m_pSpindelkontur = std::move(contour);
    return true;
}

// The turns are applied in the order A, B, C, and another order would give another vector. Do not
// use v after a false result: with spindle type 14 and no machine data, the A turn has already
// been applied.
bool CBasisEintrag::VektorSchwenken(CVektor& v) const
{
    if (!m_pSpindelkontur)
        return false;
    const int typ = m_pSpindelkontur->GetSpindelTyp();
    if (typ == 12 || typ == 13)
        return false;
    if (m_dA != CSchwenkwinkel::kUnset)
        v.Drehung_A(m_dA);
    if (m_dB != CSchwenkwinkel::kUnset) {
        if (typ == 14) {
            // The cardan head turns B about its inclined axis.
            CMachineData_Krv* data =
                g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineData(m_nMaschinenTyp) : nullptr;
            if (data == nullptr)
                return false;
            const double k = data->m_dSkewAngle_A;
            // Tilts the vector so that the inclined axis lies on B, turns it, and tilts it back.
            // With k = 45 that is A by 45, B, then A by -45; with k = 90 both tilts are 0 and a
            // plain B turn remains.
            v.Drehung_A(-(k - 90.0));
            v.Drehung_B(m_dB);
            v.Drehung_A(k - 90.0);
        } else {
            v.Drehung_B(m_dB);
        }
    }
    if (m_dC != CSchwenkwinkel::kUnset)
        v.Drehung_C(m_dC);
    return true;
}

// ---- Binding to a machining unit ------------------------------------------------

bool CBasisEintrag::MaschinenHelferSetzen(int unit, bool aktualisieren, int ohneNeutrale)
{
    // Once a candidate is stored, only that unit can be bound.
    if (m_nKandidat != -1 && m_nKandidat != unit)
        return false;
    // Set before the contour is fetched, so the index names the new unit even if the call then
    // fails.
    m_nBearbeitungseinheit = unit;
    // A contour already held for this unit is kept as it is and is not updated, even with
    // aktualisieren set.
    if (m_pSpindelkontur && m_pSpindelkontur->m_nEinheit == unit)
        return true;
    // Dropped first so that a failed fetch leaves no contour of the former unit behind.
    m_pSpindelkontur.reset();
    if (!SpindelkonturFuerEinheit(unit))
        return false;
    if (!aktualisieren)
        return true;
    // The fetched contour is shared, so the update works on the entry's own clone.
    return EigeneSpindelkontur()->KonturAktualisieren(nullptr, this, ohneNeutrale, CVektor());
}

// Lets the machine assign the unit again, then brings the contour and the list of tool places into
// line with it. The list comes last because it is read for the unit now bound.
bool CBasisEintrag::BearbeitungseinheitNeuBinden()
{
    CSaveMachine* proxy =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(m_nMaschinenTyp) : nullptr;
    if (proxy == nullptr || m_nMaschinenTyp == 0 || !proxy->ResetEntryUnit(this, 0))
        return false;
    // Read only now, since ResetEntryUnit() may have changed it; -1 means that no unit was found.
    const int unit = m_nBearbeitungseinheit;
    if (unit == -1)
        return false;
    if (!(m_pSpindelkontur && m_pSpindelkontur->m_nEinheit == unit)) {
        m_pSpindelkontur.reset();
        if (!SpindelkonturFuerEinheit(unit))
            return false;
    }
    return WerkzeugplatzListeAktualisieren(0);
}

bool CBasisEintrag::WerkzeugplatzListeAktualisieren(int durchreichen)
{
    // Cleared before anything can fail, so that no places of the former unit remain as candidates.
    m_ToolData.m_CandidateMap.clear();
    CSaveMachine* proxy =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(m_nMaschinenTyp) : nullptr;
    if (proxy == nullptr)
        return false;
    CSaveMachine::ToolPlaceMap plaetze;
    if (!proxy->GetStockToolMap(m_nBearbeitungseinheit, plaetze, durchreichen))
        return false;
    CBasiselementToolData::PlaceMap kandidaten;
    // Without a list of allowed places, each stock place is taken with its flag. With one, only
    // stock places on it remain and their flag becomes true: from P (false) and Q (true) with only
    // P allowed, P (true) is left. An allowed place that is not in stock is not added.
    for (const auto& [platz, flag] : plaetze) {
        if (m_ErlaubtePlaetze.empty())
            kandidaten[platz] = flag;
        else if (m_ErlaubtePlaetze.count(platz) != 0)
            kandidaten[platz] = true;
    }
    m_ToolData.SetCandidateMap(std::move(kandidaten));
    return true;
}

// With no services registered, no place passes the check.
bool CBasisEintrag::WerkzeugplatzPruefen(const CToolPlace& place, int flag)
{
    krv::BasisEintragDienste* d = krv::GetBasisEintragDienste();
    return d != nullptr && d->WerkzeugplatzPruefen(*this, place, flag);
}

// With no services registered, the result is false and freiraum keeps the caller's value.
bool CBasisEintrag::WerkzeugFreiraumHolen(double& freiraum, double wert, const CToolPlace& place)
{
    krv::BasisEintragDienste* d = krv::GetBasisEintragDienste();
    return d != nullptr && d->WerkzeugFreiraumBerechnen(*this, freiraum, wert, place);
}

// ---- Clamp-position copy ----------------------------------------------------------

bool CBasisEintrag::SpannbockKopie(std::unique_ptr<CBasisEintrag>& kopie)
{
    // Emptied first, because there are three outcomes: false for a failure, true with a copy, and
    // true without one when CheckMachiningRange() returns false. Callers must test the pointer as
    // well as the result.
    kopie.reset();
    CGlobalMachineManager* m = g_pGlobalMachineManager;
    CSaveMachine* proxy = m ? m->GetSaveMachinePointer(m_nMaschinenTyp) : nullptr;
    if (m == nullptr || m->GetMachineData(m_nMaschinenTyp) == nullptr || proxy == nullptr)
        return false;
    if (!proxy->CheckMachiningRange(this))
        return true;
    // Reports on this entry, not on the new one, and returns false so that it can end the method
    // directly. The status of the entry is not changed.
    auto fehler = [this](int art) {
        CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
        f.m_nFehlerNr = krv::kErrMachineEntryNotEvaluated;
        f.m_nGruppe = art;
        f.m_strText3.clear();
        m_FehlerInfo.FehlerMelden();
        return false;
    };
    std::unique_ptr<CBasisEintrag> neu;
    try {
        neu = std::make_unique<CBasisEintrag>(m_nMaschinenTyp);
    } catch (const std::bad_alloc&) {
        return fehler(15);
    }
    // A fresh entry with selected values rather than a full copy: it gets its own kind of region
    // and none of the tables, angles or regions of this entry.
    neu->m_nStoerbereichArt = 2;
    neu->m_BereichA = m_BereichA;
    neu->m_VerfahrbereichMinRoh = m_VerfahrbereichMinRoh;
    neu->m_VerfahrbereichMaxRoh = m_VerfahrbereichMaxRoh;
    neu->m_pBgDaten = m_pBgDaten;
    neu->m_pProfil = m_pProfil;
    neu->m_nSeite = m_nSeite;
    neu->m_nBearbeitungseinheit = m_nBearbeitungseinheit;
    // A pointer back without ownership, so this entry has to outlive the copy.
    neu->m_pKopieQuelle = this;
    CBasisStoerbereich* region = nullptr;
    // Computes the region for the new entry with this entry's contour, cloned first if it is
    // shared. A result of 2 counts as failure, and the copy is then discarded instead of being
    // handed out.
    if (!m_pSpindelkontur ||
        EigeneSpindelkontur()->GetStoerbereich(*neu, region, nullptr, nullptr, m_nMaschinenTyp) == 2)
        return fehler(84);
    kopie = std::move(neu);
    return true;
}

void CBasisEintrag::ParameterZuordnungAnwenden()
{
    // Uses the side and mirroring as they are now; after a change to them the call has to be
    // repeated for the variables to follow.
    SeitenVariablenSetzen(m_Umgebung, m_nSeite, m_nSpiegelachse, m_bGespiegelt);
}

bool CBasisEintrag::ProfilPunkt(CVektor& punkt, int achse, bool gespiegelt, bool mitOffset, bool relativ) const
{
    // Without a profile the point is left as the caller passed it.
    if (m_pProfil == nullptr)
        return false;
    return mitOffset ? m_pProfil->GetKonturPunktMitOffset(m_nSeite, achse, gespiegelt, punkt, relativ)
                     : m_pProfil->GetKonturPunkt(m_nSeite, achse, gespiegelt, punkt, relativ);
}
