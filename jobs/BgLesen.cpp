#include "jobs/BgLesen.h"

#include "frame/FehlerDaten.h"
#include "jobs/BgDaten.h"

int krv::BgDateiLesen(CBgDaten& bg, const std::filesystem::path& path, int, bool, bool, CHWQFehlerInfo& fehler)
{
    bg.m_nStatus = 3;
    fehler.Reset();
    fehler.m_FehlerDaten.m_nFehlerNr = 3001;
    fehler.m_FehlerDaten.m_nGruppe = 1;
    fehler.m_FehlerDaten.m_strMeldung = path.string();
    return 1;
}
