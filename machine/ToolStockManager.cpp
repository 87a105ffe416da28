/*
 * Owns the stocks of one machine and passes requests to the stock whose number is given or named
 * in a tool's place. Initialize sets the machine key, which leads to the archive folder, then
 * warns about newer files and loads. Load reads a whole file into a separate list and takes it
 * over only on success, while Save builds the complete archive in memory before writing. When
 * AddTool or ReplaceTool stores a double angle head, its mounted tools are copied along under new
 * idents. Changes stay in memory unless a method saves or is asked to.
 */
#include "machine/ToolStockManager.h"

#include <algorithm>
#include <utility>

#include "foundation/FileHelpers.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "platform/Archive.h"
#include "platform/Files.h"
#include "platform/MemFile.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

IMPLEMENT_SERIAL(CToolStockManager, CObject, VERSIONABLE_SCHEMA | 11)

namespace {

// The stock records of an archive after the manager's class tag.
CToolStockList ReadStockRecords(CArchive& ar)
{
    int count = 0;
    ar >> count;
    if (count < 0)
        throw CArchiveException(CArchiveException::generic, "negative stock count");
    CToolStockList stocks;
    // At least 87 bytes must remain for another stock, so a count of a million in a short archive
    // ends with an exception as soon as the data runs out.
    for (int i = 0; i < count; ++i) {
        // Each stock takes at least its tag, two numbers and nine values.
        if (ar.GetRemaining() < 2 + 8 + 1 + 72 + 2 + 2)
            throw CArchiveException(CArchiveException::endOfFile, "archive ends inside the stock list");
        auto stock = std::make_unique<CToolStock>();
        stock->Serialize(ar);
        stocks.push_back(std::move(stock));
    }
    return stocks;
}

}  // namespace

CToolStockManager::CToolStockManager() = default;
CToolStockManager::~CToolStockManager() = default;

// The machine key is not part of the archive; it comes from Initialize or Copy. Reading appends to
// the stocks already held, and since FindStock returns the first match, a stock that repeats an
// earlier number would not be found by it.
void CToolStockManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(GetRuntimeClass());
        ar << static_cast<int>(m_StockList.size());
        for (const auto& stock : m_StockList)
            stock->Serialize(ar);
        return;
    }
    NoteChange();
    unsigned schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CToolStockManager), &schema);
    // Appended only when every stock has been read.
    CToolStockList loaded = ReadStockRecords(ar);
    for (auto& stock : loaded)
        m_StockList.push_back(std::move(stock));
}

// Touches no stock of the manager. Errors derived from std::exception become an empty result, with
// their text in error if the caller passed one.
std::optional<CToolStockList> CToolStockManager::ReadStocks(const std::vector<std::uint8_t>& bytes, std::string* error)
{
    try {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load);
        unsigned schema = 0;
        ar.ReadClass(RUNTIME_CLASS(CToolStockManager), &schema);
        CToolStockList stocks = ReadStockRecords(ar);
        ar.Close();
        return stocks;
    } catch (const std::exception& e) {
        if (error != nullptr)
            *error = e.what();
        return std::nullopt;
    }
}

// The archive is closed before the bytes are detached, because it may still hold buffered data
// that has not reached the memory file.
std::vector<std::uint8_t> CToolStockManager::WriteArchiveBytes() const
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        // Storing leaves the manager as it is.
        const_cast<CToolStockManager*>(this)->Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// Makes a deep copy, so the two managers share no stock afterwards. The old stocks are destroyed
// when the new list moves in, and pointers from FindStock or GetToolStockById end with them. The
// archive directory is not copied.
void CToolStockManager::Copy(const CToolStockManager& other)
{
    NoteChange();
    if (&other == this)
        return;
    m_nMaschine = other.m_nMaschine;
    CToolStockList copies;
    for (const auto& stock : other.m_StockList)
        copies.push_back(std::make_unique<CToolStock>(*stock));
    m_StockList = std::move(copies);
}

// The key has to be set first: the warning and the loading both find their folder through
// GetArchiveDirectory, which uses it unless a directory was set explicitly.
bool CToolStockManager::Initialize(int machineKey, int stockCount, const CMachineData* machineData)
{
    NoteChange();
    m_nMaschine = machineKey;
    WarnNewerFiles();
    return Load(stockCount, machineData);
}

// A directory set explicitly wins over the machine's configuration folder. An empty result means
// there is no place to load from or save to, and the callers give up on it.
std::string CToolStockManager::GetArchiveDirectory() const
{
    if (!m_strArchiveDirectory.empty())
        return m_strArchiveDirectory;
    if (g_pGlobalMachineManager == nullptr)
        return {};
    return g_pGlobalMachineManager->GetDirectoryKonfiguration(m_nMaschine);
}

std::filesystem::path CToolStockManager::GetArchivePath() const
{
    const std::string dir = GetArchiveDirectory();
    if (dir.empty())
        return {};
    return krv::JoinPath(dir, krv::Format("%s%d", kFilePrefix, kFileVersion));
}

// Appends to the present list without clearing it, so it is meant for a manager that holds no
// stocks yet. False can mean no folder, an unreadable or damaged file, or a failed save.
bool CToolStockManager::Load(int stockCount, const CMachineData* machineData)
{
    NoteChange();
    const std::string dir = GetArchiveDirectory();
    if (dir.empty())
        return false;
    std::string path;
    const int version =
        GetLatestVersionFile(path, krv::JoinPath(dir, std::string(kFilePrefix) + "*").string(), kFileVersion);

    if (version < 0) {
        // Something of the name that is no file (a folder, a link that leads
        // nowhere) is not a new installation: it stays, and is reported.
        const std::filesystem::path target = GetArchivePath();
        if (krv::PathEntryExists(target)) {
            krv::FileReadError why;
            static_cast<void>(krv::ReadFileBytes(target, krv::kDataFileLimit, &why));
            PostAfxMessageBox(std::string(kLoadErrorText) + "\n" + why.message, krv::kMbIconExclamation);
            return false;
        }
        // The storage places are what remains of the tool places after the magazine: 40 tool
        // places with 30 in the magazine leave 10, and 20 with 30 give 0 rather than -10. A null
        // from CreateDefaultStock is skipped.
        if (machineData != nullptr) {
            const int magazines = machineData->m_nAnzahlMagazinplaetze;
            const int storage = std::max(machineData->m_nAnzahlWerkzeugplaetze - magazines, 0);
            for (int i = 0; i < stockCount; ++i)
                if (auto stock = CreateDefaultStock(magazines, storage))
                    m_StockList.push_back(std::move(stock));
        }
        // A new installation: its stocks come from the machine data, without
        // tools. Said plainly, since a lost file would look the same.
        PostAfxMessageBox("No tool stock file " + target.string() +
                              ": the tool stocks start empty, made from the machine data, and are saved there.",
                          krv::kMbIconExclamation);
        // Writing the file at once means the next start finds it and does not take this branch
        // again.
        return Save();
    }

    krv::FileReadError why;
    const std::optional<std::string> bytes = krv::ReadFileBytes(path, krv::kDataFileLimit, &why);
    if (!bytes) {
        PostAfxMessageBox(std::string(kLoadErrorText) + "\n" + why.message, krv::kMbIconExclamation);
        return false;
    }
    std::string error;
    std::optional<CToolStockList> stocks = ReadStocks(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), &error);
    if (!stocks) {
        // Nothing of the damaged file is taken and nothing is written, so the
        // file stays for repair and an older intact file is not shadowed.
        // Shown as a warning: the machine goes on without the stock.
        PostAfxMessageBox(std::string(kLoadErrorText) + "\n" + path + (error.empty() ? "" : ": " + error),
                          krv::kMbIconExclamation);
        return false;
    }
    for (auto& stock : *stocks)
        m_StockList.push_back(std::move(stock));
    // A file of another version is saved again under the name with the current version, so the
    // next start need not convert it; this save does not write to the file that was read.
    if (version == kFileVersion)
        return true;
    return Save();
}

// Serializing comes before any file access, so an exception there leaves the existing file as it
// was and just gives false.
bool CToolStockManager::Save()
{
    const std::filesystem::path path = GetArchivePath();
    if (path.empty())
        return false;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = WriteArchiveBytes();
    } catch (const std::exception&) {
        return false;
    }
    return krv::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::unique_ptr<CToolStock> CToolStockManager::CreateDefaultStock(int, int)
{
    return nullptr;
}

// Together with GetNextStockNr this walks the list until -1: stocks 1, 2 and 5 give 1, 2, 5, -1.
// The walk needs distinct numbers, because the first match decides what comes next.
int CToolStockManager::GetFirstStockNr() const
{
    return m_StockList.empty() ? -1 : m_StockList.front()->GetStockNr();
}

int CToolStockManager::GetNextStockNr(int stockNr) const
{
    for (std::size_t i = 0; i < m_StockList.size(); ++i)
        if (m_StockList[i]->GetStockNr() == stockNr)
            return i + 1 < m_StockList.size() ? m_StockList[i + 1]->GetStockNr() : -1;
    return -1;
}

// Needs the machine key in place for the folder. The office version returns without looking at the
// files.
void CToolStockManager::WarnNewerFiles()
{
    const std::string dir = GetArchiveDirectory();
    if (dir.empty())
        return;
    if (g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->IsBueroVersion())
        return;
    for (const std::filesystem::path& file :
         krv::ListFolder(dir, std::string(kFilePrefix) + "*", krv::ListKind::Files)) {
        const std::string name = file.filename().string();
        // The version is the number after the last underscore, so a name ending in _12 counts as
        // 12. Names without an underscore are skipped, and the message appears once per newer
        // file.
        const std::size_t underscore = name.rfind('_');
        if (underscore == std::string::npos)
            continue;
        if (krv::Atoi(std::string_view(name).substr(underscore + 1)) > kFileVersion)
            PostAfxMessageBox(kTextNewerFile, 0);
    }
}

const CToolStock* CToolStockManager::FindStock(int stockNr) const
{
    for (const auto& stock : m_StockList)
        if (stock->GetStockNr() == stockNr)
            return stock.get();
    return nullptr;
}

// Counts as a change even if the caller just reads, because the returned pointer allows writing;
// use the const overload for plain reading. as_const selects that overload, without which the
// function would call itself endlessly.
CToolStock* CToolStockManager::FindStock(int stockNr)
{
    NoteChange();
    return const_cast<CToolStock*>(std::as_const(*this).FindStock(stockNr));
}

bool CToolStockManager::FindTool(int type, int stockNr, CToolData& tool) const
{
    const CToolStock* stock = FindStock(stockNr);
    return stock != nullptr && stock->FindToolOfType(type, tool);
}

// The stock is chosen by the place's stock number alone; unlike HasPlace, this does not compare
// the machine key.
bool CToolStockManager::GetToolData(const CToolPlace& place, CToolData& tool) const
{
    const CToolStock* stock = FindStock(place.m_nStockNr);
    return stock != nullptr && stock->GetToolData(place, tool);
}

const CToolData* CToolStockManager::FindToolData(const CToolPlace& place) const
{
    const CToolStock* stock = FindStock(place.m_nStockNr);
    return stock != nullptr ? stock->FindToolData(place) : nullptr;
}

// Hands out a full copy, so edits to it have no effect here until SetToolStock brings them back.
bool CToolStockManager::GetToolStock(int stockNr, CToolStock& stock) const
{
    const CToolStock* found = FindStock(stockNr);
    if (found == nullptr)
        return false;
    stock = *found;
    return true;
}

// index is the position in the list, starting at 0, and not the stock number.
bool CToolStockManager::GetToolStockAt(int index, CToolStock& stock) const
{
    if (index < 0 || index >= GetStockCount())
        return false;
    stock = *m_StockList[static_cast<std::size_t>(index)];
    return true;
}

bool CToolStockManager::CopyTo(CToolStockManager& other) const
{
    other.Copy(*this);
    return true;
}

std::string CToolStockManager::GetStockText(int) const
{
    return LoadHostText(kTextStock);
}

// Appends to types without clearing it, so a caller that reuses the vector has to empty it first.
bool CToolStockManager::GetToolTypeList(std::vector<int>& types) const
{
    for (int type : {1, 12, 2, 3, 4, 5, 6, 7, 8, 9})
        types.push_back(type);
    return true;
}

// Works in a fixed order: copy the new head's tools, remove the old head's, add the copies and
// finally overwrite the record. If head 5 with tools 40 and 41 is edited in place and 1 to 39 are
// in use, both are removed and added again as 40 and 41. The arguments should be copies, not
// records inside a stock, because these steps move the records.
bool CToolStockManager::ReplaceTool(const CToolData& newTool, const CToolData& oldTool)
{
    CToolStock* target = FindStock(oldTool.m_ToolPlace.m_nStockNr);
    if (target == nullptr)
        return false;
    CToolData replacement = newTool;
    // Take the new head's mounted tools before the old head's are removed: when
    // a head is edited in place both name the same tools.
    std::optional<CToolData> mounted1;
    std::optional<CToolData> mounted2;
    if (newTool.IsDoubleAngleHead()) {
        // The mounted tools are looked up in the stock that the new head's place names, which may
        // differ from the target stock.
        const CToolStock* source = FindStock(newTool.m_ToolPlace.m_nStockNr);
        if (source == nullptr)
            return false;
        CToolData tool;
        if (source->GetToolDataByIdent(newTool.m_nWz1IdentNr, tool))
            mounted1 = tool;
        if (source->GetToolDataByIdent(newTool.m_nWz2IdentNr, tool))
            mounted2 = tool;
    }
    if (oldTool.IsDoubleAngleHead()) {
        if (oldTool.m_nWz1IdentNr != 0)
            target->RemoveToolByIdent(oldTool.m_nWz1IdentNr);
        if (oldTool.m_nWz2IdentNr != 0)
            target->RemoveToolByIdent(oldTool.m_nWz2IdentNr);
    }
    int ident = 0;
    // An ident still 0 means that the mounted tool had an empty place and was not added; the
    // reference then stays as newTool had it.
    if (mounted1 && target->AddMountedTool(*mounted1, ident) && ident != 0)
        replacement.m_nWz1IdentNr = ident;
    ident = 0;
    if (mounted2 && target->AddMountedTool(*mounted2, ident) && ident != 0)
        replacement.m_nWz2IdentNr = ident;
    return target->ReplaceTool(oldTool.m_nIdentNr, replacement);
}

// The stock is found through the tool's own place, so its stock number must be right. With save
// set, false can also mean that the change is in memory but was not written.
bool CToolStockManager::UpdateTool(const CToolData& tool, bool save)
{
    CToolStock* stock = FindStock(tool.m_ToolPlace.m_nStockNr);
    if (stock == nullptr || !stock->UpdateTool(tool))
        return false;
    return save ? Save() : true;
}

bool CToolStockManager::SetToolStock(int stockNr, const CToolStock& stock, bool save)
{
    CToolStock* target = FindStock(stockNr);
    if (target == nullptr)
        return false;
    // The assignment replaces the contents and keeps the object, so pointers to this stock stay
    // valid. It also brings in the stock number of the source, which should equal stockNr, or
    // later searches for that number miss it.
    if (target != &stock)
        *target = stock;
    return save ? Save() : true;
}

bool CToolStockManager::Copy(const CToolStockManager& other, bool save)
{
    Copy(other);
    return save ? Save() : true;
}

bool CToolStockManager::CopyAndSave(const CToolStockManager& other)
{
    Copy(other);
    return Save();
}

bool CToolStockManager::CheckDiscCutters()
{
    CMachineData* machineData = krv::GetMachineDataOf(m_nMaschine);
    if (machineData == nullptr)
        return false;
    return CheckDiscCutters(*machineData);
}

// Goes through copies of the records, so UpdateTool can write to the stocks during the loop. Each
// corrected cutter is saved at once; the first failure ends the run, and corrections made before
// it remain.
bool CToolStockManager::CheckDiscCutters(CMachineData& machineData)
{
    CToolDataArray tools;
    GetAllToolData(tools);
    for (CToolData& tool : tools) {
        if (tool.m_nWzTyp != CToolData::kScheibenfraeser)
            continue;
        int changed = 0;
        if (!machineData.CorrectToolValues(tool, changed, true))
            return false;
        if (changed && !UpdateTool(tool, true))
            return false;
    }
    return true;
}

// Checks the key against the manager's machine, then needs just the stock and the number.
bool CToolStockManager::HasPlace(const CToolPlace& place) const
{
    if (place.m_nMaschine != m_nMaschine)
        return false;
    const CToolStock* stock = FindStock(place.m_nStockNr);
    return stock != nullptr && stock->HasPlaceNumber(place.m_nPlatzNr);
}

// Appends the tools in list order, so tools already in the caller's array stay in front.
bool CToolStockManager::GetAllToolData(CToolDataArray& tools) const
{
    for (const auto& stock : m_StockList)
        tools.insert(tools.end(), stock->GetToolDataArray().begin(), stock->GetToolDataArray().end());
    return true;
}

// An unknown stock is no error: the map is cleared and stays empty, and the result is still true.
bool CToolStockManager::GetStockToolMap(int stockNr, CToolStock::ToolPlaceMap& map, int type) const
{
    map.clear();
    if (const CToolStock* stock = FindStock(stockNr))
        stock->CollectToolPlaces(map, type);
    return true;
}

// An unknown stock leaves a default-constructed place, whereas a known stock without a suitable
// tool gives place -1 with its own stock number and machine key.
CToolPlace CToolStockManager::GetFirstToolPlace(CToolPlace& place, int stockNr) const
{
    place = CToolPlace();
    if (const CToolStock* stock = FindStock(stockNr))
        stock->GetFirstToolPlace(place);
    return place;
}

// Carries the maximum from stock to stock: widest blades of 3.2 and then 4.5 give 3.2 after the
// first and 4.5 at the end. Without a saw blade the result is 0.
double CToolStockManager::GetMaxSawBladeWidth() const
{
    double width = 0.0;
    for (const auto& stock : m_StockList)
        width = stock->GetMaxSawBladeWidth(width);
    return width;
}

bool CToolStockManager::RemoveTool(const CToolData& tool)
{
    CToolStock* stock = FindStock(tool.m_ToolPlace.m_nStockNr);
    return stock != nullptr && stock->RemoveToolByIdent(tool.m_nIdentNr);
}

// The mounted tools go in before the head, because the head's copy needs their new idents. With
// idents 1 to 20 in use in the target, the two tools become 21 and 22 and the head 23. The
// caller's tool keeps its old references.
bool CToolStockManager::AddTool(int stockNr, const CToolData& tool)
{
    CToolStock* target = FindStock(stockNr);
    if (target == nullptr)
        return false;
    CToolData added = tool;
    if (tool.IsDoubleAngleHead()) {
        const CToolStock* source = FindStock(tool.m_ToolPlace.m_nStockNr);
        if (source == nullptr)
            return false;
        // Copies first: the source may be the target, which grows below.
        CToolData mounted1;
        CToolData mounted2;
        // A mounted tool missing from the source is left out, and the head's reference to it stays
        // unchanged.
        const bool has1 = source->GetToolDataByIdent(tool.m_nWz1IdentNr, mounted1);
        const bool has2 = source->GetToolDataByIdent(tool.m_nWz2IdentNr, mounted2);
        int ident = 0;
        if (has1 && target->AddMountedTool(mounted1, ident) && ident != 0)
            added.m_nWz1IdentNr = ident;
        ident = 0;
        if (has2 && target->AddMountedTool(mounted2, ident) && ident != 0)
            added.m_nWz2IdentNr = ident;
    }
    // A tool whose place is marked empty is not stored, yet the result is true.
    return target->AddToolWithoutPlace(added);
}

bool CToolStockManager::GetToolDataByIdent(int stockNr, int ident, CToolData& tool) const
{
    const CToolStock* stock = FindStock(stockNr);
    return stock != nullptr && stock->GetToolDataByIdent(ident, tool);
}

// Goes through the non-const search, so handing out the pointer already counts as a change.
CToolStock* CToolStockManager::GetToolStockById(int stockNr)
{
    return FindStock(stockNr);
}
