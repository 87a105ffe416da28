#include "platform/CairoLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace krv {

namespace {

template <class F>
bool Resolve(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

bool Open(CairoFunctions& f)
{
    // Kept open for the rest of the process.
    void* lib = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return false;
    return Resolve(lib, "cairo_image_surface_create", f.image_surface_create) &&
           Resolve(lib, "cairo_image_surface_get_data", f.image_surface_get_data) &&
           Resolve(lib, "cairo_image_surface_get_stride", f.image_surface_get_stride) &&
           Resolve(lib, "cairo_surface_status", f.surface_status) &&
           Resolve(lib, "cairo_surface_destroy", f.surface_destroy) &&
           Resolve(lib, "cairo_surface_flush", f.surface_flush) &&
           Resolve(lib, "cairo_surface_mark_dirty", f.surface_mark_dirty) &&
           Resolve(lib, "cairo_surface_write_to_png_stream", f.surface_write_to_png_stream) &&
           Resolve(lib, "cairo_create", f.create) && Resolve(lib, "cairo_destroy", f.destroy) &&
           Resolve(lib, "cairo_save", f.save) && Resolve(lib, "cairo_restore", f.restore) &&
           Resolve(lib, "cairo_translate", f.translate) && Resolve(lib, "cairo_scale", f.scale) &&
           Resolve(lib, "cairo_set_antialias", f.set_antialias) &&
           Resolve(lib, "cairo_set_source_rgb", f.set_source_rgb) &&
           Resolve(lib, "cairo_set_line_width", f.set_line_width) &&
           Resolve(lib, "cairo_set_line_cap", f.set_line_cap) && Resolve(lib, "cairo_move_to", f.move_to) &&
           Resolve(lib, "cairo_line_to", f.line_to) && Resolve(lib, "cairo_arc_negative", f.arc_negative) &&
           Resolve(lib, "cairo_stroke", f.stroke);
}

}  // namespace

const CairoFunctions* LoadCairo()
{
    static CairoFunctions functions{};
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] { loaded = Open(functions); });
    return loaded ? &functions : nullptr;
}

}  // namespace krv
