#include "jobs/BgLesen.h"

#include <optional>

#include "camdata/XmlBarElement.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgCamServices.h"
#include "jobs/BgDaten.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Xml.h"

bool krv::BarKopfLesen(const std::filesystem::path& path, CXmlBarElement& bar, std::string& message)
{
    pugi::xml_document doc;
    if (!krv::LoadXmlFile(doc, path, &message))
        return false;
    if (!bar.Read_Xml(doc.child("Bar"), true)) {
        message = bar.GetError().m_strMessage;
        return false;
    }
    return true;
}

void krv::KopfdatenAusBarElement(const CBarElement& bar, CBgKopfdaten& header)
{
    header.m_strBgName = bar.GetBgName();
    header.m_strProfiltyp = krv::Format("%s.%02d", bar.m_Article.Name.c_str(), bar.m_nFixPosition);
    header.m_strProfillaenge = krv::Format("%6.1f", bar.m_dLength);
    header.m_strAuftragsnummer = bar.m_strObjectName;
    header.m_strPositionsnummer = bar.m_strItemName;
    header.m_strInfoDaten = bar.m_strInformation;
    header.m_strSollAnzahl = krv::Format("%03d", bar.m_nReferenceValue);
    header.m_strIstAnzahl = krv::Format("%03d", bar.m_nIsNumber);
    header.m_strSchnittlage = "||||";
    header.m_dWinkelAnfangDraufsicht = bar.m_dXYPlaneStart;
    header.m_dWinkelEndeDraufsicht = bar.m_dXYPlaneEnd;
    header.m_dWinkelAnfangAnsicht = bar.m_dXZPlaneStart;
    header.m_dWinkelEndeAnsicht = bar.m_dXZPlaneEnd;
    header.m_nGueltig = 1;
}

int krv::BgDateiLesen(CBgDaten& bg, const std::string& bgName, int readMode, bool loadContour, bool useAllRotations,
                      CHWQFehlerInfo& fehler)
{
    fehler.Reset();
    // The full modes load the profile's contour drawing with the BG; the
    // section index the caller gave the BG stays.
    if (bg.BgDateiEinlesen(bgName, readMode, bg.m_nTeilabschnittIndex, loadContour, true, -1, useAllRotations) != 0) {
        fehler = bg.m_FehlerInfo;
        return 1;
    }
    return 0;
}
