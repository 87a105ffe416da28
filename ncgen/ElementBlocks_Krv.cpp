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
#include "ncgen/NcWriter.h"
#include "platform/Text.h"

namespace {

constexpr double kUnset = CVektor::kUndefiniert;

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
    for (const CDatenSpanneinheit& d : element.m_Daten) {
        WriteNcLine(file, n, "G53 G0 D0 X=%.3f", current[static_cast<std::size_t>(d.m_nIndex)] + data->m_Dornversatz_X);
        WriteNcLine(file, n, "R521=%d", d.m_nIndex + 1);
        WriteNcLine(file, n, "R520=%.3f", d.m_dPosition + data->m_Dornversatz_X);
        WriteNcLine(file, n, "L POSVICE.CSH");
    }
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
    WriteNcLine(file, n, "R392=%.3f", -v.x);
    WriteNcLine(file, n, "R393=%.3f", -v.y);
    WriteNcLine(file, n, "R394=%.3f", -v.z);
    WriteNcLine(file, n, "G304 CNC");
    WriteUnitFrame(file, n, copy);
    WriteNcLine(file, n, "G304 CNC");
    double a = std::fmod(360.0 - element.m_dA, 360.0);
    if (a < 0.0)
        a += 360.0;
    WriteNcLine(file, n, "D0 A=%.2f", a);
    const CVektor& t = element.m_Zielposition;
    if (element.m_bVerfahren && (t.x != kUnset || t.y != kUnset || t.z != kUnset)) {
        WriteNcFormatted(file, "N%ld", NextBlockNumber(n));
        WriteNcText(file, element.m_bTeilekoordinaten ? " G00 " : " G53 G00 ");
        if (t.x != kUnset)
            WriteNcFormatted(file, "X=%.3f ", t.x);
        if (t.y != kUnset)
            WriteNcFormatted(file, "Y=%.3f ", t.y);
        if (t.z != kUnset)
            WriteNcFormatted(file, "Z=%.3f ", t.z);
    }
    WriteNcText(file, "\n");
    return WriteNcLine(file, n, "G304 CNC");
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
    WriteNcLine(file, n, "R611=%d", place);
    WriteNcLine(file, n, "R507=%.3f", tool.m_dLaenge1);
    WriteNcLine(file, n, "R508=%.3f", radius);
    WriteNcLine(file, n, "L CAMBIOUT.CSH");
    CBearbeitungseinheit_Krv* first = FirstUnitKrv(machine);
    if (first == nullptr)
        return false;
    CBearbeitungseinheit_Krv copy(*first);
    if (!copy.ChangeTool(machine, m_Werkzeugplatz, CSchwenkwinkel(CSchwenkwinkel::kUnset, 90.0, 0.0),
                         CVektor(kUnset, kUnset, kUnset), 1))
        return false;
    const CVektor t = copy.GetToolPosition();
    WriteNcLine(file, n, "G304 CNC");
    WriteNcLine(file, n, "R392=%.3f", -t.x);
    WriteNcLine(file, n, "R393=%.3f", -t.y);
    WriteNcLine(file, n, "R394=%.3f", -t.z);
    WriteUnitFrame(file, n, copy);
    return WriteNcLine(file, n, "G304 CNC");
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
bool WriteMotionBlocks(const CBasisEintrag& e, CNcFile& file, int32_t& n, MotionError& error)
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
            WriteNcLine(file, n, "R%d=%.3f", code, v);
        } else if (code == 1000 || code == 1019 || code == 1020 || code == 1021 || code == 1022 || code == 1028) {
            // not written
        } else if (code == kFeed) {
            WriteNcLine(file, n, "F%.1f", v);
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
            WriteNcLine(file, n, "G01 X%.3f Y%.3f Z%.3f", val(kX), val(kY), val(kZ));
            std::fill(std::begin(given), std::end(given), false);
        }
        bool dir = has(kDirection);
        bool xy = has(kI) && has(kJ) && has(kEndX) && has(kEndY) && dir;
        bool xz = has(kI) && has(kK) && has(kEndX) && has(kEndZ) && dir;
        bool yz = has(kJ) && has(kK) && has(kEndY) && has(kEndZ) && dir;
        if (xy || xz || yz) {
            // "G%02d" and each given word, in one numbered block.
            auto word = [&file](bool present, NcFormatFor<double> format, double x) {
                if (present)
                    WriteNcFormatted(file, format, x);
            };
            WriteNcFormatted(file, "N%ld G%02d", NextBlockNumber(n), g);
            word(has(kI), " I%.3f", val(kI));
            word(has(kJ), " J%.3f", val(kJ));
            word(has(kK), " K%.3f", val(kK));
            word(has(kI), " X%.3f", val(kEndX));
            word(has(kJ), " Y%.3f", val(kEndY));
            word(has(kK), " Z%.3f", val(kEndZ));
            WriteNcText(file, "\n");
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
    WriteNcLine(file, n, "R500=%d", tool.m_nExtra5);
    if (tool.m_nExtra6 != 0)
        WriteNcLine(file, n, "$M07");
    if (tool.m_nExtra7 != 0)
        WriteNcLine(file, n, "$M08");
    const bool b21 = e.GetBasiselementName() == "B000021";
    if (b21) {
        int side = e.GetBearbeitungsseite();
        int plane = (side == 1 || side == 3)   ? 17
                    : (side == 2 || side == 4) ? 18
                    : (side == 5 || side == 6) ? 19
                                               : side;
        WriteNcLine(file, n, "G%02d", plane);
    }
    MotionError motion;
    if (!WriteMotionBlocks(e, file, n, motion)) {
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
        WriteNcLine(file, n, "R395=%.2f", a);
        WriteNcLine(file, n, "R396=%.2f", b);
        WriteNcLine(file, n, "R397=%.2f", c);
        WriteNcLine(file, n, "R621=1");
        WriteNcLine(file, n, "<ANR=R395>");
        WriteNcLine(file, n, "<AN2=R396>");
        WriteNcLine(file, n, "<AN3=R397>");
        WriteNcLine(file, n, "L DRTXYZ");
        WriteNcLine(file, n, "L %s", subprogram.c_str());
        WriteNcLine(file, n, "<DTC:OFF>");
        WriteNcLine(file, n, "R621=0");
    }
    WriteNcLine(file, n, "$M09");
    if (b21)
        WriteNcLine(file, n, "G17");
    WriteNcText(file, "\n");
    return true;
}
