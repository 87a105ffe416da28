#include "frame/ManagerServices.h"

namespace krv {

namespace {
// Set once while the libraries load, before any thread of the module runs.
MachineLockService g_MachineLock;
ProfileLookupService g_ProfileLookup;
}  // namespace

void SetMachineLockService(const MachineLockService& service)
{
    g_MachineLock = service;
}
const MachineLockService& GetMachineLockService()
{
    return g_MachineLock;
}
void SetProfileLookupService(const ProfileLookupService& service)
{
    g_ProfileLookup = service;
}
const ProfileLookupService& GetProfileLookupService()
{
    return g_ProfileLookup;
}

}  // namespace krv
