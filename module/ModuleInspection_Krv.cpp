/*
 * Gives the host a view into the KRV module: it reports on machine, tools, profiles and
 * production, and passes on the commands that edit a tool, start a program, book parts, import a
 * configuration, or plan and generate. ModuleInspectionOfKrv hands out one shared object whose
 * methods fetch what they need from the CGlobalMachineAccess or manager passed in, so no state
 * stays in it between calls. HostProfileStore_Krv is the part with state: it owns the profile list
 * and cache, lends both to the manager as raw pointers and guards them with the manager's
 * m_ProfilCacheLock. Profile lookups then run through the manager, which works on that same list
 * and cache. Where machine places are read or booked, the machine is locked through its
 * CSaveMachine and has to be released on each way out.
 */
#include "module/ModuleInspection_Krv.h"
#include "module/ModuleGenerate_Krv.h"
#include "module/ModulePlanning_Krv.h"
#include "module/PlacePart_Krv.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <functional>
#include <mutex>

#include "foundation/WindingTypesList.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/MachineData_Krv.h"
#include "machine/MachinePlcLink.h"
#include "machine/Machine_Krv.h"
#include "machine/PlaceContent.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"
#include "module/DialogLibraryLoader.h"
#include "module/ImportKonfiguration_Krv.h"

#include "frame/MachineIdentifier.h"
#include "ncgen/NcProgram_Krv.h"
#include "platform/Files.h"
#include "platform/OdbcDatabase.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "production/Booking.h"
#include "production/KrvPlcClient.h"
#include "production/NcProgramJob_Krv.h"
#include "production/PLC_Daten_Krv.h"
#include "production/Produced.h"
#include "production/TaskCoordination.h"
#include "profiles/ProfilDB.h"
#include "profiles/ProfilDatenCache.h"
#include "profiles/ProfilDatenListe.h"
#include "profiles/ProfilPointer.h"

namespace {

// "<article>.<two digits>", the names of profile files.
bool IsProfileFileName(const std::string& name)
{
    // At least one character must stand before the dot: "4711.01" passes with the dot at index 4
    // of 7, while ".01" has only 3 characters and fails. The length test comes first because it
    // keeps n - 3 from wrapping around for short names. The casts matter since isdigit is
    // undefined for negative char values, which umlauts in Windows-1252 can give.
    const std::size_t n = name.size();
    return n > 3 && name[n - 3] == '.' && std::isdigit(static_cast<unsigned char>(name[n - 2])) &&
           std::isdigit(static_cast<unsigned char>(name[n - 1]));
}

std::string Range(double lo, double hi)
{
    return krv::Format("%.2f .. %.2f mm", lo, hi);
}
std::string Pair(double y, double z)
{
    return krv::Format("Y %.2f  Z %.2f mm", y, z);
}

std::string ContourCounts(const CProfilDaten& p)
{
    // Counts the winding entries, not the polygons themselves. Whatever is not WINDING_OUTER
    // counts as inner, so the two numbers add up to the size of m_WindingTypes.
    const CContourPolygons& k = p.GetKonturPolygone();
    int outer = 0;
    int inner = 0;
    for (int i = 0; i < k.m_WindingTypes.GetSize(); ++i)
        (k.m_WindingTypes.GetAt(i) == WINDING_OUTER ? outer : inner)++;
    return krv::Format("%d outer, %d inner", outer, inner);
}

}  // namespace

HostProfileStore_Krv::HostProfileStore_Krv(CGlobalMachineManager& manager)
    : manager_(manager), list_(std::make_unique<CProfilDatenListe>()), cache_(std::make_unique<ProfilDatenCache>())
{
    // List and cache already exist when the lock is taken; under it only the manager's two
    // pointers change, so a lookup that holds the lock never sees one without the other. The store
    // keeps ownership, and the manager must outlive it because the destructor locks through
    // manager_ again.
    std::lock_guard lock(manager_.m_ProfilCacheLock);
    manager_.m_pProfilDatenListe = list_.get();
    manager_.m_pProfilDatenCache = cache_.get();
}

HostProfileStore_Krv::~HostProfileStore_Krv()
{
    // No lookup may hold the list while it goes.
    std::lock_guard lock(manager_.m_ProfilCacheLock);
    // Cleared only while the manager still points at this store's own objects. If another store
    // has registered itself in the meantime, its pointers stay as they are.
    if (manager_.m_pProfilDatenListe == list_.get())
        manager_.m_pProfilDatenListe = nullptr;
    if (manager_.m_pProfilDatenCache == cache_.get())
        manager_.m_pProfilDatenCache = nullptr;
    // Freed here by hand because the lock ends with this body, whereas members are destroyed after
    // it. Left to the automatic destruction, list and cache would go without the lock.
    list_.reset();
    cache_.reset();
}

// True means that this very call put the name into the list; a name already there and a failed
// creation both give false. LookUp relies on this to know whether the entry is its own and may be
// taken out again.
bool HostProfileStore_Krv::AddToList(CGlobalMachineAccess& access, const std::string& name)
{
    std::lock_guard lock(manager_.m_ProfilCacheLock);
    if (list_->FindeProfil(name) != nullptr)
        return false;
    std::unique_ptr<CProfilDaten> entry;
    if (!access.CreateProfileData(entry) || !entry)
        return false;
    // The new entry carries nothing but the name on top of what CreateProfileData sets up. No file
    // is read here, so a listed name says nothing about whether its data can be loaded.
    entry->m_strName = name;
    list_->Hinzufuegen(std::move(entry));
    list_->Sortieren();
    return true;
}

void HostProfileStore_Krv::RemoveFromList(const std::string& name)
{
    std::lock_guard lock(manager_.m_ProfilCacheLock);
    if (list_->FindeProfil(name) == nullptr)
        return;
    // The list offers no removal of one entry: it is filled again without it.
    std::vector<std::unique_ptr<CProfilDaten>> keep;
    // Entries belong to the list, so those to be kept are copied before RemoveAll destroys the
    // originals. With A.01, B.01 and C.01 listed and B.01 to go, keep holds copies of A.01 and
    // C.01, which then become the whole list. The remaining entries are therefore new objects at
    // new addresses.
    for (int i = 0; i < list_->GetSize(); ++i)
        if (list_->GetAt(i).m_strName != name)
            if (std::unique_ptr<CProfilDaten> copy = ProfilKopieren(list_->GetAt(i)))
                keep.push_back(std::move(copy));
    list_->RemoveAll();
    for (auto& entry : keep)
        list_->Hinzufuegen(std::move(entry));
    list_->Sortieren();
}

// Returns how many names were new, not how many files the folder holds: a second run over an
// unchanged folder gives 0. The lock is not held across the folder scan, as AddToList takes it
// anew for each name.
int HostProfileStore_Krv::ReadProfileList(CGlobalMachineAccess& access)
{
    const std::filesystem::path dir = krv::FromWindowsPath(manager_.GetDirectoryProfile());
    int added = 0;
    if (dir.empty())
        return 0;
    // The pattern lets through more than profiles, so the name check below does the real
    // selection. Only names are used; the files are not opened.
    for (const std::filesystem::path& file : krv::ListFolder(dir, "*.*", krv::ListKind::Files)) {
        const std::string name = file.filename().string();
        if (IsProfileFileName(name) && AddToList(access, name))
            ++added;
    }
    return added;
}

// Either source may be null and then shows "-" in its column; with both null the result is empty.
// The table compares both sources, while the polygon points below it come from one source only,
// the database if it is given.
std::vector<std::string> DescribeProfile(const CProfilDaten* fromDatabase, const CProfilDaten* fromFile)
{
    std::vector<std::string> lines;
    const CProfilDaten* first = fromDatabase != nullptr ? fromDatabase : fromFile;
    if (first == nullptr)
        return lines;
    // The two leading blanks stand where each row has its mark and a blank, and the widths 26 and
    // 22 are those of the row format. Change them together or the headings no longer sit over
    // their columns.
    lines.push_back(krv::Format("  %-26s %-22s %s", "", "database", "profile file"));
    using Getter = std::function<std::string(const CProfilDaten&)>;
    // Each row pairs a label with a function that turns one profile into text; the same function
    // serves both columns, so the two sides are formatted alike. A new value to compare needs just
    // one more entry here.
    const std::pair<const char*, Getter> rows[] = {
        {"name", [](const CProfilDaten& p) { return p.m_strName; }},
        {"description", [](const CProfilDaten& p) { return p.m_Common.Description; }},
        {"main fix position", [](const CProfilDaten& p) { return krv::Format("%d", p.m_nHauptlage); }},
        // A profile file holds no series (-1): shown as not given.
        {"series",
         [](const CProfilDaten& p) {
             return p.m_Common.Series < 0 ? std::string("-") : krv::Format("%d", p.m_Common.Series);
         }},
        {"DXF rotation, mirror",
         [](const CProfilDaten& p) {
             return krv::Format("%d deg, %s", p.m_Common.DxfRotation, p.m_Common.DxfMirror ? "yes" : "no");
         }},
        {"fall direction", [](const CProfilDaten& p) { return krv::Format("%d", p.m_Common.FallDirection); }},
        {"envelope Y",
         [](const CProfilDaten& p) { return Range(p.m_Kenndaten.m_HuellkurveMin.y, p.m_Kenndaten.m_HuellkurveMax.y); }},
        {"envelope Z",
         [](const CProfilDaten& p) { return Range(p.m_Kenndaten.m_HuellkurveMin.z, p.m_Kenndaten.m_HuellkurveMax.z); }},
        {"collision Y",
         [](const CProfilDaten& p) {
             return Range(p.m_Kenndaten.m_KollisionskurveMin.y, p.m_Kenndaten.m_KollisionskurveMax.y);
         }},
        {"collision Z",
         [](const CProfilDaten& p) {
             return Range(p.m_Kenndaten.m_KollisionskurveMin.z, p.m_Kenndaten.m_KollisionskurveMax.z);
         }},
        {"max. clamp distance",
         [](const CProfilDaten& p) { return krv::Format("%.2f mm", p.m_Kenndaten.m_dMaxSpannbockabstand); }},
        {"max. profile jut",
         [](const CProfilDaten& p) { return krv::Format("%.2f mm", p.m_Kenndaten.m_dMaxProfilueberstand); }},
        {"multiple occupancy",
         [](const CProfilDaten& p) { return krv::Format("%d", static_cast<int>(p.m_Kenndaten.m_cMehrfachbelegung)); }},
        {"profile zero point",
         [](const CProfilDaten& p) {
             return Pair(p.m_Kenndaten.m_dProfilNullpunktY, p.m_Kenndaten.m_dProfilNullpunktZ);
         }},
        {"lay-on zero point",
         [](const CProfilDaten& p) {
             return Pair(p.m_Kenndaten.m_dAnlagenNullpunktY, p.m_Kenndaten.m_dAnlagenNullpunktZ);
         }},
        {"lay-on, colour, extension",
         [](const CProfilDaten& p) {
             return krv::Format("%s, %d, %s", p.m_Kenndaten.m_szAnlagenBez.Get().c_str(), p.m_Kenndaten.m_nAnlagenFarbe,
                                p.m_Kenndaten.m_nAnlageAlsErweiterung ? "yes" : "no");
         }},
        {"envelope polygon",
         [](const CProfilDaten& p) { return krv::Format("%d points", p.GetHuellPolygon().GetSize()); }},
        {"contours", [](const CProfilDaten& p) { return ContourCounts(p); }},
        {"status", [](const CProfilDaten& p) { return krv::Format("%d", p.m_nStatus); }},
    };
    bool anyDiffer = false;
    for (const auto& [label, get] : rows) {
        // The comparison works on the finished texts, so rounding hides small differences: 12.001
        // and 12.004 both read "12.00" and get no mark, while 12.00 against 12.01 gets the "*". A
        // source that is absent gives "-", which keeps the whole row unmarked.
        const std::string a = fromDatabase != nullptr ? get(*fromDatabase) : "-";
        const std::string b = fromFile != nullptr ? get(*fromFile) : "-";
        // "-": the source does not give the value, which is no difference.
        const bool differ = fromDatabase != nullptr && fromFile != nullptr && a != b && a != "-" && b != "-";
        anyDiffer = anyDiffer || differ;
        // Padded in Windows-1252 (a byte a character), then made UTF-8.
        lines.push_back(
            krv::Cp1252ToUtf8(krv::Format("%s %-26s %-22s %s", differ ? "*" : " ", label, a.c_str(), b.c_str())));
    }
    if (anyDiffer)
        lines.push_back("  (* marks a value in which the database and the profile file differ)");

    auto points = [](const CVektorArray& poly) {
        // (y z) pairs in mm.
        std::string text;
        for (int i = 0; i < poly.GetSize(); ++i)
            text += krv::Format(" (%.2f %.2f)", poly.GetAt(i).y, poly.GetAt(i).z);
        return text;
    };
    lines.push_back(std::string("  contour polygons, points (Y Z) in mm, from the ") +
                    (first == fromDatabase ? "database" : "profile file") + ":");
    const CContourPolygons& k = first->GetKonturPolygone();
    lines.push_back("    envelope:" + points(k.m_HuellPolygon));
    int index = 0;
    for (const CVektorArray& poly : k.m_KonturPolygone) {
        // The winding list may be shorter than the polygon list; the index check guards the
        // access, and a polygon without an entry is labelled inner. Numbering runs on over both
        // kinds, for example outer 1, inner 2, outer 3.
        const bool outer = index < k.m_WindingTypes.GetSize() && k.m_WindingTypes.GetAt(index) == WINDING_OUTER;
        lines.push_back(krv::Format("    %s %d:", outer ? "outer" : "inner", index + 1) + points(poly));
        ++index;
    }
    return lines;
}

std::string HostProfileStore_Krv::DatabaseConnection() const
{
    // Falls back to the built-in connection when the setting is absent, so the text names what
    // applies in either case. It leaves here masked because an ODBC connection string can carry a
    // password.
    const std::string connect =
        krv::Settings::Instance().GetString(CProfilDB::kSettingsKey, "Connect").value_or(CProfilDB::kDefaultConnect);
    return krv::MaskConnectionString(connect);
}

// Asks both sources for the same name and reports on each: first the database through the manager,
// at most twice, then the profile file directly. A failure of one does not stop the other, and the
// reason for it becomes a line of the report. A name that the first try finds in the database
// stays in the list afterwards.
krv::ProfileLookup HostProfileStore_Krv::LookUp(CGlobalMachineAccess& access, const std::string& name)
{
    krv::ProfileLookup report;
    // Through the manager: the list, the profile cache and the module's
    // profile database. A name the list lacks is asked for as it is, so that
    // a fix position of the database without a profile file is found too.
    const bool added = AddToList(access, name);
    CProfilPointer fromDatabase;
    report.fromDatabase = manager_.GetProfileDataFromTyp(name, fromDatabase, 0, CMachineIdentifier::kTypeKrv, 0);
    report.databaseOpen = manager_.m_pProfilDB != nullptr;
    // The second try depends on the list no longer holding the bare entry added above, so it is
    // taken out first. A name that was listed before this call is neither removed nor asked for
    // again.
    if (!report.fromDatabase && added) {
        // Not in the database: the lookup may still make it from another fix
        // position of a listed profile.
        RemoveFromList(name);
        // Starts the second try with an empty pointer, so that nothing left by the failed one can
        // be mistaken for its result.
        fromDatabase = CProfilPointer();
        report.fromDatabase = manager_.GetProfileDataFromTyp(name, fromDatabase, 0, CMachineIdentifier::kTypeKrv, 0);
    }
    // The cache is asked with the class and name of the profile that was found, not with the name
    // asked for.
    report.cached = report.fromDatabase && fromDatabase.GetProfil() != nullptr &&
                    Cache().Enthaelt(fromDatabase.GetProfil()->GetRuntimeClass()->m_lpszClassName,
                                     fromDatabase.GetProfil()->m_strName);

    // The profile file of that name in the profile folder.
    std::unique_ptr<CProfilDaten> fromFile;
    CFehlerDaten fileError;
    if (access.CreateProfileData(fromFile) && fromFile) {
        // The outcome's error is kept in fileError because its text and line number are needed
        // further down, after the outcome itself has gone out of scope.
        const krv::Outcome read = fromFile->LeseDatei(name);
        report.fromFile = read.ok();
        if (!read)
            fileError = read.error();
        // The file fills the type's block; the shared values follow from it
        // as after a database load.
        if (report.fromFile)
            fromFile->UebertrageKenndaten();
    }

    report.lines.push_back("profile " + name);
    if (!report.fromDatabase) {
        std::string why =
            report.databaseOpen ? "not found in the profile list or the database" : "the profile database is not open";
        // A failed lookup can still leave a profile object that carries an error record. Its
        // message, if there is one, says more than the general reason and replaces it.
        CHWQFehlerInfo info;
        if (fromDatabase.GetProfil() != nullptr && fromDatabase.GetProfil()->GetFehlerInfo(info) &&
            !info.m_FehlerDaten.m_strMeldung.empty())
            why = krv::Cp1252ToUtf8(info.m_FehlerDaten.m_strMeldung);
        report.lines.push_back("  database: " + why);
    }
    if (!report.fromFile) {
        const CFehlerDaten& f = fileError;
        report.lines.push_back("  profile file: not read" +
                               (f.m_strText1.empty()
                                    ? std::string()
                                    : " (" + krv::Cp1252ToUtf8(f.m_strText1) +
                                          (f.m_nZeile > 0 ? krv::Format(", line %d", f.m_nZeile) : "") + ")"));
    }
    // The success flags decide which profile is passed on, not the pointers: after a failed lookup
    // or read an object may still exist, but its values must not appear as data. If both failed,
    // no table is added.
    for (std::string& line : DescribeProfile(report.fromDatabase ? fromDatabase.GetProfil() : nullptr,
                                             report.fromFile ? fromFile.get() : nullptr))
        report.lines.push_back(std::move(line));
    report.lines.push_back(krv::Format("  profile cache: %d profile(s) kept", Cache().GetAnzahl()));
    return report;
}

namespace {

// Has no fields of its own and const methods throughout, which is why a single static object can
// serve all callers.
class ModuleInspection_Krv : public krv::ModuleInspection {
public:
    // Counts are added up and clamp positions appended without clearing first, so the caller has
    // to pass a fresh summary. Without a machine it stays exactly as passed in.
    void DescribeMachine(const CGlobalMachineAccess& access, krv::MachineSummary& summary) const override
    {
        const CMachine_Krv* machine = access.GetMachine();
        if (machine == nullptr)
            return;
        summary.machiningUnits = machine->m_Bearbeitungseinheiten.GetSize();
        for (const auto& clamp : machine->m_Spanneinheiten)
            if (clamp) {
                summary.clampPositions.push_back(clamp->m_dSpannposition);
                // contoursBuilt is one sum over clamps and machining units. A contour object alone
                // does not count; it must hold at least one box in m_Quader.
                if (clamp->m_pKontur && !clamp->m_pKontur->m_Quader.empty())
                    ++summary.contoursBuilt;
            }
        for (const auto& unit : machine->m_Bearbeitungseinheiten)
            if (unit && unit->GetKontur() && !unit->GetKontur()->m_Quader.empty())
                ++summary.contoursBuilt;
        // The places of the set-up machine and those in the machine data are reported separately,
        // so that a mismatch between the two can be seen.
        summary.magazinePlaces = machine->m_Magazinplaetze.GetSize();
        if (const CMachineData_Krv* data = access.GetMachineData()) {
            summary.magazinePlacesInData = static_cast<int>(data->m_MagazinePlaceMainDataArray.size());
            summary.toolPlaces = data->m_nAnzahlWerkzeugplaetze;
            summary.toolMagazinePlaces = data->m_nAnzahlMagazinplaetze;
        }
        if (const CToolStockManager* stocks = machine->GetToolStockManager()) {
            summary.toolStocks = stocks->GetStockCount();
            for (const auto& stock : stocks->GetStockList()) {
                if (!stock)
                    continue;
                // Places count whether filled or not, tools only where the place is not marked
                // empty: a stock of 30 places with 4 empty ones adds 30 to stockPlaces and 26 to
                // toolsInStock.
                summary.stockPlaces += stock->GetToolCount();
                for (const CToolData& tool : stock->GetToolDataArray())
                    summary.toolsInStock += tool.m_ToolPlace.m_bLeer ? 0 : 1;
            }
        }
        summary.plcData = access.GetSavePLCDaten() != nullptr && access.GetPLCDaten() != nullptr;
        summary.workerThreadRunning =
            access.GetTaskCoordination() != nullptr && access.GetTaskCoordination()->IsWorkerThreadRunning();
    }

    // The store registers itself with the manager on creation and withdraws on destruction, so the
    // caller must keep it for as long as profile lookups are to use its list.
    std::unique_ptr<krv::HostProfileStore> CreateProfileStore(CGlobalMachineManager& manager) const override
    {
        return std::make_unique<HostProfileStore_Krv>(manager);
    }

    // Works on a copy of the stocks fetched through the proxy. On false the rows are empty and the
    // count is 0, never left over from an earlier call.
    bool ListTools(CGlobalMachineAccess& access, std::vector<krv::ToolRow>& rows, int& stockCount) const override
    {
        rows.clear();
        stockCount = 0;
        CSaveMachine* proxy = access.GetSaveMachine();
        CToolStockManager stocks;
        if (proxy == nullptr || !proxy->GetAllToolStocks(stocks))
            return false;
        stockCount = stocks.GetStockCount();
        for (int i = 0; i < stocks.GetStockCount(); ++i) {
            CToolStock stock;
            // A stock that cannot be fetched gives no rows but is still included in stockCount.
            if (!stocks.GetToolStockAt(i, stock))
                continue;
            for (const CToolData& tool : stock.GetToolDataArray()) {
                if (tool.m_ToolPlace.m_bLeer)
                    continue;
                krv::ToolRow row;
                row.text = krv::Format("%-8s %-20s %12s %12s   %s", tool.m_ToolPlace.GetPlaceText().c_str(),
                                       tool.GetTypName().c_str(), tool.GetDiameterText().c_str(),
                                       tool.GetLengthText().c_str(), tool.m_strZusatz.c_str());
                // Stock number and ident number are the key by which EditTool finds this tool
                // again; the text is for display only.
                row.stockNr = stock.GetStockNr();
                row.identNr = tool.m_nIdentNr;
                rows.push_back(std::move(row));
            }
        }
        return true;
    }

    // Returns -1 if there is no dialog object or no dialog library. With run false it merely tells
    // that the dialog object exists, as 0, and does not open the library; otherwise the result is
    // the dialog's own.
    int ShowClampPositions(CGlobalMachineAccess& access, bool run) const override
    {
        CClampPositionConfigDialog* dialog = access.m_pClampPositionDialog;
        if (dialog == nullptr)
            return -1;
        if (!run)
            return 0;
        krv::DialogLibrary* dialogs = krv::OpenDialogLibrary();
        return dialogs != nullptr ? dialogs->ShowClampPositions(*dialog) : -1;
    }

    // Looks the tool up afresh by the row's two numbers, so a row whose tool has since gone ends
    // as NotOpened. Only the Accepted case goes on to write; the other outcomes return before the
    // machine's stocks are touched.
    krv::ToolEdit EditTool(CGlobalMachineAccess& access, const krv::ToolRow& row, bool run) const override
    {
        CSaveMachine* proxy = access.GetSaveMachine();
        CToolStock stock;
        CToolData original;
        if (proxy == nullptr || !proxy->GetToolStock(row.stockNr, stock) ||
            !stock.GetToolDataByIdent(row.identNr, original))
            return krv::ToolEdit::NotOpened;
        krv::DialogLibrary* dialogs = krv::OpenDialogLibrary();
        if (dialogs == nullptr)
            return krv::ToolEdit::NotOpened;
        // The dialog gets its own tool and its own stock to change. The original and stock stay
        // untouched as the base for the fallbacks and for the result built below.
        CToolData edited = original;
        CToolStock dialogStock = stock;
        switch (dialogs->EditTool(access, edited, dialogStock, run)) {
        case krv::DialogRun::NotOpened: return krv::ToolEdit::NotOpened;
        case krv::DialogRun::Shown: return krv::ToolEdit::Shown;
        case krv::DialogRun::Cancelled: return krv::ToolEdit::Cancelled;
        case krv::DialogRun::Accepted: break;
        }

        // The dialog worked on copies: the stock takes the tool list and the
        // edited tool, and the machine saves its stocks (atomically) under its lock.
        if (edited.m_nIdentNr == 0)
            edited.m_nIdentNr = original.m_nIdentNr;
        // Ident number and place identify the tool in its stock. If the dialog hands them back
        // unset, the original ones are put in, so that the update still refers to the tool that
        // was opened.
        if (!edited.m_ToolPlace.IsValid())
            edited.m_ToolPlace = original.m_ToolPlace;
        CToolStock result = stock;
        // The tool list is taken over first and the edited tool written after it, so that the edit
        // ends up in the new list.
        result.CopyToolList(dialogStock);
        result.UpdateTool(edited);
        CToolStockManager stocks;
        // The stocks are read again just before saving, so the other stocks go back as they are
        // now and only this one is replaced. Each step runs only if the one before it succeeded;
        // any failure ends as SaveFailed.
        const bool saved = proxy->GetAllToolStocks(stocks) && stocks.SetToolStock(result.GetStockNr(), result, false) &&
                           proxy->SetToolStocks(&stocks);
        return saved ? krv::ToolEdit::Saved : krv::ToolEdit::SaveFailed;
    }

    // True, with generated set, means only that the coordination has accepted the task. Generating
    // runs on another thread, so errors in the program itself do not show up in why; that is
    // filled for refusals made here.
    bool StartProgram(CGlobalMachineAccess& access, bool& generated, std::string& why) const override
    {
        generated = false;
        CTaskCoordination_Krv* tc = access.GetTaskCoordination();
        if (tc == nullptr) {
            why = "the machine is not set up (no task coordination)";
            return false;
        }
        // This machine's NC program, writing into the NC directory: the
        // coordination generates "MPF0001" from it on the generation thread
        // (task 4) and then starts it.
        std::unique_ptr<CNcProgram_Krv> program;
        if (!access.CreateNcProgram(program) || !program) {
            why = "the module makes no NC program";
            return false;
        }
        // The clamp moves start from where the PLC reports the clamps: a
        // linked PLC that has not reported them yet gets no program.
        if (CMachinePlcLink* plc = krv::GetMachinePlcLink(CMachineIdentifier::kTypeKrv);
            plc != nullptr && tc->IsPlcConnected() && !plc->GetSpannbockPositionenGueltig()) {
            why = "the PLC has not reported its clamp positions yet";
            return false;
        }
        // Has to happen before the next line, which moves the program into the job and leaves this
        // pointer empty.
        program->SetNcDirectory(access.GetDirectoryNcProgramme());
        // The job is a local object and ends with this function, so StartTask must have taken what
        // it needs from it by the time it returns.
        const NcProgramJob_Krv job(std::move(program));
        if (!tc->StartTask(&job, CTaskCoordination::kTaskGenerate)) {
            why = "the task coordination is busy";
            return false;
        }
        generated = true;
        return true;
    }

    // Without a task coordination the default status goes back at once, with the magazine places
    // and the log path left out as well. Everything after that is filled in independently, so one
    // missing source leaves just its own fields at their defaults.
    krv::ProductionStatus GetProductionStatus(CGlobalMachineAccess& access) const override
    {
        krv::ProductionStatus status;
        CTaskCoordination_Krv* tc = access.GetTaskCoordination();
        if (tc == nullptr)
            return status;
        status.coordination = true;
        status.workerRunning = tc->IsWorkerThreadRunning();
        status.plcConnected = tc->IsPlcConnected();
        status.task = tc->GetTask();
        status.state = tc->GetState();
        status.programName = tc->GetProgramName();
        status.bookedParts = tc->GetBookedParts();
        status.ncDirectory = access.GetDirectoryNcProgramme();
        // Without a usable address in the machine data, plcAddress stays empty and plcAddressError
        // is there to take the reason.
        if (const std::optional<krv::plc::PlcEndpoint> plc =
                krv::plc::PlcEndpointFromMachineData(&status.plcAddressError))
            status.plcAddress = krv::Format("%s:%u", plc->address.c_str(), static_cast<unsigned>(plc->port));
        status.replyTimeoutMs = static_cast<int>(CTaskCoordination::GetPlcReplyTimeout().count());
        status.replyAgeMs = tc->GetMsSinceReply();
        // Positions are shown only while the PLC is connected and has reported them. An empty list
        // with clampPositionsReported false thus means unknown, not that there are no clamps.
        if (CMachinePlcLink* plc = krv::GetMachinePlcLink(CMachineIdentifier::kTypeKrv);
            plc != nullptr && status.plcConnected && plc->GetSpannbockPositionenGueltig()) {
            status.clampPositionsReported = true;
            for (int i = 0; i < CPLC_Daten_Krv::kAnzahlSpannboecke; ++i)
                status.clampPositions.push_back(plc->GetSpannbockPosition(i));
        }
        if (const CGlobalMachineManager* manager = g_pGlobalMachineManager)
            status.producedLog = CProducedMessages::GetFilename(manager->GetDirectoryFehlerprotokolle(-2)).string();
        if (CSaveMachine* proxy = access.GetSaveMachine()) {
            CPointerSaveMachine handle;
            if (proxy->LockMachine(handle, "ModuleInspection_Krv", __LINE__)) {
                if (const CMachine* machine = handle.GetPointerMachine())
                    for (const auto& place : machine->m_Magazinplaetze)
                        if (place && place->IsOccupied()) {
                            ++status.occupiedPlaces;
                            // A place can hold a part section or a bar; the section wins if both
                            // are set. BookPlacedParts chooses in the same way, so the names
                            // listed here are the ones it accepts. An occupied place with neither
                            // is counted but gets no line.
                            const CPlaceContent* part =
                                place->m_pTeilabschnitt ? place->m_pTeilabschnitt.get() : place->m_pStab.get();
                            if (part != nullptr)
                                status.placedParts.push_back(
                                    krv::Format("place %d: %s", place->m_nPlatzNr + 1, part->GetBgName().c_str()));
                        }
                // Belongs to the successful lock and runs even when the handle holds no machine.
                proxy->ReleasePointer(handle);
            }
        }
        return status;
    }

    // Books in three steps under one lock: find a place for each name, mark those places as
    // finished, then let BookMachinedParts work through the machine. Until all names are checked
    // nothing is changed, so a refused name leaves the statuses as they were. Each return after
    // the lock needs its own ReleasePointer.
    bool BookPlacedParts(CGlobalMachineAccess& access, const std::vector<std::string>& parts,
                         std::vector<std::string>& booked, std::string& why) const override
    {
        booked.clear();
        CSaveMachine* proxy = access.GetSaveMachine();
        CPointerSaveMachine handle;
        if (proxy == nullptr || !proxy->LockMachine(handle, "ModuleInspection_Krv", __LINE__)) {
            why = "the machine cannot be had";
            return false;
        }
        CMachine* machine = handle.GetPointerMachine();
        if (machine == nullptr) {
            proxy->ReleasePointer(handle);
            why = "the machine cannot be had";
            return false;
        }
        auto nameOf = [](const CMagazinplatz& place) {
            const CPlaceContent* part = place.m_pTeilabschnitt ? place.m_pTeilabschnitt.get() : place.m_pStab.get();
            return part != nullptr ? part->GetBgName() : std::string();
        };
        // Every part is checked before any is booked.
        std::vector<CMagazinplatz*> chosen;
        std::string onPlaces;
        for (const auto& place : machine->m_Magazinplaetze) {
            if (!place || !place->IsOccupied() || nameOf(*place).empty())
                continue;
            // BookMachinedParts receives the machine but no list of places, so the finished status
            // is what tells it the chosen parts. A place already in that status would be mixed up
            // with them, hence the refusal.
            if (place->m_nStatus == CMachine::kStatusFinishedPart) {
                why = "a program of this process is being booked";
                proxy->ReleasePointer(handle);
                return false;
            }
            onPlaces += (onPlaces.empty() ? "" : ", ") + nameOf(*place);
        }
        for (const std::string& name : parts) {
            // The search runs on after a hit, so of several places with the same name the last one
            // counts. Naming a part twice leads to the same place again, which the check against
            // chosen turns into an error: with A, A the second A is refused. Places already
            // reported are passed over, which prevents a second booking.
            CMagazinplatz* found = nullptr;
            for (const auto& place : machine->m_Magazinplaetze)
                if (place && place->IsOccupied() && nameOf(*place) == name &&
                    place->m_nStatus != CMachine::kStatusReported)
                    found = place.get();
            if (found == nullptr || std::find(chosen.begin(), chosen.end(), found) != chosen.end()) {
                why = found != nullptr
                          ? "the part " + name + " is named twice"
                          : "the part " + name + " lies on no magazine place of the job (" +
                                (onPlaces.empty() ? std::string("no part does") : "the places hold " + onPlaces) +
                                "); a booked part is not booked again";
                proxy->ReleasePointer(handle);
                return false;
            }
            chosen.push_back(found);
        }
        for (CMagazinplatz* place : chosen)
            place->m_nStatus = CMachine::kStatusFinishedPart;
        // The records carry part names but are listed by place, so each is matched back to the
        // chosen places by name. This must happen before the release, since chosen points into the
        // locked machine.
        for (const CWorkInfo& record : krv::BookMachinedParts(*machine, std::time(nullptr)))
            for (CMagazinplatz* place : chosen)
                if (nameOf(*place) == record.GetBgName())
                    booked.push_back(krv::Format("place %d: %s", place->m_nPlatzNr + 1, record.GetBgName().c_str()));
        proxy->ReleasePointer(handle);
        // Compares one line per booked place with the places asked for; a shortfall is reported as
        // failure, with booked still telling what did go through. An empty parts list ends here as
        // success with nothing booked.
        if (booked.size() != chosen.size()) {
            why = "the machine did not book every part";
            return false;
        }
        return true;
    }

    std::vector<krv::LinkLine> TakeLinkLines(CGlobalMachineAccess& access) const override
    {
        std::vector<krv::LinkLine> lines;
        if (CTaskCoordination_Krv* tc = access.GetTaskCoordination())
            for (CTaskCoordination::LinkEventLine& event : tc->TakeLinkEvents())
                lines.push_back({std::move(event.text), event.nothingListens});
        return lines;
    }

    bool ImportConfiguration(CGlobalMachineAccess& access, const std::string& folder,
                             std::vector<std::string>& messages) const override
    {
        std::unique_ptr<CImportKonfiguration_Krv> import;
        if (!access.CreateImportKonfiguration(import) || !import)
            return false;
        const bool ok = import->ImportStarten(folder);
        // The messages are fetched whether the import worked or not, as they also explain a
        // failure. If no import object can be made, messages keeps what the caller had in it.
        messages = import->GetMeldungen();
        return ok;
    }

    bool PlanMagazinePlaces(CGlobalMachineAccess& access, std::vector<std::string>& lines) const override
    {
        // The krv:: is needed here and in the two methods below: without it the name would find
        // the method itself, which would then call itself without end.
        return krv::PlanMagazinePlaces(access, lines);
    }
    bool GenerateMainProgram(CGlobalMachineAccess& access, krv::GenerateResult& result) const override
    {
        return krv::GenerateMainProgram(access, result);
    }
    std::unique_ptr<krv::PlacePart> CopyPartOfPlace(CGlobalMachineAccess& access, int placeIndex) const override
    {
        return krv::CopyPartOfPlace(access, placeIndex);
    }
    krv::JobReport DescribeJob(CGlobalMachineManager& manager, const std::string& jobFileName) const override
    {
        return DescribeJobOfKrv(manager, jobFileName);
    }
};

}  // namespace

const krv::ModuleInspection& ModuleInspectionOfKrv()
{
    // Created on the first call, which C++ makes once even if several threads arrive together.
    // Callers get a reference to it and never own or delete it.
    static const ModuleInspection_Krv inspection;
    return inspection;
}
