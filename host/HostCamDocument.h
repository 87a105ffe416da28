#pragma once
// HostCamDocument: krvhost's CAM document of one part, as the machining view
// reads it. It holds the part the module copied off a magazine place and what
// the user chose in the host's panel: the selected entries (the first of
// them is the current entry, whose collision boxes the collision display
// shows), the current macro or basic element, and the display modes. Every
// change tells the document's views.

#include <functional>
#include <memory>
#include <vector>

#include "frame/CommonCamDoc.h"
#include "frame/ModuleInspection.h"

namespace krvhost {

class HostCamDocument : public CCommonCamDoc {
public:
    // Tells the views of the document of an update (sender null: the host).
    using UpdateViews = std::function<void(const void* sender, long hint)>;

    HostCamDocument(std::unique_ptr<krv::PlacePart> part, UpdateViews updateViews);
    ~HostCamDocument() override;

    const krv::PlacePart& Part() const { return *m_pPart; }
    krv::PlacePart& Part() { return *m_pPart; }

    // ---- What the user chose (indexes into the part's lists; one that
    // names nothing is left out) ----
    void SelectEntries(const std::vector<int>& entryIndexes);
    // The macro whose entries are highlighted; -1: none.
    void SelectMacro(int macroIndex);
    // The basic element of a macro that is the subject; -1: none.
    void SelectBasicElement(int macroIndex, int elementIndex);
    void SetListDisplay(bool on);
    void SetSingleDisplay(bool on);
    void SetHighlightAll(bool on);
    void SetCollisionDisplay(bool on);

    // ---- CCommonCamDoc ----
    void UpdateAllViews(COpenGL* sender, long hint, CObject* hintObject) override;
    CBgDaten* GetBgDaten() override { return m_pPart->GetBgDaten(); }
    CBasisEintrag* GetAktuellerEintrag() override { return m_Selected.empty() ? nullptr : m_Selected.front(); }
    const std::vector<CBasisEintrag*>* GetEintragsObjekt() override { return &m_AllEntries; }
    CNewMacro* GetAktuellesMakro() override { return m_pMacro; }
    CNewBasicElement* GetAktuellesBasiselement() override { return m_pElement; }
    const std::vector<CBasisEintrag*>& GetAusgewaehlteEintraege() override { return m_Selected; }
    bool IsEinzelAnzeige() override { return m_bSingle; }
    bool IsAllesHervorheben() override { return m_bHighlightAll; }
    bool IsMakroAuswahl() override { return m_pMacro != nullptr && m_pElement == nullptr; }
    bool IsBasiselementAuswahl() override { return m_pElement != nullptr; }
    bool IsKollisionsAnzeige() override { return m_bCollision; }
    bool IsListenAnzeige() override { return m_bList; }
    bool IsBasiselementHervorgehoben(const CNewBasicElement* element) override
    {
        return element != nullptr && element == m_pElement;
    }

private:
    void Changed();

    std::unique_ptr<krv::PlacePart> m_pPart;
    UpdateViews m_UpdateViews;
    std::vector<CBasisEintrag*> m_AllEntries;
    std::vector<CBasisEintrag*> m_Selected;
    CNewMacro* m_pMacro = nullptr;
    CNewBasicElement* m_pElement = nullptr;
    bool m_bList = true;
    bool m_bSingle = false;
    bool m_bHighlightAll = false;
    bool m_bCollision = false;
};

}  // namespace krvhost
