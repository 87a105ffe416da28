#pragma once
// CTeilabschnitt: one section of a bar, one part: its length and cut angles,
// texts, its part machining data (owned) and the two lists that a combined
// part gathers.
//
// Stand-in with what magazine places and combined parts use; the jobs
// subsystem gives the whole section. It is a CPlaceContent so that a
// magazine place can hold it.

#include <memory>
#include <string>
#include <vector>

#include "jobs/BgDaten.h"
#include "machine/PlaceContent.h"
#include "platform/Object.h"

class CTeilabschnitt : public CObject, public CPlaceContent {
    DECLARE_DYNCREATE(CTeilabschnitt)

public:
    CTeilabschnitt() = default;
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

    double GetLaenge() const { return m_dLaenge; }
    // Sets the length and writes it ("%.1f") into the BG header's length text.
    bool SetLaenge(double length);
    CBgDaten* GetBgDaten() const override { return m_pBgDaten.get(); }

    // CPlaceContent
    std::unique_ptr<CPlaceContent> Clone() const override { return std::make_unique<CTeilabschnitt>(*this); }
    std::string GetBgName() const override { return m_strBgName; }
    CProfilDaten* GetProfilDaten() const override { return nullptr; }
    bool GetProfileWidth(double& width) const override;
    const CPartProfile* GetPartProfile() const override;

    int m_nStatus = 3;
    double m_dLaenge = 0.0;
    double m_dSchwenkwinkelAnfang = 90.0;
    double m_dNeigewinkelAnfang = 90.0;
    double m_dSchwenkwinkelEnde = 90.0;
    double m_dNeigewinkelEnde = 90.0;
    std::unique_ptr<CBgDaten> m_pBgDaten;
    std::string m_strBgName;
    std::string m_strAuftragsNr;
    std::string m_strPositionsNr;
    std::string m_strInfo;                   // the section's text
    std::vector<double> m_Sammelliste1;      // lists a combined part gathers
    std::vector<double> m_Sammelliste2;

private:
    void CopyValues(const CTeilabschnitt& other);
};
