/*
 * Looks the text up through the host link at each call; without a link, extra appears alone.
 */
#include "frame/ProgressDialog.h"

#include "foundation/HostLink.h"

namespace krv {

void SetStatusText(ProgressDialog* dialog, unsigned textNr, const std::string& extra)
{
    if (dialog == nullptr)
        return;
    HostLink* link = GetHostLink();
    dialog->SetItemText(kStatusTextControl, (link ? link->LoadText(textNr) : std::string()) + extra);
}

}  // namespace krv
