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

bool krv::BarKopfLesen(const std::filesystem::path& path, CXmlBarElement& bar, std::string& message)
{
    // The header reader skips the machinings, the planes and the presettings:
    // they are not parsed into the tree (the whole file is still checked).
    pugi::xml_document doc;
    if (!krv::LoadXmlFileWithout(doc, path, {"ProcessingList", "Programming_Planes", "Presettings"}, &message))
        return false;
    if (const krv::Outcome read = bar.Read_Xml(doc.child("Bar"), true); !read) {
        message = read.error().m_strText1;
        return false;
    }
    return true;
}

void krv::KopfdatenAusBarElement(CBarElement& bar, CBgKopfdaten& header)
{
    // The same header as reading the whole part gives, so that the job's
    // header list and the part agree.
    WriteToBgKopfdaten(bar, header);
    header.m_nGueltig = 1;
}

int krv::BgDateiLesen(CBgDaten& bg, const std::string& bgName, int readMode, bool loadContour, bool useAllRotations,
                      CHWQFehlerInfo& fehler)
{
    fehler.Reset();
    // The full modes load the profile's contour drawing with the BG; the
    // section index the caller gave the BG stays.
    if (const krv::Outcome read =
            bg.BgDateiEinlesen(bgName, readMode, bg.m_nTeilabschnittIndex, loadContour, true, -1, useAllRotations);
        !read) {
        fehler.m_FehlerDaten = read.error();
        return 1;
    }
    return 0;
}
