// The module's shared library is assembled from krvcore; the host reaches it
// through the single exported entry point InitDll (defined in frame/).
// This file only gives the library a translation unit of its own.
namespace krv_module {
[[maybe_unused]] constexpr const char kModuleName[] = "KRV";
}
