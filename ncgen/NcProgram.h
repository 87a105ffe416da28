#pragma once
// CNcProgram: the container in which the main program of one machine run is
// built before it is written: six virtual NC channels of work groups, a
// private copy of the machine on which the elements are replayed, the entries
// already placed, and the status that the task coordination polls.
//
// The generic class answers false for the generation operations; this
// machine's class (CNcProgram_Krv) overrides them. One thread at a time uses
// a program: the host's thread creates it, the generation thread works on its
// own copy (Copy).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Schwenkwinkel.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "machine/ClampPositionArray.h"
#include "machine/ToolPlace.h"
#include "ncgen/VirtualNcChannel.h"
#include "platform/Object.h"

class CBasisEintrag;
class CCollisionCheck;
class CMachine;
class CSyncCollAreaQuaderGroups;

class CNcProgram : public CObject {
    DECLARE_DYNCREATE(CNcProgram)

public:
    static constexpr int kChannelCount = 6;

    CNcProgram();
    CNcProgram(const CNcProgram&) = delete;
    CNcProgram& operator=(const CNcProgram&) = delete;
    ~CNcProgram() override;

    // ---- Virtual operations ----
    // Hook of the swivel computation: an index into the entry's candidates, -1 none.
    virtual int SelectSwivelAngles(CBasisEintrag* entry, CSchwenkwinkel preferred);
    virtual bool GetPreferredSwivelAngles(int channel, CSchwenkwinkel& out);
    // Generates "MPF0001" for the places of the machine (null: the machine is
    // locked through the manager); checkOnly runs everything but the writing.
    // A failure as its caller reports it (krv::Report); the generic program
    // generates nothing (number 7042). Nothing is posted.
    virtual krv::Outcome Generate(CMachine* machine, bool checkOnly);
    virtual bool BuildClampWorkGroup(CMachine* working, const CWorkGroup* clampGroup, CWorkGroup& output,
                                     CClampPositionArray& positions, bool first);
    // Status, machine copy and channels of other (channels merged behind the
    // own elements); answers this program.
    virtual CNcProgram& Copy(const CNcProgram& other);
    // Status only; the channels are emptied.
    virtual void CopyStatus(const CNcProgram& other);
    // Head swivel angles for the entry's tool direction within the unit's
    // angle limits: candidates on the entry, the chosen one set and checked.
    virtual bool ComputeSwivelAngles(CBasisEintrag* entry, CToolPlace place, const CSchwenkwinkel* preferred);
    // Clearance of the tool on its place: radius - largest holder radius - 2 mm.
    virtual bool GetToolClearance(double& clearance, CToolPlace place);
    // Whether the entry's tool can approach its machining, asked when its
    // script has read its start and end: 0 possible, 3, 4 or 5 possible with
    // a warning, any other code not possible, with a text. This model checks
    // the approach when it plans the program, so every approach counts as
    // possible here.
    virtual int CheckApproach(CBasisEintrag& entry, std::string& text)
    {
        (void)entry;
        text.clear();
        return 0;
    }
    // Pads work group 0 of every channel to the longest (nothing without a machine copy).
    virtual void AlignChannels();
    virtual bool GetReservedCount(int& count)
    {
        count = 0;
        return true;
    }
    virtual double GetProgramValue() const { return m_dProgrammwert; }
    virtual bool CheckSwivelSolution(CBasisEintrag* entry, CToolPlace place, CSchwenkwinkel& angles);
    // The first unit forgets its tool; false without a unit.
    virtual bool ResetFirstUnitTool(CMachine* machine);
    virtual bool NeedToolChange(CMachine* machine, const CBasisEintrag& entry);
    virtual bool NeedHeadSwivel(CMachine* machine, const CBasisEintrag& entry);
    virtual bool NeedTablePositionChange(CMachine* machine, const CBasisEintrag* entry);
    // Replaces the machine copy by a copy of machine (null: of the machine
    // locked through the manager) and resets the channels to one empty work
    // group each.
    virtual bool AttachMachineCopy(CMachine* machine);

    // ---- Channels and elements (null / -1 outside the lists) ----
    CVirtualNcChannel* GetVirtualNcChannel(int number) { return m_Kanaele.Get(number); }
    int GetVirtualNcChannelCount() const { return m_Kanaele.GetSize(); }
    CWorkGroup* GetWorkGroup(int channel, int group);
    CVirtuellesNcElement* GetElement(int channel, int group, int index);
    int GetElementCount(int channel, int group);
    int FindElementIndex(int channel, int group, const CVirtuellesNcElement* holder);
    CArrayVirtualNcChannel& Channels() { return m_Kanaele; }

    // The sync collision area of the channel that contains the element, and
    // the one of the collision the last check found; null when none.
    const CSyncCollAreaQuaderGroups* FindKollisionsbereich(int channel, int element) const;
    const CSyncCollAreaQuaderGroups* GetKollisionsbereich() const;
    // The check of the last generation; null before one ran.
    const CCollisionCheck* GetCollisionCheck() const { return m_pKollisionspruefung.get(); }

    // ---- Status ----
    void InitStatus(int mode);
    bool IsFinished() const { return m_bFertig != 0; }
    bool IsWritten() const { return m_nGeschrieben != 0; }
    void SetNcDirectory(const std::string& directory) { m_strNcVerzeichnis = directory; }
    const std::string& GetNcDirectory() const { return m_strNcVerzeichnis; }
    CMachine* GetMachineCopy() const { return m_pMaschine.get(); }
    int GetMachineType() const { return m_nMaschinentyp; }
    // The entries placed in this generation, in placing order (not owned).
    std::vector<CBasisEintrag*>& PlacedEntries() { return m_Eintraege; }

    CHWQFehlerInfo m_FehlerInfo;  // last error of generation
    uint8_t m_bFertig = 0;        // finished flag, polled by the task coordination
    uint8_t m_nModus = 0;         // creation mode
    int32_t m_nGeschrieben = 0;   // written flag

protected:
    std::string m_strNcVerzeichnis;
    std::unique_ptr<CMachine> m_pMaschine;
    CArrayVirtualNcChannel m_Kanaele{kChannelCount};
    int32_t m_nMaschinentyp = 0;
    double m_dProgrammwert = 0.0;
    std::vector<CBasisEintrag*> m_Eintraege;
    std::unique_ptr<CCollisionCheck> m_pKollisionspruefung;
};

// A new machine of source's runtime class that copied source; null when the
// class cannot be created.
std::unique_ptr<CMachine> CopyMachine(const CMachine& source);
// The same as a working copy: the places keep their records, state, bar,
// part section and profiles, without entry lists, workflow data or the rest
// of their BG data.
std::unique_ptr<CMachine> CopyMachineLight(const CMachine& source);
