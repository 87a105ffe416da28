#pragma once
// The machine data of a machine type as the machine model reads them: through
// the manager's access object of that type.

class CMachineData;
class CAxisBoundaries;

namespace krv {

// The machine data of that machine type (-1 active, -2 real); null without
// manager, access object or machine data.
CMachineData* GetMachineDataOf(int machineType);

// out = axis-limit record `index` of that type's machine data; false without
// machine data or when index lies outside the list.
bool GetAxisBoundariesOf(int machineType, int index, CAxisBoundaries& out);

}  // namespace krv
