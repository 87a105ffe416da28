#pragma once
// NcProgramJob_Krv: this machine's NC program (CNcProgram_Krv) as the task
// coordination and the NC generation thread see it. The adapter owns its
// program; a clone is a new program of the same runtime class filled by the
// program's copy operation, so the generation thread works on its own copy.

#include <memory>

#include "production/NcProgramJob.h"

class CNcProgram;
class CNcProgram_Krv;

class NcProgramJob_Krv : public CNcProgramJob {
public:
    // Takes the program over; null makes a fresh CNcProgram_Krv.
    explicit NcProgramJob_Krv(std::unique_ptr<CNcProgram_Krv> program = nullptr);
    ~NcProgramJob_Krv() override;

    std::unique_ptr<CNcProgramJob> Clone() const override;
    krv::Outcome Generate(CMachine* machine, bool checkOnly) override;
    bool IsFinished() const override;
    void SetFinished(bool finished) override;
    const CHWQFehlerInfo& GetFehlerInfo() const override;
    void AlignChannels() override;

    CNcProgram_Krv& Program() { return *m_pProgram; }
    const CNcProgram_Krv& Program() const { return *m_pProgram; }

private:
    std::unique_ptr<CNcProgram_Krv> m_pProgram;
};
