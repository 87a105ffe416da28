#pragma once
// CMachine_Krv: the machine model of this machine (machine key 8). It adds no
// data to the generic machine; it builds the machine from the machine data
// and the machine variables and answers the generic interface's
// model-specific questions.
//
// What the machine consists of: one machining unit (CBearbeitungseinheit_Krv
// with its spindle contour); one clamping unit per clamp of the machine data
// (a copy of its clamp-data record, or a default unit beyond the records),
// each with a clamp contour of this machine; one stop and one magazine place
// (CMagazinplatz_Krv) per magazine-place record, the place held twice - in
// the working list (m_Magazinplaetze) and, as a separate copy, in the list
// of places by stop (m_Magazinplaetze2), both with the same index; and the
// tool stock manager of this machine.
//
// The machine takes no lock: its operations run on the thread that holds it
// through the locked proxy, or on a private working copy. Only the machine
// that the active machine's proxy holds writes place occupations to the PLC
// data, so working copies never do.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "machine/ClampPositionArray.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"

class CGlobalMachineAccess;
class CMachineData;
class CMachineData_Krv;
class CStoerkonturVariableArray;
class CBgDaten;
class CProfilDaten;
class CContourClampCache;
class CContourClamp;

class CMachine_Krv : public CMachine {
    DECLARE_DYNAMIC(CMachine_Krv)

public:
    // Kinds of an ident: list keys and working places.
    static constexpr int kIdentListKey = 1;
    static constexpr int kIdentWorkingPlace = 2;
    // Codes of GetMagazinplatzCode.
    static constexpr int kCodeNoPlace = 20;
    static constexpr int kCodePlace = 23;
    // Side numbers 0..7 and PLC occupation indexes 0..3.
    static constexpr int kSideNumbers = 8;
    static constexpr int kPlcIndexes = 4;
    // Host texts.
    static constexpr unsigned kTextClampPosition = 33505;
    // Hold-down: height above an uncovered clamp.
    static constexpr double kHoldDownClampHeight = 120.0 + 20.0;

    // A machine of this model; when the manager knows the real machine's
    // access object, initialised from it (the locked proxy's working copies
    // rely on this).
    static CObject* CreateObject();
    // A new machine of the source's class to copy the source into: for this
    // class a machine not initialised (the copy replaces all that the set-up
    // would build, so it is not built, nor the tool stock read, for nothing);
    // for any other class what its runtime class creates. Null when that is
    // no machine.
    static std::unique_ptr<CMachine> CreateForCopy(const CMachine& source);

    CMachine_Krv();
    ~CMachine_Krv() override;

    // ---- Composition and set-up ----
    // Builds the machine from the access object's machine data, task
    // coordination and machine variables; false (nothing done) when the
    // machine data or the task coordination is not of this model. Stops after
    // the machining unit when the machine data has no clamps.
    [[nodiscard]] bool InitMachine(CGlobalMachineAccess* access);
    // Stops and magazine places from the machine data's place records; false
    // when a machine variable is missing or a record's stop type is not 1
    // (the places built so far stay).
    bool BuildMagazinePlaces(CGlobalMachineAccess* access);
    // The same with the real machine's access object.
    bool BuildMagazinePlaces(int argument) override;
    // The initial state again, from the manager's machine data, task
    // coordination and machine variables of this machine's key.
    bool ReloadState();
    // Clamp positions, clamp contours, empty places, spray equipment, tool,
    // swivel angles and position of the machining unit. False when the kind
    // of spray system is unknown (message 34547) or the machine data gives
    // no axis limits.
    [[nodiscard]] bool SetInitialState(const CMachineData* machineData, const CStoerkonturVariableArray* variables);

    // ---- Heights, checks and small answers ----
    bool GetEntryOption(int& value, CBasisEintrag* entry) override;  // the entry group: 1
    bool GetUnitAxisMask(int& mask, int argument, int unitIndex) override;
    bool GetToolPlaceCode(const CToolPlace& place, int& value) override;  // writes 0
    bool AdjustBasisEintrag(CBasisEintrag* entry) override;
    bool ResetEntryUnit(CBasisEintrag* entry, int argument) override;
    bool ResetEntryUnitAlt(CBasisEintrag* entry, int argument) override;
    bool CheckMachiningRange(CBasisEintrag* entry) override;
    bool CheckClampPositionsText(std::string& message) override;
    bool GetXRange(double& minimum, double& maximum) override;
    bool CheckSideVector(int& value, int side, const CVektor& v, CBasisEintrag* entry) override;
    bool IsValidSide(int side) override { return side >= 1 && side <= 6; }
    bool GetStoerbereichMode(int& value, int argument) override;
    bool ReportBarFinished(const std::string& name) override;
    bool ReportPartFinished(const std::string& name) override;
    bool HookK() override { return true; }
    bool TakeEntrySpeed(CBasisEintrag* entry) override;

    // The same operations under their own names.
    bool GetAxisMask(int& mask, int argument, int unitIndex) { return GetUnitAxisMask(mask, argument, unitIndex); }
    bool CheckClampPositions(std::string& message) { return CheckClampPositionsText(message); }
    using CMachine::CheckClampPositions;
    bool GetXTravel(double& minimum, double& maximum) { return GetXRange(minimum, maximum); }
    bool TranslateWorkSide(int& out, int side, const CVektor& direction, CBasisEintrag* entry)
    {
        return CheckSideVector(out, side, direction, entry);
    }
    bool IsValidWorkSide(int side) { return IsValidSide(side); }
    bool PrepareUnitForEntry(CBasisEintrag* entry) { return TakeEntrySpeed(entry); }
    bool ResetVector(CVektor& out, int a, int b, int c);

    // Hold-down height over the X range [x1, x2]: in/out z and y.
    bool GetHoldDownHeightForRange(double x1, double x2, double& z, double& y);
    // Hold-down height for one or two entries; withRange also looks at the
    // clamps and places between them (or over the whole X travel).
    bool GetHoldDownHeight(double& z, CBasisEintrag* entry1, CBasisEintrag* entry2, bool withRange, int value);
    // The safe position before swivelling unit unitIndex to the angles: the
    // absolute safety height; false when the swivel or the move cannot be had.
    // target: the position aimed at afterwards, or null; its coordinates that
    // the unit does not know yet are set unset in the caller's vector.
    bool GetSafeSwivelPosition(CVektor& out, int unitIndex, const CSchwenkwinkel& angles, CVektor* target);
    // A copy of the clamp contour of clamp 1 built for the profiles, appended
    // to contours; index -1. False without a clamping unit. A contour the
    // cache (may be null) holds for the same clamp and profiles is taken
    // from there, and a new one is kept in it.
    bool GetClampContour(std::vector<std::unique_ptr<CContourClamp>>& contours, int& index,
                         const std::vector<const CProfilDaten*>& profiles, int value,
                         CContourClampCache* cache = nullptr);
    using CMachine::GetClampContour;

    // ---- Magazine places ----
    bool GetMagazinePlaceIdent(int placeIndex, CMagazinePlaceIdent& ident) override;
    bool GetPlaceReferencePosition(CVektor& out, CBgDaten* part, int placeIndex, int ignored,
                                   CStoerkonturVariableArray* variables, std::string& value);
    // The clamps' positions with the positions that the workflow of each
    // occupied place (by stop) plans for them.
    bool GetPlannedClampPositions(CClampPositionArray& positions);
    bool FindFreePlacesForPart(std::vector<CMagazinePlaceIdent>& idents, CBgDaten* part, int ignored);
    bool IsAnyMagazinePlaceOccupied() override;
    bool IsProfileOnPlace(const std::string& name) override;
    bool IsPartOnPlace(const std::string& name) override;
    bool CountPlacesWith(int& count, const std::string& name, int mode) override;
    bool IsBarOnPlace(const std::string& name) override;
    bool GetMagazineMode(int& value, int a, int b) override;  // the place value: 0
    // Copies of the occupied working places that hold a part section with BG
    // data, by ident (machine key, kind 1, index): kind 1 full, 2 light, 3
    // record only; other kinds leave the holders empty.
    bool GetMagazinplatzList(std::map<CMagazinePlaceIdent, std::unique_ptr<CMagazinplatzPointer>>& map, int kind);
    // The same places as a list (ordered by index), for the locked proxy.
    bool GetMagazinplatzList(CMagazinplatzList& list, int kind) override;
    bool GetMagazinplatzCode(const CMagazinePlaceIdent& ident, int& code) override;
    // Copies of the profile data of the working places that share the stop
    // of the ident's place, in place order: the given profile (when there is
    // one) for the ident's own place, the profile of an occupied place's part
    // section, otherwise an empty entry. False when the list is not empty,
    // the ident names no working place or no part-data reader is installed.
    bool CollectStopProfiles(std::vector<std::unique_ptr<CProfilDaten>>& list, const CMagazinePlaceIdent& ident,
                             const CProfilDaten* given);
    bool OccupyPlace(const CMagazinePlaceIdent& ident, CMagazinplatz& content);
    bool TakeOverPlaces(CMachine_Krv& other);
    bool ClearPlaces(int ignored1, int ignored2, int kind, int index);
    bool ClearAllPlaces();
    bool ClearAllMagazinePlaces() override;
    // Place by stop; krv::RangeError outside the list.
    CMagazinplatz* GetStopPlace(int index);
    // Place by stop; null outside the list.
    CMagazinplatz* GetSecondMagazinplatz(int index) override;
    // The working place of that index: an entry's unit index is the index of
    // its magazine place. Null outside the list.
    CObject* GetMachineObject(int index) override;
    int GetStopPlaceIndex(int index) const { return index; }
    bool SwapStopPlace(int index, CMagazinplatzPointer& holder);
    // The place by stop that carries the part of a working place (the place
    // of its identifier); null when the place has none.
    CMagazinplatz* GetIdentifierPlace(const CMagazinplatz& place);
    // The clamps that a place by stop holds: clamp position -> clamp number.
    static std::map<int, int> GetClampMap(const CMagazinplatz& place);
    // The clamp positions of a working place (its set of numbers) become
    // those of its place by stop; on the active machine the PLC data take
    // them as the mask of the place's PLC slot.
    void SendPlaceOccupation(const CMagazinplatz& working);

    // Where the clamp positions of the last set-up came from when the PLC had
    // not reported them: the report the installation kept, or the spread of
    // the clamps over the X range (then problem says why the kept file was
    // not used, empty when there is none).
    struct ClampPositionOrigin {
        bool kept = false;
        std::string file;      // the kept report's file
        std::string reported;  // its time
        std::string problem;
    };
    const ClampPositionOrigin& GetClampPositionOrigin() const { return m_ClampOrigin; }

    // ---- PLC synchronisation ----
    // While set, the task coordination does not mirror the PLC's tool,
    // head and clamps into the machine; a program start clears it.
    void SetPlcSyncOff(bool off) { m_bPlcSyncOff = off; }
    bool IsPlcSyncOff() const { return m_bPlcSyncOff; }

private:
    // The kept clamp report when it fits this machine, else nothing; notes
    // the origin either way.
    std::vector<double> KeptClampPositionsFor(const CMachineData* data);
    CMachineData_Krv* OwnMachineData() const;
    const CStoerkonturVariableArray* OwnVariables() const;
    // True when this machine is the one the active machine's proxy holds.
    bool IsActiveMachine() const;
    void ClearWorkingPlace(int index);
    bool PlaceOfEntry(CBasisEintrag* entry, int& index) const;
    // Calls fn(clamp, position) (when given) for each position the workflow
    // of an occupied place by stop plans; false for an occupied place without
    // a workflow or a clamp outside the machine's.
    bool ForEachPlannedClampPosition(const std::function<void(int, double)>& fn) const;

    bool m_bPlcSyncOff = false;
    ClampPositionOrigin m_ClampOrigin;
};
