// The checks a bar asks of its merged machine entries, answered by the
// entry's spindle contour and the machine's NC program. Installed when the
// module is loaded.

#include "collision/ContourSpindel.h"
#include "collision/ContourSpindelPointer.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/StabEintragPruefung.h"
#include "macros/BasisEintrag.h"
#include "ncgen/NcProgram_Krv.h"
#include "ncgen/VerfahrwegPruefen.h"

namespace {

class BarEntryChecks_Krv : public krv::BarEntryChecks {
public:
    bool CollidesWithMaterial(CBasisEintrag& entry, CKollQuader& box, bool regionMode2, bool withoutTool,
                              bool toolOnly) override
    {
        const CContourSpindel* own = krv::SpindleContour(entry.GetSpindelkontur());
        if (own == nullptr)
            return false;
        CContourSpindelPointer holder;
        CContourSpindel* contour = holder.SetContour(*own);
        if (contour == nullptr || contour->GetWerkzeugQuader() < 0 ||
            contour->GetWerkzeugQuader() >= static_cast<int>(contour->m_Quader.size()))
            return false;
        contour->Verschieben(contour->m_Quader[static_cast<std::size_t>(contour->GetWerkzeugQuader())].Einfuegvektor *
                             -1.0);
        return contour->CollidesWithBox(entry, box, regionMode2, withoutTool, toolOnly);
    }

    bool SafeEnvelopes(CBasisEintrag& entry, CVektor& e3, CVektor& e4) override
    {
        CContourSpindel* contour = krv::SpindleContour(entry.GetSpindelkontur());
        CVektor e1, e2;
        return contour != nullptr && contour->ComputeSafePositions(0, entry, e1, e2, e3, e4, false);
    }

    // The NC program of the bar's machine type checks the entry's travel
    // against the axis limits; without an NC program the entry cannot pass.
    int CheckTravel(int machineType, CBasisEintrag& entry) override
    {
        std::unique_ptr<CNcProgram_Krv> program;
        if (g_pGlobalMachineManager == nullptr || !g_pGlobalMachineManager->CreateNcProgram(program, machineType) ||
            !program)
            return 1;
        std::string text;
        return VerfahrwegPruefen(*program, entry, text);
    }
} g_Checks;

struct Installieren {
    Installieren() { krv::SetBarEntryChecks(&g_Checks); }
    ~Installieren() { krv::SetBarEntryChecks(nullptr); }
} g_Installieren;

}  // namespace
