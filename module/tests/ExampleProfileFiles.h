#pragma once
// The example installation's profiles, read from their files in a folder:
// the outline's size stands in for the DXF size, as the profile database
// gives it, and the characteristic values are handed over as the module's
// own lookup does.

#include <filesystem>
#include <memory>
#include <string>

#include "frame/ManagerServices.h"
#include "platform/Files.h"
#include "profiles/ProfilPointer.h"
#include "profiles/ProfileDataYrk.h"

namespace krvtest {

// Profile `name` from its file in dir; false for a name that is no bare
// file name or a file that does not read.
inline bool ReadExampleProfile(const std::filesystem::path& dir, const std::string& name, CProfilPointer& holder)
{
    auto p = std::make_unique<CProfileDataYrk>();
    if (!krv::IsSafeName(name) || !p->LeseDatei((dir / name).string()).ok())
        return false;
    // The characteristic values the part machining reads (widths and
    // heights of the curves), as the module's own lookup hands them over.
    p->UebertrageKenndaten();
    const auto& k = p->m_KenndatenYrk;
    // The characteristic data reach the profile record as the database
    // loader hands them over.
    p->UebertrageKenndaten();
    p->m_Common.DxfWidth = k.m_HuellkurveMax.y - k.m_HuellkurveMin.y;
    p->m_Common.DxfHeight = k.m_HuellkurveMax.z - k.m_HuellkurveMin.z;
    p->m_strName = name;
    p->m_nStatus = 0;
    holder.Uebernehmen(std::move(p));
    return true;
}

// The manager's profile lookup reads the profiles of dir while the object
// lives; the lookup installed before comes back afterwards (later tests use
// the module's own).
class ExampleProfileFiles {
public:
    explicit ExampleProfileFiles(std::filesystem::path dir) : previous_(krv::GetProfileLookupService())
    {
        Dir() = std::move(dir);
        krv::SetProfileLookupService({&Profile, &ProfileOfType});
    }
    ~ExampleProfileFiles() { krv::SetProfileLookupService(previous_); }
    ExampleProfileFiles(const ExampleProfileFiles&) = delete;
    ExampleProfileFiles& operator=(const ExampleProfileFiles&) = delete;

private:
    static std::filesystem::path& Dir()
    {
        static std::filesystem::path dir;
        return dir;
    }
    static bool Profile(CGlobalMachineManager&, const std::string& name, CProfilPointer& holder, int, int)
    {
        return ReadExampleProfile(Dir(), name, holder);
    }
    static bool ProfileOfType(CGlobalMachineManager&, const std::string& name, CProfilPointer& holder, int, int, int)
    {
        return ReadExampleProfile(Dir(), name, holder);
    }

    krv::ProfileLookupService previous_;
};

}  // namespace krvtest
