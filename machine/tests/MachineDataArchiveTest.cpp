// The machine data archive ("MachineInitData_<n>"): golden bytes of the
// current schema, fixtures of the older schemas, choice of the file, and
// damaged archives.

#include <gtest/gtest.h>

#include "machine/MachineData.h"
#include "machine/tests/MachineDataTestSupport.h"

namespace {

// The archived scalar values in archive order, as the format lists them
// ('d' double, 'i' int32, 'b' bool byte, 's' string).
struct ArchiveScalar {
    // Must equal a key of the field table letter for letter: ScalarBytes and ArchivedPart find the
    // member through this text.
    const char* key;
    // A cross-check only: ScalarBytes writes by the member's real C++ type and reports a failure
    // when this letter disagrees with it.
    char type;
};
// The row order is the byte order. The archive carries no keys, so a swapped or inserted row would
// shift the values behind it. m_dBearbeitungstiefeAufteilen has no row because archives carry it
// only from schema 3 on; it is written and copied separately.
const ArchiveScalar kArchiveScalars[] = {
    {"m_Z_SicherheitAbsolut", 'd'},
    {"m_X_max_PositionSpannbock", 'd'},
    {"m_Spannbock_X_Versatz", 'd'},
    {"m_SpannbockSicherheitsabstand", 'd'},
    {"m_SpannbockIdealAbstand", 'd'},
    {"m_SpannbockIdealUeberstand", 'd'},
    {"m_MaxSpannbockDifferenz", 'd'},
    {"m_Dornversatz_X", 'd'},
    {"m_GlobalerAufspannversatz_X", 'd'},
    {"m_Freifahren_min_X_Position", 'd'},
    {"m_Freifahren_max_X_Position", 'd'},
    {"m_Kabine_X_RechtsOffset", 'd'},
    {"m_Kabine_X_LinksOffset", 'd'},
    {"m_MinEinlegeAbstand", 'd'},
    {"m_AntastAbstand", 'd'},
    {"m_MinAbstand", 'd'},
    {"m_MinProfilueberstand", 'd'},
    {"m_LaengeKegelnut", 'd'},
    {"m_RadiusKegelnut", 'd'},
    {"m_SpindelVersatzAnfang", 'd'},
    {"m_SpindelVersatzEnde", 'd'},
    {"m_OffsetBearbeitungStirnseite", 'd'},
    {"m_OffsetAnfahrenStirnseite", 'd'},
    {"m_OffsetSicherheitsebene", 'd'},
    {"m_OffsetStoerfreieEbene", 'd'},
    {"m_TestKollOffset", 'd'},
    {"m_MinStoerradius", 'd'},
    {"m_ProfilDeltaKollOffset", 'd'},
    {"m_nMagazinPlaceCount", 'i'},
    {"m_bHaltenMitEinemSpannbock", 'b'},
    {"m_fMaxWzRadiusReduktion", 'd'},
    {"m_nWzTestgrenze", 'i'},
    {"m_nAnzahlBearbeitungsgruppen", 'i'},
    {"m_bSpanndatenBeruecksichtigen", 'b'},
    {"m_nClampCount", 'i'},
    {"m_fNiederhalter_max_Z_Offset", 'd'},
    {"m_fNiederhalter_max_Z_Ueberstand", 'd'},
    {"m_fNiederhalter_max_Y_Ueberstand", 'd'},
    {"m_Spannbock_max_X_Kollision", 'd'},
    {"m_Spannbock_max_Z_Max", 'd'},
    {"m_bStangenbearbeitungAktiv", 'b'},
    {"m_nMaxSpindelDrehzahl", 'i'},
    {"m_dSchnittoffsetStabanfang", 'd'},
    {"m_dSchnittoffsetStabende", 'd'},
    {"m_nHoehenMessIntervall", 'i'},
    {"m_dHoehenMess_X_Offset", 'd'},
    {"m_bHoehenmessungAktiv", 'b'},
    {"m_bDrehzahlNachBearbeitungAbschalten", 'b'},
    {"m_dKorrekturSchnitt_1", 'd'},
    {"m_dKorrekturSchnitt_2", 'd'},
    {"m_dKorrekturSchnitt_3", 'd'},
    {"m_dKorrekturSchnitt_4", 'd'},
    {"m_bVariableSpanneinheitenVorhanden", 'b'},
    {"m_bKollPruefung_SpindelSpannbock", 'b'},
    {"m_bKollPruefung_SpindelMaschine", 'b'},
    {"m_bAnfahrKollPruefung_SpindelSpannbock", 'b'},
    {"m_bAnfahrKollPruefung_SpindelMaschine", 'b'},
    {"m_bAnfahrKollPruefung_SpindelProfil", 'b'},
    {"m_bAusmessenNachTrennen", 'b'},
    {"m_bKollisionskontrolle_WZ_Gegen_Profil", 'b'},
    {"m_bKeinKopfSchwenken", 'b'},
    {"m_bDurchlaufzentrum", 'b'},
    {"m_bLeere_BG_Anzeigen", 'b'},
    {"m_nAnzahlWZAblageplaetze", 'i'},
    {"m_dAnschlagPos_Y1", 'd'},
    {"m_dAnschlagPos_Y2", 'd'},
    {"m_dAnschlagPos_Y3", 'd'},
    {"m_dAufspannung_1_MaxKoll_Y", 'd'},
    {"m_dAufspannung_1_MaxKoll_Z", 'd'},
    {"m_dAufspannung_2_MaxKoll_Y", 'd'},
    {"m_dAufspannung_2_MaxKoll_Z", 'd'},
    {"m_dAufspannung_3_MaxKoll_Y", 'd'},
    {"m_dAufspannung_3_MaxKoll_Z", 'd'},
    {"m_dMinSpannlaenge", 'd'},
    {"m_bDurchlaufrichtung_Links", 'b'},
    {"m_bFreifahrenNachTrennschnitt", 'b'},
    {"m_dMinNullpunktverschiebung", 'd'},
    {"m_dMaxNullpunktverschiebung", 'd'},
    {"m_dMaxProfilSuchfahrt", 'd'},
    {"m_dMinLaengeAustransportReststueck", 'd'},
    {"m_strHersteller", 's'},
    {"m_strMaschineType", 's'},
};

// Appends one value without its key. The ASSERT needs a void function and leaves only this helper,
// so after an unknown key the caller still goes on with the next row.
void ScalarBytes(mdtest::Bytes& b, const CMachineData& d, const ArchiveScalar& s)
{
    const krv::MachineDataField* f = mdtest::FindField(s.key);
    ASSERT_NE(f, nullptr) << s.key;
    // The field table holds a variant of member pointers, one alternative per value type. The
    // visit picks the branch at compile time, so each type reaches its own writer.
    std::visit(
        [&](auto member) {
            // A const reference, so decltype(v) is for example const double&. Without the decay
            // below it would match none of the three tests and land in the string branch.
            const auto& v = d.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                EXPECT_EQ(s.type, 'd') << s.key;
                b.F64(v);
            } else if constexpr (std::is_same_v<T, int>) {
                EXPECT_EQ(s.type, 'i') << s.key;
                b.I32(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                EXPECT_EQ(s.type, 'b') << s.key;
                b.Bool(v);
            } else {
                // What is neither double, int nor bool must be a string; a new member type in the
                // table would come here too.
                EXPECT_EQ(s.type, 's') << s.key;
                b.Str(v);
            }
        },
        f->member);
}

// The fields of one clamp record after its class tag.
void ClampBody(mdtest::Bytes& b, const CClampData& c)
{
    // Purely positional: fourteen doubles, then bool, int, bool, int and two vectors. No schema is
    // passed in, as clamp records are tagged with schema 1 in archives of all schemas.
    b.F64(c.m_dX_VerschiebOffsetVertikalerSpanner).F64(c.m_dY_Min_PosVertikalerSpanner);
    b.F64(c.m_dY_Max_PosVertikalerSpanner).F64(c.m_dZ_VerschiebPosVertikalerSpanner).F64(c.m_dNiederhalter_Z_Offset);
    b.F64(c.m_X_Kontur).F64(c.m_X_Kollision).F64(c.m_X_KollDiffLinks).F64(c.m_X_KollDiffRechts);
    b.F64(c.m_Verschiebposition_Min).F64(c.m_Verschiebposition_Max).F64(c.m_Y_Position).F64(c.m_Z_Position);
    b.F64(c.m_dMarkierung_X_Versatz);
    b.Bool(c.m_bEinzelspannungErlaubt).I32(c.m_nSpannbockVariante).Bool(c.m_bVertikalerSpannerVorhanden);
    b.I32(c.m_nSpannbockRuecken_Y_Nr);
    const CVektor& e = c.m_AusdehnungVertikalerSpanner;
    const CVektor& f = c.m_AusdehnungVertikalerSpannfinger;
    b.Vec(e.x, e.y, e.z).Vec(f.x, f.y, f.z);
}

void AxisBody(mdtest::Bytes& b, const CAxisBoundaries& a)
{
    // Twelve doubles, the minimum before the maximum, for X, Y, Z, A, B and C in turn.
    b.F64(a.m_X_Min_Pos).F64(a.m_X_Max_Pos).F64(a.m_Y_Min_Pos).F64(a.m_Y_Max_Pos).F64(a.m_Z_Min_Pos);
    b.F64(a.m_Z_Max_Pos).F64(a.m_A_Min_Pos).F64(a.m_A_Max_Pos).F64(a.m_B_Min_Pos).F64(a.m_B_Max_Pos);
    b.F64(a.m_C_Min_Pos).F64(a.m_C_Max_Pos);
}

// The archive of a record in any schema, written value by value from the
// format. Class indexes: 1 CMachineData, 2 CClampData, 3
// CMagazinePlaceMainData, 4 CAxisBoundaries, 5 CBladeBoundariesArray, 6
// CBladeBoundaries (each entered at its first record). Schema 1 archives
// carry magazine places and saw-blade records of schema 1 as well.
std::vector<std::uint8_t> MachineDataBytes(const CMachineData& d, int schema)
{
    mdtest::Bytes b;
    // Index 1 belongs to CMachineData, which is entered directly below and not through the lambda.
    std::uint16_t next = 2;
    // Writes the full class entry at the first record and only a back reference afterwards; index
    // 0 means "not entered yet". Numbers go out in order of first use: with three clamps the first
    // enters CClampData as 2 and the other two refer to 2. With no clamps, places or axis limits,
    // CBladeBoundariesArray gets 2 instead.
    auto tag = [&](std::uint16_t& index, const char* name, std::uint16_t classSchema) {
        if (index == 0) {
            b.NewClass(name, classSchema);
            index = next++;
        } else {
            b.ClassRef(index);
        }
    };
    b.NewClass("CMachineData", static_cast<std::uint16_t>(schema));
    for (const ArchiveScalar& s : kArchiveScalars)
        ScalarBytes(b, d, s);
    // Schemas 1 and 2 go straight from the last string to the clamp count, so writing this value
    // there would shift the lists.
    if (schema >= 3)
        b.F64(d.m_dBearbeitungstiefeAufteilen);
    // Local to the call, so each archive enters its classes afresh.
    std::uint16_t clampIndex = 0, placeIndex = 0, axisIndex = 0, arrayIndex = 0, bladeIndex = 0;
    b.Count(static_cast<std::uint16_t>(d.m_ClampDataArray.size()));
    for (const CClampData& c : d.m_ClampDataArray) {
        tag(clampIndex, "CClampData", 1);
        ClampBody(b, c);
    }
    // The nested record schema follows the archive schema: 1 gives 1, while 2 up to 17 give 2.
    const std::uint16_t placeSchema = schema >= 2 ? 2 : 1;
    b.Count(static_cast<std::uint16_t>(d.m_MagazinePlaceMainDataArray.size()));
    for (const CMagazinePlaceMainData& p : d.m_MagazinePlaceMainDataArray) {
        tag(placeIndex, "CMagazinePlaceMainData", placeSchema);
        b.I32(p.m_nAnschlagTyp).I32(p.m_nSpannbockVariante).I32(p.m_nSpannbockRuecken_Y_Nr);
        b.Vec(p.m_AnschlagPos.x, p.m_AnschlagPos.y, p.m_AnschlagPos.z);
        b.Vec(p.m_AnschlagAusdehnung.x, p.m_AnschlagAusdehnung.y, p.m_AnschlagAusdehnung.z);
        // Schema 1 places end after the two vectors, without even an empty count.
        if (placeSchema >= 2) {
            b.Count(static_cast<std::uint16_t>(p.m_ArrayZugehoerigeSpannboecke.size()));
            for (int clamp : p.m_ArrayZugehoerigeSpannboecke)
                b.I32(clamp);
        }
    }
    // Plain values follow their count directly; only the class records carry tags.
    b.Count(static_cast<std::uint16_t>(d.m_ByteArrayIpAdresseCNC_Server.size()));
    for (std::uint8_t v : d.m_ByteArrayIpAdresseCNC_Server)
        b.U8(v);
    b.Count(static_cast<std::uint16_t>(d.m_ArraySpannraster.size()));
    for (double v : d.m_ArraySpannraster)
        b.F64(v);
    b.Count(static_cast<std::uint16_t>(d.m_AxisBoundariesArray.size()));
    for (const CAxisBoundaries& a : d.m_AxisBoundariesArray) {
        tag(axisIndex, "CAxisBoundaries", 1);
        AxisBody(b, a);
    }
    // The saw-blade list is one object, so its tag is written even when it holds no records. Its
    // size is a 32-bit number, unlike the counts of the other lists.
    tag(arrayIndex, "CBladeBoundariesArray", 1);
    b.I32(static_cast<std::int32_t>(d.m_BladeBoundariesArray.GetSize()));
    const std::uint16_t bladeSchema = schema >= 2 ? 2 : 1;
    for (const CBladeBoundaries& r : d.m_BladeBoundariesArray.Records()) {
        tag(bladeIndex, "CBladeBoundaries", bladeSchema);
        b.F64(r.m_MinRadius).F64(r.m_MaxRadius).F64(r.m_MinFeed).F64(r.m_MaxFeed).F64(r.m_MinSpeed).F64(r.m_MaxSpeed);
        if (bladeSchema >= 2)
            b.F64(r.m_MaxRotateSpeed);
    }
    // The count is missing as well in schema 1, so the table positions follow the blade records at
    // once.
    if (schema >= 2) {
        b.Count(static_cast<std::uint16_t>(d.m_ArrayIndexSeitenAutoSperren.size()));
        for (int v : d.m_ArrayIndexSeitenAutoSperren)
            b.I32(v);
    }
    b.Count(static_cast<std::uint16_t>(d.m_VektorTischpositionen.size()));
    for (const CVektor& v : d.m_VektorTischpositionen)
        b.Vec(v.x, v.y, v.z);
    return b.Get();
}

// The archived part of a record: what a fresh record holds after loading it.
CMachineData ArchivedPart(const CMachineData& d)
{
    // Starting from a default record leaves the values that are not archived at their defaults,
    // whatever d holds in them.
    CMachineData fresh;
    // The same member pointer reads from d and writes to fresh, so one line serves all value
    // types.
    for (const ArchiveScalar& s : kArchiveScalars)
        std::visit([&](auto m) { fresh.*m = d.*m; }, mdtest::FindField(s.key)->member);
    fresh.m_dBearbeitungstiefeAufteilen = d.m_dBearbeitungstiefeAufteilen;
    fresh.m_ClampDataArray = d.m_ClampDataArray;
    fresh.m_MagazinePlaceMainDataArray = d.m_MagazinePlaceMainDataArray;
    fresh.m_ByteArrayIpAdresseCNC_Server = d.m_ByteArrayIpAdresseCNC_Server;
    fresh.m_ArraySpannraster = d.m_ArraySpannraster;
    fresh.m_AxisBoundariesArray = d.m_AxisBoundariesArray;
    // The speeds themselves are not archived. Loading creates one default record for each
    // axis-limit record, so only the number is taken over here.
    fresh.m_AxisDataArray.resize(d.m_AxisBoundariesArray.size());
    for (const CBladeBoundaries& r : d.m_BladeBoundariesArray.Records())
        fresh.m_BladeBoundariesArray.Add(r);
    fresh.m_ArrayIndexSeitenAutoSperren = d.m_ArrayIndexSeitenAutoSperren;
    fresh.m_VektorTischpositionen = d.m_VektorTischpositionen;
    return fresh;
}

class MachineDataArchiveTest : public MachineDataHostTest {};

// Guards the table above against the program's own field list: a field added to, dropped from or
// moved within the archived ones breaks the comparison of keys.
TEST_F(MachineDataArchiveTest, ArchiveTableCoversEveryArchivedValue)
{
    ASSERT_EQ(std::size(kArchiveScalars), 82u);
    size_t i = 0;
    for (const krv::MachineDataField& f : krv::MachineDataFields()) {
        // The index moves on only for archived fields, so XML-only fields may stand between them
        // without upsetting the comparison.
        if (!krv::InArchive(f))
            continue;
        // Stops before reading past the table when the field list has more archived fields than
        // rows.
        ASSERT_LT(i, std::size(kArchiveScalars));
        EXPECT_STREQ(f.key, kArchiveScalars[i++].key);
    }
}

// Compares the program's writer with the independent one in this file, so a change of order, width
// or class index on one side shows up.
TEST_F(MachineDataArchiveTest, StoresTheGoldenBytesOfSchema17)
{
    CMachineData d = mdtest::SampleMachineData();
    const auto stored = mdtest::Store(d);
    const auto golden = MachineDataBytes(d, 17);
    // A wrong length ends the test here, before the comparison of the bytes.
    ASSERT_EQ(stored.size(), golden.size());
    EXPECT_EQ(stored, golden);
    // The tag always names the general class, also for this model's subclass.
    EXPECT_EQ(std::string(stored.begin() + 6, stored.begin() + 18), "CMachineData");
    // Low byte of the schema word, which is stored low byte first.
    EXPECT_EQ(stored[2], 17);
}

TEST_F(MachineDataArchiveTest, LoadingGivesTheArchivedValuesAndKeepsTheOthers)
{
    const CMachineData sample = mdtest::SampleMachineData();
    CMachineData d;
    d.m_dMaxProfilKonturToleranz = 4.5;  // XML-only value: kept
    d.m_CalcWorkTimeMachineData.m_TimeLoadCycle = 9.0;
    // The target is already filled, so the test also shows that loading does not reset what the
    // archive lacks.
    mdtest::Load(d, MachineDataBytes(sample, 17));
    CMachineData expected = ArchivedPart(sample);
    expected.m_dMaxProfilKonturToleranz = 4.5;
    expected.m_CalcWorkTimeMachineData.m_TimeLoadCycle = 9.0;
    EXPECT_TRUE(d == expected);
    EXPECT_EQ(d.m_AxisDataArray.size(), 2u);  // one default speed record per axis-limit record
    EXPECT_EQ(d.m_AxisDataArray[0], CAxisData());
}

// Fixtures of every schema boundary, written from the sample record.
TEST_F(MachineDataArchiveTest, ReadsEverySchema)
{
    CMachineData sample = mdtest::SampleMachineData();
    // Differs from 0, 40 and the preset 1, so the result tells whether the depth was read,
    // defaulted or left alone.
    sample.m_dBearbeitungstiefeAufteilen = 65.0;
    struct Case {
        int schema;
        // Selects the machine identifier; it matters only where the archive has no split depth.
        bool zt260;
        double splitDepth;
        size_t lockedSides;
        size_t placeClamps;  // assigned clamps of place 0
        double rotateSpeed;  // saw-blade record 0
    };
    // Schema 1 lacks the depth, the locked sides, the assigned clamps and the rotate speed, which
    // then becomes 4000. Schema 2 lacks only the depth. A missing depth becomes 40 on the one
    // machine and 0 on the other; from schema 3 on the stored 65 counts on both.
    const Case cases[] = {
        {1, false, 0.0, 0, 0, 4000.0}, {1, true, 40.0, 0, 0, 4000.0},   {2, true, 40.0, 2, 2, 4500.0},
        {3, true, 65.0, 2, 2, 4500.0}, {16, false, 65.0, 2, 2, 4500.0}, {17, false, 65.0, 2, 2, 4500.0},
    };
    for (const Case& c : cases) {
        // Must be set before the load, because the default for a missing split depth depends on
        // it.
        manager_->m_RealMachine = c.zt260 ? CMachineIdentifier(7, 7, "ZT") : CMachineIdentifier(8, 1, "KRV");
        CMachineData d;
        // Stale values that each load has to replace: for schema 1 the expected size 0 means that
        // this entry is removed although the archive has no such list.
        d.m_ArrayIndexSeitenAutoSperren = {9};
        d.m_dBearbeitungstiefeAufteilen = 1.0;
        mdtest::Load(d, MachineDataBytes(sample, c.schema));
        SCOPED_TRACE(c.schema);
        EXPECT_EQ(d.m_dBearbeitungstiefeAufteilen, c.splitDepth);
        EXPECT_EQ(d.m_ArrayIndexSeitenAutoSperren.size(), c.lockedSides);
        EXPECT_EQ(d.m_MagazinePlaceMainDataArray[0].m_ArrayZugehoerigeSpannboecke.size(), c.placeClamps);
        EXPECT_EQ(d.m_BladeBoundariesArray[0].m_MaxRotateSpeed, c.rotateSpeed);
        // The last scalar in the archive, so it comes out right only if the values before it were
        // read with the right widths.
        EXPECT_EQ(d.m_strMaschineType, sample.m_strMaschineType);
        EXPECT_EQ(d.m_ClampDataArray, sample.m_ClampDataArray);
        // The points end the archive, behind the parts that vary with the schema; a part read or
        // skipped wrongly would spoil this count.
        EXPECT_EQ(d.m_VektorTischpositionen.size(), 2u);
    }
}

TEST_F(MachineDataArchiveTest, LoadInitDataTakesTheNewestReadableFile)
{
    CMachineData older = mdtest::SampleMachineData();
    older.m_Z_SicherheitAbsolut = 12.0;
    CMachineData newer = mdtest::SampleMachineData();
    newer.m_Z_SicherheitAbsolut = 18.0;
    // The number in the name need not equal the schema inside: this file holds schema 3.
    mdtest::WriteBytes(dir_ / "MachineInitData_12", MachineDataBytes(older, 3));
    // Passed over although its content is schema 17, because the number 18 in its name lies above
    // the current schema. The choice goes by the name.
    mdtest::WriteBytes(dir_ / "MachineInitData_18", MachineDataBytes(newer, 17));
    mdtest::WriteBytes(dir_ / "MachineInitData_14.bak", {1, 2, 3});  // names with a point are not archives

    CMachineData d;
    ASSERT_TRUE(d.LoadInitData(access_)) << d.GetLastLoadMessage();
    EXPECT_EQ(d.m_Z_SicherheitAbsolut, 12.0);
    EXPECT_EQ(d.m_ClampDataArray.size(), 3u);
}

TEST_F(MachineDataArchiveTest, NoArchiveLeavesTheRecordAsItIs)
{
    CMachineData d;
    d.m_MinAbstand = 5.0;
    // A missing archive counts as success here; a caller that needs data must check for itself.
    // Load of CMachineData_Krv treats the same situation as a failure.
    EXPECT_TRUE(d.LoadInitData(access_));
    EXPECT_EQ(d.m_MinAbstand, 5.0);
    EXPECT_TRUE(d.m_ClampDataArray.empty());
    EXPECT_FALSE(d.LoadInitData(nullptr));
}

TEST_F(MachineDataArchiveTest, DamagedArchiveFailsAndChangesNothing)
{
    CMachineData sample = mdtest::SampleMachineData();
    const auto bytes = mdtest::Store(sample);
    CMachineData d;
    // Recognisable contents, so a load that fails halfway and leaves some values behind is caught
    // by the comparison with the copy.
    d.m_MinAbstand = 5.0;
    d.m_ClampDataArray.push_back(mdtest::SampleClamp(7));
    const CMachineData before = d;
    // Cut inside the tag, the scalars, a clamp record, a string, the lists and the last point.
    for (size_t cut : {size_t(0), size_t(3), size_t(40), size_t(700), bytes.size() / 2, bytes.size() - 1}) {
        // The class entry takes 18 bytes (6 plus 12 letters). A cut at 3 therefore falls into the
        // schema word, and a cut at 40 into the third double, bytes 34 to 41. The last cut takes
        // one byte off the final coordinate.
        mdtest::WriteBytes(dir_ / "MachineInitData_17",
                           std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        EXPECT_FALSE(d.LoadInitData(access_)) << cut;
        EXPECT_NE(d.GetLastLoadMessage().find("MachineInitData_17"), std::string::npos) << d.GetLastLoadMessage();
        EXPECT_TRUE(d == before) << cut;
    }
    // A clamp count that the file cannot hold: the scalars of an empty
    // record, then 0xFFFF and a DWORD count.
    auto empty = MachineDataBytes(CMachineData(), 17);
    // What follows the scalars in an empty record: five empty counts of 2 bytes (clamps, places,
    // address, raster, axis limits), the class entry of CBladeBoundariesArray with 6 plus 21
    // letters, its 4-byte size, and the counts of locked sides and points. That makes 45 bytes, so
    // the file then ends just where the clamp count begins.
    const size_t listBytes = 5 * 2 + (6 + 21) + 4 + 2 + 2;
    ASSERT_GT(empty.size(), listBytes);
    empty.resize(empty.size() - listBytes);
    mdtest::Bytes huge;
    // The word 0xFFFF announces that a 32-bit count follows, here 2147483647 records with no data
    // behind it.
    huge.U16(0xFFFF).I32(0x7FFFFFFF);
    empty.insert(empty.end(), huge.Get().begin(), huge.Get().end());
    mdtest::WriteBytes(dir_ / "MachineInitData_17", empty);
    EXPECT_FALSE(d.LoadInitData(access_));
    EXPECT_TRUE(d == before);
    // A foreign class where the machine data begin.
    mdtest::Bytes foreign;
    // A well-formed class entry, so only the check of the class name can refuse it.
    foreign.NewClass("CAxisBoundaries", 1).F64(1.0);
    mdtest::WriteBytes(dir_ / "MachineInitData_17", foreign.Get());
    EXPECT_FALSE(d.LoadInitData(access_));
    EXPECT_TRUE(d == before);
    // After all that, an intact archive loads.
    mdtest::WriteBytes(dir_ / "MachineInitData_17", bytes);
    // Uses the same object as the failed loads, which shows that they leave nothing behind that
    // blocks a later one.
    EXPECT_TRUE(d.LoadInitData(access_));
    // The preset clamp is gone too: the list is replaced, not added to.
    EXPECT_TRUE(d == ArchivedPart(sample));
}

}  // namespace
