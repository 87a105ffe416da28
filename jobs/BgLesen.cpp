#include "jobs/BgLesen.h"

#include "camdata/XmlBarElement.h"
#include "frame/FehlerDaten.h"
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

int krv::BgDateiLesen(CBgDaten& bg, const std::filesystem::path& path, int, bool, bool, CHWQFehlerInfo& fehler)
{
    fehler.Reset();
    std::filesystem::path file = path;
    if (path.extension() != ".xml") {
        if (auto xml = krv::FindNoCase(path.parent_path(), path.filename().string() + ".xml"))
            file = *xml;
    }
    CXmlBarElement bar;
    std::string message;
    if (file.extension() == ".xml" && BarKopfLesen(file, bar, message)) {
        KopfdatenAusBarElement(bar, bg.m_Kopfdaten);
        bg.m_nStatus = 0;
        return 0;
    }
    bg.m_nStatus = 3;
    fehler.m_FehlerDaten.m_nFehlerNr = 3001;
    fehler.m_FehlerDaten.m_nGruppe = 1;
    fehler.m_FehlerDaten.m_strMeldung = path.string();
    fehler.m_FehlerDaten.m_strText1 = message;
    return 1;
}
