/*
 * Turns tool records of an old installation's archive into tools of the current stock.
 * CWzDatenArray reads the record count, then each class reference and hands its schema to
 * CWzDaten::Read, which takes just the values that schema holds. ImportToolStock then lets the
 * manager ask for the records by index, and CopyToToolData fills each tool. Data flows one way:
 * with a storing archive the Serialize methods and Read return at once.
 */
#include "machine/WzDaten.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/FileHelpers.h"
#include "machine/LegacyArchive.h"
#include "machine/ToolData.h"
#include "machine/ToolStockManager_Krv.h"
#include "platform/Archive.h"
#include "platform/Files.h"

IMPLEMENT_SERIAL(CWzDaten, CObject, VERSIONABLE_SCHEMA | CWzDaten::kSchema)

using machine_archive::ReadInt16;
using machine_archive::ReadInt32;

void CWzDaten::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    // Without a class reference read before, the archive reports kNoSchema; the record is then
    // taken as the newest layout, 12.
    const unsigned schema = ar.GetObjectSchema();
    Read(ar, schema == CArchive::kNoSchema ? kSchema : schema);
}

// The order of the reads is the file format: moving one shifts all values after it. The schema
// blocks add up, so schema 5 reads the blocks for 2, 3, 4 and 5 and skips the later ones. Most
// skipped fields keep what the object held before, so read into a fresh record, as CWzDatenArray
// does.
void CWzDaten::Read(CArchive& ar, unsigned schema)
{
    if (ar.IsStoring())
        return;
    // Kept because CopyToToolData needs to know whether a form text was in the file.
    m_nSchema = schema;
    m_nPlatzNr = ReadInt16(ar);
    ar >> m_dExtra1 >> m_dExtra2;
    m_nExtra1 = ReadInt16(ar);
    m_nExtra2 = ReadInt16(ar);
    m_nExtra3 = ReadInt16(ar);
    m_nFlags = ReadInt16(ar);
    ar >> m_dLaenge1 >> m_dLaenge2 >> m_dRadius1 >> m_dRadius2 >> m_dSchneidenbreite >> m_dVorschubBohren >>
        m_dVorschubFraesen >> m_dDrehzahl >> m_dHalterLaenge >> m_dHalterRadius;
    m_nWzTyp = ReadInt16(ar);
    m_strHalterName = ar.ReadString();
    m_nExtra4 = ReadInt32(ar);
    m_nGewindeart = ReadInt16(ar);
    ar >> m_dGewindegroesse;
    m_nRichtung = ReadInt16(ar);
    if (schema >= 2) {
        m_nExtra5 = ReadInt32(ar);
        m_nExtra6 = ReadInt32(ar);
        m_nExtra7 = ReadInt32(ar);
    }
    if (schema >= 3) {
        m_nAufDoppelWinkelkopf = ReadInt32(ar);
        m_nExtra8 = ReadInt32(ar);
        ar >> m_dExtra3 >> m_dExtra4;
    }
    if (schema >= 4)
        ar >> m_dExtra5 >> m_dExtra6 >> m_dExtra7 >> m_dExtra8;
    if (schema >= 5) {
        m_strZusatz = ar.ReadString();
        ar >> m_dKernloch >> m_dSteigung >> m_dVorschubFaktor;
    }
    if (schema >= 7) {
        m_nExtra9 = ReadInt16(ar);
        ar >> m_dExtra9 >> m_dLaenge3 >> m_dRadius3;
    }
    if (schema >= 8)
        m_strFormText = ar.ReadString();
    if (schema >= 9)
        ar >> m_dExtra10 >> m_dRadius4;
    if (schema >= 10)
        ar >> m_dWinkel;
    else
        m_dWinkel = 0.0;
    if (schema >= 11) {
        ar >> m_dSpitzenlaenge;
    } else {
        // Older records hold no tip length, so it follows from the tool type. The rule applied at
        // the end of Read sets it again for types 1, 2, 3, 5 and 9; for the others the 0.0 given
        // here stays.
        switch (m_nWzTyp) {
        case 1: m_dSpitzenlaenge = m_dRadius1 * 0.3 * 2.0 + 0.5; break;
        case 2: m_dSpitzenlaenge = 2.0; break;
        case 3: m_dSpitzenlaenge = 0.8; break;
        case 5: m_dSpitzenlaenge = m_dRadius1 * 0.3 * 2.0 + 5.0; break;
        default: m_dSpitzenlaenge = 0.0; break;
        }
    }
    if (schema >= 12)
        ar >> m_dWert23;
    else
        m_dWert23 = 0.0;
    // Must come last, as it needs the type and radius 1 and has to override a tip length read from
    // the file.
    ApplyTipLengthRule();
}

// Forces the tip length of the types listed, even when the record brought its own; other types
// keep theirs. Type 1 with radius 5 gets 5 * 0.3 * 2 + 0.5 = 3.5, while radius 2 gives 1.7 and is
// raised to 2.0. Type 5 with radius 10 gets 11.0.
void CWzDaten::ApplyTipLengthRule()
{
    switch (m_nWzTyp) {
    case 1: m_dSpitzenlaenge = std::max(m_dRadius1 * 0.3 * 2.0 + 0.5, 2.0); break;
    case 2:
    case 9: m_dSpitzenlaenge = 2.0; break;
    case 3: m_dSpitzenlaenge = 0.8; break;
    case 5: m_dSpitzenlaenge = m_dRadius1 * 0.3 * 2.0 + 5.0; break;
    default: break;
    }
}

bool CWzDaten::CopyToToolData(CToolData& t) const
{
    t.m_dExtra1 = m_dExtra1;
    t.m_dExtra2 = m_dExtra2;
    t.m_nExtra1 = m_nExtra1;
    t.m_nExtra2 = m_nExtra2;
    t.m_nExtra3 = m_nExtra3;
    t.m_nFlags = m_nFlags;
    t.m_dLaenge1 = m_dLaenge1;
    t.m_dLaenge2 = m_dLaenge2;
    t.m_dRadius1 = m_dRadius1;
    t.m_dRadius2 = m_dRadius2;
    t.m_dSchneidenbreite = m_dSchneidenbreite;
    t.m_dVorschubBohren = m_dVorschubBohren;
    t.m_dVorschubFraesen = m_dVorschubFraesen;
    t.m_dDrehzahl = m_dDrehzahl;
    t.m_dHalterLaenge = m_dHalterLaenge;
    t.m_dHalterRadius = m_dHalterRadius;
    t.m_nWzTyp = m_nWzTyp;
    t.m_strHalterName = m_strHalterName;
    t.m_nExtra4 = m_nExtra4;
    t.m_nGewindeart = m_nGewindeart;
    t.m_dGewindegroesse = m_dGewindegroesse;
    t.m_nRichtung = m_nRichtung;
    t.m_nExtra5 = m_nExtra5;
    t.m_nExtra6 = m_nExtra6;
    t.m_nExtra7 = m_nExtra7;
    t.m_nAufDoppelWinkelkopf = m_nAufDoppelWinkelkopf;
    t.m_nExtra8 = m_nExtra8;
    t.m_dExtra3 = m_dExtra3;
    t.m_dExtra4 = m_dExtra4;
    t.m_dExtra5 = m_dExtra5;
    t.m_dExtra6 = m_dExtra6;
    t.m_dExtra7 = m_dExtra7;
    t.m_dExtra8 = m_dExtra8;
    t.m_strZusatz = m_strZusatz;
    t.m_dKernloch = m_dKernloch;
    t.m_dSteigung = m_dSteigung;
    t.m_dVorschubFaktor = m_dVorschubFaktor;
    t.m_nExtra9 = m_nExtra9;
    t.m_dExtra9 = m_dExtra9;
    t.m_dLaenge3 = m_dLaenge3;
    t.m_dRadius3 = m_dRadius3;
    t.m_strFormText = m_strFormText;
    // Before schema 8 the form text was never read, and copying it would overwrite the article
    // number with an empty text.
    if (m_nWzTyp == CToolData::kFormfraeser && m_nSchema >= 8)
        t.m_strArtikelNr = m_strFormText;
    t.m_dExtra10 = m_dExtra10;
    t.m_dRadius4 = m_dRadius4;
    t.m_dWinkel = m_dWinkel;
    t.m_dSpitzenlaenge = m_dSpitzenlaenge;
    // The archive has no source for these five values; they are cleared so that nothing of the
    // tool's former content remains.
    t.m_nExtra10 = 0;
    t.m_nExtra11 = 0;
    t.m_nExtra12 = 0;
    t.m_nExtra13 = 0;
    t.m_dExtra14 = 0.0;
    // A defined tool fills its place; one that is not leaves it empty.
    t.m_ToolPlace.m_bLeer = (m_nFlags & CToolData::kFlagDefined) == 0;
    // Old flags of 33 (bits 0 and 5) give a filled, locked place with the extra flag off.
    t.m_ToolPlace.SetLocked((m_nFlags & CToolData::kLegacyFlag5) != 0);
    t.m_ToolPlace.m_bExtraFlag1 = (m_nFlags & CToolData::kLegacyFlag6) != 0;
    t.m_ToolPlace.m_nPlatzNr = m_nPlatzNr;
    t.m_nIdentNr = m_nPlatzNr;
    return true;
}

void CWzDatenArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    const std::uint64_t n = ar.ReadCount(CWzDaten::kMinRecordBytes);
    // Records are collected here first and taken over at the end, so an exception in the middle
    // leaves the array as it was.
    std::vector<CWzDaten> records(static_cast<std::size_t>(n));
    for (CWzDaten& record : records) {
        unsigned schema = 0;
        // Each record has its own class reference, so the schema is fetched for each one.
        ar.ReadClass(RUNTIME_CLASS(CWzDaten), &schema);
        record.Read(ar, schema);
    }
    assign(records.begin(), records.end());
}

bool CWzDatenArray::LoadLegacyFile(const std::filesystem::path& directory, std::string* pathOut)
{
    return machine_archive::LoadLatestVersionFile(directory, kFilePrefix, kMaxFileVersion, pathOut,
                                                  [this](CArchive& ar) { Serialize(ar); });
}

// With 41 records and 10 storage places, 30 magazine places result, since record 0 holds no tool.
// The count is capped at the largest int before the cast.
bool ImportToolStock(CToolStockManager_Krv& manager, const CWzDatenArray& records, int storagePlaces)
{
    const std::size_t count = std::min<std::size_t>(records.size(), std::numeric_limits<int>::max());
    return manager.ImportToolStock(static_cast<int>(count), storagePlaces, [&records](int index, CToolData& tool) {
        // An index outside the records yields false before any element is touched.
        return index >= 0 && static_cast<std::size_t>(index) < records.size() &&
               records[static_cast<std::size_t>(index)].CopyToToolData(tool);
    });
}
