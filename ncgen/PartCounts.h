#pragma once
// Stand-in: the target and produced counts ("Soll-Anzahl", "Ist-Anzahl") of
// a part file, until the manager's list of part file headers exists. Without
// an installed lookup no counts are known and the count check passes the
// part; the job side installs the real lookup.

#include <string>

namespace krv {

using PartCountLookup = bool (*)(const std::string& partFile, int& target, int& produced);
void SetPartCountLookup(PartCountLookup lookup);
// False when no counts are known for the part file.
bool GetPartCounts(const std::string& partFile, int& target, int& produced);

}  // namespace krv
