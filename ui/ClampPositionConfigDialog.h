#pragma once
// The clamp-position dialog: its data and their checks are the machine's
// (the set-up makes the dialog before any window may exist); its window
// (DoModal) is built here.

#include "machine/ClampPositionConfigDialog.h"
