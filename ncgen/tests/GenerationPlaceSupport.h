#pragma once
// The pieces of a magazine place that the generation tests and benchmark
// build the same way: the part, the place with it clamped against its own stop,
// the clamp element that moves a clamp, and the zero-point inputs (X, Y, Z)
// of a machining entry.

#include <memory>
#include <string>

#include "collision/tests/DrillingEntry.h"
#include "foundation/Vektor.h"
#include "machine/Anschlag.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"
#include "machine/PlaceContent.h"
#include "macros/BasisEintrag.h"
#include "macros/ParameterEintrag.h"
#include "ncgen/ElementBase.h"
#include "ncgen/WorkflowData.h"

namespace nctest {

// The part on a place of the generation tests: BG "BG000001.001" without a
// profile record, of the profile width Width.
template <int Width>
class PartOfWidth : public CPlaceContent {
public:
    std::unique_ptr<CPlaceContent> Clone() const override { return std::make_unique<PartOfWidth>(*this); }
    std::string GetBgName() const override { return "BG000001.001"; }
    CProfilDaten* GetProfilDaten() const override { return nullptr; }
    bool GetProfileWidth(double& width) const override
    {
        width = Width;
        return true;
    }
};

// Place 0 at X 200 with a stop of its own (this machine builds one stop per
// place), occupied by the part against the stop; zero-point register
// `zeroPoint` is set for the first zero point.
template <class Part>
std::unique_ptr<CMagazinplatz> PlaceWithPartAtStop(CMachine& machine, int zeroPoint)
{
    auto place = std::make_unique<CMagazinplatz>();
    place->m_nPlatzNr = 0;
    place->m_nAnschlagIndex = machine.m_Anschlaege.Add(std::make_unique<CAnschlag>());
    place->m_nBelegt = 1;
    place->m_Position = CVektor(200.0, 0.0, 0.0);
    collisiontest::ClampAgainstStop(*place, 200.0);
    place->m_pTeilabschnitt = std::make_unique<Part>();
    place->m_Nullpunkte[0] = {true, zeroPoint};
    return place;
}

// The clamp element of channel 1, order 1, that moves clamp 1 to position.
inline CElementSpanneinheit_Krv ClampElement(double position, int workGroup = -1)
{
    CElementSpanneinheit_Krv clamp;
    clamp.m_nKanal = 1;
    clamp.m_nAuftrag = 1;
    clamp.m_nArbeitsgruppe = workGroup;
    CDatenSpanneinheit r;
    r.m_nIndex = 1;
    r.m_dPosition = position;
    clamp.m_Daten = {r};
    return clamp;
}

// The entry's zero-point inputs: X at x, Y 10 and Z 12.
inline void SetZeroPointInputs(CBasisEintrag& entry, double x)
{
    CParameterEintrag px, py, pz;
    px.m_nQuellIndex = 1005;
    px.m_dWert = x;
    py.m_nQuellIndex = 1006;
    py.m_dWert = 10.0;
    pz.m_nQuellIndex = 1007;
    pz.m_dWert = 12.0;
    entry.Tabelle(4) = {px, py, pz};
}

}  // namespace nctest
