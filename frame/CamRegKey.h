#pragma once
// CCamRegKey reads the installation's directory values, which the original kept
// in the registry below HKEY_LOCAL_MACHINE\SOFTWARE\Halvexo\Trevan\Directory\.
// They now come from the registry stand-in (krv::Settings), same key, same
// value names. The module reads only number 5, the folder of "Settings.xml".

#include <string>

class CCamRegKey {
public:
    // "SOFTWARE\Halvexo\Trevan\Directory\"
    static std::string GetKeyPath();
    // "CAM_BIN" .. "CAM_NC_FILES" for 0..19; empty otherwise.
    static std::string GetValueName(int number);

    // The directory value of that number, without one trailing separator. A
    // relative value is taken relative to the folder of the settings file. False
    // with error (host text 150, the key path and the value name) when the value
    // is missing, empty, not a text or longer than 260 characters. A number
    // outside 0..19 answers true without reading.
    bool GetDirectory(int number, std::string& directory, std::string& error) const;
};
