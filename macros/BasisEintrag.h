#pragma once
// CBasisEintrag: one machine entry of a part machining (an evaluated base
// element), and CBasisEintragPtrArray, an owning list of them.
//
// Stand-in with what magazine places, combined parts and the machine use of
// an entry: its type, work side, macro name, tool place, machining-unit index,
// magazine-place number, the place and unit it is bound to, offset and position,
// raw travel range, interference region, the extent of its spindle contour
// over the tool boxes, the unit value, its part machining data (parent), a
// cross reference to another entry and its chaining. Evaluating base
// elements gives the real entries.

#include <memory>
#include <string>

#include "foundation/MyTypedPtrArray.h"
#include "foundation/Vektor.h"
#include "machine/ToolPlace.h"
#include "platform/Object.h"

class CBgDaten;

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
    CVektor GetStoerbereichMinimum() const { return m_StoerbereichMin; }
    CVektor GetStoerbereichMaximum() const { return m_StoerbereichMax; }
    void StoerbereicheLeeren();
    // Extent of the spindle contour over its tool boxes (type 16), relative
    // to the entry; (0, 0, 0) twice when the entry has none.
    void GetSpindelAusdehnung(CVektor& min, CVektor& max) const;
    CBgDaten* GetBgDaten() const { return m_pBgDaten; }
    void SetBgDaten(CBgDaten* bg) { m_pBgDaten = bg; }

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
};

class CBasisEintragPtrArray : public CMyTypedPtrArray<CBasisEintrag> {
public:
    CBasisEintragPtrArray() = default;
    CBasisEintragPtrArray(const CBasisEintragPtrArray&) = delete;
    CBasisEintragPtrArray& operator=(const CBasisEintragPtrArray&) = delete;
    CBasisEintragPtrArray(CBasisEintragPtrArray&&) noexcept = default;
    CBasisEintragPtrArray& operator=(CBasisEintragPtrArray&&) noexcept = default;

    // Replaces the list by copies of the source's entries; links between
    // entries of the source (chaining, cross references) are re-pointed to
    // the copies, links to other entries are kept.
    void DeepCopy(const CBasisEintragPtrArray& source);
    // Every entry gets bg as its part machining data.
    void SetParent(CBgDaten* bg);
    // Index of the entry, -1 when it is not in the list.
    int Find(const CBasisEintrag* entry) const;
    // Moves the other list's entries to the end of this one, keeping their
    // chaining and chaining the first moved entry to the last one here.
    void VerkettungUebernehmen(CBasisEintragPtrArray& other);
};
