#pragma once
// CProfileDataHwq: the profile data of the HWQ machine (machine type 2), in
// the YRK layout, read with the YRK reader. Its main fix position starts at
// 0; the writer ends after "Anlagen Farbe" with an empty line (no lay-on
// flag, main fix position or polygons).

#include "profiles/ProfileDataYrkLayout.h"

class CProfileDataHwq : public CProfileDataYrkLayout {
    DECLARE_DYNCREATE(CProfileDataHwq)
public:
    CProfileDataHwq();
    CProfileDataHwq(const CProfileDataHwq& other);
    CProfileDataHwq& operator=(const CProfileDataHwq& other);
    ~CProfileDataHwq() override = default;

    // Base copy, and the block when the source is an HWQ profile.
    CProfilDaten& operator=(const CProfilDaten& src) override;

protected:
    void DateiEndeSchreiben(CProfileDataFile& datei) override;
};
