// The machine archives of the older control software: golden records written
// by hand from the format, every schema boundary through the fixture writer,
// the conversions into machine data and damaged archives.

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/GlobalMachineManager.h"
#include "machine/MachineData_Krv.h"
#include "machine/tests/MachineDataTestSupport.h"
#include "tools/LegacyArchiveWriter.h"

namespace {

using mdtest::Bytes;

// Appends to the caller's buffer and returns the same buffer, so that further fields can be
// chained onto the run of zeros.
Bytes& Zeros(Bytes& b, int doubles)
{
    for (int i = 0; i < doubles; ++i)
        b.F64(0.0);
    return b;
}

// Runs the callback on a fresh loading archive over the bytes. Class references count from the
// start of an archive, so records that refer to each other's classes must be read within one call.
// File and archive end with the call, so the callback must not keep the archive.
template <class F>
void ReadBytes(const std::vector<std::uint8_t>& bytes, F&& f)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    f(ar);
}

CMaschinenDaten SampleMaschinenDaten()
{
    CMaschinenDaten m;
    // Values are numbered from 1 and differ from one another, value 1 being 10.5 and value 37
    // being 370.5, so a field taken from the wrong place shows up.
    for (int n = 1; n <= CMaschinenDaten::kWertAnzahl; ++n)
        m.Wert(n) = 10.0 * n + 0.5;
    m.m_nSpannbockAnzahl = 7;
    m.m_nReserve18 = -3;
    m.m_dNiederhalter = {12.0, 30.0, 15.0};
    m.m_bHaltenMitEinemSpannbock = 1;
    m.m_nAnzahlWerkzeugplaetze = 20;
    m.m_nAnzahlMagazinplaetze = 16;
    m.m_fMaxWzRadiusReduktion = 55.0;
    m.m_nWzTestgrenze = 6;
    // X and Z are set although the import form stores Y alone. That way a test can tell a
    // coordinate that was not stored from one that happened to be 0.
    m.m_VektorTischpositionen = {CVektor(1.0, 108.0, 2.0), CVektor(3.0, -340.0, 4.0)};
    m.m_Vektor = CVektor(7.0, 8.0, 9.0);
    m.m_nAnzahlBearbeitungsgruppen = 2;
    m.m_nReserve25 = 11;
    m.m_nReserve26 = 12;
    m.m_nReserve27 = 13;
    CAchsEndschalter s;
    s.m_dWerte = {1, 2, 3, 4, 5, 6};
    m.m_AchsEndschalter = {s, s};
    m.m_nReserve29 = 29;
    m.m_nReserve30 = {30, 31};
    return m;
}

CSpannbockDaten SampleBlock(int k)
{
    CSpannbockDaten b;
    // Block number and value number can be read off the result: value 13 of block 1 is 113. Block
    // 2 therefore has the largest value at each number, which the tests of maxima rely on.
    for (int n = 1; n <= CSpannbockDaten::kWertAnzahl; ++n)
        b.Wert(n) = 100.0 * k + n;
    b.m_nFlag = {1, 0, 1, 1};
    b.m_dNiederhalter = {12.0 + k, 25.0, 8.0};
    b.m_dMarkierung_X_Versatz = 45.0;
    // Variant 3 and back number 2 differ from the 1 and 0 a block gets when its record lacks them,
    // so the schema tests can tell the two apart.
    b.m_nSpannbockVariante = 3;
    b.m_nSpannbockRuecken_Y_Nr = 2;
    return b;
}

}  // namespace

// ---- golden records -----------------------------------------------------------

TEST(LegacyArchiveTest, GoldenMaschinenDatenSchemaOne)
{
    Bytes b;
    b.NewClass("CMaschinenDaten", 1).F64(-50.0).F64(7000.0);
    // The 35 zeros complete the 37 values of the record. Both counts are 16-bit words, and 0xFFFF
    // read as a signed word is -1.
    Zeros(b, 35).U16(4).U16(0xFFFF);  // clamp count 4, spare -1
    const CMaschinenDaten m = [&] {
        CMaschinenDaten r;
        r.Wert(1) = -50.0;
        r.Wert(2) = 7000.0;
        r.m_nSpannbockAnzahl = 4;
        r.m_nReserve18 = -1;
        return r;
    }();
    // The fixture writer is held against bytes written by hand first. The schema tests further
    // down use its output as input, so they are worth no more than this comparison.
    EXPECT_EQ(krv::legacy::ArchiveBytes([&](auto& w) { w.MaschinenDatenImport(m, 1); }), b.Get());

    CMaschinenDaten read;
    ReadBytes(b.Get(), [&](CArchive& ar) {
        read.ReadForImport(ar);
        // Being at the end proves that the reader took exactly the bytes of this schema. A field
        // too few would otherwise go unnoticed here and shift whatever record follows.
        EXPECT_TRUE(ar.IsAtEnd());
    });
    EXPECT_EQ(read.m_nSchema, 1u);
    EXPECT_EQ(read.Wert(2), 7000.0);
    EXPECT_EQ(read.m_nSpannbockAnzahl, 4);
    EXPECT_EQ(read.m_nReserve18, -1);
    // Schema 1 stores no table positions, yet two entries exist after reading, so code that uses
    // index 0 or 1 finds them.
    EXPECT_EQ(read.m_VektorTischpositionen.size(), 2u);
}

// Pins how an array is stored: a count word, then for each element a class header or a reference
// to a class already met, then its fields. The later elements take their schema from the
// referenced class.
TEST(LegacyArchiveTest, GoldenClampBlocksAndPlaces)
{
    // Two blocks of schema 2 (new class, then a class reference), two places of schema 1.
    Bytes b;
    b.Count(2).NewClass("CSpannbockDaten", 2);
    Zeros(b, 7).F64(-35.0);                        // values 1-7, value 8 (zero point Y)
    Zeros(b, 3).F64(210.0);                        // values 9-11, value 12 (zero point Z)
    Zeros(b, 3).U8(1).U8(0).U8(1).U8(0).F64(0.0);  // values 13-15, flags, value 16
    b.F64(12.0).F64(25.0).F64(8.0);                // hold-down
    // The number refers to the first class of this archive, CSpannbockDaten. The places below
    // refer to 2 because classes alone are counted here, not the two blocks stored before them.
    b.ClassRef(1);
    Zeros(b, 15).U8(0).U8(0).U8(0).U8(0).F64(0.0).F64(30.0).F64(0.0).F64(0.0);
    b.Count(2).NewClass("CAufspannplatz", 1).F64(0.0).ClassRef(2).F64(1800.0);

    CSpannbockDatenArray blocks;
    CAufspannplatzArray places;
    // Both arrays are read from one archive, in the order written. Read separately, the places
    // would start a new class numbering and their reference to class 2 would point nowhere.
    ReadBytes(b.Get(), [&](CArchive& ar) {
        blocks.ReadForImport(ar);
        places.ReadForImport(ar);
        EXPECT_TRUE(ar.IsAtEnd());
    });
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].Wert(8), -35.0);
    EXPECT_EQ(blocks[0].Wert(12), 210.0);
    // Flags are numbered from 1 like the values: the bytes 1, 0, 1, 0 set flags 1 and 3.
    EXPECT_TRUE(blocks[0].Flag(1));
    EXPECT_TRUE(blocks[0].Flag(3));
    EXPECT_EQ(blocks[1].m_nSchema, 2u);
    EXPECT_EQ(blocks[1].m_dNiederhalter[0], 30.0);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1].m_dAnschlagPos_X, 1800.0);

    EXPECT_EQ(krv::legacy::ArchiveBytes([&](auto& w) {
                  w.SpannbockDatenArray(blocks, 2, false);
                  w.AufspannplatzArray(places, 1, false);
              }),
              b.Get());
}

// Schema 4 of the type record is two doubles, two 32-bit integers and four address bytes in
// reading order. The second half shows that the axis switch gained its contents with schema 13.
TEST(LegacyArchiveTest, GoldenMaschinenDatenTypAndAxisSwitch)
{
    Bytes t;
    t.NewClass("CMaschinenDatenTyp", 4).F64(650.0).F64(12.5).I32(1).I32(2).U8(127).U8(0).U8(0).U8(12);
    CMaschinenDatenTyp typ;
    ReadBytes(t.Get(), [&](CArchive& ar) {
        typ.ReadForImport(ar);
        EXPECT_TRUE(ar.IsAtEnd());
    });
    EXPECT_EQ(typ.m_dMaxFuehrungsbahnZPosition, 650.0);
    EXPECT_EQ(typ.m_dOffsetFestanschlagAnfang, 12.5);
    EXPECT_EQ(typ.m_nBarcodeLeserComIndex, 2);
    EXPECT_EQ(typ.m_IpAdresseCNC_Server, (std::array<std::uint8_t, 4>{127, 0, 0, 12}));
    EXPECT_EQ(krv::legacy::MaschinenDatenTypBytes(typ, 4), t.Get());

    // A switch of schema 13 holds six doubles, one of schema 12 nothing.
    Bytes s;
    s.NewClass("CAchsEndschalter", 13).F64(1).F64(2).F64(3).F64(4).F64(5).F64(6);
    CAchsEndschalter sw;
    ReadBytes(s.Get(), [&](CArchive& ar) {
        unsigned schema = 0;
        // Read takes the schema as an argument, so the class header is read separately first and
        // hands the number over.
        ar.ReadClass(RUNTIME_CLASS(CAchsEndschalter), &schema);
        sw.Read(ar, schema);
        EXPECT_TRUE(ar.IsAtEnd());
    });
    EXPECT_EQ(sw.m_dWerte[5], 6.0);
    Bytes old;
    // The record is a bare class header. Reading must consume nothing more, or the bytes of the
    // next record would be taken for switch values.
    old.NewClass("CAchsEndschalter", 12);
    CAchsEndschalter empty;
    ReadBytes(old.Get(), [&](CArchive& ar) {
        unsigned schema = 0;
        ar.ReadClass(RUNTIME_CLASS(CAchsEndschalter), &schema);
        empty.Read(ar, schema);
        EXPECT_TRUE(ar.IsAtEnd());
    });
    EXPECT_EQ(empty.m_dWerte[0], 0.0);
}

// ---- schemas --------------------------------------------------------------------

TEST(LegacyArchiveTest, MaschinenDatenImportFormBySchema)
{
    const CMaschinenDaten sample = SampleMaschinenDaten();
    struct Case {
        unsigned schema;
        bool holdDown, places, toolValues, table;
    } cases[] = {{1, false, false, false, false}, {2, true, false, false, false}, {3, true, true, false, false},
                 {4, true, true, false, false},   {5, true, true, true, false},   {6, true, true, true, true},
                 {16, true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        CMaschinenDaten m;
        ReadBytes(krv::legacy::ArchiveBytes([&](auto& w) { w.MaschinenDatenImport(sample, c.schema); }),
                  [&](CArchive& ar) {
                      m.ReadForImport(ar);
                      EXPECT_TRUE(ar.IsAtEnd());
                  });
        EXPECT_EQ(m.Wert(37), sample.Wert(37));
        EXPECT_EQ(m.m_dNiederhalter[1], c.holdDown ? 30.0 : 0.0);
        EXPECT_EQ(m.m_nAnzahlMagazinplaetze, c.places ? 16 : 0);
        EXPECT_EQ(m.m_fMaxWzRadiusReduktion, c.toolValues ? 55.0 : 0.0);
        EXPECT_EQ(m.m_nWzTestgrenze, c.toolValues ? 6 : 0);
        // The list has two entries in every schema, and the check stops the test here because the
        // next one reads index 1.
        ASSERT_EQ(m.m_VektorTischpositionen.size(), 2u);
        // Only Y is stored: X and Z stay 0.
        EXPECT_EQ(m.m_VektorTischpositionen[1], c.table ? CVektor(0.0, -340.0, 0.0) : CVektor());
        EXPECT_EQ(m.m_nAnzahlBearbeitungsgruppen, 0);  // not in the import form
    }
}

// The record form has steps of its own: machining groups from schema 8, axis switches from 14, the
// last spare pair from 16. The schemas 13 and 14 sit on both sides of the switch step.
TEST(LegacyArchiveTest, MaschinenDatenRecordForm)
{
    const CMaschinenDaten sample = SampleMaschinenDaten();
    for (unsigned schema : {5u, 8u, 13u, 14u, 16u}) {
        SCOPED_TRACE(schema);
        // The record's class reference, then its record form (the reference sets the schema).
        auto m = std::make_unique<CMaschinenDaten>();
        ReadBytes(krv::legacy::ArchiveBytes([&](auto& w) { w.MaschinenDatenRecord(sample, schema); }),
                  [&](CArchive& ar) {
                      ar.ReadClass(RUNTIME_CLASS(CMaschinenDaten));
                      m->Serialize(ar);
                      EXPECT_TRUE(ar.IsAtEnd());
                  });
        // Two positions went into the sample, but from schema 6 on the record form gives back one.
        // Below that nothing is read and the two default entries remain. The import form differs,
        // it gives back two.
        EXPECT_EQ(m->m_VektorTischpositionen.size(), schema >= 6 ? 1u : 2u);
        EXPECT_EQ(m->m_nAnzahlBearbeitungsgruppen, schema >= 8 ? 2 : 0);
        EXPECT_EQ(m->m_AchsEndschalter.size(), schema >= 14 ? 2u : 0u);
        EXPECT_EQ(m->m_nReserve30[1], schema >= 16 ? 31 : 0);
    }
}

// The import form yields variant 1 and back number 0 even at schema 16, so a high schema alone
// does not bring these fields. In the record form the variant is there at schema 8 and the back
// number from 9.
TEST(LegacyArchiveTest, ClampBlockVariantAndBackNumber)
{
    const CSpannbockDatenArray blocks = {SampleBlock(0)};
    struct Case {
        unsigned schema;
        bool recordForm;
        int variant, back;
    } cases[] = {{16, false, 1, 0}, {6, true, 1, 0}, {8, true, 3, 0}, {9, true, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        CSpannbockDatenArray read;
        ReadBytes(krv::legacy::ArchiveBytes([&](auto& w) { w.SpannbockDatenArray(blocks, c.schema, c.recordForm); }),
                  [&](CArchive& ar) {
                      // The two forms differ in layout and the bytes do not say which one they
                      // hold, so the reading method has to match the flag given to the writer.
                      if (c.recordForm)
                          read.Serialize(ar);
                      else
                          read.ReadForImport(ar);
                      EXPECT_TRUE(ar.IsAtEnd());
                  });
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].m_nSpannbockVariante, c.variant);
        EXPECT_EQ(read[0].m_nSpannbockRuecken_Y_Nr, c.back);
        EXPECT_EQ(read[0].m_dMarkierung_X_Versatz, 45.0);
    }
}

// Shows that the same class is read in two ways: the import form leaves everything but the stop X
// at its defaults, while the record form also brings the list and, depending on the machine, the
// back number.
TEST(LegacyArchiveTest, ClampingPlaceForms)
{
    CAufspannplatz p;
    p.m_dAnschlagPos_X = 900.0;
    p.m_nAnschlagTyp = 2;
    p.m_dAnschlagPos_Y = 15.0;
    p.m_nSpannbockVariante = 4;
    p.m_Liste = {1, 2, 3};
    p.m_nSpannbockRuecken_Y_Nr = 5;
    const CAufspannplatzArray places = {p};

    // The import form of any schema: only the stop X comes from the file.
    CAufspannplatzArray imported;
    ReadBytes(krv::legacy::ArchiveBytes([&](auto& w) { w.AufspannplatzArray(places, 16, false); }),
              [&](CArchive& ar) { imported.ReadForImport(ar); });
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].m_dAnschlagPos_X, 900.0);
    EXPECT_EQ(imported[0].m_nAnschlagTyp, 1);
    EXPECT_EQ(imported[0].m_dAnschlagPos_Y, 0.0);
    EXPECT_EQ(imported[0].m_nSpannbockVariante, 0);
    EXPECT_EQ(imported[0].m_nSpannbockRuecken_Y_Nr, 0);

    // The record form of schema 10 holds the back number only on a TQS machine.
    CGlobalMachineManager manager;
    CGlobalMachineManager* previous = g_pGlobalMachineManager;
    // Serialize has no parameter for the machine and goes by the global manager, so the test puts
    // its own in place. It is a local object, hence the pointer is put back at the end.
    g_pGlobalMachineManager = &manager;
    for (bool tqs : {false, true}) {
        SCOPED_TRACE(tqs);
        // Machine and writer flag must agree. Otherwise the reader would look for a back number
        // that was not written, or leave one behind and miss the end of the archive.
        manager.m_RealMachine = tqs ? CMachineIdentifier(6, 4, "Default") : CMachineIdentifier(8, 1, "Default");
        CAufspannplatzArray read;
        ReadBytes(krv::legacy::ArchiveBytes([&](auto& w) { w.AufspannplatzArray(places, 10, true, tqs); }),
                  [&](CArchive& ar) {
                      read.Serialize(ar);
                      EXPECT_TRUE(ar.IsAtEnd());
                  });
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].m_Liste, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(read[0].m_nSpannbockRuecken_Y_Nr, tqs ? 5 : 0);
    }
    g_pGlobalMachineManager = previous;
}

// In the import form the track position is there from schema 1, the offset from 2, the barcode
// reader from 3 and the address from 4. Fields the schema lacks come back as 0.
TEST(LegacyArchiveTest, MaschinenDatenTypBySchema)
{
    CMaschinenDatenTyp t;
    t.m_dMaxFuehrungsbahnZPosition = 650.0;
    t.m_dOffsetFestanschlagAnfang = 12.5;
    t.m_nBarcodeLeserSeriell = 1;
    t.m_nBarcodeLeserComIndex = 3;
    t.m_IpAdresseCNC_Server = {10, 0, 0, 7};
    for (unsigned schema : {1u, 3u, 4u}) {
        SCOPED_TRACE(schema);
        CMaschinenDatenTyp read;
        ReadBytes(krv::legacy::MaschinenDatenTypBytes(t, schema), [&](CArchive& ar) { read.ReadForImport(ar); });
        EXPECT_EQ(read.m_dMaxFuehrungsbahnZPosition, 650.0);
        EXPECT_EQ(read.m_dOffsetFestanschlagAnfang, schema >= 2 ? 12.5 : 0.0);
        EXPECT_EQ(read.m_nBarcodeLeserComIndex, schema >= 3 ? 3 : 0);
        EXPECT_EQ(read.m_IpAdresseCNC_Server[3], schema >= 4 ? 7 : 0);
    }
    // The record form of schema 11 carries the address at its own place.
    CMaschinenDatenTyp record;
    ReadBytes(krv::legacy::ArchiveBytes([&](auto& w) { w.MaschinenDatenTypRecord(t, 11); }), [&](CArchive& ar) {
        ar.ReadClass(RUNTIME_CLASS(CMaschinenDatenTyp));
        record.Serialize(ar);
        EXPECT_TRUE(ar.IsAtEnd());
    });
    EXPECT_EQ(record.m_IpAdresseCNC_Server[0], 10);
    // The sample holds 12.5, but the record form of schema 11 does not deliver this offset, so it
    // stays at 0.
    EXPECT_EQ(record.m_dOffsetFestanschlagAnfang, 0.0);
}

// ---- conversions ------------------------------------------------------------------

TEST(LegacyArchiveTest, MaschinenDatenIntoMachineData)
{
    const CMaschinenDaten m = SampleMaschinenDaten();
    CMachineData_Krv d;
    // One entry exists beforehand to show that the axis limits are appended: the new ones land at
    // index 1 and the old entry remains.
    d.m_AxisBoundariesArray.resize(1);
    ASSERT_TRUE(m.AppendAxisBoundaries(d.m_AxisBoundariesArray));
    ASSERT_EQ(d.m_AxisBoundariesArray.size(), 2u);
    const CAxisBoundaries& axis = d.m_AxisBoundariesArray[1];
    EXPECT_EQ(axis.m_X_Min_Pos, m.Wert(1));
    EXPECT_EQ(axis.m_Z_Max_Pos, m.Wert(6));
    // The old data give no limits for A. The minimum lies above the maximum, which marks the pair
    // as unset instead of as a range of zero width.
    EXPECT_EQ(axis.m_A_Min_Pos, 9999.9);
    EXPECT_EQ(axis.m_A_Max_Pos, -9999.9);

    // The values are matched by number, so this list is the map from the old numbering to the new
    // fields: value 7, here 70.5, becomes the absolute safety height and value 24, here 240.5, the
    // probing distance.
    ASSERT_TRUE(m.CopyToMachineData(d));
    EXPECT_EQ(d.m_Z_SicherheitAbsolut, m.Wert(7));
    EXPECT_EQ(d.m_Spannbock_max_Z_Max, m.Wert(12));
    EXPECT_EQ(d.m_MaxSpannbockDifferenz, m.Wert(16));
    EXPECT_EQ(d.m_GlobalerAufspannversatz_X, m.Wert(18));
    EXPECT_EQ(d.m_AntastAbstand, m.Wert(24));
    EXPECT_EQ(d.m_MinProfilueberstand, m.Wert(26));
    EXPECT_EQ(d.m_OffsetStoerfreieEbene, m.Wert(34));
    EXPECT_EQ(d.m_nClampCount, 7);
    EXPECT_EQ(d.m_fNiederhalter_max_Y_Ueberstand, 15.0);
    EXPECT_TRUE(d.m_bHaltenMitEinemSpannbock);
    EXPECT_EQ(d.m_nAnzahlWerkzeugplaetze, 20);
    EXPECT_EQ(d.m_nWzTestgrenze, 6);
    EXPECT_EQ(d.m_VektorTischpositionen, m.m_VektorTischpositionen);
    // Values the machine data have no key for are not taken over.
    EXPECT_EQ(d.m_MinAbstand, 0.0);
}

// The conversion goes over the blocks twice in effect: once for the machine-wide count and maxima,
// once for the clamp entry each block fills. Values already in the machine data are partly
// replaced and partly kept, which the settings before the call make visible.
TEST(LegacyArchiveTest, ClampBlocksIntoMachineData)
{
    CSpannbockDatenArray blocks = {SampleBlock(0), SampleBlock(1), SampleBlock(2)};
    blocks[0].m_nFlag = {0, 0, 0, 0};
    blocks[1].m_nFlag = {0, 0, 1, 0};
    blocks[2].m_nFlag = {1, 1, 0, 0};
    blocks[0].m_dNiederhalter = {12.0, 5.0, 4.0};
    blocks[1].m_dNiederhalter = {30.0, 9.0, 3.0};
    blocks[2].m_dNiederhalter = {-1.0, -1.0, -1.0};
    CMachineData_Krv d;
    // Count 9 and height 75 must give way to 3 and 0. The conversion of CMaschinenDaten fills the
    // same two fields, so the result depends on which conversion runs last.
    d.m_nClampCount = 9;
    d.m_Spannbock_max_Z_Max = 75.0;
    d.m_ClampDataArray.resize(1);
    d.m_ClampDataArray[0].m_X_Kontur = 90.0;
    ASSERT_TRUE(blocks.CopyToMachineData(d));
    EXPECT_EQ(d.m_nClampCount, 3);
    EXPECT_EQ(d.m_Spannbock_max_Z_Max, 0.0);
    // Each hold-down maximum is taken on its own over the blocks: 30 out of 12, 30, -1 and 9 out
    // of 5, 9, -1 come from block 1, but 4 out of 4, 3, -1 comes from block 0.
    EXPECT_EQ(d.m_fNiederhalter_max_Z_Offset, 30.0);
    EXPECT_EQ(d.m_fNiederhalter_max_Z_Ueberstand, 9.0);
    EXPECT_EQ(d.m_fNiederhalter_max_Y_Ueberstand, 4.0);
    EXPECT_EQ(d.m_Spannbock_max_X_Kollision, blocks[2].Wert(2));
    ASSERT_EQ(d.m_ClampDataArray.size(), 3u);
    EXPECT_FALSE(d.m_ClampDataArray[0].m_bVertikalerSpannerVorhanden);
    // Block 1 has just its third flag set and block 2 just the first two, yet both count as having
    // a vertical clamp. More than one flag therefore leads to it.
    EXPECT_TRUE(d.m_ClampDataArray[1].m_bVertikalerSpannerVorhanden);
    EXPECT_TRUE(d.m_ClampDataArray[2].m_bVertikalerSpannerVorhanden);
    EXPECT_TRUE(d.m_ClampDataArray[2].m_bEinzelspannungErlaubt);
    EXPECT_EQ(d.m_ClampDataArray[0].m_X_Kontur, 90.0);  // not set by the conversion
    const CClampData& c = d.m_ClampDataArray[1];
    EXPECT_EQ(c.m_Y_Position, blocks[1].Wert(8));
    EXPECT_EQ(c.m_Z_Position, blocks[1].Wert(12));
    EXPECT_EQ(c.m_AusdehnungVertikalerSpanner, CVektor(blocks[1].Wert(13), 40.0, 40.0));
    // The hold-down values swap places here: of {30, 9, 3} the third becomes y and the second z,
    // giving (113, 3, 9). The clamp body above takes x from value 13 too, but a fixed 40 for y and
    // z.
    EXPECT_EQ(c.m_AusdehnungVertikalerSpannfinger, CVektor(blocks[1].Wert(13), 3.0, 9.0));
    EXPECT_EQ(c.m_Verschiebposition_Max, blocks[1].Wert(15));

    CMaschinenDatenTyp typ;
    typ.m_IpAdresseCNC_Server = {127, 0, 0, 12};
    ASSERT_TRUE(typ.CopyToMachineData(d));
    EXPECT_EQ(d.m_dSchnittoffsetStabanfang, 30.0);
    EXPECT_EQ(d.m_ByteArrayIpAdresseCNC_Server, (std::vector<std::uint8_t>{127, 0, 0, 12}));
}

// ---- damaged archives and files ------------------------------------------------------

TEST(LegacyArchiveTest, DamagedArchivesThrow)
{
    const CSpannbockDatenArray blocks = {SampleBlock(0), SampleBlock(1)};
    const std::vector<std::uint8_t> good =
        krv::legacy::KonfigurationBytes(SampleMaschinenDaten(), 16, blocks, 16, CAufspannplatzArray(2), 16);
    auto readAll = [](const std::vector<std::uint8_t>& bytes) {
        CMaschinenDaten m;
        CSpannbockDatenArray b;
        CAufspannplatzArray p;
        ReadBytes(bytes, [&](CArchive& ar) {
            m.ReadForImport(ar);
            b.ReadForImport(ar);
            p.ReadForImport(ar);
        });
    };
    EXPECT_NO_THROW(readAll(good));
    // The cuts leave nothing, a class header broken off inside the name length, about half the
    // data, and everything but the last byte.
    for (std::size_t cut : {std::size_t{0}, std::size_t{5}, good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(cut);
        try {
            readAll(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
            // Reached when reading went through. EXPECT_THROW would check the type alone, while
            // the cause matters here as well.
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
        }
    }
    // A clamp block where the machine data belong.
    const auto wrongClass = krv::legacy::ArchiveBytes([&](auto& w) { w.SpannbockDaten(blocks[0], 16, false); });
    try {
        readAll(wrongClass);
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
        // The reader asks for CMaschinenDaten and finds CSpannbockDaten in the header, so it must
        // stop before taking block values for machine values.
        EXPECT_EQ(e.GetCause(), CArchiveException::badClass);
    }
    // A count far beyond the bytes that follow.
    Bytes huge;
    // The count word 0xFFFF announces a 32-bit count, here 2147483647 with no bytes behind it. The
    // reader must fail with an archive exception and not try to make room for that many blocks
    // first.
    huge.U16(0xFFFF).I32(0x7FFFFFFF);
    CSpannbockDatenArray b;
    EXPECT_THROW(ReadBytes(huge.Get(), [&](CArchive& ar) { b.ReadForImport(ar); }), CArchiveException);
}

// The file is chosen by the number in its name. File 7 has the higher number and is written last,
// but lies above the limit of five, so file 3 is loaded.
TEST_F(MachineDataHostTest, LegacyMachineTypeFileIsTheNewestUpToFive)
{
    CMaschinenDatenTyp t3, t7;
    t3.m_dMaxFuehrungsbahnZPosition = 3.0;
    t7.m_dMaxFuehrungsbahnZPosition = 7.0;
    CMaschinenDatenTyp read;
    // Without a matching file the call returns false and throws nothing. The path argument is
    // optional and left out here.
    EXPECT_FALSE(read.LoadLegacyFile(dir_));
    // The 5 is the schema of the record and has nothing to do with the number in the file name.
    // Position 3.0 or 7.0 tells which file was read.
    mdtest::WriteBytes(dir_ / "MaschineData_3", krv::legacy::MaschinenDatenTypBytes(t3, 5));
    mdtest::WriteBytes(dir_ / "MaschineData_7", krv::legacy::MaschinenDatenTypBytes(t7, 5));
    std::string path;
    ASSERT_TRUE(read.LoadLegacyFile(dir_, &path));
    EXPECT_EQ(read.m_dMaxFuehrungsbahnZPosition, 3.0);
    EXPECT_EQ(std::filesystem::path(path).filename(), "MaschineData_3");
}
