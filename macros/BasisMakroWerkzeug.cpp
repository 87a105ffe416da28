// The machine entry's parts that the macro steps use: the tool-parameter
// block of a macro file and the walls of a standard machining.

#include "macros/BasisEintrag.h"
#include "macros/BasisSkriptLeser.h"

bool CBasisEintrag::WerkzeugparameterLesen(std::shared_ptr<const std::vector<std::string>> zeilen,
                                           std::size_t& position, int auftrag, std::string& zeile,
                                           const BasisParameterSatz& satz)
{
    if (!zeilen || satz.m_pArbeit == nullptr || satz.m_pSystem == nullptr || satz.m_pSystem->size() < 36 ||
        satz.m_pArbeit->size() < 15) {
        SetFehler(3, 1002, 11);
        return false;
    }
    krv::basis::Leser leser(*this, satz);
    leser.cursor_ = krv::basis::Cursor(std::move(zeilen));
    leser.cursor_.SetPosition(position);
    const int r = leser.WerkzeugAuswaehlen(zeile, auftrag, nullptr, true);
    position = leser.cursor_.Position();
    return r == 0;
}

bool CBasisEintrag::WandungenErmitteln()
{
    m_Wandungen.clear();
    const CParameterArray& p = m_T[7];
    if (p.size() < 6)
        return false;
    double dicke = 0.0;
    switch (m_nSeite) {
        case 1: case 3: dicke = p[5].m_dWert; break;
        case 2: case 4: dicke = p[4].m_dWert; break;
        default: dicke = p[3].m_dWert; break;
    }
    if (dicke > 0.0)
        m_Wandungen.push_back(CWandung(dicke, GetElementPosition()));
    return true;
}

void CBasisEintrag::WandungenAufteilen(const CMachining_Array&, std::vector<std::unique_ptr<CBasisEintrag>>& neue)
{
    neue.clear();
}
