// krvhost: drives the KRV machine module from the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/HostApp.h"
#include "host/HostGui.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: krvhost --version\n"
                 "       krvhost start --install DIR [--module PATH] [--strings FILE] [--registry FILE]\n"
                 "                     [--answer yes|no]\n"
                 "       krvhost import --from OLD --install DIR [--template DIR] [--module PATH]\n"
                 "                     [--strings FILE] [--answer yes|no]\n"
                 "       krvhost profile --install DIR ARTICLE [FIXPOS] [--module PATH] [--registry FILE]\n"
                 "       krvhost gui --install DIR [--module PATH] [--strings FILE] [--registry FILE] [--quit-after MS]\n"
                 "  start   starts the installation in DIR: directories, machine variables,\n"
                 "          box files, script and help files, the machine set-up, prints what\n"
                 "          it built and tears the machine down again\n"
                 "  import  imports the configuration folder OLD of an older installation into\n"
                 "          the installation DIR (laid out from the template when it is new)\n"
                 "  profile prints the profile data of ARTICLE in fix position FIXPOS (default 0)\n"
                 "          as the profile database and the profile file give them\n"
                 "  gui     opens the installation in the host's main window; --quit-after closes it\n");
    return 2;
}

bool ParseFixPos(const std::string& text, int& fixPos)
{
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    fixPos = std::stoi(text);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("krvhost %s\n", KRV_VERSION);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "gui") == 0)
        return krvhost::RunGui(argc, argv);
    if (argc < 2 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "import") != 0 &&
                     std::strcmp(argv[1], "profile") != 0))
        return Usage();
    const bool import = std::strcmp(argv[1], "import") == 0;
    const bool profile = std::strcmp(argv[1], "profile") == 0;
    std::vector<std::string> positional;

    krvhost::HostOptions options;
    options.answerYes = import;  // asked on the command line: the import question is answered yes
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--install" && hasValue)
            options.install = argv[++i];
        else if (arg == "--module" && hasValue)
            options.module = argv[++i];
        else if (arg == "--strings" && hasValue)
            options.strings = argv[++i];
        else if (arg == "--registry" && hasValue)
            options.registry = argv[++i];
        else if (arg == "--from" && hasValue && import)
            options.importFrom = argv[++i];
        else if (arg == "--template" && hasValue && import)
            options.templateDir = argv[++i];
        else if (arg == "--answer" && hasValue)
            options.answerYes = std::strcmp(argv[++i], "yes") == 0;
        else if (profile && !arg.empty() && arg[0] != '-' && positional.size() < 2)
            positional.push_back(arg);
        else
            return Usage();
    }
    if (profile) {
        int fixPos = 0;
        if (options.install.empty() || positional.empty() ||
            (positional.size() > 1 && !ParseFixPos(positional[1], fixPos)))
            return Usage();
        krvhost::HostApp app(options);
        const krvhost::ProfileReport report = app.Profile(positional[0], fixPos);
        app.Stop();
        return report.fromDatabase || report.fromFile ? 0 : 1;
    }
    if (options.install.empty() || (import && options.importFrom.empty()))
        return Usage();
    if (import) {
        krvhost::HostApp app(options);
        return app.Import(options.importFrom) ? 0 : 1;
    }

    krvhost::HostApp app(options);
    const krvhost::StartupReport report = app.Start();
    const bool ok = report.initDll && report.directories && report.machineSetUp && report.errors.empty();
    app.Stop();
    return ok ? 0 : 1;
}
