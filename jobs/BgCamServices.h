#pragma once
// krv::BgCamServices: what the BG reader asks of the CAM model: reading a
// BG's CAM XML file into the BG at an evaluation level, converting the macro
// calls read from a text file into the CAM model, and writing the BG as CAM
// XML. The module installs the CAM model's (CamXmlBgServices); without them
// a BG is read from its text file only and that file is kept.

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
    // False with the writer's message and the line of the failing check (0
    // when none); the file is replaced atomically, a failed write keeps it.
    bool (*writeXml)(CBgDaten& bg, const std::filesystem::path& datei, std::string& meldung, int& zeile) = nullptr;
    // Reads only the header of a CAM XML file; false with the reader's message.
    bool (*readXmlHeader)(const std::filesystem::path& datei, CBgKopfdaten& kopf, std::string& meldung) = nullptr;
};

void SetBgCamServices(const BgCamServices& services);
BgCamServices GetBgCamServices();

// The CAM model's services: the CAM XML reader and evaluation of the bar,
// the conversion of text calls into converted macros, and the bar built
// from the BG written as CAM XML.
BgCamServices CamXmlBgServices();

}  // namespace krv
