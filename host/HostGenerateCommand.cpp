/*
 * Generates the main program for a job and tells the user on which clamp positions it rests.
 * GenerateCommand plans the job and hands over to GenerateStage, which also serves callers whose
 * places are planned already.
 */
#include "host/HostGenerateCommand.h"

#include "frame/ModuleInspection.h"
#include "platform/Text.h"

namespace krvhost {

std::string AssumedClampsLine(const HostApp& app, const krv::GenerateResult& result)
{
    using Source = krv::GenerateResult::ClampSource;
    std::string positions;
    // Clamps are numbered from 1 and shown to three decimals: {100, 250.5} becomes "1 100.000, 2
    // 250.500".
    for (std::size_t i = 0; i < result.clampPositions.size(); ++i)
        positions += krv::Format("%s%zu %.3f", i == 0 ? "" : ", ", i + 1, result.clampPositions[i]);
    const std::string file = result.clampFile.empty() ? std::string("the installation") : app.Shown(result.clampFile);
    switch (result.clampSource) {
    case Source::Plc: return "generate: the clamps stand where the PLC reports them: " + positions;
    case Source::Kept:
        return krv::Format("generate: no PLC link: the program assumes the clamps where the PLC last reported them "
                           "(%s, reported %s): %s",
                           file.c_str(),
                           result.clampReported.empty() ? "at an unknown time" : result.clampReported.c_str(),
                           positions.c_str());
    case Source::Spread:
        // The strings behind these c_str() calls are temporaries; they live until the whole return
        // expression is evaluated, so Format can still read them.
        return krv::Format("generate: no PLC link: the program assumes the clamps at the set-up's spread positions "
                           "(%s): %s",
                           result.clampProblem.empty() ? ("no PLC report kept in " + file).c_str()
                                                       : (file + " not used: " + result.clampProblem).c_str(),
                           positions.c_str());
    // An unknown source gives the empty line, which GenerateStage does not print.
    case Source::Unknown: break;
    }
    return {};
}

bool GenerateStage(HostApp& app)
{
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (inspection == nullptr || app.Access() == nullptr) {
        app.Warn("krvhost: the machine is not set up; nothing to generate");
        return false;
    }
    krv::GenerateResult result;
    const bool written = inspection->GenerateMainProgram(*app.Access(), result);
    // Printed before the outcome is checked, so the assumed positions are shown for a failed
    // generation too.
    if (const std::string line = AssumedClampsLine(app, result); !line.empty())
        app.Print(line);
    if (!written || !result.written) {
        app.Warn("krvhost: \"MPF0001\" not generated: " + result.error);
        return false;
    }
    app.Print(krv::Format("generate: \"%s\" written, %d lines", app.Shown(result.path).c_str(), result.lines));
    return true;
}

bool GenerateCommand(HostApp& app, const std::string& jobFile)
{
    if (!app.Plan(jobFile))
        return false;
    // A complete job counts as success although no program is written.
    if (app.LastJob().Complete()) {
        app.Print("generate: nothing to generate, the job is complete");
        return true;
    }
    app.Print("");
    app.Print("generating the main program");
    return GenerateStage(app);
}

}  // namespace krvhost
