/*
 * Supplies the assignment and the negative default answers of the clamp contour; a derived class
 * has to override the build methods to get a contour.
 */
#include "machine/ContourClamp.h"

IMPLEMENT_DYNCREATE(CContourClamp, CStoerkontur)

CContourClamp& CContourClamp::operator=(const CContourClamp& other)
{
    if (this != &other) {
        m_nMaschinenTyp = other.m_nMaschinenTyp;
        m_QuaderDatei = other.m_QuaderDatei;
        // The base part is assigned last, through CStoerkontur's own operator.
        CStoerkontur::operator=(other);
    }
    return *this;
}

bool CContourClamp::KonturErzeugen(CMachine*, int, CGlobalMachineAccess*, CContourClampCache*)
{
    return false;
}

bool CContourClamp::KonturAusDatenErzeugen(CSpanneinheit&, int, const CContourClampProfile&, const CVektor&,
                                           CGlobalMachineAccess*, CContourClampCache*)
{
    return false;
}
