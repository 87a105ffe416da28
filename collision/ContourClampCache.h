#pragma once
// CContourClampCache: finished clamp contours by everything that shapes them,
// so that a clamp queried again is not read from its box file and DXF file
// once more. The cache owns its contours.

#include <map>
#include <memory>

#include "collision/ContourClamp_StockId.h"
#include "machine/ContourClamp.h"

class CContourClampCache {
public:
    CContourClampCache() = default;
    CContourClampCache(const CContourClampCache&) = delete;
    CContourClampCache& operator=(const CContourClampCache&) = delete;

    // The contour stored under the key, or null.
    const CContourClamp* Find(const CContourClamp_StockId& key) const;
    // A new contour of the contour's runtime class with its data under a copy
    // of the key, or, when the key is present, the data assigned to the one held.
    void Store(const CContourClamp_StockId& key, const CContourClamp& contour);
    void Clear() { m_Konturen.clear(); }
    // Stores copies of every contour of the other cache (as Store does).
    void CopyFrom(const CContourClampCache& other);
    int GetSize() const { return static_cast<int>(m_Konturen.size()); }

private:
    std::map<CContourClamp_StockId, std::unique_ptr<CContourClamp>> m_Konturen;
};
