#pragma once
// CContourPolygons: the cross-section polygons of a profile: the envelope
// polygon that encloses the whole section, the closed contour polygons and,
// parallel to them, their winding types (1 outer, 2 inner). Points are
// (0, y, z): y across the section, z up, in mm.

#include <string>

#include "foundation/VektorArray.h"
#include "foundation/WindingTypesList.h"
#include "platform/Object.h"

class CContourPolygons : public CObject {
    DECLARE_DYNCREATE(CContourPolygons)
public:
    CContourPolygons() = default;
    CContourPolygons(const CContourPolygons&) = default;
    CContourPolygons& operator=(const CContourPolygons&) = default;
    ~CContourPolygons() override = default;

    // Empties the envelope polygon, the contour list and the winding list.
    void Leeren();
    // Appends a contour with its winding type (both lists in step).
    void KonturAnhaengen(const CVektorArray& kontur, int winding);

    std::string m_strName;                // the profile name when loaded from the database
    CVectorArrayWithType m_HuellPolygon;  // "umhüllendes Polygon"
    CVektorArrayList m_KonturPolygone;    // closed contours
    CWindingTypesList m_WindingTypes;     // one per contour, same order
};
