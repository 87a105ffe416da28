// Feeds bytes to the two readers of bar files: once as a bar text file
// ("STAB_S00001.txt") and once as bar element XML. Damaged input must end in
// a clean failure; a bar that reads must hold its sections.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/FehlerDaten.h"
#include "jobs/Stab.h"
#include "jobs/StabDatei.h"
#include "jobs/StabElementXml.h"
#include "platform/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("krv-barfuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto path = dir / "STAB_S00001.txt";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    CStab bar(0);
    CHWQFehlerInfo fehler;
    if (StabDateiLesen(bar, path, fehler).ok() && bar.m_Teilabschnitte.empty())
        std::abort();
    if (!StabDateiLesen(bar, path, fehler).ok() && fehler.m_FehlerDaten.m_strMeldung != path.string())
        std::abort();

    pugi::xml_document doc;
    if (krv::LoadXmlText(doc, bytes)) {
        CStab xmlBar(0);
        if (SetProfileData(doc, xmlBar)) {
            // What was read writes out again and reads back the same way.
            pugi::xml_document again;
            GetProfileData(again, xmlBar);
            CStab copy(0);
            if (!SetProfileData(again, copy) || copy.GetTeilabschnittAnzahl() != xmlBar.GetTeilabschnittAnzahl())
                std::abort();
        }
    }
    return 0;
}
