#pragma once
// The 2-D drawing library (cairo), opened when the first drawing surface is
// made: it brings the X11 client libraries with it, which a process that
// draws nothing does not load.

#include <cairo.h>

namespace krv {

struct CairoFunctions {
    decltype(&cairo_image_surface_create) image_surface_create;
    decltype(&cairo_image_surface_get_data) image_surface_get_data;
    decltype(&cairo_image_surface_get_stride) image_surface_get_stride;
    decltype(&cairo_surface_status) surface_status;
    decltype(&cairo_surface_destroy) surface_destroy;
    decltype(&cairo_surface_flush) surface_flush;
    decltype(&cairo_surface_mark_dirty) surface_mark_dirty;
    decltype(&cairo_surface_write_to_png_stream) surface_write_to_png_stream;
    decltype(&cairo_create) create;
    decltype(&cairo_destroy) destroy;
    decltype(&cairo_save) save;
    decltype(&cairo_restore) restore;
    decltype(&cairo_translate) translate;
    decltype(&cairo_scale) scale;
    decltype(&cairo_set_antialias) set_antialias;
    decltype(&cairo_set_source_rgb) set_source_rgb;
    decltype(&cairo_set_line_width) set_line_width;
    decltype(&cairo_set_line_cap) set_line_cap;
    decltype(&cairo_move_to) move_to;
    decltype(&cairo_line_to) line_to;
    decltype(&cairo_arc_negative) arc_negative;
    decltype(&cairo_stroke) stroke;
};

// The library's functions, loaded at the first call; null when the library
// or one of its functions cannot be loaded.
const CairoFunctions* LoadCairo();

}  // namespace krv
