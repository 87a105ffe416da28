#pragma once
// The scalar values of CMachineData as a table, in the order in which the XML
// and the archive carry them, as a field table (foundation/FieldTable.h): key
// (the member's name), whether the archive carries it, the member, the value
// it takes when a document lacks the key (else it keeps its value), for some
// the values the machine can have (the XML reader counts one outside them as
// an unreadable value, as it counts one that is no number), and the first
// XML version that is read for it.

#include <string>
#include <vector>

#include "foundation/FieldTable.h"
#include "machine/MachineData.h"

namespace krv {

// Whether the archive carries a value (between the class tag and the split
// depth) besides the XML.
enum class MachineDataKind { XmlOnly, XmlAndArchive };

// A field of the table: key, kind, member, the value for a missing key, the
// range (none: any finite value) and the first XML version read for it.
using MachineDataField = Field<CMachineData, MachineDataKind, double, int, bool, std::string>;

inline bool InArchive(const MachineDataField& field)
{
    return field.kind == MachineDataKind::XmlAndArchive;
}

// All scalar values, in order (m_dBearbeitungstiefeAufteilen is among them,
// not marked as archived: the archive carries it after the others from
// schema 3 on).
const std::vector<MachineDataField>& MachineDataFields();

}  // namespace krv
