// Writes the machine data of the example KRV ("MachineData_2.xml"):
//   WriteExampleMachineData [configuration folder]
// Default: examples/krv/Machines/KRV_Default/Configuration, relative to the
// current directory (run it from the source tree).

#include <cstdio>
#include <filesystem>
#include <string>

#include "frame/GlobalMachineAccess.h"
#include "tools/ExampleMachineData.h"

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "examples/krv/Machines/KRV_Default/Configuration";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    CGlobalMachineAccess access;
    access.m_strDirKonfiguration = std::filesystem::absolute(folder).string();
    CMachineData_Krv data;
    krv::example::FillExampleMachineData(data);
    if (!data.CreateXmlFile(&access)) {
        std::fprintf(stderr, "cannot write the machine data in %s\n", folder.c_str());
        return 1;
    }
    std::printf("%s\n", folder.c_str());
    return 0;
}
