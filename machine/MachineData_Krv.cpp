#include "machine/MachineData_Krv.h"

IMPLEMENT_SERIAL(CMachineData_Krv, CMachineData, VERSIONABLE_SCHEMA | 17)
