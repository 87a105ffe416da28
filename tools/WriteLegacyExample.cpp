// Writes the example of an older installation's configuration folder:
//   WriteLegacyExample [folder]
// Default: examples/legacy, relative to the current directory (run it from
// the source tree). The values are those of tools/LegacyExample.h.

#include <cstdio>
#include <string>

#include "tools/LegacyExample.h"

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "examples/legacy";
    std::string error;
    if (!krv::legacy::WriteLegacyExample(folder, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", folder.c_str());
    return 0;
}
