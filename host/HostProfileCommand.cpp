// The profile command: one profile looked up through the manager and read
// from its file, with the profile list and cache that the module makes for
// the host.

#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/ModuleInspection.h"
#include "host/HostApp.h"
#include "platform/Files.h"
#include "platform/OdbcDatabase.h"
#include "platform/Text.h"

namespace krvhost {

// Needs manager_ to be set, as it is dereferenced untested. Without the module's inspection
// profiles_ stays as it was, so its users test it for null; without an access object the store
// exists but its list is not read.
void HostApp::OpenProfiles()
{
    const krv::ModuleInspection* inspection = krv::GetModuleInspection();
    if (inspection == nullptr)
        return;
    profiles_ = inspection->CreateProfileStore(*manager_);
    if (CGlobalMachineAccess* access = Access()) {
        const int n = profiles_->ReadProfileList(*access);
        Print(krv::Format("profile list: %d profile(s) in %s", n,
                          manager_->GetDirectoryProfile().empty() ? "(no profile folder)"
                                                                  : Shown(manager_->GetDirectoryProfile()).c_str()));
    }
}

// False means no store or a missing SQLite file; true does not promise a connection, since other
// drivers are not looked at. LoadJob uses the answer to shorten the part errors that follow from a
// missing database.
bool HostApp::CheckProfileDatabase() const
{
    if (!profiles_)
        return false;
    // A database file of the SQLite driver that is not there: named, with
    // how to make it, before the driver's own "connect failed".
    const std::string connect = profiles_->DatabaseConnection();
    const std::string driver = krv::GetConnectionAttribute(connect, "DRIVER");
    const std::string file = krv::GetConnectionAttribute(connect, "DATABASE");
    if (file.empty() || driver.find("SQLite") == std::string::npos)
        return true;
    std::filesystem::path path(file);
    // A relative path counts from the registry file's folder, not the working directory: beside
    // /a/b/settings.ini, DATABASE=db/p.sqlite means /a/b/db/p.sqlite.
    if (path.is_relative())
        path = std::filesystem::path(manager_->m_strRegistryFile).parent_path() / path;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        return true;
    const std::filesystem::path shown = std::filesystem::absolute(path, ec).lexically_normal();
    // The example's script lies beside the example installation (the template).
    const std::filesystem::path script = DefaultTemplate().parent_path() / "profiledb" / "make-profiledb.sh";
    Warn("krvhost: the profile database " + shown.string() + " does not exist: make the example's with \"bash " +
         script.string() + " " + shown.string() +
         "\", or point \"Connect\" of the settings file at your own ODBC data source");
    return false;
}

// errors is filled only at the end, so a call that returns early leaves it empty; the empty name
// tells that case apart.
ProfileReport HostApp::Profile(const std::string& article, int fixPos)
{
    ProfileReport report;
    // The article may hold no dot, because the name built below puts one before the fix position,
    // and 99 is the largest that fits its two digits: article 1234 at 5 becomes 1234.05.
    if (article.empty() || !krv::IsSafeName(article) || article.find('.') != std::string::npos || fixPos < 0 ||
        fixPos > 99) {
        Warn("krvhost: not an article number and fix position (0 to 99): " + article + " " + std::to_string(fixPos));
        return report;
    }
    if (!Load())
        return report;
    CGlobalMachineAccess* access = Access();
    if (access == nullptr || !profiles_) {
        Warn("krvhost: the module is not loaded");
        return report;
    }
    report.name = krv::Format("%s.%02d", article.c_str(), fixPos);
    Print("profile database: " + profiles_->DatabaseConnection());
    // The answer is not used: the look-up runs even without the database, as a profile file may
    // still supply the profile.
    CheckProfileDatabase();
    const krv::ProfileLookup lookup = profiles_->LookUp(*access, report.name);
    report.databaseOpen = lookup.databaseOpen;
    report.fromDatabase = lookup.fromDatabase;
    report.cached = lookup.cached;
    report.fromFile = lookup.fromFile;
    if (!report.fromDatabase && !report.fromFile)
        Warn("krvhost: profile " + report.name + ": neither the profile database nor a profile file knows it");
    for (const std::string& line : lookup.lines)
        Print(line);
    // Both lists are taken whole, without a starting mark as in LoadJob, so entries from before
    // the look-up count too.
    report.errors = window_->Errors();
    report.errors.insert(report.errors.end(), warnings_.begin(), warnings_.end());
    return report;
}

}  // namespace krvhost
