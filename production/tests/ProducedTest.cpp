// The produced-bar log: daily file, entries of finished parts and bars,
// damaged files set aside, concurrent reports.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "machine/WorkInfo.h"
#include "production/Produced.h"

namespace fs = std::filesystem;

namespace {

// Builds a moment from local calendar values: std::tm counts years from 1900 and months from 0, so
// 2024, 3, 7 becomes 124, 2, 7. With tm_isdst at -1, mktime itself decides about daylight saving,
// and the expected local time texts hold in any time zone.
std::time_t LocalMoment(int y, int mo, int d, int h, int mi, int s)
{
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

class ProducedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep test programs that run side by side out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("krv-produced-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        now_ = LocalMoment(2024, 3, 7, 10, 15, 0);
        // The clock is set for the whole class CProduced and captures this fixture, so TearDown
        // must take it back before the fixture is destroyed.
        CProduced::SetClock([this] { return now_.load(); });
    }
    void TearDown() override
    {
        CProduced::SetClock(nullptr);
        fs::remove_all(dir_);
    }

    static CWorkInfo Part(const std::string& element, int count)
    {
        CWorkInfo w;
        w.m_strTexte[CWorkInfo::kElementName] = element;
        w.m_strTexte[CWorkInfo::kArtikel] = "ART-1";
        w.m_strTexte[CWorkInfo::kProfilLaenge] = "6000";
        w.m_strTexte[CWorkInfo::kJobName] = "JOB7";
        w.m_strTexte[CWorkInfo::kObjektName] = "House";
        w.m_nElementCount = count;
        w.m_strColor = "RAL9016";
        return w;
    }

    pugi::xml_document Read(const fs::path& file)
    {
        pugi::xml_document doc;
        // An EXPECT and not an ASSERT, because an ASSERT returns without a value and this method
        // has to return the document.
        EXPECT_TRUE(doc.load_file(file.c_str())) << file;
        return doc;
    }

    fs::path dir_;
    // Atomic, because the clock may be read from the reporting threads of the concurrent test.
    std::atomic<std::time_t> now_{0};
};

}  // namespace

TEST_F(ProducedTest, FirstPartOfTheDayCreatesTheFileAndRemovesOldLogs)
{
    const fs::path old = dir_ / "Produced_23_01_01.prd";
    std::ofstream(old) << "<CProduced_Data/>";
    // The write time is set 400 days back from the real clock, not from the fixed one. The second
    // file has a name six days before the fixed day and a fresh write time, so it has to stay.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    const fs::path recent = dir_ / "Produced_24_03_01.prd";
    std::ofstream(recent) << "<CProduced_Data/>";

    ASSERT_TRUE(CProducedMessages::BarNotifyReady(Part("E1", 3), dir_));
    const fs::path file = dir_ / "Produced_24_03_07.prd";
    EXPECT_EQ(CProducedMessages::GetFilename(dir_), file);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(recent));
    pugi::xml_document doc = Read(file);
    pugi::xml_node root = doc.child("CProduced_Data");
    EXPECT_STREQ(root.attribute("ProducedBar_Count").value(), "1");
    EXPECT_STREQ(root.attribute("ProducedProfile_Count").value(), "0");
    pugi::xml_node e = root.child("m_ProducedBarList").child("ProducedBar");
    EXPECT_STREQ(e.attribute("ElementName").value(), "E1");
    EXPECT_STREQ(e.attribute("Job").value(), "JOB7");
    EXPECT_STREQ(e.attribute("Laenge").value(), "6000");
    EXPECT_STREQ(e.attribute("ArtikelNr").value(), "ART-1");
    EXPECT_STREQ(e.attribute("Objekt").value(), "House");
    EXPECT_STREQ(e.attribute("Color").value(), "RAL9016");
    EXPECT_STREQ(e.attribute("ElementCount").value(), "3");
    EXPECT_STREQ(e.attribute("ManualReadyMessage").value(), "false");
    EXPECT_STREQ(e.attribute("TimeOfEndSignal").value(), "07.03.2024  10:15:00");
    // value() gives an empty text for a missing attribute too, so only this check on the attribute
    // itself shows that it was written.
    EXPECT_TRUE(e.attribute("TimeOfStartSignal"));  // set empty, so written
    EXPECT_STREQ(e.attribute("TimeOfStartSignal").value(), "");

    // The same part again updates its end time; another count adds an entry.
    now_ = LocalMoment(2024, 3, 7, 11, 0, 5);
    ASSERT_TRUE(CProducedMessages::BarNotifyReady(Part("E1", 3), dir_));
    ASSERT_TRUE(CProducedMessages::BarNotifyReady(Part("E1", 4), dir_));
    std::optional<CProduced_Data> data = CProduced::Load(file);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->m_ProducedBarList.size(), 2u);
    EXPECT_EQ(data->m_ProducedBarList[0].m_TimeOfEndSignal, "07.03.2024  11:00:05");
    EXPECT_EQ(data->m_nProducedBar_Count, 2);
}

TEST_F(ProducedTest, TheFirstLogOfAnInstallationMakesItsOutputFolder)
{
    // The folder is not created here; the report has to make it before it can write the log.
    const fs::path output = dir_ / "Output";
    ASSERT_TRUE(CProducedMessages::BarNotifyReady(Part("E1", 1), output));
    std::optional<CProduced_Data> data = CProduced::Load(CProducedMessages::GetFilename(output));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_nProducedBar_Count, 1);
}

TEST_F(ProducedTest, FinishedBarReplacesAnOpenEntryAndListsItsBars)
{
    const fs::path file = dir_ / "Produced_24_03_07.prd";
    // Both seeded entries agree in job, name and counts. They differ in their times: the first has
    // an empty end time and is still open, the second was closed at 08:30.
    std::ofstream(file)
        << "<?xml version=\"1.0\"?>\n<CProduced_Data ProducedProfile_Count=\"2\" ProducedBar_Count=\"0\">"
           "<m_ProducedBarList/><m_ProducedProfileList>"
           "<ProducedProfile Job=\"JOB7\" ElementName=\"BAR1\" BG_Count=\"2\" TimeOfStartSignal=\"07.03.2024  "
           "09:00:00\""
           " TimeOfEndSignal=\"\" ElementCount=\"5\" "
           "ManualReadyMessage=\"false\"><m_ProducedBarList/></ProducedProfile>"
           "<ProducedProfile Job=\"JOB7\" ElementName=\"BAR1\" BG_Count=\"2\" TimeOfStartSignal=\"07.03.2024  "
           "08:00:00\""
           " TimeOfEndSignal=\"07.03.2024  08:30:00\" ElementCount=\"5\" "
           "ManualReadyMessage=\"false\"><m_ProducedBarList/></ProducedProfile>"
           "</m_ProducedProfileList></CProduced_Data>";
    CWorkInfo w = Part("BAR1", 5);
    w.m_nBgCount = 2;
    w.m_bManReady = true;
    // The record brings its own end time, 10:00, while the clock stands at 10:15. The entry must
    // show 10:00:00, so the clock does not replace a time that is given.
    w.m_tEndSignal = LocalMoment(2024, 3, 7, 10, 0, 0);
    CBarInfo b;
    // The texts go by position: index 0 is the article number, 1 the position, 2 the UID and 4 the
    // element name, as the checks below read them back.
    b.m_strTexte = {"ART-9", "P3", "UID-77", "", "BAR1-1", ""};
    w.m_BarInfos.push_back(b);
    ASSERT_TRUE(CProducedMessages::ProfileNotifyReady(w, dir_));

    std::optional<CProduced_Data> data = CProduced::Load(file);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->m_ProducedProfileList.size(), 2u);  // the open one went, the closed one stays
    // The closed entry moved up to index 0 when the open one was removed, and the new one was
    // appended behind it.
    const CProduced_Entry& e = data->m_ProducedProfileList[1];
    EXPECT_EQ(e.m_TimeOfEndSignal, "07.03.2024  10:00:00");
    EXPECT_TRUE(e.m_bManReadyMessage);
    EXPECT_EQ(e.m_bgCount, 2);
    EXPECT_FALSE(e.m_Profillaenge.has_value());  // never set: not written
    ASSERT_EQ(e.m_ProducedBarList.size(), 1u);
    EXPECT_EQ(e.m_ProducedBarList[0].m_ElementName, "BAR1-1");
    EXPECT_EQ(e.m_ProducedBarList[0].m_strUID, "UID-77");
    EXPECT_EQ(e.m_ProducedBarList[0].m_strArtikelnummer, "ART-9");
    EXPECT_EQ(e.m_ProducedBarList[0].m_strPosition, "P3");
    EXPECT_EQ(data->m_nProducedProfile_Count, 2);

    // A part of that profile joins its bar list.
    CWorkInfo part = Part("BAR1-2", 1);
    // Written in lower case on purpose: "bar1" must still find the entry "BAR1". The closed entry
    // has the same name, but the part joins the newer one at index 1 and not the list of single
    // bars.
    part.m_strTexte[CWorkInfo::kProfilName] = "bar1";
    ASSERT_TRUE(CProducedMessages::BarNotifyReady(part, dir_));
    data = CProduced::Load(file);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_ProducedProfileList[1].m_ProducedBarList.size(), 2u);
    EXPECT_TRUE(data->m_ProducedBarList.empty());
}

TEST_F(ProducedTest, DamagedLogIsSetAsideAndNeverOverwritten)
{
    const fs::path file = dir_ / "Produced_24_03_07.prd";
    // Three kinds of damage: XML that breaks off, a well-formed file with another root element,
    // and the right root with a count that is not a number.
    const std::string damaged[] = {"<CProduced_Data><m_ProducedBarList>", "<Other/>",
                                   "<CProduced_Data ProducedBar_Count=\"x\"/>"};
    std::vector<fs::path> kept;
    for (const std::string& text : damaged) {
        // Opening the stream truncates the good log of the round before, so each round starts from
        // a damaged file.
        std::ofstream(file) << text;
        ASSERT_TRUE(CProducedMessages::BarNotifyReady(Part("E9", 1), dir_));
        std::optional<CProduced_Data> data = CProduced::Load(file);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->m_ProducedBarList.size(), 1u);  // only the new entry
    }
    for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().filename().string().find("_broken.prd") != std::string::npos)
            kept.push_back(entry.path().filename());
    // The clock stands still, so all three names carry the same second and the later ones need a
    // number. Digits sort before letters: the name with "_2" comes first and the one without a
    // number, which was set aside first, comes last.
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], "Produced_24_03_07_10_15_00_2_broken.prd");
    EXPECT_EQ(kept[2], "Produced_24_03_07_10_15_00_broken.prd");
    std::ifstream first(dir_ / "Produced_24_03_07_10_15_00_broken.prd");
    std::stringstream s;
    s << first.rdbuf();
    // The first file still holds the first damaged text, so the later rounds did not replace it.
    EXPECT_EQ(s.str(), damaged[0]);
}

TEST_F(ProducedTest, ConcurrentReportsLoseNothing)
{
    constexpr int kThreads = 6, kEach = 5;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            // Each thread uses its own names, T0-0 to T5-4, so no report counts as an update of
            // another. The log must end with 6 * 5 = 30 entries; fewer would mean that one thread
            // overwrote what another had written.
            for (int i = 0; i < kEach; ++i)
                CProducedMessages::BarNotifyReady(Part("T" + std::to_string(t) + "-" + std::to_string(i), 1), dir_);
        });
    for (std::thread& t : threads)
        t.join();
    std::optional<CProduced_Data> data = CProduced::Load(dir_ / "Produced_24_03_07.prd");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_ProducedBarList.size(), static_cast<std::size_t>(kThreads * kEach));
}
