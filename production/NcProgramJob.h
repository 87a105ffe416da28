#pragma once
// CNcProgramJob: what the task coordination and the NC generation thread use
// of an NC program object: its copy, the generation of the main program
// "MPF0001" on a machine (or on its own machine copy when none is given), the
// finished flag, the error record of a failed generation and the alignment of
// its channels after a successful one. NcProgramJob_Krv implements it over
// this machine's NC program; the coordination's tests use a fake of their own.

#include <atomic>
#include <memory>

#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "platform/Object.h"

class CMachine;

class CNcProgramJob : public CObject {
public:
    CNcProgramJob() = default;
    CNcProgramJob(const CNcProgramJob&) = delete;
    CNcProgramJob& operator=(const CNcProgramJob&) = delete;
    ~CNcProgramJob() override = default;

    // A new program of the same kind, filled by the copy operation.
    virtual std::unique_ptr<CNcProgramJob> Clone() const = 0;
    // Generates the main program. A failure as its caller reports it; the
    // error record says why too when the failing step set it.
    virtual krv::Outcome Generate(CMachine* machine, bool checkOnly) = 0;
    virtual bool IsFinished() const = 0;
    virtual void SetFinished(bool finished) = 0;
    virtual const CHWQFehlerInfo& GetFehlerInfo() const = 0;
    // Lines the channels up after a successful generation.
    virtual void AlignChannels() = 0;

    // Asks a running generation to end at its next step; Generate then
    // answers false. A generation that never looks ends when it ends.
    void RequestCancel() { m_bCancel.store(true); }
    bool IsCancelRequested() const { return m_bCancel.load(); }
    void ClearCancel() { m_bCancel.store(false); }

private:
    std::atomic<bool> m_bCancel{false};
};
