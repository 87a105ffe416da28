/*
 * Loads clamping places from an archive, one at a time or as a counted array. The array reads each
 * place's class reference and hands its schema to one of two readers: the short import form or the
 * full record, whose fields grow with the schema. A damaged list length ends the load with an
 * exception.
 */
#include "machine/Aufspannplatz.h"

#include <cstdint>

#include "frame/GlobalMachineManager.h"
#include "machine/LegacyArchive.h"
#include "platform/Archive.h"

IMPLEMENT_SERIAL(CAufspannplatz, CObject, VERSIONABLE_SCHEMA | CAufspannplatz::kSchema)

using machine_archive::ReadInt32;

namespace {

// The back number is stored only by the TQS machines and their converter.
bool RealMachineStoresBackNumber()
{
    // Without a machine manager the back number counts as not stored, so its four bytes are not
    // consumed.
    if (g_pGlobalMachineManager == nullptr)
        return false;
    const CMachineIdentifier id = g_pGlobalMachineManager->GetRealMachineID();
    return id.IsTQS() || id.IsConverterTQS();
}

}  // namespace

void CAufspannplatz::ReadForImport(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    ar >> m_dAnschlagPos_X;
}

void CAufspannplatz::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    const unsigned schema = ar.GetObjectSchema();
    // A record read without a class reference is taken to have the newest layout, schema 16.
    ReadRecord(ar, schema == CArchive::kNoSchema ? kSchema : schema);
}

void CAufspannplatz::ReadRecord(CArchive& ar, unsigned schema)
{
    if (ar.IsStoring())
        return;
    m_nSchema = schema;
    ar >> m_dAnschlagPos_X;
    if (schema >= 6)
        m_nAnschlagTyp = ReadInt32(ar);
    if (schema >= 7) {
        ar >> m_dAnschlagPos_Y;
        m_nSpannbockVariante = ReadInt32(ar);
        const int n = ReadInt32(ar);
        // Checked before allocating: with n = 5 the list needs 20 bytes, so 16 remaining bytes
        // throw. The 64-bit product cannot overflow.
        if (n < 0 || static_cast<std::uint64_t>(n) * 4 > ar.GetRemaining())
            throw CArchiveException(CArchiveException::endOfFile,
                                    "clamping place list of " + std::to_string(n) + " values does not fit the archive");
        std::vector<int> list(static_cast<std::size_t>(n));
        for (int& v : list)
            v = ReadInt32(ar);
        // Replaced only once every value is read, so a failed read keeps the former list.
        m_Liste = std::move(list);
    }
    if (schema >= 10 && RealMachineStoresBackNumber())
        m_nSpannbockRuecken_Y_Nr = ReadInt32(ar);
}

namespace {

// Reads the count, resizes the list, then for each place its class reference
// and read(place, schema); a storing archive is left alone.
template <class Read>
void ReadPlaces(CAufspannplatzArray& places, CArchive& ar, Read read)
{
    if (ar.IsStoring())
        return;
    // The minimum record size, 10 bytes, goes along with the count request.
    const std::uint64_t n = ar.ReadCount(CAufspannplatz::kMinRecordBytes);
    places.resize(static_cast<std::size_t>(n));
    for (CAufspannplatz& place : places) {
        unsigned schema = 0;
        ar.ReadClass(RUNTIME_CLASS(CAufspannplatz), &schema);
        read(place, schema);
    }
}

}  // namespace

void CAufspannplatzArray::ReadForImport(CArchive& ar)
{
    ReadPlaces(*this, ar, [&](CAufspannplatz& place, unsigned schema) {
        place.m_nSchema = schema;
        place.ReadForImport(ar);
    });
}

void CAufspannplatzArray::Serialize(CArchive& ar)
{
    ReadPlaces(*this, ar, [&](CAufspannplatz& place, unsigned schema) { place.ReadRecord(ar, schema); });
}
