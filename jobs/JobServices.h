#pragma once
// The job services that the machine model asks for (krv::MachineJobServices):
// the part headers of the job, the raised part counts and the manager's
// handling of a finished bar. module/ installs one instance.

#include "machine/MachineJobServices.h"

class CJobServices : public krv::MachineJobServices {
public:
    // The header list holds the part already; nothing is read here.
    void ReadBgKopfdaten(const CWorkInfo& record) override;
    bool HasBgKopfdaten(const std::string& bgName) override;
    bool IncrementBgCount(const std::string& bgName) override;
    void StabFertigmeldungBearbeiten(const CWorkInfo& record) override;
    bool HasStab(const std::string& barName) override;
    bool GetBgCounts(const std::string& bgName, int& target, int& produced) override;
};
