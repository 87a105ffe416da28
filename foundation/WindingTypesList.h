#pragma once
// CWindingTypesList: the winding types of a list of contours, parallel to it
// (1 = outer contour, 2 = inner contour).

#include "foundation/ValueArray.h"

enum WINDING_TYPES {
    WINDING_OUTER = 1,
    WINDING_INNER = 2,
};

class CWindingTypesList : public CValueArray<int> {
public:
    void AddTail(int typ) { Add(typ); }
};
