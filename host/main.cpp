// krvhost: drives the KRV machine module from the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/HostApp.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: krvhost --version\n"
                 "       krvhost start --install DIR [--module PATH] [--strings FILE] [--registry FILE]\n"
                 "                     [--answer yes|no]\n"
                 "  start   starts the installation in DIR: directories, machine variables,\n"
                 "          box files, script and help files, and prints what it loaded\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("krvhost %s\n", KRV_VERSION);
        return 0;
    }
    if (argc < 2 || std::strcmp(argv[1], "start") != 0)
        return Usage();

    krvhost::HostOptions options;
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
        else if (arg == "--answer" && hasValue)
            options.answerYes = std::strcmp(argv[++i], "yes") == 0;
        else
            return Usage();
    }
    if (options.install.empty())
        return Usage();

    krvhost::HostApp app(options);
    const krvhost::StartupReport report = app.Start();
    const bool ok = report.initDll && report.directories && report.errors.empty();
    return ok ? 0 : 1;
}
