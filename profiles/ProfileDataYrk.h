#pragma once
// CProfileDataYrk: the profile data of this machine (machine type 3, the YRK
// layout): the YRK block of characteristic values (envelope and collision
// rectangles, clamping limits, zero points, lay-on, contact-sensor offsets),
// read from the profile file or filled from the profile database.
//
// Its main fix position starts at 0. Copying from another CProfileDataYrk
// takes the block as well; from any other profile class only the base part.

#include "profiles/ProfileDataYrkLayout.h"

class CProfileDataYrk : public CProfileDataYrkLayout {
    DECLARE_DYNCREATE(CProfileDataYrk)
public:
    CProfileDataYrk();
    CProfileDataYrk(const CProfileDataYrk& other);
    CProfileDataYrk& operator=(const CProfileDataYrk& other);
    ~CProfileDataYrk() override = default;

    CProfilDaten& operator=(const CProfilDaten& src) override;
};
