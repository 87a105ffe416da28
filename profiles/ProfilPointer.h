#pragma once
// CProfilPointer: owns at most one profile-data object of any profile class.
// Copies are made through the held object's runtime class, so a copy has the
// class of its source.

#include <memory>

#include "platform/Object.h"
#include "profiles/ProfilDaten.h"

class CGlobalMachineAccess;

class CProfilPointer : public CObject {
public:
    CProfilPointer() = default;
    // A new object of the profile's class holding a copy of it.
    explicit CProfilPointer(const CProfilDaten* profil);
    CProfilPointer(const CProfilPointer& other);
    CProfilPointer& operator=(const CProfilPointer& other);
    ~CProfilPointer() override = default;

    // Replaces the held object by a copy of the profile (of its class);
    // answers the new object, null for a null profile.
    CProfilDaten* SetProfil(const CProfilDaten* profil);
    CProfilDaten* GetProfil() const { return m_pProfil.get(); }
    // Takes ownership of an object (null empties the holder).
    void Uebernehmen(std::unique_ptr<CProfilDaten> profil) { m_pProfil = std::move(profil); }
    void Freigeben() { m_pProfil.reset(); }
    // Deletes the held object and lets the machine access object create the
    // machine's profile-data object; false without access object or when
    // none is made.
    bool CreateProfilDaten(CGlobalMachineAccess* access);

    // The owning slot (what the machine access object fills).
    std::unique_ptr<CProfilDaten>& Slot() { return m_pProfil; }

private:
    std::unique_ptr<CProfilDaten> m_pProfil;
};

// A new object of the profile's runtime class with a copy of its contents;
// null when the class cannot be created.
std::unique_ptr<CProfilDaten> ProfilKopieren(const CProfilDaten& profil);
