/*
 * Checks how CConfigFile writes, rewrites and reads its text files, using real files under the
 * fixture's dir_. Writes without an explicit path take their directory from
 * manager_->m_strDirMainKonfiguration, so the tests that expect a file there set it before the
 * first write. Results are checked on the raw bytes on disk and, for rewrites, by loading the file
 * into a second CConfigFile. User messages land in window_, where the tests count and read them.
 */
#include "frame/ConfigFile.h"

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include "frame/tests/FrameTestFixture.h"

using ConfigFileTest = FrameHostTest;

TEST_F(ConfigFileTest, DefaultFileHasTheDocumentedLines)
{
    manager_->m_strDirMainKonfiguration = dir_.string();
    CConfigFile config;
    ASSERT_TRUE(config.SchreibeMainKonfiguration());
    const std::string text = ReadFile(dir_ / "MainKonfiguration.txt");
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The umlaut is the single byte C4, not a UTF-8 sequence.
    EXPECT_EQ(text.rfind(";Kommentarzeilen sind mit einem Semikolon in dieser Datei erlaubt\n"
                         ";nach \xC4nderungen in dieser Datei muss QUENDRA neu gestartet werden\n;\n11.0\n;\n",
                         0),
              0u);
    // The newline on both sides makes each entry match a whole line: "REAL_MACHINE_TYPE:01" or a
    // key with a prefix would not pass.
    for (const char* line :
         {"\nREAL_MACHINE_TYPE:0\n", "\nREAL_MACHINE_ID:Default\n", "\nLANGUAGE:Deutsch\n", "\nSOFTWARE_TYPE:buero\n",
          "\nSCAN_RASTER:  0.100\n", "\nZUSAETZLICHE_KOLL_PRUEFUNG_FUER_NC_PROG:1\n", "\nNC_BACKUP_ACTIVATE:1\n",
          "\nMAX NC_BACKUPS:120\n", "\nNCX_MILLING_DISC_WIDTH_CUT:3.500000\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text, config.FormatMainKonfiguration());
}

TEST_F(ConfigFileTest, RewriteKeepsForeignLinesByteForByte)
{
    manager_->m_strDirMainKonfiguration = dir_.string();
    // Mixes what a rewrite must preserve: CRLF endings, an unknown key, and a last line without a
    // line end.
    const std::string original =
        "; my own note\r\n11.0\r\nREAL_MACHINE_TYPE:8\r\nMY_OWN_KEY:keep me\r\nSERIELL_COM_BARCODE_AKTIV:0\r\n"
        "INDEX_SERIELL_COM_BARCODE_AKTIV:0\r\n;trailing comment";
    WriteFile(dir_ / "MainKonfiguration.txt", original);
    CConfigFile config;
    // Type 8 agrees with the line already in the file, so that line is expected back unchanged.
    // The file states no subtype.
    config.m_RealMachine = CMachineIdentifier(8, 1, "Default");
    ASSERT_TRUE(config.SetBarcodeLeser(1, 3));
    const std::string text = ReadFile(dir_ / "MainKonfiguration.txt");
    // The two barcode values change in place and keep their CRLF. The unterminated last comment
    // gains a plain LF, so that appended keys start on a line of their own.
    EXPECT_EQ(text.rfind("; my own note\r\n11.0\r\nREAL_MACHINE_TYPE:8\r\nMY_OWN_KEY:keep me\r\n"
                         "SERIELL_COM_BARCODE_AKTIV:1\r\nINDEX_SERIELL_COM_BARCODE_AKTIV:3\r\n;trailing comment\n",
                         0),
              0u);
    // Keys the file lacked are appended with their comments.
    EXPECT_NE(text.find("\n;Softwareausf\xFChrung buero oder maschine\nSOFTWARE_TYPE:buero\n"), std::string::npos);

    CConfigFile back;
    ASSERT_TRUE(back.LeseMainKonfiguration(dir_ / "MainKonfiguration.txt"));
    EXPECT_EQ(back.m_nSeriellComBarcodeAktiv, 1);
    EXPECT_EQ(back.m_nIndexSeriellComBarcode, 3);
    EXPECT_EQ(back.m_RealMachine.GetType(), 8);
    EXPECT_EQ(back.m_RealMachine.GetSubType(), 1);
}

TEST_F(ConfigFileTest, KeyWrittenTwiceIsReplacedBothTimes)
{
    manager_->m_strDirMainKonfiguration = dir_.string();
    // The second INDEX line holds 2, not 0, so a rewrite that stopped at the first match would
    // leave a stale value behind.
    WriteFile(dir_ / "MainKonfiguration.txt", "11.0\nSERIELL_COM_BARCODE_AKTIV:0\nINDEX_SERIELL_COM_BARCODE_AKTIV:0\n"
                                              "; added by hand\nINDEX_SERIELL_COM_BARCODE_AKTIV:2\n");
    CConfigFile config;
    ASSERT_TRUE(config.SetBarcodeLeser(1, 5));
    const std::string text = ReadFile(dir_ / "MainKonfiguration.txt");
    EXPECT_EQ(text.rfind("11.0\nSERIELL_COM_BARCODE_AKTIV:1\nINDEX_SERIELL_COM_BARCODE_AKTIV:5\n"
                         "; added by hand\nINDEX_SERIELL_COM_BARCODE_AKTIV:5\n",
                         0),
              0u);
    CConfigFile back;
    ASSERT_TRUE(back.LeseMainKonfiguration(dir_ / "MainKonfiguration.txt"));
    EXPECT_EQ(back.m_nIndexSeriellComBarcode, 5);
}

TEST_F(ConfigFileTest, ConcurrentWritersLeaveOneCompleteFile)
{
    manager_->m_strDirMainKonfiguration = dir_.string();
    std::vector<std::thread> threads;
    // Sized before any thread starts, so the elements never move while the threads use them. Each
    // thread works on its own object; what they share is the target file.
    std::vector<CConfigFile> configs(8);
    // The index is captured by value, since the loop variable changes while the threads run.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&configs, i] {
            for (int k = 0; k < 20; ++k)
                configs[static_cast<std::size_t>(i)].SetBarcodeLeser(1, i);
        });
    for (auto& t : threads)
        t.join();
    CConfigFile back;
    ASSERT_TRUE(back.LeseMainKonfiguration(dir_ / "MainKonfiguration.txt"));
    // Which thread writes last is undefined, so any index from 0 to 7 is a valid outcome.
    EXPECT_GE(back.m_nIndexSeriellComBarcode, 0);
    EXPECT_LT(back.m_nIndexSeriellComBarcode, 8);
    // Comparing sizes works whoever wins, because the indices 0 to 7 are all one digit long. A
    // truncated or interleaved file would differ in length.
    EXPECT_EQ(ReadFile(dir_ / "MainKonfiguration.txt").size(), configs[0].FormatMainKonfiguration().size());
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "MainKonfiguration.txt");  // no temporary left behind
}

TEST_F(ConfigFileTest, WithoutDirectoryNothingIsWrittenAndTheUserIsTold)
{
    // The directory is deliberately left unset here.
    CConfigFile config;
    EXPECT_FALSE(config.SchreibeMainKonfiguration());
    ASSERT_EQ(window_.CountOf(1062), 1u);
    EXPECT_NE(window_.Messages()[0].Text().find("badPath"), std::string::npos);
    // A relative path, so this looks in the working directory, where an empty directory name could
    // have led the write.
    EXPECT_FALSE(std::filesystem::exists("MainKonfiguration.txt"));
    EXPECT_FALSE(config.SchreibeMainKonfiguration(dir_ / "missing" / "MainKonfiguration.txt"));
}

TEST_F(ConfigFileTest, AFailedWriteNamesTheFileAndTheSystemsReason)
{
    // A file-size limit of 0 makes the write fail with EFBIG.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. With the signal ignored, the write returns EFBIG
    // instead.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = old;
    // Only the soft limit drops; the hard limit stays, so an unprivileged process can raise it
    // again afterwards.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    manager_->m_strDirMainKonfiguration = dir_.string();
    CConfigFile config;
    // Results are stored and checked only after the limit is restored: a failing ASSERT would
    // return early and leave the limit at 0 for later tests, and it also applies to other files
    // the process writes.
    const bool shown = config.SchreibeMainKonfiguration();
    std::string error;
    const bool quiet = config.SchreibeMainKonfiguration(&error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(shown);
    ASSERT_EQ(window_.CountOf(1062), 1u);
    const std::string file = (dir_ / "MainKonfiguration.txt").string();
    EXPECT_EQ(window_.Messages()[0].Text(), "Failure " + std::string(std::strerror(EFBIG)) + " in File " + file);
    // Without a message box the caller gets the same cause.
    EXPECT_FALSE(quiet);
    // Still 1, so the call with an error string added no message of its own.
    EXPECT_EQ(window_.CountOf(1062), 1u);
    EXPECT_EQ(error, "cannot write " + file + ": " + std::strerror(EFBIG));
}

TEST_F(ConfigFileTest, OldConfigurationVersionsAndKeys)
{
    // badLines is the number of 1062 messages expected while reading text.
    struct Case {
        const char* text;
        bool result;
        bool office;
        int badLines;
    };
    // Bad lines are reported but do not fail the read: in the last case NOCOLON and the empty
    // value of KEY give two messages and still true. Version 2.1 yields false without a message,
    // although its TYPE line is expected to agree with the result. Without a TYPE line, office
    // stays true.
    const Case cases[] = {
        {";c\n2.0\nTYPE:maschine\nSCAN_RASTER:0.25\nLANGUAGE:Englisch\n", true, false, 0},
        {"2.1\nTYPE:buero\n", false, true, 0},
        {"2.0\n\nTYPE:maschine\n", true, false, 1},  // an empty line after the version
        {"1.0\nNOCOLON\nKEY:\n", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Messages accumulate across iterations, so the count must start from zero for each case.
        window_.Clear();
        WriteFile(dir_ / "old" / "Konfiguration.txt", c.text);
        CConfigFile config;
        EXPECT_EQ(config.Lesen((dir_ / "old").string()), c.result);
        EXPECT_EQ(config.m_bBueroVersion, c.office);
        EXPECT_EQ(window_.CountOf(1062), static_cast<std::size_t>(c.badLines));
    }
    CConfigFile config;
    WriteFile(dir_ / "old" / "Konfiguration.txt", cases[0].text);
    ASSERT_TRUE(config.Lesen((dir_ / "old").string()));
    EXPECT_DOUBLE_EQ(config.m_dScanRaster, 0.25);
    EXPECT_EQ(config.m_Language.GetLanguageName(), "Englisch");

    window_.Clear();
    EXPECT_FALSE(CConfigFile().Lesen((dir_ / "nowhere").string()));
    ASSERT_EQ(window_.CountOf(1062), 1u);
    EXPECT_EQ(window_.Messages()[0].Text().rfind("Bad path", 0), 0u);
}

// The machine ID names a folder and an element of "Settings.xml": only a bare
// name is taken, anything else makes the file an error.
TEST_F(ConfigFileTest, MachineIdMustBeABareName)
{
    // Covers path separators, a parent folder, quotes and brackets that would break out of an XML
    // query, a space, and the empty ID.
    for (const char* id : {"x/../../../../../../escape", "..", "a\\b", "a']/x[@b='", "a b", "a\"b", ""}) {
        WriteFile(dir_ / "MainKonfiguration.txt",
                  std::string("11.0\nREAL_MACHINE_TYPE:8\nREAL_MACHINE_ID:") + id + "\n");
        CConfigFile config;
        EXPECT_FALSE(config.LeseMainKonfiguration(dir_ / "MainKonfiguration.txt")) << id;
        // A rejected ID must not reach the object either; it keeps "Default".
        EXPECT_EQ(config.m_RealMachine.GetID(), "Default") << id;
    }
    // Letters, digits, underscore, hyphen and a byte above 7F are accepted. The last literal is
    // split because a hex escape takes as many hex digits as follow, and "e" is one.
    for (const char* id : {"Default", "Halle_2", "KRV-3",
                           "Stra\xDF"
                           "e"}) {
        WriteFile(dir_ / "MainKonfiguration.txt", std::string("11.0\nREAL_MACHINE_ID:") + id + "\n");
        CConfigFile config;
        EXPECT_TRUE(config.LeseMainKonfiguration(dir_ / "MainKonfiguration.txt")) << id;
        EXPECT_EQ(config.m_RealMachine.GetID(), id);
    }
    EXPECT_FALSE(CMachineIdentifier::IsValidKey("x/../y"));
    EXPECT_TRUE(CMachineIdentifier::IsValidKey("Default"));
}
