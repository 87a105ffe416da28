/*
 * Turns the panel's choices into selection pointers and display modes of one part, and reports
 * changes through a callback. The setters finish their work before calling Changed, so a view that
 * reads the document during the update finds settled state.
 */
#include "host/HostCamDocument.h"

namespace krvhost {

HostCamDocument::HostCamDocument(std::unique_ptr<krv::PlacePart> part, UpdateViews updateViews)
    : m_pPart(std::move(part)), m_UpdateViews(std::move(updateViews))
{
    // The entry list is taken once, here; entries added to the part later would not show up in
    // GetEintragsObjekt.
    for (const krv::PlacePart::Entry& entry : m_pPart->Entries())
        m_AllEntries.push_back(entry.entry);
}

HostCamDocument::~HostCamDocument() = default;

void HostCamDocument::UpdateAllViews(COpenGL* sender, long hint, CObject* /*hintObject*/)
{
    if (m_UpdateViews)
        m_UpdateViews(sender, hint);
}

void HostCamDocument::Changed()
{
    UpdateAllViews(nullptr, 0, nullptr);
}

void HostCamDocument::SelectEntries(const std::vector<int>& entryIndexes)
{
    m_Selected.clear();
    // The given order is kept and indexes out of range are dropped: with 3 entries, {5, 2, 0}
    // selects 2 and 0, and entry 2 becomes the current one.
    const auto& entries = m_pPart->Entries();
    for (int i : entryIndexes)
        if (i >= 0 && i < static_cast<int>(entries.size()))
            m_Selected.push_back(entries[static_cast<std::size_t>(i)].entry);
    Changed();
}

void HostCamDocument::SelectMacro(int macroIndex)
{
    const auto& macros = m_pPart->Macros();
    m_pMacro = macroIndex >= 0 && macroIndex < static_cast<int>(macros.size())
                   ? macros[static_cast<std::size_t>(macroIndex)].macro
                   : nullptr;
    // An element left set would make IsMakroAuswahl false for the macro just chosen.
    m_pElement = nullptr;
    Changed();
}

void HostCamDocument::SelectBasicElement(int macroIndex, int elementIndex)
{
    const auto& macros = m_pPart->Macros();
    // Both are cleared first, so a bad element index leaves no macro selected either.
    m_pMacro = nullptr;
    m_pElement = nullptr;
    if (macroIndex >= 0 && macroIndex < static_cast<int>(macros.size())) {
        const krv::PlacePart::Macro& macro = macros[static_cast<std::size_t>(macroIndex)];
        if (elementIndex >= 0 && elementIndex < static_cast<int>(macro.elements.size())) {
            m_pMacro = macro.macro;
            m_pElement = macro.elements[static_cast<std::size_t>(elementIndex)].element;
        }
    }
    Changed();
}

void HostCamDocument::SetListDisplay(bool on)
{
    m_bList = on;
    Changed();
}

void HostCamDocument::SetSingleDisplay(bool on)
{
    m_bSingle = on;
    Changed();
}

void HostCamDocument::SetHighlightAll(bool on)
{
    m_bHighlightAll = on;
    Changed();
}

void HostCamDocument::SetCollisionDisplay(bool on)
{
    m_bCollision = on;
    Changed();
}

}  // namespace krvhost
