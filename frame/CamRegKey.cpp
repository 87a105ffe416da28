/*
 * Turns a directory number into a value name, reads that value from the settings and answers it as
 * a cleaned, resolved path. Successful answers are kept in a process-wide table that is valid for
 * one settings revision, so repeated calls skip the reading. Failures are not kept and are tried
 * again on the next call.
 */
#include "frame/CamRegKey.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace {

// The position is the directory number, so the order must not change: CCamSettings::GetFile asks
// for 5, CAM_CONFIGURATION.
constexpr const char* kValueNames[20] = {"CAM_BIN",
                                         "CAM_MACHINES",
                                         "CAM_TEMPLATES",
                                         "CAM_HELP",
                                         "CAM_DEFINITIONS",
                                         "CAM_CONFIGURATION",
                                         "CAM_DEBUG_CONFIGURATION",
                                         "CAM_TOOLS",
                                         "CAM_ARTICLES",
                                         "CAM_ARTICLES_CONTOURS",
                                         "CAM_SUPPORTS",
                                         "CAM_SYSTEM",
                                         "CAM_JOBS",
                                         "CAM_STATE",
                                         "CAM_BARS",
                                         "CAM_PROFILES",
                                         "CAM_LABELS",
                                         "CAM_OUTPUT",
                                         "CAM_SAVE",
                                         "CAM_NC_FILES"};

constexpr std::size_t kMaxValueLength = 260;

// The directories last answered, with the revision of the registry stand-in
// they were read at: a start asks for the folder of the settings file some
// twenty times.
struct AnsweredDirectories {
    std::mutex lock;
    std::uint64_t revision = 0;
    std::array<std::optional<std::string>, 20> directories;
};

AnsweredDirectories& Answered()
{
    static AnsweredDirectories answered;
    return answered;
}

}  // namespace

std::string CCamRegKey::GetKeyPath()
{
    return krv::Format("SOFTWARE\\%s\\Directory\\", "Halvexo\\Trevan");
}

std::string CCamRegKey::GetValueName(int number)
{
    if (number < 0 || number > 19)
        return {};
    return kValueNames[number];
}

bool CCamRegKey::GetDirectory(int number, std::string& directory, std::string& error) const
{
    const std::string valueName = GetValueName(number);
    // This also guards the table below: past this point number is within 0 to 19. The caller's
    // directory stays as it was.
    if (valueName.empty())
        return true;
    krv::Settings& settings = krv::Settings::Instance();
    // Taken before the value is read: if the settings change in between, the answer is filed under
    // the old revision and the next call reads again.
    const std::uint64_t revision = settings.Revision();
    AnsweredDirectories& answered = Answered();
    {
        std::lock_guard lock(answered.lock);
        // The revision alone is not enough, as the table starts at 0 with no entries and is filled
        // one number at a time.
        if (answered.revision == revision && answered.directories[number]) {
            directory = *answered.directories[number];
            return true;
        }
    }
    const std::string key = GetKeyPath();
    std::optional<std::string> value = settings.GetString(key, valueName);
    if (!value || value->empty() || value->size() > kMaxValueLength) {
        error = LoadHostText(150) + "\n HKEY_LOCAL_MACHINE\\" + key + valueName;
        return false;
    }
    std::string result = *value;
    if (!result.empty() && (result.back() == '\\' || result.back() == '/'))
        result.pop_back();
    // A relative folder belongs to the installation whose settings file names it.
    if (!settings.GetPath().empty())
        result = krv::ResolveNamedPath(settings.GetPath().parent_path(), result);
    // Resolving may leave a separator at the end again; a lone "/" is kept because it is the root.
    if (!result.empty() && result.size() > 1 && result.back() == '/')
        result.pop_back();
    directory = result;
    std::lock_guard lock(answered.lock);
    // All entries share one revision, so a new one drops them all before this answer is stored.
    if (answered.revision != revision) {
        answered.revision = revision;
        answered.directories = {};
    }
    answered.directories[number] = std::move(result);
    return true;
}
