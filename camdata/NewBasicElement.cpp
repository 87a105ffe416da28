/*
 * Implements the basic element: its copying, its list of machine entries, its state, its change of
 * reference system, and the list that holds the elements in chain order. An element refers to its
 * entries by plain pointers; those it cloned itself are also held in a second, owning list, and
 * the others belong to the part machining. Both lists must therefore change together. Entry IDs
 * follow from the element's ID and the slot position. Neighbours are linked by ID text, so
 * renaming and removing have to update those texts.
 */
#include "camdata/NewBasicElement.h"

#include <cmath>
#include <map>

#include "foundation/HostLink.h"
#include "foundation/SharedCopy.h"
#include "frame/GlobalMachineManager.h"

IMPLEMENT_DYNCREATE(CNewBasicElement, CObject)

namespace {
struct NodeName {
    const char* name;
    int type;
};
// Several names share a type, so the way back through GetTypeName does not restore each name:
// "Drilling" gives 1, and 1 gives "Circle".
constexpr NodeName kNodeNames[] = {{"Drilling", 1},  {"Circle", 1},    {"Countersink", 2}, {"Arcslot", 3},
                                   {"Slot", 4},      {"Rectangle", 5}, {"Keyhole", 6},     {"Tappedhole", 7},
                                   {"Line", 8},      {"Polyline", 9},  {"Curve", 9},       {"SimpleCut", 10},
                                   {"AngleCut", 11}, {"Cut", 11},      {"Polygon", 12},    {"Notch", 12}};
}  // namespace

CNewBasicElement::CNewBasicElement()
{
    InitNewBasicElement();
}

CNewBasicElement::CNewBasicElement(int type, int machineType)
{
    InitNewBasicElement();
    // The type has to be mapped first, because the template entry is created for the mapped type.
    m_nMachineTyp = CGlobalMachineManager::MapRelativeMachineTyp(machineType);
    m_pTemplate = CreateCamMachineEntry(m_nMachineTyp);
    m_DataSet.SetType(type);
    m_strTypeName = GetTypeName(type);
}

CNewBasicElement::CNewBasicElement(const CNewBasicElement& e) : CTwinCoordinateSystem(), CElementIdentifer()
{
    InitNewBasicElement();
    // A copy made here takes over the ID and the parent but starts without generated entries and
    // machining settings; the assignment operator copies those as well.
    CopyOwnData(e);
    m_Parameters = e.m_Parameters;
    m_Walls = e.m_Walls;
}

CNewBasicElement& CNewBasicElement::operator=(const CNewBasicElement& e)
{
    if (this == &e)
        return *this;
    CopyMembers(e);
    // New copies of the source's entries, links between them re-pointed.
    m_GeneratedEntries.clear();
    m_OwnedEntries.clear();
    // Relinking waits until each copy exists, because an entry may be linked to one that comes
    // later in the list. Null entries and entries that yield no clone are skipped, so the copy's
    // list can be shorter: a source with entry, null, entry gives two.
    std::map<const CCamMachineEntry*, CCamMachineEntry*> copies;
    for (const CCamMachineEntry* s : e.m_GeneratedEntries) {
        if (s == nullptr)
            continue;
        std::unique_ptr<CCamMachineEntry> c = s->CloneCamEntry();
        if (!c)
            continue;
        copies[s] = c.get();
        m_GeneratedEntries.push_back(c.get());
        m_OwnedEntries.push_back(std::move(c));
    }
    for (CCamMachineEntry* c : m_GeneratedEntries)
        c->RelinkCamCopy(copies);
    return *this;
}

void CNewBasicElement::AssignWithEntrySlots(const CNewBasicElement& e)
{
    if (this == &e)
        return;
    CopyMembers(e);
    m_GeneratedEntries.clear();
    m_OwnedEntries.clear();
    // Keeps only the number of the source's non-null entries as empty slots, which SetBasisEintrag
    // can then fill by index.
    for (const CCamMachineEntry* s : e.m_GeneratedEntries)
        if (s != nullptr)
            m_GeneratedEntries.push_back(nullptr);
}

void CNewBasicElement::CopyMembers(const CNewBasicElement& e)
{
    CopyOwnData(e);
    m_MachiningSettings = e.m_MachiningSettings;
    m_Parameters = e.m_Parameters;
    m_Walls = e.m_Walls;
}

CNewBasicElement::~CNewBasicElement() = default;

CCamMachineEntry* CNewBasicElement::GetOwnTemplateEntry()
{
    // Copied elements share one template. It is cloned before it is handed out for change, as
    // otherwise the change would show in the other holders too. The result is null when the
    // element has no template.
    if (m_pTemplate && !krv::IsSoleHolder(m_pTemplate))
        m_pTemplate = m_pTemplate->CloneCamEntry();
    return m_pTemplate.get();
}

void CNewBasicElement::CopyOwnData(const CNewBasicElement& e)
{
    CTwinCoordinateSystem::operator=(e);
    CElementIdentifer::operator=(e);
    m_strTypeName = e.m_strTypeName;
    m_strIdentity = e.m_strIdentity;
    m_strReferencePoint = e.m_strReferencePoint;
    m_nMachineTyp = e.m_nMachineTyp;
    m_nState = e.m_nState;
    m_bDisabled = e.m_bDisabled;
    m_nCounterDirection = e.m_nCounterDirection;
    m_nCounterSink = e.m_nCounterSink;
    m_nCounterSinkOld = e.m_nCounterSinkOld;
    m_nBroach = e.m_nBroach;
    m_nPreDrillOperation = e.m_nPreDrillOperation;
    m_dFeedRateFactor = e.m_dFeedRateFactor;
    m_bWallDetection = e.m_bWallDetection;
    m_bStartPointInProfileAllowed = e.m_bStartPointInProfileAllowed;
    m_nReserved = e.m_nReserved;
    m_nToolBreakageCheck = e.m_nToolBreakageCheck;
    m_strPredecessor = e.m_strPredecessor;
    m_strSuccessor = e.m_strSuccessor;
    m_strToolIdentifier = e.m_strToolIdentifier;
    m_dSpeedRate = e.m_dSpeedRate;
    m_dFeedRateDrill = e.m_dFeedRateDrill;
    m_dFeedRateMill = e.m_dFeedRateMill;
    m_dForceInfeed = e.m_dForceInfeed;
    m_dMaxInfeed = e.m_dMaxInfeed;
    // Every record of the source, not only the active one.
    m_DataSet.AssignAll(e.m_DataSet);
    // Shares the template instead of cloning it; GetOwnTemplateEntry separates the holders when
    // needed.
    m_pTemplate = e.m_pTemplate;
    m_PlaneIdentifer = e.m_PlaneIdentifer;
    m_Parent = e.m_Parent;
    m_nHighLight = e.m_nHighLight;
    m_bModified = e.m_bModified;
}

void CNewBasicElement::InitNewBasicElement()
{
    // Meant for a freshly constructed object: the ID, the parent, the template and the machining
    // settings are not reset here.
    m_nMachineTyp = 0;
    m_nState = 0;
    m_bDisabled = false;
    m_nCounterDirection = 0;
    m_nCounterSink = 0;
    m_nCounterSinkOld = 0;
    m_nPreDrillOperation = 0;
    m_nReserved = 0;
    m_nToolBreakageCheck = 0;
    m_nBroach = -1;
    m_dFeedRateFactor = 100.0;
    m_bWallDetection = true;
    m_bStartPointInProfileAllowed = false;
    m_Parameters.clear();
    m_Walls.clear();
    m_GeneratedEntries.clear();
    m_OwnedEntries.clear();
    m_DataSet.SetType(0);
    m_strPredecessor.clear();
    m_strSuccessor.clear();
    m_dSpeedRate = m_dFeedRateDrill = m_dFeedRateMill = m_dForceInfeed = m_dMaxInfeed = 0.0;
    m_nHighLight = 0;
    m_bModified = false;
}

int CNewBasicElement::GetBasicTypeFromNodeName(std::string_view name)
{
    for (const NodeName& n : kNodeNames)
        if (name == n.name)
            return n.type;
    return 0;
}

std::string CNewBasicElement::GetTypeName(int type)
{
    static const char* const kNames[] = {"Circle",     "Countersink", "Arcslot", "Slot",      "Rectangle", "Keyhole",
                                         "Tappedhole", "Line",        "Curve",   "SimpleCut", "AngleCut",  "Notch"};
    // The table's order is the type code: type 4 reads index 3, "Slot". Types outside 1 to 12,
    // including the initial 0, give an empty name.
    return type >= 1 && type <= 12 ? kNames[type - 1] : "";
}

int CNewBasicElement::GetReferenceCornerCode(const std::string& name)
{
    static const NodeName kCorners[] = {{"Start", 1}, {"StartZ", 3}, {"StartYZ", 4}, {"StartY", 5},
                                        {"End", 6},   {"EndZ", 8},   {"EndYZ", 9},   {"EndY", 10}};
    // The comparison is exact, including upper and lower case; 0 means that the name is no known
    // corner.
    for (const NodeName& c : kCorners)
        if (name == c.name)
            return c.type;
    return 0;
}

CCamMachineEntry* CNewBasicElement::GetBasisEintrag(int i) const
{
    // Null can mean a bad index or an empty slot; compare with the count to tell them apart.
    return i >= 0 && i < GetBasisEintragCount() ? m_GeneratedEntries[static_cast<std::size_t>(i)] : nullptr;
}

bool CNewBasicElement::SetBasisEintrag(int i, CCamMachineEntry* entry)
{
    if (i < 0 || i >= GetBasisEintragCount())
        return false;
    CCamMachineEntry*& slot = m_GeneratedEntries[static_cast<std::size_t>(i)];
    // Only an entry the element owns is freed here; the others belong to the part.
    for (auto it = m_OwnedEntries.begin(); it != m_OwnedEntries.end(); ++it) {
        // Setting the entry that is already in the slot must not free it, hence the second
        // condition. The new entry is not added to the owning list, so the element will not free
        // it.
        if (it->get() == slot && it->get() != entry) {
            m_OwnedEntries.erase(it);
            break;
        }
    }
    slot = entry;
    return true;
}

void CNewBasicElement::AddBasisEintrag(CCamMachineEntry* entry)
{
    if (entry == nullptr)
        return;
    // The entry is appended before it is numbered, so the count is already its number from 1: the
    // first entry of "E1" becomes "E1.1". Ownership stays outside the element.
    m_GeneratedEntries.push_back(entry);
    const CCamElementPointer self(CCamElementPointer::kBasicElement, this);
    entry->SetID(GetID(), GetBasisEintragCount(), &self);
}

bool CNewBasicElement::RemoveAllBasisEintraege()
{
    // Frees the entries the element owns and merely forgets the others, which stay with the part.
    // DeleteGeneratedEntries also removes those.
    m_GeneratedEntries.clear();
    m_OwnedEntries.clear();
    return true;
}

bool CNewBasicElement::DeleteGeneratedEntries(CCamBgLink* bg)
{
    // Without a part the answer is false even when there is nothing to delete.
    bool ok = bg != nullptr;
    // The first entry stands for all: if it is "E1.1" while the element is now "E2", the entries
    // are renumbered before the part is asked to delete them.
    if (!m_GeneratedEntries.empty() && m_GeneratedEntries.front() != nullptr) {
        const std::string& id = m_GeneratedEntries.front()->GetID();
        const auto p = id.rfind('.');
        if ((p == std::string::npos ? id : id.substr(0, p)) != GetID())
            SetParentPointers();
    }
    for (CCamMachineEntry* e : m_GeneratedEntries) {
        bool owned = false;
        for (const auto& o : m_OwnedEntries)
            owned = owned || o.get() == e;
        // The part does not hold these entries; clearing the owning list below frees them.
        if (owned)
            continue;
        // A failure is only remembered, so the remaining entries still get their turn and both
        // lists end up empty in either case.
        if (bg == nullptr || !bg->DeleteMachineEntry(e))
            ok = false;
    }
    m_GeneratedEntries.clear();
    m_OwnedEntries.clear();
    return ok;
}

bool CNewBasicElement::SetMachiningSetting(const CMachiningSetting& s)
{
    const int n = s.GetMachiningIndex();
    if (n <= 0)
        return false;
    // The list grows up to the machining number, and gaps are filled with default settings. "E1.3"
    // in an empty list makes three settings and lands at index 2; a setting without a usable
    // number is refused above.
    if (static_cast<int>(m_MachiningSettings.size()) < n)
        m_MachiningSettings.resize(static_cast<std::size_t>(n));
    m_MachiningSettings[static_cast<std::size_t>(n - 1)] = s;
    return true;
}

int CNewBasicElement::GetMillingDirection() const
{
    // The element's own choice goes first, with 1 and 2 giving 0 and 1. Any other value leaves the
    // decision to the first generated entry, and without one the result is 0.
    if (m_nCounterDirection == 1)
        return 0;
    if (m_nCounterDirection == 2)
        return 1;
    if (!m_GeneratedEntries.empty() && m_GeneratedEntries.front() != nullptr)
        return m_GeneratedEntries.front()->GetCamMillingDirection();
    return 0;
}

CNewBasicElement* CNewBasicElement::GetPredecessor() const
{
    CNewBasicElement* e = nullptr;
    // The const_cast is needed because the typed pointer takes only non-const elements. An empty
    // ID is not searched for, since it means that there is no neighbour.
    const CCamElementPointer self(CCamElementPointer::kBasicElement, const_cast<CNewBasicElement*>(this));
    if (m_strPredecessor.empty() || !self.GetBasicElementFromID(e, m_strPredecessor))
        return nullptr;
    return e;
}

CNewBasicElement* CNewBasicElement::GetSuccessor() const
{
    CNewBasicElement* e = nullptr;
    const CCamElementPointer self(CCamElementPointer::kBasicElement, const_cast<CNewBasicElement*>(this));
    if (m_strSuccessor.empty() || !self.GetBasicElementFromID(e, m_strSuccessor))
        return nullptr;
    return e;
}

bool CNewBasicElement::FindByID(const std::string& id, CCamElementPointer& out)
{
    if (GetID() != id)
        return false;
    out = CCamElementPointer(CCamElementPointer::kBasicElement, this);
    return true;
}

bool CNewBasicElement::IsPositionBefore(double x) const
{
    // One entry left of x is enough; an element without entries is never before.
    for (const CCamMachineEntry* e : m_GeneratedEntries)
        if (e != nullptr && e->GetCamPositionX() < x)
            return true;
    return false;
}

bool CNewBasicElement::GetVariableList(CCamVariableList& list) const
{
    if (!m_DataSet.FillParameterTable(list.Entries, 0))
        return false;
    krv::HostLink* host = krv::GetHostLink();
    // Without a host the list is still delivered, only with an empty title.
    list.Title = host != nullptr ? host->LoadText(35262) : std::string();
    SetVariableListPrefix(list, "b");
    return true;
}

bool CNewBasicElement::VisitVariables(CamVariableSink sink, void* context) const
{
    return m_DataSet.VisitParameterValues("b", sink, context);
}

bool CNewBasicElement::EvaluateFormulas(std::string_view script)
{
    // The data set is evaluated on its own first, so that its failure does not keep the zero
    // point's formulas from being evaluated. Within the zero point the first failure ends the
    // evaluation.
    const bool d = m_DataSet.EvaluateFormulas(script);
    const bool z = m_ZeroPoint.ReferencePosition.EvaluateFormulas(script) &&
                   m_ZeroPoint.DirectionVector.EvaluateFormulas(script) &&
                   m_ZeroPoint.ReferenceVector.EvaluateFormulas(script);
    return d && z;
}

bool CNewBasicElement::HasFormulas() const
{
    return m_DataSet.HasFormulas() || m_ZeroPoint.ReferencePosition.HasFormula() ||
           m_ZeroPoint.DirectionVector.HasFormula() || m_ZeroPoint.ReferenceVector.HasFormula();
}

namespace {
const CVektor kMinusZ(0, 0, -1);
const CVektor kPlusX(1, 0, 0);

void AnglesFromVectors(CVektor d, CVektor r, double& a, double& b, double& c)
{
    // Undoes the rotation step by step. C turns the reference vector into the XZ plane, B then
    // lays it on +X, and what remains between the direction vector and -Z is A. The signs are
    // flipped at the end, as the angles found lead back to the basic position. Example: reference
    // (0,1,0) with direction (0,0,-1) gives C = -90, which becomes 90, while A and B are 0.
    const CVektor rp(r.x, r.y, 0);
    c = 0.0;
    // A reference vector parallel to Z has no direction in the XY plane, so C stays 0 and no angle
    // to a zero vector is formed.
    if (rp.Betrag() > 1e-5) {
        c = rp.Winkel(kPlusX);
        if (rp.y > 0)
            c = -c;
    }
    d.Drehung_C(c);
    r.Drehung_C(c);
    b = r.Winkel(kPlusX);
    if (r.z < 0)
        b = -b;
    d.Drehung_B(b);
    r.Drehung_B(b);
    a = d.Winkel(kMinusZ);
    if (d.y > 0)
        a = -a;
    a = -a;
    b = -b;
    c = -c;
}
}  // namespace

bool CNewBasicElement::GetRotationAngles(double& a, double& b, double& c) const
{
    const CVektor d = GetZeroPoint_Directionvector();
    const CVektor r = GetZeroPoint_Referencevector();
    // The angles passed in are read as well, so the caller must set them beforehand. If they
    // already produce both vectors they are kept, because different angles can describe the same
    // rotation: a C of 360 stays 360 instead of turning into 0.
    CVektor td = kMinusZ, tr = kPlusX;
    td.Drehung_ABC(a, b, c);
    tr.Drehung_ABC(a, b, c);
    if (td.Winkel(d) < 1e-5 && tr.Winkel(r) < 1e-5)
        return true;
    AnglesFromVectors(d, r, a, b, c);
    return true;
}

bool CNewBasicElement::IsRotated() const
{
    double a = 0, b = 0, c = 0;
    AnglesFromVectors(GetZeroPoint_Directionvector(), GetZeroPoint_Referencevector(), a, b, c);
    // The shift by 5e-6 catches values slightly below a multiple of 90: 89.999998 becomes
    // 90.000003, leaving 3e-6, which counts as not rotated. 45 leaves 45.000005 and counts as
    // rotated.
    for (double w : {a, b, c})
        if (std::fmod(std::fabs(w) + 5e-6, 90.0) > 1e-5)
            return true;
    return false;
}

int CNewBasicElement::UpdateState()
{
    m_nState = 0;
    // Bad formulas or missing entries set 3 as the starting value. The entries can only raise the
    // state, so the result is the highest value found: entries with 1 and 2 give 2 when all else
    // is in order.
    if (!m_DataSet.IsFormulaOk() || !m_ZeroPoint.ReferencePosition.IsFormulaOk() || m_GeneratedEntries.empty())
        m_nState = 3;
    for (const CCamMachineEntry* e : m_GeneratedEntries)
        if (e != nullptr && e->GetCamState() > m_nState)
            m_nState = e->GetCamState();
    return m_nState;
}

int CNewBasicElement::CheckState()
{
    // Follows the same rule as UpdateState; a change to one has to be made in the other if the two
    // are to agree.
    m_nState = m_GeneratedEntries.empty() ? 3 : 0;
    if (!m_DataSet.IsFormulaOk() || !m_ZeroPoint.ReferencePosition.IsFormulaOk())
        m_nState = 3;
    for (const CCamMachineEntry* e : m_GeneratedEntries)
        if (e != nullptr && e->GetCamState() > m_nState)
            m_nState = e->GetCamState();
    return m_nState;
}

void CNewBasicElement::SetZeroPointVectors(const CVektor& direction, const CVektor& reference)
{
    m_ZeroPoint.DirectionVector.SetVector(direction);
    m_ZeroPoint.ReferenceVector.SetVector(reference);
    // The angles are derived from both vectors, so they are computed only after both are set.
    m_ZeroPoint.ComputeRotationAngle();
}

bool CNewBasicElement::MoveToReferenceSystem(const CCoordinateSystem* n, const CCoordinateSystem* m, int z, bool f,
                                             bool rebuild)
{
    if (n == nullptr)
        return false;
    // Data and walls are first taken out through the old zero point, and brought back at the end
    // through the new one. This keeps their place while the systems change, and it only works if
    // the zero point is still untouched here. Steps already done are not undone when a later one
    // returns false.
    if (!m_DataSet.AdjustData(&m_ZeroPoint, m, m))
        return false;
    for (CWandung& w : m_Walls)
        if (!m_ZeroPoint.RelativToMainSystem(w.m_Position, true, m))
            return false;
    CVektor p = m_ZeroPoint.ReferencePosition.GetVector();
    CVektor d = m_ZeroPoint.DirectionVector.GetVector();
    CVektor r = m_ZeroPoint.ReferenceVector.GetVector();
    // The position is converted as a point (true), the two vectors as directions (false), so that
    // they are turned but not shifted.
    m_Origin.RelativToMainSystem(p, true, m);
    m_Origin.RelativToMainSystem(d, false, m);
    m_Origin.RelativToMainSystem(r, false, m);
    if (rebuild) {
        // The origin is put in basic position on the new system, and the zero point is then
        // expressed in it. The vectors must have left the old origin before this point, since its
        // values are overwritten here.
        m_Origin.SetReferenceSystem(n);
        m_Origin.ReferencePosition.SetVector(CVektor(0, 0, 0));
        m_Origin.DirectionVector.SetVector(kMinusZ);
        m_Origin.ReferenceVector.SetVector(kPlusX);
        m_Origin.ComputeRotationAngle();
        // The angles depend on the handedness, so they are computed again after it changes.
        if (m_Origin.IsRightHanded() != n->IsRightHanded()) {
            m_Origin.SetRightHanded(n->IsRightHanded());
            m_Origin.ComputeRotationAngle();
        }
        m_Origin.MainToRelativSystem(p, true, m);
        m_Origin.MainToRelativSystem(d, false, m);
        m_Origin.MainToRelativSystem(r, false, m);
        SetZeroPointVectors(d, r);
        m_ZeroPoint.ReferencePosition.SetVectorCheckFormula(p);
    } else {
        if (!CTwinCoordinateSystem::MoveToReferenceSystem(n, m, z, f))
            return false;
    }
    if (!m_DataSet.AdjustData(m, &m_ZeroPoint, m))
        return false;
    for (CWandung& w : m_Walls)
        if (!m_ZeroPoint.MainToRelativSystem(w.m_Position, true, m))
            return false;
    return true;
}

void CNewBasicElement::SetParentPointers()
{
    const CCamElementPointer self(CCamElementPointer::kBasicElement, this);
    // The number is the slot position, and empty slots use one up: with slots entry, null, entry,
    // the element "E1" has "E1.1" and "E1.3". This matches the numbering in AddBasisEintrag.
    for (std::size_t i = 0; i < m_GeneratedEntries.size(); ++i)
        if (m_GeneratedEntries[i] != nullptr)
            m_GeneratedEntries[i]->SetID(GetID(), static_cast<long>(i + 1), &self);
}

void CNewBasicElement::RenameReferences(const std::string& oldId, const std::string& newId)
{
    // Only whole IDs are compared, so renaming "E1" leaves a link to "E10" alone.
    if (m_strPredecessor == oldId)
        m_strPredecessor = newId;
    if (m_strSuccessor == oldId)
        m_strSuccessor = newId;
    for (CCamMachineEntry* e : m_GeneratedEntries)
        if (e != nullptr)
            e->RenameReferences(oldId, newId);
}

void CNewBasicElement::ClearID()
{
    CElementIdentifer::ClearID();
    for (CCamMachineEntry* e : m_GeneratedEntries)
        if (e != nullptr)
            e->ClearID();
}

int CNewBasicElement_pArray::Add(std::unique_ptr<CNewBasicElement> e)
{
    if (!e)
        return -1;
    // The place behind the predecessor wins; the successor is consulted only when no predecessor
    // is found, and without either the element goes to the end. In a list E1, E3 an element with
    // predecessor E1 gets index 1. The neighbours' own links are not changed here.
    int at = GetSize();
    const int pred = e->m_strPredecessor.empty() ? -1 : FindIndexByID(e->m_strPredecessor);
    if (pred >= 0) {
        at = pred + 1;
    } else {
        const int succ = e->m_strSuccessor.empty() ? -1 : FindIndexByID(e->m_strSuccessor);
        if (succ >= 0)
            at = succ;
    }
    InsertAt(at, std::move(e));
    return at;
}

int CNewBasicElement_pArray::FindIndexByID(const std::string& id) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) != nullptr && GetAt(i)->GetID() == id)
            return i;
    return -1;
}

int CNewBasicElement_pArray::FindIndexByID(const CFormedID& id) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) != nullptr && id.Matches(GetAt(i)->GetID()))
            return i;
    return -1;
}

void CNewBasicElement_pArray::Unlink(int i)
{
    CNewBasicElement* e = GetAt(i);
    if (e == nullptr)
        return;
    // Both neighbours are looked up before anything is changed. Taking E2 out of E1, E2, E3 links
    // E1 and E3 directly to each other; a neighbour that is not in the list is skipped.
    const int succ = e->m_strSuccessor.empty() ? -1 : FindIndexByID(e->m_strSuccessor);
    const int pred = e->m_strPredecessor.empty() ? -1 : FindIndexByID(e->m_strPredecessor);
    if (succ >= 0)
        GetAt(succ)->m_strPredecessor = e->m_strPredecessor;
    if (pred >= 0)
        GetAt(pred)->m_strSuccessor = e->m_strSuccessor;
    e->m_strPredecessor.clear();
    e->m_strSuccessor.clear();
}

void CNewBasicElement_pArray::RemoveAndDelete(int i, CCamBgLink* bg)
{
    CNewBasicElement* e = GetAt(i);
    // The order matters: the entries are deleted and the links closed while the element still
    // exists, and RemoveAt comes last because the list owns the element.
    if (e != nullptr)
        e->DeleteGeneratedEntries(bg);
    Unlink(i);
    RemoveAt(i);
}

void CNewBasicElement_pArray::DeleteAll()
{
    // Going from the back keeps the remaining indices valid. The part's entry lists are not
    // touched here, unlike in RemoveAndDelete.
    for (int i = GetSize() - 1; i >= 0; --i) {
        Unlink(i);
        RemoveAt(i);
    }
}
