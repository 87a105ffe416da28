#pragma once
// CBgDaten: the part machining data of one part (BG): header, machine
// entries, profile and second profile, and the values that a combined part
// takes over.
//
// Stand-in with what bar sections, magazine places and combined parts use;
// the jobs subsystem gives the whole record (macro calls, parameter lists,
// programming planes, BG file reading). The profiles are held as
// CPartProfile values.

#include <array>
#include <memory>
#include <vector>

#include "jobs/BgKopfdaten.h"
#include "jobs/PartProfile.h"
#include "macros/BasisEintragListe.h"
#include "platform/Object.h"

class CBgDaten : public CObject {
    DECLARE_DYNCREATE(CBgDaten)

public:
    // -1 takes the manager's active machine type (0 without manager).
    explicit CBgDaten(int machineType = 0);
    // Deep copy: entries copied with this BG as their parent.
    CBgDaten(const CBgDaten& other);
    CBgDaten& operator=(const CBgDaten& other);
    ~CBgDaten() override;

    const std::string& GetName() const { return m_Kopfdaten.m_strBgName; }
    int GetMachineTyp() const { return m_nMaschinenTyp; }
    // The profile, null when the BG has none.
    CPartProfile* GetProfil() const { return m_pProfil.get(); }
    CPartProfile* GetProfil2() const { return m_pProfil2.get(); }
    void SetProfil(const CPartProfile* profile);
    void SetProfil2(const CPartProfile* profile);

    int m_nMaschinenTyp = 0;
    int m_nStatus = 3;           // machinability 0..3; 3 = not read
    int m_nPlatzNr = -1;         // magazine place the BG was combined for
    bool m_bFlag = false;        // a combined part keeps it only when every gathered part has it
    CBgKopfdaten m_Kopfdaten;
    CBasisEintragListe m_BasisEintraege;  // owned, parent = this
    std::unique_ptr<CPartProfile> m_pProfil;
    std::unique_ptr<CPartProfile> m_pProfil2;  // mirrored fix position
    std::array<double, 4> m_UebernahmeWerte{};  // four values a combined part takes over
    std::vector<double> m_UebernahmeListe;       // the list a combined part takes over
};
