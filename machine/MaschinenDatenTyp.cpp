/*
 * Loads the older machine-type record and fills part of the current machine data from it.
 * LoadLegacyFile runs ReadForImport on the file it finds, and CopyToMachineData belongs after a
 * successful load. Serialize reads another layout under the same schema numbers, so the two
 * readers cannot stand in for each other.
 */
#include "machine/MaschinenDatenTyp.h"

#include "foundation/FileHelpers.h"
#include "machine/LegacyArchive.h"
#include "machine/MachineData.h"
#include "platform/Archive.h"
#include "platform/Files.h"

IMPLEMENT_SERIAL(CMaschinenDatenTyp, CObject, VERSIONABLE_SCHEMA | CMaschinenDatenTyp::kSchema)

using machine_archive::ReadInt32;

void CMaschinenDatenTyp::ReadForImport(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    unsigned schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CMaschinenDatenTyp), &schema);
    m_nSchema = schema;
    ar >> m_dMaxFuehrungsbahnZPosition;
    if (schema >= 2)
        ar >> m_dOffsetFestanschlagAnfang;
    if (schema >= 3) {
        m_nBarcodeLeserSeriell = ReadInt32(ar);
        m_nBarcodeLeserComIndex = ReadInt32(ar);
    }
    if (schema >= 4) {
        for (std::uint8_t& b : m_IpAdresseCNC_Server)
            ar >> b;
    }
    if (schema >= 5)
        m_nReserve5 = ReadInt32(ar);
}

void CMaschinenDatenTyp::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    unsigned schema = ar.GetObjectSchema();
    if (schema == CArchive::kNoSchema)
        schema = kSchema;
    m_nSchema = schema;
    ar >> m_dMaxFuehrungsbahnZPosition;
    // In schema 2 both layouts take eight bytes at this point, a double in the import form and two
    // int32 here, so a mix-up would show no length error.
    if (schema >= 2) {
        m_nBarcodeLeserSeriell = ReadInt32(ar);
        m_nBarcodeLeserComIndex = ReadInt32(ar);
    }
    if (schema >= 3)
        m_nReserve3 = ReadInt32(ar);
    if (schema >= 4) {
        // The member is an int, so the int16 goes through a variable of its exact width to keep
        // the following reads aligned.
        std::int16_t v = 0;
        ar >> v;
        m_nReserve4 = v;
    }
    if (schema >= 5)
        m_nReserve5 = ReadInt32(ar);
    if (schema >= 6)
        ar >> m_dReserve6[0] >> m_dReserve6[1];
    if (schema >= 7) {
        for (std::uint8_t& b : m_IpAdresseCNC_Server)
            ar >> b;
    }
    if (schema >= 8) {
        m_nReserve8 = ReadInt32(ar);
        ar >> m_dReserve8;
    }
    if (schema >= 9)
        m_nReserve9 = ReadInt32(ar);
    if (schema >= 10)
        m_nReserve10 = ReadInt32(ar);
    if (schema >= 11) {
        for (double& v : m_dReserve11)
            ar >> v;
    }
}

bool CMaschinenDatenTyp::LoadLegacyFile(const std::filesystem::path& folder, std::string* pathOut)
{
    // The lambda fills this object in place, so an exception while reading leaves the fields read
    // up to then changed.
    return machine_archive::LoadLatestVersionFile(folder, kFilePrefix, kMaxFileVersion, pathOut,
                                                  [this](CArchive& ar) { ReadForImport(ar); });
}

bool CMaschinenDatenTyp::CopyToMachineData(CMachineData& d) const
{
    d.m_dSchnittoffsetStabanfang = 30.0;
    d.m_dSchnittoffsetStabende = 30.0;
    // Import records below schema 4 hold no address; a new object then passes on four zero bytes.
    d.m_ByteArrayIpAdresseCNC_Server.assign(m_IpAdresseCNC_Server.begin(), m_IpAdresseCNC_Server.end());
    return true;
}
