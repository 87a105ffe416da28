// Rest length of a bar: what remains after the sections, their angled cuts
// and the saw blade, and its check against the machine's zero-point shift.

#include <cmath>
#include <memory>
#include <numbers>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "jobs/Stab.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/ToolStockManager.h"
#include "platform/Text.h"

namespace {

double SinDeg(double a)
{
    return std::sin(a * std::numbers::pi / 180.0);
}

// Length along the bar that a cut of width w with the swivel angle s and
// the tilt angle t takes.
double CutWidth(double w, double swivel, double tilt)
{
    // Angles are in degrees. At 90/90 the cut takes exactly w; a 5.0 mm blade with one angle at 45
    // takes 5.0 / 0.707, about 7.07 mm.
    return w / std::abs(SinDeg(tilt)) / std::abs(SinDeg(swivel));
}

double StartCut(const CTeilabschnitt& s, double w)
{
    return CutWidth(w, s.GetWinkel1(), s.GetWinkel2());
}

double EndCut(const CTeilabschnitt& s, double w)
{
    return CutWidth(w, s.GetWinkel3(), s.GetWinkel4());
}

}  // namespace

double GetMaxSawBladeWidthOfMachine()
{
    // Without a machine the width is 0.0, so the rest length is then computed as if cuts took no
    // material.
    if (g_pGlobalMachineManager == nullptr)
        return 0.0;
    CSaveMachine* proxy = g_pGlobalMachineManager->GetSaveMachinePointer(-1);
    if (proxy == nullptr)
        return 0.0;
    // The shared snapshot answers as a copy of it would, without the copy.
    if (const std::shared_ptr<const CToolStockManager> snapshot = proxy->GetToolSnapshot())
        return snapshot->GetMaxSawBladeWidth();
    CToolStockManager stocks;
    if (!proxy->GetAllToolStocks(stocks))
        return 0.0;
    return stocks.GetMaxSawBladeWidth();
}

double CStab::RestlaengeBerechnen(double& separatingCut) const
{
    // A bar without sections is all rest, and separatingCut is left untouched; callers therefore
    // set it to 0 beforehand.
    const std::size_t n = m_Teilabschnitte.size();
    if (n == 0)
        return m_dLaenge;
    const double w = GetMaxSawBladeWidthOfMachine();
    double p = 0.0;
    // p is the length used up so far. With the rest piece in front, the first section's start cut
    // separates it; otherwise the sections begin behind the start offset and the last end cut
    // separates it.
    if (m_bReststueckAmAnfang) {
        p = StartCut(m_Teilabschnitte[0], w);
        separatingCut = p;
    } else {
        p = m_dOffsetAnfang;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const CTeilabschnitt& cur = m_Teilabschnitte[i];
        const CTeilabschnitt& next = m_Teilabschnitte[i + 1];
        const double a = StartCut(next, w);
        const double b = EndCut(cur, w);
        // When all four angles at the joint are exactly 90, one cut serves both sections and the
        // gap is one blade width. Any other joint takes the wider cut plus 1 mm: with w = 5 and a
        // 45 degree start, 7.07 + 1 = 8.07.
        const bool square = cur.GetWinkel3() == 90.0 && cur.GetWinkel4() == 90.0 && next.GetWinkel1() == 90.0 &&
                            next.GetWinkel2() == 90.0;
        const double gap = square ? b : std::max(a, b) + 1.0;
        p += gap + cur.GetLaenge();
    }
    const CTeilabschnitt& last = m_Teilabschnitte[n - 1];
    // The loop left out the last section's length, so it is added here. Two square 1000 mm
    // sections on 6000 mm with w = 5 and an end offset of 20 leave 6000 - (20 + 1010 + 1000) =
    // 3970.
    if (m_bReststueckAmAnfang)
        return m_dLaenge - (m_dOffsetEnde + p + last.GetLaenge());
    const double c = EndCut(last, w);
    separatingCut = c;
    return m_dLaenge - (p + last.GetLaenge() + c);
}

double CStab::RestlaengeBestimmen()
{
    // These early returns leave the stored rest piece, the too-short flag and the status as they
    // were.
    if (g_pGlobalMachineManager == nullptr || g_pGlobalMachineManager->GetMachineData(m_nMaschinenTyp) == nullptr)
        return 0.0;
    CStoerkonturVariableArray* variables = nullptr;
    if (!g_pGlobalMachineManager->GetMachineVariables(variables, m_nMaschinenTyp) || variables == nullptr)
        return 0.0;
    double m = 0.0;
    if (!variables->GetWert(&m, "MinNullpunktverschiebung", 0))
        m = 0.0;
    m_bRestZuKurz = 0;
    double cut = 0.0;
    const double rest = RestlaengeBerechnen(cut);
    m_Reststueck.SetLaenge(rest);
    // The offset on the rest piece's side is what RestlaengeBerechnen did not subtract, so it is
    // demanded here on top of the shift.
    const double needed = std::abs(m) + (m_bReststueckAmAnfang ? m_dOffsetAnfang : m_dOffsetEnde);
    if (DoubleRound(needed, 1, 5) > DoubleRound(rest + cut, 1, 5) || rest < -0.1) {
        m_bRestZuKurz = 1;
        // A bar already at status 3 keeps its error record; only the flag is set.
        if (m_nStatus < 3) {
            m_nStatus = 3;
            CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
            d.m_nFehlerNr = krv::kErrRestTooShort;
            d.m_nGruppe = 4;
            d.m_strText1 = LoadHostTextFormatted(35096, krv::Format("%.1f", needed));
            // The second text gives a bar length that would do: 6000 mm with 150 needed and 100
            // available gives 6051.0.
            d.m_strText2 = LoadHostTextFormatted(35098, krv::Format("%.1f", (m_dLaenge + needed + 1.0) - (rest + cut)));
        }
    }
    return m_Reststueck.GetLaenge();
}

std::string CStab::AbschnitteText() const
{
    if (m_Teilabschnitte.empty())
        return krv::Format("no section on the %.1f mm bar", m_dLaenge);
    // Computed afresh, so the stored rest piece and status do not change; a negative rest means
    // the sections overrun the bar.
    double cut = 0.0;
    const double rest = RestlaengeBerechnen(cut);
    return krv::Format("%d section(s) %s to %s leave a rest of %.1f mm on the %.1f mm bar",
                       static_cast<int>(m_Teilabschnitte.size()), m_Teilabschnitte.front().m_strBgName.c_str(),
                       m_Teilabschnitte.back().m_strBgName.c_str(), rest, m_dLaenge);
}
