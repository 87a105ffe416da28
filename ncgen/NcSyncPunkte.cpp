/*
 * Numbers sync points from one running counter: Init rebuilds the tables and numbers the fixed
 * points at once, while AllocateDynamic numbers a dynamic point on first request.
 */
#include "ncgen/NcSyncPunkte.h"

CNcSyncPunkte::CNcSyncPunkte()
{
    Init(0, true);
}

bool CNcSyncPunkte::Init(int kind, bool reset)
{
    if (reset)
        m_nNaechste = 1;
    // The tables of the channels 0 to 4 take fresh numbers; other kinds none.
    if (kind < 0 || kind > 4)
        return false;
    std::size_t size = static_cast<std::size_t>(m_nDynamisch) + kFest;
    m_TabNummer.assign(size, -1);
    m_TabPosition.assign(size, -1);
    m_Fest.assign(kFest, Punkt{});
    // After a reset these take 1 to 30, so the first dynamic point allocated gets 31, whatever its
    // index.
    for (int j = 0; j < kFest; ++j)
        m_Fest[static_cast<std::size_t>(j)] = Punkt{m_nNaechste++, kVorhanden, j};
    m_Dynamisch.assign(static_cast<std::size_t>(m_nDynamisch), Punkt{});
    for (Punkt& p : m_Dynamisch)
        p.flags = 0;
    return true;
}

bool CNcSyncPunkte::AllocateDynamic(int point)
{
    if (point < 0 || point >= static_cast<int>(m_Dynamisch.size()))
        return false;
    Punkt& p = m_Dynamisch[static_cast<std::size_t>(point)];
    // A second request fails and leaves the number already given unchanged.
    if (p.flags & kVorhanden)
        return false;
    p.nummer = m_nNaechste++;
    p.flags = kVorhanden;
    // Dynamic point 0 follows the fixed ones at table index 30.
    p.tabellenIndex = point + kFest;
    return true;
}
