// Feeds arbitrary bytes to the BG text reader as the contents of a BG file.
// Every input must end in a result (read, or status 3 with an error record),
// without a crash, a read past the end or a leak; a BG that was read must
// survive a copy.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "jobs/BgDaten.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path datei =
        std::filesystem::temp_directory_path() / ("bgtextfuzz_" + std::to_string(::getpid()));
    {
        std::ofstream out(datei, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CBgDaten bg(0);
    const int r = bg.BgTextEinlesen(datei, "BGS00001.01", 3, 14);
    if (r == 0) {
        CBgDaten kopie(bg);
        kopie.BearbeitbarkeitPruefen();
    }
    return 0;
}
