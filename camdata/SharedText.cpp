#include "camdata/SharedText.h"

#include <ostream>

namespace krv {

SharedText& SharedText::assign(std::string_view text)
{
    // The same text again keeps the node it may share (a file read into a
    // default record names its fields as the record already does).
    if (view() == text)
        return *this;
    // The new node is made before the old one may go: text may lie in it.
    Node* node = text.empty() ? nullptr : new Node(text);
    Release();
    m_pNode = node;
    return *this;
}

SharedText SharedText::Permanent(std::string_view text)
{
    SharedText t;
    if (!text.empty())
        t.m_pNode = new Node(text, true);
    return t;
}

const std::string& SharedText::Empty() noexcept
{
    static const std::string empty;
    return empty;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text)
{
    return out << text.str();
}

}  // namespace krv
