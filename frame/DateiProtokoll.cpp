/*
 * Appends single lines to text files in the manager's error protocol directory. AddProcessLogEntry
 * only works out the day's file name and hands over to AddErrorBasis, which builds path and line
 * first and holds the lock just for the append.
 */
#include "frame/DateiProtokoll.h"

#include <ctime>
#include <mutex>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

std::mutex& ProtocolLock()
{
    static std::mutex lock;
    return lock;
}

std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the caller's own tm, where localtime would share one between threads; this
    // call runs outside the lock.
    localtime_r(&now, &tm);
    return tm;
}

}  // namespace

void CDateiProtokoll::AddErrorBasis(const std::string& fileName, const std::string& text, bool withTime, bool)
{
    krv::CountNotice();
    if (g_pGlobalMachineManager == nullptr)
        return;
    const std::string directory = g_pGlobalMachineManager->GetDirectoryFehlerprotokolle(0);
    if (directory.empty())
        return;  // never into the working directory or the root
    const std::filesystem::path file = krv::JoinPath(directory, fileName + ".txt");

    std::string prefix;
    if (withTime) {
        const std::tm tm = LocalNow();
        prefix = krv::Format("%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    const std::string line = krv::Format("%s %s\n", prefix.c_str(), text.c_str());

    std::lock_guard lock(ProtocolLock());
    krv::AppendToFile(file, line);
}

void AddProcessLogEntry(const std::string& text, bool withTime, bool flag)
{
    const std::tm tm = LocalNow();
    // tm_mon counts from 0 and tm_year from 1900: day 5, tm_mon 2, tm_year 124 give
    // "ProcessLog_5_3_2024", without leading zeros.
    const std::string name = krv::Format("ProcessLog_%d_%d_%d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    CDateiProtokoll::AddErrorBasis(name, text, withTime, flag);
}
