#include "module/ModuleGenerate_Krv.h"

#include <fstream>
#include <iterator>

#include "frame/ErrorResult.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "machine/MachinePlcLink.h"
#include "machine/Machine_Krv.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "ncgen/NcProgram_Krv.h"
#include "platform/Text.h"

namespace {

int CountLines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    int lines = 0;
    char last = '\n';
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        last = *it;
        if (last == '\n')
            ++lines;
    }
    // A last line without its line break counts too.
    return last == '\n' ? lines : lines + 1;
}

// Where the clamps stand as the program will plan from them: the PLC's
// report when the PLC has given one, else what the machine was set up with.
void NoteClampOrigin(CGlobalMachineAccess& access, krv::GenerateResult& result)
{
    using Source = krv::GenerateResult::ClampSource;
    CMachinePlcLink* plc = krv::GetMachinePlcLink(CMachineIdentifier::kTypeKrv);
    const bool reported = plc != nullptr && !g_pGlobalMachineManager->IsBueroVersion() && plc->GetConnectState() &&
                          plc->GetSpannbockPositionenGueltig();
    CPointerSaveMachine handle;
    CSaveMachine* proxy = access.GetSaveMachine();
    if (proxy == nullptr || !proxy->LockMachine(handle, "ModuleGenerate_Krv", __LINE__))
        return;
    if (auto* machine = dynamic_cast<CMachine_Krv*>(handle.GetPointerMachine())) {
        machine->GetSpannbockPositionen(result.clampPositions);
        const CMachine_Krv::ClampPositionOrigin& origin = machine->GetClampPositionOrigin();
        result.clampSource = reported ? Source::Plc : origin.kept ? Source::Kept : Source::Spread;
        result.clampFile = origin.file;
        result.clampReported = origin.reported;
        result.clampProblem = origin.problem;
    }
    proxy->ReleasePointer(handle);
}

}  // namespace

bool krv::GenerateMainProgram(CGlobalMachineAccess& access, GenerateResult& result)
{
    result = GenerateResult();
    if (g_pGlobalMachineManager == nullptr || access.GetSaveMachine() == nullptr) {
        result.error = "the machine is not set up";
        return false;
    }
    CNcProgram_Krv program;
    program.SetNcDirectory(access.GetDirectoryNcProgramme());
    const std::filesystem::path path = program.GetMainProgramPath();
    result.path = path.string();
    NoteClampOrigin(access, result);
    // Null: the program locks the machine through the manager, as the
    // generation thread does.
    if (const krv::Outcome generated = program.Generate(nullptr, false); !generated) {
        // A collision found reaches the host as its error record.
        krv::Report(generated);
        const CFehlerDaten& error = program.m_FehlerInfo.m_FehlerDaten;
        const std::string text = "generation failed " + ErrorNumbers(error, "generating the main program");
        std::string details;
        for (const std::string* part : {&error.m_strMeldung, &error.m_strText1, &error.m_strText2})
            if (!part->empty())
                details += ": " + Cp1252ToUtf8(*part);
        // The number's text where the record says nothing itself: a record
        // with details says more than its number's general text.
        const std::string numberText = details.empty() ? ErrorNumberText(error) : std::string();
        result.error = text + (numberText.empty() ? std::string() : ": " + numberText) + details;
        return false;
    }
    result.written = true;
    result.lines = CountLines(path);
    return true;
}
