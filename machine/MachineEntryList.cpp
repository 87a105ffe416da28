/*
 * Keeps the process-wide factory for lists of machine entries and pairs two lists slot by slot.
 * NewMachineEntryList goes through the installed pointer, so its callers must expect null until a
 * factory is set.
 */
#include "machine/MachineEntryList.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<krv::MachineEntryListFactory*> g_factory{nullptr};
}

krv::MachineEntryList::~MachineEntryList() = default;
krv::MachineEntryListFactory::~MachineEntryListFactory() = default;

krv::MachineEntryListFactory* krv::GetMachineEntryListFactory()
{
    return g_factory.load();
}

void krv::SetMachineEntryListFactory(MachineEntryListFactory* factory)
{
    g_factory.store(factory);
}

std::unique_ptr<krv::MachineEntryList> krv::NewMachineEntryList()
{
    MachineEntryListFactory* factory = GetMachineEntryListFactory();
    return factory != nullptr ? factory->NewList() : nullptr;
}

void krv::MapEntriesByIndex(MachineEntryList::EntryMap& map, const MachineEntryList& from, const MachineEntryList& to)
{
    // Slots beyond the shorter list stay unmapped: with 3 and 5 entries, indexes 0 to 2 are
    // paired. An empty source slot is skipped, but an empty target slot maps its entry to null.
    const int n = std::min(from.EntryCount(), to.EntryCount());
    for (int i = 0; i < n; ++i)
        if (CBasisEintrag* e = from.EntryAt(i))
            map[e] = to.EntryAt(i);
}
