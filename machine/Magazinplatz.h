#pragma once
// Magazine places: CMagazinePlaceIdent names a place, CMagazinplatz is the
// run-time place (its place record plus position and what lies on it),
// CMagazinplatzPointer holds one place.
//
// This is the share of the run-time place that the generic machine model
// reads and copies: position, stop index (the index of the linked place in
// the machine's second list), place number, occupied flag, state, counter,
// the set of entry keys, and the bar and part section on the place. The
// place operations of this machine model (fit tests, reference positions,
// combining the parts of one stop) come with that model.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/MyTypedPtrArray.h"
#include "foundation/Vektor.h"
#include "machine/MagazinePlaceMainData.h"
#include "machine/PlaceContent.h"
#include "platform/Object.h"

class CMachine;
class CMagazinplatz;
using CMagazinplatzList = CMyTypedPtrArray<CMagazinplatz>;

class CMagazinePlaceIdent : public CObject {
    DECLARE_DYNCREATE(CMagazinePlaceIdent)

public:
    // Kinds of places an ident names.
    enum Kind { kFirstManagement = 1, kMachinePlace = 2, kSecondManagement = 3 };

    CMagazinePlaceIdent() = default;
    CMagazinePlaceIdent(int placeNr, int kind, int machineKey)
        : m_nMaschine(machineKey), m_nArt(kind), m_nPlatzNr(placeNr) {}
    CMagazinePlaceIdent(const CMagazinePlaceIdent&) = default;
    CMagazinePlaceIdent& operator=(const CMagazinePlaceIdent&) = default;
    ~CMagazinePlaceIdent() override = default;

    // By machine key, then kind, then place number.
    bool operator<(const CMagazinePlaceIdent& other) const;
    bool operator==(const CMagazinePlaceIdent& other) const;

    int m_nMaschine = 0;   // machine key
    int m_nArt = 0;        // kind (see Kind)
    int m_nPlatzNr = -1;   // place number (index in its list); -1 none
};

class CMagazinplatz : public CMagazinePlaceMainData {
    DECLARE_DYNCREATE(CMagazinplatz)

public:
    CMagazinplatz() = default;
    CMagazinplatz(const CMagazinplatz&) = delete;
    CMagazinplatz& operator=(const CMagazinplatz&) = delete;
    ~CMagazinplatz() override;

    // Full copy: record, state, and copies of the bar and part section.
    virtual void CopyFrom(const CMagazinplatz& other);
    // Light copy (working copies): record, state and the bar and part section.
    virtual void CopyLight(const CMagazinplatz& other);
    // Place record and place fields only.
    void CopyPlaceRecord(const CMagazinplatz& other);
    // Removes bar and part section and resets the state.
    void Clear();

    // Builds on target the combined part of the places of source's stop (the
    // working list `places`). Combining needs the part machining data of the
    // jobs subsystem; until it exists the answer is false.
    static bool CombineStopParts(CMagazinplatzList& places, CMagazinplatz* source, CMagazinplatz* target,
                                 bool flag, CMachine* machine);

    // The place operations that the locked proxy applies by code (1 to 3),
    // with a list of entry keys; this model's place class gives them their
    // meaning. The base does nothing and answers true for codes 1 to 3.
    virtual bool Action(int code, std::vector<int>& keys);
    // Stores a data code (such as a tool request) into the place.
    virtual void SetData(int code) { m_nDatenCode = code; }
    // Adds entry keys to the place.
    virtual bool AddEntries(const std::vector<int>& keys);

    bool IsOccupied() const { return m_nBelegt == 1; }
    bool HasKey(int key) const { return m_Nummern.count(key) != 0; }
    // The content whose BG gives the part's profile: the bar's when the place
    // holds a bar, else the part section's; null when neither.
    const CPlaceContent* GetPartContent() const;

    CVektor m_Position;          // reference position
    CVektor m_BasisPosition;     // position of the empty place
    int m_nAnschlagIndex = -1;   // index of the linked place (of its stop) in the second list
    int m_nPlatzNr = -1;         // number of the place
    int m_nBelegt = 0;           // 1 while a bar or part lies on the place
    int m_nStatus = 0;           // 4 finished part waiting, 5 reported
    int m_nZaehler = -1;         // report counter; -1 none
    std::set<int> m_Nummern;     // keys of the machine entries on the place
    int m_nDatenCode = 0;        // data code stored by the proxy
    std::unique_ptr<CPlaceContent> m_pStab;           // the bar on the place
    std::unique_ptr<CPlaceContent> m_pTeilabschnitt;  // the part section on the place

private:
    void CopyState(const CMagazinplatz& other);
};


// Holds at most one place, owned.
class CMagazinplatzPointer : public CObject {
    DECLARE_DYNCREATE(CMagazinplatzPointer)

public:
    CMagazinplatzPointer() = default;
    CMagazinplatzPointer(const CMagazinplatzPointer&) = delete;
    CMagazinplatzPointer& operator=(const CMagazinplatzPointer&) = delete;
    ~CMagazinplatzPointer() override;

    CMagazinplatz* GetPlatz() const { return m_pPlatz.get(); }
    // Holds a full (or light) copy of the place, made of the place's runtime class.
    bool SetCopy(const CMagazinplatz& place, bool light = false);
    // A full copy of the other holder's place; empty when the other is empty.
    void CopyFrom(const CMagazinplatzPointer& other, bool light = false);
    void Reset() { m_pPlatz.reset(); }

    std::unique_ptr<CMagazinplatz> m_pPlatz;
};

namespace krv {
// Empties target, then appends a copy of each source place made of the
// place's runtime class (full copy, or light copy for working copies).
void CopyMagazinplatzList(CMagazinplatzList& target, const CMagazinplatzList& source, bool light);
}  // namespace krv
