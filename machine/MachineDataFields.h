#pragma once
// The scalar values of CMachineData as a table, in the order in which the XML
// and the archive carry them: key (the member's name), member, whether the
// archive carries it, the first XML version that is read for it, and the
// value it takes when a document lacks the key (else it keeps its value),
// and for some the values the machine can have: the XML reader counts one
// outside them as an unreadable value, as it counts one that is no number.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/NumberText.h"
#include "machine/MachineData.h"

namespace krv {

struct MachineDataField {
    using Member =
        std::variant<double CMachineData::*, int CMachineData::*, bool CMachineData::*, std::string CMachineData::*>;

    const char* key;
    Member member;
    bool inArchive;                     // between the class tag and the split depth
    double readFromVersion;             // 0: every version
    std::optional<double> whenMissing;  // converted to the member's type
    std::optional<ValueRange> range{};  // numbers only; none: any finite value
};

// All scalar values, in order (m_dBearbeitungstiefeAufteilen is among them,
// not marked as archived: the archive carries it after the others from
// schema 3 on).
const std::vector<MachineDataField>& MachineDataFields();

}  // namespace krv
