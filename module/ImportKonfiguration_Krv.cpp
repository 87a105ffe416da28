#include "module/ImportKonfiguration_Krv.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "foundation/FileHelpers.h"
#include "foundation/Helpers.h"
#include "frame/CamSettings.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "frame/SystemDataMaintenance.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/ToolStockManager_Krv.h"
#include "platform/Archive.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "frame/MachineIdentifier.h"

IMPLEMENT_DYNCREATE(CImportKonfiguration_Krv, CImportKonfiguration)

namespace {

constexpr const char* kSystemData = "SYSTEM_DATA.TXT";

std::string Stamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return krv::Format("%04d%02d%02d-%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

std::string VariableLine(const char* name, const std::string& value)
{
    return FormatVariablenName(name) + value;
}

void Report(int number, int group, const std::string& text)
{
    CHWQFehlerInfo info;
    info.SetFehler(number, group, text);
}

}  // namespace

std::string CImportKonfiguration_Krv::GetImportVerzeichnis()
{
    return kDefaultFolder;
}

std::filesystem::path CImportKonfiguration_Krv::ConfigurationDirectory() const
{
    if (g_pGlobalMachineManager == nullptr)
        return {};
    return krv::FromWindowsPath(g_pGlobalMachineManager->GetDirectoryKonfiguration(CMachineIdentifier::kTypeKrv));
}

bool CImportKonfiguration_Krv::StepFailed(const std::string& text)
{
    Note(text);
    Report(kFehlerSchreiben, 2, text);
    return false;
}

bool CImportKonfiguration_Krv::KeepOldFile(const std::filesystem::path& file, std::string* error)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return true;
    const std::string base = file.filename().string() + "." + Stamp();
    std::filesystem::path backup = file.parent_path() / (base + ".bak");
    for (int i = 1; std::filesystem::exists(backup, ec); ++i)
        backup = file.parent_path() / (base + "-" + std::to_string(i) + ".bak");
    std::filesystem::copy_file(file, backup, std::filesystem::copy_options::none, ec);
    if (ec) {
        if (error)
            *error = "cannot keep " + file.string() + " as " + backup.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// ---- reading ---------------------------------------------------------------

bool CImportKonfiguration_Krv::KonfigurationsArchivLesen(const std::string& folder)
{
    std::string path;
    const std::string pattern = krv::JoinPath(krv::FromWindowsPath(folder), std::string(kKonfigurationPrefix) + "*").string();
    if (GetLatestVersionFile(path, pattern, kMaxKonfigurationVersion) < 0) {
        Note("no configuration archive " + std::string(kKonfigurationPrefix) + "<n> (n <= 16) in " + folder);
        return false;
    }
    CDiskFile file;
    std::string error;
    if (!file.Open(path, CDiskFile::modeRead, &error)) {
        Note("cannot open " + path + ": " + error);
        return false;
    }
    // Read into fresh records, taken over only when all three were read.
    CMaschinenDaten maschinenDaten;
    CSpannbockDatenArray spannboecke;
    CAufspannplatzArray plaetze;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        maschinenDaten.ReadForImport(ar);
        spannboecke.ReadForImport(ar);
        plaetze.ReadForImport(ar);
        ar.Close();
    } catch (const CArchiveException& e) {
        Note("damaged configuration archive " + path + ": " + e.what());
        return false;
    } catch (const CFileException& e) {
        Note("cannot read " + path + ": " + e.what());
        return false;
    }
    m_MaschinenDaten = std::move(maschinenDaten);
    m_SpannbockDaten = std::move(spannboecke);
    m_Aufspannplaetze = std::move(plaetze);
    return true;
}

bool CImportKonfiguration_Krv::MaschinenTypLesen(const std::string& folder)
{
    CMaschinenDatenTyp typ;
    std::string path;
    try {
        if (!typ.LoadLegacyFile(krv::FromWindowsPath(folder), &path)) {
            Note(path.empty() ? "no machine-type archive " + std::string(CMaschinenDatenTyp::kFilePrefix) +
                                    "<n> (n <= 5) in " + folder
                              : "cannot open " + path);
            return false;
        }
    } catch (const CArchiveException& e) {
        Note("damaged machine-type archive " + path + ": " + e.what());
        return false;
    } catch (const CFileException& e) {
        Note("cannot read " + path + ": " + e.what());
        return false;
    }
    m_MaschinenDatenTyp = typ;
    return true;
}

bool CImportKonfiguration_Krv::WerkzeugarchivLesen(const std::string& folder)
{
    m_bWerkzeugarchiv = false;
    CWzDatenArray tools;
    std::string path;
    try {
        if (!tools.LoadLegacyFile(krv::FromWindowsPath(folder), &path)) {
            if (!path.empty()) {
                Note("cannot open " + path);
                return false;
            }
            // No tool archive at all: the import goes on without tools.
            return true;
        }
    } catch (const CArchiveException& e) {
        Note("damaged tool archive " + path + ": " + e.what());
        return false;
    } catch (const CFileException& e) {
        Note("cannot read " + path + ": " + e.what());
        return false;
    }
    m_WzDaten = std::move(tools);
    m_bWerkzeugarchiv = true;
    return true;
}

// ---- the import ------------------------------------------------------------

bool CImportKonfiguration_Krv::Importieren(const std::string& folder)
{
    m_Meldungen.clear();
    if (folder.empty())
        return false;
    const std::filesystem::path dir = ConfigurationDirectory();
    if (dir.empty()) {
        Note("the configuration directory of the machine is not known");
        Report(kTextReadError, 1, m_Meldungen.back());
        return false;
    }

    // Every source is read, also after one failed, so that the record names all.
    bool ok = true;
    if (!m_ConfigFile.Lesen(krv::FromWindowsPath(folder).string())) {
        Note("Konfiguration.txt of " + folder + " is missing, unreadable or of a version above 2");
        ok = false;
    }
    ok = KonfigurationsArchivLesen(folder) && ok;
    ok = MaschinenTypLesen(folder) && ok;
    ok = WerkzeugarchivLesen(folder) && ok;
    if (ok && m_SpannbockDaten.empty()) {
        Note("the configuration archive holds no clamp block");
        ok = false;
    }
    if (!ok) {
        std::string reasons;
        for (const std::string& line : m_Meldungen)
            reasons += (reasons.empty() ? "" : "; ") + line;
        Report(kTextReadError, 2, reasons);
        SendAfxMessageBox(kTextReadError, kMbStop);
        return false;
    }

    if (SendAfxMessageBox(kTextQuestion, kMbQuestionYesNo) != krv::kIdYes)
        return true;

    if (!krv::EnsureDirectory(dir)) {
        StepFailed("cannot create the configuration directory " + dir.string());
        return false;
    }
    if (!m_bWerkzeugarchiv) {
        const std::string text = "no tool archive WzVerwaltung_<n> (n <= 12) in " + folder +
                                 ": the configuration is imported without tools";
        Note(text);
        Report(kHinweisOhneWerkzeuge, 0, text);
    }

    // a. The main configuration takes the barcode reader.
    bool mainOk = true;
    if (CGlobalMachineManager* manager = g_pGlobalMachineManager) {
        manager->m_MainKonfiguration.m_nSeriellComBarcodeAktiv = m_MaschinenDatenTyp.m_nBarcodeLeserSeriell != 0 ? 1 : 0;
        manager->m_MainKonfiguration.m_nIndexSeriellComBarcode = m_MaschinenDatenTyp.m_nBarcodeLeserComIndex;
        if (!manager->m_MainKonfiguration.SchreibeMainKonfiguration())
            mainOk = StepFailed("cannot write " + std::string(CConfigFile::kFileName));
    }
    // b, c, d, each also after one before it failed.
    const bool variablesOk = VariablenDateiSchreiben();
    const bool machineDataOk = MaschinendatenSchreiben();
    const bool toolsOk = WerkzeugeSchreiben();
    const bool done = mainOk && variablesOk && machineDataOk && toolsOk;
    if (done)
        SendAfxMessageBox(kTextDone, kMbInformation);
    return done;
}

std::vector<std::string> CImportKonfiguration_Krv::VariablenDateiZeilen() const
{
    if (m_SpannbockDaten.empty())
        return {};
    const CSpannbockDaten& first = m_SpannbockDaten.front();
    const double shift = m_MaschinenDaten.Wert(18);
    std::vector<std::string> lines = {
        "/*",
        "/* Variablen-Datei",
        "/* Maschinentyp = KRV",
        "/* Datum = " + krv::SystemDataMaintenance::DateText(),
        "/*",
    };
    auto add = [&](const char* name, const std::string& value) { lines.push_back(VariableLine(name, value)); };
    add("Version Variablen-Datei", "1.0");
    add("Schwenkversatz_X", "0.0");
    add("Schwenkversatz_Y", "0.5");
    add("Schwenkversatz_Z", "82.0");
    add("Max_Fuehrungsbahn_Z_Position", krv::Format("%2.2lf", m_MaschinenDatenTyp.m_dMaxFuehrungsbahnZPosition));
    add("Spindelversatz_X", "0.0");
    add("Spindelversatz_Y", "0.0");
    add("Spindelversatz_Z", "0.0");
    add("TischNullpunkt_X_Pos1", "0.0");
    add("TischNullpunkt_Y_Pos1", krv::Format("%2.2lf", 108.0));
    add("TischNullpunkt_Z_Pos1", "0.0");
    add("TischNullpunkt_X_Pos2", "0.0");
    add("TischNullpunkt_Y_Pos2", krv::Format("%2.2lf", -340.0));
    add("TischNullpunkt_Z_Pos2", "0.0");
    add("SpannbockNullpunkt_X", "0.0");
    add("SpannbockNullpunkt_Y", krv::Format("%.2f", first.Wert(8)));
    add("SpannbockNullpunkt_Z", krv::Format("%.2f", first.Wert(12)));
    add("Spannbockruecken_Y1", "0.0");
    add("Aufspannung_1_Y_Max", "300.0");
    add("Aufspannung_1_Z_Max", "220.0");
    add("Min_Spannlaenge_Spannbock", "125.0");
    add("X_Offset_Messanschlag", "0.0");
    add("Y_Offset_Messanschlag", "0.0");
    add("Z_Offset_Messanschlag", "-300.0");
    add("OffsetFestanschlagAnfang", krv::Format("%2.2lf", m_MaschinenDatenTyp.m_dOffsetFestanschlagAnfang));
    add("Anfahr_Kollisionspruefung_Spindel_Profil", krv::Format("%2.2lf", 1.0));
    add("MaxNullpunktverschiebung", krv::Format("%.1f", shift));
    // The negated shift, so that a negative legacy value gives no "--".
    add("MinNullpunktverschiebung", krv::Format("%.1f", -shift));
    return lines;
}

bool CImportKonfiguration_Krv::VariablenDateiSchreiben()
{
    const std::filesystem::path dir = ConfigurationDirectory();
    const std::vector<std::string> lines = VariablenDateiZeilen();
    if (dir.empty() || lines.empty())
        return StepFailed("SYSTEM_DATA.TXT: no configuration directory or no legacy clamp block");
    const std::filesystem::path file = krv::JoinPath(dir, kSystemData);
    {
        std::lock_guard lock(krv::SystemDataMaintenance::SystemDataMutex());
        std::string error;
        if (!KeepOldFile(file, &error))
            return StepFailed(error);
        if (!krv::SystemDataMaintenance::WriteLines(file, lines, "\n"))
            return StepFailed("cannot write " + file.string());
    }

    // The NC-files directory of the real machine, when the installation names one.
    const std::optional<std::string> ncFiles =
        krv::Settings::Instance().GetString(kNcFilesSettingKey, kNcFilesSettingValue);
    if (ncFiles && !ncFiles->empty() && g_pGlobalMachineManager != nullptr) {
        CCamSettings settings;
        if (!settings.Open() ||
            !settings.SetDirectory(18, *ncFiles, g_pGlobalMachineManager->GetRealMachineID()) || !settings.Save())
            return StepFailed("cannot set the NcFiles directory in Settings.xml to " + *ncFiles);
    }
    return true;
}

bool CImportKonfiguration_Krv::FillMachineData(CMachineData_Krv& d) const
{
    if (m_SpannbockDaten.empty())
        return false;
    d.m_dAufspannung_1_MaxKoll_Y = 300.0;
    d.m_dAufspannung_1_MaxKoll_Z = 220.0;
    d.m_AxisBoundariesArray.clear();
    m_MaschinenDaten.AppendAxisBoundaries(d.m_AxisBoundariesArray);
    if (d.m_AxisBoundariesArray.empty())
        return false;
    CAxisBoundaries& axis = d.m_AxisBoundariesArray.front();
    axis.m_A_Min_Pos = -181.0;
    axis.m_A_Max_Pos = 1.0;

    m_MaschinenDaten.CopyToMachineData(d);
    m_SpannbockDaten.CopyToMachineData(d);
    m_MaschinenDatenTyp.CopyToMachineData(d);

    const double zMax = d.m_AxisBoundariesArray.front().m_Z_Max_Pos;
    if (d.m_Z_SicherheitAbsolut > zMax)
        d.m_Z_SicherheitAbsolut = zMax;
    if (d.m_fMaxWzRadiusReduktion < 50.0)
        d.m_fMaxWzRadiusReduktion = 70.0;
    if (d.m_nWzTestgrenze == 0)
        d.m_nWzTestgrenze = 4;

    d.m_MagazinePlaceMainDataArray.resize(m_Aufspannplaetze.size());
    for (std::size_t j = 0; j < m_Aufspannplaetze.size(); ++j) {
        const CAufspannplatz& legacy = m_Aufspannplaetze[j];
        CMagazinePlaceMainData& place = d.m_MagazinePlaceMainDataArray[j];
        place.m_AnschlagPos.x = legacy.m_dAnschlagPos_X;
        place.m_AnschlagPos.y = legacy.m_dAnschlagPos_Y;
        place.m_nAnschlagTyp = legacy.m_nAnschlagTyp;
        place.m_nSpannbockRuecken_Y_Nr = legacy.m_nSpannbockRuecken_Y_Nr;
        place.m_nSpannbockVariante = legacy.m_nSpannbockVariante;
        place.m_ArrayZugehoerigeSpannboecke.clear();
        for (int k = 0; k < d.m_nClampCount; ++k)
            place.m_ArrayZugehoerigeSpannboecke.push_back(k);
    }

    d.m_fNiederhalter_max_Z_Ueberstand = 0.0;
    d.m_bHaltenMitEinemSpannbock = false;
    d.m_bVariableSpanneinheitenVorhanden = true;
    d.m_nAnzahlBearbeitungsgruppen = 3;
    return true;
}

bool CImportKonfiguration_Krv::MaschinendatenSchreiben()
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    CGlobalMachineAccess* access = manager ? manager->GetMachineAccess(CMachineIdentifier::kTypeKrv) : nullptr;
    if (access == nullptr)
        return StepFailed("machine data: no machine access object of the KRV");

    // Filled in a copy: the manager's machine data change only once the file is written.
    CMachineData_Krv* existing = manager->GetMachineData(CMachineIdentifier::kTypeKrv);
    CMachineData_Krv data;
    if (existing != nullptr)
        data.Copy(*existing);
    if (!FillMachineData(data))
        return StepFailed("machine data: the legacy data hold no clamp block");

    // A new file in every case, so that its structure fits the new lists.
    const std::filesystem::path file =
        krv::JoinPath(krv::FromWindowsPath(access->m_strDirKonfiguration),
                      std::string(CMachineData::kXmlFileName) + "_2.xml");
    std::string error;
    if (!KeepOldFile(file, &error))
        return StepFailed(error);
    if (!data.CreateXmlFile(access))
        return StepFailed("cannot write " + file.string());
    if (existing != nullptr)
        existing->Copy(data);

    if (!manager->SetBarcodeLeser(m_MaschinenDatenTyp.m_nBarcodeLeserSeriell != 0 ? 1 : 0,
                                  m_MaschinenDatenTyp.m_nBarcodeLeserComIndex))
        return StepFailed("cannot store the barcode reader in " + std::string(CConfigFile::kFileName));
    return true;
}

bool CImportKonfiguration_Krv::WerkzeugeSchreiben()
{
    if (!m_bWerkzeugarchiv)
        return true;  // without tools: the tool stock stays as it is
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    const std::filesystem::path dir = ConfigurationDirectory();
    if (manager == nullptr || dir.empty())
        return StepFailed("tool stock: the configuration directory of the machine is not known");

    CToolStockManager_Krv stocks;
    stocks.SetArchiveDirectory(dir.string());
    const int storage = std::max(m_MaschinenDaten.m_nAnzahlWerkzeugplaetze - m_MaschinenDaten.m_nAnzahlMagazinplaetze, 0);
    if (!ImportToolStock(stocks, m_WzDaten, storage))
        return StepFailed("tool stock: the legacy tools could not be converted");

    std::string error;
    if (!KeepOldFile(stocks.GetArchivePath(), &error))
        return StepFailed(error);
    bool saved = false;
    if (CSaveMachine* machine = manager->GetSaveMachinePointer(CMachineIdentifier::kTypeKrv))
        saved = machine->SetToolStocks(&stocks);
    else
        saved = stocks.Save();
    if (!saved)
        return StepFailed("cannot write the tool stock " + stocks.GetArchivePath().string());
    return true;
}
