/*
 * Tracks one machining unit's position, head angles, tool place and interference contour and keeps
 * them consistent. Unit position and contour position differ by the tool offset: contour = unit
 * position - offset. Changing the tool stores the place, rebuilds the contour through the swivel
 * step, which yields a new offset, and then moves the unit with that offset. Extents and the tool
 * axis are derived from the contour on request. Readers can share one cached copy of the contour,
 * which has to be dropped before the contour changes.
 */
#include "machine/Bearbeitungseinheit.h"

#include <span>

#include "foundation/KollQuader.h"
#include "machine/AxisBoundaries.h"
#include "machine/Machine.h"
#include "machine/MachineDataOf.h"
#include "machine/ToolData.h"

IMPLEMENT_DYNCREATE(CBearbeitungseinheit, CObject)

namespace {
// A move whose length is at or below this leaves position and contour untouched.
constexpr double kPositionTolerance = 1e-5;
constexpr double kAngleTolerance = 1e-5;

CBearbeitungseinheit::MFunktionen Group(const char* a, const char* b, const char* c)
{
    CBearbeitungseinheit::MFunktionen g;
    g.strM = {a, b, c};
    return g;
}
}  // namespace

// The three groups receive their texts here; nWert stays 0 in each.
CBearbeitungseinheit::CBearbeitungseinheit()
    : m_MFunktionen{Group("M60", "M61", "M90"), Group("M62", "M63", "M92"), Group("M64", "M65", "M94")}
{}

CBearbeitungseinheit::CBearbeitungseinheit(int machineKey) : CBearbeitungseinheit()
{
    m_nMaschine = machineKey;
}

// Delegating first gives the copy its own mutex, which cannot be copied, and an empty shared
// contour.
CBearbeitungseinheit::CBearbeitungseinheit(const CBearbeitungseinheit& source) : CBearbeitungseinheit()
{
    Copy(source);
}

CBearbeitungseinheit::~CBearbeitungseinheit() = default;

bool CBearbeitungseinheit::HasPlaceNumber(const CToolPlace& place)
{
    if (place.m_nPlatzNr > 0)
        return true;
    // A mounted tool may lack a positive place number, so here a valid reference is enough.
    return place.m_nArt == CToolPlace::kArtMounted && place.IsValid();
}

void CBearbeitungseinheit::Copy(const CBearbeitungseinheit& unit)
{
    // Essential with self-copy: the contour is reset below before the source's contour is cloned.
    if (this == &unit)
        return;
    m_dWerte = unit.m_dWerte;
    m_nEinheitIndex = unit.m_nEinheitIndex;
    m_nMaschine = unit.m_nMaschine;
    m_bWerkzeugGeladen = unit.m_bWerkzeugGeladen;
    m_Werkzeugplatz = unit.m_Werkzeugplatz;
    m_dDrehzahl = unit.m_dDrehzahl;
    m_bWerkzeugSeite = unit.m_bWerkzeugSeite;
    m_Position = unit.m_Position;
    m_bSchwenkwinkelGesetzt = unit.m_bSchwenkwinkelGesetzt;
    m_Schwenkwinkel = unit.m_Schwenkwinkel;
    m_AusdehnungMinA = unit.m_AusdehnungMinA;
    m_AusdehnungMaxA = unit.m_AusdehnungMaxA;
    m_AusdehnungMinB = unit.m_AusdehnungMinB;
    m_AusdehnungMaxB = unit.m_AusdehnungMaxB;
    m_WerkzeugOffset = unit.m_WerkzeugOffset;
    m_MFunktionen = unit.m_MFunktionen;
    m_nKonturModus = unit.m_nKonturModus;
    // The cached copy shows the old contour and must go before that contour is replaced.
    SharedContourDrop();
    m_pSpindelKontur.reset();
    // Cloned because each unit owns its contour; a source without one leaves this unit without one
    // too.
    if (unit.m_pSpindelKontur)
        m_pSpindelKontur = unit.m_pSpindelKontur->Clone();
}

void CBearbeitungseinheit::GetPosition(CVektor& out, bool unitCoordinates) const
{
    out = m_Position;
    if (!unitCoordinates)
        out.DefiniertSubtrahieren(m_WerkzeugOffset);
}

void CBearbeitungseinheit::ResetToolPlace()
{
    // Position, angles and contour stay as they are; only the tool place and its loaded flag are
    // cleared.
    m_Werkzeugplatz.Reset();
    m_bWerkzeugGeladen = false;
}

bool CBearbeitungseinheit::GetAxisBoundaries(CAxisBoundaries& out) const
{
    return krv::GetAxisBoundariesOf(m_nMaschine, m_nEinheitIndex, out);
}

bool CBearbeitungseinheit::Move(CMachine*, const CVektor& position, bool unitCoordinates, bool toolSide)
{
    CAxisBoundaries limits;
    // The limits must exist for this machine key and unit index; otherwise the unit is left
    // unchanged.
    if (!GetAxisBoundaries(limits))
        return false;
    // The flag follows a defined X even if the distance turns out too small for a move.
    if (position.x != CVektor::kUndefiniert)
        m_bWerkzeugSeite = toolSide;
    CVektor target(position);
    // A position not given in unit coordinates refers to the contour reference, so the offset
    // leads to the unit position.
    if (!unitCoordinates)
        target.DefiniertAddieren(m_WerkzeugOffset);
    // Done after adding the offset, because the stored position is already in unit coordinates.
    // From (10, 20, 30), a unit-coordinate move with only X = 15 gives (15, 20, 30).
    target.UndefinierteErsetzen(m_Position);
    if ((target - m_Position).Betrag() > kPositionTolerance) {
        m_Position = target;
        if (m_pSpindelKontur) {
            SharedContourDrop();
            // The contour follows the unit at position minus offset.
            CVektor contourPosition(target);
            contourPosition.DefiniertSubtrahieren(m_WerkzeugOffset);
            m_pSpindelKontur->SetPosition(contourPosition);
        }
    }
    return true;
}

bool CBearbeitungseinheit::SetSchwenkwinkel(CMachine* machine, const CSchwenkwinkel& angles, int mode, bool relative)
{
    CAxisBoundaries limits;
    if (!GetAxisBoundaries(limits))
        return false;

    const bool setBefore = m_bSchwenkwinkelGesetzt;
    m_bSchwenkwinkelGesetzt = true;
    // The first setting counts as a change even with equal angles, so the contour is built at
    // least once for it. ChangeTool relies on this.
    bool changed = !setBefore;
    auto take = [&changed](double wanted, double& current) {
        // An unset angle keeps its current value. A change from 0 to 90 is taken, one from 0 to
        // 0.000001 is not.
        if (wanted != CSchwenkwinkel::kUnset && std::fabs(wanted - current) > kAngleTolerance) {
            current = wanted;
            changed = true;
        }
    };
    take(angles.A, m_Schwenkwinkel.A);
    take(angles.B, m_Schwenkwinkel.B);
    take(angles.C, m_Schwenkwinkel.C);
    if (!changed)
        return true;

    // Without a contour there is no reference box to take the tool offset from.
    if (!m_pSpindelKontur)
        return false;

    CVektor contourPoint = m_pSpindelKontur->GetPosition();
    if (relative) {
        contourPoint -= m_WerkzeugOffset;
    } else {
        contourPoint = m_Position;
        contourPoint.DefiniertSubtrahieren(m_WerkzeugOffset);
    }

    // The contour builder reads the head angles from the machine's unit of this
    // index: lend it ours for the build.
    CBearbeitungseinheit* machineUnit = machine ? machine->GetUnitByIndex(m_nEinheitIndex) : nullptr;
    // If the machine's unit is this very object, the new angles are already in it, so restoring
    // keeps them.
    const CSchwenkwinkel lentAngles = machineUnit ? machineUnit->m_Schwenkwinkel : CSchwenkwinkel();
    auto restore = [&]() {
        if (machineUnit)
            machineUnit->m_Schwenkwinkel = lentAngles;
    };
    if (machineUnit)
        machineUnit->m_Schwenkwinkel = m_Schwenkwinkel;

    // Without a place number the contour is built with a default tool record.
    CToolData tool;
    if (HasPlaceNumber(m_Werkzeugplatz)) {
        if (machine == nullptr || !machine->GetToolData(m_Werkzeugplatz, tool)) {
            // Each way out after the lending has to give the machine's unit its angles back.
            restore();
            return false;
        }
    }
    // Holders of the earlier shared copy keep their snapshot while the unit's own contour is
    // rebuilt.
    SharedContourDrop();
    if (!m_pSpindelKontur->KonturErzeugen(machine, tool, m_Schwenkwinkel, mode)) {
        restore();
        return false;
    }
    restore();

    CVektor offset;
    // The new offset comes from the rebuilt contour; without a tool box or its offset, the former
    // offset stays.
    if (m_pSpindelKontur->GetWerkzeugQuader() < 0 || !m_pSpindelKontur->GetQuaderOffset(offset))
        return false;
    m_WerkzeugOffset = offset;
    CVektor newContourPosition;
    if (relative) {
        newContourPosition = contourPoint + m_WerkzeugOffset;
    } else {
        // The unit position stays fixed while the offset changes, so the contour is placed anew by
        // the same relation as in Move.
        newContourPosition = m_Position;
        newContourPosition.DefiniertSubtrahieren(m_WerkzeugOffset);
    }
    m_pSpindelKontur->SetPosition(newContourPosition);
    return true;
}

bool CBearbeitungseinheit::ChangeTool(CMachine* machine, const CToolPlace& place, const CSchwenkwinkel& angles,
                                      const CVektor& position, int mode)
{
    CToolPlace taken = place;
    const bool numbered = HasPlaceNumber(place);
    if (numbered) {
        CToolData tool;
        if (machine == nullptr || !machine->GetToolData(place, tool))
            return false;
        if (tool.m_nWzTyp == CToolData::kDoppelWinkelkopf) {
            // A double angle head is carried by one of its mounted tools.
            CToolData mounted;
            // The second tool is tried first, the first tool only if that lookup fails.
            if (machine->GetToolDataByNumber(place.m_nStockNr, tool.m_nWz2IdentNr, mounted) ||
                machine->GetToolDataByNumber(place.m_nStockNr, tool.m_nWz1IdentNr, mounted))
                taken = mounted.m_ToolPlace;
            else
                return false;
        }
    }
    // The place has to be stored before the swivel step, which looks up the tool through it.
    m_Werkzeugplatz = taken;
    m_bWerkzeugGeladen = numbered ? taken.IsValid() : true;
    // Clearing the flag forces SetSchwenkwinkel to rebuild the contour for the new tool even when
    // the angles are the same.
    m_bSchwenkwinkelGesetzt = false;
    if (!SetSchwenkwinkel(machine, angles, mode, false))
        return false;
    // Comes last because the position is converted with the offset that the rebuild has just set.
    return Move(machine, position, false, false);
}

bool CBearbeitungseinheit::Extent(CVektor& min, CVektor& max, bool spindleBoxes)
{
    if (!m_pSpindelKontur)
        return false;
    const int group = m_pSpindelKontur->GetQuadergruppeWerkzeugplatz(m_Werkzeugplatz);
    // Without a box group for the carried tool there is no extent, even if spindle boxes are
    // wanted.
    if (group == -1)
        return false;
    std::vector<CKollQuader>& boxes = m_pSpindelKontur->m_Quader;
    const std::span<const CKollQuader> all(boxes.data(), boxes.size());
    bool any = false;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        CKollQuader& box = boxes[static_cast<std::size_t>(i)];
        // Boxes chained to the tool's group count in both modes; spindle boxes join only on
        // request.
        const bool counts = IstBezugsquaderKette(all, i, group) || (spindleBoxes && box.QuaderTyp == kQuaderSpindel);
        if (!counts)
            continue;
        // A box keeps the bounds it computes: the contour changes.
        if (!box.MinMaxGueltig)
            SharedContourDrop();
        // The first counted box overwrites min and max, so the caller need not initialise them;
        // later boxes widen them.
        if (!any)
            box.GetMinMax(min, max);
        else
            box.MinMaxErweitern(min, max);
        any = true;
    }
    return any;
}

bool CBearbeitungseinheit::GetToolGroupExtent(CVektor& min, CVektor& max)
{
    return Extent(min, max, false);
}

bool CBearbeitungseinheit::GetSpindleExtent(CVektor& min, CVektor& max, bool withOffset)
{
    if (!Extent(min, max, true))
        return false;
    // Adding the offset shifts the bounds from contour coordinates to unit coordinates.
    if (withOffset) {
        min += m_WerkzeugOffset;
        max += m_WerkzeugOffset;
    }
    return true;
}

bool CBearbeitungseinheit::GetSpindleContour(std::unique_ptr<CUnitContour>& contour) const
{
    if (!m_pSpindelKontur)
        return false;
    // A null target gets a clone; an existing object is assigned to instead and stays in place.
    if (!contour) {
        contour = m_pSpindelKontur->Clone();
        return contour != nullptr;
    }
    *contour = *m_pSpindelKontur;
    return true;
}

std::shared_ptr<CUnitContour> CBearbeitungseinheit::GetSharedSpindleContour() const
{
    if (!m_pSpindelKontur)
        return nullptr;
    // The lock spans test and creation, so simultaneous callers receive the same copy.
    const std::lock_guard lock(m_SharedContourMutex);
    if (!m_pSharedContour)
        m_pSharedContour = m_pSpindelKontur->Clone();
    return m_pSharedContour;
}

void CBearbeitungseinheit::SharedContourDrop()
{
    const std::lock_guard lock(m_SharedContourMutex);
    // This releases only the unit's reference; callers still holding the copy keep it alive.
    m_pSharedContour.reset();
}

bool CBearbeitungseinheit::GetToolAxis(CVektor& out) const
{
    if (!m_bSchwenkwinkelGesetzt || !m_pSpindelKontur)
        return false;
    CSchwenkwinkel own;
    if (!m_pSpindelKontur->GetEinheitSchwenkwinkel(own))
        return false;
    CVektor axis(0.0, 0.0, -1.0);
    // The unit's own angles are applied before the head angles; rotations generally do not
    // commute, so swapping the two would change the axis.
    axis.Drehung_ABC(own);
    axis.Drehung_ABC(m_Schwenkwinkel);
    out = axis;
    return true;
}
