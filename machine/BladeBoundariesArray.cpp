#include "machine/BladeBoundariesArray.h"

#include <cstdint>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "machine/ToolData.h"
#include "platform/Archive.h"
#include "platform/Errors.h"

IMPLEMENT_SERIAL(CBladeBoundariesArray, CObject, 1)

namespace {

// The access object of the active machine, or null.
CGlobalMachineAccess* ActiveAccess()
{
    return g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineAccess(-1) : nullptr;
}

double DefaultMaxSpeed()
{
    CGlobalMachineAccess* access = ActiveAccess();
    return access ? access->GetDefaultMaxBladeSpeed() : 0.0;
}

// The smallest archived record: a class reference (2 bytes) and six doubles.
constexpr std::uint64_t kMinRecordBytes = 2 + 6 * 8;

}  // namespace

void CBladeBoundariesArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CBladeBoundariesArray));
        ar << static_cast<std::int32_t>(m_Records.size());
        for (CBladeBoundaries& record : m_Records)
            record.Serialize(ar);
    } else {
        unsigned schema = 0;
        ar.ReadClass(RUNTIME_CLASS(CBladeBoundariesArray), &schema);
        std::int32_t count = 0;
        ar >> count;
        if (count < 0 || static_cast<std::uint64_t>(count) * kMinRecordBytes > ar.GetRemaining())
            throw CArchiveException(CArchiveException::endOfFile,
                                    "saw-blade limits: count " + std::to_string(count) + " does not fit the archive");
        std::vector<CBladeBoundaries> records(static_cast<std::size_t>(count));
        for (CBladeBoundaries& record : records)
            record.Serialize(ar);
        m_Records = std::move(records);
    }
}

bool CBladeBoundariesArray::Add(const CBladeBoundaries& record)
{
    m_Records.push_back(record);
    return true;
}

bool CBladeBoundariesArray::RemoveAll()
{
    m_Records.clear();
    return true;
}

CBladeBoundaries& CBladeBoundariesArray::GetAt(std::size_t index)
{
    return krv::At(m_Records, index, "saw-blade limits");
}

const CBladeBoundaries& CBladeBoundariesArray::GetAt(std::size_t index) const
{
    return krv::At(m_Records, index, "saw-blade limits");
}

const CBladeBoundaries* CBladeBoundariesArray::FindByRadius(double radius) const
{
    for (const CBladeBoundaries& record : m_Records)
        if (record.CoversRadius(radius))
            return &record;
    return nullptr;
}

double CBladeBoundariesArray::GetMaxSpeed(double radius) const
{
    const CBladeBoundaries* record = FindByRadius(radius);
    return record ? record->m_MaxSpeed : DefaultMaxSpeed();
}

double CBladeBoundariesArray::GetMaxRotateSpeed(double radius) const
{
    const CBladeBoundaries* record = FindByRadius(radius);
    return record ? record->m_MaxRotateSpeed : 0.0;
}

bool CBladeBoundariesArray::IsToolWithinLimits(const CToolData& tool) const
{
    const CBladeBoundaries* record = FindByRadius(tool.m_dRadius1);
    if (!record)
        return false;
    const double speed = tool.m_dDrehzahl;
    const double feed = tool.m_dVorschubFraesen;
    return speed >= record->m_MinSpeed && speed <= record->m_MaxSpeed && feed >= record->m_MinFeed &&
           feed <= record->m_MaxFeed;
}

bool CBladeBoundariesArray::GetFeedRange(double radius, double feed, double& min, double& max) const
{
    min = -1.0;
    max = -1.0;
    if (const CBladeBoundaries* record = FindByRadius(radius)) {
        min = record->m_MinFeed;
        max = record->m_MaxFeed;
        return feed >= min && feed <= max;
    }
    CGlobalMachineAccess* access = ActiveAccess();
    min = access ? access->GetDefaultMinBladeFeed() : 0.0;
    max = access ? access->GetDefaultMaxBladeFeed() : 0.0;
    return true;
}

bool CBladeBoundariesArray::GetSpeedRange(double radius, double speed, double& min, double& max) const
{
    min = -1.0;
    max = -1.0;
    if (const CBladeBoundaries* record = FindByRadius(radius)) {
        min = record->m_MinSpeed;
        max = record->m_MaxSpeed;
        return speed >= min && speed <= max;
    }
    min = 0.0;
    max = DefaultMaxSpeed();
    return true;
}

bool CBladeBoundariesArray::CorrectToolValues(CToolData& tool, int& changed, bool warn) const
{
    const CBladeBoundaries* record = FindByRadius(tool.m_dRadius1);
    if (!record)
        return false;
    auto corrected = [&](double& value, double limit, unsigned text) {
        value = limit;
        changed = 1;
        if (warn)
            PostAfxMessageBox(text, krv::kMbIconExclamation);
    };
    if (tool.m_dDrehzahl < record->m_MinSpeed)
        corrected(tool.m_dDrehzahl, record->m_MinSpeed, kTextSpeedCorrected);
    if (tool.m_dDrehzahl > record->m_MaxSpeed)
        corrected(tool.m_dDrehzahl, record->m_MaxSpeed, kTextSpeedCorrected);
    if (tool.m_dVorschubFraesen < record->m_MinFeed)
        corrected(tool.m_dVorschubFraesen, record->m_MinFeed, kTextFeedCorrected);
    if (tool.m_dVorschubFraesen > record->m_MaxFeed)
        corrected(tool.m_dVorschubFraesen, record->m_MaxFeed, kTextFeedCorrected);
    return true;
}
