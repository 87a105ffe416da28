#include "frame/CamVersion.h"

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Text.h"

std::string CCamVersion::GetProductName()
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr || manager->m_strHostProductName.empty()) {
        PostAfxMessageBox(std::string("The host program gave no product name."), krv::kMbIconExclamation);
        return {};
    }
    return manager->m_strHostProductName;
}

std::string CCamVersion::GetProductVersion()
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr || !manager->m_bHostVersionKnown) {
        PostAfxMessageBox(std::string("The host program gave no version."), krv::kMbIconExclamation);
        return {};
    }
    const auto& v = manager->m_HostFileVersion;
    return krv::Format("%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
}
