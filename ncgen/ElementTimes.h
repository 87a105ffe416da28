#pragma once
// Execution times of NC elements and their lines of the machining listing.
//
// Times are in seconds; rapid speeds in the machine data are metres per
// minute (v x 1000 / 60 mm/s). A speed that is zero or missing never divides:
// the time is 0 and the operation reports that it has no value.

#include <string>

#include "foundation/Schwenkwinkel.h"

class CAxisData;
class CAxisBoundaries;
class CElementBase;
class CMachine;
class CVektor;

// The text file object of the host that receives the listing lines.
class CListingWriter {
public:
    virtual ~CListingWriter() = default;
    virtual void WriteString(const std::string& text) = 0;
};

// distance / ((vX + vY + vZ) x 1000 / 60 / 3); false and 0 when the speeds
// add up to no positive value.
bool RapidTimeOf(const CAxisData& speeds, double distance, double& time);
// The longest of |d| / v' over the axes with |d| > 0.1 and v' > 0.1; 0 when
// no axis counts.
double MoveTimeOf(const CAxisData& speeds, const CVektor& move);
// The longest of |angle - unit angle| / swivel speed over the axes whose both
// angles are set; an axis with a set angle and no positive speed gives false.
bool SwivelTimeOf(const CAxisData& speeds, const CSchwenkwinkel& target, const CSchwenkwinkel& unit, double& time);

// The axis-speed record of the element's channel in the machine data of that
// machine type (-1 the active one); null when there is none.
const CAxisData* AxisSpeedsFor(int machineType, int channel);

// "{\cf2\tab %4.02f}  :  %s \par" and its variants.
std::string ListingLine(double time, const std::string& text);
std::string ListingLineG00(double time, const std::string& text);
std::string ListingLineG01(double time, const std::string& text, const std::string& toolType);
std::string ListingLineCall(double time, const std::string& text, const std::string& program, const std::string& label,
                            const std::string& toolType);
