// The parts that the machine finished and whose booking could not be
// written: the run names them with the files and reasons when its booking
// fails, and every later job and run names them from the installation's
// record until the operator has settled them and deleted it.

#include <set>

#include "frame/GlobalMachineManager.h"
#include "frame/UnbookedParts.h"
#include "host/HostApp.h"
#include "platform/Files.h"

namespace krvhost {

namespace {

// "cannot write Jobs/BGE00001.01.xml: No space left on device; ..." with
// each file and reason once.
std::string Causes(const std::vector<krv::UnbookedPart>& parts,
                   const std::function<std::string(const std::filesystem::path&)>& shown)
{
    std::set<std::string> seen;
    std::string text;
    for (const krv::UnbookedPart& p : parts) {
        const std::string cause = "cannot write " + shown(p.file) + ": " + p.reason;
        if (seen.insert(cause).second)
            text += (text.empty() ? "" : "; ") + cause;
    }
    return text;
}

}  // namespace

std::filesystem::path HostApp::UnbookedPartsRecord() const
{
    if (manager_ == nullptr || manager_->GetDirectoryStatusdateien().empty())
        return {};
    return krv::UnbookedPartsFile(krv::FromWindowsPath(manager_->GetDirectoryStatusdateien()));
}

void HostApp::WarnOfUnbookedParts() const
{
    const std::filesystem::path record = UnbookedPartsRecord();
    if (record.empty())
        return;
    const std::vector<krv::UnbookedPart> parts = krv::ReadUnbookedParts(record);
    if (parts.empty())
        return;
    auto shown = [this](const std::filesystem::path& p) { return Shown(p); };
    Warn("krvhost: finished by the machine but not booked: " + krv::UnbookedPartNames(parts) + " (since " +
         parts.front().when + ": " + Causes(parts, shown) + ")");
    Warn("krvhost: do not machine them again unless they are to be made once more: book each one (its produced "
         "count) or decide to machine it again, then delete " +
         Shown(record) + " (the operator's guide: Parts that are not booked)");
}

bool HostApp::ReportBookingFailures(std::size_t since) const
{
    const std::vector<krv::BookingFailure> failures = krv::BookingFailures();
    auto shown = [this](const std::filesystem::path& p) { return Shown(p); };
    for (std::size_t i = since; i < failures.size(); ++i) {
        const krv::BookingFailure& f = failures[i];
        Warn("run: booking failed: finished by the machine but not booked: " + krv::UnbookedPartNames(f.parts) + " (" +
             Causes(f.parts, shown) + ")");
        if (!f.record.empty())
            Warn("run: the parts that are not booked are kept in " + Shown(f.record) +
                 ": the next job and run name them until it is deleted; free the disk or make the files "
                 "writable, then book them or decide to machine them again");
        else
            Warn("run: they could not be kept in the installation either (" + f.recordError + "): note them");
    }
    return failures.size() > since;
}

}  // namespace krvhost
