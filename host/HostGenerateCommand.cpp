#include "host/HostGenerateCommand.h"

#include "frame/ModuleInspection.h"
#include "platform/Text.h"

namespace krvhost {

bool GenerateStage(HostApp& app)
{
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (inspection == nullptr || app.Access() == nullptr) {
        app.Warn("krvhost: the machine is not set up; nothing to generate");
        return false;
    }
    krv::GenerateResult result;
    const bool written = inspection->GenerateMainProgram(*app.Access(), result);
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
    if (app.LastJob().Complete()) {
        app.Print("generate: nothing to generate, the job is complete");
        return true;
    }
    app.Print("");
    app.Print("generating the main program");
    return GenerateStage(app);
}

}  // namespace krvhost
