#pragma once
// The part machining that a macro conversion writes into, for the tests and
// benchmarks of the conversion: the entries, the parameter tables W, G, P and
// U with their usual sizes, the header parameters, the bar's programming
// planes and numbered entries. Which profile it names, whether its walls are
// detected and the id of a converted macro are the caller's.

#include <string>
#include <utility>
#include <vector>

#include "camdata/TwinCoordinateSystem.h"
#include "jobs/BgDaten.h"
#include "macros/BasisEintragListe.h"
#include "macros/ConvertMacro.h"
#include "macros/MakroEintrag.h"
#include "macros/tests/EntryListPart.h"

namespace jobtest {

class ConvertTargetBg : public macrotest::EntryListPart<CConvertMacroBg>, public CCamBgLink {
public:
    ConvertTargetBg(CBgDaten* bg, const CCoordinateSystem_pArray& planes, std::string convertedId)
        : EntryListPart(std::move(convertedId)), bg_(bg), planes_(planes)
    {
        w.resize(24);
        g.resize(40);
        p.resize(14);
        kopf.resize(24);
        tabellen.Tabelle(ParameterTabellen::W) = &w;
        tabellen.Tabelle(ParameterTabellen::G) = &g;
        tabellen.Tabelle(ParameterTabellen::P) = &p;
        tabellen.Tabelle(ParameterTabellen::U) = &u;
    }

    CBgDaten* GetBgDaten() override { return bg_; }
    const CProfilDaten* GetProfilDaten() const override { return profileOfTheBg ? bg_->m_Profil.GetProfil() : nullptr; }
    bool IstWandungserkennungEin() const override { return walls; }

    CCamBgLink& GetCamBgLink() override { return *this; }
    int GetProgrammingPlaneCount() const override { return planes_.GetSize(); }
    CCoordinateSystem* GetProgrammingPlane(int i) const override { return planes_[i]; }
    ParameterTabellen& GetBgTabellen() override { return tabellen; }
    CParameterArray& GetKopfParameter() override { return kopf; }
    int NaechsteEintragNummer() override { return ++counter; }

    bool RenameElementID(const std::string&, const std::string&) override { return true; }
    bool GetElementPointerFromID(const std::string&, CCamElementPointer&) override { return false; }
    bool DeleteMachineEntry(CCamMachineEntry* entry) override
    {
        for (int i = 0; i < entries.GetSize(); ++i)
            if (entries[i] == entry)
                return BasisEintragLoeschen(i, true);
        return false;
    }

    CParameterArray w, g, p, u, kopf;
    ParameterTabellen tabellen;
    int counter = 0;
    bool walls = false;
    bool profileOfTheBg = false;  // the profile is the BG's, else none

private:
    CBgDaten* bg_;
    const CCoordinateSystem_pArray& planes_;
};

}  // namespace jobtest
