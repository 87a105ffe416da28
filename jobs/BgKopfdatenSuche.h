#pragma once
// Looking a part header up in the job's BG header list of the manager by its
// BG name, for the bar readers, the bar list and the bar status.
//
// Stand-in: the job's BG header list is not in this folder yet; until it is,
// the lookup answers from a list that the caller installs (tests, krvhost).

#include <string>
#include <vector>

class CBgKopfdaten;

namespace krv {

// The header with exactly that BG name, or null.
CBgKopfdaten* BgKopfdatenSuchen(const std::string& bgName);
// The headers the lookup answers from (not owned); null uninstalls them.
void SetBgKopfdatenListe(std::vector<CBgKopfdaten*>* list);

}  // namespace krv

namespace krv {
// Every installed header in list order (empty when none is installed).
std::vector<CBgKopfdaten*> BgKopfdatenAlle();
}  // namespace krv
