#include "machine/ServingUnit.h"

#include "machine/Machine.h"

int krv::ServingUnitIndex(const CMachine& machine, int i)
{
    const int units = machine.m_Bearbeitungseinheiten.GetSize();
    if (i < 0)
        return -1;
    // Without units nothing is mapped: the caller's own records decide.
    if (i < units || units == 0)
        return i;
    return units == 1 ? 0 : -1;
}
