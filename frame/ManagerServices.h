#pragma once
// What the manager hands out on behalf of higher subsystems: the lock of a
// machine through its proxy (machine/) and the profile lookups through the
// profile cache (profiles/). The frame knows neither; each of those
// subsystems installs its part when its code is loaded (a registrar in the
// implementing file), so the manager only forwards. An empty slot answers
// false.

#include <string>

class CGlobalMachineManager;
class CSaveMachine;
class CPointerSaveMachine;
class CProfilPointer;

namespace krv {

struct MachineLockService {
    // Locks the proxy's machine for the handle (see CSaveMachine::LockMachine).
    bool (*lock)(CSaveMachine& proxy, CPointerSaveMachine& handle, const std::string& sourceFile, int line) = nullptr;
    // Hands the handle's machine back to the proxy that granted it.
    bool (*release)(CPointerSaveMachine& handle) = nullptr;
};

struct ProfileLookupService {
    // See profiles/ProfilDatenHolen.h.
    bool (*get)(CGlobalMachineManager& manager, const std::string& name, CProfilPointer& holder, int flag,
                int machineType) = nullptr;
    bool (*getFromType)(CGlobalMachineManager& manager, const std::string& name, CProfilPointer& holder, int a,
                        int machineType, int b) = nullptr;
};

void SetMachineLockService(const MachineLockService& service);
const MachineLockService& GetMachineLockService();
void SetProfileLookupService(const ProfileLookupService& service);
const ProfileLookupService& GetProfileLookupService();

}  // namespace krv
