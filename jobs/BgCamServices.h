#pragma once
// krv::BgCamServices: what the BG reader asks of the CAM model: reading a
// BG's CAM XML file into the BG at an evaluation level, converting the macro
// calls read from a text file into the CAM model, and writing the BG as CAM
// XML. The CAM conversion installs them; without them a BG is read from its
// text file only and that file is kept.

#include <cstddef>
#include <filesystem>
#include <string>

class CBgDaten;
class CBgKopfdaten;

namespace krv {

struct BgCamServices {
    // False with the reader's message.
    bool (*readXml)(CBgDaten& bg, const std::filesystem::path& datei, int ebene, bool profilDatenbank, int option,
                    std::string& meldung) = nullptr;
    bool (*convertMacros)(CBgDaten& bg) = nullptr;
    // False with the writer's message; the file is replaced atomically.
    bool (*writeXml)(CBgDaten& bg, const std::filesystem::path& datei, std::string& meldung) = nullptr;
    // Reads only the header of a CAM XML file; false with the reader's message.
    bool (*readXmlHeader)(const std::filesystem::path& datei, CBgKopfdaten& kopf, std::string& meldung) = nullptr;
};

void SetBgCamServices(const BgCamServices& services);
BgCamServices GetBgCamServices();

}  // namespace krv
