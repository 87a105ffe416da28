/*
 * Reads the older machine data record from an archive and hands its values on to the current
 * machine data. Both readers take the leading fields through ReadCommon and part ways at schema 6,
 * so the caller must pick the one that matches the archive. After a read, AppendAxisBoundaries
 * passes on values 1 to 6 and CopyToMachineData a selection of the others.
 */
#include "machine/MaschinenDaten.h"

#include <cstdint>

#include "machine/LegacyArchive.h"
#include "machine/MachineData.h"
#include "platform/Archive.h"
#include "platform/Errors.h"

IMPLEMENT_SERIAL(CMaschinenDaten, CObject, VERSIONABLE_SCHEMA | CMaschinenDaten::kSchema)

using machine_archive::ReadInt16;
using machine_archive::ReadInt32;

namespace {

// A record's schema; a record read without a class reference counts as the newest.
unsigned EffectiveSchema(unsigned schema)
{
    return schema == CArchive::kNoSchema ? CMaschinenDaten::kSchema : schema;
}

}  // namespace

// Records below schema 6 store no table positions, so on a new object these two zero vectors are
// what CopyToMachineData passes on.
CMaschinenDaten::CMaschinenDaten() : m_VektorTischpositionen(2) {}

double& CMaschinenDaten::Wert(int n)
{
    // Values count from 1: Wert(37) is m_dWert[36].
    return krv::At(m_dWert, n - 1, "CMaschinenDaten::Wert");
}

double CMaschinenDaten::Wert(int n) const
{
    return const_cast<CMaschinenDaten*>(this)->Wert(n);
}

void CMaschinenDaten::ReadCommon(CArchive& ar, unsigned schema)
{
    // No field marks are read, so the order and width of each read must match the record: schema 3
    // takes 332 bytes here, 37 doubles, four int16, three doubles and one int32. Fields newer than
    // the schema keep the value they had.
    m_nSchema = schema;
    for (double& v : m_dWert)
        ar >> v;
    m_nSpannbockAnzahl = ReadInt16(ar);
    m_nReserve18 = ReadInt16(ar);
    if (schema >= 2) {
        for (double& v : m_dNiederhalter)
            ar >> v;
        m_bHaltenMitEinemSpannbock = ReadInt32(ar);
    }
    if (schema >= 3) {
        m_nAnzahlWerkzeugplaetze = ReadInt16(ar);
        m_nAnzahlMagazinplaetze = ReadInt16(ar);
    }
    if (schema >= 5) {
        ar >> m_fMaxWzRadiusReduktion;
        m_nWzTestgrenze = ReadInt32(ar);
    }
}

void CMaschinenDaten::ReadForImport(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    unsigned schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CMaschinenDaten), &schema);
    ReadCommon(ar, schema);
    if (schema >= 6) {
        double y1 = 0.0, y2 = 0.0;
        ar >> y1 >> y2;
        // Only Y is stored; X and Z are set to 0.
        m_VektorTischpositionen = {CVektor(0.0, y1, 0.0), CVektor(0.0, y2, 0.0)};
        ar >> m_Vektor.x >> m_Vektor.y >> m_Vektor.z;
    }
}

void CMaschinenDaten::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    const unsigned schema = EffectiveSchema(ar.GetObjectSchema());
    ReadCommon(ar, schema);
    // Replaces the two constructed positions, so CopyToMachineData then passes on a list of length
    // one.
    if (schema >= 6)
        m_VektorTischpositionen.assign(1, CVektor());
    if (schema >= 8) {
        m_nAnzahlBearbeitungsgruppen = ReadInt32(ar);
        m_nReserve25 = ReadInt32(ar);
    }
    if (schema >= 11)
        m_nReserve26 = ReadInt32(ar);
    if (schema >= 12)
        m_nReserve27 = ReadInt32(ar);
    if (schema >= 14) {
        // Each switch record takes at least its class reference.
        const std::uint64_t n = ar.ReadCount(2);
        std::vector<CAchsEndschalter> switches(static_cast<std::size_t>(n));
        // The list is filled apart and moved in at the end, so an exception in a damaged record
        // leaves m_AchsEndschalter as it was. Each record brings its own schema, independent of
        // the outer one.
        for (CAchsEndschalter& s : switches) {
            unsigned elementSchema = 0;
            ar.ReadClass(RUNTIME_CLASS(CAchsEndschalter), &elementSchema);
            s.Read(ar, elementSchema);
        }
        m_AchsEndschalter = std::move(switches);
    }
    if (schema >= 15)
        m_nReserve29 = ReadInt32(ar);
    if (schema >= 16) {
        m_nReserve30[0] = ReadInt32(ar);
        m_nReserve30[1] = ReadInt32(ar);
    }
}

bool CMaschinenDaten::AppendAxisBoundaries(std::vector<CAxisBoundaries>& list) const
{
    // Order matters to CMagazinplatz_Krv::PlaceEntries, which tests only against the first entry
    // of the machine data's list.
    list.emplace_back(Wert(1), Wert(2), Wert(3), Wert(4), Wert(5), Wert(6));
    return true;
}

bool CMaschinenDaten::CopyToMachineData(CMachineData& d) const
{
    // Values 11, 25, 27 to 32 and 35 to 37 have no target here.
    d.m_Z_SicherheitAbsolut = Wert(7);
    d.m_X_max_PositionSpannbock = Wert(8);
    d.m_Spannbock_X_Versatz = Wert(9);
    d.m_Spannbock_max_X_Kollision = Wert(10);
    d.m_Spannbock_max_Z_Max = Wert(12);
    d.m_SpannbockSicherheitsabstand = Wert(13);
    d.m_SpannbockIdealAbstand = Wert(14);
    d.m_SpannbockIdealUeberstand = Wert(15);
    d.m_MaxSpannbockDifferenz = Wert(16);
    d.m_Dornversatz_X = Wert(17);
    d.m_GlobalerAufspannversatz_X = Wert(18);
    d.m_Freifahren_min_X_Position = Wert(19);
    d.m_Freifahren_max_X_Position = Wert(20);
    d.m_Kabine_X_RechtsOffset = Wert(21);
    d.m_Kabine_X_LinksOffset = Wert(22);
    d.m_MinEinlegeAbstand = Wert(23);
    d.m_AntastAbstand = Wert(24);
    d.m_MinProfilueberstand = Wert(26);
    d.m_OffsetSicherheitsebene = Wert(33);
    d.m_OffsetStoerfreieEbene = Wert(34);
    d.m_nClampCount = m_nSpannbockAnzahl;
    d.m_fNiederhalter_max_Z_Offset = m_dNiederhalter[0];
    d.m_fNiederhalter_max_Z_Ueberstand = m_dNiederhalter[1];
    d.m_fNiederhalter_max_Y_Ueberstand = m_dNiederhalter[2];
    d.m_bHaltenMitEinemSpannbock = m_bHaltenMitEinemSpannbock != 0;
    d.m_nAnzahlWerkzeugplaetze = m_nAnzahlWerkzeugplaetze;
    d.m_nAnzahlMagazinplaetze = m_nAnzahlMagazinplaetze;
    d.m_fMaxWzRadiusReduktion = m_fMaxWzRadiusReduktion;
    d.m_nWzTestgrenze = m_nWzTestgrenze;
    // The import form does not read this count, so it is 0 for a new object filled by
    // ReadForImport.
    d.m_nAnzahlBearbeitungsgruppen = m_nAnzahlBearbeitungsgruppen;
    d.m_VektorTischpositionen = m_VektorTischpositionen;
    return true;
}
