#pragma once
// CSpannbockPositionierung: the clamp-positioning job of one part on one
// magazine place. It decides where each clamp block stands along X in each
// work group and which machine entries are machined in which group. It is a
// state machine: the workflow prepares the job, sets the start state (2 free
// positioning, 9 from the part's clamp presettings) and calls Step until the
// job reaches 6 (done) or 1 (failed); failures leave an error number and kind
// in m_FehlerInfo.
//
// A block at p occupies p - V .. p + Xk + V (V the clamp-block offset of the
// machine data, Xk the clamp's collision width); an entry meets it when its
// interval lo..hi for that clamp has hi > p - V and lo < p + V.
//
// Every list access is checked: an index outside its list ends the job with
// error 11017 (kind 9) in its record, never with an exception to the caller.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/ErrorTable.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "machine/ClampData.h"
#include "machine/Spannbock.h"
#include "ncgen/Workflow.h"

class CEntryClampRegions;
class CMagazinplatz;
class CBgDaten;

class CSpannbockPositionierung : public CObject {
public:
    static constexpr int kGroups = 100;
    static constexpr double kUnset = -9999999.0;

    // States.
    enum : int16_t {
        kFailed = 1,
        kFront = 2,
        kRear = 3,
        kMiddle = 4,
        kSingleRange = 5,
        kDone = 6,
        kFallback = 7,
        kFinish = 8,
        kPresetFront = 9,
        kPresetRear = 10,
        kPresetMiddle = 11,
        kPresetSingleRange = 12,
        kPresetFinish = 13,
    };

    CSpannbockPositionierung();
    ~CSpannbockPositionierung() override;

    // Runs the state functions from the current state until 6 or 1: success
    // at 6, else the failure with the job's record (m_FehlerInfo keeps it
    // too). A start state of 0 or 6, or any unknown state, fails (20012, 38).
    // The run is bounded far above any real plan; beyond it the job fails
    // (11008, 38).
    krv::Outcome Run();
    // One state function of the current state; answers the next state.
    int16_t Step();

    int16_t PositionFrontClamp();
    int16_t PositionRearClamp(double endOffset);
    int16_t PositionMiddleClamps();
    int16_t PositionSingleRange();
    int16_t TryFallback();
    int16_t FinishWorkGroup();
    int16_t PositionFrontClampFromPresetting();
    int16_t PositionRearClampFromPresetting(double endOffset);
    int16_t PositionMiddleClampsFromPresetting();
    int16_t PositionSingleRangeFromPresetting();
    int16_t FinishPresettingGroup();

    // True when no block of a work group meets an entry of that group by
    // more than 0.05; false also for an entry without region.
    bool CheckClampPositions();
    void RemoveGeneratedEntries();
    void ResetWorkGroups();

    // The kind of an entry: 2 for the copies this job made, else the region
    // source's answer.
    int Kind(const CBasisEintrag* entry) const;

    // ---- State ----
    int16_t m_nState = 0;
    CHWQFehlerInfo m_FehlerInfo;
    int32_t m_bNewFrontClamp = 0;
    int32_t m_bNewRearClamp = 0;
    int32_t m_bRestarted = 0;
    int32_t m_bFallback = 0;
    int32_t m_bMoveEntries = 0;
    std::vector<uint8_t> m_FrontCandidates;
    std::vector<uint8_t> m_RearCandidates;
    std::vector<uint8_t> m_FrontCandidatesLeft;
    std::vector<uint8_t> m_RearCandidatesLeft;
    int32_t m_nWorkGroup = 0;
    int32_t m_nClampCount = 0;
    int32_t m_nMinClampsPerRange = 1;
    int32_t m_nClampsRequired = 0;
    int32_t m_nFirstReachable = -1;  // A
    int32_t m_nLastReachable = -1;   // B
    int32_t m_nFirstAssigned = -1;   // C
    int32_t m_nLastAssigned = -1;    // D
    int32_t m_nFrontZoneEnd = -1;    // E
    int32_t m_nRearZoneStart = -1;   // F
    int32_t m_nFirstClamp = 0;
    int32_t m_nLastClamp = 0;
    int32_t m_nPlaceNr = -1;
    double m_dClampPitch = 0.0;
    double m_dPitchSixth = 0.0;
    std::vector<double> m_Positions;
    std::vector<double> m_SavedPositions;
    std::vector<ARRAY_SPANNBOCKLISTE> m_ClampLists;
    const CMagazinplatz* m_pMagazinplatz = nullptr;  // not owned
    CBgDaten* m_pBgDaten = nullptr;                  // not owned
    std::vector<EntryList> m_GroupEntries;
    std::vector<uint8_t> m_GroupFinished;
    int32_t m_nMachineType = 0;
    int32_t m_nWorkGroupCount = -1;
    std::vector<ARRAY_SPANNBOCKLISTE> m_ReferenceClampLists;
    double m_dClampXOffset = 999999.0;  // V
    double m_dMinOverhang = 999999.0;   // M
    double m_dMaxOverhang = -999999.0;  // O
    std::vector<CClampData> m_ClampUnits;
    double m_dMaxClampWidth = 999999.0;  // Xmax

    // ---- The part, as the preparation reads it from the place ----
    double m_dPlaceX = 0.0;            // X0, the part start
    double m_dPartLength = 0.0;        // L
    double m_dMaxClampDistance = 0.0;  // Dmax
    double m_dRangeStart = 0.0;
    double m_dRangeEnd = 0.0;
    std::string m_strPartName;         // name of every boundary this part sets
    int32_t m_nPlaceIdent = 0;         // owner id written into the blocks
    bool m_bClampInEmptyArea = false;  // "Spannen im Leerbereich": copies are not tested from presettings

    // The clamp presettings of the part: per presetting group, the offset of
    // each clamp of the range from the part start.
    std::vector<std::vector<double>> m_ClampPresettings;

    // The clamps the finished groups use (the place's clamp map, key and
    // value the clamp index); the workflow hands it to the place.
    std::map<int, int> m_PlaceClampMap;

    // Why clamps could not be placed, in words for the operator: each
    // reason once, oldest first. A failure without an entry of its own
    // hands the part and these reasons to the error record (m_strText2).
    std::vector<std::string> m_Reasons;

    const CEntryClampRegions* m_pRegions = nullptr;  // not owned
    // Clamp-position copies made by the job; deleted with it.
    std::vector<std::unique_ptr<CBasisEintrag>> m_Generated;

private:
    // Checked accessors of the current work group g.
    CSpannbock& Block(int k) { return Block(m_nWorkGroup, k); }
    CSpannbock& Block(int g, int k)
    {
        return m_ClampLists.at(static_cast<std::size_t>(g)).at(static_cast<std::size_t>(k));
    }
    double& Pos(int k) { return m_Positions.at(static_cast<std::size_t>(k)); }
    bool Placed(int k) { return Pos(k) != kUnset; }
    double X(int k) const { return m_ClampUnits.at(static_cast<std::size_t>(k)).m_X_Kollision; }
    double XL(int k) const { return m_ClampUnits.at(static_cast<std::size_t>(k)).m_X_KollDiffLinks; }
    double XR(int k) const { return m_ClampUnits.at(static_cast<std::size_t>(k)).m_X_KollDiffRechts; }
    double Lo(int k) { return Block(k).GetMinGrenze().m_dPosition; }
    double Up(int k) { return Block(k).GetMaxGrenze().m_dPosition; }
    EntryList& Entries(int g) { return m_GroupEntries.at(static_cast<std::size_t>(g)); }
    CSpannbockBereichsGrenze Boundary(double x) const;

    bool Interval(const CBasisEintrag* entry, int clamp, double& lo, double& hi) const;
    int Status(const CBasisEintrag* entry) const;
    EntryList SortedEntries(int g) const;
    // The error; with an entry, its text names the entry and its side,
    // without one the part and the reasons recorded so far.
    int16_t Fail(krv::ErrorNumber number, int kind, const CBasisEintrag* entry = nullptr);
    // Records a reason (operator's words; clamps numbered from 1), prefixed
    // with the work group when it is not the first.
    void Why(const std::string& text);
    // The part, where it lies, and the reasons: the detail of a failure.
    std::string FailureText() const;
    // The tested entries of group g whose region meets a block of clamp k
    // standing anywhere in from..to, as "entry ID (clamp positions X a to
    // b)"; empty when none.
    std::string BlockingEntries(int k, double from, double to);
    // Blocks first..last of list h from list h-1, then every block with
    // neither move nor fixed mark.
    void CarryForward(int h);
    void RecordGroupClamps(bool withPlaceIdent);
    // What the walk over a group's entries does with one entry: nothing,
    // move it with its successors to the next group, or end with a state.
    struct EntryAction {
        bool move = false;
        std::optional<int16_t> end;
    };
    using EntryDecision = std::function<EntryAction(const CBasisEintrag* entry, int kind, double lo, double hi)>;
    // Walks the entries of group g but those of kind 3 with their interval
    // at clamp k (none: the failure with noRegion) and does what decide
    // answers; the state that ends the walk, else nothing.
    std::optional<int16_t> MoveEntriesAtClamp(int g, int k, krv::ErrorNumber noRegion, krv::ErrorNumber chainError,
                                              const EntryDecision& decide);
    // Every entry of group g but those of kind 3 has a region at clamp
    // first; a kind-1 entry adds its clamp-position copy to group g+1. The
    // failure with the error of the missing region or copy, else nothing.
    std::optional<int16_t> CopyClampEntries(int g, int first, krv::ErrorNumber noRegion, krv::ErrorNumber copyFailed);
    // Moves entry i of group g and its chain of successors to group g+1;
    // restart tells the caller to walk group g again from its start.
    int16_t MoveWithSuccessors(int i, krv::ErrorNumber chainError, bool& restart);
    bool MiddlePass1(int& failedAt);
    // Passes 2 and 3 of placing the middle clamps.
    struct Participant;
    bool MiddleParticipants(const EntryList& sorted, int S, std::vector<Participant>& list) const;
    double MiddleLowerBound(const std::vector<Participant>& list, int i, double Q, double extra) const;
    // Whether middle clamp S at Q breaks the clamp distance to S+1, leaves its
    // range or meets a neighbour.
    bool NoMiddleRoom(int S, double Q);
    // Y raised to keep clamp S within the clamp distance of S+1 and within
    // its range start.
    double WithinReach(int S, double Y);
    // Y raised past the left neighbour of clamp S where it would meet it.
    double AfterLeftNeighbour(int S, double Y);
    // Q just below participant p's start; false when that leaves clamp S's
    // range.
    bool BelowEntry(const Participant& p, int S, double& Q);
    // The next step of a walk down the participants (i) when no place was
    // found above p: below p where p meets Q, else the next lower entry;
    // false when that leaves the range.
    bool NextPastEntry(const Participant& p, int S, double& Q, int& i);
    // The next step after a place at Q was taken: below p, still with p,
    // where p lies below Q, else the next lower entry; false when that
    // leaves the range.
    bool NextAfterPlace(const Participant& p, int S, double& Q, int& i);
    // Walks the participants from the last one down while clamp S has room
    // at Q; step moves i (or Q) on and answers false to stop. Bounded far
    // above any real list.
    using ParticipantStep = std::function<bool(const Participant& p, int& i)>;
    void WalkMiddleParticipants(const std::vector<Participant>& list, int S, double& Q, const ParticipantStep& step);
    std::optional<int16_t> MiddlePass2(const EntryList& sorted, bool& failed);
    std::optional<int16_t> EvenMiddlePosition(const std::vector<Participant>& list, int S, double U, double Q,
                                              double& best);
    int16_t MiddlePass3(const EntryList& sorted);
    // A failed middle clamp S (none: -1): records why, answers 3 or 7.
    int16_t FailMiddle(int S = -1);
    void WhyMiddle(int S);
    // The clamp offset, the overhangs, the part's place and length, the
    // widest clamp and the largest clamp distance, by the placing steps'
    // short names.
    struct Measures {
        double V, M, O, X0, L, Xmax, Dmax;
    };
    Measures Measure() const
    {
        return {m_dClampXOffset, m_dMinOverhang,   m_dMaxOverhang,     m_dPlaceX,
                m_dPartLength,   m_dMaxClampWidth, m_dMaxClampDistance};
    }
    // Steps of placing the front clamp.
    // No front clamp is left: the single range starts at the first assigned
    // clamp and takes the rear candidates up to the last assigned one as
    // front candidates too.
    void TakeSingleRangeCandidates();
    std::optional<int16_t> ChooseFrontClamp();
    bool ClearPartFront();
    bool FrontClampLowerBound(double& B0);
    double FrontClampTarget(double B0);
    bool NearestFreeFrontPosition(double B0, double T, double& result);
    // Steps of placing the rear clamp.
    std::optional<int16_t> ChooseRearClamp();
    bool ClearPartRear(double e);
    bool RearClampUpperBound(double& H);
    bool NearestFreeRearPosition(double H, double T, double& result);
    int16_t PresetFail(bool bothFlags, bool clearFront, bool clearRear);
    // The offset of presetting j of group g; false when there is none.
    bool PresetOffset(int g, int j, double& offset) const;
    int PresetCount(int g) const;
    // T pulled to the clamp's range end when it lies within 0.02 beyond it.
    double PinToRange(int k, double t);
};

// The move mark ("bewegen") and the fixed mark ("festgelegt") of a block.
inline bool IsMoveMarked(const CSpannbock& b)
{
    return b.m_bFlag1;
}
inline bool IsFixed(const CSpannbock& b)
{
    return b.m_bFlag2;
}
inline void SetFixed(CSpannbock& b, bool on)
{
    b.m_bFlag2 = on;
}
