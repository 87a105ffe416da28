// The module's shared library is assembled from krv_module and the folder
// libraries below it; the host reaches it through the single exported entry
// point InitDll (module/GlobalMachineAccess_Krv.cpp). This file only gives
// the library a translation unit of its own.
namespace krv_module {
[[maybe_unused]] constexpr const char kModuleName[] = "KRV";
}
