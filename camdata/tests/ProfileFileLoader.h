#pragma once
// Profiles for the bar file reader from the profile files of a folder, as a
// job reads them: the cross-section's extents taken from its envelope.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "profiles/ProfilPointer.h"
#include "profiles/ProfileDataYrk.h"

namespace krvtest {

// The section's width and height from the profile's envelope, where the
// profile database would give its DXF size.
inline void ExtentsFromEnvelope(CProfileDataYrk& profile)
{
    const auto& k = profile.m_KenndatenYrk;
    profile.m_Common.DxfWidth = k.m_HuellkurveMax.y - k.m_HuellkurveMin.y;
    profile.m_Common.DxfHeight = k.m_HuellkurveMax.z - k.m_HuellkurveMin.z;
}

// Profile `name` from its file in dir; false for a name that is no bare file
// name or a file that does not read.
inline bool LoadProfileFile(const std::filesystem::path& dir, const std::string& name, CProfilPointer& holder)
{
    auto p = std::make_unique<CProfileDataYrk>();
    if (!krv::IsSafeName(name) || !p->LeseDatei((dir / name).string()).ok())
        return false;
    ExtentsFromEnvelope(*p);
    holder.Uebernehmen(std::move(p));
    return true;
}

}  // namespace krvtest
