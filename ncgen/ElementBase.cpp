/*
 * Implements the steps of an NC channel: copying them, timing them for a listing, dumping them as
 * text and, for several of this machine's kinds, writing them as NC blocks. Copying runs from Copy
 * through the virtual CopyOwn to the kind's CopyElement, and CloneElement first creates an object
 * of the same runtime class. The WriteListing methods reset m_dZeit, fill it from machine data and
 * the unit's current state, and so depend on the state the machine has when they are called. The
 * WriteNc methods emit through NcDialect, which is given the caller's file and block number, and
 * several of them choose their blocks by the order code m_nAuftrag. A false result means the
 * element could not be timed or written, while an order code with nothing to do counts as success.
 */
#include "ncgen/ElementBase.h"

#include <cmath>

#include "frame/GlobalMachineManager.h"
#include "machine/AxisBoundaries.h"
#include "machine/AxisData.h"
#include "machine/AxisIndexFromChannel.h"
#include "machine/Bearbeitungseinheit_Krv.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/ToolData.h"
#include "ncgen/BasicElementCalcMotionTime.h"
#include "ncgen/ElementTimes.h"
#include "ncgen/NcDialect.h"
#include "platform/Text.h"

// Each entry names a kind and its direct base. CloneElement relies on both: the class creates the
// object and the base chain answers IsKindOf. A new kind needs its own entry here and a default
// constructor.
IMPLEMENT_DYNCREATE(CElementBase, CObject)
IMPLEMENT_DYNCREATE(CElementLeereintrag, CElementBase)
IMPLEMENT_DYNCREATE(CElementBasisEintrag, CElementBase)
IMPLEMENT_DYNCREATE(CElementAnfahrweg, CElementBase)
IMPLEMENT_DYNCREATE(CElementKopfschwenken, CElementBase)
IMPLEMENT_DYNCREATE(CElementWerkzeugwechsel, CElementBase)
IMPLEMENT_DYNCREATE(CElementSyncPunkt, CElementBase)
IMPLEMENT_DYNCREATE(CElementSpanneinheit, CElementBase)
IMPLEMENT_DYNCREATE(CElementSpindeldrehzahl, CElementBase)
IMPLEMENT_DYNCREATE(CElementStuetzpunkt, CElementBase)
IMPLEMENT_DYNCREATE(CElementAnschlag, CElementBase)
IMPLEMENT_DYNCREATE(CElementSpanntisch, CElementBase)
IMPLEMENT_DYNCREATE(CElementComment, CElementBase)
IMPLEMENT_DYNCREATE(CElementLeereintrag_Krv, CElementLeereintrag)
IMPLEMENT_DYNCREATE(CElementSyncPunkt_Krv, CElementSyncPunkt)
IMPLEMENT_DYNCREATE(CElementSpindeldrehzahl_Krv, CElementSpindeldrehzahl)
IMPLEMENT_DYNCREATE(CElementSpanntisch_Krv, CElementSpanntisch)
IMPLEMENT_DYNCREATE(CElementSpanneinheit_Krv, CElementSpanneinheit)
IMPLEMENT_DYNCREATE(CElementAnschlag_Krv, CElementAnschlag)
IMPLEMENT_DYNCREATE(CElementAnfahrweg_Krv, CElementAnfahrweg)
IMPLEMENT_DYNCREATE(CElementKopfschwenken_Krv, CElementKopfschwenken)
IMPLEMENT_DYNCREATE(CElementWerkzeugwechsel_Krv, CElementWerkzeugwechsel)
IMPLEMENT_DYNCREATE(CElementBasisEintrag_Krv, CElementBasisEintrag)

// --- base ---

void CElementBase::CopyBase(const CElementBase& other)
{
    // The members are listed by hand, so a member added to CElementBase must be added here too, or
    // clones keep its default value.
    m_nKanal = other.m_nKanal;
    m_nDurchlauf = other.m_nDurchlauf;
    m_nAuftrag = other.m_nAuftrag;
    m_strText = other.m_strText;
    m_dZeit = other.m_dZeit;
    m_dWeglaenge = other.m_dWeglaenge;
    m_dTiefe = other.m_dTiefe;
}

// Works between different kinds as well. CopyOwn is chosen by the target's kind and tests the
// source with dynamic_cast: a _Krv source fills a generic target completely, but a generic source
// gives a _Krv target the base members only.
void CElementBase::Copy(const CElementBase& other)
{
    if (&other == this)
        return;
    CopyBase(other);
    // A matching CopyElement calls CopyBase again. The repeat changes nothing, and it lets
    // CopyElement be used on its own.
    CopyOwn(other);
}

// Ends the dispatch for a plain CElementBase, which has no members beyond the base ones.
void CElementBase::CopyOwn(const CElementBase&) {}
// The base versions of the state methods accept without doing anything. A kind that cannot be
// applied, stored or restored has to override them and return false.
bool CElementBase::AufMaschineAnwenden(CMachine*)
{
    return true;
}
bool CElementBase::HatMaschinenzustand(CMachine*)
{
    return true;
}
bool CElementBase::MaschinenzustandAnwenden(CMachine*)
{
    return true;
}
// Success without output: neither the file nor the block number is touched.
bool CElementBase::WriteNc(CMachine*, CNcFile&, int32_t&, int, bool)
{
    return true;
}
void CElementBase::DumpText(std::string&) const {}

bool CElementBase::WriteListing(CMachine*, CListingWriter*)
{
    // Clears a time left by an earlier listing, so an element without a duration adds nothing to a
    // sum.
    m_dZeit = 0.0;
    return true;
}

bool CElementBase::GetAxisBoundaries(CMachine* machine, int channel, CAxisBoundaries& out)
{
    if (machine == nullptr)
        return false;
    // The limits are stored per axis index, so the channel is translated first. The machine
    // argument is only tested for null; the key -1 selects the active machine data.
    return krv::GetAxisBoundariesOf(-1, GetAxisIndexFromChannel(channel), out);
}

double CElementBase::GetRapidTime(int machineType, double distance)
{
    // Speeds are looked up by this element's own channel, so m_nKanal must be set before any time
    // is asked for.
    const CAxisData* speeds = AxisSpeedsFor(machineType, m_nKanal);
    double time = 0.0;
    // time starts at 0, which is also the result when no speeds exist for the channel.
    if (speeds != nullptr)
        RapidTimeOf(*speeds, distance, time);
    return time;
}

double CElementBase::GetMoveTime(int machineType, const CVektor& move)
{
    const CAxisData* speeds = AxisSpeedsFor(machineType, m_nKanal);
    return speeds != nullptr ? MoveTimeOf(*speeds, move) : 0.0;
}

bool CElementKopfschwenken::WriteListing(CMachine* machine, CListingWriter* writer)
{
    // Reset before the checks, so a failed or skipped swivel leaves 0 and not an old time.
    m_dZeit = 0.0;
    // Only order code 1 turns the head; the other codes take no time and are no error.
    if (m_nAuftrag != 1)
        return true;
    const CAxisData* speeds = AxisSpeedsFor(-1, m_nKanal);
    CBearbeitungseinheit* unit = machine ? machine->GetUnitByChannel(m_nKanal) : nullptr;
    if (speeds == nullptr || unit == nullptr)
        return false;
    double time = 0.0;
    // The duration runs from the unit's present swivel angles to the element's, so the same
    // element can take a different time after another swivel.
    if (!SwivelTimeOf(*speeds, CSchwenkwinkel(m_dA, m_dB, m_dC), unit->GetSchwenkwinkel(), time))
        return false;
    m_dZeit = time;
    // The threshold concerns the line only: a swivel of 0.004 s stays in m_dZeit but prints
    // nothing.
    if (writer != nullptr && m_dZeit >= 0.005)
        writer->WriteString(ListingLine(m_dZeit, LoadHostText(35354)));
    return true;
}

bool CElementWerkzeugwechsel::WriteListing(CMachine* machine, CListingWriter* writer)
{
    m_dZeit = 0.0;
    const CMachineData* data = krv::GetMachineDataOf(-1);
    CBearbeitungseinheit* unit = machine ? machine->GetUnitByChannel(m_nKanal) : nullptr;
    if (data == nullptr || unit == nullptr)
        return false;
    // The tool is already in the unit, so the change costs nothing and gets no line. The order
    // code is not consulted here.
    if (unit->GetToolPlace() == m_Werkzeugplatz)
        return true;
    m_dZeit = data->m_CalcWorkTimeMachineData.m_TimeToolChange;
    if (writer != nullptr && m_dZeit >= 0.005)
        writer->WriteString(ListingLine(m_dZeit, LoadHostText(35344)));
    return true;
}

// Follows the path with c as the running position, starting at the unit's position in the
// coordinate system that the element uses. m_dZeit accumulates over the points, so each line shows
// the total so far: with two points of 0.003 s each, the first prints nothing and the second
// prints 0.006 s.
bool CElementAnfahrweg::WriteListing(CMachine* machine, CListingWriter* writer)
{
    m_dZeit = 0.0;
    CBearbeitungseinheit* unit = machine ? machine->GetUnitByChannel(m_nKanal) : nullptr;
    if (unit == nullptr)
        return false;
    CVektor c;
    unit->GetPosition(c, m_bTeilekoordinaten != 0);
    // machine cannot be null here, because a null machine gives a null unit and has already
    // returned.
    const int type = machine->GetMachineKey();
    for (const CVektor& p : m_Punkte) {
        CVektor t = p;
        CVektor move(0.0, 0.0, 0.0);
        // An axis counts where both the point and the unit know it.
        auto axis = [](double& target, double current, double& d) {
            // An unset target coordinate inherits the current one and adds no distance. If only
            // the current one is unknown, the distance stays 0 but the target is kept: from an
            // unknown X, points at X 100 and X 150 give moves of 0 and then 50.
            if (target == CVektor::kUndefiniert)
                target = current;
            else if (current != CVektor::kUndefiniert)
                d = target - current;
        };
        axis(t.x, c.x, move.x);
        axis(t.y, c.y, move.y);
        axis(t.z, c.z, move.z);
        m_dZeit += GetMoveTime(type, move);
        if (writer != nullptr && m_dZeit >= 0.005)
            writer->WriteString(ListingLineG00(m_dZeit, LoadHostText(35345)));
        // Takes t and not p, because t has its unset coordinates filled in. With p, a coordinate
        // left out at one point would be lost for the next.
        c = t;
    }
    return true;
}

bool CElementBasisEintrag::WriteListing(CMachine* machine, CListingWriter* writer)
{
    m_dZeit = 0.0;
    // The estimate works on this element. Nothing below assigns m_dZeit, so the lines show what
    // CalcTime left there, and it must run before them.
    CBasicElementCalcMotionTime estimate(this);
    if (!estimate.CalcTime(machine))
        return false;
    CToolData tool;
    // The tool is fetched before the writer is tested, so missing tool data fails the element even
    // when only its time is wanted.
    if (!m_BasisEintrag.GetToolData().GetToolData(tool))
        return false;
    if (writer == nullptr)
        return true;
    const std::string& subprogram = m_BasisEintrag.GetNcUnterprogramm();
    if (subprogram.empty())
        writer->WriteString(ListingLineG01(m_dZeit, LoadHostText(35347), tool.GetTypName()));
    else
        writer->WriteString(ListingLineCall(m_dZeit, LoadHostText(35346), subprogram,
                                            *m_BasisEintrag.m_pStrings[CBasisEintrag::kNameDritter],
                                            tool.GetTypName()));
    return true;
}

// Returns null when the runtime class cannot create an object or creates something that is no
// element; callers must test for it. Source and copy share the concrete kind, so CopyOwn finds its
// match and the kind's own members are copied as well.
std::unique_ptr<CElementBase> CloneElement(const CElementBase& other)
{
    std::unique_ptr<CObject> object = other.GetRuntimeClass()->CreateObject();
    // The element classes derive from CElementBase alone, as their runtime
    // classes say: the class chain tells an element without a cast through
    // the type information (every element of a work group is cloned).
    if (object == nullptr || !object->IsKindOf(RUNTIME_CLASS(CElementBase)))
        return nullptr;
    // Ownership moves only after the kind check; until then the CObject pointer deletes the object
    // on an early return.
    std::unique_ptr<CElementBase> copy(static_cast<CElementBase*>(object.release()));
    copy->Copy(other);
    return copy;
}

// The bounds are open and lie one beyond the integer range, because the fraction is dropped
// afterwards: 2147483647.9 still gives 2147483647 and -2147483648.9 gives -2147483648. Values of
// 1999.9 and -0.7 give 1999 and 0.
int32_t TruncateToInt32(double value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is caught too.
    // Casting such a value to int32_t would be undefined behaviour.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// --- copies of the kinds' own members ---

void CElementLeereintrag::CopyElement(const CElementLeereintrag& o)
{
    CopyBase(o);
    m_strLeertext = o.m_strLeertext;
}

void CElementBasisEintrag::CopyElement(const CElementBasisEintrag& o)
{
    CopyBase(o);
    m_nArbeitsgruppe = o.m_nArbeitsgruppe;
    m_BasisEintrag = o.m_BasisEintrag;
    // Only the pointer is copied, so both elements refer to the same source entry, which has to
    // outlive them.
    m_pQuellEintrag = o.m_pQuellEintrag;
    // The stored unit is taken over even when it is empty, unlike in the path, swivel, tool-change
    // and support-point kinds.
    if (&o != this)
        m_Einheit = o.m_Einheit;
}

void CElementAnfahrweg::CopyElement(const CElementAnfahrweg& o)
{
    CopyBase(o);
    m_bWert = o.m_bWert;
    m_bTeilekoordinaten = o.m_bTeilekoordinaten;
    m_bNullpunkt = o.m_bNullpunkt;
    m_nWegart = o.m_nWegart;
    if (&o != this)
        m_Punkte = o.m_Punkte;
    // An empty stored unit in the source does not clear the target's. A fresh clone starts empty,
    // but an element that is copied into again keeps its earlier stored state.
    if (&o != this && o.m_Einheit)
        m_Einheit = o.m_Einheit;
}

void CElementKopfschwenken::CopyElement(const CElementKopfschwenken& o)
{
    CopyBase(o);
    m_bWert1 = o.m_bWert1;
    m_bWert2 = o.m_bWert2;
    m_dA = o.m_dA;
    m_dB = o.m_dB;
    m_dC = o.m_dC;
    m_bVerfahren = o.m_bVerfahren;
    m_bTeilekoordinaten = o.m_bTeilekoordinaten;
    m_bNullpunkt = o.m_bNullpunkt;
    m_Zielposition = o.m_Zielposition;
    if (&o != this && o.m_Einheit)
        m_Einheit = o.m_Einheit;
}

void CElementWerkzeugwechsel::CopyElement(const CElementWerkzeugwechsel& o)
{
    CopyBase(o);
    m_Werkzeugplatz = o.m_Werkzeugplatz;
    m_bWert = o.m_bWert;
    if (&o != this && o.m_Einheit)
        m_Einheit = o.m_Einheit;
}

void CElementSyncPunkt::CopyElement(const CElementSyncPunkt& o)
{
    CopyBase(o);
    m_nTabellenIndex = o.m_nTabellenIndex;
    m_nNummer = o.m_nNummer;
    m_nBezugsKanal = o.m_nBezugsKanal;
}

void CElementSpanneinheit::CopyElement(const CElementSpanneinheit& o)
{
    CopyBase(o);
    m_nArbeitsgruppe = o.m_nArbeitsgruppe;
    m_nWert = o.m_nWert;
    m_bSchliessen = o.m_bSchliessen;
    m_bBereitPruefen = o.m_bBereitPruefen;
    m_bWert = o.m_bWert;
    if (&o != this)
        m_Daten = o.m_Daten;
}

void CElementSpindeldrehzahl::CopyElement(const CElementSpindeldrehzahl& o)
{
    CopyBase(o);
    m_dDrehzahl = o.m_dDrehzahl;
}

void CElementStuetzpunkt::CopyElement(const CElementStuetzpunkt& o)
{
    CopyBase(o);
    m_bTeilekoordinaten = o.m_bTeilekoordinaten;
    m_bNullpunkt = o.m_bNullpunkt;
    m_Punkt = o.m_Punkt;
    if (&o != this && o.m_Einheit)
        m_Einheit = o.m_Einheit;
}

void CElementAnschlag::CopyElement(const CElementAnschlag& o)
{
    CopyBase(o);
    if (&o != this)
        m_Daten = o.m_Daten;
}

void CElementSpanntisch::CopyElement(const CElementSpanntisch& o)
{
    CopyBase(o);
    m_nTischZustand = o.m_nTischZustand;
}

void CElementComment::CopyElement(const CElementComment& o)
{
    CopyBase(o);
    m_strKommentar = o.m_strKommentar;
}

void CElementSpanntisch_Krv::CopyElement(const CElementSpanntisch_Krv& o)
{
    // The qualified call copies the generic kind's members, and through it the base members; only
    // the member added by this kind remains.
    CElementSpanntisch::CopyElement(o);
    m_dGespeichertePlatzY = o.m_dGespeichertePlatzY;
}
void CElementAnfahrweg_Krv::CopyElement(const CElementAnfahrweg_Krv& o)
{
    m_nNullpunktRegister = o.m_nNullpunktRegister;
    CElementAnfahrweg::CopyElement(o);
}

// --- dump texts ---

void CElementLeereintrag::DumpText(std::string& text) const
{
    // The dump methods append and never clear, so a caller can collect several elements in one
    // string. The _Krv kinds inherit them and appear under the generic name.
    text += "ElementLeereintrag\n";
}
void CElementSpindeldrehzahl::DumpText(std::string& text) const
{
    text += "ElementSpindeldrehzahl\n";
}
void CElementAnschlag::DumpText(std::string& text) const
{
    text += "ElementAnschlag\n";
}
void CElementSpanntisch::DumpText(std::string& text) const
{
    text += "ElementSpanntisch\n";
}
void CElementSyncPunkt::DumpText(std::string& text) const
{
    text += "ElementSyncPunkt\n";
}
void CElementStuetzpunkt::DumpText(std::string& text) const
{
    text += "ElementStuetzpunkt\n";
}

void CElementAnfahrweg::DumpText(std::string& text) const
{
    text += "ElementAnfahrweg\n";
    for (std::size_t i = 0; i < m_Punkte.size(); ++i) {
        const CVektor& p = m_Punkte[i];
        // The index counts from 0, and coordinates are printed as stored, so an unset one shows
        // the number behind kUndefiniert.
        text += krv::Format("  Index=%d  Position=%5.2lf   %5.2lf   %5.2lf\n", static_cast<int>(i), p.x, p.y, p.z);
    }
}

void CElementBasisEintrag::DumpText(std::string& text) const
{
    text += "ElementBasisEintrag\n";
    text += "  " + m_BasisEintrag.GetMakroName() + "\n";
}

void CElementKopfschwenken::DumpText(std::string& text) const
{
    text += "ElementKopfschwenken\n";
    text += krv::Format("  A-Achse=%5.2lf   B-Achse=%5.2lf   C-Achse=%5.2lf\n", m_dA, m_dB, m_dC);
}

void CElementSpanneinheit::DumpText(std::string& text) const
{
    text += "ElementSpanneinheit\n";
    text += krv::Format("  Auftrag=%d\n", m_nAuftrag);
    for (const CDatenSpanneinheit& d : m_Daten)
        text += krv::Format("  Index=%d  Position=%lf\n", d.m_nIndex, d.m_dPosition);
}

void CElementWerkzeugwechsel::DumpText(std::string& text) const
{
    text += "ElementWerkzeugwechsel\n";
    text += krv::Format("  Werkzeug=%d  Turm=%d\n", m_Werkzeugplatz.m_nPlatzNr, m_Werkzeugplatz.m_nStockNr);
}

// --- NC blocks ---

bool CElementComment::WriteNc(CMachine*, CNcFile& file, int32_t& blockNumber, int, bool)
{
    // Checked before NcDialect is created, so a refused comment writes nothing.
    if (!IsSafeNcComment(m_strKommentar))
        return false;
    NcDialect(file, blockNumber).Comment(m_strKommentar);
    return true;
}

bool CElementSpindeldrehzahl_Krv::WriteNc(CMachine*, CNcFile& file, int32_t& blockNumber, int, bool)
{
    // Written whatever the order code is. The fraction is cut, not rounded: 11999.9 becomes 11999.
    NcDialect(file, blockNumber).SpindleOn(TruncateToInt32(m_dDrehzahl));
    return true;
}

bool CElementSpanntisch_Krv::WriteNc(CMachine*, CNcFile& file, int32_t& blockNumber, int, bool)
{
    // Writing also changes the element: m_nTischZustand takes the order code. Codes other than 0
    // and 1 leave it alone and write nothing.
    if (m_nAuftrag == 0 || m_nAuftrag == 1) {
        m_nTischZustand = m_nAuftrag;
        NcDialect(file, blockNumber).TableMove(m_nAuftrag == 1);
    }
    return true;
}

bool CElementSpanneinheit_Krv::WriteNc(CMachine* machine, CNcFile& file, int32_t& blockNumber, int, bool)
{
    // Positioning is left to the helper, whose result decides success; the codes below cannot
    // fail.
    if (m_nAuftrag == 1)
        return WriteClampPositioning(*this, machine, file, blockNumber);
    NcDialect nc(file, blockNumber);
    switch (m_nAuftrag) {
    case 10:
        // The whole sequence is repeated for each record, in record order. Records with clamps 2
        // and 5 give 78, 68, 31 for clamp 2, 79, and then the same four for clamp 5. An empty list
        // writes nothing and still succeeds.
        for (const CDatenSpanneinheit& d : m_Daten) {
            nc.MFunction(78);
            nc.MFunction(68);
            nc.ClampMFunction(31, d.m_nIndex);
            nc.MFunction(79);
        }
        break;
    case 11:
        for (const CDatenSpanneinheit& d : m_Daten)
            nc.ClampMFunction(21, d.m_nIndex);
        break;
    // Codes 15 and 18 ignore the records; for 15 the flag m_bSchliessen alone picks the function.
    case 15: nc.MFunction(m_bSchliessen ? 68 : 69); break;
    case 18: nc.Call("CLOSEALL.CSH"); break;
    default: break;
    }
    return true;
}

bool CElementAnschlag_Krv::WriteNc(CMachine*, CNcFile& file, int32_t& n, int, bool)
{
    if (m_nAuftrag == 3) {
        if (m_Daten.empty())
            return false;
        const CDatenAnschlag& r = m_Daten.front();
        // Only the first record is used, and its m_nIndex serves as the zero point. Designated
        // initializers must stay in the order in which the members are declared.
        NcDialect(file, n).Probe({.position = r.m_Position,
                                  .mode = r.m_nModus,
                                  .zeroPoint = r.m_nIndex,
                                  .value = r.m_dWert,
                                  .switch1 = r.m_bSchalter1,
                                  .switch2 = r.m_bSchalter2});
        return true;
    }
    if (m_nAuftrag == 6) {
        // The loop below reads records 0 to 3, so exactly four are required. Group n takes record
        // n - 1: group 1 uses record 0 and group 4 uses record 3.
        if (m_Daten.size() != 4)
            return false;
        NcDialect nc(file, n);
        for (int group = 1; group <= 4; ++group)
            nc.ClampGroup(group, m_Daten[static_cast<std::size_t>(group - 1)].m_nSpanngruppe);
    }
    return true;
}

// A register of -1 means that the unit has none. A disabled unit gets the plain frame even when a
// register is set.
void WriteUnitFrame(NcDialect& nc, const CBearbeitungseinheit_Krv& unit)
{
    if (unit.IsEnabled() && unit.m_nNullpunktRegister != -1)
        nc.FrameFromToolReference(unit.m_nNullpunktRegister);
    else
        nc.FrameFromToolReference();
}

CBearbeitungseinheit_Krv* FirstUnitKrv(CMachine* machine)
{
    if (machine == nullptr)
        return nullptr;
    // dynamic_cast gives null both for a missing unit and for one of another kind, so callers need
    // a single test.
    return dynamic_cast<CBearbeitungseinheit_Krv*>(machine->GetUnitByIndex(0));
}

bool CElementKopfschwenken_Krv::WriteNc(CMachine* machine, CNcFile& file, int32_t& n, int, bool)
{
    NcDialect nc(file, n);
    switch (m_nAuftrag) {
    case 1: return WriteHeadSwivel(*this, machine, file, n);
    case 2:
        // The frame change stands between two marks, here and under code 3; keep the three calls
        // together and in this order.
        nc.FrameChangeMark();
        nc.FrameAtZero();
        nc.FrameChangeMark();
        return true;
    case 3: {
        CBearbeitungseinheit_Krv* unit = FirstUnitKrv(machine);
        // Tested before the first mark, so a failure leaves no opened frame change in the file.
        if (unit == nullptr)
            return false;
        nc.FrameChangeMark();
        WriteUnitFrame(nc, *unit);
        nc.FrameChangeMark();
        return true;
    }
    default: return true;
    }
}

// Writes the frame if it changes, then the rapid moves. It can alter the unit through InvalidateX,
// so the machine passed in must be one that may be changed. An empty path succeeds, with at most a
// frame written.
bool CElementAnfahrweg_Krv::WriteNc(CMachine* machine, CNcFile& file, int32_t& n, int, bool)
{
    if (machine == nullptr)
        return false;
    int index = GetAxisIndexFromChannel(m_nKanal);
    if (index < 0 || index > machine->m_Bearbeitungseinheiten.GetSize())
        return false;
    auto* unit = dynamic_cast<CBearbeitungseinheit_Krv*>(machine->GetUnitByChannel(m_nKanal));
    if (unit == nullptr)
        return false;
    NcDialect nc(file, n);
    // With the zero point wanted, a frame is written only for a register that is set and differs
    // from the unit's. Without it, the plain frame is written only if the unit is enabled. In the
    // remaining cases the frame in force stays.
    if (m_bNullpunkt && m_nNullpunktRegister != -1 && m_nNullpunktRegister != unit->m_nNullpunktRegister) {
        // Must come before the position is read below, so that the moves are compared with the
        // unit's state after the frame change.
        unit->InvalidateX();
        nc.FrameFromToolReference(m_nNullpunktRegister);
    } else if (!m_bNullpunkt && unit->IsEnabled()) {
        unit->InvalidateX();
        nc.FrameFromToolReference();
    }
    CVektor c(CVektor::kUndefiniert, CVektor::kUndefiniert, CVektor::kUndefiniert);
    // If the position is unknown, c stays unset on all axes. The same flag selects the coordinates
    // here and in Rapid, so that points and position are compared in one system.
    if (unit->IsPositionKnown())
        unit->GetPosition(c, m_bTeilekoordinaten != 0);
    for (std::size_t i = 0; i < m_Punkte.size(); ++i) {
        const CVektor& p = m_Punkte[i];
        if (i > 0) {
            const CVektor& q = m_Punkte[i - 1];
            // This test compares neighbouring path points, not the unit's position. An axis unset
            // in both points gives a difference of 0 and does not prevent the skip.
            if (std::fabs(p.x - q.x) <= 0.05 && std::fabs(p.y - q.y) <= 0.05 && std::fabs(p.z - q.z) <= 0.05)
                continue;
        }
        // Only the axes that move are written; a point where the unit
        // already stands on every axis writes no block (a bare "G00" moves
        // nothing).
        const bool moveX = p.x != CVektor::kUndefiniert && std::fabs(p.x - c.x) > 0.05;
        // An unset coordinate is never written. A set one compared with an unknown position
        // differs by more than the tolerance and is written.
        const bool moveY = p.y != CVektor::kUndefiniert && std::fabs(p.y - c.y) > 0.05;
        const bool moveZ = p.z != CVektor::kUndefiniert && std::fabs(p.z - c.z) > 0.05;
        if (!moveX && !moveY && !moveZ)
            continue;
        NcAxisWords target;
        // c changes only for axes that are written, so small differences add up. From X 10, Y 20
        // with Z unset, the points X 10.04, Y 0 and X 10.08, Y 50 write Y alone and then X and Y,
        // because c.x is still 10 and 0.08 exceeds 0.05.
        auto axis = [](bool moves, std::optional<double>& word, double to, double& current) {
            if (moves) {
                word = to;
                current = to;
            }
        };
        axis(moveX, target[0], p.x, c.x);
        axis(moveY, target[1], p.y, c.y);
        axis(moveZ, target[2], p.z, c.z);
        nc.Rapid(target, m_bTeilekoordinaten != 0);
    }
    return true;
}
