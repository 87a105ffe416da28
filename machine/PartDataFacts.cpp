/*
 * Keeps the one installed reader in an atomic pointer, so that setting and getting it from
 * different threads is no data race.
 */
#include "machine/PartDataFacts.h"

#include <atomic>

namespace {
std::atomic<krv::PartDataReader*> g_reader{nullptr};
}

krv::PartDataReader::~PartDataReader() = default;

krv::PartDataReader* krv::GetPartDataReader()
{
    return g_reader.load();
}

void krv::SetPartDataReader(PartDataReader* reader)
{
    g_reader.store(reader);
}

bool krv::ReadPartData(const CBgDaten& bg, PartDataFacts& facts)
{
    PartDataReader* reader = GetPartDataReader();
    // Without a reader, facts stays as the caller passed it.
    if (reader == nullptr)
        return false;
    reader->Read(bg, facts);
    return true;
}
