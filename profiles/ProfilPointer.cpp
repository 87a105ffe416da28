/*
 * Creates and holds deep copies of profile objects, with the source's runtime class deciding the
 * class of the copy.
 */
#include "profiles/ProfilPointer.h"

#include "frame/GlobalMachineAccess.h"

std::unique_ptr<CProfilDaten> ProfilKopieren(const CProfilDaten& profil)
{
    std::unique_ptr<CObject> obj = profil.GetRuntimeClass()->CreateObject();
    auto* p = dynamic_cast<CProfilDaten*>(obj.get());
    if (p == nullptr)
        return nullptr;
    // Ownership moves only after the cast has succeeded; on a failed cast obj still deletes the
    // object.
    obj.release();
    std::unique_ptr<CProfilDaten> kopie(p);
    *kopie = profil;  // virtual: the subclass copies its own block
    return kopie;
}

CProfilPointer::CProfilPointer(const CProfilDaten* profil) : CObject()
{
    if (profil != nullptr)
        m_pProfil = ProfilKopieren(*profil);
}

CProfilPointer::CProfilPointer(const CProfilPointer& other) : CObject()
{
    if (other.m_pProfil)
        m_pProfil = ProfilKopieren(*other.m_pProfil);
}

CProfilPointer& CProfilPointer::operator=(const CProfilPointer& other)
{
    if (this == &other)
        return *this;
    // The copy is finished before the held object is replaced, so an exception while copying
    // leaves the holder as it was.
    std::unique_ptr<CProfilDaten> neu = other.m_pProfil ? ProfilKopieren(*other.m_pProfil) : nullptr;
    m_pProfil = std::move(neu);
    return *this;
}

CProfilDaten* CProfilPointer::SetProfil(const CProfilDaten* profil)
{
    // The copy is made before the held object goes: the argument may be it.
    std::unique_ptr<CProfilDaten> neu = profil != nullptr ? ProfilKopieren(*profil) : nullptr;
    m_pProfil = std::move(neu);
    return m_pProfil.get();
}

bool CProfilPointer::CreateProfilDaten(CGlobalMachineAccess* access)
{
    // The old object goes first, even when access is null. Success needs both a true answer and a
    // filled slot.
    m_pProfil.reset();
    if (access == nullptr)
        return false;
    return access->CreateProfileData(m_pProfil) && m_pProfil != nullptr;
}
