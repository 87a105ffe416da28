#pragma once
// CContourClampCache: finished clamp contours by everything that shapes them,
// so that a clamp queried again is not read from its box file and DXF file
// once more. The cache owns its contours. A machine and its copies may share
// one cache across threads: every operation holds the cache's lock.

#include <map>
#include <memory>
#include <mutex>

#include "collision/ContourClamp_StockId.h"
#include "machine/ContourClamp.h"

class CContourClampCache {
public:
    CContourClampCache() = default;
    CContourClampCache(const CContourClampCache&) = delete;
    CContourClampCache& operator=(const CContourClampCache&) = delete;

    // The contour stored under the key, or null (the pointer is only safe
    // while no other thread stores into the cache).
    const CContourClamp* Find(const CContourClamp_StockId& key) const;
    // The contour stored under the key assigned to out (the contour base's
    // assignment); false when the key is not present.
    bool CopyInto(const CContourClamp_StockId& key, CContourClamp& out) const;
    // A new contour of the contour's runtime class with its data under a copy
    // of the key, or, when the key is present, the data assigned to the one held.
    void Store(const CContourClamp_StockId& key, const CContourClamp& contour);
    void Clear();
    // Stores copies of every contour of the other cache (as Store does).
    void CopyFrom(const CContourClampCache& other);
    int GetSize() const;

private:
    void StoreLocked(const CContourClamp_StockId& key, const CContourClamp& contour);

    mutable std::mutex m_Lock;
    std::map<CContourClamp_StockId, std::unique_ptr<CContourClamp>> m_Konturen;
};
