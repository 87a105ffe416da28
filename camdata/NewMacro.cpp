/*
 * Implements a macro as a node of a tree that owns sub-macros and basic elements, whose origins
 * are placed relative to the macro's own zero point. Copying, taking and inserting children all
 * have to restore the same links: parent, level, machine type, number in the ID and reference
 * system. SetParentPointers does the numbering and RelinkChildren the reference systems. The
 * remaining operations mostly walk the tree, handling the macro's own data and passing the call on
 * to the children.
 */
#include "camdata/NewMacro.h"

#include "foundation/HostLink.h"
#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CNewMacro, CObject)

void CNewMacro_pArray::DeleteAll()
{
    // Going from the end keeps the indexes of the elements still to be removed valid.
    for (int i = GetSize() - 1; i >= 0; --i)
        RemoveAt(i);
}

// Goes through operator=, so a sub-macro copied by this constructor copies its own children in the
// same way, down to the deepest level. The basic elements of the copy come without machining
// settings and machine entries.
CNewMacro::CNewMacro(const CNewMacro& m) : CTwinCoordinateSystem(), CElementIdentifer()
{
    *this = m;
}

CNewMacro::~CNewMacro()
{
    m_SubMacros.DeleteAll();
    m_BasicElements.DeleteAll();
}

// Copies what belongs to the macro itself, not its children. The parent link is the source's, so a
// copy put elsewhere needs SetParent afterwards.
void CNewMacro::CopyOwnData(const CNewMacro& m)
{
    CTwinCoordinateSystem::operator=(m);
    CElementIdentifer::operator=(m);
    m_nMachineTyp = m.m_nMachineTyp;
    m_strName = m.m_strName;
    m_strIdentity = m.m_strIdentity;
    m_strReferencePoint = m.m_strReferencePoint;
    m_nMacroPriority = m.m_nMacroPriority;
    m_bMacroDisabled = m.m_bMacroDisabled;
    m_nWallMode = m.m_nWallMode;
    m_nLevel = m.m_nLevel;
    m_nState = m.m_nState;
    m_PlaneIdentifer = m.m_PlaneIdentifer;
    m_Parent = m.m_Parent;
    m_bModified = m.m_bModified;
    // Each macro holds its own old macro data. The reset matters when assigning to a macro that
    // already has some while the source has none.
    if (m.m_pOldMacroData)
        m_pOldMacroData = std::make_unique<COldMacroData>(*m.m_pOldMacroData);
    else
        m_pOldMacroData.reset();
    m_Parameters = m.m_Parameters;
}

// The origins refer to their reference system by address, so after a copy they must be pointed at
// this object's zero point and not the source's. Only direct children are handled; deeper ones
// hang on their own macro's zero point.
void CNewMacro::RelinkChildren()
{
    for (const auto& s : m_SubMacros)
        s->OriginSystem().SetReferenceSystem(&m_ZeroPoint);
    for (const auto& e : m_BasicElements)
        e->OriginSystem().SetReferenceSystem(&m_ZeroPoint);
}

CNewMacro& CNewMacro::operator=(const CNewMacro& m)
{
    if (this != &m)
        CopyTree(m, ChildCopy::kConstructors);
    return *this;
}

// Like operator=, but direct basic elements that a copy would reproduce completely are moved out
// of m. Of three elements where only the second has machining settings, the first and third leave
// m, and the second is copied and stays there. Sub-macros are copied in every case.
void CNewMacro::TakeTree(CNewMacro& m)
{
    if (this != &m)
        CopyTree(m, ChildCopy::kConstructors, &m.m_BasicElements);
}

// Unlike operator=, keeps the machining settings and makes new copies of the machine entries at
// every level.
void CNewMacro::CopyMacro(const CNewMacro& m)
{
    if (this != &m)
        CopyTree(m, ChildCopy::kFull);
}

void CNewMacro::CopyMacroWithEntrySlots(const CNewMacro& m)
{
    if (this != &m)
        CopyTree(m, ChildCopy::kEntrySlots);
}

// Common to all copy variants. The source must be neither this macro nor one inside it, since the
// old children are deleted before the source's are read. The macro's own data comes first because
// the children take their level and machine type from it.
void CNewMacro::CopyTree(const CNewMacro& m, ChildCopy how, CNewBasicElement_pArray* takeFrom)
{
    CopyOwnData(m);
    m_SubMacros.DeleteAll();
    m_BasicElements.DeleteAll();
    m_SubMacros.reserve(m.m_SubMacros.size());
    m_BasicElements.reserve(m.m_BasicElements.size());
    const CCamElementPointer self(CCamElementPointer::kMacro, this);
    for (const auto& s : m.m_SubMacros) {
        std::unique_ptr<CNewMacro> c;
        if (how == ChildCopy::kConstructors) {
            c = std::make_unique<CNewMacro>(*s);
        } else {
            // The copy constructor would drop settings and entries, so the sub-macro starts empty
            // and is filled by the same variant of the copy.
            c = std::make_unique<CNewMacro>();
            c->CopyTree(*s, how);
        }
        c->SetParent(CCamElementPointer());
        c->SetMacroLevel(m_nLevel + 1);
        c->m_nMachineTyp = m_nMachineTyp;
        CNewMacro* raw = c.get();
        m_SubMacros.Add(std::move(c));
        raw->SetParent(self);
    }
    // takeFrom is the very array the loop runs over. A taken element therefore leaves a null slot,
    // and the slots are removed only after the loop, so that index i keeps its meaning.
    bool taken = false;
    for (int i = 0; i < m.m_BasicElements.GetSize(); ++i) {
        const CNewBasicElement* e = m.m_BasicElements[i];
        std::unique_ptr<CNewBasicElement> c;
        if (takeFrom != nullptr && e->CopiesWhole()) {
            // The element itself is what its copy would be: its systems are
            // its own, its zero point on its origin as the copy sets it.
            c = std::move(takeFrom->ElementAt(i));
            c->ZeroPointSystem().SetReferenceSystem(&c->GetOriginCoordinateSystem());
            taken = true;
        } else if (how == ChildCopy::kConstructors) {
            c = std::make_unique<CNewBasicElement>(*e);
        } else {
            c = std::make_unique<CNewBasicElement>();
            if (how == ChildCopy::kFull)
                *c = *e;
            else
                c->AssignWithEntrySlots(*e);
        }
        c->SetMachineTyp(m_nMachineTyp);
        c->SetParent(self);
        // Calls the base class's Add to bypass the placing by predecessor and successor; the
        // copies keep the order of the source.
        m_BasicElements.CMyTypedPtrArray<CNewBasicElement>::Add(std::move(c));
    }
    // The slots of the elements taken go.
    if (taken)
        for (int i = takeFrom->GetSize() - 1; i >= 0; --i)
            if (takeFrom->GetAt(i) == nullptr)
                takeFrom->RemoveAt(i);
    // The numbering runs with an empty parent link, and the link taken over from the source is put
    // back afterwards.
    const CCamElementPointer parent = m_Parent;
    m_Parent = CCamElementPointer();
    SetParentPointers();
    m_Parent = parent;
    RelinkChildren();
}

// Takes ownership at once: when the answer is false, s is already destroyed. With adjust, s is
// converted to this macro's zero point and keeps its handedness.
bool CNewMacro::AddMacro(std::unique_ptr<CNewMacro> s, bool adjust)
{
    if (!s)
        return false;
    if (adjust) {
        const CCoordinateSystem* base = s->FindReferenceSystem(CCoordinateSystemIdentifer::kBase);
        // Both must hang on the same base system object; the addresses are compared, not the
        // values.
        if (base == nullptr || base != FindReferenceSystem(CCoordinateSystemIdentifer::kBase))
            return false;
        s->MoveToReferenceSystem(&m_ZeroPoint, base, 0, s->GetOriginCoordinateSystem().IsRightHanded());
    }
    s->SetMacroLevel(m_nLevel + 1);
    s->SetParent(CCamElementPointer());
    s->m_nMachineTyp = m_nMachineTyp;
    CNewMacro* raw = s.get();
    m_SubMacros.Add(std::move(s));
    // One more sub-macro shifts the numbers of the basic elements: with two sub-macros before,
    // elements 3 and 4 become 4 and 5.
    SetParentPointers();
    raw->SetParent(CCamElementPointer(CCamElementPointer::kMacro, this));
    return true;
}

bool CNewMacro::AddBasicElement(std::unique_ptr<CNewBasicElement> e, bool adjust, bool keepHandedness)
{
    if (!e)
        return false;
    if (adjust) {
        const CCoordinateSystem* base = e->FindReferenceSystem(CCoordinateSystemIdentifer::kBase);
        if (base == nullptr || base != FindReferenceSystem(CCoordinateSystemIdentifer::kBase))
            return false;
        // The element either keeps its own handedness or takes on that of this macro's zero point.
        const bool hand = keepHandedness ? e->GetOriginCoordinateSystem().IsRightHanded() : m_ZeroPoint.IsRightHanded();
        e->MoveToReferenceSystem(&m_ZeroPoint, base, -1, hand, keepHandedness);
    }
    e->SetParent(CCamElementPointer());
    e->SetMachineTyp(m_nMachineTyp);
    CNewBasicElement* raw = e.get();
    // The element can land in the middle of the list, next to its predecessor or successor, so the
    // raw pointer is kept to reach it, and all elements are renumbered.
    m_BasicElements.Add(std::move(e));
    SetParentPointers();
    raw->SetParent(CCamElementPointer(CCamElementPointer::kMacro, this));
    return true;
}

// Leaves coordinates and IDs as they are; SetParentPointers has to run before the child's number
// fits its place.
void CNewMacro::AppendMacro(std::unique_ptr<CNewMacro> s)
{
    if (!s)
        return;
    s->SetMacroLevel(m_nLevel + 1);
    s->m_nMachineTyp = m_nMachineTyp;
    s->SetParent(CCamElementPointer(CCamElementPointer::kMacro, this));
    m_SubMacros.Add(std::move(s));
}

void CNewMacro::AppendBasicElement(std::unique_ptr<CNewBasicElement> e)
{
    if (!e)
        return;
    e->SetMachineTyp(m_nMachineTyp);
    e->SetParent(CCamElementPointer(CCamElementPointer::kMacro, this));
    // A macro mostly holds a few basic elements: room for them at the first,
    // not as the list grows.
    if (m_BasicElements.empty())
        m_BasicElements.reserve(4);
    m_BasicElements.Add(std::move(e));
}

// Searches the direct elements only. On success the element and its generated entries in the part
// are gone, so the caller's pointer is no longer valid; the others keep their numbers.
bool CNewMacro::RemoveBasicElement(CNewBasicElement* element, CCamBgLink* bg)
{
    for (int i = 0; i < m_BasicElements.GetSize(); ++i) {
        if (m_BasicElements[i] == element) {
            m_BasicElements.RemoveAndDelete(i, bg);
            return true;
        }
    }
    return false;
}

bool CNewMacro::SetMacroLevel(int level)
{
    m_nLevel = level;
    for (const auto& s : m_SubMacros)
        s->SetMacroLevel(level + 1);
    return true;
}

// The move is worked out on a local pair of systems first, so a failure there leaves the macro and
// its children unchanged.
bool CNewMacro::MoveToReferenceSystem(const CCoordinateSystem* n, const CCoordinateSystem* m, int z, bool f)
{
    CTwinCoordinateSystem local;
    local.SetOriginCoordinateSystem(m_Origin);
    local.SetZero_PointCoordinateSystem(m_ZeroPoint);
    if (!local.MoveToReferenceSystem(n, m, z, f))
        return false;
    for (const auto& s : m_SubMacros) {
        s->MoveToReferenceSystem(&local.GetZeroPointCoordinateSystem(), m, 0, f);
        // The child's coordinates now fit the new zero point, but its reference is the local one,
        // which ends with this call. It must point to the member, which receives the same values
        // below.
        s->OriginSystem().SetReferenceSystem(&m_ZeroPoint);
    }
    for (const auto& e : m_BasicElements) {
        e->MoveToReferenceSystem(&local.GetZeroPointCoordinateSystem(), m, -1, f, false);
        e->OriginSystem().SetReferenceSystem(&m_ZeroPoint);
    }
    // Comes after the children, because they are converted from the old zero point, which they
    // still refer to until their turn.
    m_Origin = local.GetOriginCoordinateSystem();
    m_Origin.ComputeRotationAngle();
    SetZero_PointCoordinateSystem(local.GetZeroPointCoordinateSystem());
    return true;
}

void CNewMacro::ToggleHandedness()
{
    ChangeCoordinateSystem();
    for (const auto& s : m_SubMacros)
        s->ToggleHandedness();
    for (const auto& e : m_BasicElements)
        e->ChangeCoordinateSystem();
}

// Climbs the chain of reference systems to the one lying directly on a programming plane and
// answers its index; 0 if the macro's origin has no reference.
int CNewMacro::GetPlaneZeroPointIndex() const
{
    const CCoordinateSystem* r = m_Origin.GetReferenceSystem();
    if (r == nullptr)
        return 0;
    if (r->IsProgrammingPlane())
        return m_Origin.Zero_Point_Index;
    return r->GetPlaneZeroPointIndex();
}

bool CNewMacro::GetElementPointerFromID(const std::string& id, CCamElementPointer& out)
{
    if (GetID() == id) {
        out = CCamElementPointer(CCamElementPointer::kMacro, this);
        return true;
    }
    for (const auto& s : m_SubMacros)
        if (s->GetElementPointerFromID(id, out))
            return true;
    for (const auto& e : m_BasicElements)
        if (e->FindByID(id, out))
            return true;
    return false;
}

// An element is also found by the ID of its entry template. Direct elements are searched before
// sub-macros, and an old-style macro answers null for its whole subtree.
CNewBasicElement* CNewMacro::GetBasicElementFromID(const std::string& id) const
{
    if (IsOldStyle())
        return nullptr;
    for (const auto& e : m_BasicElements) {
        const CCamMachineEntry* t = e->GetTemplateEntry();
        if (e->GetID() == id || (t != nullptr && t->GetID() == id))
            return e.get();
    }
    for (const auto& s : m_SubMacros)
        if (CNewBasicElement* e = s->GetBasicElementFromID(id))
            return e;
    return nullptr;
}

// Answers the macro that directly holds the element, not the topmost one. Only addresses are
// compared; the element is not read.
CNewMacro* CNewMacro::GetMacroOfBasicElement(const CNewBasicElement* element)
{
    if (IsOldStyle())
        return nullptr;
    for (const auto& e : m_BasicElements)
        if (e.get() == element)
            return this;
    for (const auto& s : m_SubMacros)
        if (CNewMacro* m = s->GetMacroOfBasicElement(element))
            return m;
    return nullptr;
}

// Appends without clearing out, each macro's own elements before those of its sub-macros. The
// pointers remain owned by the macros.
void CNewMacro::CollectBasicElements(std::vector<CNewBasicElement*>& out) const
{
    for (const auto& e : m_BasicElements)
        out.push_back(e.get());
    for (const auto& s : m_SubMacros)
        s->CollectBasicElements(out);
}

// The macro's own disabled flag does not count; the caller has to check it separately.
bool CNewMacro::HasDisabledElements() const
{
    if (IsOldStyle())
        return false;
    for (const auto& e : m_BasicElements)
        if (e->m_bDisabled)
            return true;
    for (const auto& s : m_SubMacros)
        if (s->m_bMacroDisabled || s->HasDisabledElements())
            return true;
    return false;
}

bool CNewMacro::SetParameter(int index, double value, unsigned nameTextId, int axis, const std::string& formula,
                             bool error)
{
    if (index < 0 || index >= static_cast<int>(m_Parameters.size()))
        return false;
    m_Parameters[static_cast<std::size_t>(index)].Set(value, nameTextId, axis, formula, error,
                                                      CCamParameter::kUnitNone);
    return true;
}

// Unlike the overload with a text ID, stores the name as text and leaves the parameter's unit as
// it was.
bool CNewMacro::SetParameter(int index, double value, const std::string& name, int axis, const std::string& formula,
                             bool error)
{
    if (index < 0 || index >= static_cast<int>(m_Parameters.size()))
        return false;
    CCamParameter& p = m_Parameters[static_cast<std::size_t>(index)];
    p.Value = value;
    p.Name = name;
    p.Axis = axis;
    p.Formula = formula;
    p.m_bFormulaError = error ? 1 : 0;
    return true;
}

bool CNewMacro::IsFormulaOk() const
{
    for (const CCamParameter& p : m_Parameters)
        if (!p.IsFormulaOk())
            return false;
    return m_ZeroPoint.ReferencePosition.IsFormulaOk();
}

// The evaluation stands left of && so that a failed formula does not keep the later ones from
// being evaluated. Children are not included.
bool CNewMacro::EvaluateFormulas(std::string_view script)
{
    bool ok = true;
    for (CCamParameter& p : m_Parameters)
        ok = p.EvaluateFormula(script) && ok;
    ok = m_ZeroPoint.ReferencePosition.EvaluateFormulas(script) && ok;
    return ok;
}

bool CNewMacro::HasFormulas() const
{
    for (const CCamParameter& p : m_Parameters)
        if (p.HasFormula())
            return true;
    return m_ZeroPoint.ReferencePosition.HasFormula();
}

void CNewMacro::GetVariableList(CCamVariableList& list) const
{
    krv::HostLink* host = krv::GetHostLink();
    list.Title = host != nullptr ? host->LoadText(35261) : std::string();
    list.Entries.clear();
    list.Entries.reserve(3 + m_Parameters.size());
    if (!IsOldStyle()) {
        const CCamVector pos = m_ZeroPoint.GetReferenceposition();
        list.Entries.push_back(CCamScriptParameter::FromCamParameter(pos.X, 1, "X_Pos"));
        list.Entries.push_back(CCamScriptParameter::FromCamParameter(pos.Y, 1, "Y_Pos"));
        list.Entries.push_back(CCamScriptParameter::FromCamParameter(pos.Z, 1, "Z_Pos"));
    }
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
        list.Entries.push_back(CCamScriptParameter::FromCamParameter(
            m_Parameters[i], 2, "MacroPara_" + std::to_string(static_cast<int>(i + 1))));
    // Level 0 gives the prefix "m", level 1 gives "m2", level 2 gives "m3".
    SetVariableListPrefix(list, m_nLevel == 0 ? std::string("m") : "m" + std::to_string(m_nLevel + 1));
}

// Must give the same keys in the same order as GetVariableList. At level 1 the first parameter is
// "m2MacroPara_1". One string serves for all keys and is overwritten for the next variable.
void CNewMacro::VisitVariables(CamVariableSink sink, void* context) const
{
    std::string key = m_nLevel == 0 ? std::string("m") : "m" + std::to_string(m_nLevel + 1);
    const std::size_t prefix = key.size();
    auto put = [&](std::string_view name, double value) {
        key.resize(prefix);
        key += name;
        sink(context, key, value);
    };
    if (!IsOldStyle()) {
        const CVektor pos = m_ZeroPoint.ReferencePositionVector();
        put("X_Pos", pos.x);
        put("Y_Pos", pos.y);
        put("Z_Pos", pos.z);
    }
    for (std::size_t i = 0; i < m_Parameters.size(); ++i) {
        key.resize(prefix);
        key += "MacroPara_";
        key += std::to_string(static_cast<int>(i + 1));
        sink(context, key, m_Parameters[i].Value);
    }
}

// The state is the highest found: 3 for a formula error of its own, else 0, raised by any child
// with a higher one. Without recursive, sub-macros contribute the state stored by their last
// check, while basic elements are checked anew.
int CNewMacro::CheckState(bool recursive)
{
    m_nState = IsFormulaOk() ? 0 : 3;
    for (const auto& s : m_SubMacros) {
        const int st = recursive ? s->CheckState(true) : s->m_nState;
        if (st > m_nState)
            m_nState = st;
    }
    for (const auto& e : m_BasicElements) {
        const int st = e->CheckState();
        if (st > m_nState)
            m_nState = st;
    }
    return m_nState;
}

bool CNewMacro::ClearBasisEintragLinks()
{
    for (const auto& e : m_BasicElements)
        e->RemoveAllBasisEintraege();
    for (const auto& s : m_SubMacros)
        s->ClearBasisEintragLinks();
    return true;
}

void CNewMacro::RemoveMachiningSettings()
{
    for (const auto& e : m_BasicElements)
        e->MachiningSettings().clear();
    for (const auto& s : m_SubMacros)
        s->RemoveMachiningSettings();
}

void CNewMacro::ClearModifiedFlags()
{
    m_bModified = 0;
    for (const auto& e : m_BasicElements)
        e->m_bModified = false;
    for (const auto& s : m_SubMacros)
        s->ClearModifiedFlags();
}

// Gives element j the number m + n + 1. If another element bears it, that one first moves to a
// free number, so two elements do not share an ID. With elements numbered 3 and 4 and now three
// sub-macros, the first wants 4: the second moves to 6, the first gets 4, and the second's own
// turn then gives it 5.
void CNewMacro::NumberBasicElement(int j, int n, int depth)
{
    const int m = m_SubMacros.GetSize();
    const int e = m_BasicElements.FindIndexByID(CFormedID(GetID(), m + n + 1));
    if (e >= 0 && e != j && depth < m_BasicElements.GetSize() + 2) {
        int f = e + 1;
        while (m_BasicElements.FindIndexByID(CFormedID(GetID(), m + f + 1)) >= 0)
            ++f;
        NumberBasicElement(e, f, depth + 1);
    }
    const CCamElementPointer self(CCamElementPointer::kMacro, this);
    m_BasicElements[j]->SetID(GetID(), m + n + 1, &self);
}

// Sub-macros and basic elements share one sequence: two sub-macros get 1 and 2, the elements
// follow from 3 in list order.
void CNewMacro::SetParentPointers()
{
    const CCamElementPointer self(CCamElementPointer::kMacro, this);
    for (int i = 0; i < m_SubMacros.GetSize(); ++i)
        m_SubMacros[i]->SetID(GetID(), i + 1, &self);
    for (int j = 0; j < m_BasicElements.GetSize(); ++j)
        NumberBasicElement(j, j, 0);
}

void CNewMacro::RenameReferences(const std::string& oldId, const std::string& newId)
{
    for (const auto& s : m_SubMacros)
        s->RenameReferences(oldId, newId);
    for (const auto& e : m_BasicElements)
        e->RenameReferences(oldId, newId);
}

void CNewMacro::ClearID()
{
    // The qualified call clears this macro's own ID; unqualified, it would call this override
    // again without end.
    CElementIdentifer::ClearID();
    for (const auto& s : m_SubMacros)
        s->ClearID();
    for (const auto& e : m_BasicElements)
        e->ClearID();
}
