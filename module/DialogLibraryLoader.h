#pragma once
// The module opens its dialog library (libkrvui.so, beside libkrv.so) the
// first time a dialog or a view is asked for.

#include "frame/DialogLibrary.h"

namespace krv {

// The dialog library, loaded now if it is not yet; null (with the reason on
// stderr, once) when it cannot be loaded.
DialogLibrary* OpenDialogLibrary();

}  // namespace krv
