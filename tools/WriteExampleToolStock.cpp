// Writes the example installation's tool stock archive from its listing:
//   WriteExampleToolStock [listing] [configuration directory]
// Defaults: tools/example-toolstock.txt and
// examples/krv/Machines/KRV_Default/Configuration, relative to the current
// directory (run it from the source tree). The archive is written by the
// module's own tool stock manager as "ToolStockManager_11".

#include <cstdio>
#include <string>

#include "platform/TextFile.h"
#include "tools/ExampleToolStock.h"

int main(int argc, char** argv)
{
    const std::string listingPath = argc > 1 ? argv[1] : "tools/example-toolstock.txt";
    const std::string directory = argc > 2 ? argv[2] : "examples/krv/Machines/KRV_Default/Configuration";
    const auto listing = krv::ReadFileBytes(listingPath);
    if (!listing) {
        std::fprintf(stderr, "cannot read %s\n", listingPath.c_str());
        return 1;
    }
    CToolStockManager_Krv manager;
    std::string error;
    if (!krv::example::BuildExampleToolStock(*listing, manager, &error)) {
        std::fprintf(stderr, "%s: %s\n", listingPath.c_str(), error.c_str());
        return 1;
    }
    manager.SetArchiveDirectory(directory);
    if (!manager.Save()) {
        std::fprintf(stderr, "cannot write %s\n", manager.GetArchivePath().string().c_str());
        return 1;
    }
    std::printf("%s\n", manager.GetArchivePath().string().c_str());
    return 0;
}
