#pragma once
// CCamSettings reads and changes the directory entries of the installation's
// "Settings.xml", which lies in the folder that the registry value
// CAM_CONFIGURATION names. Layout:
//   <Settings><Directorys>
//     <CAM> installation-wide directories, one element per directory </CAM>
//     <KRV> the model's directories (element named by the key type name) </KRV>
//     <Machines><KRV_Default> Configuration and NcFiles of one machine </KRV_Default></Machines>
//   </Directorys></Settings>
// Each directory element's text is the full path. Paths written end with a
// separator; paths read are answered without one. A relative path is taken
// relative to the folder of "Settings.xml", so an installation can move.

#include <filesystem>
#include <memory>
#include <string>

#include <pugixml.hpp>

class CMachineIdentifier;

class CCamSettings {
public:
    CCamSettings();
    ~CCamSettings();
    CCamSettings(const CCamSettings&) = delete;
    CCamSettings& operator=(const CCamSettings&) = delete;

    // Folder of registry value 5 joined with "Settings.xml"; empty (after a
    // message box with the registry's error text) when that value cannot be read.
    std::string GetFile();
    // Loads the file (empty: GetFile) into a new document; false when it cannot
    // be loaded or holds no nodes.
    [[nodiscard]] bool Open(const std::string& file = {});
    // Writes the held document back to the file it was opened from (UTF-8, one
    // tab per level), atomically. False when writing fails.
    bool Save();

    static std::string GetDirectoryKey() { return "/Settings/Directorys"; }
    static std::string GetDirectoryCamKey() { return "/Settings/Directorys/CAM"; }
    static std::string GetDirectoryMachinesKey() { return "/Settings/Directorys/Machines"; }
    static std::string GetDirectoryMachinesKey(const CMachineIdentifier& id);

    // Element name of a directory id ("Bin" .. "LabelRest"); empty for others.
    static std::string GetKey(int id);
    // The CAM path of the id; false when the id has no name.
    static bool GetKey(int id, std::string& key);
    // The path of the id for a machine: the CAM path when the identifier is not a
    // machine; the machine's own entry for Configuration (5) and NcFiles (18);
    // the model's element for the rest.
    static bool GetKey(int id, std::string& key, const CMachineIdentifier& id2);

    bool GetDirectory(int id, std::string& directory, const std::string& file = {});
    bool GetDirectory(int id, std::string& directory, const CMachineIdentifier& machine, const std::string& file = {});
    // The two writers below read, change and save the whole file under one
    // module-wide lock, so that concurrent changes are all kept.
    // Changes an existing entry; false when it is missing (nothing is created).
    bool SetDirectory(int id, const std::string& path, const CMachineIdentifier& machine);
    // Creates the machine's entry (and "Machines" when missing).
    bool AddDirectory(int id, const std::string& path, const CMachineIdentifier& machine);
    // True when the file opens and holds the machine's element under "Machines".
    bool FindDirectoryMachine(const CMachineIdentifier& machine);

    // The converter's work folder: the common application data folder with
    // "/Halvexo/Converter Q58/Temp" (XDG: $XDG_DATA_HOME, else ~/.local/share).
    // Empty when no such folder is known. Not created.
    static std::string getQ58BGPath();

private:
    // Drops what was open; the file to open next: the one given, else the
    // installation's settings file (empty when none is known).
    std::string CloseAndFind(const std::string& file);
    // Open for the readers: the file's parsed form, shared while the file
    // keeps its bytes, into m_pReadDocument.
    bool OpenForReading(const std::string& file = {});
    bool GetDirectoryAt(const std::string& key, std::string& directory, const std::string& file);

    std::unique_ptr<pugi::xml_document> m_pDocument;  // opened to be changed and saved
    std::shared_ptr<const pugi::xml_document> m_pReadDocument;
    std::filesystem::path m_OpenedFile;
};
