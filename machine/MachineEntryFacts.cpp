/*
 * Forwards questions about and changes to a machine entry to one installed reader, so callers need
 * not know how entries are built. Without a reader the calls answer false or -1 and leave their
 * arguments as they were.
 */
#include "machine/MachineEntryFacts.h"

#include <atomic>

namespace {
// Not owned: nothing here deletes the reader, so it must stay alive as long as it is installed.
std::atomic<krv::MachineEntryReader*> g_reader{nullptr};
}

krv::MachineEntryReader::~MachineEntryReader() = default;

krv::MachineEntryReader* krv::GetMachineEntryReader()
{
    return g_reader.load();
}

void krv::SetMachineEntryReader(MachineEntryReader* reader)
{
    g_reader.store(reader);
}

bool krv::ReadMachineEntry(const CBasisEintrag& entry, MachineEntryFacts& facts)
{
    // Fetched once, so the null test and the call use the same pointer.
    MachineEntryReader* reader = GetMachineEntryReader();
    if (reader == nullptr)
        return false;
    reader->Read(entry, facts);
    return true;
}

int krv::ReadMachineEntryPlaceNr(const CBasisEintrag& entry, CMachine& machine)
{
    MachineEntryReader* reader = GetMachineEntryReader();
    return reader != nullptr ? reader->MagazinePlaceNr(entry, machine) : -1;
}

bool krv::SetMachineEntryUnit(CBasisEintrag& entry, int unitIndex)
{
    MachineEntryReader* reader = GetMachineEntryReader();
    if (reader == nullptr)
        return false;
    reader->SetUnit(entry, unitIndex);
    return true;
}

bool krv::ShiftMachineEntryOffsetToX(CBasisEintrag& entry, double x)
{
    MachineEntryReader* reader = GetMachineEntryReader();
    if (reader == nullptr)
        return false;
    reader->ShiftOffsetToX(entry, x);
    return true;
}
