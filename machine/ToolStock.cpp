/*
 * Keeps the tool records of one stock in a single array and answers searches by place, ident or
 * type with a linear walk in which the first match wins. Changes locate a record by its ident and
 * then overwrite, empty or erase it, so a pointer from a search is good just until the array next
 * changes. Operations that may change the stock renew its stamp, while the const searches leave it
 * alone. Reading an archive checks the values, fills the array and then runs the migration steps,
 * the older one first, because the later one also works on heads that the earlier one built.
 */
#include "machine/ToolStock.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "foundation/NumberText.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Archive.h"
#include "platform/Text.h"

// Serialize compares the schema number found in an archive with 4 and 5 to choose the migrations.
IMPLEMENT_SERIAL(CToolStock, CObject, VERSIONABLE_SCHEMA | 11)

namespace {

// The migration work on double angle heads is done for the stock with this number, and then just
// if IsRealZT260 agrees.
constexpr int kZt260HeadStockNr = 2;
// Searched as a substring of the first disc's m_strZusatz; if it is there, MigrateSchema3 leaves
// the head's default measures in place.
constexpr const char* kDoubleHeadDiscMarker = "DoppelWinkelkopf_Scheibenfraeser";

// Without a global machine manager the answer is false, so a stock read in that state skips the
// steps meant for this machine.
bool IsRealZT260()
{
    return g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->GetRealMachineID().IsZT260();
}

}  // namespace

// Rebuilds the tool array from scratch; stock values and marked places stay as they were. Negative
// counts are taken as 0. With 3 magazine and 2 storage places the loop makes numbers 1 to 5: 1 to
// 3 are magazine places, 4 and 5 storage places, and place 4 has ident 4.
void CToolStock::Init(int machineKey, int stockNr, int magazineCount, int storageCount)
{
    m_Stamp.Renew();
    m_nMaschine = machineKey;
    m_nStockNr = stockNr;
    m_ToolDataArray.clear();
    const int magazines = std::max(magazineCount, 0);
    const int total = magazines + std::max(storageCount, 0);
    m_ToolDataArray.reserve(static_cast<std::size_t>(total));
    for (int placeNr = 1; placeNr <= total; ++placeNr) {
        CToolData tool;
        tool.m_ToolPlace = CToolPlace(placeNr, stockNr, machineKey, 0,
                                      placeNr <= magazines ? CToolPlace::kArtMagazine : CToolPlace::kArtStorage);
        tool.m_ToolPlace.m_bLeer = true;
        tool.m_ToolPlace.m_bGesperrt = false;
        tool.m_nIdentNr = placeNr;
        m_ToolDataArray.push_back(std::move(tool));
    }
}

// The marks are a plain list, so marking place 7 twice stores 7 twice. A number that no record
// carries is refused and the list stays unchanged.
bool CToolStock::AddPlaceKey(int placeNr)
{
    m_Stamp.Renew();
    if (!HasPlaceNumber(placeNr))
        return false;
    m_PlatzKeys.push_back(placeNr);
    return true;
}

bool CToolStock::HasPlaceNumber(int placeNr) const
{
    return std::any_of(m_ToolDataArray.begin(), m_ToolDataArray.end(),
                       [placeNr](const CToolData& t) { return t.m_ToolPlace.m_nPlatzNr == placeNr; });
}

bool CToolStock::HasPlace(const CToolPlace& place) const
{
    return place.m_nMaschine == m_nMaschine && place.m_nStockNr == m_nStockNr && HasPlaceNumber(place.m_nPlatzNr);
}

// The pointer lets the caller write into the record, so the stamp is renewed by the search itself,
// even if nothing is found. Adding or erasing records can make the pointer invalid.
CToolData* CToolStock::FindByIdent(int ident)
{
    m_Stamp.Renew();
    for (CToolData& tool : m_ToolDataArray)
        if (tool.m_nIdentNr == ident)
            return &tool;
    return nullptr;
}

// Reading changes nothing: the stamp stays (a shared stock is read on
// several threads at once).
const CToolData* CToolStock::FindByIdent(int ident) const
{
    for (const CToolData& tool : m_ToolDataArray)
        if (tool.m_nIdentNr == ident)
            return &tool;
    return nullptr;
}

bool CToolStock::GetToolData(const CToolPlace& place, CToolData& tool) const
{
    const CToolData* found = FindToolData(place);
    if (found == nullptr)
        return false;
    tool = *found;
    return true;
}

// The sub-number takes precedence, so a mounted tool is found by ident although the place number
// is -1 or that of its head. Machine key and stock number of the place are not compared; the
// caller has to pick the right stock first.
const CToolData* CToolStock::FindToolData(const CToolPlace& place) const
{
    if (place.m_nSubNr != 0)
        return FindByIdent(place.m_nSubNr);
    // PlaceWithoutNumber gives its tools the number -1, so a search for -1 would return whichever
    // of them comes first.
    if (place.m_nPlatzNr < 0)
        return nullptr;
    for (const CToolData& t : m_ToolDataArray)
        if (t.m_ToolPlace.m_nPlatzNr == place.m_nPlatzNr)
            return &t;
    return nullptr;
}

bool CToolStock::GetToolDataByIdent(int ident, CToolData& tool) const
{
    const CToolData* found = FindByIdent(ident);
    if (found == nullptr)
        return false;
    tool = *found;
    return true;
}

bool CToolStock::GetToolDataByPlaceNr(int placeNr, CToolData& tool) const
{
    if (placeNr < 0)
        return false;
    for (const CToolData& t : m_ToolDataArray)
        if (t.m_ToolPlace.m_nPlatzNr == placeNr) {
            tool = t;
            return true;
        }
    return false;
}

// Compares the references a carrier holds, not the records' own idents: with a head naming 52 and
// 53, a call for 53 copies the head. Undefined records are passed over even if their reference
// fields match.
bool CToolStock::GetToolDataByNumber(int ident, CToolData& tool) const
{
    for (const CToolData& t : m_ToolDataArray)
        if (t.IsDefined() && (t.m_nWz1IdentNr == ident || t.m_nWz2IdentNr == ident)) {
            tool = t;
            return true;
        }
    return false;
}

bool CToolStock::FindToolOfType(int type, CToolData& tool) const
{
    for (const CToolData& t : m_ToolDataArray) {
        const CToolPlace& p = t.m_ToolPlace;
        if (p.IsValid() && !p.m_bLeer && !p.m_bGesperrt && (type == 0 || t.m_nWzTyp == type)) {
            tool = t;
            return true;
        }
    }
    return false;
}

// The result goes out twice, through the reference and as the return value. A head whose second
// mounted tool is not in the array gives its own place.
CToolPlace CToolStock::GetFirstToolPlace(CToolPlace& place) const
{
    place = CToolPlace(-1, m_nStockNr, m_nMaschine, 0, CToolPlace::kArtNone);
    for (const CToolData& t : m_ToolDataArray) {
        if (!t.m_ToolPlace.IsValid() || !t.IsDefined())
            continue;
        place = t.m_ToolPlace;
        if (t.IsDoubleAngleHead()) {
            if (const CToolData* mounted = FindByIdent(t.m_nWz2IdentNr))
                place = mounted->m_ToolPlace;
        }
        break;
    }
    return place;
}

bool CToolStock::CollectToolPlaces(ToolPlaceMap& map, int type) const
{
    for (const CToolData& t : m_ToolDataArray) {
        if (!t.m_ToolPlace.IsUsablePlace() || (type != 0 && t.m_nWzTyp != type))
            continue;
        // The keys are copies of the head's place and keep its number; the sub-number lets
        // FindToolData resolve them to the mounted tools later. A head at place 4 with tools 52
        // and 53 gives place 4 with sub-number 52 and place 4 with sub-number 53, but no entry for
        // itself. The type filter above looks at the head's type, not at those of its tools.
        if (t.IsDoubleAngleHead()) {
            CToolPlace second = t.m_ToolPlace;
            second.m_nArt = CToolPlace::kArtMounted;
            second.m_nSubNr = t.m_nWz2IdentNr;
            map[second] = true;
            CToolPlace first = t.m_ToolPlace;
            first.m_nArt = CToolPlace::kArtMounted;
            first.m_nSubNr = t.m_nWz1IdentNr;
            map[first] = true;
        } else {
            map[t.m_ToolPlace] = true;
        }
    }
    return true;
}

// start takes part in the maximum, so a caller can hand the result of one stock on to the next. A
// radius of exactly 100 does not count.
double CToolStock::GetMaxSawBladeWidth(double start) const
{
    double width = start;
    for (const CToolData& t : m_ToolDataArray)
        if (t.m_nWzTyp == CToolData::kScheibenfraeser && t.m_ToolPlace.IsValid() && t.m_dRadius1 > 100.0)
            width = std::max(width, t.m_dSchneidenbreite);
    return width;
}

// Marks the idents in use and takes the first gap: with 1, 2 and 4 used, the answer is 3. Idents
// outside the range are ignored, which also keeps the index inside the vector. If none is free,
// ident is left untouched.
bool CToolStock::GetFreeIdentNr(int& ident) const
{
    std::vector<bool> used(kMaxIdentNr + 1, false);
    for (const CToolData& t : m_ToolDataArray)
        if (t.m_nIdentNr >= 1 && t.m_nIdentNr <= kMaxIdentNr)
            used[static_cast<std::size_t>(t.m_nIdentNr)] = true;
    for (int i = 1; i <= kMaxIdentNr; ++i)
        if (!used[static_cast<std::size_t>(i)]) {
            ident = i;
            return true;
        }
    return false;
}

// The empty flag and the sub-number stay as they are in the copy; AddMountedTool sets the
// sub-number afterwards.
void CToolStock::PlaceWithoutNumber(CToolData& tool, int kind) const
{
    tool.m_ToolPlace.m_nArt = kind;
    tool.m_ToolPlace.m_nPlatzNr = -1;
    tool.m_ToolPlace.m_nStockNr = m_nStockNr;
    tool.m_ToolPlace.m_nMaschine = m_nMaschine;
    tool.m_ToolPlace.m_bGesperrt = false;
}

// An empty source counts as success with added null, so a caller that uses the copy must test the
// pointer as well as the result.
bool CToolStock::AddUnnumberedCopy(const CToolData& tool, int kind, CToolData*& added)
{
    m_Stamp.Renew();
    added = nullptr;
    if (tool.m_ToolPlace.m_bLeer)
        return true;
    int newIdent = 0;
    if (!GetFreeIdentNr(newIdent))
        return false;
    // The copy is complete before the array grows, so tool may itself be a record of this array,
    // which can move on push_back.
    CToolData copy = tool;
    PlaceWithoutNumber(copy, kind);
    copy.m_nIdentNr = newIdent;
    m_ToolDataArray.push_back(copy);
    added = &m_ToolDataArray.back();
    return true;
}

// ident is written only when a copy was added. Callers therefore set it to 0 first and take a
// remaining 0 as nothing added.
bool CToolStock::AddMountedTool(const CToolData& tool, int& ident)
{
    CToolData* added = nullptr;
    if (!AddUnnumberedCopy(tool, CToolPlace::kArtMounted, added))
        return false;
    if (added != nullptr) {
        added->m_ToolPlace.m_nSubNr = added->m_nIdentNr;
        ident = added->m_nIdentNr;
    }
    return true;
}

bool CToolStock::AddToolWithoutPlace(const CToolData& tool)
{
    CToolData* added = nullptr;
    return AddUnnumberedCopy(tool, CToolPlace::kArtNoPlace, added);
}

// The whole record is overwritten, its place included; ReplaceTool is the variant that keeps the
// stored place.
bool CToolStock::UpdateTool(const CToolData& tool)
{
    m_Stamp.Renew();
    CToolData* target = FindByIdent(tool.m_nIdentNr);
    if (target == nullptr)
        return false;
    *target = tool;
    return true;
}

bool CToolStock::ReplaceTool(int ident, const CToolData& tool)
{
    m_Stamp.Renew();
    CToolData* target = FindByIdent(ident);
    if (target == nullptr)
        return false;
    // Saved before the record is overwritten, so number, kind and lock of the old place survive.
    // The sub-number becomes the ident, so a search with this place leads to this record by ident.
    CToolPlace place = target->m_ToolPlace;
    place.m_nSubNr = ident;
    place.m_bLeer = tool.m_ToolPlace.m_bLeer;
    *target = tool;
    target->m_ToolPlace = place;
    target->m_nIdentNr = ident;
    return true;
}

// Numbered places must stay in the array, so they are marked empty with type 0 and keep number and
// ident; records of other kinds are erased. Removing head 51 with tools 52 and 53 removes those
// two as well. The result tells whether the ident itself was found; a mounted tool that is already
// gone does not change it.
bool CToolStock::RemoveToolByIdent(int ident)
{
    m_Stamp.Renew();
    auto it = std::find_if(m_ToolDataArray.begin(), m_ToolDataArray.end(),
                           [ident](const CToolData& t) { return t.m_nIdentNr == ident; });
    if (it == m_ToolDataArray.end())
        return false;
    // Read before the record changes: erase invalidates the iterator, and setting type 0 loses the
    // fact that this was a head.
    const bool wasHead = it->IsDoubleAngleHead();
    const int mounted1 = it->m_nWz1IdentNr;
    const int mounted2 = it->m_nWz2IdentNr;
    if (it->m_ToolPlace.m_nArt == CToolPlace::kArtMagazine || it->m_ToolPlace.m_nArt == CToolPlace::kArtStorage) {
        it->m_ToolPlace.m_bLeer = true;
        it->m_nWzTyp = 0;
    } else {
        m_ToolDataArray.erase(it);
    }
    // The head is no longer a head now, so a head that names itself ends here.
    if (wasHead) {
        if (mounted1 != 0 && mounted1 != ident)
            RemoveToolByIdent(mounted1);
        if (mounted2 != 0 && mounted2 != ident)
            RemoveToolByIdent(mounted2);
    }
    return true;
}

// tool should not be a record of this stock's own array, because removing the mounted tools can
// shift the records. The new defaults are written to tool alone; storing it is a separate step.
bool CToolStock::ResetTool(int type, CToolData& tool)
{
    m_Stamp.Renew();
    if (tool.IsDoubleAngleHead()) {
        if (tool.m_nWz1IdentNr != 0)
            RemoveToolByIdent(tool.m_nWz1IdentNr);
        if (tool.m_nWz2IdentNr != 0)
            RemoveToolByIdent(tool.m_nWz2IdentNr);
    }
    tool.SetDefaultValues(type);
    return true;
}

// Takes just the tool records; stock number, machine key, stock values and marked places stay.
void CToolStock::CopyToolList(const CToolStock& other)
{
    m_Stamp.Renew();
    if (&other != this)
        m_ToolDataArray = other.m_ToolDataArray;
}

// Turns the legacy flags into place kinds, hands out new idents and then rebuilds the double angle
// head for one machine. Idents found in the records count as used: three records with 0, 0 and 7
// get 1, 2 and 3, while three with 1, 2 and 3 get 4, 5 and 6.
void CToolStock::MigrateSchema3()
{
    m_Stamp.Renew();
    // Old files keep a record without meaning at index 0. A stock without any
    // record has nothing to drop (the old code failed the whole file here).
    if (m_ToolDataArray.empty())
        return;
    m_ToolDataArray.erase(m_ToolDataArray.begin());

    std::optional<CToolData> firstDisc;
    std::optional<CToolData> secondDisc;
    // Idents only get taken here, so the smallest free one is found from a
    // cursor instead of a search over the whole stock per tool.
    std::vector<bool> used(kMaxIdentNr + 1, false);
    for (const CToolData& t : m_ToolDataArray)
        if (t.m_nIdentNr >= 1 && t.m_nIdentNr <= kMaxIdentNr)
            used[static_cast<std::size_t>(t.m_nIdentNr)] = true;
    int cursor = 1;
    std::size_t i = 0;
    while (i < m_ToolDataArray.size()) {
        CToolData& tool = m_ToolDataArray[i];
        CToolPlace& place = tool.m_ToolPlace;
        if (tool.HasLegacyFlag3()) {
            // Flagged records without a tool, or with m_nAufDoppelWinkelkopf set, are dropped. The
            // index is not advanced, because the erase moves the next record to the same position.
            if (!tool.IsDefined() || tool.m_nAufDoppelWinkelkopf != 0) {
                m_ToolDataArray.erase(m_ToolDataArray.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            place.m_nArt = CToolPlace::kArtNoPlace;
            place.m_nPlatzNr = -1;
            place.m_bGesperrt = false;
            place.m_bLeer = false;
            place.m_bExtraFlag1 = false;
        } else {
            place.m_nArt = CToolPlace::kArtMagazine;
            place.m_bGesperrt = tool.HasLegacyFlag5();
            place.m_bLeer = !tool.IsDefined();
            place.m_bExtraFlag1 = tool.HasLegacyFlag6();
        }
        while (cursor <= kMaxIdentNr && used[static_cast<std::size_t>(cursor)])
            ++cursor;
        // With no ident left the loop ends; this record keeps its old ident and the ones after it
        // stay as read.
        if (cursor > kMaxIdentNr)
            break;
        tool.m_nIdentNr = cursor;
        used[static_cast<std::size_t>(cursor)] = true;
        // Copies are needed because further down record 0 is overwritten by the head and record 1
        // is erased.
        if (place.m_nArt == CToolPlace::kArtMagazine && tool.m_nAufDoppelWinkelkopf != 0) {
            if (i == 0)
                firstDisc = tool;
            else if (i == 1)
                secondDisc = tool;
        }
        ++i;
    }

    if (m_nStockNr != kZt260HeadStockNr || !IsRealZT260())
        return;
    // The old files of that machine kept the two discs of the double angle head
    // on the first two places; the first becomes the head. A stock too short
    // for that is left as it is (the old code failed the whole file here).
    if (m_ToolDataArray.size() < 2)
        return;
    // Erased before the discs are added as mounted tools, so the ident of this record is free for
    // them again.
    m_ToolDataArray.erase(m_ToolDataArray.begin() + 1);
    if (!firstDisc || !secondDisc)
        return;
    CToolData head = m_ToolDataArray[0];
    head.SetDefaultValues(CToolData::kDoppelWinkelkopf);
    // Without the marker, a fixed article number and fixed measures replace the defaults. Either
    // way, both discs then take over the head's article number as their m_strZusatz.
    if (firstDisc->m_strZusatz.find(kDoubleHeadDiscMarker) == std::string::npos) {
        head.m_strArtikelNr = "47-2653-862";
        head.m_dHalterLaenge = 213.5;
        head.m_dHalterRadius = 60.0;
        head.m_dWz1Versatz_X = head.m_dWz2Versatz_X = 60.0;
        head.m_dWz1Versatz_Y = head.m_dWz2Versatz_Y = 0.0;
        head.m_dWz1Versatz_Z = head.m_dWz2Versatz_Z = 173.5;
    }
    firstDisc->m_strZusatz = head.m_strArtikelNr;
    secondDisc->m_strZusatz = head.m_strArtikelNr;
    // The head is stored first and then addressed by index again, because AddMountedTool grows the
    // array and may move its records.
    m_ToolDataArray[0] = head;
    int ident = 0;
    if (AddMountedTool(*firstDisc, ident) && ident != 0)
        m_ToolDataArray[0].m_nWz1IdentNr = ident;
    ident = 0;
    if (AddMountedTool(*secondDisc, ident) && ident != 0)
        m_ToolDataArray[0].m_nWz2IdentNr = ident;
}

// A stock of schema 3 passes through MigrateSchema3 and then this step, a stock of schema 4
// through this step alone.
void CToolStock::MigrateSchema4()
{
    m_Stamp.Renew();
    if (m_nStockNr != kZt260HeadStockNr || !IsRealZT260())
        return;
    for (CToolData& tool : m_ToolDataArray)
        if (tool.m_nWzTyp == CToolData::kScheibenfraeser)
            tool.m_bHauptfixlage = false;
    std::vector<int> secondMounted;
    for (const CToolData& tool : m_ToolDataArray)
        if (tool.IsDoubleAngleHead())
            secondMounted.push_back(tool.m_nWz2IdentNr);
    // Works on a copy that UpdateTool writes back; an ident that no record carries is skipped.
    for (int ident : secondMounted) {
        CToolData mounted;
        if (GetToolDataByIdent(ident, mounted)) {
            mounted.m_nExtra9 = 1;
            UpdateTool(mounted);
        }
    }
}

// Both branches must keep the same field order. A refused value throws after some fields have
// already been set, but the tool array is replaced only once every record has passed.
// ReadStockRecords reads into a new stock, so there a throw discards the half-read object.
void CToolStock::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CToolStock));
        ar << m_nMaschine << m_nStockNr;
        ar.WriteString("");
        ar << m_dStockWert1 << m_dStockWert2 << m_dStockWert3 << m_dStockWert4 << m_dStockWert5 << m_dStockWert6
           << m_dStockWert7 << m_dStockWert8 << m_dStockWert9;
        ar.WriteCount(m_ToolDataArray.size());
        for (CToolData& tool : m_ToolDataArray)
            tool.Serialize(ar);
        krv::SerializeValues(ar, m_PlatzKeys);
        return;
    }
    m_Stamp.Renew();
    unsigned schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CToolStock), &schema);
    ar >> m_nMaschine >> m_nStockNr;
    (void)ar.ReadString();
    ar >> m_dStockWert1 >> m_dStockWert2 >> m_dStockWert3 >> m_dStockWert4 >> m_dStockWert5 >> m_dStockWert6 >>
        m_dStockWert7 >> m_dStockWert8 >> m_dStockWert9;
    // A damaged value is never taken as the stock's data: the file is refused,
    // naming the stock and the value.
    const double stockValues[] = {m_dStockWert1, m_dStockWert2, m_dStockWert3, m_dStockWert4, m_dStockWert5,
                                  m_dStockWert6, m_dStockWert7, m_dStockWert8, m_dStockWert9};
    constexpr krv::ValueRange kStockValue{-1.0e9, 1.0e9};
    // The message counts from 1: an m_dStockWert3 of 2e9 lies outside the range and is reported as
    // value 3. NaN and infinities are refused too.
    for (std::size_t i = 0; i < std::size(stockValues); ++i)
        if (!std::isfinite(stockValues[i]) || !kStockValue.Contains(stockValues[i]))
            throw CArchiveException(CArchiveException::generic,
                                    krv::Format("stock %d: ", m_nStockNr) +
                                        krv::ValueRangeText(krv::Format("value %zu", i + 1),
                                                            krv::Format("%g", stockValues[i]), kStockValue));
    // A tool record takes far more than 100 bytes in every schema.
    const std::uint64_t count = ar.ReadCount(100);
    CToolDataArray tools;
    for (std::uint64_t i = 0; i < count; ++i) {
        CToolData tool;
        tool.Serialize(ar);
        // Checking each record as it arrives lets the message name the first bad tool by position
        // and ident.
        if (const std::string problem = ToolValueProblem(tool); !problem.empty())
            throw CArchiveException(CArchiveException::generic,
                                    krv::Format("stock %d, tool %llu (ident %d): ", m_nStockNr,
                                                static_cast<unsigned long long>(i + 1), tool.m_nIdentNr) +
                                        problem);
        tools.push_back(std::move(tool));
    }
    m_ToolDataArray = std::move(tools);
    // The migrations take nothing from the archive, so they can run before the marked places that
    // still follow in it are read.
    if (schema < 4)
        MigrateSchema3();
    if (schema < 5)
        MigrateSchema4();
    krv::SerializeValues(ar, m_PlatzKeys);
}
