/*
 * Opens the Cairo shared library at run time and fills one static table of typed function
 * pointers, looked up by name. LoadCairo runs Open a single time and hands out the table's
 * address, or null if that attempt failed. The outcome is kept for the life of the process, so a
 * failed load is not tried again.
 */
#include "platform/CairoLibrary.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/LibrarySymbol.h"

namespace krv {

namespace {

bool Open(CairoFunctions& f)
{
    // Kept open for the rest of the process.
    void* lib = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return false;
    // The chain stops at the first name that fails, which leaves the later entries null. LoadCairo
    // does not hand out such a partial table, because loaded then stays false.
    return ResolveSymbol(lib, "cairo_image_surface_create", f.image_surface_create) &&
           ResolveSymbol(lib, "cairo_image_surface_get_data", f.image_surface_get_data) &&
           ResolveSymbol(lib, "cairo_image_surface_get_stride", f.image_surface_get_stride) &&
           ResolveSymbol(lib, "cairo_surface_status", f.surface_status) &&
           ResolveSymbol(lib, "cairo_surface_destroy", f.surface_destroy) &&
           ResolveSymbol(lib, "cairo_surface_flush", f.surface_flush) &&
           ResolveSymbol(lib, "cairo_surface_mark_dirty", f.surface_mark_dirty) &&
           ResolveSymbol(lib, "cairo_surface_write_to_png_stream", f.surface_write_to_png_stream) &&
           ResolveSymbol(lib, "cairo_create", f.create) && ResolveSymbol(lib, "cairo_destroy", f.destroy) &&
           ResolveSymbol(lib, "cairo_save", f.save) && ResolveSymbol(lib, "cairo_restore", f.restore) &&
           ResolveSymbol(lib, "cairo_translate", f.translate) && ResolveSymbol(lib, "cairo_scale", f.scale) &&
           ResolveSymbol(lib, "cairo_set_antialias", f.set_antialias) &&
           ResolveSymbol(lib, "cairo_set_source_rgb", f.set_source_rgb) &&
           ResolveSymbol(lib, "cairo_set_line_width", f.set_line_width) &&
           ResolveSymbol(lib, "cairo_set_line_cap", f.set_line_cap) && ResolveSymbol(lib, "cairo_move_to", f.move_to) &&
           ResolveSymbol(lib, "cairo_line_to", f.line_to) && ResolveSymbol(lib, "cairo_arc_negative", f.arc_negative) &&
           ResolveSymbol(lib, "cairo_stroke", f.stroke);
}

}  // namespace

const CairoFunctions* LoadCairo()
{
    static CairoFunctions functions{};
    static bool loaded = false;
    static std::once_flag once;
    // Concurrent first callers wait here until Open has finished, so the read of loaded below sees
    // the final result.
    std::call_once(once, [] { loaded = Open(functions); });
    return loaded ? &functions : nullptr;
}

}  // namespace krv
