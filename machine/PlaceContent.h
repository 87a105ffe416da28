#pragma once
// CPlaceContent: what a magazine place holds - a bar (CStab) or a part
// section (CTeilabschnitt) - as the machine model reads it: the name of its
// part machining data (BG), the profile of that BG and its width along X.
//
// The bar and the part section derive from it, so a place keeps either
// through one owning pointer and copies it with Clone.

#include <memory>
#include <string>

class CProfilDaten;
class CBgDaten;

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
    // The profile's width along X; false when the BG has no profile.
    virtual bool GetProfileWidth(double& width) const = 0;
    // The profile data of that BG when they name a profile, or null.
    virtual const CProfilDaten* GetPartProfile() const { return nullptr; }
    // That BG (for a bar: the bar BG data), or null.
    virtual CBgDaten* GetBgDaten() const { return nullptr; }
};
