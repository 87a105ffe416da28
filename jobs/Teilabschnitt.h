#pragma once
// CTeilabschnitt: one section of a bar, one part: its place on the bar for
// every presetting group, its length and four cut angles (degrees, 90 =
// square cut; swivel = seen from above, tilt = seen from the side), its
// texts, its part machining data (owned) and the counters and flags that
// the separating cuts set. A magazine place holds a section as a
// CPlaceContent.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/VektorArray.h"
#include "frame/FehlerDaten.h"
#include "jobs/AbschnittPositionen.h"
#include "jobs/BgDaten.h"
#include "machine/PlaceContent.h"
#include "platform/Object.h"

class CBgKopfdaten;

class CTeilabschnitt : public CObject, public CPlaceContent {
    DECLARE_DYNCREATE(CTeilabschnitt)

public:
    static constexpr int kPositionenAnzahl = CAbschnittPositionen::kAnzahl;

    CTeilabschnitt();
    // Copies every field and the part machining data.
    CTeilabschnitt(const CTeilabschnitt& other);
    CTeilabschnitt& operator=(const CTeilabschnitt& other);
    ~CTeilabschnitt() override;

    // Copies every field; of the part machining data only the profiles and
    // the header (a new BG when this section has none), no entries.
    void CopyWithBgDaten(const CTeilabschnitt& other);
    // Takes the BG (owned from now on) and its status, name, numbers, info
    // text, length and the four cut angles.
    void WerteAusBgDaten(std::unique_ptr<CBgDaten> bg);
    // Order and position number, info text, length and the four angles of
    // a header; changed (when given) tells whether anything differed.
    void WerteAusBgKopfdaten(const CBgKopfdaten& header, bool* changed = nullptr);
    // Extra length that the angled cuts take at each end; false without BG
    // data or profile.
    bool GetWinkelZugaben(double& atStart, double& atEnd) const;

    double GetLaenge() const { return m_dLaenge; }
    double GetWinkel1() const { return m_dSchwenkwinkelAnfang; }
    double GetWinkel2() const { return m_dNeigewinkelAnfang; }
    double GetWinkel3() const { return m_dSchwenkwinkelEnde; }
    double GetWinkel4() const { return m_dNeigewinkelEnde; }
    // Sets the length and writes it ("%.1f") into the BG header's length text.
    bool SetLaenge(double length);
    CBgDaten* GetBgDaten() const override { return m_pBgDaten.get(); }

    // CPlaceContent
    std::unique_ptr<CPlaceContent> Clone() const override { return std::make_unique<CTeilabschnitt>(*this); }
    std::string GetBgName() const override { return m_strBgName; }
    CProfilDaten* GetProfilDaten() const override;
    bool GetProfileWidth(double& width) const override;
    const CProfilDaten* GetPartProfile() const override;

    double m_dRaumVorher = 0.0;   // space machinings need before the section
    double m_dRaumNachher = 0.0;  // and after it
    uint8_t m_nFlag = 0;
    int m_nStatus = 3;
    std::array<uint8_t, 5> m_Flags{1, 0, 0, 0, 0};  // [2] of the rest piece: to be cut up
    CAbschnittPositionen m_Positionen;              // per presetting group; [0] from the bar file
    double m_dLaenge = 0.0;
    double m_dSchwenkwinkelAnfang = 90.0;
    double m_dNeigewinkelAnfang = 90.0;
    double m_dSchwenkwinkelEnde = 90.0;
    double m_dNeigewinkelEnde = 90.0;
    std::array<int, 5> m_Zaehler{};  // cut entries: [0] all, [1] start, [2] end
    uint8_t m_bExtraSchnittAnfang = 0;
    uint8_t m_bExtraSchnittEnde = 0;
    std::unique_ptr<CBgDaten> m_pBgDaten;
    std::string m_strBgName;
    std::string m_strAuftragsNr;
    std::string m_strPositionsNr;
    std::string m_strInfo;
    CHWQFehlerInfo m_FehlerInfo;
    std::vector<double> m_Sammelliste1;  // lists a combined part gathers
    std::vector<double> m_Sammelliste2;

private:
    void CopyValues(const CTeilabschnitt& other);
};
