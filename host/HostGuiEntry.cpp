// The window library's entry, which krvhost looks up by name for `gui`.
#include <type_traits>

#include "host/GuiLibrary.h"
#include "host/HostApp.h"
#include "host/HostGui.h"

extern "C" __attribute__((visibility("default"))) int KrvHostRunGui(const krvhost::HostOptions& options,
                                                                    int quitAfterMs, int argc, char** argv)
{
    static_assert(std::is_same_v<decltype(&KrvHostRunGui), krvhost::GuiEntry>);
    return krvhost::RunGui(options, quitAfterMs, argc, argv);
}
