// This model's machine data: the XML file, the fallback to the init archive,
// the repair of old files, the clamp values from the machine variables and
// the highest clamp Z from the clamp contour.

#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "frame/CamXmlData.h"
#include "frame/FehlerDaten.h"
#include "frame/StoerkonturVariable.h"
#include "machine/MachineData_Krv.h"
#include "machine/Spanneinheit.h"
#include "machine/tests/MachineDataTestSupport.h"

namespace {

// Common starting record. The speeds 12, 99 and 11 differ from the repair values, so a test can
// tell whether they were read from the XML file, repaired or left at the default.
CMachineData_Krv WithAxisData()
{
    CMachineData_Krv d;
    // Both lists have the same length, matching what loading an archive builds: one speed record
    // for each axis-limit record.
    d.m_AxisBoundariesArray.resize(2);
    d.m_AxisDataArray.resize(2);
    d.m_AxisDataArray[0].m_X_RapidFeedSpeed = 12.0;
    d.m_AxisDataArray[0].m_A_RapidFeedSpeed = 99.0;
    d.m_AxisDataArray[1].m_X_RapidFeedSpeed = 11.0;
    d.m_ClampDataArray.resize(2);
    // Several tests search the XML text for this number as Value="380", so another member with the
    // same value earlier in the file would mislead them.
    d.m_Z_SicherheitAbsolut = 380.0;
    return d;
}

// Changes only the version number of the data node; the values in the file stay, including those
// that a real file of that version would not have.
void SetDataNodeVersion(const std::filesystem::path& dir, int version)
{
    CCamXmlData xml;
    ASSERT_TRUE(xml.Open(dir, CMachineData::kXmlFileName));
    ASSERT_TRUE(xml.SetDataRootNodeSetVersionNr(CMachineData::kDataNode, version));
    ASSERT_TRUE(xml.Save());
}

// The complete set of names that SetClampValuesFromVariables needs; it fails if one is missing.
CStoerkonturVariableArray ClampVariables()
{
    CStoerkonturVariableArray v;
    v.Add("Spannbockruecken_Y1", 5.0);
    v.Add("Aufspannung_1_Y_Max", 300.0);
    v.Add("Aufspannung_1_Z_Max", 220.0);
    v.Add("SpannbockNullpunkt_Y", -35.0);
    v.Add("SpannbockNullpunkt_Z", 210.0);
    return v;
}

std::unique_ptr<CContourClamp> BoxContour(CSpanneinheit& unit, CGlobalMachineAccess*)
{
    auto contour = std::make_unique<CContourClamp>();
    contour->m_Quader.emplace_back(CVektor(0.0, unit.m_Y_Position, unit.m_Z_Position),
                                   CVektor(100.0, unit.m_Y_Position + 50.0, unit.m_Z_Position + 40.0));
    return contour;
}

// Loads as the set-up does: the load itself posts nothing, its failure
// travels back and is reported by the caller. True when it loaded.
bool LoadAndReport(CMachineData_Krv& d, CGlobalMachineAccess* access, const krv::RecordingHostWindow& window)
{
    // Compared as a difference, so messages that were posted before the load do not disturb the
    // check.
    const std::size_t before = window.Messages().size();
    const krv::Outcome loaded = d.Load(access);
    EXPECT_EQ(window.Messages().size(), before) << "posted from inside the load";
    if (!loaded) {
        // A failure has to carry an error number, since the caller reports from the outcome alone.
        EXPECT_NE(loaded.number(), 0);
        // Only now does the message reach the window, where the tests pick it up through
        // MessageBoxes() or Messages().
        krv::Report(loaded);
    }
    return loaded.ok();
}

}  // namespace

TEST_F(MachineDataHostTest, KrvXmlFileRoundTripAndOldVersionRepair)
{
    CMachineData_Krv written = WithAxisData();
    ASSERT_TRUE(written.CreateXmlFile(access_));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "MachineData_2.xml"));

    CMachineData_Krv read;
    ASSERT_TRUE(read.Load(access_));
    EXPECT_EQ(read.m_Z_SicherheitAbsolut, 380.0);
    ASSERT_EQ(read.m_AxisDataArray.size(), 2u);
    EXPECT_EQ(read.m_AxisDataArray[0].m_X_RapidFeedSpeed, 12.0);  // version 17: nothing repaired

    // A file of version 3 (no axis speeds yet) gets this model's rapid speeds
    // for unit 1 (channel 3), and is written anew.
    SetDataNodeVersion(dir_, 3);
    // The file still contains the written speeds 12, 99 and 11. Because its version is 3 they are
    // not taken over, and the repair starts from default records.
    CMachineData_Krv old;
    ASSERT_TRUE(old.Load(access_));
    ASSERT_EQ(old.m_AxisDataArray.size(), 2u);
    const CAxisData& a = old.m_AxisDataArray[0];
    EXPECT_EQ(a.m_X_RapidFeedSpeed, 55.0);
    EXPECT_EQ(a.m_Y_RapidFeedSpeed, 30.0);
    EXPECT_EQ(a.m_Z_RapidFeedSpeed, 30.0);
    // Neither the 99 from the file nor a repair value: the repair leaves the A axis alone.
    EXPECT_EQ(a.m_A_RapidFeedSpeed, 0.0);  // unchanged
    EXPECT_EQ(a.m_B_RapidFeedSpeed, 167.0);
    EXPECT_EQ(a.m_C_RapidFeedSpeed, 167.0);
    // The second record gets no repair values either, and the 11 in the file is ignored.
    EXPECT_EQ(old.m_AxisDataArray[1].m_X_RapidFeedSpeed, 0.0);
    CCamXmlData xml;
    ASSERT_TRUE(xml.Open(dir_, CMachineData::kXmlFileName));
    // The load itself has put the number back from 3 to 17, so the next load finds nothing to
    // repair.
    EXPECT_EQ(xml.SetDataRootNodeGetVersionNr(CMachineData::kDataNode), 17.0);
}

TEST_F(MachineDataHostTest, KrvLoadFallsBackToTheInitArchive)
{
    CMachineData_Krv archived = WithAxisData();
    archived.m_Z_SicherheitAbsolut = 420.0;
    // With no XML file in the folder the load has to turn to this archive.
    mdtest::WriteBytes(dir_ / "MachineInitData_17", mdtest::Store(archived));

    CMachineData_Krv d;
    ASSERT_TRUE(d.Load(access_));
    EXPECT_EQ(d.m_Z_SicherheitAbsolut, 420.0);
    EXPECT_EQ(d.m_ClampDataArray.size(), 2u);
    ASSERT_EQ(d.m_AxisDataArray.size(), 2u);
    // The archive does not carry speeds, so the 12 set above is lost. The default record then gets
    // this model's 55, as with an old XML file.
    EXPECT_EQ(d.m_AxisDataArray[0].m_X_RapidFeedSpeed, 55.0);
    // The XML file is written from it.
    ASSERT_TRUE(std::filesystem::exists(dir_ / "MachineData_2.xml"));
    CMachineData_Krv again;
    ASSERT_TRUE(again.Load(access_));
    EXPECT_EQ(again.m_Z_SicherheitAbsolut, 420.0);
}

TEST_F(MachineDataHostTest, KrvLoadFailsWithNeitherFileOrABrokenArchive)
{
    CMachineData_Krv d;
    EXPECT_FALSE(LoadAndReport(d, access_, window_));
    // Exactly one box: the failure is reported once, by the caller, and not a second time from
    // inside the load.
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second, 0x30u);
    EXPECT_NE(boxes[0].first.find("MachineInitData_"), std::string::npos);

    // Drops the first box, so the count below covers the second load only.
    window_.Clear();
    // The start of a class entry that breaks off in the middle of the schema word.
    mdtest::WriteBytes(dir_ / "MachineInitData_17", {0xFF, 0xFF, 0x11});
    EXPECT_FALSE(LoadAndReport(d, access_, window_));
    boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second, 0x30u);
    // A failed archive must not leave an XML file behind, as the next load would take that for
    // valid data.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "MachineData_2.xml"));
}

TEST_F(MachineDataHostTest, KrvLoadReportsADamagedXmlFileAsDamagedAndKeepsIt)
{
    CMachineData_Krv written = WithAxisData();
    ASSERT_TRUE(written.CreateXmlFile(access_));
    const std::string whole = mdtest::ReadText(dir_ / "MachineData_2.xml");
    // Half a file has lost its closing tags and is no longer well-formed XML.
    const std::string cut = whole.substr(0, whole.size() / 2);
    mdtest::WriteBytes(dir_ / "MachineData_2.xml", std::vector<std::uint8_t>(cut.begin(), cut.end()));
    // An older archive does not take the damaged file's place.
    CMachineData_Krv archived = WithAxisData();
    // Marks the archive: if 420 turned up in the record, the load would have fallen back to it.
    archived.m_Z_SicherheitAbsolut = 420.0;
    mdtest::WriteBytes(dir_ / "MachineInitData_17", mdtest::Store(archived));

    CMachineData_Krv d;
    EXPECT_FALSE(LoadAndReport(d, access_, window_));
    EXPECT_NE(d.m_Z_SicherheitAbsolut, 420.0);
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].first.find("MachineData_2.xml is damaged"), std::string::npos) << boxes[0].first;
    // The other message, for a folder without any data, would be wrong here: the file exists but
    // cannot be read.
    EXPECT_EQ(boxes[0].first.find("no machine data"), std::string::npos) << boxes[0].first;
    // The damaged file stays byte for byte, so its contents can still be examined or rescued.
    EXPECT_EQ(mdtest::ReadText(dir_ / "MachineData_2.xml"), cut);
}

TEST_F(MachineDataHostTest, KrvLoadFromTheArchiveFailsWhenTheXmlFileCannotBeWritten)
{
    CMachineData_Krv archived = WithAxisData();
    mdtest::WriteBytes(dir_ / "MachineInitData_17", mdtest::Store(archived));
    // A folder where the new XML file belongs.
    std::filesystem::create_directories(dir_ / "MachineData_2.xml" / "inside");
    // The folder is not empty, so a plain remove cannot clear the way for the file.
    CMachineData_Krv d;
    EXPECT_FALSE(LoadAndReport(d, access_, window_));
    // The result is a failure although the record is filled, so a caller must go by the outcome
    // and not by the values.
    EXPECT_EQ(d.m_Z_SicherheitAbsolut, 380.0);  // the record itself was read
    bool reported = false;
    // Looks through all messages, since other payload types may be among them; PayloadAs gives
    // null for those. This failure arrives as an error record, not as a box.
    for (const auto& m : window_.Messages())
        if (const auto* r = m.PayloadAs<krv::ErrorRecordPayload>())
            reported = reported || (r->record.m_nFehlerNr == 34757 &&
                                    r->record.m_strText1.find("MachineData_2.xml") != std::string::npos);
    EXPECT_TRUE(reported);
}

// Needs no folder or window, hence a plain TEST without the host fixture.
TEST(MachineDataKrvTest, ClampValuesFromVariables)
{
    CMachineData_Krv d;
    d.m_ClampDataArray.resize(2);
    CStoerkonturVariableArray vars = ClampVariables();
    ASSERT_TRUE(d.SetClampValuesFromVariables(&vars));
    EXPECT_EQ(d.m_dAnschlagPos_Y1, 5.0);
    EXPECT_EQ(d.m_dAufspannung_1_MaxKoll_Z, 220.0);
    // Looks at the second clamp to show that the zero point goes to the whole list, not just to
    // the first record.
    EXPECT_EQ(d.m_ClampDataArray[1].m_Y_Position, -35.0);
    EXPECT_EQ(d.m_ClampDataArray[1].m_Z_Position, 210.0);

    // Without "Aufspannung_1_Z_Max": the two values before it are written, the clamps keep theirs.
    CStoerkonturVariableArray partial;
    // The values are taken in a fixed order and written as they are found. With 7 and 310 stored,
    // the third lookup fails and ends the call, so the zero points 1 and 2 are never used although
    // they are present.
    partial.Add("Spannbockruecken_Y1", 7.0);
    partial.Add("Aufspannung_1_Y_Max", 310.0);
    partial.Add("SpannbockNullpunkt_Y", 1.0);
    partial.Add("SpannbockNullpunkt_Z", 2.0);
    CMachineData_Krv p;
    p.m_ClampDataArray.resize(1);
    p.m_ClampDataArray[0].m_Y_Position = -9.0;
    EXPECT_FALSE(p.SetClampValuesFromVariables(&partial));
    EXPECT_EQ(p.m_dAnschlagPos_Y1, 7.0);
    EXPECT_EQ(p.m_dAufspannung_1_MaxKoll_Y, 310.0);
    // Stays at its default, as the missing variable belongs to this member.
    EXPECT_EQ(p.m_dAufspannung_1_MaxKoll_Z, 0.0);
    EXPECT_EQ(p.m_ClampDataArray[0].m_Y_Position, -9.0);
}

TEST_F(MachineDataHostTest, KrvLoadAndPrepare)
{
    // LoadAndPrepare takes the clamp values from here, so the variables must be in place before
    // the calls below.
    access_->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>(ClampVariables());
    CMachineData_Krv noClamps;
    ASSERT_TRUE(noClamps.CreateXmlFile(access_));
    CMachineData_Krv d;
    // The file itself can be read; preparing fails because there is no clamp to give the values
    // to.
    EXPECT_FALSE(d.LoadAndPrepare(access_));  // no clamp records

    CMachineData_Krv withClamps = WithAxisData();
    // A mark that shows whether the highest Z was calculated anew or left as loaded.
    withClamps.m_Spannbock_max_Z_Max = 12.0;
    ASSERT_TRUE(withClamps.CreateXmlFile(access_));
    CMachineData_Krv::SetClampContourBuilder(nullptr);
    CMachineData_Krv kept;
    ASSERT_TRUE(kept.LoadAndPrepare(access_));
    EXPECT_EQ(kept.m_Spannbock_max_Z_Max, 12.0);  // no contour builder: as loaded

    // The builder is static and so shared by all records and tests, not tied to one object.
    CMachineData_Krv::SetClampContourBuilder(&BoxContour);
    CMachineData_Krv prepared;
    // The result is kept in a bool so that the builder can be reset first. A failing ASSERT
    // directly on the call would leave the test with BoxContour still set for those that follow.
    const bool ok = prepared.LoadAndPrepare(access_).ok();
    CMachineData_Krv::SetClampContourBuilder(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(prepared.m_ClampDataArray[0].m_Z_Position, 210.0);
    CVektor min, max;
    // Builds the expected contour from the prepared clamp, with its new position. The unit is
    // needed only while building and ends with the lambda.
    std::unique_ptr<CContourClamp> c = [&] {
        CSpanneinheit unit(prepared.m_ClampDataArray[0]);
        return BoxContour(unit, access_);
    }();
    ASSERT_TRUE(c->GetMinMax(min, max));
    EXPECT_EQ(prepared.m_Spannbock_max_Z_Max, max.z);
    EXPECT_NE(prepared.m_Spannbock_max_Z_Max, 12.0);
}

// A machine data file that cannot be read is an error: an older init
// archive does not take its place, and the file stays as it is.
TEST_F(MachineDataHostTest, KrvLoadNamesAValueOffTheMachine)
{
    CMachineData_Krv written = WithAxisData();
    // One place is enough to put the m_AnschlagPos_* keys into the file, where the cases look for
    // them.
    written.m_MagazinePlaceMainDataArray.resize(1);
    ASSERT_TRUE(written.CreateXmlFile(access_));
    const std::filesystem::path file = dir_ / "MachineData_2.xml";
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        // The default-constructed iterator marks the end of the stream. The block closes the file
        // before the cases overwrite it.
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The ends of a range are values a (large) machine can have; beyond
    // them none: the message names the file, the key and the value.
    struct Case {
        const char* key;
        const char* text;
        bool loads;
    };
    // For m_AnschlagPos_X both limits, 20000 and -20000, still load, while 25000 does not. The 8
    // for m_nClampCount loads as well although the file holds two clamp records, so the two are
    // not compared.
    const Case cases[] = {
        {"m_AnschlagPos_X", "20000", true},
        {"m_AnschlagPos_X", "-20000", true},
        {"m_AnschlagPos_X", "-1e6", false},
        {"m_AnschlagPos_X", "25000", false},
        {"m_AnschlagPos_X", "1e308", false},
        {"m_AnschlagPos_Y", "-30000", false},
        {"m_nMaxSpindelDrehzahl", "24000", true},
        {"m_nMaxSpindelDrehzahl", "-5", false},
        {"m_nClampCount", "8", true},
        {"m_nClampCount", "100000", false},
        {"m_dSchnittoffsetStabanfang", "-30", false},
        {"m_dMinSpannlaenge", "1e6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        const std::string key = std::string("Name=\"") + c.key + "\" Value=\"";
        // Takes the first place where the key occurs; the text between begin and the next
        // quotation mark is the old value.
        const std::size_t at = good.find(key);
        ASSERT_NE(at, std::string::npos);
        const std::size_t begin = at + key.size();
        const std::size_t end = good.find('"', begin);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            // Always built from the intact text, so each case has one changed value and no traces
            // of the case before. The stream must close before the load, hence the block.
            out << good.substr(0, begin) + c.text + good.substr(end);
        }
        window_.Clear();
        CMachineData_Krv d;
        EXPECT_EQ(LoadAndReport(d, access_, window_), c.loads);
        if (c.loads)
            continue;
        const auto boxes = MessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().first.find("MachineData_2.xml"), std::string::npos) << boxes.back().first;
        // The value is expected as it is spelled in the file, for example "m_AnschlagPos_X =
        // -1e6", so it can be found there by searching.
        EXPECT_NE(boxes.back().first.find(std::string(c.key) + " = " + c.text), std::string::npos)
            << boxes.back().first;
    }
}

TEST_F(MachineDataHostTest, KrvLoadRefusesADamagedXmlFileAndKeepsIt)
{
    CMachineData_Krv archived = WithAxisData();
    archived.m_Z_SicherheitAbsolut = 420.0;
    mdtest::WriteBytes(dir_ / "MachineInitData_17", mdtest::Store(archived));
    CMachineData_Krv written = WithAxisData();
    ASSERT_TRUE(written.CreateXmlFile(access_));
    const std::filesystem::path file = dir_ / "MachineData_2.xml";
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(good.size(), 200u);
    // The place of m_Z_SicherheitAbsolut. The searched text is 11 characters long, which is the 11
    // skipped in the cases below.
    const std::size_t value = good.find("Value=\"380\"");
    ASSERT_NE(value, std::string::npos);

    struct Fall {
        const char* name;
        std::string inhalt;
    };
    // Three kinds of damage: files that are not complete XML, numbers that cannot be used (nan,
    // abc, and 1e400, which exceeds the range of a double), and numbers that can be read but lie
    // out of range, such as 1e308.
    const Fall faelle[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"garbage", "\x01\x02 not xml at all <<<"},
        {"nan value", good.substr(0, value) + "Value=\"nan\"" + good.substr(value + 11)},
        {"overflow value", good.substr(0, value) + "Value=\"1e400\"" + good.substr(value + 11)},
        {"text value", good.substr(0, value) + "Value=\"abc\"" + good.substr(value + 11)},
        {"huge value", good.substr(0, value) + "Value=\"1e308\"" + good.substr(value + 11)},
        {"value beyond the undefined mark", good.substr(0, value) + "Value=\"-1e8\"" + good.substr(value + 11)},
    };
    for (const Fall& f : faelle) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << f.inhalt;
        }
        window_.Clear();
        CMachineData_Krv d;
        EXPECT_FALSE(LoadAndReport(d, access_, window_)) << f.name;
        // The intact archive with 420 lies ready in each case and must not be used.
        EXPECT_NE(d.m_Z_SicherheitAbsolut, 420.0) << f.name;
        EXPECT_FALSE(MessageBoxes().empty()) << f.name;
        std::ifstream in(file, std::ios::binary);
        const std::string now{std::istreambuf_iterator<char>(in), {}};
        // Neither a repair nor a new file may overwrite the contents, not even when the file is
        // empty.
        EXPECT_EQ(now, f.inhalt) << f.name;
    }
}

// Each way the load fails answers a record with its number and the file; the
// set-up shows a file that cannot be read as a warning box and posts the
// record of one that cannot be written.
TEST_F(MachineDataHostTest, KrvLoadFailureCarriesItsRecord)
{
    using Told = krv::Outcome::Told;
    const std::filesystem::path xml = dir_ / "MachineData_2.xml";
    struct Case {
        const char* what;
        // Sets up the folder for one kind of failure; the loop has removed both files before it
        // runs.
        std::function<void()> prepare;
        // Decides where the loop looks for the words: in the message of a box or in the first
        // detail text of a record.
        Told told;
        std::string words;  // in the box's text, or in the record's first detail
    };
    const Case cases[] = {
        {"no file at all", [] {}, Told::AsBox, "(neither MachineData_2.xml nor MachineInitData_*)"},
        {"a broken archive",
         [&] {
             mdtest::WriteBytes(dir_ / "MachineInitData_17", {0xFF, 0xFF, 0x11});
         },
         Told::AsBox, "Can't read file " + (dir_ / "MachineInitData_17").string()},
        {"a damaged file",
         [&] {
             mdtest::WriteBytes(xml, {'<', 'R', 'o'});
         },
         Told::AsBox, xml.string() + " is damaged"},
        {"a value off the machine",
         [&] {
             CMachineData_Krv written = WithAxisData();
             ASSERT_TRUE(written.CreateXmlFile(access_));
             std::string text = mdtest::ReadText(xml);
             const std::size_t at = text.find("Value=\"380\"");
             ASSERT_NE(at, std::string::npos);
             // Exchanges the 11 characters of the found text, so the file stays well-formed and
             // only one value is off, which gives the "holds 1 values" below.
             text.replace(at, 11, "Value=\"-1e8\"");
             mdtest::WriteBytes(xml, std::vector<std::uint8_t>(text.begin(), text.end()));
         },
         Told::AsBox, xml.string() + " holds 1 values"},
        {"a file that cannot be written",
         [&] {
             CMachineData_Krv archived = WithAxisData();
             mdtest::WriteBytes(dir_ / "MachineInitData_17", mdtest::Store(archived));
             std::filesystem::create_directories(xml / "inside");
         },
         Told::AsRecord, xml.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also clears a folder of that name, which the last case creates. Without this a leftover
        // from one case would decide the outcome of the next.
        std::filesystem::remove_all(xml);
        std::filesystem::remove(dir_ / "MachineInitData_17");
        c.prepare();
        // After prepare, so that messages from writing the files do not count as messages of the
        // load.
        window_.Clear();
        CMachineData_Krv d;
        const krv::Outcome loaded = d.Load(access_);
        // Load only returns the failure; whoever called it decides when to report.
        EXPECT_TRUE(window_.Messages().empty());
        ASSERT_FALSE(loaded);
        // The number is the same for all failures, so they are told apart by the way of telling
        // and the text.
        EXPECT_EQ(loaded.number(), 34757);
        EXPECT_EQ(loaded.told(), c.told);
        const CFehlerDaten& record = loaded.error();
        if (c.told == Told::AsBox) {
            EXPECT_EQ(loaded.boxStyle(), 0x30u);
            EXPECT_NE(record.m_strMeldung.find(c.words), std::string::npos) << record.m_strMeldung;
        } else {
            EXPECT_EQ(record.m_nGruppe, 1);
            EXPECT_NE(record.m_strText1.find(c.words), std::string::npos) << record.m_strText1;
        }
    }
}
