// The machine entry's parts that the macro steps use: the tool-parameter
// block of a macro file.

#include "macros/BasisEintrag.h"
#include "macros/BasisSkriptLeser.h"

bool CBasisEintrag::WerkzeugparameterLesen(std::shared_ptr<const std::vector<std::string>> zeilen,
                                           std::size_t& position, int auftrag, std::string& zeile,
                                           const BasisParameterSatz& satz)
{
    if (!zeilen || satz.m_pArbeit == nullptr || satz.m_pSystem == nullptr || satz.m_pSystem->size() < 36 ||
        satz.m_pArbeit->size() < 15) {
        SetFehler(3, krv::kErrTaskBusyOrTablesShort, 11);
        return false;
    }
    krv::basis::Leser leser(*this, satz);
    leser.cursor_ = krv::basis::Cursor(std::move(zeilen));
    leser.cursor_.SetPosition(position);
    // The macro's tool block selects without the keep check.
    const int r = leser.WerkzeugAuswaehlen(zeile, auftrag, nullptr, false);
    position = leser.cursor_.Position();
    return r == 0;
}
