// The CAM model's side of reading and saving a BG: the CAM XML file read
// and evaluated into the BG, a text BG's calls turned into converted macros,
// the bar built from the BG written as CAM XML, and the header of a CAM XML
// file.

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "camdata/XmlBarElement.h"
#include "jobs/BgBarKonvertierung.h"
#include "jobs/BgCamServices.h"
#include "jobs/BgDaten.h"
#include "jobs/BgLesen.h"
#include "platform/WriteFailures.h"

namespace {

krv::Outcome XmlLesen(CBgDaten& bg, const std::filesystem::path& datei, std::filesystem::file_type gefunden, int ebene,
                      bool profilDatenbank, int option)
{
    return krv::BgAusXmlDateiLesen(bg, datei, ebene, profilDatenbank, option, gefunden);
}

krv::Outcome MakrosKonvertieren(CBgDaten& bg)
{
    if (krv::ConvertBgMacros(bg))
        return {};
    return krv::Outcome::Fail(krv::kErrPartDataNotRead, "its macro calls could not be converted for the CAM XML file");
}

// A failed write as 3001/101 with the writer's message and the line of the
// failing check.
krv::Outcome NichtGeschrieben(std::string meldung, int zeile)
{
    krv::Outcome failed = krv::Outcome::Fail(krv::kErrFileAccess, 101, std::move(meldung));
    failed.error().m_nZeile = zeile;
    return failed;
}

krv::Outcome XmlSchreiben(CBgDaten& bg, const std::filesystem::path& datei)
{
    try {
        CConvertBarElement bar;
        bar.m_nMachineTyp = bg.m_nMaschinenTyp;
        krv::BarAusBgDaten(bg, bar);
        krv::ClearLastWriteFailure();
        if (bar.SaveXmlFile(datei.string()))
            return {};
        // The file's own error: the system's reason of the failed write.
        const std::optional<krv::WriteFailure> failure = krv::LastWriteFailure();
        return NichtGeschrieben(failure ? "not written: " + failure->Reason() : std::string(), 0);
    } catch (const CXml_Exception& e) {
        return NichtGeschrieben(e.m_strMessage, e.m_nLine);
    } catch (const std::exception&) {
        return NichtGeschrieben({}, 0);
    }
}

krv::Outcome XmlKopfLesen(const std::filesystem::path& datei, std::filesystem::file_type found, CBgKopfdaten& kopf)
{
    CXmlBarElement bar;
    if (krv::Outcome read = krv::BarKopfLesen(datei, bar, found); !read)
        return read;
    krv::KopfdatenAusBarElement(bar, kopf);
    return {};
}

}  // namespace

krv::BgCamServices krv::CamXmlBgServices()
{
    BgCamServices s;
    s.readXml = &XmlLesen;
    s.convertMacros = &MakrosKonvertieren;
    s.writeXml = &XmlSchreiben;
    s.readXmlHeader = &XmlKopfLesen;
    return s;
}
