// The CAM model's side of reading and saving a BG: the CAM XML file read
// and evaluated into the BG, a text BG's calls turned into converted macros,
// the bar built from the BG written as CAM XML, and the header of a CAM XML
// file.

#include <exception>
#include <optional>

#include "camdata/XmlBarElement.h"
#include "jobs/BgBarKonvertierung.h"
#include "jobs/BgCamServices.h"
#include "jobs/BgDaten.h"
#include "jobs/BgLesen.h"
#include "platform/WriteFailures.h"

namespace {

bool XmlLesen(CBgDaten& bg, const std::filesystem::path& datei, int ebene, bool profilDatenbank, int option,
              std::string& meldung)
{
    return krv::BgAusXmlDateiLesen(bg, datei, ebene, profilDatenbank, option, meldung);
}

bool MakrosKonvertieren(CBgDaten& bg)
{
    return krv::ConvertBgMacros(bg);
}

bool XmlSchreiben(CBgDaten& bg, const std::filesystem::path& datei, std::string& meldung, int& zeile)
{
    zeile = 0;
    try {
        CConvertBarElement bar;
        bar.m_nMachineTyp = bg.m_nMaschinenTyp;
        krv::BarAusBgDaten(bg, bar);
        krv::ClearLastWriteFailure();
        if (bar.SaveXmlFile(datei.string()))
            return true;
        // The file's own error: the system's reason of the failed write.
        if (const std::optional<krv::WriteFailure> failure = krv::LastWriteFailure())
            meldung = "not written: " + failure->Reason();
        return false;
    } catch (const CXml_Exception& e) {
        meldung = e.m_strMessage;
        zeile = e.m_nLine;
    } catch (const std::exception&) {
        meldung.clear();
    }
    return false;
}

bool XmlKopfLesen(const std::filesystem::path& datei, CBgKopfdaten& kopf, std::string& meldung)
{
    CXmlBarElement bar;
    if (const krv::Outcome read = krv::BarKopfLesen(datei, bar); !read) {
        meldung = read.error().m_strText1;
        return false;
    }
    krv::KopfdatenAusBarElement(bar, kopf);
    return true;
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
