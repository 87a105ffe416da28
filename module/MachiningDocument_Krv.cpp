/*
 * Builds a machining view that works on its own copy of a magazine place, so the machine lock is
 * held only while copying. The factory function copies the place, checks that it carries a part
 * and hands the copy to a document, which lists the part's entries for the view.
 */
#include "module/MachiningDocument_Krv.h"

#include "frame/GlobalMachineAccess.h"
#include "jobs/BgDaten.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "ui/AufspannplatzDialog.h"
#include "ui/GLWorkings.h"

MachiningDocument_Krv::MachiningDocument_Krv(std::unique_ptr<CMagazinplatzPointer> place, QObject* parent)
    : QObject(parent), m_pPlace(std::move(place))
{
    // The list borrows its pointers from the part in m_pPlace, so that copy must stay unchanged
    // while the document lives. Null entries are left out.
    if (CBgDaten* bg = GetBgDaten())
        for (int i = 0; i < bg->m_BasisEintraege.GetSize(); ++i)
            if (CBasisEintrag* entry = bg->m_BasisEintraege[i])
                m_Entries.push_back(entry);
}

MachiningDocument_Krv::~MachiningDocument_Krv() = default;

void MachiningDocument_Krv::UpdateAllViews(COpenGL*, long, CObject*) {}

CBgDaten* MachiningDocument_Krv::GetBgDaten()
{
    const CMagazinplatz* place = m_pPlace ? m_pPlace->GetPlatz() : nullptr;
    return place != nullptr ? CAufspannplatzDialog::PartOnPlace(*place) : nullptr;
}

QWidget* CreateMachiningViewOfPlace(CGlobalMachineAccess& access, int placeIndex, QWidget* parent)
{
    CSaveMachine* proxy = access.GetSaveMachine();
    if (proxy == nullptr || !COpenGL::IsOpenGlAvailable())
        return nullptr;
    auto copy = std::make_unique<CMagazinplatzPointer>();
    {
        CPointerSaveMachine handle;
        if (!proxy->LockMachine(handle, "MachiningDocument_Krv", __LINE__))
            return nullptr;
        const CMachine* machine = handle.GetPointerMachine();
        const CMagazinplatz* place = machine != nullptr && placeIndex >= 0 &&
                                             placeIndex < machine->m_Magazinplaetze.GetSize()
                                         ? machine->m_Magazinplaetze[placeIndex]
                                         : nullptr;
        // The result is kept in a flag so that the lock is released before any return; the part is
        // then checked on the private copy.
        const bool copied = place != nullptr && copy->SetCopy(*place);
        proxy->ReleasePointer(handle);
        if (!copied || copy->GetPlatz() == nullptr || CAufspannplatzDialog::PartOnPlace(*copy->GetPlatz()) == nullptr)
            return nullptr;
    }
    // The view is the document's QObject parent, so deleting the view also deletes the document
    // and its place copy.
    auto* view = new CGLWorkings(parent);
    auto* document = new MachiningDocument_Krv(std::move(copy), view);
    view->SetCamDocument(document);
    return view;
}
