// Machine data record and its XML form.

#include <gtest/gtest.h>

#include "frame/CamXmlData.h"
#include "machine/MachineData.h"
#include "machine/tests/MachineDataTestSupport.h"
#include "platform/Text.h"
#include "platform/Xml.h"
#include "tools/ExampleMachineData.h"

namespace {

// Checks the XML reading and writing of CMachineData against files in the fixture's temporary
// folder. Most tests write the sample record as a complete file, open it again, change the
// document in memory and read it into a record, whose values then show what was read, kept or set
// to a fixed value. Edits made through ReadEdited are not saved, so the file on disk stays as
// written. Expected values come from SampleMachineData, so changing the sample or the order of the
// field table changes numbers here too.
class MachineDataXmlTest : public MachineDataHostTest {
protected:
    // Open and Create get the folder and the base name "MachineData", while the file on disk
    // carries the suffix _2. WriteSample confirms that WriteXmlFile writes to this path.
    std::filesystem::path FilePath() const { return dir_ / "MachineData_2.xml"; }

    // Writes the sample as a complete file.
    void WriteSample()
    {
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(mdtest::SampleMachineData().WriteXmlFile(dir_));
        ASSERT_TRUE(std::filesystem::exists(FilePath()));
    }

    // Opens the file, lets edit change its document, reads it into record.
    template <class Edit>
    bool ReadEdited(CMachineData& record, Edit edit, bool* needUpdate = nullptr)
    {
        CCamXmlData xml;
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function returning bool.
        EXPECT_TRUE(xml.Open(dir_, "MachineData"));
        edit(*xml.GetDocument());
        const bool ok = record.ReadXml(xml);
        // Asked for after ReadXml: the edit changes the version after Open, so only a later step
        // can take the edited version into account.
        if (needUpdate)
            *needUpdate = xml.GetNeedUpdate();
        return ok;
    }

    static void SetDataVersion(pugi::xml_document& doc, const char* version)
    {
        // Sets the version of the data node only. Sections such as CalcWorkTimeMachineData carry a
        // Version of their own, which stays as it is.
        krv::SetAttribute(krv::SelectNode(doc, "/Root/MachineData"), "Version", version);
    }

    static void RemoveKey(pugi::xml_document& doc, const std::string& section, const std::string& key)
    {
        // The scalar values sit in an inner node that is also called MachineData, so section
        // "MachineData" gives /Root/MachineData/MachineData/Data[@Name='m_MinAbstand']. The
        // section may also be a longer path with predicates, down to one list element.
        pugi::xml_node n =
            krv::SelectNode(doc, "/Root/MachineData/" + section + "/Data" + krv::NamePredicate("Name", key));
        // Without this check a misspelled key would remove nothing, and the test would go on with
        // a complete document.
        ASSERT_TRUE(n) << section << " " << key;
        n.parent().remove_child(n);
    }
};

TEST_F(MachineDataXmlTest, FreshRecordHasItsDefaults)
{
    const CMachineData d;
    for (bool v : {d.m_bLeere_BG_Anzeigen, d.m_bBearbeitungslaengeMaschine, d.m_bKollisionskontrolle_WZ_Gegen_Profil,
                   d.m_bBarcodeForRemainder, d.m_bBarCodePrintActive, d.m_bCutRemainderWith90Degrees, d.m_bM960ToM1})
        EXPECT_TRUE(v);
    EXPECT_EQ(d.m_dMaxBreiteEintransport, 0.5);
    EXPECT_EQ(d.m_dMaxProfilKonturToleranz, 2.0);
    EXPECT_EQ(d.m_nAnzahlWerkzeugplaetze, 0);
    EXPECT_FALSE(d.m_bExternBarCodePrinterExist);
    EXPECT_TRUE(d.m_strHersteller.empty());
    EXPECT_TRUE(d.m_ClampDataArray.empty());
    EXPECT_TRUE(d.m_AxisBoundariesArray.empty());
    EXPECT_EQ(d.m_BladeBoundariesArray.GetSize(), 0u);
    EXPECT_EQ(d.m_CalcWorkTimeMachineData, CCalcWorkTimeMachineData());
    // 104 scalar values, 82 of them in the archive before the split depth.
    EXPECT_EQ(krv::MachineDataFields().size(), 104u);
    int archived = 0;
    // A row added to the field table changes the total above, and this count as well if InArchive
    // accepts it. At present 22 scalar values are outside the archive.
    for (const auto& f : krv::MachineDataFields())
        archived += krv::InArchive(f) ? 1 : 0;
    EXPECT_EQ(archived, 82);
}

TEST_F(MachineDataXmlTest, RoundTripGivesEveryValueBackAndIsByteStable)
{
    WriteSample();
    // Kept before anything writes to the file again; both later comparisons are made against these
    // bytes.
    const std::string first = mdtest::ReadText(FilePath());

    CMachineData back;
    ASSERT_TRUE(back.ReadXmlFile(dir_));
    EXPECT_TRUE(back == mdtest::SampleMachineData());
    EXPECT_EQ(back.m_ClampDataArray.size(), 3u);
    EXPECT_EQ(back.m_MagazinePlaceMainDataArray[1].m_ArrayZugehoerigeSpannboecke, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(back.m_strHersteller, mdtest::SampleMachineData().m_strHersteller);  // umlaut kept

    // A new file from the record read back is the same file, byte for byte.
    const auto other = dir_ / "again";
    std::filesystem::create_directories(other);
    ASSERT_TRUE(back.WriteXmlFile(other));
    EXPECT_EQ(mdtest::ReadText(other / "MachineData_2.xml"), first);

    // Writing the values into the opened file again changes nothing either.
    CCamXmlData xml;
    // This takes the other way of writing: WriteXml fills a document that already holds every
    // node. If it appended list elements instead of replacing them, the bytes would differ.
    ASSERT_TRUE(xml.Open(dir_, "MachineData"));
    ASSERT_TRUE(back.WriteXml(xml));
    ASSERT_TRUE(xml.Save());
    EXPECT_EQ(mdtest::ReadText(FilePath()), first);
}

TEST_F(MachineDataXmlTest, FileUsesTheNamesOfTheFormat)
{
    WriteSample();
    pugi::xml_document doc;
    // Loaded without CMachineData's own reader, so a name that writer and reader both got wrong in
    // the same way would still be noticed.
    ASSERT_TRUE(krv::LoadXmlFile(doc, FilePath()));
    const pugi::xml_node root = doc.document_element();
    EXPECT_STREQ(root.name(), "Root");
    EXPECT_EQ(krv::GetAttribute(root, "Name"), "Maschinendaten");
    const pugi::xml_node data = krv::SelectNode(doc, "/Root/MachineData");
    EXPECT_EQ(krv::GetAttribute(data, "Name"), "allgemeine Machinendaten");
    EXPECT_EQ(krv::GetAttribute(data, "Version"), "17.0");
    struct Case {
        const char* path;
        const char* value;
    };
    // Scalars follow from the position i in the field table: doubles are 1000.25 + i, so 1000.25
    // is position 0, and ints are 100 + i, so 128 is position 28. A row inserted ahead of them
    // shifts these values. List elements are named by their index from 0: clamp 1 has the vertical
    // extent 120 + 1 = 121. One third is written with 17 significant digits, enough to read the
    // same double back.
    const Case cases[] = {
        {"MachineData/Data[@Name='m_Z_SicherheitAbsolut']", "1000.25"},
        {"MachineData/Data[@Name='m_nMagazinPlaceCount']", "128"},
        {"MachineData/Data[@Name='m_bExternBarCodePrinterExist']", "true"},
        {"ClampDataArray/Data[@Name='Size']", "3"},
        {"ClampDataArray/ClampData[@Name='1']/Data[@Name='m_AusdehnungVertikalerSpanner.m_fz']", "121"},
        {"ClampDataArray/ClampData[@Name='2']/Data[@Name='m_nSpannbockRuecken_Y_Nr']", "2"},
        {"MagazinePlaceMainDataArray/MagazinePlaceMainData[@Name='1']/ArrayZugehoerigeSpannboecke/"
         "ZugehoerigeSpannboecke[@Name='2']/Data[@Name='Spannbock']",
         "2"},
        {"MagazinePlaceMainDataArray/MagazinePlaceMainData[@Name='0']/Data[@Name='m_AnschlagPos_X']", "-12.5"},
        {"ByteArrayIpAdresseCNC_Server/IpAdresseCNC_Server[@Name='0']/Data[@Name='IpAdresseCNC_Server']", "127"},
        {"ArraySpannraster/Spannraster[@Name='1']/Data[@Name='Spannraster']", "62.5"},
        {"AxisBoundariesArray/AxisBoundaries[@Name='0']/Data[@Name='m_A_Min_Pos']", "-90"},
        {"AxisDataArray/AxisData[@Name='0']/Data[@Name='m_C_RapidFeedSpeed']", "167"},
        {"BladeBoundariesArray/Data[@Name='m_dVersion']", "1.5"},
        {"BladeBoundariesArray/BladeBoundaries[@Name='1']/Data[@Name='m_MaxRotateSpeed']", "3200"},
        {"ArrayIndexSeitenAutoSperren/IndexSeitenAutoSperren[@Name='1']/Data[@Name='IndexSeitenAutoSperren']", "4"},
        {"VektorTischpositionen/Tischposition[@Name='1']/Data[@Name='Z']", "0.33333333333333331"},
        {"CalcWorkTimeMachineData/Data[@Name='m_bCalcWorkTiomeOnCheckCycle']", "true"},
    };
    for (const Case& c : cases) {
        const pugi::xml_node n = krv::SelectNode(data, c.path);
        ASSERT_TRUE(n) << c.path;
        EXPECT_EQ(krv::GetAttribute(n, "Value"), c.value) << c.path;
    }
    EXPECT_EQ(krv::GetAttribute(krv::SelectNode(data, "AxisDataArray/AxisData[@Name='1']"), "Version"), "1.0");
    EXPECT_EQ(krv::GetAttribute(krv::SelectNode(data, "CalcWorkTimeMachineData"), "Version"), "2.0");
}

// Keys newer than a document are not read from it even when present.
TEST_F(MachineDataXmlTest, VersionGatedKeysAreReadFromTheirVersionOn)
{
    WriteSample();
    struct Gate {
        const char* key;
        int from;
    };
    // Each key is paired with the first document version from which it is read. At version 11, for
    // example, the keys from 5 to 10 are read and those from 12 to 17 are not.
    const Gate gates[] = {{"m_bDetailierte_3D_Werkzeugansicht", 5},
                          {"m_dSkewAngle_B", 6},
                          {"m_dMaxBreiteEintransport", 7},
                          {"m_dOffset_2_Trennschnitte", 8},
                          {"m_dMaxProfilKonturToleranz", 9},
                          {"m_bDeepHoleCycleActive", 10},
                          {"m_bBarcodeForRemainder", 12},
                          {"m_bBarCodePrintActive", 14},
                          {"m_bCutRemainderComplete", 15},
                          {"m_bCutRemainderWith90Degrees", 15},
                          {"m_bM960ToM1", 16},
                          {"m_bExternBarCodePrinterExist", 17}};
    const CMachineData sample = mdtest::SampleMachineData();
    const CMachineData fresh;
    // 4 lies below every gate and 17 reaches them all; 9, 14 and 16 fall exactly on a gate, and 11
    // lies between two.
    for (int version : {4, 9, 11, 14, 16, 17}) {
        // A new record for each version, so that a key that is not read still shows its default.
        CMachineData d;
        bool needUpdate = false;
        ASSERT_TRUE(ReadEdited(
            d, [&](pugi::xml_document& doc) { SetDataVersion(doc, krv::Format("%d.0", version).c_str()); },
            &needUpdate));
        EXPECT_EQ(needUpdate, version < 17) << version;
        // This value has no gate and must arrive at each of the versions.
        EXPECT_EQ(d.m_Z_SicherheitAbsolut, sample.m_Z_SicherheitAbsolut);
        for (const Gate& g : gates) {
            const krv::MachineDataField* f = mdtest::FindField(g.key);
            ASSERT_NE(f, nullptr) << g.key;
            const bool expectRead = version >= g.from;
            // The member pointers differ in type, so the visitor compares each field in its own
            // type. Checking against both records works only because the sample differs from the
            // default in every gated field.
            const bool equalsSample = std::visit([&](auto m) { return d.*m == sample.*m; }, f->member);
            const bool equalsFresh = std::visit([&](auto m) { return d.*m == fresh.*m; }, f->member);
            EXPECT_EQ(equalsSample, expectRead) << g.key << " version " << version;
            EXPECT_EQ(equalsFresh, !expectRead) << g.key << " version " << version;
        }
    }
}

TEST_F(MachineDataXmlTest, VersionThreeHasNoAxisSpeedsAndNoWorkTimeData)
{
    WriteSample();
    CMachineData d;
    // The file holds 30 for this value, so 99 survives only if the section is skipped.
    d.m_CalcWorkTimeMachineData.m_TimeLoadCycle = 99.0;
    ASSERT_TRUE(ReadEdited(d, [](pugi::xml_document& doc) { SetDataVersion(doc, "3.0"); }));
    ASSERT_EQ(d.m_AxisBoundariesArray.size(), 2u);
    ASSERT_EQ(d.m_AxisDataArray.size(), 2u);
    // The list still gets its two entries, but they hold the constructor's values and not the
    // speeds from the file.
    EXPECT_EQ(d.m_AxisDataArray[0], CAxisData());
    EXPECT_EQ(d.m_AxisDataArray[1], CAxisData());
    EXPECT_EQ(d.m_CalcWorkTimeMachineData.m_TimeLoadCycle, 99.0);
    EXPECT_FALSE(d.m_CalcWorkTimeMachineData.m_CalcWorktimeActive);
}

TEST_F(MachineDataXmlTest, MissingKeysKeepTheirValueOrTakeTheirFixedValue)
{
    WriteSample();
    CMachineData d;
    // These values differ from what a missing key is expected to give, so keeping and replacing
    // can be told apart: m_MinAbstand must stay 7, while 3 must become 0 and the first false must
    // become true. The check-cycle switch is true in the file and must stay false.
    d.m_MinAbstand = 7.0;
    d.m_eBeiUeberlaengen = 3;
    d.m_bBearbeitungslaengeMaschine = false;
    d.m_CalcWorkTimeMachineData.m_bCalcWorkTiomeOnCheckCycle = false;
    ASSERT_TRUE(ReadEdited(d, [](pugi::xml_document& doc) {
        for (const char* key : {"m_MinAbstand", "m_nAnzahlWerkzeugplaetze", "m_nAnzahlMagazinplaetze",
                                "m_eBeiUeberlaengen", "m_bBearbeitungslaengeMaschine"})
            RemoveKey(doc, "MachineData", key);
        RemoveKey(doc, "ClampDataArray/ClampData[@Name='0']", "m_X_Kontur");
        // A work-time section of version 1.0 does not carry the check-cycle switch.
        krv::SetAttribute(krv::SelectNode(doc, "/Root/MachineData/CalcWorkTimeMachineData"), "Version", "1.0");
    }));
    EXPECT_EQ(d.m_MinAbstand, 7.0);
    // A fresh record has 0 here, so 16 can only come from the reader's handling of the missing
    // key.
    EXPECT_EQ(d.m_nAnzahlWerkzeugplaetze, 16);
    EXPECT_EQ(d.m_nAnzahlMagazinplaetze, 16);
    EXPECT_EQ(d.m_eBeiUeberlaengen, 0);
    EXPECT_TRUE(d.m_bBearbeitungslaengeMaschine);
    EXPECT_EQ(d.m_ClampDataArray[0].m_X_Kontur, 0.0);  // a new element keeps its default
    EXPECT_EQ(d.m_ClampDataArray[0].m_X_Kollision, 110.0);
    EXPECT_FALSE(d.m_CalcWorkTimeMachineData.m_bCalcWorkTiomeOnCheckCycle);
    // The older section version leaves out the check-cycle switch only; this value is still read.
    EXPECT_TRUE(d.m_CalcWorkTimeMachineData.m_CalcWorktimeActive);
}

TEST_F(MachineDataXmlTest, ListSizeThatCannotBeRightLeavesTheRecordUnchanged)
{
    WriteSample();
    // One size is negative; the other fits a 32-bit int but is far beyond the two elements the
    // file holds.
    for (const char* size : {"-1", "2000000000"}) {
        CMachineData d = mdtest::SampleMachineData();
        // The file has another value for this field. A reader that filled the scalars before it
        // met the bad size would overwrite -5, so reading has to be all or nothing.
        d.m_MinAbstand = -5.0;
        const CMachineData before = d;
        EXPECT_FALSE(ReadEdited(d, [&](pugi::xml_document& doc) {
            krv::SetAttribute(krv::SelectNode(doc, "/Root/MachineData/AxisBoundariesArray/Data[@Name='Size']"), "Value",
                              size);
        })) << size;
        EXPECT_TRUE(d == before) << size;
    }
}

TEST_F(MachineDataXmlTest, DocumentWithoutDataNodeIsNotRead)
{
    CCamXmlData xml;
    ASSERT_TRUE(xml.Create(dir_, "MachineData", "Maschinendaten"));
    CMachineData d;
    d.m_MinAbstand = 3.0;
    EXPECT_FALSE(d.ReadXml(xml));
    // WriteXml fails as well; it does not create the data node itself.
    EXPECT_FALSE(d.WriteXml(xml));
    EXPECT_EQ(d.m_MinAbstand, 3.0);
}

TEST_F(MachineDataXmlTest, CopyTakesEverythingAndSelfCopyKeepsIt)
{
    const CMachineData sample = mdtest::SampleMachineData();
    CMachineData d;
    d.Copy(sample);
    EXPECT_TRUE(d == sample);
    // A copy that emptied its own lists before taking over the source's would lose them here.
    d.Copy(d);
    EXPECT_TRUE(d == sample);
    // Changes a list nested inside a list element. If it were shared, the sample would change
    // along with it and the two would still be equal.
    d.m_MagazinePlaceMainDataArray[0].m_ArrayZugehoerigeSpannboecke.push_back(9);
    EXPECT_FALSE(d == sample);  // lists are copied, not shared
}

}  // namespace

// ---- the example installation's machine data ---------------------------------

TEST_F(MachineDataXmlTest, ExampleFileIsWrittenFromItsValuesAndWritesBackUnchanged)
{
    const std::filesystem::path shipped =
        std::filesystem::path(KRV_SOURCE_DIR) / "examples/krv/Machines/KRV_Default/Configuration/MachineData_2.xml";
    const std::string original = mdtest::ReadText(shipped);
    // ReadText gives an empty string for a file it cannot read, so this reports a wrong path
    // before any comparison.
    ASSERT_FALSE(original.empty()) << shipped;

    // The shipped file is what the example's values give.
    CMachineData_Krv example;
    krv::example::FillExampleMachineData(example);
    ASSERT_TRUE(example.WriteXmlFile(dir_));
    EXPECT_EQ(mdtest::ReadText(FilePath()), original) << "regenerate with tools/WriteExampleMachineData";

    // Read as it is shipped: nothing to update, and written back byte for byte.
    std::filesystem::copy_file(shipped, FilePath(), std::filesystem::copy_options::overwrite_existing);
    CMachineData read;
    // Starts as true, so the false expected below must come from the read.
    bool needUpdate = true;
    // The empty edit leaves the document as shipped; the copy above has replaced the file
    // generated from the example's values.
    ASSERT_TRUE(ReadEdited(
        read, [](pugi::xml_document&) {}, &needUpdate));
    EXPECT_FALSE(needUpdate);
    // The cast limits the comparison to the CMachineData part, which is all that was read.
    EXPECT_TRUE(read == static_cast<const CMachineData&>(example));
    CCamXmlData xml;
    ASSERT_TRUE(xml.Open(dir_, "MachineData"));
    ASSERT_TRUE(read.WriteXml(xml));
    ASSERT_TRUE(xml.Save());
    EXPECT_EQ(mdtest::ReadText(FilePath()), original);
}
