#pragma once
// krv::BgCamServices: what the BG reader asks of the CAM model: reading a
// BG's CAM XML file into the BG at an evaluation level, converting the macro
// calls read from a text file into the CAM model, and writing the BG as CAM
// XML. The module installs the CAM model's (CamXmlBgServices); without them
// a BG is read from its text file only and that file is kept.

#include <cstddef>
#include <filesystem>

#include "frame/ErrorResult.h"

class CBgDaten;
class CBgKopfdaten;

namespace krv {

struct BgCamServices {
    // A failure carries the reader's message as its first text. found is
    // the file's type as a look-up that does not follow a final link told
    // it (file_type::none when not told): a regular file is opened without
    // asking its type again.
    Outcome (*readXml)(CBgDaten& bg, const std::filesystem::path& datei, std::filesystem::file_type found, int ebene,
                       bool profilDatenbank, int option) = nullptr;
    Outcome (*convertMacros)(CBgDaten& bg) = nullptr;
    // A failure carries the writer's message as its first text (empty when
    // it has none) and the line of the failing check (0 when none); the file
    // is replaced atomically, a failed write keeps it.
    Outcome (*writeXml)(CBgDaten& bg, const std::filesystem::path& datei) = nullptr;
    // Reads only the header of a CAM XML file; a failure carries the
    // reader's message as its first text. found as for readXml.
    Outcome (*readXmlHeader)(const std::filesystem::path& datei, std::filesystem::file_type found,
                             CBgKopfdaten& kopf) = nullptr;
};

void SetBgCamServices(const BgCamServices& services);
BgCamServices GetBgCamServices();

// The CAM model's services: the CAM XML reader and evaluation of the bar,
// the conversion of text calls into converted macros, and the bar built
// from the BG written as CAM XML.
BgCamServices CamXmlBgServices();

}  // namespace krv
