/*
 * Keeps one owned copy of a clamp contour per stock id, with a mutex held during each map access.
 * Storing copies the contour in; reading gives either a copy or a pointer to the kept object.
 * Merging another cache overwrites equal keys and keeps the rest.
 */
#include "collision/ContourClampCache.h"

// The lock ends on return: Clear destroys the object behind the pointer, and storing the same key
// overwrites it in place.
const CContourClamp* CContourClampCache::Find(const CContourClamp_StockId& key) const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    const auto it = m_Konturen.find(key);
    return it == m_Konturen.end() ? nullptr : it->second.get();
}

bool CContourClampCache::CopyInto(const CContourClamp_StockId& key, CContourClamp& out) const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    const auto it = m_Konturen.find(key);
    if (it == m_Konturen.end() || !it->second)
        return false;
    out.CContourClamp::operator=(*it->second);
    return true;
}

void CContourClampCache::Clear()
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    m_Konturen.clear();
}

int CContourClampCache::GetSize() const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    return static_cast<int>(m_Konturen.size());
}

void CContourClampCache::Store(const CContourClamp_StockId& key, const CContourClamp& contour)
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    StoreLocked(key, contour);
}

// The caller must hold m_Lock; std::mutex cannot be locked again here.
void CContourClampCache::StoreLocked(const CContourClamp_StockId& key, const CContourClamp& contour)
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
    // Ownership moves only after the cast succeeded; otherwise obj deletes the object.
    obj.release();
    std::unique_ptr<CContourClamp> eigen(kopie);
    *eigen = contour;
    m_Konturen[key] = std::move(eigen);
}

void CContourClampCache::CopyFrom(const CContourClampCache& other)
{
    if (&other == this)
        return;
    // Locks both mutexes without deadlock, even when two caches copy from each other.
    const std::scoped_lock lock(m_Lock, other.m_Lock);
    for (const auto& [key, contour] : other.m_Konturen)
        if (contour)
            StoreLocked(key, *contour);
}
