#pragma once
// CBasisEintrag: one machine entry of a part machining (an evaluated base
// element). The entries of a part machining are owned by its
// CBasisEintragListe (BasisEintragListe.h); CBasisEintragPtrArray
// (BasisEintragPtrArray.h) is the array of entry pointers that does not own.
//
// Stand-in: with what magazine places, combined parts and the machine use of
// an entry: its type, work side, macro name, tool place, machining-unit index,
// magazine-place number, the place and unit it is bound to, offset and position,
// raw travel range, interference region, the extent of its spindle contour
// over the tool boxes, the unit value, its part machining data (parent), a
// cross reference to another entry, its counterpart and its chaining, and
// what the conversion of a parameter into the machine frame reads (side,
// rotation code, mirrored and CAM-converted flags, reference point) and sets
// (state, error record), and what an interference region's key takes from it
// (table index, ranges, profile, swivel angles). Evaluating base elements gives the real entries.

#include <memory>
#include <string>

#include "foundation/Schwenkwinkel.h"
#include "foundation/Vektor.h"
#include "frame/FehlerDaten.h"
#include "machine/ToolPlace.h"
#include "platform/Object.h"

class CBgDaten;
class CParameterEintrag;
class CProfilDaten;

class CBasisEintrag : public CObject {
    DECLARE_DYNCREATE(CBasisEintrag)

public:
    CBasisEintrag() = default;
    // Copies the values and the links as they are (callers re-point them).
    CBasisEintrag(const CBasisEintrag&) = default;
    CBasisEintrag& operator=(const CBasisEintrag&) = default;
    ~CBasisEintrag() override = default;

    int GetTyp() const { return m_nTyp; }
    int GetBearbeitungsseite() const { return m_nSeite; }
    int GetBearbeitungseinheit() const { return m_nBearbeitungseinheit; }
    void SetBearbeitungseinheit(int placeNr) { m_nBearbeitungseinheit = placeNr; }
    // Index of the machining unit the entry is machined with.
    int GetEinheit() const { return m_nEinheit; }
    void SetEinheit(int unitIndex) { m_nEinheit = unitIndex; }
    const std::string& GetMakroName() const { return m_strMakroName; }
    // The base-element name (such as "B000019").
    const std::string& GetBasiselementName() const { return m_strMakroName; }
    const CToolPlace& GetWerkzeugplatz() const { return m_Werkzeugplatz; }
    // Magazine-place number of its unit for side 1 or 2; -1 when none.
    int GetMagazinplatzNr() const { return m_nMagazinplatzNr; }
    CVektor GetOffset() const { return m_Offset; }
    CVektor GetPosition() const { return m_Position; }
    // Moves offset and position by dx along X.
    void VerschiebenXVektor(double dx);
    // Moves the position vector.
    void Verschieben(const CVektor& v) { m_Position += v; }
    double GetBearbeitungseinheitWert() const { return m_dBearbeitungseinheitWert; }
    CVektor GetVerfahrbereichMinRoh() const { return m_VerfahrbereichMinRoh; }
    CVektor GetVerfahrbereichMaxRoh() const { return m_VerfahrbereichMaxRoh; }
    CVektor GetBereichMin() const { return m_BereichMin; }
    CVektor GetBereichMax() const { return m_BereichMax; }
    // The profile of its part machining data (not owned), null when none.
    const CProfilDaten* GetProfil() const { return m_pProfil; }
    CSchwenkwinkel GetSchwenkwinkel() const { return m_Schwenkwinkel; }
    CVektor GetStoerbereichMinimum() const { return m_StoerbereichMin; }
    CVektor GetStoerbereichMaximum() const { return m_StoerbereichMax; }
    void StoerbereicheLeeren();
    // Extent of the spindle contour over its tool boxes (type 16), relative
    // to the entry; (0, 0, 0) twice when the entry has none.
    void GetSpindelAusdehnung(CVektor& min, CVektor& max) const;
    CBgDaten* GetBgDaten() const { return m_pBgDaten; }
    void SetBgDaten(CBgDaten* bg) { m_pBgDaten = bg; }

    // Converts the parameter from the frame of the entry's machining side into
    // machine axes as the definition line (its source field) asks. 0; or 1
    // with the state 3 and the error in the entry's record (line number the
    // current script line, fourth text the line).
    int ParameterDefinitionUmrechnen(CParameterEintrag& parameter, const std::string& zeile);

    int m_nTyp = 0;                     // 0 machining, 1 without interference region
    int m_nSeite = 1;                   // work side 1..6
    int m_nBearbeitungseinheit = -1;    // index of the place the entry is bound to
    int m_nEinheit = 0;                 // index of the machining unit
    std::string m_strMakroName;         // e.g. "B000024"
    CToolPlace m_Werkzeugplatz;
    int m_nMagazinplatzNr = -1;
    CVektor m_Offset;
    CVektor m_Position;
    double m_dBearbeitungseinheitWert = 0.0;
    CVektor m_VerfahrbereichMinRoh;
    CVektor m_VerfahrbereichMaxRoh;
    bool m_bStoerbereich = false;
    CVektor m_StoerbereichMin;
    CVektor m_StoerbereichMax;
    bool m_bSpindelkontur = false;
    CVektor m_SpindelMin;
    CVektor m_SpindelMax;
    CBgDaten* m_pBgDaten = nullptr;       // parent (not owned)
    CBasisEintrag* m_pVerweis = nullptr;  // entry of another part this one refers to (not owned)
    CBasisEintrag* m_pVorgaenger = nullptr;  // chaining (not owned)
    CBasisEintrag* m_pNachfolger = nullptr;
    CBasisEintrag* m_pGegenstueck = nullptr;  // counterpart in a parallel array (not owned)

    int m_nStatus = 0;                  // 0 going on, 2 not selected, 3 failed
    int m_nAktuelleZeile = 0;           // current script line
    CHWQFehlerInfo m_FehlerInfo;
    int m_nDrehung = 0;                 // rotation code 0..3 of the side
    bool m_bGespiegelt = false;
    bool m_bCamKonvertiert = false;
    CVektor m_Bezugspunkt;              // reference point
    int m_nAufspanntischIndex = 0;      // index into the machine data's table positions
    CVektor m_BereichMin;               // range without unit offset
    CVektor m_BereichMax;
    const CProfilDaten* m_pProfil = nullptr;
    CSchwenkwinkel m_Schwenkwinkel;     // current swivel angles
};
