/*
 * Forms element IDs of the shape name.number and handles the tagged pointers that link elements to
 * their parents. When an element that already has an ID gets a different one, SetID climbs the
 * parent chain and lets the topmost object rename the references before storing the new ID.
 */
#include "camdata/ElementIdentifer.h"

#include <charconv>
#include <cstring>
#include <string_view>

CFormedID::CFormedID(const std::string& name, long number) : m_Name(name)
{
    // The number -1 stands for no number and leaves the digits empty. The digits are a view into
    // this object's own buffer, so they must not be used after it is gone.
    if (number != -1) {
        const auto r = std::to_chars(m_Buffer, m_Buffer + sizeof m_Buffer, number);
        m_Digits = std::string_view(m_Buffer, static_cast<std::size_t>(r.ptr - m_Buffer));
    }
    // The extra 1 is the dot: "M1" with number 12 has size 5, as in "M1.12".
    m_nSize = m_Digits.empty() ? name.size() : name.size() + 1 + m_Digits.size();
}

std::string CElementIdentifer::FormID(const std::string& name, long number)
{
    if (number == -1)
        return name;
    // "%s.%ld" without a trip through printf.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, number);
    const std::size_t n = static_cast<std::size_t>(r.ptr - digits);
    // Filling with dots sets the separator in advance; the two copies overwrite everything around
    // it.
    std::string id(name.size() + 1 + n, '.');
    std::memcpy(id.data(), name.data(), name.size());
    std::memcpy(id.data() + name.size() + 1, digits, n);
    return id;
}

bool CElementIdentifer::GetParentPointer(CCamElementPointer&) const
{
    // Reporting no parent makes GetParent fail, which ends a climb at this element.
    return false;
}

void CElementIdentifer::SetID(const std::string& name, long number, const CCamElementPointer* parent)
{
    // The ID of name and number, compared (and, with nothing to rename,
    // formed) in place: most calls renumber an element as it is numbered.
    const CFormedID formed(name, number);
    const std::string_view digits = formed.Digits();
    const bool same = formed.Matches(m_strID);
    if (same) {
        // Nothing changes.
    } else if (!m_strID.empty() && parent != nullptr) {
        // The new ID is kept apart because the renaming needs the old one, still held in m_strID.
        std::string newId = FormID(name, number);
        CCamElementPointer top = *parent;
        CCamElementPointer current = *parent;
        // The climb ends at the top; a bounded number of steps guards against
        // a parent chain that loops.
        for (int guard = 0; current.GetType() != CCamElementPointer::kNone && guard < 10000; ++guard) {
            top = current;
            CCamElementPointer next;
            if (!current.GetParent(next))
                break;
            current = next;
        }
        switch (top.GetType()) {
        case CCamElementPointer::kBasicElement:
        case CCamElementPointer::kMacro:
        case CCamElementPointer::kBar:
        case CCamElementPointer::kProfileElement: top.GetIdentifier()->RenameReferences(m_strID, newId); break;
        case CCamElementPointer::kBgDaten: top.GetBg()->RenameElementID(m_strID, newId); break;
        default: break;
        }
        m_strID = std::move(newId);
    } else if (&name == &m_strID) {
        // Only a number to add to the ID itself.
        m_strID.append(1, '.').append(digits);
    } else {
        m_strID.assign(name);
        if (number != -1)
            m_strID.append(1, '.').append(digits);
    }
    // Reached on each path, even when the ID has not changed.
    SetParentPointers();
}

CCamElementPointer::CCamElementPointer(int type, CElementIdentifer* element)
{
    // Any other type is ignored, kBgDaten included, since that one refers to a CCamBgLink and has
    // its own constructor.
    if (type == kBasicElement || type == kMacro || type == kBar || type == kProfileElement) {
        m_nType = type;
        m_pElement = element;
    }
}

CCamElementPointer::CCamElementPointer(CCamBgLink* bg) : m_nType(kBgDaten), m_pBg(bg) {}

CCamElementPointer& CCamElementPointer::operator=(const CCamElementPointer& p)
{
    m_nType = p.m_nType;
    if (m_nType >= kBasicElement && m_nType <= kProfileElement) {
        m_pElement = p.m_pElement;
        m_pBg = p.m_pBg;
    } else {
        // Unlike a stale pointer value, an empty pointer cannot be followed.
        m_pElement = nullptr;
        m_pBg = nullptr;
    }
    return *this;
}

CElementIdentifer* CCamElementPointer::GetIdentifier() const
{
    // A kBgDaten pointer holds m_pBg instead of an element, so it has no identifier and GetParent
    // cannot climb past it.
    return (m_nType >= kBasicElement && m_nType <= kProfileElement && m_nType != kBgDaten) ? m_pElement : nullptr;
}

bool CCamElementPointer::GetParent(CCamElementPointer& out) const
{
    CElementIdentifer* e = GetIdentifier();
    if (e == nullptr)
        return false;
    // The local pointer keeps out unchanged on failure, even when out is the object being asked.
    CCamElementPointer p;
    if (!e->GetParentPointer(p))
        return false;
    out = p;
    return true;
}
