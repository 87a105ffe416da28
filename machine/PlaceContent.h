#pragma once
// CPlaceContent: what the machine model reads of a bar or a part section that
// lies on a magazine place - the name of its part machining data (BG) and the
// profile of that BG.
//
// Bars (CStab) and part sections (CTeilabschnitt) belong to the jobs
// subsystem; until they exist, a magazine place holds its bar and its part
// section through this interface.

#include <memory>
#include <string>

class CProfilDaten;

class CPlaceContent {
public:
    CPlaceContent() = default;
    CPlaceContent(const CPlaceContent&) = default;
    CPlaceContent& operator=(const CPlaceContent&) = default;
    virtual ~CPlaceContent();

    // An independent copy of the same kind.
    virtual std::unique_ptr<CPlaceContent> Clone() const = 0;
    // Name of the BG (for a bar: its first BG).
    virtual std::string GetBgName() const = 0;
    // Profile data of that BG, or null.
    virtual CProfilDaten* GetProfilDaten() const = 0;
    // The profile's third characteristic value (its width along X); false
    // when the BG has no profile.
    virtual bool GetProfileWidth(double& width) const = 0;
};
