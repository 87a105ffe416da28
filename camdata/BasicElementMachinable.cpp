// This model's answer whether a basic element can be machined as it is (the
// access object's IsBasicElementMachinable): its depth is known and not below
// the machine data's depth threshold, and the first side plane up its
// reference chain is "oben" or "unten". Installed at start-up.

#include "camdata/NewBasicElement.h"
#include "frame/GlobalMachineAccess_Krv.h"
#include "machine/MachineData_Krv.h"

bool IsBasicElementMachinableKrv(const CNewBasicElement& element, const CMachineData* machineData)
{
    double depth = 0.0;
    if (machineData == nullptr || !element.m_DataSet.GetDepth(depth))
        return false;
    if (machineData->m_dBearbeitungstiefeAufteilen > depth)
        return false;
    const CCoordinateSystem* plane = element.FindReferenceSystem(CCoordinateSystemIdentifer::kSidePlane);
    if (plane == nullptr)
        return false;
    const int side = GetWorkSideIndex(plane->GetName());
    return side == 1 || side == 3;
}

namespace {
bool Check(CNewBasicElement* element, CGlobalMachineAccess* access)
{
    return element != nullptr && access != nullptr && IsBasicElementMachinableKrv(*element, access->GetMachineData());
}

struct InstallCheck {
    InstallCheck() { SetBasicElementMachinableCheck(&Check); }
};
const InstallCheck g_install;
}  // namespace
