// Feeds arbitrary bytes to the DXF reader as the text of a DXF file. Every
// input must end in one of the reader's result codes, without a crash, a read
// past the end or a leak; a successful read must leave extents computed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/DxfDaten.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDxfDaten d;
    const uint16_t rc = d.DxfTextLesen(std::string_view(reinterpret_cast<const char*>(data), size));
    if (rc != kDxfGelesen && rc != kDxfSectionOhneName && rc != kDxfLesefehler && rc != kDxfKeinLayer)
        std::abort();
    if (rc == kDxfGelesen && (d.m_nExtentsValid != 1 || d.m_Layers.empty()))
        std::abort();
    // Copying and clearing walk every element once more.
    CDxfDaten kopie = d;
    kopie.Loeschen();
    return 0;
}
