#pragma once
// Machining settings (what the host's user decided for one machining of one
// CAM element: tool place, machining unit, work direction, swivel angles,
// evaluation level, table position) and the presetting groups of a bar that
// hold them beside the clamp presettings. A setting's ID is the element's ID,
// a "." and the machining number n (from 1).

#include <functional>
#include <string>
#include <vector>

#include "foundation/Schwenkwinkel.h"
#include "foundation/VektorArray.h"
#include "machine/ToolPlace.h"
#include "platform/Object.h"

// What a machine entry offers for a setting to be applied to it (the
// base-element entry of the macros subsystem implements it).
class CMachiningSettingTarget {
public:
    virtual ~CMachiningSettingTarget() = default;
    // Each keeps the candidate with the highest priority; the answer tells
    // whether the given one is the kept one.
    virtual bool OfferToolPlace(const CToolPlace& place, int priority) = 0;
    virtual bool OfferMachiningUnit(int unit, int priority) = 0;
    virtual bool OfferSwivelAngles(const CSchwenkwinkel& angles, int priority) = 0;
    // The entry's flag word and base-element name ("B000035").
    virtual int GetSettingFlags() const = 0;
    virtual std::string GetBaseElementName() const = 0;
    // Parameter number (from 1) of the entry's base-element parameters; false
    // when the table is empty or shorter.
    virtual bool SetBaseElementParameter(int number, double value) = 0;
};

class CMachiningSetting : public CObject {
public:
    CMachiningSetting() = default;
    CMachiningSetting(const CMachiningSetting& s) = default;
    CMachiningSetting& operator=(const CMachiningSetting& s) = default;

    // Sets ID, tool place, unit, direction, level and angles; the table position stays.
    void Set(const std::string& id, const CToolPlace& place, int workUnit, int workDirection, int evaluateLevel,
             const CSchwenkwinkel& angles);
    const std::string& GetID() const { return m_strID; }
    void SetID(const std::string& id) { m_strID = id; }
    CToolPlace GetToolPlace() const { return m_ToolPlace; }
    int GetIndexWorkUnit() const { return m_nWorkUnit; }
    int GetWork_Direction() const { return m_nWorkDirection; }
    int GetEvaluateLevel() const { return m_nEvaluateLevel; }
    CSchwenkwinkel GetRotateAngle() const { return m_RotateAngle; }
    int GetTablePosition() const { return m_nTablePosition; }
    // The ID before its last "." ("" without one).
    std::string GetElementID() const;
    // The number after the last "." (atoi); -1 without "." or for 0.
    int GetMachiningIndex() const;
    // True when every preference the setting carries was taken by the entry.
    // setCallerParameter12 (may be empty) writes parameter 12 of the caller's table.
    bool ApplyToBasisEintrag(CMachiningSettingTarget& entry, int priority,
                             const std::function<bool(double)>& setCallerParameter12 = {}) const;

    std::string m_strID;
    CToolPlace m_ToolPlace;
    int m_nWorkUnit = -1;
    int m_nWorkDirection = -1;
    int m_nEvaluateLevel = 0;
    CSchwenkwinkel m_RotateAngle;
    int m_nTablePosition = 0;
};

// True when the element part of a setting ID is elementId: the ID is
// elementId itself or continues with "." right after it (E1 never takes E10's).
bool SettingBelongsToElement(const std::string& settingId, const std::string& elementId);

class CMachining_Array : public std::vector<CMachiningSetting> {
public:
    int GetIndexFromID(const std::string& id) const;
    bool GetSettingsOfElement(CMachining_Array& target, const std::string& elementId) const;
};

class CClampPresetting : public CObject {
public:
    double Position = 0.0;
    CClampPresetting() = default;
    CClampPresetting(const CClampPresetting&) = default;
    CClampPresetting& operator=(const CClampPresetting&) = default;
};
using CClampPresetting_Array = std::vector<CClampPresetting>;

class CPresetting : public CObject {
public:
    CClampPresetting_Array m_Clamps;
    CMachining_Array m_Machinings;
    CPresetting() = default;
    CPresetting(const CPresetting&) = default;
    CPresetting& operator=(const CPresetting&) = default;
    // Moves, so that a bar's list of groups grows without copying their lists.
    CPresetting(CPresetting&&) noexcept = default;
    CPresetting& operator=(CPresetting&&) noexcept = default;
};

// A presetting group of a bar: the bar's position in the group and the
// positions of its parts (BGs) in it.
class CProfilePresetting : public CPresetting {
public:
    double Position = 0.0;
    CVektorArray m_BgPositionen;
};
using CProfilePresetting_Array = std::vector<CProfilePresetting>;

class CPresetting_Array : public std::vector<CPresetting> {
public:
    bool GetMachiningSettingsOfElement(CMachining_Array& target, const std::string& elementId) const;
    // One new group per group, holding copies of the element's settings.
    bool ExtractForElement(CPresetting_Array& result, const std::string& elementId) const;
    // E1.2 renamed from E1 to E7 becomes E7.2; E10.2 is not touched.
    bool RenameElementID(const std::string& oldId, const std::string& newId);
    bool UpdateFrom(const CPresetting_Array& other);
    // The machine key into every setting's tool place; the number of groups.
    int SetMachineTyp(int machineKey);
    void Reset() { clear(); }
};
