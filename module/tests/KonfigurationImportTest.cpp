// The import of an older installation's configuration folder: the example
// folder and its source, what each legacy value becomes, the confirmation,
// damaged and missing sources (nothing on disk changes), and the old files
// kept beside the new ones.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include <unistd.h>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturVariable.h"
#include "machine/MachineData_Krv.h"
#include "machine/ToolStockManager_Krv.h"
#include "module/GlobalMachineAccess_Krv.h"
#include "module/ImportKonfiguration_Krv.h"
#include "platform/DirectoryLock.h"
#include "platform/Files.h"
#include "platform/HostWindow.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "tools/LegacyExample.h"

namespace {

namespace fs = std::filesystem;

// Each test runs on a folder tree of its own under the system's temp folder: old_ holds the legacy
// example as the source, conf_ is the target folder of the machine in slot 8, and
// dir_/Configuration takes the main configuration. The import finds its target through the global
// manager, which SetUp replaces and TearDown puts back. Whatever the import tells the host lands
// in window_, where Records and HasRecord look for error records.
class KonfigurationImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // The process id and a random number keep test processes running side by side out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("krv_import_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        old_ = dir_ / "old";
        conf_ = dir_ / "Machines" / "KRV_Default" / "Configuration";
        // Only the main configuration folder is made here. conf_ does not exist yet, so the import
        // has to cope with a missing target, and a test that needs the folder beforehand makes it
        // itself or goes through Write.
        fs::create_directories(dir_ / "Configuration");
        ASSERT_TRUE(krv::legacy::WriteLegacyExample(old_));
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        // The texts are looked up by number, and ImportsTheExample recognises the closing message
        // by its text "Imported.", so the two must be changed together.
        manager_->m_StringTable = {
            {34751, "Import now?"}, {34752, "Cannot read the old configuration."}, {513, "Imported."}};
        manager_->m_strDirMainKonfiguration = (dir_ / "Configuration").string();
        // Nine entries make index 8 valid, the slot that the module entry, the machine identifier
        // and GetMachineData(8) all use.
        manager_->m_MachineModules.resize(9);
        auto access = std::make_unique<CGlobalMachineAccess_Krv>();
        access->m_strDirKonfiguration = conf_.string();
        // The raw pointer is taken before the move below hands ownership to the module entry. It
        // stays usable until TearDown destroys the manager.
        access_ = access.get();
        manager_->m_MachineModules[8] = std::make_unique<CMachineModuleEntry>(8);
        manager_->m_MachineModules[8]->SetMachineAccess(std::move(access));
        manager_->m_RealMachine = CMachineIdentifier(8, 1, "Default");
        manager_->m_MainKonfiguration.m_RealMachine = manager_->m_RealMachine;
        previous_ = g_pGlobalMachineManager;
        g_pGlobalMachineManager = manager_.get();
        krv::SetHostLink(manager_.get());
        // The question before writing is answered with Yes by default, so a test that expects
        // files need not set anything. Tests that must not write answer 7 instead.
        window_.SetDefaultAnswer(krv::kIdYes);
    }

    void TearDown() override
    {
        // The host link and the global pointer are taken off the manager before it is destroyed,
        // so neither is left pointing at a dead object.
        krv::SetHostLink(nullptr);
        g_pGlobalMachineManager = previous_;
        manager_.reset();
        // With an error code remove_all reports a failure here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Picks the error records out of the recorded messages by payload type, in the order they were
    // posted. Messages with another payload or none, such as message boxes, are skipped. The
    // records accumulate until window_.Clear().
    std::vector<CFehlerDaten> Records() const
    {
        std::vector<CFehlerDaten> records;
        for (const auto& m : window_.Messages())
            if (const auto* r = m.PayloadAs<krv::ErrorRecordPayload>())
                records.push_back(r->record);
        return records;
    }
    bool HasRecord(int number) const
    {
        for (const CFehlerDaten& r : Records())
            if (r.m_nFehlerNr == number)
                return true;
        return false;
    }
    // Every file below the folder with its bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        // Covers the whole tree: source, target, main configuration, and with them backups and
        // journals. Two equal snapshots therefore also prove that no helper file was left behind.
        // Folders are not entered, so a newly made empty folder goes unnoticed, and an unreadable
        // file counts as empty.
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_regular_file())
                files[e.path().string()] = krv::ReadFileBytes(e.path()).value_or("");
        return files;
    }
    // The function returns void because ASSERT_TRUE needs that. A failure marks the test as failed
    // but leaves only this function; the calling test runs on.
    static void Write(const fs::path& p, const std::vector<std::uint8_t>& bytes)
    {
        fs::create_directories(p.parent_path());
        ASSERT_TRUE(krv::WriteFileAtomically(p, std::string(bytes.begin(), bytes.end())));
    }
    // Returns the trimmed text after '=' of the first line that starts with the name and a blank.
    // The blank keeps a name from matching a longer one: "TischNullpunkt_Y" does not find the line
    // of "TischNullpunkt_Y_Pos2". A line without '=' comes back whole, because npos + 1 wraps to
    // 0.
    std::string Line(const std::string& name) const
    {
        std::vector<std::string> lines;
        static_cast<void>(krv::ReadAllLines(conf_ / "SYSTEM_DATA.TXT", lines));  // no file: no line
        for (const std::string& l : lines)
            if (l.compare(0, name.size() + 1, name + " ") == 0)
                return krv::Trim(l.substr(l.find('=') + 1));
        return "(missing)";
    }

    fs::path dir_, old_, conf_;
    krv::RecordingHostWindow window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CGlobalMachineManager* previous_ = nullptr;
};

}  // namespace

TEST_F(KonfigurationImportTest, TheExampleFolderIsWrittenFromItsSource)
{
    // The shipped example must equal, byte for byte, what WriteLegacyExample produces. Whoever
    // changes the writer has to regenerate the shipped files as well.
    const fs::path shipped = fs::path(KRV_SOURCE_DIR) / "examples" / "legacy";
    for (const char* name : {"Konfiguration.txt", "Konfiguration_16", "MaschineData_5", "WzVerwaltung_12"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(krv::ReadFileBytes(old_ / name), krv::ReadFileBytes(shipped / name));
    }
}

TEST_F(KonfigurationImportTest, ImportsTheExample)
{
    CImportKonfiguration_Krv import;
    // A folder passed in is used directly; only an empty one makes ImportStarten ask the host. The
    // results are then read back with the classes that load the installation's files, not just
    // compared as text.
    ASSERT_TRUE(import.ImportStarten(old_.string()));
    EXPECT_FALSE(HasRecord(34752));

    // The first machine-variables file.
    EXPECT_EQ(Line("Version Variablen-Datei"), "1.0");
    // The comparison is on text, so the number of decimals is part of the check: two for these
    // variables, but one for MinNullpunktverschiebung below.
    EXPECT_EQ(Line("Max_Fuehrungsbahn_Z_Position"), "650.00");
    EXPECT_EQ(Line("TischNullpunkt_Y_Pos2"), "-340.00");
    EXPECT_EQ(Line("SpannbockNullpunkt_Y"), "-35.00");
    EXPECT_EQ(Line("SpannbockNullpunkt_Z"), "210.00");
    EXPECT_EQ(Line("OffsetFestanschlagAnfang"), "12.50");
    EXPECT_EQ(Line("Anfahr_Kollisionspruefung_Spindel_Profil"), "1.00");
    EXPECT_EQ(Line("MinNullpunktverschiebung"), "-150.0");
    // Searching backwards from position 0 can only match at the very start, so the result 0 means
    // that the file begins with exactly this header and plain "\n" line ends.
    EXPECT_EQ(
        krv::ReadFileBytes(conf_ / "SYSTEM_DATA.TXT")->rfind("/*\n/* Variablen-Datei\n/* Maschinentyp = KRV\n", 0), 0u);

    // The machine data.
    CMachineData_Krv d;
    ASSERT_TRUE(d.Load(access_));
    ASSERT_EQ(d.m_AxisBoundariesArray.size(), 1u);
    EXPECT_EQ(d.m_AxisBoundariesArray[0].m_X_Max_Pos, 7000.0);
    EXPECT_EQ(d.m_AxisBoundariesArray[0].m_A_Min_Pos, -181.0);
    EXPECT_EQ(d.m_AxisBoundariesArray[0].m_A_Max_Pos, 1.0);
    EXPECT_EQ(d.m_Z_SicherheitAbsolut, 450.0);
    EXPECT_EQ(d.m_nClampCount, 4);
    ASSERT_EQ(d.m_ClampDataArray.size(), 4u);
    // The upper limit moves on by 1800 with each block index: for the fourth block, index 3, it is
    // 3 * 1800 + 1500 = 6900, which is still below the X maximum of 7000.
    EXPECT_EQ(d.m_ClampDataArray[3].m_Verschiebposition_Max, 3 * 1800.0 + 1500.0);
    ASSERT_EQ(d.m_MagazinePlaceMainDataArray.size(), 4u);
    EXPECT_EQ(d.m_MagazinePlaceMainDataArray[2].m_AnschlagPos.x, 3600.0);
    EXPECT_EQ(d.m_MagazinePlaceMainDataArray[2].m_nAnschlagTyp, 1);
    // The assigned clamp blocks are zero-based indexes, so 0 to 3 name all four blocks.
    EXPECT_EQ(d.m_MagazinePlaceMainDataArray[2].m_ArrayZugehoerigeSpannboecke, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(d.m_fMaxWzRadiusReduktion, 70.0);
    EXPECT_EQ(d.m_nWzTestgrenze, 4);
    EXPECT_EQ(d.m_nAnzahlBearbeitungsgruppen, 3);
    EXPECT_TRUE(d.m_bVariableSpanneinheitenVorhanden);
    EXPECT_EQ(d.m_fNiederhalter_max_Z_Ueberstand, 0.0);
    EXPECT_EQ(d.m_fNiederhalter_max_Z_Offset, 12.0);
    EXPECT_EQ(d.m_dSchnittoffsetStabende, 30.0);
    EXPECT_EQ(d.m_ByteArrayIpAdresseCNC_Server, (std::vector<std::uint8_t>{127, 0, 0, 1}));
    EXPECT_EQ(d.m_dAufspannung_1_MaxKoll_Z, 220.0);

    // The tool stock: 16 magazine and 4 storage places.
    CToolStockManager_Krv stocks;
    stocks.SetArchiveDirectory(conf_.string());
    ASSERT_TRUE(stocks.Load(1, nullptr));
    CToolStock stock;
    ASSERT_TRUE(stocks.GetToolStock(0, stock));
    EXPECT_EQ(stock.GetToolCount(), 20);
    CToolData tap, locked;
    ASSERT_TRUE(stock.GetToolDataByPlaceNr(6, tap));
    EXPECT_EQ(tap.m_nWzTyp, 5);
    EXPECT_DOUBLE_EQ(tap.m_dSpitzenlaenge, 6.5);
    EXPECT_FALSE(tap.m_ToolPlace.m_bLeer);
    ASSERT_TRUE(stock.GetToolDataByPlaceNr(9, locked));
    EXPECT_TRUE(locked.m_ToolPlace.m_bGesperrt);

    // The main configuration carries the barcode reader.
    const std::string main = krv::ReadFileBytes(dir_ / "Configuration" / "MainKonfiguration.txt").value_or("");
    EXPECT_NE(main.find("SERIELL_COM_BARCODE_AKTIV:1"), std::string::npos);
    EXPECT_NE(main.find("INDEX_SERIELL_COM_BARCODE_AKTIV:2"), std::string::npos);

    bool done = false;
    // The closing message counts only if request, text and the value 64 agree. The failure tests
    // look for the same 64 to show that nothing was reported as done.
    for (const auto& m : window_.Messages())
        done = done || (m.msg == krv::kMessageBoxRequest && m.Text() == "Imported." && m.wParam == 64);
    EXPECT_TRUE(done);
}

TEST_F(KonfigurationImportTest, LegacyValuesAndTheirLimits)
{
    // The safety height is capped at the Z maximum: 450 over 380 becomes 380, while 350 and 300
    // stay. The shift gives the upper limit with one decimal and its negation the lower one: 12.34
    // becomes "12.3" and "-12.3". Zero gives "-0.0", since negating a floating-point zero keeps
    // the sign, and -5 gives "-5.0" and "5.0" without the two being swapped.
    struct Case {
        double safety, zMax, shift;
        double wantSafety;
        const char *wantMax, *wantMin;
    } cases[] = {{450.0, 380.0, 12.34, 380.0, "12.3", "-12.3"},
                 {350.0, 380.0, 0.0, 350.0, "0.0", "-0.0"},
                 {300.0, 600.0, -5.0, 300.0, "-5.0", "5.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.safety);
        CImportKonfiguration_Krv import;
        import.m_SpannbockDaten.resize(1);
        import.m_MaschinenDaten.Wert(6) = c.zMax;
        import.m_MaschinenDaten.Wert(7) = c.safety;
        import.m_MaschinenDaten.Wert(18) = c.shift;
        CMachineData_Krv d;
        // The single clamp block set above is needed: without any, FillMachineData refuses, as the
        // end of this test shows.
        ASSERT_TRUE(import.FillMachineData(d));
        EXPECT_EQ(d.m_Z_SicherheitAbsolut, c.wantSafety);
        const std::vector<std::string> lines = import.VariablenDateiZeilen();
        // Guards the index size() - 2 below, which would wrap around for fewer than two lines.
        ASSERT_GE(lines.size(), 2u);
        // The two shift limits are expected as the last lines, maximum before minimum. A variable
        // appended after them would break this check.
        EXPECT_EQ(lines[lines.size() - 2], FormatVariablenName("MaxNullpunktverschiebung") + c.wantMax);
        EXPECT_EQ(lines.back(), FormatVariablenName("MinNullpunktverschiebung") + c.wantMin);
    }
    // With no clamp blocks there is no usable configuration: the machine data are refused and not
    // a single variable line is produced.
    CImportKonfiguration_Krv noBlocks;
    CMachineData_Krv d;
    EXPECT_FALSE(noBlocks.FillMachineData(d));
    EXPECT_TRUE(noBlocks.VariablenDateiZeilen().empty());
}

TEST_F(KonfigurationImportTest, TakesTheNewestConfigurationArchiveUpToSixteen)
{
    krv::legacy::LegacyExample e = krv::legacy::BuildLegacyExample();
    e.maschinenDaten.Wert(18) = 77.0;
    Write(old_ / "Konfiguration_12",
          krv::legacy::KonfigurationBytes(e.maschinenDaten, 6, e.spannboecke, 4, e.plaetze, 1));
    // The value 99 marks the archive numbered 17, so the check for 77 shows that it was passed
    // over although its number is the highest.
    e.maschinenDaten.Wert(18) = 99.0;
    Write(old_ / "Konfiguration_17",
          krv::legacy::KonfigurationBytes(e.maschinenDaten, 16, e.spannboecke, 16, e.plaetze, 16));
    // Number 16 is within the limit and would win over 12, so it has to go before the choice falls
    // on 12.
    fs::remove(old_ / "Konfiguration_16");
    CImportKonfiguration_Krv import;
    ASSERT_TRUE(import.KonfigurationsArchivLesen(old_.string()));
    EXPECT_EQ(import.m_MaschinenDaten.Wert(18), 77.0);
    // Schema 4 is the one passed for the clamp blocks when archive 12 was built; the example's own
    // archive is no longer there to supply another.
    EXPECT_EQ(import.m_SpannbockDaten.front().m_nSchema, 4u);
}

TEST_F(KonfigurationImportTest, DeclinedImportWritesNothing)
{
    window_.SetDefaultAnswer(7);  // No
    const auto before = Snapshot();
    CImportKonfiguration_Krv import;
    // Declining is not an error: Importieren answers true although it wrote nothing. A caller
    // cannot take true as proof that files exist.
    EXPECT_TRUE(import.Importieren(old_.string()));
    EXPECT_FALSE(fs::exists(conf_ / "SYSTEM_DATA.TXT"));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(KonfigurationImportTest, DamagedOrMissingSourcesChangeNothing)
{
    // An installation with files of its own.
    Write(conf_ / "SYSTEM_DATA.TXT", {'o', 'l', 'd', '\n'});
    // The intact bytes are kept in memory so that the truncating cases can cut them anew. The
    // value() call throws if the example could not be read.
    const std::string archive = krv::ReadFileBytes(old_ / "Konfiguration_16").value();
    const std::string tools = krv::ReadFileBytes(old_ / "WzVerwaltung_12").value();
    struct Case {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"truncated configuration archive",
         [&] { krv::WriteFileAtomically(old_ / "Konfiguration_16", archive.substr(0, archive.size() - 9)); }},
        {"wrong class in the configuration archive",
         [&] {
             // The bytes are an intact archive, but of the machine type, so it is the class check
             // that must refuse them rather than a premature end of file.
             krv::WriteFileAtomically(old_ / "Konfiguration_16", krv::ReadFileBytes(old_ / "MaschineData_5").value());
         }},
        {"truncated tool archive", [&] { krv::WriteFileAtomically(old_ / "WzVerwaltung_12", tools.substr(0, 300)); }},
        {"truncated machine-type archive",
         [&] {
             const std::string typ = krv::ReadFileBytes(old_ / "MaschineData_5").value();
             krv::WriteFileAtomically(old_ / "MaschineData_5", typ.substr(0, typ.size() - 3));
         }},
        {"no machine-type archive", [&] { fs::remove(old_ / "MaschineData_5"); }},
        {"no Konfiguration.txt", [&] { fs::remove(old_ / "Konfiguration.txt"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from a fresh example, so a case fails because of its own damage and
        // not because of the one before.
        fs::remove_all(old_);
        ASSERT_TRUE(krv::legacy::WriteLegacyExample(old_));
        c.damage();
        window_.Clear();
        // Taken after the damage, so that only changes made by the import itself can show up as a
        // difference.
        const auto before = Snapshot();
        CImportKonfiguration_Krv import;
        EXPECT_FALSE(import.Importieren(old_.string()));
        EXPECT_TRUE(HasRecord(34752));
        EXPECT_FALSE(import.GetMeldungen().empty());
        EXPECT_EQ(Snapshot(), before);
        // The failure must be shown in a stop box (16), and the question whether to import (36)
        // must not appear: all sources are checked before the user is asked.
        bool stopBox = false, question = false;
        for (const auto& m : window_.Messages()) {
            stopBox = stopBox || (m.msg == krv::kMessageBoxRequest && m.wParam == 16);
            question = question || (m.msg == krv::kMessageBoxRequest && m.wParam == 36);
        }
        EXPECT_TRUE(stopBox);
        EXPECT_FALSE(question);
    }
}

TEST_F(KonfigurationImportTest, WithoutToolArchiveGoesOnWithoutTools)
{
    fs::remove(old_ / "WzVerwaltung_12");
    // The tool file already in the installation must survive byte for byte. A missing tool archive
    // is only reported and the import goes on, whereas a truncated one, as tested above, stops it.
    Write(conf_ / "ToolStockManager_11", {1, 2, 3});
    CImportKonfiguration_Krv import;
    EXPECT_TRUE(import.Importieren(old_.string()));
    EXPECT_FALSE(import.HasToolArchive());
    EXPECT_TRUE(HasRecord(krv::kErrImportWithoutTools));
    EXPECT_TRUE(fs::exists(conf_ / "SYSTEM_DATA.TXT"));
    EXPECT_EQ(krv::ReadFileBytes(conf_ / "ToolStockManager_11"), std::string("\x01\x02\x03", 3));
}

TEST_F(KonfigurationImportTest, KeepsTheOldFilesBesideTheNewOnes)
{
    Write(conf_ / "SYSTEM_DATA.TXT", {'o', 'l', 'd', '\n'});
    Write(conf_ / "ToolStockManager_11", {9, 9});
    CImportKonfiguration_Krv import;
    ASSERT_TRUE(import.Importieren(old_.string()));
    // Collects the contents of all files matching the pattern, because the part of a backup's name
    // between the file name and ".bak" is not known beforehand.
    const auto kept = [&](const char* pattern) {
        std::vector<std::string> contents;
        for (const fs::path& p : krv::ListFolder(conf_, pattern, krv::ListKind::Files))
            contents.push_back(krv::ReadFileBytes(p).value_or(""));
        return contents;
    };
    EXPECT_EQ(kept("SYSTEM_DATA.TXT.*.bak"), std::vector<std::string>{"old\n"});
    EXPECT_EQ(kept("ToolStockManager_11.*.bak"), std::vector<std::string>{std::string("\x09\x09", 2)});
    EXPECT_NE(krv::ReadFileBytes(conf_ / "SYSTEM_DATA.TXT").value_or(""), "old\n");

    // A second import keeps the first import's files too.
    CImportKonfiguration_Krv again;
    ASSERT_TRUE(again.Importieren(old_.string()));
    // The two backups are the original "old" file and the one written by the first import. Both
    // imports may run within the same second, so a second backup must not overwrite the first.
    EXPECT_EQ(kept("SYSTEM_DATA.TXT.*.bak").size(), 2u);
}

TEST_F(KonfigurationImportTest, AFailingWriteStepIsNotReportedAsDone)
{
    // "SYSTEM_DATA.TXT" cannot be replaced: a folder of that name stands in its place.
    fs::create_directories(conf_ / "SYSTEM_DATA.TXT" / "inside");
    CImportKonfiguration_Krv import;
    EXPECT_FALSE(import.Importieren(old_.string()));
    bool reasonGiven = false;
    for (const CFehlerDaten& r : Records())
        reasonGiven = reasonGiven || (r.m_nFehlerNr == krv::kErrImportWrite &&
                                      r.m_strText1.find("SYSTEM_DATA.TXT") != std::string::npos);
    EXPECT_TRUE(reasonGiven);
    for (const auto& m : window_.Messages())
        EXPECT_FALSE(m.msg == krv::kMessageBoxRequest && m.wParam == 64) << "reported as done";
    // Nothing of a half-built installation is left: what the import wrote is gone again.
    EXPECT_FALSE(fs::exists(conf_ / "MachineData_2.xml"));
    EXPECT_FALSE(fs::exists(conf_ / "ToolStockManager_11"));
    EXPECT_FALSE(fs::exists(dir_ / "Configuration" / "MainKonfiguration.txt"));
    EXPECT_TRUE(fs::is_directory(conf_ / "SYSTEM_DATA.TXT" / "inside"));
}

// A failing import over an existing installation puts its files back as they were.
TEST_F(KonfigurationImportTest, AFailingImportRestoresTheFilesItReplaced)
{
    Write(conf_ / "MachineData_2.xml", {'<', 'o', '/', '>'});
    Write(conf_ / "ToolStockManager_11", {9, 9});
    fs::create_directories(conf_ / "SYSTEM_DATA.TXT" / "inside");
    // Stands in for machine data already in use. A failing import has to leave the object in
    // memory alone as well as the files on disk.
    CMachineData_Krv loaded;  // the machine data the manager hands out
    loaded.m_dAufspannung_1_MaxKoll_Y = 123.0;
    access_->m_pMachineData = &loaded;
    ASSERT_EQ(manager_->GetMachineData(8), &loaded);
    const auto before = Snapshot();
    CImportKonfiguration_Krv import;
    EXPECT_FALSE(import.Importieren(old_.string()));
    // The whole tree is compared, so backups and the journal must be gone too, not only the
    // replaced files restored.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(loaded.m_dAufspannung_1_MaxKoll_Y, 123.0);
    // The object lives on this test's stack and ends before TearDown destroys the access object,
    // so the pointer is cleared first.
    access_->m_pMachineData = nullptr;
}

// An import killed while it wrote left its journal: the next start takes
// back what it made and puts back what it replaced.
TEST_F(KonfigurationImportTest, AKilledImportIsTakenBackAtTheNextStart)
{
    Write(conf_ / "ToolStockManager_11", {1, 1});  // written by the killed import
    Write(conf_ / "ToolStockManager_11.20260101-120000.bak", {9, 9});
    Write(conf_ / "MachineData_2.xml", {'<', 'n', '/', '>'});  // made by it
    Write(dir_ / "elsewhere.txt", {'x'});                      // not its own: left alone
    // One line per file, fields separated by tabs: "1", the file and its backup for a replaced
    // file; "0", the file and an empty field for one newly made.
    const std::string journal = "1\t" + (conf_ / "ToolStockManager_11").string() + "\t" +
                                (conf_ / "ToolStockManager_11.20260101-120000.bak").string() + "\n" + "0\t" +
                                (conf_ / "MachineData_2.xml").string() + "\t\n" + "0\t" +
                                (dir_ / "elsewhere.txt").string() + "\t\n";
    Write(conf_ / ".import-journal", std::vector<std::uint8_t>(journal.begin(), journal.end()));
    std::vector<CFehlerDaten> failures;
    // Two of the three entries are taken back: the replaced tool file and the new machine data.
    // The third names a file outside conf_; it is skipped and not reported as a failure.
    EXPECT_EQ(CImportKonfiguration_Krv::AbgebrochenenImportZuruecknehmen(conf_, failures), 2);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(krv::ReadFileBytes(conf_ / "ToolStockManager_11"), std::string("\x09\x09", 2));
    EXPECT_FALSE(fs::exists(conf_ / "ToolStockManager_11.20260101-120000.bak"));
    EXPECT_FALSE(fs::exists(conf_ / "MachineData_2.xml"));
    EXPECT_TRUE(fs::exists(dir_ / "elsewhere.txt"));
    EXPECT_FALSE(fs::exists(conf_ / ".import-journal"));
    // The journal was removed with the take-back, so a second call finds nothing to do and answers
    // 0.
    EXPECT_EQ(CImportKonfiguration_Krv::AbgebrochenenImportZuruecknehmen(conf_, failures), 0);

    // A finished import leaves no journal.
    CImportKonfiguration_Krv import;
    ASSERT_TRUE(import.Importieren(old_.string()));
    EXPECT_FALSE(fs::exists(conf_ / ".import-journal"));
}

// Legacy data with thousands of clamp blocks or places is refused at once,
// before anything is written.
TEST_F(KonfigurationImportTest, CountsBeyondAnyMachineAreRefused)
{
    krv::legacy::LegacyExample e = krv::legacy::BuildLegacyExample();
    // A copy is needed: assign must not be given a reference to an element of the vector it is
    // overwriting.
    const CSpannbockDaten block = e.spannboecke.front();
    e.spannboecke.assign(5000, block);
    Write(old_ / "Konfiguration_16",
          krv::legacy::KonfigurationBytes(e.maschinenDaten, 16, e.spannboecke, 16, e.plaetze, 16));
    const auto before = Snapshot();
    const auto start = std::chrono::steady_clock::now();
    CImportKonfiguration_Krv import;
    EXPECT_FALSE(import.Importieren(old_.string()));
    // The generous limit catches an import that works through all 5000 blocks at great cost
    // instead of refusing the count.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(HasRecord(34752));
    EXPECT_EQ(Snapshot(), before);
}

// Two imports into one installation: the second one finds it busy and writes nothing.
TEST_F(KonfigurationImportTest, ASecondImportAtOnceIsToldTheInstallationIsBusy)
{
    // SetUp does not create the target folder, and the lock is taken on it. The lock is held until
    // the end of the test, so it covers the whole import.
    fs::create_directories(conf_);
    krv::DirectoryLock held(conf_);
    ASSERT_TRUE(held);
    // Taken while the lock is held, so that anything the lock itself puts on disk is in both
    // snapshots.
    const auto before = Snapshot();
    CImportKonfiguration_Krv import;
    EXPECT_FALSE(import.Importieren(old_.string()));
    EXPECT_EQ(Snapshot(), before);
    bool busy = false;
    for (const std::string& m : import.GetMeldungen())
        busy = busy || m.find("busy") != std::string::npos;
    EXPECT_TRUE(busy);
}

TEST_F(KonfigurationImportTest, AsksTheHostForTheFolder)
{
    std::string title;
    // Plays the host: the folder question is answered through the payload's pointer, with 1 as the
    // sign that a folder was chosen. Every other message, including the question whether to
    // import, gets Yes.
    window_.SetSendHandler([&](const krv::RecordingHostWindow::Message& m) -> intptr_t {
        if (m.msg == kImportFolderQuestionMessage) {
            const auto* q = m.PayloadAs<krv::FolderQuestionPayload>();
            title = q->startFolder;
            *q->answer = old_.string();
            return 1;
        }
        return krv::kIdYes;
    });
    CImportKonfiguration_Krv import;
    EXPECT_TRUE(import.ImportStarten(""));
    // Despite its name, title holds the start folder that the import suggests to the host.
    EXPECT_EQ(title, "C:\\QUENDRA\\_konfiguration_krv");
    EXPECT_TRUE(fs::exists(conf_ / "SYSTEM_DATA.TXT"));

    // A 0 in reply to the folder question means cancelled, and ImportStarten then answers false,
    // unlike a declined import in Importieren.
    window_.SetSendHandler([](const krv::RecordingHostWindow::Message&) -> intptr_t { return 0; });  // cancelled
    CImportKonfiguration_Krv cancelled;
    EXPECT_FALSE(cancelled.ImportStarten(""));
}

// The writing steps and the take-back of a killed import answer their failure
// to the caller, error 34753 naming the file, and post nothing themselves.
TEST_F(KonfigurationImportTest, AFailedWriteComesBackToTheCallerNamingTheFile)
{
    // This leaves the import object filled from all sources while the disk is untouched, so each
    // writing step below can be called on its own.
    window_.SetDefaultAnswer(7);  // No: read every source, write nothing
    CImportKonfiguration_Krv import;
    ASSERT_TRUE(import.Importieren(old_.string()));
    ASSERT_TRUE(import.HasToolArchive());
    struct Case {
        const char* file;
        std::function<krv::Outcome()> step;
    } cases[] = {
        {"SYSTEM_DATA.TXT", [&] { return import.VariablenDateiSchreiben(); }},
        {"MachineData_2.xml", [&] { return import.MaschinendatenSchreiben(); }},
        {"ToolStockManager_11", [&] { return import.WerkzeugeSchreiben(); }},
        {"ToolStockManager_11",
         [&] {
             // The journal names a backup that does not exist, and a folder stands in place of the
             // file, so the take-back cannot succeed. Its first failure is wrapped in an Outcome
             // to pass through the same checks as the writing steps.
             const std::string journal = "1\t" + (conf_ / "ToolStockManager_11").string() + "\t" +
                                         (conf_ / "ToolStockManager_11.20260101-120000.bak").string() + "\n";
             Write(conf_ / ".import-journal", std::vector<std::uint8_t>(journal.begin(), journal.end()));
             std::vector<CFehlerDaten> failures;
             CImportKonfiguration_Krv::AbgebrochenenImportZuruecknehmen(conf_, failures);
             return failures.empty() ? krv::Outcome() : krv::Outcome(failures.front());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::create_directories(conf_ / c.file / "inside");  // a folder stands where the file goes
        window_.Clear();
        const krv::Outcome result = c.step();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.number(), krv::kErrImportWrite);
        EXPECT_EQ(result.error().m_nGruppe, 2);
        EXPECT_NE(result.error().m_strText1.find(c.file), std::string::npos) << result.error().m_strText1;
        // The window was cleared just before the step, so any record here would have been posted
        // by the step itself instead of being left to the caller.
        EXPECT_TRUE(Records().empty());
        // Removes the obstacle so that the next case meets only its own.
        fs::remove_all(conf_ / c.file);
    }
}
