/*
 * Turns rapid speeds from the machine data into execution times and formats times as RTF lines for
 * the listing. AxisSpeedsFor picks the speed record that the three time functions take as input;
 * their results can then go to the ListingLine functions as the time. No state is kept between
 * calls.
 */
#include "ncgen/ElementTimes.h"

#include <cmath>

#include "foundation/Vektor.h"
#include "machine/AxisData.h"
#include "machine/AxisIndexFromChannel.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "platform/Text.h"

namespace {

double PerSecond(double metresPerMinute)
{
    return metresPerMinute * 1000.0 / 60.0;
}

bool IsSetAngle(double angle)
{
    // The tolerance lets an angle that differs from the unset mark only by rounding still count as
    // unset.
    return std::fabs(angle - CSchwenkwinkel::kUnset) > 1e-5;
}

}  // namespace

bool RapidTimeOf(const CAxisData& s, double distance, double& time)
{
    time = 0.0;
    // The mean of the three axis speeds: 60, 60 and 30 m/min give 2500 / 3 = 833.3 mm/s, so 1000
    // mm take 1.2 s.
    double speed = PerSecond(s.m_X_RapidFeedSpeed + s.m_Y_RapidFeedSpeed + s.m_Z_RapidFeedSpeed) / 3.0;
    // Written as a negation so that a NaN speed is refused too.
    if (!(speed > 0.0))
        return false;
    time = distance / speed;
    return true;
}

double MoveTimeOf(const CAxisData& s, const CVektor& d)
{
    double time = 0.0;
    auto axis = [&](double delta, double v) {
        double vs = PerSecond(v);
        // The axes run together, so the slowest one decides: at 60 m/min on each axis, a move of
        // (500, 200, 0.05) takes 0.5 s and Z is skipped.
        if (std::fabs(delta) > 0.1 && vs > 0.1)
            time = std::max(time, std::fabs(delta) / vs);
    };
    axis(d.x, s.m_X_RapidFeedSpeed);
    axis(d.y, s.m_Y_RapidFeedSpeed);
    axis(d.z, s.m_Z_RapidFeedSpeed);
    return time;
}

bool SwivelTimeOf(const CAxisData& s, const CSchwenkwinkel& target, const CSchwenkwinkel& unit, double& time)
{
    time = 0.0;
    bool ok = true;
    auto axis = [&](double a, double u, double v) {
        if (!IsSetAngle(a) || !IsSetAngle(u))
            return;
        double delta = std::fabs(a - u);
        // Tested before the speed, so an axis that need not turn may lack one without failing the
        // call.
        if (delta == 0.0)
            return;
        if (!(v > 0.0)) {
            ok = false;
            return;
        }
        time = std::max(time, delta / v);
    };
    axis(target.A, unit.A, s.m_A_RapidFeedSpeed);
    axis(target.B, unit.B, s.m_B_RapidFeedSpeed);
    axis(target.C, unit.C, s.m_C_RapidFeedSpeed);
    // Another axis may already have set a time; a failed call must not hand out that partial
    // value.
    if (!ok)
        time = 0.0;
    return ok;
}

const CAxisData* AxisSpeedsFor(int machineType, int channel)
{
    const CMachineData* data = krv::GetMachineDataOf(machineType);
    int index = GetAxisIndexFromChannel(channel);
    if (data == nullptr || index < 0 || index >= static_cast<int>(data->m_AxisDataArray.size()))
        return nullptr;
    // Points into the machine data's own array, so the caller must not free it or keep it beyond
    // that data.
    return &data->m_AxisDataArray[static_cast<std::size_t>(index)];
}

std::string ListingLine(double time, const std::string& text)
{
    return krv::Format("{\\cf2\\tab %4.2f}  :  %s \\par", time, text.c_str());
}

std::string ListingLineG00(double time, const std::string& text)
{
    return krv::Format("{\\cf2\\tab %4.2f}  :  G00 %s \\par", time, text.c_str());
}

std::string ListingLineG01(double time, const std::string& text, const std::string& toolType)
{
    return krv::Format("{\\cf2\\tab %4.2f}  :  G01 %s %s \\par", time, text.c_str(), toolType.c_str());
}

std::string ListingLineCall(double time, const std::string& text, const std::string& program, const std::string& label,
                            const std::string& toolType)
{
    return krv::Format("{\\cf2\\tab %4.2f}  :  %s %s (%s) mit %s \\par", time, text.c_str(), program.c_str(),
                       label.c_str(), toolType.c_str());
}
