#pragma once
// Looking a part header up in the job's BG header list of the manager
// (CGlobalMachineManager::m_pBgKopfdatenListe) by its BG name, for the bar
// readers, the bar list and the bar status.

#include <string>
#include <vector>

class CBgKopfdaten;

namespace krv {

// The header with exactly that BG name in the manager's list, or null.
CBgKopfdaten* BgKopfdatenSuchen(const std::string& bgName);
// Every header of the manager's list in list order.
std::vector<CBgKopfdaten*> BgKopfdatenAlle();

}  // namespace krv
