#pragma once
// What the machine reads of the part machining data (BG) on its magazine
// places: the BG's name, its profile's name and width, its machine entries,
// a bar's name and BGs, copies of its profile data, and the contents a place
// takes for a part or a bar. The BG and the bar live above the machine
// (jobs/), the profile data too (profiles/); the jobs library installs the reader with
// SetPartDataReader. Without one the machine knows no BG, no profile and no
// bar.

#include <memory>
#include <string>
#include <vector>

class CBgDaten;
class CPlaceContent;
class CProfilDaten;
class CStab;
class CTeilabschnitt;

namespace krv {

class MachineEntryList;

// One BG as the machine sees it.
struct PartDataFacts {
    std::string bgName;
    int machineType = 0;      // machine type the BG was made for
    bool hasProfile = false;  // the BG names a profile; when it does:
    std::string profileName;
    double profileWidth = 0.0;  // width along X on a place
    double profileMinY = 0.0;   // extents of the cross-section
    double profileMaxY = 0.0;
    double profileMinZ = 0.0;
    double profileMaxZ = 0.0;
    bool hasProfile2 = false;  // the second profile (two-profile clamping); when it has:
    int profile2Kind = 0;
    double profile2MaxY = 0.0;
    double profile2MaxZ = 0.0;
};

class PartDataReader {
public:
    virtual ~PartDataReader();
    virtual void Read(const CBgDaten& bg, PartDataFacts& facts) = 0;
    // The name of the bar that the content is; false when it is no bar.
    virtual bool GetBarName(const CPlaceContent& content, std::string& name) = 0;
    // Appends a copy of the profile data (of its own class), or null for none.
    virtual void AppendProfileCopy(std::vector<std::unique_ptr<CProfilDaten>>& list, const CProfilDaten* profile) = 0;
    // Appends a copy of the BG's profile data, or null when the BG (may be
    // null) names no profile.
    virtual void AppendBgProfileCopy(std::vector<std::unique_ptr<CProfilDaten>>& list, const CBgDaten* bg) = 0;
    // The Y and Z extents of the profile's cross-section.
    virtual void GetProfileExtents(const CProfilDaten& profile, double& minY, double& maxY, double& minZ,
                                   double& maxZ) = 0;
    // The BG's machine entries.
    virtual MachineEntryList& GetEntries(CBgDaten& bg) = 0;
    virtual const MachineEntryList& GetEntries(const CBgDaten& bg) = 0;
    // The content as a bar or as a part section; null when it is none.
    virtual CStab* AsBar(CPlaceContent* content) = 0;
    virtual CTeilabschnitt* AsSection(CPlaceContent* content) = 0;
    // A copy of a bar or part section with the profiles and headers of its BG
    // data only; null when the content is neither.
    virtual std::unique_ptr<CPlaceContent> LightCopy(const CPlaceContent& content) = 0;
    // The number of BG slots of a bar, and its BG in slot i (null when empty).
    virtual int GetBarBgCount() = 0;
    virtual CBgDaten* GetBarBg(const CStab& bar, int i) = 0;
    // What a place holds for a part: a part section with a copy of the BG;
    // and for a bar: a copy of the bar.
    virtual std::unique_ptr<CPlaceContent> NewPartSection(const CBgDaten& bg) = 0;
    virtual std::unique_ptr<CPlaceContent> CopyBar(const CStab& bar) = 0;
};

// The installed reader (not owned), or null.
PartDataReader* GetPartDataReader();
void SetPartDataReader(PartDataReader* reader);

// The facts of the BG; false without a reader.
bool ReadPartData(const CBgDaten& bg, PartDataFacts& facts);

}  // namespace krv
