// The access object's base versions of the machine-variables maintenance.

#include "frame/GlobalMachineAccess.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturVariable.h"
#include "frame/SystemDataMaintenance.h"
#include "platform/Files.h"

using krv::SystemDataMaintenance;

// The directory arrives as Windows path text and is converted before the maintenance sees it. As
// the values sit in a map, a key can occur just once per call.
bool CGlobalMachineAccess::UpdateSystemData(const std::string& directory,
                                            const std::map<std::string, std::string>& values)
{
    return SystemDataMaintenance::UpdateSystemData(krv::FromWindowsPath(directory), values);
}

// The maintenance does the work and collects notices; these go to the host first, then the
// outcome. The caller gets just ok(), so the details travel through Report alone.
bool CGlobalMachineAccess::UpgradeSystemData(const std::string& directory, double newVersion)
{
    std::vector<CFehlerDaten> notices;
    // Capturing this lets the maintenance, which is handed no access object, call CheckSpannhoehen
    // on this one with the old version. The lines come by non-const reference, so the check can
    // change them in place.
    const krv::Outcome upgraded = SystemDataMaintenance::UpgradeSystemData(
        krv::FromWindowsPath(directory), newVersion,
        [this](std::vector<std::string>& lines, double oldVersion) { return CheckSpannhoehen(lines, oldVersion); },
        notices);
    // The host is told what is wrong with a file that does not read as a
    // machine-variables file; the caller's own message tells of the rest.
    for (const CFehlerDaten& notice : notices)
        krv::Report(notice);
    krv::Report(upgraded);
    return upgraded.ok();
}

bool CGlobalMachineAccess::FindRechenwerteZeile(const std::vector<std::string>& lines, int& index)
{
    return SystemDataMaintenance::FindRechenwerteZeile(lines, index);
}

bool CGlobalMachineAccess::DeleteVariablenZeile(std::vector<std::string>& lines, const std::string& key)
{
    return SystemDataMaintenance::DeleteVariablenZeile(lines, key);
}

bool CGlobalMachineAccess::AddUpgradeNote(std::vector<std::string>& lines, double version)
{
    return SystemDataMaintenance::AddUpgradeNote(lines, version);
}

bool CGlobalMachineAccess::AddUpdateNote(std::vector<std::string>& lines, const std::string& changeLog)
{
    return SystemDataMaintenance::AddUpdateNote(lines, changeLog);
}

int CGlobalMachineAccess::FindVariablenZeile(const std::vector<std::string>& lines, const std::string& key)
{
    return SystemDataMaintenance::FindVariablenZeile(lines, key);
}

// changeLog is a non-const reference here but const in AddUpdateNote, so one string can be carried
// through several SetVariable calls and then handed to the note.
bool CGlobalMachineAccess::SetVariable(std::vector<std::string>& lines, const std::string& key,
                                       const std::string& value, std::string& changeLog)
{
    return SystemDataMaintenance::SetVariable(lines, key, value, changeLog);
}
