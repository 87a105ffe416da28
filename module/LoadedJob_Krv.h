#pragma once
// The job that the host loaded last, kept for the session: its part headers,
// its bar list and its status file stay installed in the manager, where the
// booking of finished parts and the produced-bar log look the parts up. The
// access object owns it until the next job replaces it or the machine is
// torn down; then it takes itself out of the manager again.

#include "jobs/BgKopfdatenPtrArray.h"
#include "jobs/ProfileList.h"
#include "jobs/StatusDatei.h"

class CGlobalMachineManager;

class CLoadedJob_Krv {
public:
    // Installs the (still empty) header list, bar list and status file in the manager.
    explicit CLoadedJob_Krv(CGlobalMachineManager& manager);
    // Takes them out of the manager where they are still installed.
    ~CLoadedJob_Krv();
    CLoadedJob_Krv(const CLoadedJob_Krv&) = delete;
    CLoadedJob_Krv& operator=(const CLoadedJob_Krv&) = delete;

    CBgKopfdatenPtrArray m_Headers;
    CProfileList m_Bars;
    CStatusDatei m_Status;

private:
    CGlobalMachineManager& m_Manager;
};
