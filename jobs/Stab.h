#pragma once
// CStab: a bar with its sections and its three part machining data: the bar
// BG data (all sections' entries in bar coordinates), the rest-piece BG data
// and the complete BG data, whose profile gives the bar's width on a
// magazine place.
//
// Stand-in with what magazine places and the machine model use; the jobs
// subsystem gives the whole bar (files, presettings, preparation). It is a
// CPlaceContent so that a magazine place can hold it.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "jobs/BgDaten.h"
#include "jobs/Teilabschnitt.h"
#include "machine/PlaceContent.h"
#include "platform/Object.h"

class CStab : public CObject, public CPlaceContent {
    DECLARE_DYNCREATE(CStab)

public:
    static constexpr int kBgDatenAnzahl = 3;

    // -1 takes the manager's active machine type (0 without manager).
    explicit CStab(int machineType = -1);
    // Deep copy of the sections and the three BG data.
    CStab(const CStab& other);
    CStab& operator=(const CStab& other);
    ~CStab() override;

    // Copies the values and the sections with CTeilabschnitt::CopyWithBgDaten;
    // of the bar and rest-piece BG data only profiles and header.
    void CopyWithBgDaten(const CStab& other);

    // "Stab_S" (kind 1) or "Stab_E" (kind 2) and the number ("%05u"); empty
    // for other kinds.
    std::string GetStabName() const;
    int GetMachineTyp() const { return m_nMaschinenTyp; }
    // BG data 0 (bar), 1 (rest piece) or 2 (complete); null when missing or
    // for another index.
    CBgDaten* GetBgDaten(int index) const;
    CBgDaten* GetBgDaten() const override { return GetBgDaten(0); }
    void SetBgDaten(int index, std::unique_ptr<CBgDaten> bg);

    // CPlaceContent: the bar BG data's name and profile.
    std::unique_ptr<CPlaceContent> Clone() const override { return std::make_unique<CStab>(*this); }
    std::string GetBgName() const override;
    CProfilDaten* GetProfilDaten() const override { return nullptr; }
    bool GetProfileWidth(double& width) const override;
    const CPartProfile* GetPartProfile() const override;

    int m_nArt = 0;        // 1 or 2
    int m_nNummer = 0;
    int m_nMaschinenTyp = 0;
    std::vector<CTeilabschnitt> m_Teilabschnitte;
    std::array<std::unique_ptr<CBgDaten>, kBgDatenAnzahl> m_BgDaten;
};
