// Operations on a BG's machining data once it exists: machinability, its
// first error, and a placeholder part made from a name.

#include <algorithm>
#include <unordered_set>

#include "jobs/BgDaten.h"
#include "platform/Text.h"

// Rates the BG by the highest, that is worst, status met and stores it in m_nStatus, which
// GetFehler reads first. Calls rated 0 and 2 with a profile status of 3 give 3, with both
// m_nWarnung and m_nNichtBearbeitbar set.
int CBgDaten::BearbeitbarkeitPruefen()
{
    // The steps below only raise these flags, so a 1 from an earlier check would stay without this
    // reset.
    m_Kopfdaten.m_nNichtBearbeitbar = 0;
    m_Kopfdaten.m_nWarnung = 0;
    m_Kopfdaten.m_nGesperrteMakros = 0;
    int schlechteste = 0;
    const auto pruefen = [&](CMakroEintrag& aufruf) {
        const int s = aufruf.IstBearbeitbar();
        if (s == 2)
            m_Kopfdaten.m_nWarnung = 1;
        if (s == 3)
            m_Kopfdaten.m_nNichtBearbeitbar = 1;
        if (aufruf.m_nGesperrt)
            m_Kopfdaten.m_nGesperrteMakros = 1;
        schlechteste = std::max(schlechteste, s);
    };
    // The calls of the BG, then those of converted macros it does not list (a
    // part read from CAM XML): a conversion that failed must show in the BG.
    // A check changes no macro's membership or disabling, so each call is
    // checked as it is met.
    std::unordered_set<const CMakroEintrag*> gelistet;
    for (CMakroEintrag& aufruf : m_MakroEintraege)
        gelistet.insert(&aufruf);
    for (CMakroEintrag& aufruf : m_MakroEintraege)
        pruefen(aufruf);
    for (const auto& makro : m_ConvertMacros)
        if (makro && !gelistet.contains(&makro->GetMakroEintrag()) && !makro->m_bMacroDisabled)
            pruefen(makro->GetMakroEintrag());
    for (const auto& makro : m_ConvertMacros)
        if (makro && (makro->m_bMacroDisabled || makro->HasDisabledElements()))
            m_Kopfdaten.m_nGesperrteMakros = 1;
    // An invalid header counts as 3 whatever the calls gave.
    int r = m_Kopfdaten.IsKopfdatenGueltig() ? schlechteste : 3;
    if (const CProfilDaten* profil = GetProfilDaten())
        r = std::max(r, static_cast<int>(profil->m_nStatus));
    // The 3 may come from the header or the profile, which the lambda never sees.
    if (r == 3)
        m_Kopfdaten.m_nNichtBearbeitbar = 1;
    m_nStatus = r;
    return r;
}

// Hands out the first error found: the BG's own, the profile's, a listed call's, then a converted
// macro's. A nonzero status can still end in false when none of them reports an error.
bool CBgDaten::GetFehler(CHWQFehlerInfo& fehler) const
{
    if (m_nStatus == 0)
        return false;
    if (m_FehlerInfo.GetFehlerDaten().m_nGruppe != 0) {
        fehler = m_FehlerInfo;
        return true;
    }
    if (const CProfilDaten* profil = GetProfilDaten())
        if (profil->GetFehlerInfo(fehler))
            return true;
    for (const CMakroEintrag& aufruf : m_MakroEintraege)
        if (aufruf.GetFehler(fehler))
            return true;
    for (const auto& makro : m_ConvertMacros)
        if (makro && makro->GetMakroEintrag().GetFehler(fehler))
            return true;
    return false;
}

// "BGE12.01" gives the ID text "BGE12", number 1 and the target count "999"; "BG12.01" gets "001".
// A name without a dot is refused before any member changes.
bool CBgDaten::InitFromBgName(const std::string& bgName)
{
    const auto punkt = bgName.rfind('.');
    if (bgName.empty() || punkt == std::string::npos)
        return false;
    const long nummer =
        krv::Atol(bgName.size() >= 2 ? std::string_view(bgName).substr(bgName.size() - 2) : std::string_view(bgName));
    m_ElementId.SetID(bgName.substr(0, punkt), nummer, nullptr);
    m_Kopfdaten.m_strBgName = bgName;
    m_Kopfdaten.m_strSollAnzahl = bgName.compare(0, 3, "BGE") == 0 ? "999" : "001";
    m_Kopfdaten.m_strIstAnzahl = "000";
    m_Kopfdaten.m_strProfillaenge = "1000.0";
    // Keeps the profile's extent along X equal to the length text set above.
    if (CProfilDaten* profil = GetProfilDaten()) {
        profil->m_Kenndaten.m_HuellkurveMax.x = 1000.0;
        profil->m_Kenndaten.m_KollisionskurveMax.x = 1000.0;
    }
    return true;
}

bool CBgDaten::RenameElementID(const std::string& oldId, const std::string& newId)
{
    // ConvertMacroIDsErneuern sets this flag while it renumbers a BG that can hold no references,
    // which saves searching every macro for each new ID.
    if (m_bOhneReferenzen)
        return true;
    for (const auto& makro : m_ConvertMacros)
        if (makro)
            makro->RenameReferences(oldId, newId);
    return m_Kopfdaten.m_Presettings.RenameElementID(oldId, newId);
}

bool CBgDaten::GetElementPointerFromID(const std::string& id, CCamElementPointer& out)
{
    if (id != m_ElementId.GetID()) {
        for (const auto& makro : m_ConvertMacros)
            if (makro && makro->GetElementPointerFromID(id, out))
                return true;
        return false;
    }
    out = CCamElementPointer(static_cast<CCamBgLink*>(this));
    return true;
}

bool CBgDaten::DeleteMachineEntry(CCamMachineEntry* entry)
{
    // Compares addresses as CCamMachineEntry, since the entry is known here only by that type; a
    // null entry matches nothing.
    for (int i = 0; i < m_BasisEintraege.GetSize(); ++i)
        if (entry != nullptr && static_cast<CCamMachineEntry*>(m_BasisEintraege.GetAt(i)) == entry)
            return BasisEintragLoeschen(i);
    return false;
}

// With the name "BG12.03" the text is the formed prefix and a dot, if there is a prefix, then
// "BG12", and the number is 3. A name without a dot adds no text and leaves the number at 1.
void CBgDaten::SetElementIdFromBgName(const std::string& praefix, long nummer, const CCamElementPointer* parent)
{
    std::string text;
    if (!praefix.empty())
        text = CElementIdentifer::FormID(praefix, nummer) + ".";
    const std::string& name = m_Kopfdaten.m_strBgName;
    long n = 1;
    const auto punkt = name.rfind('.');
    if (punkt != std::string::npos) {
        text += name.substr(0, punkt);
        n = krv::Atol(std::string_view(name).substr(punkt + 1));
    }
    m_ElementId.SetID(text, n, parent);
    // The macros' IDs are built from the BG's ID, so they must be renewed after it.
    ConvertMacroIDsErneuern();
}
