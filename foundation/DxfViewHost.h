#pragma once
// krv::DxfViewHost: the manager's display values (display length, the seven
// display colours and the DXF directory) as the DXF views of the foundation
// reach them. The module frame installs it; without one the display length is
// 0, the colours are black and the directory is empty.

#include <array>
#include <cstdint>
#include <string>

namespace krv {

class DxfViewHost {
public:
    virtual ~DxfViewHost();
    // The manager's display length (CGlobalMachineManager::GetAnzeigeLaenge).
    virtual double DisplayLength() = 0;
    // The manager's seven display colours (COLORREF), in the manager's order.
    virtual std::array<uint32_t, 7> DisplayColours() = 0;
    // The manager's DXF directory of profile sections (GetDirectoryDxf).
    virtual std::string DirectoryDxf() = 0;
};

// Installs the host (nullptr removes it); the caller keeps it alive while installed.
void SetDxfViewHost(DxfViewHost* host);
DxfViewHost* GetDxfViewHost();

// The values through the installed host, or the defaults (see above).
double DxfDisplayLength();
std::array<uint32_t, 7> DxfDisplayColours();
std::string DxfDirectory();

}  // namespace krv
