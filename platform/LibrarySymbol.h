#pragma once
// A function of a library opened with dlopen, looked up by its name.

#include <dlfcn.h>

namespace krv {

// Sets function to the library's function of that name; false when it has none.
template <class F>
bool ResolveSymbol(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace krv
