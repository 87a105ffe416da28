/*
 * Keeps the state last reported by the PLC beside the requests going to it, and turns the raw
 * fields into positions, tool places, clamp masks and message entries. A start request passes
 * through RaiseStartRequest and is then judged by NoteProgramFlags against the reported program
 * flags. LinkLost withdraws the values that need a live link. The class takes no lock itself, so
 * callers must hold the record's lock across related calls.
 */
#include "production/PLC_Daten_Krv.h"

#include <cmath>
#include <cstring>

#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "frame/StoerkonturVariable.h"
#include "machine/ClampPositionArray.h"

IMPLEMENT_DYNCREATE(CPLC_Daten_Krv, CPLC_Daten)

namespace {
// Compared exactly in GetIstSchwenkwinkel, so unknown axes must be filled with this very value.
constexpr double kUnbekannt = -9999999.0;
}

CPLC_Daten_Krv::CPLC_Daten_Krv()
{
    m_dAchsen1.fill(kUnbekannt);
    m_dAchsen2.fill(kUnbekannt);
    SchwenkversatzLesen();
}

void CPLC_Daten_Krv::LinkLost()
{
    m_dAchsen1.fill(kUnbekannt);
    m_dAchsen2.fill(kUnbekannt);
    m_nWerkzeugNr = -1;
    m_nStatusEmpfangen = 0;
    m_bSpannbockPositionenGueltig = false;
    // Whether the start request reached the PLC is not known: the first
    // reply of the next link is no answer to it.
    m_bStartGesendet = false;
}

void CPLC_Daten_Krv::RaiseStartRequest()
{
    // The marks of an earlier start are cleared with the new request, so an old run or abort is
    // not counted against it.
    m_bStartAnforderung = 1;
    m_bStartGelaufen = false;
    m_bStartGesendet = false;
    m_bStartAbgebrochen = false;
}

void CPLC_Daten_Krv::NoteProgramFlags()
{
    if (m_bStartAnforderung == 0) {
        m_bStartGelaufen = false;
        m_bStartGesendet = false;
        return;
    }
    // The sent mark counts for one reply only: it is read here and cleared before any return, so
    // later replies are not taken for the answer to the start.
    const bool gesendet = m_bStartGesendet;
    m_bStartGesendet = false;
    // Example: a reply with running 1 sets the ran mark; a later one with running, held and part
    // finished all 0 drops the request below. While the program is held, both request and mark
    // stay.
    if (m_bProgrammLaeuft != 0) {
        m_bStartGelaufen = true;
        return;
    }
    // The reply to the data telegram that carried the start shows the program
    // neither running nor held nor its part finished: the PLC aborted it at
    // once. The request is taken back so that no later data telegram asks
    // for a start again; only a new start raises it.
    if (gesendet && !m_bStartGelaufen && m_bProgrammAngehalten == 0 && m_bTeilFertig == 0) {
        m_bStartAnforderung = 0;
        m_bStartAbgebrochen = true;
        return;
    }
    // Ended with its part: the request stays until the program start has
    // seen the part completion (the PLC clears that when the request drops).
    if (m_bProgrammAngehalten == 0 && m_bTeilFertig == 0 && m_bStartGelaufen) {
        m_bStartAnforderung = 0;
        m_bStartGelaufen = false;
    }
}

void CPLC_Daten_Krv::SchwenkversatzLesen()
{
    // Cleared first, so each early return leaves the offsets marked invalid.
    m_bSchwenkversatzGueltig = false;
    CStoerkonturVariableArray* variablen = nullptr;
    if (g_pGlobalMachineManager == nullptr ||
        !g_pGlobalMachineManager->GetMachineVariables(variablen, CMachineIdentifier::kTypeKrv) || variablen == nullptr)
        return;
    static const char* const kNamen[3] = {"Schwenkversatz_X", "Schwenkversatz_Y", "Schwenkversatz_Z"};
    bool alle = true;
    for (int i = 0; i < 3; ++i) {
        double wert = 0.0;
        // A missing variable leaves its old offset in place while the others are still updated, so
        // the values count only together with the valid flag.
        if (variablen->GetWert(&wert, kNamen[i], 0))
            m_dSchwenkversatz[static_cast<std::size_t>(i)] = wert;
        else
            alle = false;
    }
    m_bSchwenkversatzGueltig = alle;
}

bool CPLC_Daten_Krv::IsProgramActive() const
{
    // Needs both the base answer and the PLC's running flag; an office installation is never
    // active.
    return CPLC_Daten::IsProgramActive() && m_bProgrammLaeuft != 0;
}

void CPLC_Daten_Krv::ResetPlatzbelegung(int slot)
{
    if (slot >= 0 && slot < kAnzahlSlots)
        m_nPlatzMaske[static_cast<std::size_t>(slot)] = 0;
}

void CPLC_Daten_Krv::SetPlatzbelegung(int slot, const ClampMap& clampMap)
{
    if (slot < 0 || slot >= kAnzahlSlots)
        return;
    int maske = 0;
    // Only the map's keys matter, not the clamp numbers stored under them. Keys 0, 2 and 5 give 1
    // + 4 + 32 = 37; keys outside 0..7 are ignored.
    for (int k = 0; k < kAnzahlSpannboecke; ++k)
        if (clampMap.count(k) != 0)
            maske |= 1 << k;
    m_nPlatzMaske[static_cast<std::size_t>(slot)] = static_cast<int16_t>(maske);
}

int CPLC_Daten_Krv::GetPlatzbelegung(int slot) const
{
    // An invalid slot reads as 0, the same as a slot that uses no clamps.
    if (slot < 0 || slot >= kAnzahlSlots)
        return 0;
    return m_nPlatzMaske[static_cast<std::size_t>(slot)];
}

int CPLC_Daten_Krv::GetWerkzeugNr() const
{
    // The stored number counts only while byte 0 of the link word is set.
    return GetConnectState() ? m_nWerkzeugNr : -1;
}

CToolPlace CPLC_Daten_Krv::GetWerkzeugplatz() const
{
    if (!GetConnectState())
        return CToolPlace();
    const int n = m_nWerkzeugNr;
    // Numbers above 20 are storage places counted from 1 again: 20 is magazine place 20, 21 is
    // storage place 1.
    if (n <= 20)
        return CToolPlace(n, 0, CMachineIdentifier::kTypeKrv, 0, CToolPlace::kArtMagazine);
    return CToolPlace(n - 20, 0, CMachineIdentifier::kTypeKrv, 0, CToolPlace::kArtStorage);
}

CVektor CPLC_Daten_Krv::GetIstPosition() const
{
    return CVektor(m_dAchsen1[0], m_dAchsen1[1], m_dAchsen1[2]);
}

CSchwenkwinkel CPLC_Daten_Krv::GetIstSchwenkwinkel() const
{
    CSchwenkwinkel w;
    // An unknown axis leaves the angle at its default instead of passing the marker on as degrees.
    if (m_dAchsen1[3] != kUnbekannt)
        w.A = m_dAchsen1[3];
    return w;
}

CVektor CPLC_Daten_Krv::GetIstPosition2() const
{
    return CVektor(m_dAchsen2[0], m_dAchsen2[1], m_dAchsen2[2]);
}

CSchwenkwinkel CPLC_Daten_Krv::GetIstSchwenkwinkel2() const
{
    CSchwenkwinkel w;
    w.A = m_dAchsen2[3];
    return w;
}

int CPLC_Daten_Krv::GetValue775() const
{
    // Truncation toward zero; a value outside the int range gives INT_MIN as
    // the processor's conversion did.
    return krv::TruncateToInt(m_dWert775);
}

double CPLC_Daten_Krv::GetSpannbockPosition(int i) const
{
    if (i < 0 || i >= kAnzahlSpannboecke)
        return 0.0;
    return m_dSpannbockPositionen[static_cast<std::size_t>(i)];
}

void CPLC_Daten_Krv::GetSpannbockPositionen(CClampPositionArray& positionen) const
{
    positionen.SetSize(kAnzahlSpannboecke);
    for (int i = 0; i < kAnzahlSpannboecke; ++i)
        positionen[i] = m_dSpannbockPositionen[static_cast<std::size_t>(i)];
}

void CPLC_Daten_Krv::SetDefaultSpannbockPositionen()
{
    m_dSpannbockPositionen = {500.0, 1000.0, 1500.0, 2000.0, 4700.0, 5500.0, 5700.0, 6000.0};
}

void CPLC_Daten_Krv::UpdateErrorEntries(CErrorEntryArray& aenderungen)
{
    CErrorEntryArray aktuell;
    auto nehmen = [&aktuell](int art, int nummer) {
        // Zero means no message, and both ends of the excluded range are dropped too: 19599 and
        // 19856 pass, 19600 and 19855 do not.
        if (nummer != 0 && (nummer < kKeineMeldungVon || nummer > kKeineMeldungBis))
            aktuell.Add(CreateErrorEntry(art, nummer));
    };
    for (int32_t n : m_nFehlerArt1)
        nehmen(1, n);
    nehmen(2, m_nFehlerArt2);
    nehmen(3, m_nFehlerArt3);
    static constexpr int kArten[4] = {4, 5, 6, 8};
    // Position i in the field belongs to kind kArten[i], so index 3 is kind 8, not 7.
    for (int i = 0; i < 4; ++i)
        nehmen(kArten[i], m_nFehlerArt4568[static_cast<std::size_t>(i)]);
    // The list built from the present numbers is merged into the kept entries, which carry the
    // state from one call to the next.
    m_ErrorEntries.Merge(aenderungen, aktuell);
}

bool CPLC_Daten_Krv::SetPlcMessage(int16_t wort1, int16_t wort2, int16_t wort3, const char* text)
{
    if (m_bMeldungAnstehend)
        return false;
    const std::size_t laenge = text ? std::strlen(text) : 0;
    // The terminating zero counts: 255 characters fill the field exactly, 256 are refused. Nothing
    // has been changed at this point.
    if (laenge + 1 > static_cast<std::size_t>(kMeldungstextGroesse))
        return false;
    m_nMeldungsWorte = {wort1, wort2, wort3};
    m_szMeldungsText.fill('\0');
    // An empty text has length 1 for its zero, while a null text has length 0.
    if (text != nullptr) {
        std::memcpy(m_szMeldungsText.data(), text, laenge + 1);
        m_nMeldungsLaenge = static_cast<int16_t>(laenge + 1);
    } else {
        m_nMeldungsLaenge = 0;
    }
    // Set last, once words, text and length are complete; until it is cleared, further messages
    // are refused.
    m_bMeldungAnstehend = true;
    return true;
}
