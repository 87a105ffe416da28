#pragma once
// krv::DialogLibrary: the module's dialogs and views. They live in a library
// of their own (on Qt) that the module opens the first time the host asks
// for a dialog or a view, so that a host without a window loads no toolkit,
// OpenGL or display library. The library installs its implementation here
// when it is loaded; the module reaches the dialogs only through it.

#include <memory>

class CClampPositionConfigDialog;
class CGlobalMachineAccess;
class CProfilVergleichDlg;
class CToolData;
class CToolDataDlg;
class CToolStock;
struct CRuntimeClass;

namespace krv {

// How a dialog that was asked for ended.
enum class DialogRun {
    NotOpened,  // no dialog could be made
    Shown,      // made, shown and closed again without waiting for the user
    Cancelled,
    Accepted,  // closed with OK
};

class DialogLibrary {
public:
    virtual ~DialogLibrary() = default;

    // This model's tool-data dialog.
    virtual void CreateToolDataDlg(std::unique_ptr<CToolDataDlg>& out) = 0;
    // This model's profile-comparison dialog, without parent (the caller owns it).
    virtual CProfilVergleichDlg* CreateProfilVergleichDlg() = 0;
    // The runtime classes of the machine-allocation list and graphic and of
    // the service view.
    virtual const CRuntimeClass* ListView() = 0;
    virtual const CRuntimeClass* GraphikView() = 0;
    virtual const CRuntimeClass* ServiceView() = 0;
    // Shows the clamp-position dialog modally: kIdOk or kIdCancel.
    virtual int ShowClampPositions(CClampPositionConfigDialog& dialog) = 0;
    // The access object's tool-data dialog on tool and stock, editable. run
    // false: only made, shown and closed (Shown). Accepted: tool and stock
    // hold what the dialog holds after OK.
    virtual DialogRun EditTool(CGlobalMachineAccess& access, CToolData& tool, CToolStock& stock, bool run) = 0;
};

// The dialog library that is loaded, null while none is.
void SetDialogLibrary(DialogLibrary* library);
DialogLibrary* GetDialogLibrary();

}  // namespace krv
