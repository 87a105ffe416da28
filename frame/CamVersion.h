#pragma once
// CCamVersion: the host program's product name and version for the NC program
// header. The host gives them to the manager (there is no version resource of
// an executable on Linux).

#include <string>

class CCamVersion {
public:
    // The product name; empty after a message box when the host gave none.
    static std::string GetProductName();
    // "%d.%d.%d.%d" (major, minor, build, private part); empty after a message
    // box when the host gave no version.
    static std::string GetProductVersion();
};
