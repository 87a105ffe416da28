#pragma once
// CPLC_Daten_Krv: this machine's PLC data record: the machine's state as the
// last status reply of the PLC gave it (program flags, clamp positions, axis
// positions, tool number, error numbers) and the requests the module wants to
// send (start, continue, abort, a number, a message, a shutdown), with the
// clamp positions that the parts on the four magazine-place slots use.
//
// The PLC client fills the reply fields and sends the requests; it is not
// part of this record. Lengths in mm, angles in degrees; -9999999.0 marks an
// unknown coordinate.

#include <array>
#include <cstdint>
#include <string>

#include "production/ErrorEntryArray.h"
#include "production/PLC_Daten.h"

class CPLC_Daten_Krv : public CPLC_Daten {
    DECLARE_DYNCREATE(CPLC_Daten_Krv)

public:
    static constexpr int kAnzahlSpannboecke = 8;
    static constexpr int kAnzahlSlots = 4;
    static constexpr int kMeldungstextGroesse = 256;
    // PLC numbers in this range are no messages.
    static constexpr int kKeineMeldungVon = 19600;
    static constexpr int kKeineMeldungBis = 19855;

    // Every value at its start; the swivel offsets from the machine
    // variables "Schwenkversatz_X/_Y/_Z" (valid only when all three exist).
    CPLC_Daten_Krv();
    CPLC_Daten_Krv(const CPLC_Daten_Krv&) = default;
    CPLC_Daten_Krv& operator=(const CPLC_Daten_Krv&) = default;
    ~CPLC_Daten_Krv() override = default;

    bool IsProgramActive() const override;
    void ResetPlatzbelegung(int slot) override;
    void SetPlatzbelegung(int slot, const ClampMap& clampMap) override;
    int GetPlatzbelegung(int slot) const override;
    int GetMagazinStatus() const override { return m_nMagazinWort; }
    void SetMagazinStatus(int wort) override { m_nMagazinWort = static_cast<int16_t>(wort); }
    int GetWerkzeugNr() const override;
    CToolPlace GetWerkzeugplatz() const override;
    CVektor GetIstPosition() const override;
    CSchwenkwinkel GetIstSchwenkwinkel() const override;
    CVektor GetIstPosition2() const override;
    CSchwenkwinkel GetIstSchwenkwinkel2() const override;
    int GetValue775() const override;
    double GetSpannbockPosition(int i) const override;
    void GetSpannbockPositionen(CClampPositionArray& positionen) const override;
    void UpdateErrorEntries(CErrorEntryArray& aenderungen) override;
    void SetDefaultSpannbockPositionen() override;

    // Queues a message for the PLC: false while one is pending, and for a
    // text that does not fit the 256-byte field with its terminating zero.
    bool SetPlcMessage(int16_t wort1, int16_t wort2, int16_t wort3, const char* text);
    // Queues a number request (sent once).
    void SendNumberToPlc(int nummer) { m_nNummerAnforderung = nummer; }
    void SendNumber9999ToPlc() { m_nNummerAnforderung = 9999; }

    // The link to the PLC went down: what only a live status reply vouches
    // for is unknown from now on, so nobody takes it for the machine's
    // present state: both axis sets (-9999999.0), the tool (-1) and the
    // status-received mark. The clamp positions are kept as the last ones
    // known (generation plans from them) but are no longer marked valid.
    // Program flags, error numbers and requests are kept: the program start
    // waits for the link to come back instead of taking a guess.
    void LinkLost();

    // A status reply's program flags against the start request: a start
    // request is used up by the run it started. Once the PLC has reported the
    // program running under the request, a reply that shows it neither
    // running nor held nor its part finished (it ended without its part)
    // takes the request back, so that no later data telegram asks for a start
    // again before a new start is decided (a PLC that starts on the request's
    // level would run the program a second time). A finished part keeps the
    // request for the program start, which drops it when it has seen the
    // part completion. The reply to the data telegram that first carried the
    // request is the PLC's answer to the start: when it shows the program
    // neither running nor held nor its part finished, the PLC aborted it at
    // once, and the request is taken back as well (m_bStartAbgebrochen).
    void NoteProgramFlags();
    // A new start request (the program start raises it).
    void RaiseStartRequest();

    // Reads the swivel offsets again from the machine variables.
    void SchwenkversatzLesen();

    // ---- Fields, in record order ----
    CErrorEntryArray m_ErrorEntries;
    std::array<int16_t, kAnzahlSlots> m_nPlatzMaske{};
    uint8_t m_bStartAnforderung = 0;   // float 470
    uint8_t m_bWeiterAnforderung = 0;  // float 480
    uint8_t m_bDritteAnforderung = 0;  // float 471
    bool m_bStartGelaufen = false;     // the program ran under the start request
    bool m_bStartGesendet = false;     // a data telegram carried the request, its reply is awaited
    bool m_bStartAbgebrochen = false;  // the PLC answered the start with the program aborted
    int32_t m_nStatusEmpfangen = 0;
    int16_t m_nMagazinWort = 0;  // bit i: state bit of clamp i
    int16_t m_nWert450 = 0;
    uint8_t m_bFlag453 = 0;
    uint8_t m_bProgrammLaeuft = 0;         // float 452
    uint8_t m_bProgrammAngehalten = 0;     // float 451
    uint8_t m_bTeilFertig = 0;             // float 458
    std::array<uint8_t, 3> m_bFlags455{};  // floats 455..457
    int16_t m_nWert526 = 0;
    std::array<int32_t, 10> m_nFehlerArt1{};  // floats 420..429
    std::array<int32_t, 5> m_nWerte430{};     // floats 430..434
    int32_t m_nFehlerArt2 = 0;                // int16 at 332
    int32_t m_nFehlerArt3 = 0;                // uint16 at 334
    std::array<int32_t, 2> m_nWerte336{};
    std::array<int32_t, 4> m_nFehlerArt4568{};  // uint16 at 284, 288, 292, 296
    std::array<int32_t, 4> m_nWerte286{};
    bool m_bSpannbockPositionenGueltig = false;
    std::array<double, kAnzahlSpannboecke> m_dSpannbockPositionen{};
    std::array<double, 4> m_dAchsen1{};  // X, Y, Z, A
    std::array<double, 4> m_dAchsen2{};
    double m_dWert775 = 0.0;
    int32_t m_nWerkzeugNr = -1;
    std::array<double, 3> m_dSchwenkversatz{};
    int32_t m_nAbbruchGesendet = 0;
    uint8_t m_bAbbruchAnforderung = 0;  // float 481
    int32_t m_nNummerGesendet = 0;
    int32_t m_nNummerAnforderung = 0;  // float 483
    bool m_bMeldungAnstehend = false;
    std::array<int16_t, 3> m_nMeldungsWorte{};
    int16_t m_nMeldungsLaenge = 0;  // with the terminating zero; 0 = no text
    std::array<char, kMeldungstextGroesse> m_szMeldungsText{};
    bool m_bShutdownAnforderung = false;
    int32_t m_nLinkStatus = 0;
    bool m_bSchwenkversatzGueltig = false;
};
