/*
 * Reads and writes single clamp positions through a bounds check shared by both operators.
 */
#include "machine/ClampPositionArray.h"

#include "platform/Errors.h"

double& CClampPositionArray::operator[](int i)
{
    return krv::At(m_Werte, i, "clamp positions");
}

double CClampPositionArray::operator[](int i) const
{
    return krv::At(m_Werte, i, "clamp positions");
}
