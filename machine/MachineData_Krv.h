#pragma once
// CMachineData_Krv: the machine data of this model. For now the general
// record only; the model's own file handling (where its XML file lies, how it
// is created, loaded, repaired and derived from the machine variables) joins
// it with this model's machine.

#include "machine/MachineData.h"

class CMachineData_Krv : public CMachineData {
    DECLARE_SERIAL(CMachineData_Krv)

public:
    CMachineData_Krv() = default;
    CMachineData_Krv(const CMachineData_Krv& other) = default;
    CMachineData_Krv& operator=(const CMachineData_Krv& other) = default;
    ~CMachineData_Krv() override = default;

    using CMachineData::WriteXml;
};
