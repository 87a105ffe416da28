/*
 * Adapts an owned CNcProgram_Krv to the job interface. Generation, flags, error record and channel
 * alignment go straight to that program, so the job keeps no second copy of its state.
 */
#include "production/NcProgramJob_Krv.h"

#include "ncgen/NcProgram_Krv.h"

// The program is never null after construction, so the other methods use it unchecked.
NcProgramJob_Krv::NcProgramJob_Krv(std::unique_ptr<CNcProgram_Krv> program)
    : m_pProgram(program ? std::move(program) : std::make_unique<CNcProgram_Krv>())
{}

NcProgramJob_Krv::~NcProgramJob_Krv() = default;

std::unique_ptr<CNcProgramJob> NcProgramJob_Krv::Clone() const
{
    // A new object of the program's own runtime class (a derived program
    // stays what it is), filled by its copy operation.
    std::unique_ptr<CObject> object = m_pProgram->GetRuntimeClass()->CreateObject();
    std::unique_ptr<CNcProgram_Krv> copy(dynamic_cast<CNcProgram_Krv*>(object.get()));
    // Ownership moves only after the cast succeeded; otherwise object still frees what it created
    // and a plain CNcProgram_Krv takes its place.
    if (copy)
        object.release();
    else
        copy = std::make_unique<CNcProgram_Krv>();
    copy->Copy(*m_pProgram);
    return std::make_unique<NcProgramJob_Krv>(std::move(copy));
}

krv::Outcome NcProgramJob_Krv::Generate(CMachine* machine, bool checkOnly)
{
    return m_pProgram->Generate(machine, checkOnly);
}

bool NcProgramJob_Krv::IsFinished() const
{
    return m_pProgram->IsFinished();
}

void NcProgramJob_Krv::SetFinished(bool finished)
{
    m_pProgram->m_bFertig = finished ? 1 : 0;
}

const CHWQFehlerInfo& NcProgramJob_Krv::GetFehlerInfo() const
{
    // A reference into the program, valid only while this job lives.
    return m_pProgram->m_FehlerInfo;
}

void NcProgramJob_Krv::AlignChannels()
{
    m_pProgram->AlignChannels();
}
