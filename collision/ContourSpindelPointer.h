#pragma once
// CContourSpindelPointer: owns at most one spindle contour.

#include <memory>

#include "collision/ContourSpindel.h"
#include "platform/Object.h"

class CContourSpindelPointer : public CObject {
    DECLARE_DYNCREATE(CContourSpindelPointer)

public:
    CContourSpindelPointer() = default;
    CContourSpindelPointer(const CContourSpindelPointer&) = delete;
    CContourSpindelPointer& operator=(const CContourSpindelPointer&) = delete;
    ~CContourSpindelPointer() override = default;

    // Replaces the held contour by a new object of the source's runtime class
    // with the source's data (none when that class is no spindle contour);
    // answers the held contour.
    CContourSpindel* SetContour(const CContourSpindel& source);
    CContourSpindel* GetContour() const { return m_pContour.get(); }

private:
    std::unique_ptr<CContourSpindel> m_pContour;
};
