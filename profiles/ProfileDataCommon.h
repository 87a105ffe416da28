#pragma once
// CProfileDataCommon: the values of one row of the common fix-position table
// of the profile database ("ProfileFixPos"); the fields carry the column names.

#include <string>

#include "platform/Object.h"

class CProfileDataCommon : public CObject {
    DECLARE_DYNCREATE(CProfileDataCommon)
public:
    CProfileDataCommon() = default;
    CProfileDataCommon(const CProfileDataCommon&) = default;
    CProfileDataCommon& operator=(const CProfileDataCommon&) = default;
    ~CProfileDataCommon() override = default;

    std::string ArticleNr;
    int FixPos = 0;
    std::string Description;  // "Profiltyp" in profile files
    int Series = -1;
    bool DxfMirror = false;  // the cross-section drawing is mirrored
    int DxfRotation = -1;    // degrees 0, 90, 180, 270; -1 = not set
    double DxfWidth = 0.0;   // extent of the cross-section in Y (mm)
    double DxfHeight = 0.0;  // extent in Z (mm)
    int FallDirection = 3;
    double CollisionMinY = 0.0;
    double CollisionMaxY = 0.0;
    double CollisionMinZ = 0.0;
    double CollisionMaxZ = 0.0;
    double WorkingMinY = 0.0;
    double WorkingMaxY = 0.0;
    double WorkingMinZ = 0.0;
    double WorkingMaxZ = 0.0;
};
