#pragma once
// The manager's profile lookups: find a profile by name in the manager's
// profile list, copy it into the caller's holder (a new object of the
// machine's profile-data class), and complete it from the profile cache or
// the database. Both hold the manager's profile lock (m_ProfilCacheLock)
// from the list lookup to the end of the cache step.
//
// CGlobalMachineManager::GetProfileData and GetProfileDataFromTyp forward here.

#include <string>

class CGlobalMachineManager;
class CProfilPointer;

// Waits at most 1000 ms for the lock. The name, else (with the fix-position
// suffix) an alias of its article, mirrored position allowed when the
// manager allows all rotations. False when the profile is not found or
// cannot be completed; the holder may then hold a record whose error record
// says why.
bool ProfilDatenHolen(CGlobalMachineManager& manager, const std::string& name, CProfilPointer& holder, int flag,
                      int machineType);

// Waits for the lock without a time-out. As above, and when only another fix
// position of the article is found, that one is completed and turned into
// the requested fix position (SetzeLageAusName with auchMitAnlage = b).
bool ProfilDatenVomTypHolen(CGlobalMachineManager& manager, const std::string& name, CProfilPointer& holder, int a,
                            int machineType, int b);
