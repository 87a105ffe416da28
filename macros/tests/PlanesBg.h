/*
 * Stands in for the machining that macro conversion works on: one object plays both interfaces,
 * answers most queries with fixed values and hands out its public tables by reference, so whatever
 * the code under test writes there can be read back directly from the members.
 */
#pragma once
// A part machining for the macro tests that has only programming planes,
// parameter tables and an entry list (and, when given, a profile), and the
// standard planes of a 1450 x 70 x 80 bar.

#include "camdata/TwinCoordinateSystem.h"
#include "macros/BasisEintragListe.h"
#include "macros/ConvertMacro.h"

namespace macrotest {

class PlanesBg : public CConvertMacroBg, public CCamBgLink {
public:
    // Neither argument is copied: the plane array and the profile must outlive this object, so
    // keep the result of BarPlanes() in a named variable rather than passing the call itself.
    explicit PlanesBg(const CCoordinateSystem_pArray& planes, const CProfilDaten* profile = nullptr)
        : planes_(planes), profile_(profile)
    {}
    CBgDaten* GetBgDaten() override { return nullptr; }
    int GetMaschinenTyp() const override { return 8; }
    CBasisEintragListe& GetBasisEintraege() override { return entries; }
    bool BasisEintragLoeschen(int, bool) override { return false; }
    const CProfilDaten* GetProfilDaten() const override { return profile_; }
    bool IstWandungserkennungEin() const override { return false; }
    int GetTeilabschnittIndex() const override { return 0; }
    // Reports no converted ID for any entry, and since the two status methods below discard their
    // input, this answer stays the same after a conversion.
    bool GetKonvertiertesMakroID(const CMakroEintrag&, std::string&) override { return false; }
    bool HatAltmakroDaten(const CMakroEintrag&) override { return true; }
    void SetKonvertiertesMakroStatus(const CMakroEintrag&, int) override {}
    void KonvertiertesMakroIDErneuern(const CMakroEintrag&) override {}
    CCamBgLink& GetCamBgLink() override { return *this; }
    int GetProgrammingPlaneCount() const override { return planes_.GetSize(); }
    // The index goes to the array unchecked; keep it from 0 to GetProgrammingPlaneCount() - 1.
    CCoordinateSystem* GetProgrammingPlane(int i) const override { return planes_[i]; }
    ParameterTabellen& GetBgTabellen() override { return tabellen; }
    CParameterArray& GetKopfParameter() override { return kopf; }
    int NaechsteEintragNummer() override { return 0; }
    // Reports success without renaming anything.
    bool RenameElementID(const std::string&, const std::string&) override { return true; }
    bool GetElementPointerFromID(const std::string&, CCamElementPointer&) override { return false; }
    bool DeleteMachineEntry(CCamMachineEntry*) override { return false; }

    CBasisEintragListe entries;
    ParameterTabellen tabellen;
    CParameterArray kopf;

private:
    const CCoordinateSystem_pArray& planes_;
    const CProfilDaten* profile_;
};

inline CCoordinateSystem_pArray BarPlanes()
{
    CCoordinateSystem_pArray planes;
    planes.InitCoordinateSystem_pArray(CVektor(0, 0, 0), CVektor(1450, 70, 80), nullptr);
    return planes;
}

}  // namespace macrotest
