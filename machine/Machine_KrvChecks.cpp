// CMachine_Krv: hold-down heights, the safe swivel position, clamp checks and
// the machine's small answers.

#include <algorithm>
#include <cmath>

#include "foundation/KollQuader.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "machine/AxisBoundaries.h"
#include "machine/Bearbeitungseinheit_Krv.h"
#include "machine/ContourClamp.h"
#include "machine/ContourFactory.h"
#include "machine/MachineData_Krv.h"
#include "machine/MachineEntryFacts.h"
#include "machine/Machine_Krv.h"
#include "machine/ToolData.h"
#include "machine/UnitContour.h"
#include "platform/Text.h"

namespace {

constexpr double kAngleTolerance = 1e-5;
constexpr double kMoveThreshold = 0.1;

// The entry as the machine reads it; false without entry or reader.
bool ReadEntry(const CBasisEintrag* entry, krv::MachineEntryFacts& facts)
{
    return entry != nullptr && krv::ReadMachineEntry(*entry, facts);
}

}  // namespace

CMachineData_Krv* CMachine_Krv::OwnMachineData() const
{
    return g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetMachineData(m_nMaschine) : nullptr;
}

const CStoerkonturVariableArray* CMachine_Krv::OwnVariables() const
{
    CStoerkonturVariableArray* variables = nullptr;
    if (g_pGlobalMachineManager == nullptr || !g_pGlobalMachineManager->GetMachineVariables(variables, m_nMaschine))
        return nullptr;
    return variables;
}

// ---- Small answers ----------------------------------------------------------

bool CMachine_Krv::GetEntryOption(int& value, CBasisEintrag*)
{
    value = 1;
    return true;
}

bool CMachine_Krv::GetUnitAxisMask(int& mask, int, int unitIndex)
{
    mask = 0xFFFF;
    // An index equal to the number of units counts as valid, as callers
    // pass it for the last unit.
    if (unitIndex < 0 || unitIndex > m_Bearbeitungseinheiten.GetSize())
        return false;
    mask = 0xFFFB;
    return true;
}

bool CMachine_Krv::GetToolPlaceCode(const CToolPlace&, int& value)
{
    value = 0;
    return true;
}

bool CMachine_Krv::AdjustBasisEintrag(CBasisEintrag* entry)
{
    krv::MachineEntryFacts facts;
    if (!ReadEntry(entry, facts))
        return false;
    // The adjustments go by the entry's macro name.
    static constexpr const char* kFirst[] = {"B000024", "B000035"};
    static constexpr const char* kSecond[] = {"B000003", "B000017", "B000020", "B000022",
                                              "B000027", "B000032", "B000033"};
    const std::string& name = facts.macroName;
    for (const char* macro : kFirst)
        if (name == macro)
            return AdjustEntryB24(entry);
    for (const char* macro : kSecond)
        if (name == macro)
            return AdjustEntryVectors(entry);
    return false;
}

bool CMachine_Krv::ResetEntryUnit(CBasisEintrag* entry, int)
{
    return entry != nullptr && krv::SetMachineEntryUnit(*entry, 0);
}

bool CMachine_Krv::ResetEntryUnitAlt(CBasisEintrag* entry, int argument)
{
    return ResetEntryUnit(entry, argument);
}

bool CMachine_Krv::CheckMachiningRange(CBasisEintrag* entry)
{
    // True: the clamp-block logic makes a clamp-position copy of the entry.
    krv::MachineEntryFacts facts;
    if (OwnMachineData() == nullptr || !ReadEntry(entry, facts) || !facts.hasProfile)
        return true;
    CToolData tool;
    if (!GetToolData(facts.toolPlace, tool))
        return true;
    if (tool.m_nWzTyp == 8 || tool.m_nWzTyp < 1 || tool.m_nWzTyp > 9)
        return true;
    const int side = facts.side;
    return side < 1 || side > 6;
}

bool CMachine_Krv::CheckClampPositionsText(std::string& message)
{
    const CMachineData_Krv* data = OwnMachineData();
    if (data == nullptr)
        return false;
    const double v = data->m_Spannbock_X_Versatz;
    for (int i = 0; i < m_Spanneinheiten.GetSize(); ++i) {
        const CSpanneinheit* clamp = m_Spanneinheiten[i];
        if (clamp == nullptr)
            continue;
        const double p = clamp->m_dSpannposition;
        if (p < clamp->m_Verschiebposition_Min - v || p > clamp->m_Verschiebposition_Max + v) {
            message = LoadHostTextFormatted(kTextClampPosition, krv::Format("%d", i + 1));
            return false;
        }
    }
    return true;
}

bool CMachine_Krv::GetXRange(double& minimum, double& maximum)
{
    const CMachineData_Krv* data = OwnMachineData();
    if (data == nullptr || data->m_AxisBoundariesArray.empty())
        return false;
    minimum = data->m_AxisBoundariesArray.front().m_X_Min_Pos;
    maximum = data->m_AxisBoundariesArray.front().m_X_Max_Pos;
    return true;
}

bool CMachine_Krv::CheckSideVector(int& value, int side, const CVektor&, CBasisEintrag*)
{
    if (side != 3) {
        value = side;
        return true;
    }
    // Side 3 is translated by the face of the entry's profile box that the
    // direction meets; without that intersection there is no answer.
    return false;
}

bool CMachine_Krv::ResetVector(CVektor& out, int, int, int)
{
    out = CVektor(0.0, 0.0, 0.0);
    return true;
}

bool CMachine_Krv::GetStoerbereichMode(int& value, int)
{
    value = 0;
    return true;
}

bool CMachine_Krv::ReportBarFinished(const std::string&)
{
    return true;
}
bool CMachine_Krv::ReportPartFinished(const std::string&)
{
    return true;
}

bool CMachine_Krv::TakeEntrySpeed(CBasisEintrag* entry)
{
    krv::MachineEntryFacts facts;
    if (!ReadEntry(entry, facts))
        return false;
    const int i = facts.unit;
    if (i < 0 || i >= m_Bearbeitungseinheiten.GetSize())
        return false;
    auto* unit = dynamic_cast<CBearbeitungseinheit_Krv*>(GetUnitByIndex(i));
    if (unit == nullptr)
        return false;
    if (const int placeNr = krv::ReadMachineEntryPlaceNr(*entry, *this); placeNr != -1)
        unit->m_nMagazinplatzNr = placeNr;
    return CMachine::TakeEntrySpeed(entry);
}

// ---- Hold-down heights --------------------------------------------------------

bool CMachine_Krv::GetHoldDownHeightForRange(double x1, double x2, double& z, double& y)
{
    const CMachineData_Krv* data = OwnMachineData();
    const CStoerkonturVariableArray* variables = OwnVariables();
    if (data == nullptr || variables == nullptr)
        return false;
    const double h0 = data->m_fNiederhalter_max_Z_Ueberstand;
    double nullY = 0.0;
    double nullZ = 0.0;
    if (!variables->GetWert(&nullY, "SpannbockNullpunkt_Y", 1) ||
        !variables->GetWert(&nullZ, "SpannbockNullpunkt_Z", 1))
        return false;
    const double y0 = nullY + m_Referenzvektor.y;

    for (const auto& clamp : m_Spanneinheiten) {
        if (!clamp)
            continue;
        const double p = clamp->m_dSpannposition;
        if (p < x1 || p > x2)
            continue;
        bool covered = false;
        for (const auto& place : m_Magazinplaetze) {
            if (!place || !place->IsOccupied())
                continue;
            const double x = place->GetReferencePosition().x;
            if (x <= p && p <= x + place->GetProfileWidth()) {
                covered = true;
                break;
            }
        }
        if (!covered) {
            z = h0 + kHoldDownClampHeight + nullZ;
            break;
        }
    }
    z = std::max(z, data->m_Spannbock_max_Z_Max);
    for (const auto& place : m_Magazinplaetze) {
        if (!place || !place->IsOccupied())
            continue;
        const CVektor r = place->GetReferencePosition();
        const double w = place->GetProfileWidth();
        if (r.x <= x2 && r.x + w >= x1) {
            z = std::max(z, h0 + r.z + place->GetProfileHeight());
            y = std::max(y, y0 - r.y);
        }
    }
    double maxZ = 0.0;
    if (!variables->GetWert(&maxZ, "Max_Z_Pos_Nierderhalter", 1))
        return false;
    z = std::min(z, h0 + maxZ);
    return true;
}

bool CMachine_Krv::PlaceOfEntry(CBasisEintrag* entry, int& index) const
{
    index = 0;
    if (entry != nullptr) {
        krv::MachineEntryFacts facts;
        if (!krv::ReadMachineEntry(*entry, facts))
            return false;
        index = facts.placeIndex;
    }
    if (index == -1)
        index = 0;
    return index >= 0 && index < m_Magazinplaetze.GetSize();
}

bool CMachine_Krv::GetHoldDownHeight(double& z, CBasisEintrag* entry1, CBasisEintrag* entry2, bool withRange, int value)
{
    const CMachineData_Krv* data = OwnMachineData();
    CStoerkonturVariableArray* variables = nullptr;
    if (data == nullptr || g_pGlobalMachineManager == nullptr ||
        !g_pGlobalMachineManager->GetMachineVariables(variables, m_nMaschine))
        return false;
    const double h0 = data->m_fNiederhalter_max_Z_Ueberstand;
    std::string passed = krv::Format("%d", value);

    // Each entry is read once: its place (as PlaceOfEntry gives it) and its
    // point, the place reference position + the entry's start position.
    struct Read {
        krv::MachineEntryFacts facts;
        int place = 0;
        CVektor point;
    };
    auto read = [&](const CBasisEintrag& entry, Read& out) {
        if (!krv::ReadMachineEntry(entry, out.facts))
            return false;
        out.place = out.facts.placeIndex == -1 ? 0 : out.facts.placeIndex;
        if (out.place < 0 || out.place >= m_Magazinplaetze.GetSize())
            return false;
        CVektor r;
        if (!GetPlaceReferencePosition(r, out.facts.bg, out.place, 0, variables, passed))
            return false;
        out.point = r + out.facts.position;
        return true;
    };

    if (entry1 == nullptr && m_Magazinplaetze.GetSize() <= 0)
        return false;
    CVektor p1(0.0, 0.0, 0.0);
    if (entry1 != nullptr) {
        Read first;
        if (!read(*entry1, first))
            return false;
        p1 = first.point;
        if (first.facts.hasProfile)
            z = (first.facts.profileMaxZ - first.facts.profileMinZ) + h0 + (p1.z + first.facts.profileMinZ);
    }
    z = std::max(z, data->m_Spannbock_max_Z_Max);

    if (withRange) {
        if (data->m_AxisBoundariesArray.empty())
            return false;
        double x1 = data->m_AxisBoundariesArray.front().m_X_Min_Pos;
        double x2 = data->m_AxisBoundariesArray.front().m_X_Max_Pos;
        if (entry2 != nullptr) {
            Read second;
            if (!read(*entry2, second))
                return false;
            x1 = std::min(p1.x, second.point.x);
            x2 = std::max(p1.x, second.point.x);
        }
        double y = 0.0;
        if (!GetHoldDownHeightForRange(x1, x2, z, y))
            return false;
    }
    double maxZ = 0.0;
    if (!variables->GetWert(&maxZ, "Max_Z_Pos_Nierderhalter", 1))
        return false;
    z = std::min(z, h0 + maxZ);
    return true;
}

// ---- Safe swivel position -------------------------------------------------------

bool CMachine_Krv::GetSafeSwivelPosition(CVektor& out, int unitIndex, const CSchwenkwinkel& angles, CVektor* target)
{
    CBearbeitungseinheit* unit = GetUnitByIndex(unitIndex);
    CUnitContour* contour = unit != nullptr ? unit->GetKontur() : nullptr;
    if (contour != nullptr && !krv::IsModelUnitContour(*contour))
        contour = nullptr;
    const CMachineData_Krv* data = OwnMachineData();
    if (contour == nullptr || data == nullptr || OwnVariables() == nullptr)
        return false;
    const CSchwenkwinkel current = unit->m_Schwenkwinkel;
    const double dA = angles.A - current.A;
    out = CVektor(CVektor::kUndefiniert, CVektor::kUndefiniert, data->m_Z_SicherheitAbsolut);

    CVektor move(0.0, 0.0, 0.0);
    bool moves = false;
    if (target != nullptr) {
        const CVektor& p = unit->m_Position;
        if (p.x == CVektor::kUndefiniert)
            target->x = CVektor::kUndefiniert;
        if (p.y == CVektor::kUndefiniert)
            target->y = CVektor::kUndefiniert;
        if (p.z == CVektor::kUndefiniert)
            target->z = CVektor::kUndefiniert;
        move = CVektor(target->x == CVektor::kUndefiniert ? 0.0 : target->x - p.x,
                       target->y == CVektor::kUndefiniert ? 0.0 : target->y - p.y,
                       target->z == CVektor::kUndefiniert ? 0.0 : target->z - p.z);
        moves = move.Betrag() > kMoveThreshold;
    }

    std::vector<CKollQuader> boxes;
    auto collect = [&](const CUnitContour& c) {
        for (const CKollQuader& box : c.m_Quader)
            if (box.QuaderTyp & kQuaderSpindel)
                boxes.push_back(box);
    };
    collect(*contour);

    std::unique_ptr<CBearbeitungseinheit> swivelled;
    if (std::fabs(dA) > kAngleTolerance) {
        const int k = contour->GetWerkzeugQuader();
        const int r = contour->GetIndexQuader0();
        if (k < 0 || k >= static_cast<int>(contour->m_Quader.size()))
            return false;
        const CKollQuader& box = contour->m_Quader[static_cast<std::size_t>(k)];
        CVektor offset(0.0, 0.0, 0.0);
        if (r >= 0 && r < static_cast<int>(contour->m_Quader.size()))
            offset = box.Einfuegvektor - contour->m_Quader[static_cast<std::size_t>(r)].Einfuegvektor;
        CKollQuader envelope;
        CKollQuaderArray slices;
        if (!box.HuellquaderDrehungAB(envelope, &slices, offset * -1.0, dA, current.B))
            return false;
        swivelled = std::make_unique<CBearbeitungseinheit_Krv>(*unit);
        if (!swivelled->SetSchwenkwinkel(this, angles, 0, false))
            return false;
        if (swivelled->GetKontur() != nullptr)
            collect(*swivelled->GetKontur());
    }

    double xMin = 1e300;
    double xMax = -1e300;
    for (CKollQuader& box : boxes) {
        if (moves)
            box.InBewegungsrichtungVerlaengern(move);
        CVektor mn;
        CVektor mx;
        box.GetMinMax(mn, mx);
        xMin = std::min(xMin, mn.x);
        xMax = std::max(xMax, mx.x);
    }
    if (!boxes.empty()) {
        double z = out.z;
        double y = 0.0;
        if (!GetHoldDownHeightForRange(xMin, xMax, z, y))
            return false;
    }
    return true;
}

// ---- Clamp contour --------------------------------------------------------------

bool CMachine_Krv::GetClampContour(std::vector<std::unique_ptr<CContourClamp>>& contours, int& index,
                                   const std::vector<const CProfilDaten*>& profiles, int value,
                                   CContourClampCache* cache)
{
    index = -1;
    // A machine without clamping units has no first clamp to copy.
    if (m_Spanneinheiten.IsEmpty() || m_Spanneinheiten[0] == nullptr)
        return false;
    (void)value;  // passed on to the contour, which takes no such value
    std::unique_ptr<CContourClamp> contour = krv::NewModelClampContour();
    if (contour == nullptr)
        return false;
    CSpanneinheit clamp(*m_Spanneinheiten[0]);
    // The contour stands at clamp position 0, wherever the first clamp is
    // now: the interference regions measure their clamp records from its X
    // bounds, and those records are clamp positions.
    clamp.m_dSpannposition = 0.0;
    if (!contour->KonturAusDatenErzeugen(clamp, 0, profiles, m_Referenzvektor, nullptr, cache))
        return false;
    contours.push_back(std::move(contour));
    return true;
}
