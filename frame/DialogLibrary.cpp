/*
 * Holds the one pointer to the loaded dialog library; it is atomic, and replacing it deletes
 * nothing.
 */
#include "frame/DialogLibrary.h"

#include <atomic>

namespace krv {

namespace {

std::atomic<DialogLibrary*> g_DialogLibrary{nullptr};

}  // namespace

void SetDialogLibrary(DialogLibrary* library)
{
    g_DialogLibrary.store(library);
}

DialogLibrary* GetDialogLibrary()
{
    return g_DialogLibrary.load();
}

}  // namespace krv
