#pragma once
// Magazine places: CMagazinePlaceIdent names a place, CMagazinplatz is the
// run-time place (its place record plus where it is, what lies on it, how it
// is numbered for the PLC and how much X it occupies), CMagazinplatzPointer
// holds one place.
//
// A place holds a bar (CStab) or a part section (CTeilabschnitt) through the
// CPlaceContent interface, the NC workflow of its part, and two lists of
// machine entries (krv::MachineEntryList, made by the installed factory).
// The profile of a place is that of its part section's BG or of its bar's
// first BG; with both, the width comes from the section and the height and
// reference position from the bar.
//
// The fit test, putting bars and parts and the reference position are
// virtual: the base answers false and this model's place (CMagazinplatz_Krv)
// gives them their meaning. The reference X and the clamping limits of the
// base are used by that place only.

#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/MyTypedPtrArray.h"
#include "foundation/Vektor.h"
#include "machine/MachineEntryList.h"
#include "machine/MagazinePlaceMainData.h"
#include "machine/PlaceContent.h"
#include "machine/PlaceWorkflowData.h"
#include "platform/Object.h"

class CMachine;
class CMachineData;
class CStoerkonturVariableArray;
class CSpanneinheit;
class CStab;
class CTeilabschnitt;
class CBgDaten;
class CProfilDaten;
class CMagazinplatz;
using CMagazinplatzList = CMyTypedPtrArray<CMagazinplatz>;

class CMagazinePlaceIdent : public CObject {
    DECLARE_DYNCREATE(CMagazinePlaceIdent)

public:
    // Kinds of places an ident names.
    enum Kind { kFirstManagement = 1, kMachinePlace = 2, kSecondManagement = 3 };

    CMagazinePlaceIdent() = default;
    CMagazinePlaceIdent(int placeNr, int kind, int machineKey)
        : m_nMaschine(machineKey), m_nArt(kind), m_nPlatzNr(placeNr)
    {}
    CMagazinePlaceIdent(const CMagazinePlaceIdent&) = default;
    CMagazinePlaceIdent& operator=(const CMagazinePlaceIdent&) = default;
    ~CMagazinePlaceIdent() override = default;

    // By machine key, then kind, then place number.
    bool operator<(const CMagazinePlaceIdent& other) const;
    bool operator==(const CMagazinePlaceIdent& other) const;

    int m_nMaschine = 0;  // machine key
    int m_nArt = 0;       // kind (see Kind)
    int m_nPlatzNr = -1;  // place number (index in its list); -1 none
};

class CMagazinplatz : public CMagazinePlaceMainData {
    DECLARE_DYNCREATE(CMagazinplatz)

public:
    // Answers of CheckClampRange.
    static constexpr int kClampPartial = 0;
    static constexpr int kClampUnderPart = 1;
    static constexpr int kClampClear = 2;
    // The state bit that CheckClampRange needs.
    static constexpr int kStateClampCheck = 2;

    CMagazinplatz();
    CMagazinplatz(const CMagazinplatz&) = delete;
    CMagazinplatz& operator=(const CMagazinplatz&) = delete;
    // Clears the place, then destroys its members.
    ~CMagazinplatz() override;

    // ---- Virtual operations after those of the place record ----
    // Copies the place record part only.
    virtual void CopyFromRecord(const CMagazinePlaceMainData& record);
    // The place is free and takes the part at its position.
    virtual bool IsFreeAndUsable(CBgDaten* part, int argument);
    virtual bool PutBar(CStab* bar, int argument);
    virtual bool PutPart(CBgDaten* part, int argument);
    virtual bool FurtherCheck(CBgDaten* part, int argument);
    // The reference position of the part on this place.
    virtual bool ComputeReferencePosition(CVektor& out, CBgDaten* part, CMachine* machine, CMachineData* machineData,
                                          CStoerkonturVariableArray* variables, std::string& message);

    // The reference-position operation under its other name.
    bool GetReferencePosition(CVektor& out, CBgDaten* part, CMachine* machine, CMachineData* machineData,
                              CStoerkonturVariableArray* variables, std::string& message)
    {
        return ComputeReferencePosition(out, part, machine, machineData, variables, message);
    }
    // The reference position with the real machine's data and variables:
    // only for a part of the real machine's type; without a machine the real
    // machine is locked for the call.
    bool ComputeReferencePositionLocked(CVektor& out, CBgDaten* part, CMachine* machine);
    // The fit test of a place: the reference position of the part could be had.
    bool TeilPasst(CBgDaten* part, CVektor& out, CMachine* machine)
    {
        return ComputeReferencePositionLocked(out, part, machine);
    }

    // ---- Queries ----
    int GetPlaceNr() const { return m_nPlatzNr; }
    bool IsOccupied() const { return m_nBelegt == 1; }
    bool HasKey(int key) const { return m_Nummern.count(key) != 0; }
    CStab* GetStab() const;
    CTeilabschnitt* GetTeilabschnitt() const;
    // The content whose BG gives the part's profile for the machine's clamp
    // tests: the bar when the place holds one, else the part section; null
    // when neither.
    const CPlaceContent* GetPartContent() const;
    // The profile whose height and reference the place uses (bar first), and
    // the one whose width it uses (section first); null when none.
    const CProfilDaten* GetProfile() const;
    const CProfilDaten* GetWidthProfile() const;
    // 0 when not occupied or without profile.
    double GetProfileWidth() const;
    double GetProfileHeight() const;
    // Occupied with a profile: (x, y - highest Y, z + lowest Z) of the
    // position; else the position.
    CVektor GetReferencePosition() const;
    // 2 not occupied or state without bit 2; 1 the clamp lies under the part;
    // 2 the clamp lies wholly before or behind it; 0 partial overlap.
    int CheckClampRange(const CSpanneinheit& clamp) const;
    bool HasSameDefinition(const CMagazinplatz& other) const;
    // The two lists of machine entries; made on first use when the place
    // was built before the list factory was installed (std::logic_error
    // when none is installed).
    krv::MachineEntryList& GetEntries1() { return EntryList(m_pBasisEintraege1); }
    krv::MachineEntryList& GetEntries2() { return EntryList(m_pBasisEintraege2); }
    // Number of entries in list 1 or 2 (0 without a list).
    int EntryCount1() const { return m_pBasisEintraege1 ? m_pBasisEintraege1->EntryCount() : 0; }
    int EntryCount2() const { return m_pBasisEintraege2 ? m_pBasisEintraege2->EntryCount() : 0; }

    // ---- Changes ----
    // Sets the base position, and the position when the place holds neither
    // bar nor part section (true); false otherwise.
    bool SetBasePosition(const CVektor& v);
    // Deletes bar, part section and workflow data and resets the state;
    // position, record, probing distances, occupied range and entries stay.
    void Clear();
    // Place record, position, base position, stop index, place number,
    // clamping kind, Y and Z maximum.
    void CopyPlaceRecord(const CMagazinplatz& other);
    // Flags, vectors, side flags and numbers, PLC index, numbers, occupied
    // flag, state, probing distances and occupied range.
    void CopyPlaceState(const CMagazinplatz& other);
    // Full copy: record, state, bar, part section, both entry lists and the
    // workflow data, re-pointed to this place's own objects.
    virtual void CopyFrom(const CMagazinplatz& other);
    // Light copy: record, state, bar and section with the profiles and
    // headers of their BG data only; no entries, no workflow data.
    virtual void CopyLight(const CMagazinplatz& other);
    // Takes the other place's position, state and contents; the other place
    // keeps none of them and is no longer occupied.
    void TakeOver(CMagazinplatz& other);

    // ---- The place operations that the locked proxy applies ----
    // By code (1 to 3), with a list of entry keys; the base does nothing and
    // answers true for codes 1 to 3.
    virtual bool Action(int code, std::vector<int>& keys);
    // Stores a data code (such as a tool request) into the place.
    virtual void SetData(int code) { m_nDatenCode = code; }
    // Adds entry keys to the place.
    virtual bool AddEntries(const std::vector<int>& keys);

    // ---- Reference X and clamping limits (used by this model's place) ----
    // Sets out.x (and for some stop types the stop position X and the
    // probing distances) by the stop type of the record.
    bool DetermineReferenceX(CVektor& out, CBgDaten* part, CMachine* machine, CMachineData* machineData,
                             CStoerkonturVariableArray* variables, double gap, double margin);
    // Checks the part's profile against the place's Y and Z maximum by the
    // clamping kind; names the violated limit in message.
    bool CheckClampingLimits(CVektor& out, CBgDaten* part, std::string& message);

    // ---- Combined part of one stop ----
    // Builds on target the combined part of the places of source's stop in
    // the working list `places` (through the installed stop-part combiner).
    static bool CombineStopParts(CMagazinplatzList& places, CMagazinplatz* source, CMagazinplatz* target, bool flag,
                                 CMachine* machine);

    // ---- Fields, after the place record ----
    CVektor m_Position;                                   // reference position; follows the base position while empty
    CVektor m_BasisPosition;                              // position of the empty place
    int m_nAnschlagIndex = -1;                            // index of the place's stop
    int m_nPlatzNr = -1;                                  // number of the place (index in the machine's lists)
    int m_nAufspannArt = 0;                               // clamping kind: 1, 4 one profile; 3 two profiles
    double m_dYMax = 0.0;                                 // highest Y a profile may reach here
    double m_dZMax = 0.0;                                 // highest Z
    std::unique_ptr<CPlaceWorkflowData> m_pWorkflowData;  // the workflow result of the part
    bool m_bFlag = false;
    CVektor m_Vektor1;
    CVektor m_Vektor2;
    bool m_bSeite1 = false;  // the part has machining on side 1
    int m_nSeite1Nr = -1;    // side number for side 1 (0..7)
    bool m_bSeite2 = false;
    int m_nSeite2Nr = -1;
    int m_nPlcBelegung = -1;                 // PLC occupation index 0..3
    std::set<int> m_Nummern;                 // set of numbers (keys of the machine entries on the place)
    int m_nBelegt = 0;                       // 1 while a bar or part lies on the place
    int m_nStatus = 0;                       // state in the production flow (4 finished part waiting, 5 reported)
    std::unique_ptr<CPlaceContent> m_pStab;  // the bar on the place
    std::unique_ptr<CPlaceContent> m_pTeilabschnitt;  // the part section on the place
    bool m_bFlag2 = false;
    std::unique_ptr<krv::MachineEntryList> m_pBasisEintraege1;  // machine entries of the part
    std::unique_ptr<krv::MachineEntryList> m_pBasisEintraege2;
    double m_dAntastAbstand1 = 0.0;  // probing distance from the left
    double m_dAntastAbstand2 = 0.0;  // from the right
    double m_dBelegtXMin = 0.0;      // lowest X the part and its machining occupy
    double m_dBelegtXMax = 0.0;
    int m_nZaehler = -1;   // report counter; -1 none
    int m_nDatenCode = 0;  // data code stored by the proxy
    // The zero points of clamping sides 1 and 2: in use, and the index of the
    // register (R-parameter 660 + n) that probing the part writes.
    struct Nullpunkt {
        bool m_bBenutzt = false;
        int m_nRegister = -1;
    };
    std::array<Nullpunkt, 2> m_Nullpunkte{};

private:
    static krv::MachineEntryList& EntryList(std::unique_ptr<krv::MachineEntryList>& slot);
    // Deletes bar, section and entries and copies the other's bar and section.
    void CopyContents(const CMagazinplatz& other, bool light);
};

// Holds at most one place, owned.
class CMagazinplatzPointer : public CObject {
    DECLARE_DYNCREATE(CMagazinplatzPointer)

public:
    CMagazinplatzPointer() = default;
    CMagazinplatzPointer(const CMagazinplatzPointer&) = delete;
    CMagazinplatzPointer& operator=(const CMagazinplatzPointer&) = delete;
    ~CMagazinplatzPointer() override;

    enum class CopyKind { Full, Light, Record };

    CMagazinplatz* GetPlatz() const { return m_pPlatz.get(); }
    // Holds a new place of the given place's runtime class, copied fully,
    // lightly or record only; false when that class makes no place.
    bool SetCopy(const CMagazinplatz& place, bool light = false);
    bool SetCopy(const CMagazinplatz& place, CopyKind kind);
    // A copy of the other holder's place; empty when the other is empty.
    void CopyFrom(const CMagazinplatzPointer& other, bool light = false);
    // Holds an empty place of the given place's runtime class.
    bool CreateEmptyLike(const CMagazinplatz& place);
    // Exchanges the held place with the place at index of the list; false
    // outside the list.
    bool Swap(CMagazinplatzList& list, int index);
    void Reset() { m_pPlatz.reset(); }

    std::unique_ptr<CMagazinplatz> m_pPlatz;
};

namespace krv {
// A new place of the place's runtime class, or null when that class does not
// make a CMagazinplatz.
std::unique_ptr<CMagazinplatz> NewPlaceLike(const CMagazinplatz& place);
// Empties target, then appends a copy of each source place made of the
// place's runtime class (full copy, or light copy for working copies). Full
// copies are re-linked across places afterwards.
void CopyMagazinplatzList(CMagazinplatzList& target, const CMagazinplatzList& source, bool light);
// For each place with a part section, the entries of its BG get that BG as
// parent.
void ReattachPlaceEntries(CMagazinplatzList& places);
// After a full copy of source into target: cross references of entries to
// entries of other places and the entries of workflow elements of type 2
// are re-pointed to the entries at the same index in the copied places.
void RelinkPlaceEntries(CMagazinplatzList& target, const CMagazinplatzList& source);
// Largest profile width over the places (an unoccupied place counts 0);
// -9999999 for an empty list.
double GreatestProfileWidth(const std::vector<const CMagazinplatz*>& places);
double GreatestProfileWidth(const CMagazinplatzList& places);
// Appends every place of list whose stop index equals stopIndex.
void PlacesOfStop(const CMagazinplatzList& list, int stopIndex, std::vector<CMagazinplatz*>& out);
}  // namespace krv
