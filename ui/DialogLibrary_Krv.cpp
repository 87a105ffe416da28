// This model's dialogs and views as the module reaches them: installed when
// the library that carries them is loaded.
#include <QApplication>

#include "frame/DialogLibrary.h"
#include "frame/GlobalMachineAccess.h"
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "ui/ClampPositionConfigDialog.h"
#include "ui/KrvDialog.h"
#include "ui/MaschinenBelegungGraphikView.h"
#include "ui/MaschinenBelegungListeView.h"
#include "ui/ProfilVergleichDlg.h"
#include "ui/ServiceView.h"
#include "ui/ToolDataDlg.h"
#include "ui/UiMessages.h"

namespace {

// Registers itself as the module's dialog library for as long as the object lives, so that callers
// reach the dialogs through the krv::DialogLibrary interface alone.
class DialogsOfKrv final : public krv::DialogLibrary {
public:
    DialogsOfKrv() { krv::SetDialogLibrary(this); }
    ~DialogsOfKrv() override
    {
        // Another library may have registered itself in the meantime; its entry must survive the
        // end of this one.
        if (krv::GetDialogLibrary() == this)
            krv::SetDialogLibrary(nullptr);
    }

    void CreateToolDataDlg(std::unique_ptr<CToolDataDlg>& out) override { out = std::make_unique<CToolDataDlg_Krv>(); }
    CProfilVergleichDlg* CreateProfilVergleichDlg() override { return new CProfilVergleichDlg_Yrk(nullptr); }
    const CRuntimeClass* ListView() override { return RUNTIME_CLASS(CMaschinenBelegungListeView); }
    const CRuntimeClass* GraphikView() override { return RUNTIME_CLASS(CMaschinenBelegungGraphikView); }
    const CRuntimeClass* ServiceView() override { return RUNTIME_CLASS(CServiceView); }
    int ShowClampPositions(CClampPositionConfigDialog& dialog) override { return dialog.DoModal(); }

    // Hands the tool and its stock to the dialog's members and writes them back only after OK, so
    // every other result leaves the caller's objects unassigned. With run false the dialog is
    // opened and closed again without waiting for the user.
    krv::DialogRun EditTool(CGlobalMachineAccess& access, CToolData& tool, CToolStock& stock, bool run) override
    {
        std::unique_ptr<CToolDataDlg> dlg;
        if (!access.CreateToolDataDlg(dlg) || !dlg)
            return krv::DialogRun::NotOpened;
        dlg->m_ToolData = tool;
        dlg->m_ToolStock = stock;
        dlg->m_bReadOnly = 0;
        if (!run) {
            dlg->show();
            // show() only queues the painting; the pending events must run before EndDialog for
            // the window to appear at all.
            QApplication::processEvents();
            dlg->EndDialog(krv::ui::kIdCancel);
            return krv::DialogRun::Shown;
        }
        if (dlg->DoModal() != krv::ui::kIdOk)
            return krv::DialogRun::Cancelled;
        tool = dlg->m_ToolData;
        stock = dlg->m_ToolStock;
        return krv::DialogRun::Accepted;
    }
};

// Its constructor does the registration during static initialisation, its destructor the removal.
DialogsOfKrv g_Dialogs;

}  // namespace
