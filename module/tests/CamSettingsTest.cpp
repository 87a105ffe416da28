#include "frame/CamSettings.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/CamRegKey.h"
#include "frame/MachineIdentifier.h"
#include "frame/tests/FrameTestFixture.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "platform/Settings.h"

namespace {

// The entries end in a slash, a backslash or nothing, so the tests see all three forms read back
// alike. There is no Machines section below Directorys: the entry of a single machine has to be
// created by the code under test.
const char* kSettingsXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Settings>
	<Directorys>
		<CAM>
			<Machines>Machines/</Machines>
			<Configuration>Config\</Configuration>
		</CAM>
		<KRV>
			<Templates>Templates/KRV</Templates>
			<System>KRV/System/</System>
			<Help>KRV/Help</Help>
			<Tools>KRV/Tools</Tools>
		</KRV>
	</Directorys>
</Settings>
)";

// A settings file that names only the Help folder.
std::string SettingsWithHelp(const std::string& help)
{
    // The text is inserted without XML escaping, so help must not contain characters such as & or
    // <. Values of equal length give files of equal size, which the tests on rewritten files rely
    // on.
    return "<Settings><Directorys><CAM><Help>" + help + "</Help></CAM></Directorys></Settings>";
}

}  // namespace

class CamSettingsTest : public FrameHostTest {
protected:
    void SetUp() override
    {
        FrameHostTest::SetUp();
        registry_ = dir_ / "Registry.txt";
        SetRegistryValue("cam/");
        WriteFile(dir_ / "cam" / "Settings.xml", kSettingsXml);
        // InitDirectories takes no machine as argument; the tests choose it through this member.
        manager_->m_RealMachine = CMachineIdentifier(8, 1, "Default");
    }
    void TearDown() override
    {
        krv::Settings::Instance().FromText("");
        FrameHostTest::TearDown();
    }
    void SetRegistryValue(const std::string& value)
    {
        // The value goes between the quotes unescaped, so callers must double each backslash as
        // the registry text format demands. A plain slash needs no doubling.
        WriteFile(registry_, "[SOFTWARE\\Halvexo\\Trevan\\Directory]\n\"CAM_CONFIGURATION\"=\"" + value + "\"\n");
        ASSERT_TRUE(krv::Settings::Instance().Load(registry_));
    }
    // Normalised, so that the expected path can be compared as text with the answers, which
    // contain no ".." or doubled separators.
    std::filesystem::path Cam(const std::string& rel) const { return (dir_ / "cam" / rel).lexically_normal(); }

    std::filesystem::path registry_;
};

TEST_F(CamSettingsTest, KeysForMachinesModelsAndCam)
{
    std::string key;
    const CMachineIdentifier krv(8, 1, "Default");
    // Number 5 belongs to one machine, so its key contains model and ID, KRV_Default. Number 10 is
    // shared by the model and has no ID in its key; for the identifier 0, 0 it falls to CAM.
    ASSERT_TRUE(CCamSettings::GetKey(5, key, krv));
    EXPECT_EQ(key, "/Settings/Directorys/Machines/KRV_Default/Configuration");
    ASSERT_TRUE(CCamSettings::GetKey(10, key, krv));
    EXPECT_EQ(key, "/Settings/Directorys/KRV/System");
    ASSERT_TRUE(CCamSettings::GetKey(10, key, CMachineIdentifier(0, 0)));
    EXPECT_EQ(key, "/Settings/Directorys/CAM/System");
    // A number without an entry has no key, and the call says so by its result.
    EXPECT_FALSE(CCamSettings::GetKey(25, key));
    EXPECT_EQ(CCamSettings::GetKey(18), "NcFiles");
}

TEST_F(CamSettingsTest, RegistryValueLosesOneTrailingSeparator)
{
    SetRegistryValue("C:\\\\Data\\\\");
    std::string dir, error;
    ASSERT_TRUE(CCamRegKey().GetDirectory(5, dir, error));
    EXPECT_EQ(dir, "C:\\Data");

    krv::Settings::Instance().FromText("");
    EXPECT_FALSE(CCamRegKey().GetDirectory(5, dir, error));
    EXPECT_EQ(error, "Registry text\n HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvexo\\Trevan\\Directory\\CAM_CONFIGURATION");
}

// The folder of the settings file follows every change of the registry
// stand-in, however it is made.
TEST_F(CamSettingsTest, RegistryValueFollowsEveryChange)
{
    krv::Settings& settings = krv::Settings::Instance();
    // Key and value name come from CCamRegKey itself, so each step changes exactly the value that
    // GetDirectory(5) reads.
    const std::string key = CCamRegKey::GetKeyPath();
    const std::string name = CCamRegKey::GetValueName(5);
    struct Step {
        std::function<void()> change;
        std::optional<std::string> answer;  // nothing: no folder
    };
    // Covers each kind of change: plain and expandable text, deletion, a number in place of text,
    // and replacing the whole content from text or from a file. A number is no folder, so it
    // counts as no answer. The last step gives a relative value, which is completed with the
    // folder of the registry file.
    const Step steps[] = {
        {[&] { settings.SetString(key, name, "/one/"); }, "/one"},
        {[&] { settings.SetExpandString(key, name, "/two"); }, "/two"},
        {[&] { settings.DeleteValue(key, name); }, std::nullopt},
        {[&] { settings.SetString(key, name, "/three"); }, "/three"},
        {[&] { settings.SetDword(key, name, 3); }, std::nullopt},
        {[&] { ASSERT_TRUE(settings.FromText("[" + key + "]\n\"" + name + "\"=\"/four\"\n")); }, "/four"},
        {[&] { SetRegistryValue("cam/"); }, (dir_ / "cam").lexically_normal().string()},
    };
    for (const Step& step : steps) {
        std::string dir, error;
        // Setting and reading a known value first means that an answer remembered from before the
        // change would show up as "/before" in the checks that follow.
        settings.SetString(key, name, "/before");
        ASSERT_TRUE(CCamRegKey().GetDirectory(5, dir, error));
        EXPECT_EQ(dir, "/before");
        step.change();
        EXPECT_EQ(CCamRegKey().GetDirectory(5, dir, error), step.answer.has_value()) << dir;
        if (step.answer) {
            EXPECT_EQ(dir, *step.answer);
        }
    }
}

TEST_F(CamSettingsTest, RelativePathsBelongToTheSettingsFolder)
{
    CCamSettings settings;
    std::string dir;
    // Without a machine, number 1 is read from the CAM section; with a KRV machine, number 10 is
    // read from the KRV section. Both are completed with the folder of Settings.xml, not with the
    // working directory.
    ASSERT_TRUE(settings.GetDirectory(1, dir));
    EXPECT_EQ(dir, Cam("Machines").string());
    ASSERT_TRUE(settings.GetDirectory(10, dir, CMachineIdentifier(8, 1)));
    EXPECT_EQ(dir, Cam("KRV/System").string());
    // A relative path written with backslashes belongs there as well.
    ASSERT_TRUE(settings.GetDirectory(5, dir));
    EXPECT_EQ(dir, Cam("Config").string());
}

TEST_F(CamSettingsTest, RelativeWindowsPathsBelongToTheFileThatNamesThem)
{
    WriteFile(dir_ / "cam" / "Settings.xml",
              "<Settings><Directorys><CAM><Machines>Machines\\Sub\\</Machines><Help>D:\\Help</Help>"
              "<System>\\\\server\\share</System></CAM></Directorys></Settings>");
    CCamSettings settings;
    std::string dir;
    ASSERT_TRUE(settings.GetDirectory(1, dir));
    EXPECT_EQ(dir, Cam("Machines/Sub").string());
    // Paths with a drive letter or a server stay as written.
    ASSERT_TRUE(settings.GetDirectory(3, dir));
    EXPECT_EQ(dir, "D:\\Help");
    ASSERT_TRUE(settings.GetDirectory(10, dir));
    EXPECT_EQ(dir, "\\\\server\\share");

    // The settings file of the registry stand-in: the same rule.
    SetRegistryValue("cam\\\\sub\\\\");
    std::string error;
    ASSERT_TRUE(CCamRegKey().GetDirectory(5, dir, error));
    // Here the base is the folder of the registry file, dir_, whereas entries of Settings.xml
    // start from cam. The folder cam/sub is not created by the test: the call only reports a path.
    EXPECT_EQ(dir, (dir_ / "cam" / "sub").lexically_normal().string());
    SetRegistryValue("cam/sub/");
    ASSERT_TRUE(CCamRegKey().GetDirectory(5, dir, error));
    EXPECT_EQ(dir, (dir_ / "cam" / "sub").lexically_normal().string());
}

// The readers answer what the file holds now, also when it was rewritten in
// place with the same size and time stamp, or became unreadable.
TEST_F(CamSettingsTest, ReadersFollowEveryChangeOfTheFile)
{
    const std::filesystem::path file = dir_ / "cam" / "Settings.xml";
    WriteFile(file, SettingsWithHelp("/aa"));
    // Kept to be put back after each rewrite, so that the time stamp cannot give the change away.
    const auto stamp = std::filesystem::last_write_time(file);
    std::string dir;
    ASSERT_TRUE(CCamSettings().GetDirectory(3, dir));
    EXPECT_EQ(dir, "/aa");
    struct Step {
        std::string text;
        bool ok;
        const char* help;
    };
    // "/aa" and "/bb" give files of equal size, so only the content differs. The broken and the
    // empty file must lead to failure and an empty answer, and the last step shows that a reader
    // recovers from them.
    const Step steps[] = {
        {SettingsWithHelp("/bb"), true, "/bb"}, {SettingsWithHelp("/aa"), true, "/aa"},
        {"<Settings><broken", false, ""},       {"", false, ""},
        {SettingsWithHelp("/cc"), true, "/cc"},
    };
    // One reader lives through all steps, so anything it remembers from an earlier file would show
    // as a wrong answer.
    CCamSettings kept;
    for (const Step& step : steps) {
        WriteFile(file, step.text);
        std::filesystem::last_write_time(file, stamp);
        EXPECT_EQ(kept.GetDirectory(3, dir), step.ok) << step.text;
        // dir still holds the answer of the previous step when the call begins, so a failing call
        // must clear it.
        EXPECT_EQ(dir, step.help) << step.text;
        // None of the texts has a machine entry, so the search must answer false for readable and
        // unreadable files alike.
        EXPECT_EQ(CCamSettings().FindDirectoryMachine(CMachineIdentifier(8, 1)), false) << step.text;
    }
}

// A file read some time after it was written is taken again by its stamp;
// a rewrite in place of the same size and time stamp is still seen.
TEST_F(CamSettingsTest, ReadersFollowARewriteOfAFileReadBefore)
{
    const std::filesystem::path file = dir_ / "cam" / "Settings.xml";
    WriteFile(file, SettingsWithHelp("/aa"));
    const auto stamp = std::filesystem::last_write_time(file);
    // Lets the time stamp grow older before the first read, unlike the test above, which reads
    // right after writing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string dir, written = "/aa";
    CCamSettings kept;
    // A repeated value means a second read without a rewrite in between; a new one is written in
    // place with the old stamp. So "/bb" is first seen after a change and then again from an
    // unchanged file.
    for (const char* help : {"/aa", "/aa", "/bb", "/bb", "/cc"}) {
        if (help != written) {
            WriteFile(file, SettingsWithHelp(help));
            std::filesystem::last_write_time(file, stamp);
            written = help;
        }
        ASSERT_TRUE(kept.GetDirectory(3, dir)) << help;
        EXPECT_EQ(dir, help);
        ASSERT_TRUE(CCamSettings().GetDirectory(3, dir)) << help;
        EXPECT_EQ(dir, help);
    }
    // The reader has just answered "/cc"; once the file is gone it must fail and not repeat that.
    std::filesystem::remove(file);
    EXPECT_FALSE(kept.GetDirectory(3, dir));
}

// The readers follow the registry stand-in to another settings file, and
// back, with the same reader and with new ones.
TEST_F(CamSettingsTest, ReadersFollowTheRegistryToAnotherSettingsFile)
{
    WriteFile(dir_ / "cam" / "Settings.xml", SettingsWithHelp("/aa"));
    // The relative entry starts from the folder of its own file: other/../Help is dir_/Help. Were
    // it completed with the folder used before, the result would happen to be the same, so the
    // check of GetFile() below tells the two files apart.
    WriteFile(dir_ / "other" / "Settings.xml", SettingsWithHelp("../Help/"));
    CCamSettings kept;
    const std::pair<const char*, std::string> steps[] = {
        {"cam/", "/aa"},
        {"other/", (dir_ / "Help").string()},
        {"cam/", "/aa"},
    };
    // Going back to cam in the third step shows that the answer from the other file is not kept
    // either.
    for (const auto& [registry, help] : steps) {
        SetRegistryValue(registry);
        std::string dir;
        ASSERT_TRUE(kept.GetDirectory(3, dir)) << registry;
        EXPECT_EQ(dir, help);
        ASSERT_TRUE(CCamSettings().GetDirectory(3, dir)) << registry;
        EXPECT_EQ(dir, help);
        EXPECT_EQ(CCamSettings().GetFile(), (dir_ / registry / "Settings.xml").lexically_normal().string());
    }
}

// A machine whose ID is no bare name gets no folder and no entry.
TEST_F(CamSettingsTest, MachineIdThatIsNoBareNameIsRefused)
{
    // The template folder is there, so CreateMachineDirectories cannot fail for lack of it and the
    // refusal must come from the ID.
    std::filesystem::create_directories(Cam("Templates/KRV/Configuration"));
    const CMachineIdentifier bad(8, 1, "x/../../../escape");  // Machines/KRV_x/../../.. is dir_
    std::string key;
    EXPECT_FALSE(CCamSettings::GetKey(5, key, bad));
    EXPECT_FALSE(bad.CreateMachineDirectories());
    EXPECT_FALSE(CCamSettings().AddDirectory(5, "/x", bad));
    EXPECT_FALSE(CCamSettings().FindDirectoryMachine(bad));
    // Compared with the whole initial text: a refused AddDirectory must not even rewrite the file
    // in another layout.
    EXPECT_EQ(ReadFile(dir_ / "cam" / "Settings.xml"), kSettingsXml);
    // Used as a path, the ID would go from cam/Machines/KRV_x up three levels to dir_ and create
    // escape there, outside the CAM folder.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "escape"));
    EXPECT_FALSE(std::filesystem::exists(Cam("Machines/KRV_x")));
}

TEST_F(CamSettingsTest, SetDirectoryStoresTrailingSeparatorAndReadsWithout)
{
    CCamSettings settings;
    const CMachineIdentifier krv(8, 1);
    // The entry has to be added first, because SetDirectory changes existing entries only.
    ASSERT_TRUE(settings.AddDirectory(18, "D:\\Nc", krv));
    ASSERT_TRUE(settings.SetDirectory(18, "D:\\Nc2", krv));
    // The file holds the path with a closing backslash although it was passed without one;
    // GetDirectory removes it again, so callers get back what they passed.
    EXPECT_NE(ReadFile(dir_ / "cam" / "Settings.xml").find("<NcFiles>D:\\Nc2\\</NcFiles>"), std::string::npos);
    std::string dir;
    ASSERT_TRUE(settings.GetDirectory(18, dir, krv));
    EXPECT_EQ(dir, "D:\\Nc2");
    EXPECT_FALSE(settings.SetDirectory(6, "", krv));
    EXPECT_FALSE(settings.SetDirectory(9, "/x", krv));  // no such entry: nothing is created
}

TEST_F(CamSettingsTest, InitDirectoriesCreatesTheMachineFromItsTemplate)
{
    // The machine's configuration folder is filled from this template; without it the start-up
    // fails, as the next test shows.
    WriteFile(Cam("Templates/KRV/Configuration/SYSTEM_DATA.TXT"), "Version Variablen-Datei = 2.0\n");
    std::filesystem::create_directories(Cam("KRV/System"));
    CGlobalMachineAccess_Krv access;
    ASSERT_TRUE(access.InitDirectories());
    EXPECT_EQ(access.m_strDirKonfiguration, Cam("Machines/KRV_Default/Configuration").string());
    EXPECT_EQ(access.m_strDirNcFiles, Cam("Machines/KRV_Default/NCFiles").string());
    EXPECT_EQ(access.m_strDirSystem, Cam("KRV/System").string());
    EXPECT_EQ(access.m_strDirHelp, Cam("KRV/Help").string());
    EXPECT_EQ(access.m_strDirTools, Cam("KRV/Tools").string());
    EXPECT_EQ(access.m_strDirTemplates, Cam("Templates/KRV").string());
    EXPECT_TRUE(std::filesystem::exists(Cam("Machines/KRV_Default/Configuration/SYSTEM_DATA.TXT")));
    EXPECT_TRUE(std::filesystem::is_directory(Cam("Machines/KRV_Default/NCFiles")));
    // The entry was made for the ID "Default" and is found with an identifier that gives no ID, so
    // the two mean the same machine.
    EXPECT_TRUE(CCamSettings().FindDirectoryMachine(CMachineIdentifier(8, 1)));

    // Once the entry exists, a second start-up reads it without copying again.
    std::filesystem::remove(Cam("Machines/KRV_Default/Configuration/SYSTEM_DATA.TXT"));
    // The copied file was removed just before, so it would reappear if the second start-up copied
    // the template again.
    CGlobalMachineAccess_Krv again;
    ASSERT_TRUE(again.InitDirectories());
    EXPECT_FALSE(std::filesystem::exists(Cam("Machines/KRV_Default/Configuration/SYSTEM_DATA.TXT")));
}

TEST_F(CamSettingsTest, InitDirectoriesFailsWithoutItsDirectories)
{
    {
        // No template: the machine's entry cannot be made.
        CGlobalMachineAccess_Krv access;
        EXPECT_FALSE(access.InitDirectories());
        EXPECT_TRUE(access.m_strDirKonfiguration.empty());
        // The user gets exactly one message about the missing template, not one for each folder
        // that depends on it.
        EXPECT_EQ(window_.CountOf(1062), 1u);  // 526: template missing
    }
    {
        // Not a machine in the sense of IsMachine.
        manager_->m_RealMachine = CMachineIdentifier(8, 0);
        CGlobalMachineAccess_Krv access;
        EXPECT_FALSE(access.InitDirectories());
    }
    {
        // A settings file that cannot be read.
        manager_->m_RealMachine = CMachineIdentifier(8, 1);
        WriteFile(dir_ / "cam" / "Settings.xml", "<Settings><broken");
        CGlobalMachineAccess_Krv access;
        EXPECT_FALSE(access.InitDirectories());
        EXPECT_TRUE(access.m_strDirSystem.empty());
    }
    {
        // The entry exists but one of the six directories is missing.
        WriteFile(dir_ / "cam" / "Settings.xml",
                  "<Settings><Directorys><KRV><System>/s</System></KRV><Machines><KRV_Default>"
                  "<Configuration>/c/</Configuration></KRV_Default></Machines></Directorys></Settings>");
        CGlobalMachineAccess_Krv access;
        EXPECT_FALSE(access.InitDirectories());
        // The folders that were found are filled in although the call fails, so a member that is
        // not empty does not mean that the start-up succeeded.
        EXPECT_EQ(access.m_strDirKonfiguration, "/c");
        EXPECT_EQ(access.m_strDirSystem, "/s");
    }
}

TEST_F(CamSettingsTest, ConcurrentMachineEntriesAreAllKept)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // i is captured by value because the loop goes on while the threads run. Each thread has
        // its own CCamSettings, but all of them change the same Settings.xml; reading, adding and
        // writing must not be interleaved, or one thread would overwrite the entry of another.
        threads.emplace_back([i] {
            CCamSettings settings;
            const CMachineIdentifier machine(8, 1, "M" + std::to_string(i));
            EXPECT_TRUE(settings.AddDirectory(5, "/conf/" + std::to_string(i), machine));
        });
    }
    // All writers must have finished before the entries are read back.
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 8; ++i) {
        CCamSettings settings;
        std::string dir;
        // Each ID has its own entry, so a lost or mixed-up write can be told by its number: M3
        // must give /conf/3.
        EXPECT_TRUE(settings.GetDirectory(5, dir, CMachineIdentifier(8, 1, "M" + std::to_string(i)))) << i;
        EXPECT_EQ(dir, "/conf/" + std::to_string(i));
    }
}
