// The evaluation of a base-element entry over the machine's table positions
// and machining units: main pass, graphic pass, disc-cutter variant and unit
// switch.

#include <memory>

#include "frame/GlobalMachineManager.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/UnitContour.h"
#include "macros/BasisEintrag.h"

bool CBasisEintrag::Auswerten(const BasisParameterSatz& satz, const char* describing, bool allowDiscCutterVariant,
                              bool rebindUnit)
{
    return AuswertenMit(satz, describing, allowDiscCutterVariant, rebindUnit, false);
}

bool CBasisEintrag::AuswertenMit(const BasisParameterSatz& satz, const char* describing, bool allowDiscCutterVariant,
                                 bool rebindUnit, bool tabellenVomEintrag)
{
    // The entry as it stood with swivel angles before the disc-cutter variant
    // (made only when that variant runs; on the heap, so that a run without
    // it does not clear the room of a whole entry).
    std::unique_ptr<CBasisEintrag> kept;
    CGlobalMachineManager* m = g_pGlobalMachineManager;
    if (m_nMaschinenTyp == 0 || m == nullptr)
        return false;
    CMachineData_Krv* data = m->GetMachineData(m_nMaschinenTyp);
    CSaveMachine* proxy = m->GetSaveMachinePointer(m_nMaschinenTyp);
    int units = 0;
    if (data == nullptr || proxy == nullptr || !proxy->GetBearbeitungseinheitCount(units))
        return false;
    if (satz.m_pArbeit == nullptr || satz.m_pSystem == nullptr || satz.m_pOffset == nullptr ||
        satz.m_pBasis == nullptr || satz.m_pSystem->size() < 20) {
        // Too short a system table: the entry fails instead of reading past it.
        SetFehler(3, krv::kErrTaskBusyOrTablesShort, 11);
        return true;
    }
    CParameterArray& system = *satz.m_pSystem;
    CParameterArray& basis = *satz.m_pBasis;
    auto switch19 = [&]() {
        system[19].m_dWert = system[19].m_dWert == 0.0 ? 1.0 : 0.0;
        if (GetSystemparameter().size() > 19)
            Systemparameter()[19] = system[19];
    };
    const int toolType = m_ToolData.GetToolType();
    bool retry = false;
    if (!(describing == nullptr && toolType == 4)) {
        retry = rebindUnit;
        if (retry)
            m_nEinheit = -1;
    }
    // A table equal to the entry's own leaves it as it is (an empty one is
    // taken all the same).
    if (!tabellenVomEintrag || m_T[7].empty())
        SetOffsetparameter(*satz.m_pOffset);
    if (!tabellenVomEintrag || m_Systemparameter.empty())
        SetSystemparameter(system);
    // Until the first run the base table is the entry's T5 still.
    bool basisWieT5 = tabellenVomEintrag;
    m_ToolData.ResetFoundToolPlace();
    m_ToolData.ResetAlternativeToolPlace();
    const bool krv = m->GetRealMachineID().IsKRV();
    const size_t positions = data->m_VektorTischpositionen.size();
    for (int u = 0; u < units; ++u) {
        bool switched = false;
        bool success = false;
        for (;;) {
            for (size_t p = 0; p < positions; ++p) {
                m_nTischposition = static_cast<short>(p);
                m_nStatus = 0;
                m_ToolData.ResetToolPlace(this);
                m_ToolData.ResetCheckedToolPlace();
                m_ToolData.SetSelectedPlacePointer(nullptr);
                if (!basisWieT5 || m_T[5].empty())
                    m_T[5] = basis;
                basisWieT5 = false;
                if (m_nEinheit != -1 && !WerkzeugplaetzeSammeln(0)) {
                    system[19].m_dWert = 0.0;
                    return false;
                }
                if (SkriptAuswerten(satz, 8) != 0 && m_nStatus == 0)
                    m_nStatus = 3;
                if (krv) {
                    m_nTischposition = m_nSeite == 4 ? 1 : 0;
                    if (m_nSeite == 1 && GetMakroName().empty() && !m_Schwenkwinkel.empty() &&
                        m_Schwenkwinkel.front().A < 255.0)
                        m_nTischposition = 1;
                    if (describing != nullptr &&
                        (std::string_view(describing) == "SimpleCut" || std::string_view(describing) == "AngleCut") &&
                        m_nSeite == 1 && (m_nSpiegelachse == 2 || m_nSpiegelachse == 3))
                        m_nTischposition = 1;
                }
                // T7 and the system parameters hold the offset and system
                // tables from here to the graphic pass, which writes only the
                // base table of satz before it (T5 taking it first, the depth
                // value then set in the base table alone).
                const bool offsetWieT7 = m_nStatus == 0 && satz.m_pOffset != satz.m_pBasis;
                if (m_nStatus == 0) {
                    SetOffsetparameter(*satz.m_pOffset);
                    SetSystemparameter(system);
                }
                const int d = GetTiefenParameterIndex();
                const bool hasDepth = d != -1 && d < static_cast<int>(basis.size());
                double v = hasDepth ? basis[static_cast<size_t>(d)].m_dWert : 0.0;
                if (hasDepth && m_ToolData.m_AssignedPlace.m_nZusatz == 2) {
                    CToolData tool;
                    if (m_ToolData.GetToolData(tool))
                        v -= tool.m_dLaenge1 - tool.m_dHalterLaenge - tool.m_dLaenge2;
                }
                // Many runs leave the base table as they took it.
                m_T[5].Nehmen(basis);
                if (hasDepth)
                    basis[static_cast<size_t>(d)].m_dWert = v;
                const double x = m_dPosX, y = m_dPosY, z = m_dPosZ;
                if (GraphikLaufAuswerten(satz, offsetWieT7) != 0 && m_nStatus == 0)
                    m_nStatus = 3;
                if (hasDepth)
                    basis[static_cast<size_t>(d)] = m_T[5][static_cast<size_t>(d)];
                m_dPosX = x;
                m_dPosY = y;
                m_dPosZ = z;
                if (m_nStatus == 0) {
                    success = true;
                    break;
                }
            }
            m_Umgebung.m_pTabellen[7] = &m_T[7];
            if (!success && positions > 0 && toolType == 4 && allowDiscCutterVariant && !switched) {
                switch19();
                switched = true;
                if ((!kept || kept->m_Schwenkwinkel.empty()) && !m_Schwenkwinkel.empty()) {
                    if (kept)
                        *kept = *this;
                    else
                        kept = std::make_unique<CBasisEintrag>(*this);
                }
                continue;
            }
            break;
        }
        if (m_nStatus == 0 || m_nKandidat != -1)
            break;
        const int before = m_nEinheit;
        if (retry && u < units - 1) {
            if (!proxy->ResetEntryUnitAlt(this, 0) || m_nEinheit == before)
                break;
            if (!m_pSpindelkontur)
                return false;
            if (m_pSpindelkontur->m_nEinheit != m_nEinheit) {
                m_pSpindelkontur.reset();
                std::shared_ptr<CUnitContour> contour;
                if (!proxy->GetSharedSpindleContour(contour, m_nEinheit))
                    return false;
                m_pSpindelkontur = std::move(contour);
            }
            if (toolType == 4 && allowDiscCutterVariant && switched)
                switch19();
        }
        if (m_nEinheit == before)
            break;
        system[19].m_dWert = 0.0;
    }
    system[19].m_dWert = 0.0;
    if (kept && !kept->m_Schwenkwinkel.empty() && m_Schwenkwinkel.empty() && m_nStatus >= kept->m_nStatus)
        *this = *kept;
    return true;
}
