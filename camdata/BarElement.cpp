/*
 * Builds, copies, moves and numbers the tree of macros and basic elements that machine one bar. A
 * child's ID comes from the bar's ID and the child's position: macros count from 1 and the loose
 * basic elements continue after them, so an added macro shifts their numbers. SetParentPointers
 * numbers the whole bar, while AddMacro numbers just the new macro when m_nNumberedMacros and
 * m_strNumberedUnder show that the others still hold. Children point into the bar's programming
 * planes, so they are freed before the planes are replaced, and copied children are turned to the
 * copied planes.
 */
#include "camdata/BarElement.h"

#include <charconv>
#include <typeinfo>

#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// Whether a rename could change something in the element: what
// CNewBasicElement::RenameReferences and CNewMacro::RenameReferences change.
// A macro of another kind may rename otherwise and counts as naming one.
bool NamesAnElement(const CNewBasicElement& e)
{
    return !e.m_strPredecessor.empty() || !e.m_strSuccessor.empty();
}

bool NamesAnElement(const CNewMacro& m)
{
    // The type is compared exactly, so a class derived from CNewMacro answers true before its
    // children are looked at. A needless yes merely costs the skipping of renames; a wrong no
    // would leave a stale reference.
    if (typeid(m) != typeid(CNewMacro))
        return true;
    for (int i = 0; i < m.GetMacroCount(); ++i)
        if (const CNewMacro* s = m.GetMacro(i); s != nullptr && NamesAnElement(*s))
            return true;
    for (int j = 0; j < m.GetBasicElementCount(); ++j)
        if (const CNewBasicElement* e = m.GetBasicElement(j); e != nullptr && NamesAnElement(*e))
            return true;
    return false;
}

// Walks depth first: each sub-macro stands ahead of its own subtree, and a macro's basic elements
// follow its sub-macros. The caller has already listed m itself.
void CollectMacroTwins(const CNewMacro& m, std::vector<CTwinCoordinateSystem*>& out)
{
    for (const auto& s : m.SubMacros()) {
        out.push_back(s.get());
        CollectMacroTwins(*s, out);
    }
    for (const auto& e : m.BasicElements())
        out.push_back(e.get());
}
}  // namespace

// The pointers are borrowed and go stale once the bar frees its children. They are not const
// although the bar is, which lets operator= change the systems of the tree it has just copied.
std::vector<CTwinCoordinateSystem*> CollectTwins(const CBarElement& bar)
{
    std::vector<CTwinCoordinateSystem*> out;
    for (const auto& m : bar.Macros()) {
        out.push_back(m.get());
        CollectMacroTwins(*m, out);
    }
    for (const auto& e : bar.BasicElements())
        out.push_back(e.get());
    return out;
}

CBarElement::CBarElement()
{
    // Without a manager the type stays 0. Macros inherit this value when AddMacro or AppendMacro
    // takes them.
    if (g_pGlobalMachineManager != nullptr)
        m_nMachineTyp = g_pGlobalMachineManager->GetTypCurrentActivMachine();
}

// Starts from an empty bar with its member defaults and leaves the copying to the assignment, the
// one place that rebuilds children and planes.
CBarElement::CBarElement(const CBarElement& b) : CObject(), CElementIdentifer()
{
    *this = b;
}

CBarElement::~CBarElement()
{
    // Members are destroyed in reverse order of declaration, which would take m_Planes before the
    // macros and basic elements that point into it. Emptying the children here prevents that.
    FreeChildren();
}

// Leaves m_Planes standing; MoveFrom and operator= replace the planes after this call.
void CBarElement::FreeChildren()
{
    m_Macros.DeleteAll();
    m_nNumberedMacros = 0;
    m_BasicElements.DeleteAll();
}

namespace {
// The number as printf's "%0<width>ld" writes it: zeros ahead to the width,
// the sign counted in it and standing before them.
void AppendZeroPadded(std::string& out, long value, int width)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest long, whose magnitude a long
    // cannot hold. For -7 at width 5 the length is 2, so a minus, three zeros and the 7 give
    // "-0007".
    const unsigned long magnitude =
        negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, magnitude);
    const int length = static_cast<int>(r.ptr - digits) + (negative ? 1 : 0);
    if (negative)
        out += '-';
    if (length < width)
        out.append(static_cast<std::size_t>(width - length), '0');
    out.append(digits, r.ptr);
}
}  // namespace

// Type 1, number 42 and duplex 3 give "BGS00042.03". The widths are minimums: 123456 is written in
// full.
std::string CBarElement::FormatBgName(int elementTyp, long number, int duplex)
{
    std::string name(elementTyp == 1 ? "BGS" : "BGE");
    AppendZeroPadded(name, number, 5);
    name += '.';
    AppendZeroPadded(name, duplex, 2);
    return name;
}

std::string CBarElement::GetBgName() const
{
    if (m_nElementTyp != 1 && m_nElementTyp != 2)
        return {};
    return FormatBgName(m_nElementTyp, krv::Atol(m_strOptimizationNumber), m_nDuplexNumber);
}

std::string GetJobFilePath(const std::string& name)
{
    const std::string dir =
        g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetDirectoryAuftragsdateien() : std::string();
    // A name from data joins the job directory only as a bare file name.
    if (!krv::IsSafeName(name))
        return {};
    return krv::SafeJoin(dir, name).string();
}

std::string CBarElement::GetFilePathFromBgName(const std::string& bgName)
{
    return GetJobFilePath(bgName + ".xml");
}

// Serves both operator= and MoveFrom, so a new header field belongs in this list or both lose it.
// Children, planes and the numbering state are left to the callers.
void CBarElement::CopyHeader(const CBarElement& b)
{
    CElementIdentifer::operator=(b);
    m_nElementTyp = b.m_nElementTyp;
    m_strOptimizationNumber = b.m_strOptimizationNumber;
    m_nDuplexNumber = b.m_nDuplexNumber;
    m_Article = b.m_Article;
    m_nFixPosition = b.m_nFixPosition;
    m_Surfaces = b.m_Surfaces;
    m_nReferenceValue = b.m_nReferenceValue;
    m_nIsNumber = b.m_nIsNumber;
    m_dLength = b.m_dLength;
    m_strName = b.m_strName;
    m_strInformation = b.m_strInformation;
    m_strIdentity = b.m_strIdentity;
    m_strUniqueID = b.m_strUniqueID;
    m_strItemName = b.m_strItemName;
    m_strObjectName = b.m_strObjectName;
    m_strItemNumber = b.m_strItemNumber;
    m_strItemDescription = b.m_strItemDescription;
    m_strProjectNumber = b.m_strProjectNumber;
    m_strProjectDescription = b.m_strProjectDescription;
    m_dXYPlaneStart = b.m_dXYPlaneStart;
    m_dXYPlaneEnd = b.m_dXYPlaneEnd;
    m_dXZPlaneStart = b.m_dXZPlaneStart;
    m_dXZPlaneEnd = b.m_dXZPlaneEnd;
    m_nWallDetection = b.m_nWallDetection;
    m_nEmptyBar = b.m_nEmptyBar;
    m_nFixedMachiningSequence = b.m_nFixedMachiningSequence;
    m_nFixedStop = b.m_nFixedStop;
    m_nUsePresettings = b.m_nUsePresettings;
    m_nBarVersion = b.m_nBarVersion;
    m_nMachineTyp = b.m_nMachineTyp;
    m_Parent = b.m_Parent;
    m_Presettings = b.m_Presettings;
    m_ShiftCut = b.m_ShiftCut;
    m_Profil = b.m_Profil;
    m_Parameters = b.m_Parameters;
}

// m_nNumberedMacros is not raised here, so unless SetParentPointers runs first, the next AddMacro
// sees it differ from the array's size and numbers the whole bar.
void CBarElement::AppendMacro(std::unique_ptr<CNewMacro> macro)
{
    if (!macro)
        return;
    macro->m_nMachineTyp = m_nMachineTyp;
    macro->SetParent(CCamElementPointer(CCamElementPointer::kBar, this));
    m_Macros.Add(std::move(macro));
}

void CBarElement::MoveFrom(CBarElement& other)
{
    if (this == &other)
        return;
    FreeChildren();
    CProfilPointer profile;
    // The profile leaves other before CopyHeader, which would otherwise copy it, and enters this
    // bar after CopyHeader has overwritten m_Profil.
    profile.Uebernehmen(std::move(other.m_Profil.Slot()));
    CopyHeader(other);
    m_Profil.Uebernehmen(std::move(profile.Slot()));
    m_Planes = std::move(other.m_Planes);
    m_Macros = std::move(other.m_Macros);
    m_BasicElements = std::move(other.m_BasicElements);
    other.m_Planes.clear();
    other.m_Macros.clear();
    other.m_BasicElements.clear();
    m_nNumberedMacros = 0;  // the macros keep the IDs they had there
    other.m_nNumberedMacros = 0;
    // Top-level children had other as their parent and are handed to this bar; elements further
    // down belong to their macros and are not touched.
    const CCamElementPointer self(CCamElementPointer::kBar, this);
    for (const auto& m : m_Macros)
        m->SetParent(self);
    for (const auto& e : m_BasicElements)
        e->SetParent(self);
}

CBarElement& CBarElement::operator=(const CBarElement& b)
{
    if (this == &b)
        return *this;
    // The header comes first because numbering the added macros reads the bar's ID.
    CopyHeader(b);

    // The children go before the planes they point into.
    FreeChildren();
    m_Planes = b.m_Planes;
    // Finds the copy's plane by the identifier of the one the source refers to. A source without a
    // reference system leaves the copy as it is.
    auto replane = [this](CTwinCoordinateSystem& t, const CTwinCoordinateSystem& source) {
        const CCoordinateSystem* r = source.GetOriginCoordinateSystem().GetReferenceSystem();
        if (r != nullptr)
            t.OriginSystem().SetReferenceSystem(m_Planes.GetCoordinateSystemFromIdentifer(r->GetIdentifer()));
    };
    for (const auto& m : b.m_Macros) {
        auto c = std::make_unique<CNewMacro>(*m);
        CNewMacro* raw = c.get();
        // No basic elements are present yet, so once the first call has recorded the bar's ID,
        // each further call numbers just its own macro.
        AddMacro(std::move(c));
        replane(*raw, *m);
    }
    const CCamElementPointer self(CCamElementPointer::kBar, this);
    for (const auto& e : b.m_BasicElements) {
        auto c = std::make_unique<CNewBasicElement>(*e);
        c->SetParent(self);
        CNewBasicElement* raw = c.get();
        m_BasicElements.CMyTypedPtrArray<CNewBasicElement>::Add(std::move(c));
        replane(*raw, *e);
    }
    // Systems deeper in the tree may point at a plane of the source as well:
    // each moves to the copy's plane.
    for (CTwinCoordinateSystem* t : CollectTwins(*this)) {
        // Compared by address with the source's planes, so systems that replane has already moved
        // are passed over.
        const CCoordinateSystem* r = t->GetOriginCoordinateSystem().GetReferenceSystem();
        for (const auto& p : b.m_Planes)
            if (p.get() == r) {
                t->OriginSystem().SetReferenceSystem(m_Planes.GetCoordinateSystemFromIdentifer(r->GetIdentifer()));
                break;
            }
    }
    // The bar has no parent while its children are numbered, so a climb through GetParentPointer
    // ends at the bar. The copied parent is put back afterwards.
    const CCamElementPointer parent = m_Parent;
    m_Parent = CCamElementPointer();
    SetParentPointers();
    m_Parent = parent;
    return *this;
}

bool CBarElement::AddMacro(std::unique_ptr<CNewMacro> macro, bool)
{
    if (!macro)
        return false;
    // Must come before the numbering below, since a new ID can start renames that m_bNoReferences
    // would suppress.
    if (m_bNoReferences && NamesAnElement(*macro))
        m_bNoReferences = false;
    macro->SetParent(CCamElementPointer());
    macro->m_nMachineTyp = m_nMachineTyp;
    CNewMacro* raw = macro.get();
    const int before = m_Macros.GetSize();
    m_Macros.Add(std::move(macro));
    // The basic elements' IDs count the macros: with any of them, all are
    // numbered again.
    if (m_BasicElements.GetSize() == 0 && m_nNumberedMacros == before && m_strNumberedUnder == GetID()) {
        const CCamElementPointer self(CCamElementPointer::kBar, this);
        // With 3 macros in place and numbered, the new one gets position 4 and the others keep
        // their IDs.
        raw->SetID(GetID(), before + 1, &self);
        m_nNumberedMacros = before + 1;
    } else {
        // Reached when basic elements exist, when macros came in unnumbered, or when the bar's ID
        // has changed since the last numbering.
        SetParentPointers();
    }
    raw->SetParent(CCamElementPointer(CCamElementPointer::kBar, this));
    return true;
}

bool CBarElement::AddBasicElement(std::unique_ptr<CNewBasicElement> element)
{
    if (!element)
        return false;
    if (m_bNoReferences && NamesAnElement(*element))
        m_bNoReferences = false;
    element->SetParent(CCamElementPointer(CCamElementPointer::kBar, this));
    m_BasicElements.CMyTypedPtrArray<CNewBasicElement>::Add(std::move(element));
    return true;
}

// Asks the bar itself, then the macros, then the loose basic elements, and stops at the first
// match.
bool CBarElement::GetElementPointerFromID(const std::string& id, CCamElementPointer& out)
{
    if (GetID() == id) {
        out = CCamElementPointer(CCamElementPointer::kBar, this);
        return true;
    }
    for (const auto& m : m_Macros)
        if (m->GetElementPointerFromID(id, out))
            return true;
    for (const auto& e : m_BasicElements)
        if (e->FindByID(id, out))
            return true;
    return false;
}

// The duplex part is cut off the BG name and passed on as the number: "BGE00042.03" gives the
// prefix part "BGE00042" and the number 3. For a type other than 1 or 2 the BG name is empty and
// adds nothing.
void CBarElement::SetID(const std::string& name, long number, const CCamElementPointer* parent)
{
    std::string prefix = name.empty() ? std::string() : FormID(name, number) + ".";
    const std::string bg = GetBgName();
    const auto dot = bg.rfind('.');
    prefix += dot == std::string::npos ? bg : bg.substr(0, dot);
    CElementIdentifer::SetID(prefix, m_nDuplexNumber, parent);
}

void CBarElement::SetParentPointers()
{
    const CCamElementPointer self(CCamElementPointer::kBar, this);
    for (int i = 0; i < m_Macros.GetSize(); ++i)
        m_Macros[i]->SetID(GetID(), i + 1, &self);
    for (int j = 0; j < m_BasicElements.GetSize(); ++j)
        RenumberBasicElement(j, j, 0);
    // These two values are what AddMacro trusts for numbering a single macro, so they are set
    // after all children have their IDs.
    m_nNumberedMacros = m_Macros.GetSize();
    m_strNumberedUnder = GetID();
}

// Gives the element at index the ID of position j, first moving away another element that holds
// it, so that two never share an ID that references go by. Example: a third macro joins two macros
// and basic elements numbered 3 and 4. Element 0 now wants 4, held by element 1, which moves to
// the free 6; element 0 takes 4, and element 1 then gets 5 in its own turn.
void CBarElement::RenumberBasicElement(int index, int j, int depth)
{
    const int m = m_Macros.GetSize();
    auto idFor = [&](int k) { return FormID(FormID(GetID(), m + k + 1), 1); };
    const std::string candidate = idFor(j);
    const int g = m_BasicElements.FindIndexByID(candidate);
    if (g >= 0 && g != index && depth < m_BasicElements.GetSize() + 2) {
        int b = g + 1;
        while (m_BasicElements.FindIndexByID(idFor(b)) >= 0)
            ++b;
        // Position b has just been found free, so the nested call normally meets no holder; the
        // depth limit bounds the recursion in any case.
        RenumberBasicElement(g, b, depth + 1);
    }
    const CCamElementPointer self(CCamElementPointer::kBar, this);
    m_BasicElements[index]->SetID(FormID(GetID(), m + j + 1), 1, &self);
}

void CBarElement::BeginAppendingMacros()
{
    // Starts from true and drops at the first possible reference. After this one scan, AddMacro
    // and AddBasicElement need to check just what they add.
    m_bNoReferences = true;
    for (const CPresetting& g : m_Presettings)
        if (!g.m_Machinings.empty())
            m_bNoReferences = false;
    for (const auto& m : m_Macros)
        if (m && NamesAnElement(*m))
            m_bNoReferences = false;
    for (const auto& e : m_BasicElements)
        if (e && NamesAnElement(*e))
            m_bNoReferences = false;
}

void CBarElement::RenameReferences(const std::string& oldId, const std::string& newId)
{
    if (m_bNoReferences)
        return;
    for (const auto& m : m_Macros)
        m->RenameReferences(oldId, newId);
    for (const auto& e : m_BasicElements)
        e->RenameReferences(oldId, newId);
    // Presettings hold element IDs as well, so they have to follow a rename too.
    m_Presettings.RenameElementID(oldId, newId);
}
