#include "ncgen/VerfahrwegPruefen.h"

#include "frame/FehlerDaten.h"
#include "macros/BasisEintrag.h"
#include "ncgen/NcProgram_Krv.h"

int VerfahrwegPruefen(CNcProgram_Krv& program, CBasisEintrag& entry, std::string& text)
{
    text.clear();
    // The planning marks an entry whose safe position fails; a check only
    // asks, so the entry's state and record are put back afterwards.
    const int status = entry.GetStatus();
    const CHWQFehlerInfo record = entry.m_FehlerInfo;
    const int answer = program.PlanEntryMoves(entry, 0);
    if (answer != 0) {
        const CFehlerDaten& d = entry.m_FehlerInfo.m_FehlerDaten;
        if (d.m_nFehlerNr != record.m_FehlerDaten.m_nFehlerNr || d.m_strText1 != record.m_FehlerDaten.m_strText1)
            text = d.m_strText1;
    }
    entry.SetStatus(status);
    entry.m_FehlerInfo = record;
    return answer;
}
