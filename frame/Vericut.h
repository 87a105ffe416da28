#pragma once
// CVericut: the simulation output settings of this machine, from "Vericut.xml"
// in the main-configuration directory. An office installation with the
// "VERICUT" switch on writes its NC programs to the simulation's NC folder.
//
// File layout (field names as element names):
//   <VericutXmlStructure><m_list>
//     <MachineEntry>
//       <m_strMachine>KRV</m_strMachine> <m_bEnabled>false</m_bEnabled>
//       <m_machineSetting>
//         <m_strSweepPath/> <m_strToolPath/> <m_strProjektPath/> <m_strNCPath/>
//         <m_nVorladeMagazinPlaetze>0</...> <m_nWerkzeugMagazinPlaetze>0</...>
//         <m_nWerkzeugMagazine>0</...>
//       </m_machineSetting>
//     </MachineEntry>
//   </m_list></VericutXmlStructure>

#include <filesystem>
#include <string>

#include "platform/Object.h"

struct MACHINEDATASET {
    bool m_bEnabled = false;
    std::string m_strMachine = "None";
    std::string m_strSweepPath;
    std::string m_strToolPath;
    std::string m_strProjektPath;
    std::string m_strNCPath;
    int m_nVorladeMagazinPlaetze = 0;
    int m_nWerkzeugMagazinPlaetze = 0;
    int m_nWerkzeugMagazine = 0;
};

class CVericut : public CObject {
public:
    // Reads the settings for the real machine's display name. A missing file is
    // created with one disabled entry for the machine; a file that cannot be read
    // is reported and left as it is (the settings are then the defaults).
    CVericut();
    // The same for an explicit file and machine name (the manager is not asked).
    CVericut(const std::filesystem::path& file, const std::string& machine);
    ~CVericut() override = default;

    bool IsActive() const { return m_DataSet.m_bEnabled; }
    const MACHINEDATASET& getMachineDataSet() const { return m_DataSet; }

    // Replaces the entry of the data set's machine name (or appends it) and
    // rewrites the whole file atomically; false when that fails.
    static bool WriteEntry(const std::filesystem::path& file, const MACHINEDATASET& entry);

private:
    void Read(const std::string& machine);

    std::filesystem::path m_File;
    MACHINEDATASET m_DataSet;
};
