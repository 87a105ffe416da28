/*
 * Keeps the records in a map behind one mutex that each method holds for its whole run; lookups
 * hand out copies, so no caller keeps a reference into the map.
 */
#include "frame/BarDisplayRecords.h"

void BarDisplayRecords::Put(const BarDisplayRecord& record)
{
    std::lock_guard lock(mutex_);
    records_.insert_or_assign(record.barName, record);
}

void BarDisplayRecords::Remove(const std::string& barName)
{
    std::lock_guard lock(mutex_);
    records_.erase(barName);
}

void BarDisplayRecords::Clear()
{
    std::lock_guard lock(mutex_);
    records_.clear();
}

std::optional<BarDisplayRecord> BarDisplayRecords::Find(const std::string& barName) const
{
    std::lock_guard lock(mutex_);
    auto it = records_.find(barName);
    if (it == records_.end())
        return std::nullopt;
    return it->second;
}

std::optional<BarDisplayRecord> BarDisplayRecords::RaiseProduced(const std::string& barName)
{
    std::lock_guard lock(mutex_);
    auto it = records_.find(barName);
    if (it == records_.end())
        return std::nullopt;
    // Raising and copying under the same lock gives two threads that count at once different
    // numbers.
    ++it->second.produced;
    return it->second;
}
