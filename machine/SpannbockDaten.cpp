/*
 * Reads clamp blocks from an archive and turns them into the machine's clamp data. Both archive
 * forms share ReadCommon; ReadRecord then adds the tail that only the record form has. The schema
 * decides which fields are present, so it must be known before a block's fields are read: the
 * array and import paths take it from the class reference, Serialize from the archive. Reading
 * moves strictly forward, so the order of the reads is the file format. CopyToMachineData works on
 * the blocks once they are read.
 */
#include "machine/SpannbockDaten.h"

#include <cstdint>

#include "machine/MachineData.h"
#include "platform/Archive.h"
#include "platform/Errors.h"

IMPLEMENT_SERIAL(CSpannbockDaten, CObject, VERSIONABLE_SCHEMA | CSpannbockDaten::kSchema)

double& CSpannbockDaten::Wert(int n)
{
    // Numbers count from 1, the array from 0: value 16 is element 15.
    return krv::At(m_dWert, n - 1, "CSpannbockDaten::Wert");
}

double CSpannbockDaten::Wert(int n) const
{
    return const_cast<CSpannbockDaten*>(this)->Wert(n);
}

bool CSpannbockDaten::Flag(int n) const
{
    return krv::At(m_nFlag, n - 1, "CSpannbockDaten::Flag") != 0;
}

// Fields that the schema lacks are not touched: a block of schema 3 gets hold-down values but
// keeps the marking offset it had, 0 in a new block.
void CSpannbockDaten::ReadCommon(CArchive& ar, unsigned schema)
{
    m_nSchema = schema;
    for (int n = 1; n <= 15; ++n)
        ar >> Wert(n);
    for (unsigned char& f : m_nFlag)
        ar >> f;
    // Value 16 lies behind the four flag bytes, which is why the loop above stops at 15.
    ar >> Wert(16);
    if (schema >= 2) {
        for (double& v : m_dNiederhalter)
            ar >> v;
    }
    if (schema >= 4)
        ar >> m_dMarkierung_X_Versatz;
    // Defaults for the import form and older schemas. ReadRecord overwrites them afterwards, so
    // they must be set before its tail is read.
    m_nSpannbockVariante = 1;
    m_nSpannbockRuecken_Y_Nr = 0;
}

void CSpannbockDaten::ReadForImport(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    unsigned schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CSpannbockDaten), &schema);
    ReadCommon(ar, schema);
}

void CSpannbockDaten::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    const unsigned schema = ar.GetObjectSchema();
    // Without a schema from the archive the data is read as the current one, 16.
    ReadRecord(ar, schema == CArchive::kNoSchema ? kSchema : schema);
}

void CSpannbockDaten::ReadRecord(CArchive& ar, unsigned schema)
{
    if (ar.IsStoring())
        return;
    ReadCommon(ar, schema);
    if (schema >= 7) {
        // The local has the width stored in the archive, which must not depend on the member's
        // type; the same goes for the 16-bit back number below.
        std::int32_t variant = 0;
        ar >> variant;
        m_nSpannbockVariante = variant;
    }
    // Schemas 7 and 8 therefore bring a variant but leave the back number at 0.
    if (schema >= 9) {
        std::int16_t back = 0;
        ar >> back;
        m_nSpannbockRuecken_Y_Nr = back;
    }
}

void CSpannbockDatenArray::ReadForImport(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    const std::uint64_t n = ar.ReadCount(CSpannbockDaten::kMinRecordBytes);
    resize(static_cast<std::size_t>(n));
    for (CSpannbockDaten& block : *this)
        block.ReadForImport(ar);
}

void CSpannbockDatenArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    const std::uint64_t n = ar.ReadCount(CSpannbockDaten::kMinRecordBytes);
    resize(static_cast<std::size_t>(n));
    for (CSpannbockDaten& block : *this) {
        unsigned schema = 0;
        ar.ReadClass(RUNTIME_CLASS(CSpannbockDaten), &schema);
        // The schema just read is passed on directly; the block's own Serialize would ask the
        // archive for it instead.
        block.ReadRecord(ar, schema);
    }
}

bool CSpannbockDatenArray::CopyToMachineData(CMachineData& d) const
{
    // The maxima start at 0, so they describe these blocks alone, and negative values never show
    // up in them.
    d.m_fNiederhalter_max_Z_Offset = 0.0;
    d.m_fNiederhalter_max_Z_Ueberstand = 0.0;
    d.m_fNiederhalter_max_Y_Ueberstand = 0.0;
    d.m_Spannbock_max_X_Kollision = 0.0;
    d.m_Spannbock_max_Z_Max = 0.0;
    d.m_nClampCount = static_cast<int>(size());
    // Records that exist already are kept by the resize, so clamp fields not assigned below retain
    // their earlier contents.
    d.m_ClampDataArray.resize(size());
    for (std::size_t i = 0; i < size(); ++i) {
        const CSpannbockDaten& block = (*this)[i];
        CClampData& c = d.m_ClampDataArray[i];
        c.m_dX_VerschiebOffsetVertikalerSpanner = 0.0;
        c.m_dY_Min_PosVertikalerSpanner = 0.0;
        c.m_dY_Max_PosVertikalerSpanner = 0.0;
        c.m_dZ_VerschiebPosVertikalerSpanner = 0.0;
        c.m_dNiederhalter_Z_Offset = block.m_dNiederhalter[0];
        c.m_AusdehnungVertikalerSpanner = CVektor(block.Wert(13), 40.0, 40.0);
        // The last two hold-down values change places: with 5, 30 and 20 stored, the offset is 5,
        // y is 20 and z is 30.
        c.m_AusdehnungVertikalerSpannfinger =
            CVektor(block.Wert(13), block.m_dNiederhalter[2], block.m_dNiederhalter[1]);

        if (c.m_dNiederhalter_Z_Offset > d.m_fNiederhalter_max_Z_Offset)
            d.m_fNiederhalter_max_Z_Offset = c.m_dNiederhalter_Z_Offset;
        if (c.m_AusdehnungVertikalerSpannfinger.y > d.m_fNiederhalter_max_Y_Ueberstand)
            d.m_fNiederhalter_max_Y_Ueberstand = c.m_AusdehnungVertikalerSpannfinger.y;
        if (c.m_AusdehnungVertikalerSpannfinger.z > d.m_fNiederhalter_max_Z_Ueberstand)
            d.m_fNiederhalter_max_Z_Ueberstand = c.m_AusdehnungVertikalerSpannfinger.z;

        c.m_X_Kollision = block.Wert(2);
        c.m_X_KollDiffLinks = block.Wert(3);
        c.m_X_KollDiffRechts = block.Wert(4);
        c.m_Y_Position = block.Wert(8);
        c.m_Z_Position = block.Wert(12);
        c.m_Verschiebposition_Min = block.Wert(14);
        c.m_Verschiebposition_Max = block.Wert(15);
        c.m_bEinzelspannungErlaubt = block.Flag(1);
        // Either of the two flags is enough.
        c.m_bVertikalerSpannerVorhanden = block.Flag(2) || block.Flag(3);
        c.m_dMarkierung_X_Versatz = block.m_dMarkierung_X_Versatz;
        c.m_nSpannbockVariante = block.m_nSpannbockVariante;
        c.m_nSpannbockRuecken_Y_Nr = block.m_nSpannbockRuecken_Y_Nr;

        if (c.m_X_Kollision > d.m_Spannbock_max_X_Kollision)
            d.m_Spannbock_max_X_Kollision = c.m_X_Kollision;
    }
    return true;
}
