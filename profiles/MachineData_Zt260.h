#pragma once
// CMachineData_Zt260: stand-in for the machine data of the ZT260 machining
// centre. The ZT260 has a machine module of its own, which is not part of
// this module; its profile data (CProfileDataZt260) need only to recognise
// that machine's data object by its class and to read six of its values. This
// class holds exactly those six values and nothing else of the ZT260 model
// (no file of its own: whoever sets up a ZT260 machine fills the fields).
//
// It derives from this model's machine-data class because the manager hands
// out machine data of every type as that class (GetMachineData); only the
// six fields below are ZT260 data.

#include <string>

#include "machine/MachineData_Krv.h"

class CGlobalMachineManager;

class CMachineData_Zt260 : public CMachineData_Krv {
    DECLARE_DYNCREATE(CMachineData_Zt260)

public:
    // The counter-profile kind that changes the loose-side limits.
    static constexpr const char* kKonterprofilPlus3 = "Konterprofil_Plus3";

    CMachineData_Zt260() = default;
    CMachineData_Zt260(const CMachineData_Zt260&) = default;
    CMachineData_Zt260& operator=(const CMachineData_Zt260&) = default;
    ~CMachineData_Zt260() override = default;

    std::string m_strKonterprofilArt;   // counter-profile kind, e.g. "Konterprofil_Plus3"
    std::string m_strKonterprofilFest;  // DXF base name of the fixed-side counter-profile jaw
    std::string m_strKonterprofilLos;   // DXF base name of the loose-side counter-profile jaw
    double m_dOffsetZFestseite = 0.0;   // Z offset of the fixed side (mm)
    double m_dOffsetYLosseite = 0.0;    // Y offset of the loose side (mm)
    double m_dOffsetZLosseite = 0.0;    // Z offset of the loose side (mm)
};

// The machine data of machine type 7 when they are ZT260 machine data; null
// without manager, without such data or when they are of another class.
const CMachineData_Zt260* GetMachineDataZt260(const CGlobalMachineManager* manager);
