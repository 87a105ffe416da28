#include "collision/ContourClampCache.h"

const CContourClamp* CContourClampCache::Find(const CContourClamp_StockId& key) const
{
    const auto it = m_Konturen.find(key);
    return it == m_Konturen.end() ? nullptr : it->second.get();
}

void CContourClampCache::Store(const CContourClamp_StockId& key, const CContourClamp& contour)
{
    const auto it = m_Konturen.find(key);
    if (it != m_Konturen.end() && it->second) {
        *it->second = contour;
        return;
    }
    std::unique_ptr<CObject> obj = contour.GetRuntimeClass()->CreateObject();
    auto* kopie = dynamic_cast<CContourClamp*>(obj.get());
    if (kopie == nullptr)
        return;
    obj.release();
    std::unique_ptr<CContourClamp> eigen(kopie);
    *eigen = contour;
    m_Konturen[key] = std::move(eigen);
}

void CContourClampCache::CopyFrom(const CContourClampCache& other)
{
    for (const auto& [key, contour] : other.m_Konturen)
        if (contour)
            Store(key, *contour);
}
