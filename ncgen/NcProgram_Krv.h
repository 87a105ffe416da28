#pragma once
// CNcProgram_Krv: this machine's NC program. Generate merges the workflow
// data of every planned magazine place into a clamp channel (1) and a
// machining channel (3), replays the work groups step by step on a working
// copy of the machine, places the steps into the program's channels with
// their sync points, aligns the channels, runs the collision check over them
// and writes "MPF0001".
//
// Each place's workflow data is copied under the machine lock; afterwards
// generation reads only its own machine copies (tool data included).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "frame/ErrorResult.h"
#include "machine/Spannbock.h"
#include "ncgen/NcProgram.h"

class CBasisEintrag;
class CElementAnfahrweg_Krv;
class CElementLeereintrag;
class CElementSyncPunkt;
class CMagazinplatz;
class CToolData;
class CVirtuellesNcElement;

class CNcProgram_Krv : public CNcProgram {
    DECLARE_DYNCREATE(CNcProgram_Krv)

public:
    static constexpr int kClampChannel = 1;
    static constexpr int kMachiningChannel = 3;

    CNcProgram_Krv();

    bool GetPreferredSwivelAngles(int channel, CSchwenkwinkel& out) override;
    // A failure as its caller reports it (krv::Report): a collision found as
    // the check's error record, a missing swivel offset, a zero-point
    // register used twice or a tool place that is not valid as the host's
    // message box, every other failure told by the caller's own message. The
    // record stays in m_FehlerInfo too; nothing is posted.
    krv::Outcome Generate(CMachine* machine, bool checkOnly) override;
    bool BuildClampWorkGroup(CMachine* working, const CWorkGroup* clampGroup, CWorkGroup& output,
                             CClampPositionArray& positions, bool first) override;
    CNcProgram& Copy(const CNcProgram& other) override;
    bool AttachMachineCopy(CMachine* machine) override;

    // True when no part would be made more often than its part file asks.
    bool CheckPartCounts(CMachine* machine);
    // The real machine's clamp positions and current tool into the machine copy.
    bool TakeStateFromPlc();
    // Writes the main program of the planned channels to path, replacing
    // the file only when complete; a failure carries the record that
    // m_FehlerInfo keeps too, told by the caller.
    krv::Outcome WriteProgram(const std::filesystem::path& path);

    // One step of the generation: the clamp elements (group 1) and the
    // machining elements (group 3) placed into channels 1 and 3.
    // A failure is told by the caller's message, or is a message box that
    // the caller shows.
    krv::Outcome AppendWorkGroup(CWorkGroupArray& groups);
    krv::Outcome StepClampChannel(CWorkGroup& clampGroup);
    krv::Outcome StepMachiningChannel(CWorkGroup& machiningGroup);
    // A step that could not place its elements: the record that the failing
    // part left in m_FehlerInfo, else number 20110; told by the caller.
    krv::Outcome StepFailure() const;
    // False when a probe lacks its measuring-stop variables.
    bool AddStops();
    bool ProbePlace(const CMagazinplatz& place, int kind, bool switch1, bool switch2);
    // 0 failure, 1 placed, 2 waiting for the partner channel. A placed
    // element moves from the holder into the channel (the holder is empty).
    int AddElementToChannel(int channel, CVirtuellesNcElement& holder, CElementLeereintrag& empty,
                            CElementSyncPunkt& sync);

    // The machining elements of one step on the working copy.
    krv::Outcome BuildMachiningWorkGroup(CMachine* working, const CWorkGroup* input, CWorkGroup& output, bool first);
    // A tool place that is not valid: the host's box 204 for the caller to show.
    krv::Outcome AddToolChange(CMachine* working, CWorkGroup& output, const CToolPlace& place);
    bool AddHeadSwivel(CMachine* working, CWorkGroup& output, CBasisEintrag& entry, CVektor position);
    bool ToolFitsAboveClamps(const CToolData& tool);

    // The points of one safe position that an approach or a retract runs
    // through; zone: the side it leaves by.
    struct SafePathPoints {
        CVektor position;              // E: the entry's own point
        CVektor transfer;              // C towards no other position
        CVektor transferTowardsOther;  // C towards the neighbour's safe position
        CVektor intermediateB, intermediateA2;
        CVektor plane;  // P
        CVektor lift;   // L: the safety level alone
        int zone = 0;
    };

    // Approach and retract between two entries (ApproachPlanning_Krv.cpp).
    bool ComputeApproach(CMachine* working, CBasisEintrag* prev, CBasisEintrag* next, int mode,
                         std::vector<CVektor>& approach, std::vector<CVektor>& retract, bool noDirect);
    static bool BuildTransferPoints(std::vector<CVektor>& points, const SafePathPoints* retract,
                                    const SafePathPoints* approach, bool full, bool approachSide);
    // One entry on its own: its approach and retract through its safe
    // positions (in the entry's coordinates), checked against the axis
    // limits of its unit. 0 inside, 2 data missing, 5 a point outside, else
    // the interference region's error.
    virtual int PlanEntryMoves(CBasisEintrag& entry, int mode);
    virtual bool BuildEntryTransfer(CBasisEintrag& entry, std::vector<CVektor>& approach, std::vector<CVektor>& retract,
                                    int mode);
    int CheckEntryMoves(CBasisEintrag& entry, const std::vector<CVektor>& approach, const std::vector<CVektor>& retract,
                        int mode);
    bool IsDirectMoveBlocked(CMachine* working, CBasisEintrag* prev, CBasisEintrag* next);
    static double GetAxisReach(const CBasisEintrag& entry, const CToolData& tool);

    // The clamp plan of one step (ClampWorkGroup_Krv.cpp).
    bool ApplyClampElementLimits(const CWorkGroup& clampGroup, ARRAY_SPANNBOCKLISTE& plan);
    bool SpreadClampPositions(CMachine* working, ARRAY_SPANNBOCKLISTE& plan);
    // The clamps to move; a clamp already in place keeps where it stands.
    bool CollectClampMoves(CMachine* working, ARRAY_SPANNBOCKLISTE& plan, const CClampPositionArray& positions,
                           std::vector<int>& moves);
    // Orders the moves so that no clamp passes, or comes closer than its
    // spacing to, a clamp that has not moved yet; error 20012 naming the
    // clamps when the layout leaves no such order.
    bool OrderClampMoves(CMachine* working, std::vector<int>& moves, const ARRAY_SPANNBOCKLISTE& plan,
                         const CClampPositionArray& positions);
    bool AddClampMoveElements(CMachine* working, const std::vector<int>& moves, const ARRAY_SPANNBOCKLISTE& plan,
                              CWorkGroup& output, bool first);

    // "<NC directory>/MPF0001"; empty when the directory is empty or the root.
    std::filesystem::path GetMainProgramPath() const;

    double m_dParkX = 0.0;       // X of the tail's park move
    double m_dMaxSpannZ = 0.0;   // highest Z of the clamp zero point and the profiles
    uint8_t m_bErsteGruppe = 0;  // true while the first work group is built
    uint8_t m_bSpannplan = 1;    // the current clamp plan moves a clamp
    uint8_t m_bProbeFehler = 0;  // a probe of this generation lacked its variables

    // Where the clamps stood when the last generation began.
    const CClampPositionArray& GetStartSpannpositionen() const { return m_StartSpannpositionen; }

private:
    // The clamp positions of the generation step by step, from where the
    // clamps stand at its start (the PLC's report, or what the machine last
    // knew without a PLC link).
    CClampPositionArray m_Spannpositionen;
    CClampPositionArray m_StartSpannpositionen;
};
