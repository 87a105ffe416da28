#include "ncgen/VerfahrwegPruefen.h"

#include "frame/FehlerDaten.h"
#include "machine/UnitContour.h"
#include "macros/BasisEintrag.h"
#include "ncgen/NcProgram_Krv.h"

namespace {

int TravelOfBoundEntry(CNcProgram_Krv& program, CBasisEintrag& entry, std::string& text)
{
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

}  // namespace

int VerfahrwegPruefen(CNcProgram_Krv& program, CBasisEintrag& entry, std::string& text)
{
    text.clear();
    if (entry.GetBearbeitungseinheit() >= 0)
        return TravelOfBoundEntry(program, entry, text);
    // Not bound to a machining unit yet (a part that lies on no magazine
    // place, as in bar preparation): the unit that travels it is the one
    // whose spindle contour it was evaluated with. A copy bound to that unit
    // at the offset the entry has now is checked; the entry stays unbound.
    const CUnitContour* contour = entry.GetSpindelkontur();
    if (contour == nullptr || contour->m_nEinheit < 0)
        return 2;
    CBasisEintrag bound(entry);
    bound.GetOffset();
    bound.SetBearbeitungseinheit(contour->m_nEinheit);
    return TravelOfBoundEntry(program, bound, text);
}
