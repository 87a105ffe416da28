#pragma once
// CBearbeitungseinheit: one machining unit (a spindle with its swivel head) of
// the machine model: its position, the swivel angles of its head, the tool
// place whose tool it carries, the offset between its position and the
// reference point of its spindle interference contour, the contour itself and
// the M functions it uses.
//
// Positions use -9999999 for an unknown coordinate, angles 9999.9 for an angle
// that is not set. The unit takes no lock: callers hold the machine.

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/Schwenkwinkel.h"
#include "foundation/Vektor.h"
#include "machine/ToolPlace.h"
#include "machine/UnitContour.h"
#include "platform/Object.h"

class CMachine;
class CAxisBoundaries;

class CBearbeitungseinheit : public CObject {
    DECLARE_DYNCREATE(CBearbeitungseinheit)

public:
    // One group of M functions: a value and three M-function texts.
    struct MFunktionen {
        int nWert = 0;
        std::array<std::string, 3> strM;
    };

    CBearbeitungseinheit();
    // A default unit for the machine of that key.
    explicit CBearbeitungseinheit(int machineKey);
    // A default unit, then Copy(source).
    CBearbeitungseinheit(const CBearbeitungseinheit& source);
    CBearbeitungseinheit& operator=(const CBearbeitungseinheit&) = delete;
    ~CBearbeitungseinheit() override;

    // ---- Virtual operations, in slot order ----
    virtual void Copy(const CBearbeitungseinheit& unit);
    virtual bool SetSchwenkwinkel(CMachine* machine, const CSchwenkwinkel& angles, int mode, bool relative);
    virtual bool IsSchwenkwinkelSet() const { return m_bSchwenkwinkelGesetzt; }
    virtual void ResetSchwenkwinkelSet() { m_bSchwenkwinkelGesetzt = false; }
    virtual CSchwenkwinkel GetSchwenkwinkel() const { return m_Schwenkwinkel; }
    virtual bool Move(CMachine* machine, const CVektor& position, bool unitCoordinates, bool toolSide);
    virtual void InvalidateX() { m_Position.x = CVektor::kUndefiniert; }
    virtual void InvalidateY() { m_Position.y = CVektor::kUndefiniert; }
    virtual void InvalidateZ() { m_Position.z = CVektor::kUndefiniert; }
    // unitCoordinates: the unit position; otherwise the position minus the tool offset.
    virtual void GetPosition(CVektor& out, bool unitCoordinates) const;
    virtual CVektor GetToolOffset() const { return m_WerkzeugOffset; }
    virtual bool IsPositionKnown() const { return m_Position.IstDefiniert(); }
    virtual bool GetToolSide() const { return m_bWerkzeugSeite; }
    // The zero-point flag that a move with a defined X takes along, under the
    // name the NC elements use.
    bool IsEnabled() const { return GetToolSide(); }
    virtual bool IsToolLoaded() const { return m_bWerkzeugGeladen; }
    virtual int GetStockPlaceNr() const { return m_Werkzeugplatz.GetStockPlaceNr(); }
    virtual CToolPlace GetToolPlace() const { return m_Werkzeugplatz; }
    virtual void ResetToolPlace();
    virtual bool ChangeTool(CMachine* machine, const CToolPlace& place, const CSchwenkwinkel& angles,
                            const CVektor& position, int mode);
    virtual bool GetToolGroupExtent(CVektor& min, CVektor& max);
    virtual bool GetSpindleExtent(CVektor& min, CVektor& max, bool withOffset);
    // A copy of the unit's contour into contour (created of the contour's class
    // when null); false when the unit has no contour.
    virtual bool GetSpindleContour(std::unique_ptr<CUnitContour>& contour) const;
    // The contour as it stands, in one copy that every caller shares until the
    // unit's contour changes; null when the unit has none. Holders that change
    // it take a copy of their own first. Safe to call from several threads.
    std::shared_ptr<CUnitContour> GetSharedSpindleContour() const;
    virtual bool GetAxisBoundaries(CAxisBoundaries& out) const;
    virtual bool GetToolAxis(CVektor& out) const;

    // The tool offset under the name some callers use.
    CVektor GetToolPosition() const { return GetToolOffset(); }
    // Further operations under the names some callers use.
    CToolPlace GetWerkzeugplatz() const { return GetToolPlace(); }
    // True when the place names a tool to be fetched from the machine: a
    // place number above 0, or a valid mounted-tool reference.
    static bool HasPlaceNumber(const CToolPlace& place);

    const CUnitContour* GetKontur() const { return m_pSpindelKontur.get(); }
    // The contour to change: the shared copy no longer stands for it.
    CUnitContour* GetKontur()
    {
        SharedContourDrop();
        return m_pSpindelKontur.get();
    }
    void SetKontur(std::unique_ptr<CUnitContour> contour)
    {
        SharedContourDrop();
        m_pSpindelKontur = std::move(contour);
    }

    // ---- Fields, in order ----
    std::array<double, 6> m_dWerte{};  // unit values copied with the unit
    double m_dDrehzahl = 0.0;          // spindle speed of the current entry's tool
    int m_nEinheitIndex = -1;          // index in the machine data's axis-limit list
    int m_nMaschine = 0;               // machine key of the machine data that apply
    bool m_bWerkzeugGeladen = false;   // the tool place is usable
    CToolPlace m_Werkzeugplatz;        // place of the carried tool
    bool m_bWerkzeugSeite = false;     // tool side flag
    CVektor m_Position{CVektor::kUndefiniert, CVektor::kUndefiniert, CVektor::kUndefiniert};
    bool m_bSchwenkwinkelGesetzt = false;                       // the angles were set at least once
    CSchwenkwinkel m_Schwenkwinkel;                             // current head angles
    CVektor m_WerkzeugOffset{9999999.0, 9999999.0, 9999999.0};  // contour reference -> unit position
    CVektor m_AusdehnungMinA{99999.0, 99999.0, 99999.0};
    CVektor m_AusdehnungMaxA{-99999.0, -99999.0, -99999.0};
    CVektor m_AusdehnungMinB{99999.0, 99999.0, 99999.0};
    CVektor m_AusdehnungMaxB{-99999.0, -99999.0, -99999.0};
    std::unique_ptr<CUnitContour> m_pSpindelKontur;  // owned spindle contour, may be null
    int m_nKonturModus = 1;
    std::array<MFunktionen, 3> m_MFunktionen;

private:
    bool Extent(CVektor& min, CVektor& max, bool spindleBoxes);
    // Every member that may change the contour calls this first.
    void SharedContourDrop();
    mutable std::mutex m_SharedContourMutex;
    mutable std::shared_ptr<CUnitContour> m_pSharedContour;
};
