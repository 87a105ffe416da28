// The machining settings a bar's presettings give a part: merged into the
// header's presetting groups and handed to the converted macros' basic
// elements and calls that they name.

#include <string>
#include <vector>

#include "camdata/NewBasicElement.h"
#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"

namespace {

// With the header's shift cut active a setting names its element below a
// section of the shift-cut bar ("<bar>.<section>.<element>..."): only those
// of section 1 of a bar that is no rest piece ("TRS"/"TRE") apply, by the
// text after the second '.'. False when the setting is to be skipped.
bool ShiftCutIds(std::string& elementId, std::string& settingId)
{
    const auto first = elementId.find('.');
    if (first == std::string::npos)
        return false;
    const auto second = elementId.find('.', first + 1);
    if (second == std::string::npos)
        return false;
    const std::string head = elementId.substr(0, 3);
    if (head == "TRS" || head == "TRE")
        return false;
    if (elementId.substr(first + 1, second - first - 1) != "1")
        return false;
    elementId = elementId.substr(second + 1);
    settingId = settingId.size() > second + 1 ? settingId.substr(second + 1) : std::string();
    return true;
}

}  // namespace

void CBgDaten::ClearMachiningSettings()
{
    for (CMakroEintrag& aufruf : m_MakroEintraege)
        CMachining_Array().swap(aufruf.m_Bearbeitungen);
    for (const auto& makro : m_ConvertMacros) {
        if (makro == nullptr)
            continue;
        CMachining_Array().swap(makro->GetMakroEintrag().m_Bearbeitungen);
        makro->RemoveMachiningSettings();
    }
}

bool CBgDaten::EinstellungenVerteilen(std::vector<std::string>& fehlend)
{
    fehlend.clear();
    const bool verschiebeschnitt = m_Kopfdaten.m_ShiftCut.ShiftCut_Active != 0;
    for (const CPresetting& gruppe : m_Kopfdaten.m_Presettings) {
        for (const CMachiningSetting& s : gruppe.m_Machinings) {
            std::string element = s.GetElementID();
            std::string id = s.GetID();
            if (verschiebeschnitt && !ShiftCutIds(element, id))
                continue;
            CMachiningSetting setting = s;
            setting.SetID(id);
            if (CNewBasicElement* el = m_ConvertMacros.GetBasicElementFromID(id))
                el->SetMachiningSetting(setting);
            else if (CMakroEintrag* aufruf = m_ConvertMacros.GetMacroFromID(id))
                aufruf->SetMachiningSetting(setting);
            else if (CMakroEintrag* besitzer = m_ConvertMacros.GetMacroFromID(element))
                besitzer->SetWerkzeugplatz(setting.GetToolPlace());
            else
                fehlend.push_back(s.GetID());
        }
    }
    return fehlend.empty();
}

void CBgDaten::UnbekannteEinstellungenMelden(const std::vector<std::string>& fehlend)
{
    std::string liste;
    for (const std::string& id : fehlend)
        liste += (liste.empty() ? "" : ", ") + id;
    CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
    d.m_nFehlerNr = krv::kErrPresettingsNotRead;
    d.m_nGruppe = 1;
    d.m_strMeldung = LoadHostText(35169);
    d.m_strText1 = GetName();
    d.m_strText2 = liste;
    m_FehlerInfo.FehlerMelden();
}

bool CBgDaten::ApplyMachiningSettings()
{
    if (m_Kopfdaten.m_Presettings.empty())
        return true;
    std::vector<std::string> fehlend;
    if (EinstellungenVerteilen(fehlend))
        return true;
    // Settings for elements the part does not have: the presettings no
    // longer fit it. They are kept (not deleted) and the error is reported.
    UnbekannteEinstellungenMelden(fehlend);
    return false;
}

bool CBgDaten::ApplyPresettings(const CPresetting_Array& vorgaben)
{
    const CPresetting_Array vorher = m_Kopfdaten.m_Presettings;
    std::vector<std::string> fehlend;
    const bool ok = m_Kopfdaten.m_Presettings.UpdateFrom(vorgaben);
    ClearMachiningSettings();
    if (ok && EinstellungenVerteilen(fehlend))
        return true;
    // Unknown IDs leave the presettings and their settings as they were.
    m_Kopfdaten.m_Presettings = vorher;
    ClearMachiningSettings();
    std::vector<std::string> alteFehlend;
    (void)EinstellungenVerteilen(alteFehlend);
    UnbekannteEinstellungenMelden(fehlend);
    return false;
}
