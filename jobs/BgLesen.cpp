#include "jobs/BgLesen.h"

#include <optional>

#include "camdata/XmlBarElement.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BarConversion.h"
#include "jobs/BgCamServices.h"
#include "jobs/BgDaten.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Xml.h"

krv::Outcome krv::BarKopfLesen(const std::filesystem::path& path, CXmlBarElement& bar)
{
    // The header reader skips the machinings, the planes and the presettings:
    // they are not parsed into the tree (the whole file is still checked).
    pugi::xml_document doc;
    std::string message;
    if (!krv::LoadXmlFileWithout(doc, path, {"ProcessingList", "Programming_Planes", "Presettings"}, &message)) {
        krv::Outcome failed = krv::Outcome::Fail(krv::kErrCamXmlNotRead, message);
        failed.error().m_strMeldung = path.string();
        return failed;
    }
    return bar.Read_Xml(doc.child("Bar"), true);
}

void krv::KopfdatenAusBarElement(CBarElement& bar, CBgKopfdaten& header)
{
    // The same header as reading the whole part gives, so that the job's
    // header list and the part agree.
    WriteToBgKopfdaten(bar, header);
    header.m_nGueltig = 1;
}
