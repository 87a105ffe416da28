// The NC blocks of this machine's clamp positioning, head swivel, tool change
// and machining-entry elements.
//
// Tool records are read from the machine copy that is being written: the
// generation thread never reads the shared machine without its lock.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "camdata/CoordinateSystem.h"
#include "collision/ContourSpindel.h"
#include "foundation/HostLink.h"
#include "frame/MachineIdentifier.h"
#include "machine/Bearbeitungseinheit_Krv.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcDialect.h"
#include "platform/Text.h"

namespace {

constexpr double kUnset = CVektor::kUndefiniert;

// The axes of t that have a value.
NcAxisWords RapidTarget(const CVektor& t)
{
    auto given = [](double v) { return v != kUnset ? std::optional<double>(v) : std::nullopt; };
    return {given(t.x), given(t.y), given(t.z)};
}

}  // namespace

bool WriteClampPositioning(const CElementSpanneinheit& element, CMachine* machine, CNcFile& file, int32_t& n)
{
    const CMachineData* data = krv::GetMachineDataOf(CMachineIdentifier::kTypeKrv);
    if (data == nullptr || machine == nullptr)
        return false;
    std::vector<double> current;
    machine->GetSpannbockPositionen(current);
    // A record whose clamp is not on this machine is refused before any block
    // is written: a partial positioning would move the wrong clamp.
    for (const CDatenSpanneinheit& d : element.m_Daten)
        if (d.m_nIndex < 0 || d.m_nIndex >= static_cast<int>(current.size()))
            return false;
    NcDialect nc(file, n);
    for (const CDatenSpanneinheit& d : element.m_Daten)
        nc.ClampPosition(current[static_cast<std::size_t>(d.m_nIndex)] + data->m_Dornversatz_X, d.m_nIndex + 1,
                         d.m_dPosition + data->m_Dornversatz_X);
    return true;
}

bool WriteHeadSwivel(const CElementKopfschwenken& element, CMachine* machine, CNcFile& file, int32_t& n)
{
    CBearbeitungseinheit_Krv* unit = FirstUnitKrv(machine);
    // The head turns about A only: a swivel without its A angle would be
    // written as a turn to a meaningless angle, so it is refused.
    if (unit == nullptr || element.m_dA == CSchwenkwinkel::kUnset)
        return false;
    CToolData tool;
    machine->GetToolData(unit->GetToolPlace(), tool);  // an empty record builds the bare spindle
    CBearbeitungseinheit_Krv copy(*unit);
    CContourSpindel* contour = krv::SpindleContour(copy.GetKontur());
    if (contour == nullptr ||
        !contour->KonturErzeugen(machine, tool, CSchwenkwinkel(element.m_dA, element.m_dB, element.m_dC), 0))
        return false;
    int box = contour->GetWerkzeugQuader();
    if (box < 0 || box >= static_cast<int>(contour->m_Quader.size()))
        return false;
    const CVektor v = contour->m_Quader[static_cast<std::size_t>(box)].Einfuegvektor;
    NcDialect nc(file, n);
    nc.ToolReference(CVektor(-v.x, -v.y, -v.z));
    nc.FrameChangeMark();
    WriteUnitFrame(nc, copy);
    nc.FrameChangeMark();
    double a = std::fmod(360.0 - element.m_dA, 360.0);
    if (a < 0.0)
        a += 360.0;
    nc.SwivelA(a);
    const CVektor& t = element.m_Zielposition;
    if (element.m_bVerfahren && (t.x != kUnset || t.y != kUnset || t.z != kUnset))
        nc.Rapid(RapidTarget(t), element.m_bTeilekoordinaten, true);
    else
        nc.EmptyLine();
    nc.FrameChangeMark();
    return true;
}

bool CElementWerkzeugwechsel_Krv::WriteNc(CMachine* machine, CNcFile& file, int32_t& n, int, bool)
{
    const CMachineData* data = krv::GetMachineDataOf(-1);
    if (data == nullptr || machine == nullptr)
        return false;
    CToolStock stock;
    if (!machine->GetToolStock(m_Werkzeugplatz.m_nStockNr, stock))
        return false;
    CToolData tool;
    if (!stock.GetToolData(m_Werkzeugplatz, tool))
        return false;
    double radius = tool.m_dRadius1;
    if ((tool.m_nWzTyp == 3 || tool.m_nWzTyp == 9) && m_Werkzeugplatz.m_nZusatz == 2)
        radius = tool.m_dRadius2;
    int place = m_Werkzeugplatz.m_nArt == CToolPlace::kArtMagazine ? m_Werkzeugplatz.GetStockPlaceNr() : 21;
    NcDialect nc(file, n);
    nc.ToolChange(place, tool.m_dLaenge1, radius);
    CBearbeitungseinheit_Krv* first = FirstUnitKrv(machine);
    if (first == nullptr)
        return false;
    CBearbeitungseinheit_Krv copy(*first);
    if (!copy.ChangeTool(machine, m_Werkzeugplatz, CSchwenkwinkel(CSchwenkwinkel::kUnset, 90.0, 0.0),
                         CVektor(kUnset, kUnset, kUnset), 1))
        return false;
    const CVektor t = copy.GetToolPosition();
    nc.FrameChangeMark();
    nc.ToolReference(CVektor(-t.x, -t.y, -t.z));
    WriteUnitFrame(nc, copy);
    nc.FrameChangeMark();
    return true;
}

namespace {

// Target codes of the NC parameters that make motion blocks.
enum : int {
    kFeed = 1001,
    kX = 1005,
    kY = 1006,
    kZ = 1007,
    kI = 1008,
    kJ = 1009,
    kK = 1010,
    kDirection = 1011,
    kEndX = 1012,
    kEndY = 1013,
    kEndZ = 1014,
    kOnce100 = 1015,
};

// Reports a motion error to the host at once, with an empty text.
// A motion error of the entry's NC parameters: number and kind.
struct MotionError {
    int number = 0;
    int kind = 0;
};

// The offset of the entry's unit in the coordinates of its NC sub-program;
// false for a machining side outside 1 to 6.
bool TransformSubprogramOffset(const CBasisEintrag& e, const CVektor& reference, double a, double b, double c,
                               CVektor& o)
{
    CVektor p = reference + o;
    p.Drehung_A(-a);
    p.Drehung_B(-b);
    p.Drehung_C(-c);
    switch (e.GetBearbeitungsseite()) {
    case 1: break;
    case 2: p.Drehung_A(90.0); break;
    case 3: p.Drehung_A(180.0); break;
    case 4: p.Drehung_A(270.0); break;
    case 5: p.Drehung_B(270.0); break;
    case 6: p.Drehung_B(90.0); break;
    default: return false;
    }
    o = p - reference;
    switch (e.GetBearbeitungsseite()) {
    case 2: o.y = -o.y; break;
    case 3:
        o.y = -o.y;
        o.z = -o.z;
        break;
    case 4:
    case 6: o.z = -o.z; break;
    case 5: o.x = -o.x; break;
    default: break;
    }
    return true;
}

// The motion blocks of the entry's NC parameters. A parameter given twice,
// a second value of 100 or more for code 1015 or an unknown code is a motion
// error: the blocks would leave moves out, so writing stops with it.
bool WriteMotionBlocks(const CBasisEintrag& e, NcDialect& nc, MotionError& error)
{
    CVektor o = e.GetOffset();
    const CParameterArray& parameters = e.GetNcParameter();
    if (!e.GetNcUnterprogramm().empty()) {
        double a = 0.0, b = 0.0, c = 0.0;
        ComputeRotationAnglesFromVectors(e.GetRichtungsvektor(), e.GetReferenzvektor(), a, b, c);
        if (!TransformSubprogramOffset(e, e.m_Bezugspunkt, a, b, c, o))
            return false;
    }
    // Given marks per code 1005..1014, and whether code 1015 took its one
    // value of at least 100.
    bool given[10] = {};
    double value[10] = {};
    bool once100 = false;
    int g = -1;
    auto has = [&](int code) { return given[code - kX]; };
    auto val = [&](int code) { return value[code - kX]; };
    for (const CParameterEintrag& q : parameters) {
        double v = q.m_dWert;
        if (q.m_nAchse == 20)
            v += o.x;
        else if (q.m_nAchse == 22)
            v += o.y;
        else if (q.m_nAchse == 24)
            v += o.z;
        const int code = q.m_nQuellIndex;
        if (code < 1000) {
            nc.Parameter(code, v);
        } else if (code == 1000 || code == 1019 || code == 1020 || code == 1021 || code == 1022 || code == 1028) {
            // not written
        } else if (code == kFeed) {
            nc.Feed(v);
        } else if (code >= kX && code <= kEndZ) {
            static const int kTwice[10] = {15003, 15004, 15005, 15009, 15010, 15011, 15012, 15006, 15007, 15008};
            if (code == kDirection && v != 0.0 && v != 1.0)
                continue;
            if (has(code)) {
                error = {kTwice[code - kX], 71};
                return false;
            }
            given[code - kX] = true;
            value[code - kX] = v;
            if (code == kDirection) {
                bool m = v == (e.IstGespiegelt() ? 1.0 : 0.0);
                switch (e.GetBearbeitungsseite()) {
                case 2:
                case 3:
                case 5: g = m ? 2 : 3; break;
                case 1:
                case 4:
                case 6: g = m ? 3 : 2; break;
                default: g = static_cast<int>(v); break;
                }
            }
        } else if (code == kOnce100) {
            if (v >= 100.0) {
                if (once100) {
                    error = {15002, 71};
                    return false;
                }
                once100 = true;
            }
        } else {
            error = {15014, 70};
            return false;
        }
        if (has(kX) && has(kY) && has(kZ)) {
            nc.Linear(val(kX), val(kY), val(kZ));
            std::fill(std::begin(given), std::end(given), false);
        }
        bool dir = has(kDirection);
        bool xy = has(kI) && has(kJ) && has(kEndX) && has(kEndY) && dir;
        bool xz = has(kI) && has(kK) && has(kEndX) && has(kEndZ) && dir;
        bool yz = has(kJ) && has(kK) && has(kEndY) && has(kEndZ) && dir;
        if (xy || xz || yz) {
            // The end word of an axis stands where its centre word does.
            static constexpr int kCentre[] = {kI, kJ, kK};
            static constexpr int kEnd[] = {kEndX, kEndY, kEndZ};
            NcArc arc;
            arc.direction = g;
            for (std::size_t k = 0; k < 3; ++k) {
                if (has(kCentre[k])) {
                    arc.centre[k] = val(kCentre[k]);
                    arc.end[k] = val(kEnd[k]);
                }
            }
            nc.Arc(arc);
            std::fill(std::begin(given), std::end(given), false);
        }
    }
    return true;
}

}  // namespace

bool CElementBasisEintrag_Krv::WriteNc(CMachine* machine, CNcFile& file, int32_t& n, int, bool)
{
    m_WriteError.Reset();
    const CBasisEintrag& e = m_BasisEintrag;
    CToolData tool;
    if (machine == nullptr || !machine->GetToolData(e.GetWerkzeugplatz(), tool))
        return false;
    const std::string& subprogram = e.GetNcUnterprogramm();
    // A sub-program name from a script file becomes an "L" call: only a plain
    // name may reach the program, never a second block.
    if (!subprogram.empty() && !IsSafeNcSubprogramName(subprogram))
        return false;
    // The coolant fields of the tool record: value, switch 1 and switch 2.
    NcDialect nc(file, n);
    nc.IntParameter(500, tool.m_nExtra5);
    if (tool.m_nExtra6 != 0)
        nc.MFunction(7);
    if (tool.m_nExtra7 != 0)
        nc.MFunction(8);
    const bool b21 = e.GetBasiselementName() == "B000021";
    if (b21) {
        int side = e.GetBearbeitungsseite();
        int plane = (side == 1 || side == 3)   ? 17
                    : (side == 2 || side == 4) ? 18
                    : (side == 5 || side == 6) ? 19
                                               : side;
        nc.Plane(plane);
    }
    MotionError motion;
    if (!WriteMotionBlocks(e, nc, motion)) {
        m_WriteError.Reset();
        m_WriteError.m_FehlerDaten.m_nFehlerNr = motion.number;
        m_WriteError.m_FehlerDaten.m_nGruppe = motion.kind;
        return false;
    }
    if (!subprogram.empty()) {
        double a = 0.0, b = 0.0, c = 0.0;
        ComputeRotationAnglesFromVectors(e.GetRichtungsvektor(), e.GetReferenzvektor(), a, b, c);
        if (a > 180.0)
            a -= 360.0;
        nc.RotatedCall(a, b, c, subprogram);
    }
    nc.MFunction(9);
    if (b21)
        nc.Plane(17);
    nc.EmptyLine();
    return true;
}
