#pragma once
// CMagazinplatz_Krv: the magazine place of this machine. It decides how much
// X a bar or part occupies when it is put on the place (the part's width with
// 300 mm on either side, widened by the travel of its machine entries and the
// spindle contour), and where a part lies on an empty place: the reference
// position, whose X follows the stop type of the place record (fixed stops
// left or right, variable stops that lean on a neighbour or are found by a
// search along the clamps).

#include <string>
#include <utility>

#include "machine/Magazinplatz.h"

class CMagazinplatz_Krv : public CMagazinplatz {
    DECLARE_DYNCREATE(CMagazinplatz_Krv)

public:
    // The machine key of this model.
    // Room kept free on either side of a part put on the place.
    static constexpr double kPartMargin = 300.0;
    // Gap and margin of the free search for a variable stop.
    static constexpr double kSearchGap = 50.0;
    static constexpr double kSearchMargin = 5.0;

    CMagazinplatz_Krv() = default;
    // A full copy (CopyFrom).
    CMagazinplatz_Krv(const CMagazinplatz_Krv& other);
    CMagazinplatz_Krv& operator=(const CMagazinplatz_Krv&) = delete;
    ~CMagazinplatz_Krv() override = default;

    // Not occupied, and the fit test finds a reference position for the part.
    bool IsFreeAndUsable(CBgDaten* part, int argument) override;
    // Puts a copy of the bar on the place; its width is that of its complete
    // BG data, its entries those of its three BG data.
    bool PutBar(CStab* bar, int argument) override;
    // Puts a new part section with a copy of the part machining data.
    bool PutPart(CBgDaten* part, int argument) override;
    // Occupied: the position. Empty: the base position, checked against the
    // clamping limits, with the reference X of the stop type.
    bool ComputeReferencePosition(CVektor& out, CBgDaten* part, CMachine* machine, CMachineData* machineData,
                                  CStoerkonturVariableArray* variables, std::string& message) override;
    using CMagazinplatz::GetReferencePosition;

    // The X range [first, second] that the part occupies at reference r.
    bool GetPartXRange(std::pair<double, double>& range, const CVektor& r, CBgDaten* part, CMachine* machine);

    // Places the entries for this place: side flags, the machine's entry
    // check, the shift to the place's X and the occupied X range; then the
    // machine's X limits for the probing sides.
    bool PlaceEntries(krv::MachineEntryList& entries);
};
