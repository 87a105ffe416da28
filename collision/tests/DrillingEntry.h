#pragma once
// A machine entry as the interference regions, the safe positions and the
// generation need it: a drilling straight down on the top side of a profile,
// with its part and profile, the traverse range, the drill's tool place, the
// spindle contour of a housing (80 x 80, from 50 above the tool tip) over the
// drill box (10 x 10 x 50) and, for the safe positions, the machining unit
// and the profile-dimension table of its section. Shared by the collision
// and generation tests and the benchmarks.

#include <memory>

#include "collision/ContourSpindel.h"
#include "collision/tests/CollisionCheckOracle.h"
#include "jobs/BgDaten.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"
#include "machine/ToolData.h"
#include "machine/ToolPlace.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisEintrag.h"
#include "macros/ParameterEintrag.h"

namespace collisiontest {

// The profile-dimension table of a section that starts at Y 0, Z 0 and
// extends width in Y and height in Z.
inline CParameterArray SectionDimensions(double width, double height)
{
    CParameterArray dims(13, CParameterEintrag());
    dims[11].m_dWert = width;
    dims[12].m_dWert = height;
    return dims;
}

// The spindle contour of the drill at `tool`: the housing box 0 and the
// drill box 1 hanging under it.
inline std::unique_ptr<CContourSpindel> DrillContour(const CToolPlace& tool)
{
    auto c = std::make_unique<CContourSpindel>();
    c->m_nMaschinenTyp = 8;
    c->m_nEinheit = 0;
    CKollQuader drill = OracleBox(CVektor(-5, -5, 0), CVektor(5, 5, 50));
    drill.Einfuegvektor = CVektor(0, 0, 0);
    drill.IndexBezugsquader = 0;
    c->m_Quader = {OracleBox(CVektor(-40, -40, 50), CVektor(40, 40, 250)), drill};
    c->m_nId = 2;
    c->m_nWerkzeugQuader = 1;
    c->m_Werkzeugplatz = tool;
    return c;
}

struct DrillingShape {
    double x = 0.0, y = 0.0;
    double z0 = 0.0, z1 = 0.0;  // bottom and top of the drilling
    double length = 1000.0;     // profile length
    CToolPlace tool{1, 0, 8, 0, CToolPlace::kArtMagazine};
    // The section's dimension table; set, the entry is bound to unit 0 on
    // the top side so that its safe positions can be computed.
    CParameterArray* dims = nullptr;
};

// Makes e a drilling of this machine type from z1 down to z0 at (x, y).
// The spindle contour is made for the entry's swivel angles: set them
// before.
inline void MakeDrilling(CBasisEintrag& e, CBgDaten* bg, const CProfilDaten* profile, const DrillingShape& s)
{
    e.m_nMaschinenTyp = 8;
    e.m_bOffsetFest = true;
    e.SetBgDaten(bg);
    e.SetProfil(profile);
    e.m_BereichA.m_Min = e.m_VerfahrbereichMinRoh = CVektor(s.x, s.y, s.z0);
    e.m_BereichA.m_Max = e.m_VerfahrbereichMaxRoh = CVektor(s.x, s.y, s.z1);
    e.m_Start = CVektor(s.x, s.y, s.z1);
    e.m_Ende = CVektor(s.x, s.y, s.z0);
    e.m_Richtung = CVektor(0, 0, -1);
    e.m_dProfilLaenge = s.length;
    e.m_ToolData.m_AssignedPlace = s.tool;
    std::unique_ptr<CContourSpindel> contour = DrillContour(s.tool);
    CSchwenkwinkel angles;
    if (e.GetSchwenkwinkel(angles))
        contour->m_Schwenkwinkel = angles;
    e.SetSpindelkontur(std::move(contour));
    if (s.dims != nullptr) {
        e.m_nBearbeitungseinheit = 0;
        e.SetBearbeitungsseite(1);
        e.m_Umgebung.Tabelle(ParameterTabellen::P) = s.dims;
    }
}

// The part of the drillings: a 100 x 80 section, 1000 long (in the part's
// header, its profile and its dimension table), as the safe positions and
// the hold-down heights read it.
struct DrillingPart {
    DrillingPart()
    {
        header.m_strName = "100080.00";
        header.m_Kenndaten.m_dProfilLaenge = 1000.0;
        header.m_Kenndaten.m_KollisionskurveMax = CVektor(1000.0, 100.0, 80.0);
        bg.m_Profil.SetProfil(&header);
    }
    DrillingPart(const DrillingPart&) = delete;
    DrillingPart& operator=(const DrillingPart&) = delete;

    // A drilling of this part (shape.dims is set to the part's table).
    void Make(CBasisEintrag& e, DrillingShape shape)
    {
        shape.dims = &dims;
        MakeDrilling(e, &bg, &profile, shape);
    }

    CProfilDaten header;  // the part's profile data
    CBgDaten bg{8};
    RectangleProfile profile{0.0, 0.0, 100.0, 80.0};
    CParameterArray dims = SectionDimensions(100.0, 80.0);
};

// Lets the magazine place clamp a single profile against a fixed stop at x: its part
// then has the reference X x (the Y and Z of the place's base position).
inline void ClampAgainstStop(CMagazinplatz& place, double x)
{
    place.m_nAufspannArt = 1;
    place.m_dYMax = 1000.0;
    place.m_dZMax = 1000.0;
    place.m_nAnschlagTyp = 1;
    place.m_AnschlagPos = CVektor(x, 0.0, 0.0);
}

// The tool stock of the drilling tests: stock 0 of machine 8 with four
// places, the first a 5 mm drill; edit may change the records before they
// are set.
template <class Edit>
inline void DrillToolStock(CMachine& machine, Edit edit)
{
    auto stocks = std::make_unique<CToolStockManager>();
    stocks->m_nMaschine = 8;
    auto stock = std::make_unique<CToolStock>();
    stock->Init(8, 0, 4, 0);
    CToolDataArray tools;
    stock->GetAllToolData(tools);
    tools[0].m_dRadius1 = 5.0;
    tools[0].m_nWzTyp = 1;
    edit(tools);
    stock->SetAllToolData(tools);
    stocks->m_StockList.push_back(std::move(stock));
    machine.SetToolStockManager(std::move(stocks));
}

// The machine a caller holds while it computes safe positions: this
// machine's axis mask (X and Y left unset at the safety level for units 0
// and 1) and a fixed safety height of 150.
class HeldMachine : public CMachine {
public:
    bool GetUnitAxisMask(int& mask, int, int unitIndex) override
    {
        mask = 0xFFFF;
        if (unitIndex < 0 || unitIndex > 1)
            return false;
        mask = 0xFFFB;
        return true;
    }
    bool GetSafeValueFirst(double& value, CBasisEintrag*, int, int, int) override
    {
        value = 150.0;
        return true;
    }
};

}  // namespace collisiontest
