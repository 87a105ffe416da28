#pragma once
// The host's display records of the machine-allocation view: one per bar
// that the view shows, kept by bar name in the manager
// (CGlobalMachineManager::m_BarDisplayRecords). The host puts and reads
// them; when the machine reports a bar finished, the bar list raises the
// produced counter of that bar's record and sends the host a copy of the
// record (1055/15). Any thread may use the map.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/HostWindow.h"

// One bar's record; it travels as the payload of 1055/15.
struct BarDisplayRecord : krv::MessagePayload {
    BarDisplayRecord() = default;
    BarDisplayRecord(std::string name, int count) : barName(std::move(name)), produced(count) {}
    std::string barName;
    int produced = 0;  // produced ("Ist") counter shown for the bar
};

class BarDisplayRecords {
public:
    // Puts the record under its bar name, replacing one of that name.
    void Put(const BarDisplayRecord& record);
    void Remove(const std::string& barName);
    void Clear();
    std::optional<BarDisplayRecord> Find(const std::string& barName) const;
    // Raises the produced counter of the bar's record by one and answers the
    // record as it is now; nothing when no record has that bar name.
    std::optional<BarDisplayRecord> RaiseProduced(const std::string& barName);

private:
    mutable std::mutex mutex_;
    std::map<std::string, BarDisplayRecord> records_;
};
