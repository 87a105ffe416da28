// The notch generators of this module in the machine access object's notch
// table, while the module is loaded.

#include "macros/NotchGeneratoren.h"

namespace {

struct Installieren {
    Installieren() { krv::InstallNotchGenerators(); }
    ~Installieren() { krv::ClearNotchGenerators(); }
} g_Installieren;

}  // namespace
