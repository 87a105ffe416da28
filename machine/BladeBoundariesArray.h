#pragma once
// CBladeBoundariesArray: the machine data's list of saw-blade limits. The
// record for a radius is the first one in list order whose radius range holds
// it. Without such a record the defaults of the active machine's access object
// apply (GetDefaultMaxBladeSpeed, GetDefaultMinBladeFeed, GetDefaultMaxBladeFeed;
// 0 without an access object).
//
// Archive form (schema 1): the class tag, the element count as int32, then
// each record in its own form. The version value lives only in the XML
// (key "m_dVersion" of the section "BladeBoundariesArray").

#include <cstddef>
#include <vector>

#include "machine/BladeBoundaries.h"
#include "platform/Object.h"

class CArchive;
class CToolData;

class CBladeBoundariesArray : public CObject {
    DECLARE_SERIAL(CBladeBoundariesArray)

public:
    // Host texts of the correction messages.
    static constexpr unsigned kTextSpeedCorrected = 33851;
    static constexpr unsigned kTextFeedCorrected = 33852;

    CBladeBoundariesArray() = default;
    CBladeBoundariesArray(const CBladeBoundariesArray& other) = default;
    CBladeBoundariesArray& operator=(const CBladeBoundariesArray& other) = default;
    ~CBladeBoundariesArray() override = default;

    void Serialize(CArchive& ar) override;
    virtual void AssertValid() const {}
    virtual void Dump(void* /*dumpContext*/) const {}

    // Appends a copy; true.
    virtual bool Add(const CBladeBoundaries& record);
    // Empties the list; true.
    virtual bool RemoveAll();
    // The record for the radius, or null.
    virtual const CBladeBoundaries* FindByRadius(double radius) const;
    // The record's m_MaxSpeed; without one the access object's default.
    virtual double GetMaxSpeed(double radius) const;
    // The record's m_MaxRotateSpeed; without one 0.
    virtual double GetMaxRotateSpeed(double radius) const;
    // True when a record covers the tool's radius 1 and its speed and milling
    // feed lie within the record's ranges.
    virtual bool IsToolWithinLimits(const CToolData& tool) const;
    // min, max := the record's feed range, answer: feed within it; without a
    // record the default range and true.
    virtual bool GetFeedRange(double radius, double feed, double& min, double& max) const;
    // min, max := the record's speed range, answer: speed within it; without a
    // record 0 and the default maximum speed, and true.
    virtual bool GetSpeedRange(double radius, double speed, double& min, double& max) const;
    // Clamps the tool's speed and then its milling feed into the record's
    // ranges; each change sets changed to 1 and, with warn, asks the host to
    // show text 33851 (speed) or 33852 (feed). False without a record.
    virtual bool CorrectToolValues(CToolData& tool, int& changed, bool warn) const;

    // The records; an index outside the list throws krv::RangeError.
    std::size_t GetSize() const { return m_Records.size(); }
    bool IsEmpty() const { return m_Records.empty(); }
    void SetSize(std::size_t size) { m_Records.resize(size); }
    CBladeBoundaries& GetAt(std::size_t index);
    const CBladeBoundaries& GetAt(std::size_t index) const;
    CBladeBoundaries& operator[](std::size_t index) { return GetAt(index); }
    const CBladeBoundaries& operator[](std::size_t index) const { return GetAt(index); }
    const std::vector<CBladeBoundaries>& Records() const { return m_Records; }

    bool operator==(const CBladeBoundariesArray& other) const
    {
        return m_Records == other.m_Records && m_dVersion == other.m_dVersion;
    }

    double m_dVersion = 0.0;

private:
    std::vector<CBladeBoundaries> m_Records;
};
