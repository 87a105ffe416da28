/*
 * Implements the tool place as a value: identity and order, validity, locking, and conversion to
 * and from archive records and records of six doubles. Identity rests on four numbers, while kind
 * and flags are state carried along. Finding the magazine place of a mounted tool leads from the
 * place through the machine and its stock to the carrier tool, and from there to the carrier's own
 * place. The archive and the six doubles cover different fields, so neither form alone restores a
 * whole place.
 */
#include "machine/ToolPlace.h"

#include <climits>
#include <cmath>

#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "platform/Archive.h"
#include "platform/Text.h"

// VERSIONABLE_SCHEMA lets records with older schema numbers be read; Serialize then branches on
// the number. A change to the record layout needs a higher number here and another branch there.
IMPLEMENT_SERIAL(CToolPlace, CObject, VERSIONABLE_SCHEMA | 11)

namespace {
constexpr unsigned kHostTextStoragePlace = 33034;
constexpr unsigned kHostTextNoPlace = 33032;
// A chain of carriers longer than this is a loop in damaged data.
constexpr int kMaxCarrierDepth = 16;

// Follows mounted tools from carrier to carrier until a magazine place is reached. A tool mounted
// on a carrier in magazine place 12 gives 12; any other end of the chain gives -1. At most 16
// carriers are looked up.
int StockPlaceNr(const CToolPlace& place, int depth)
{
    if (!place.IsValid())
        return -1;
    if (place.m_nArt == CToolPlace::kArtMagazine)
        return place.m_nPlatzNr;
    if (place.m_nArt != CToolPlace::kArtMounted || depth >= kMaxCarrierDepth || g_pGlobalMachineManager == nullptr)
        return -1;
    CSaveMachine* machine = g_pGlobalMachineManager->GetSaveMachinePointer(place.m_nMaschine);
    if (machine == nullptr)
        return -1;
    CToolStock stock;
    if (!machine->GetToolStock(place.m_nStockNr, stock))
        return -1;
    CToolData carrier;
    if (!stock.GetToolDataByNumber(place.m_nSubNr, carrier))
        return -1;
    return StockPlaceNr(carrier.m_ToolPlace, depth + 1);
}
}  // namespace

int krv::TruncateToInt(double value)
{
    // Converting an out-of-range double to int is undefined in C++, so the range is tested first.
    // The lower limit lies one below INT_MIN because -2147483648.5 still truncates to a valid int.
    // Within the range, -3.9 gives -3.
    if (std::isnan(value) || value <= -2147483649.0 || value >= 2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

void krv::SerializeToolPlaces(CArchive& ar, CToolPlaceArray& places)
{
    if (ar.IsStoring()) {
        ar.WriteCount(places.size());
        for (CToolPlace& place : places)
            place.Serialize(ar);
    } else {
        // A place record takes at least its class reference and three numbers.
        const std::uint64_t n = ar.ReadCount(14);
        // Records are read into a separate array, and the caller's array is replaced, not
        // extended, after the last one.
        CToolPlaceArray loaded;
        for (std::uint64_t i = 0; i < n; ++i) {
            CToolPlace place;
            place.Serialize(ar);
            loaded.push_back(place);
        }
        places = std::move(loaded);
    }
}

CToolPlace::CToolPlace(int platzNr, int stockNr, int maschine, int subNr, int art)
    : m_nPlatzNr(platzNr), m_nStockNr(stockNr), m_nMaschine(maschine), m_nSubNr(subNr), m_nArt(art)
{}

bool CToolPlace::operator==(const CToolPlace& other) const
{
    return m_nMaschine == other.m_nMaschine && m_nStockNr == other.m_nStockNr && m_nPlatzNr == other.m_nPlatzNr &&
           m_nSubNr == other.m_nSubNr;
}

// Compares the same four fields as ==, so two places are equivalent in a std::map exactly when
// they are equal. A field added to one operator must be added to the other.
bool CToolPlace::operator<(const CToolPlace& other) const
{
    if (m_nMaschine != other.m_nMaschine)
        return m_nMaschine < other.m_nMaschine;
    if (m_nStockNr != other.m_nStockNr)
        return m_nStockNr < other.m_nStockNr;
    if (m_nPlatzNr != other.m_nPlatzNr)
        return m_nPlatzNr < other.m_nPlatzNr;
    return m_nSubNr < other.m_nSubNr;
}

bool CToolPlace::IsSamePlace(const CToolPlace& other) const
{
    // Tools without a place number all carry -1, so two different ones in the same stock match
    // here; == tells them apart by sub-number.
    return m_nMaschine == other.m_nMaschine && m_nStockNr == other.m_nStockNr && m_nPlatzNr == other.m_nPlatzNr;
}

bool CToolPlace::IsValid() const
{
    if (m_nPlatzNr == 0)
        return false;
    // Place number -1 is accepted only with a sub-number that identifies the tool: -1 with
    // sub-number 7 is valid if stock and machine are set.
    if (m_nPlatzNr == -1 && m_nSubNr == 0)
        return false;
    return m_nStockNr != -1 && m_nMaschine != 0;
}

bool CToolPlace::IsUsablePlace() const
{
    return !m_bGesperrt && m_nPlatzNr != 0 && (m_nArt == kArtMagazine || m_nArt == kArtStorage);
}

bool CToolPlace::IsStockPlaceKind() const
{
    return m_nArt == kArtMagazine || m_nArt == kArtStorage || m_nArt == kArtNoPlace;
}

bool CToolPlace::SetLocked(bool value)
{
    // False here means that the place already has the wanted state, so true reports an actual
    // change.
    if (value == m_bGesperrt)
        return false;
    if (m_nArt != kArtMagazine && m_nArt != kArtStorage && m_nArt != kArtMounted)
        return false;
    m_bGesperrt = value;
    return true;
}

std::string CToolPlace::GetPlaceText() const
{
    switch (m_nArt) {
    case kArtMagazine: return krv::Format("%d", m_nPlatzNr);
    case kArtStorage: return LoadHostText(kHostTextStoragePlace);
    case kArtNoPlace: return LoadHostText(kHostTextNoPlace);
    default: return {};
    }
}

int CToolPlace::GetStockPlaceNr() const
{
    return StockPlaceNr(*this, 0);
}

void CToolPlace::ToIdentRecord(double out[6]) const
{
    // The order differs from the archive record and must match FromIdentRecord. A double holds
    // each int exactly, so these six values survive the round trip.
    out[0] = m_nMaschine;
    out[1] = m_nStockNr;
    out[2] = m_nPlatzNr;
    out[3] = m_nArt;
    out[4] = m_nSubNr;
    out[5] = m_nZusatz;
}

std::array<double, 6> CToolPlace::GetIdentRecord() const
{
    std::array<double, 6> record{};
    ToIdentRecord(record.data());
    return record;
}

void CToolPlace::FromIdentRecord(const double in[6])
{
    // The four flags are not part of the record and keep their current values.
    m_nMaschine = krv::TruncateToInt(in[0]);
    m_nStockNr = krv::TruncateToInt(in[1]);
    m_nPlatzNr = krv::TruncateToInt(in[2]);
    m_nArt = krv::TruncateToInt(in[3]);
    m_nSubNr = krv::TruncateToInt(in[4]);
    m_nZusatz = krv::TruncateToInt(in[5]);
}

void CToolPlace::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CToolPlace));
        // The reading branch below must take the fields in exactly this order.
        ar << m_nPlatzNr << m_nStockNr << m_nMaschine << m_nArt;
        ar << m_bLeer << m_bGesperrt << m_bExtraFlag1 << m_bExtraFlag2;
        return;
    }
    unsigned schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CToolPlace), &schema);
    // Sub-number and additional value are left as they were, so a place that is reused for reading
    // keeps its old ones.
    ar >> m_nPlatzNr >> m_nStockNr >> m_nMaschine;
    if (schema >= 4) {
        ar >> m_nArt >> m_bLeer >> m_bGesperrt >> m_bExtraFlag1;
    } else {
        // Records before schema 4 end after the machine key; the place then counts as empty and
        // locked, as in a new object.
        m_nArt = kArtNone;
        m_bLeer = true;
        m_bGesperrt = true;
        m_bExtraFlag1 = false;
    }
    if (schema >= 8)
        ar >> m_bExtraFlag2;
    else
        m_bExtraFlag2 = false;
}

bool SameToolPlace(const CToolPlace& a, const CToolPlace& b)
{
    // The six numbers and four flags take 28 bytes, the rest being base class and padding. A
    // change in size stops the build here as a reminder to extend the comparison.
    static_assert(sizeof(CToolPlace) == 40, "compare every field of CToolPlace");
    return a.m_nPlatzNr == b.m_nPlatzNr && a.m_nStockNr == b.m_nStockNr && a.m_nMaschine == b.m_nMaschine &&
           a.m_nSubNr == b.m_nSubNr && a.m_nZusatz == b.m_nZusatz && a.m_nArt == b.m_nArt && a.m_bLeer == b.m_bLeer &&
           a.m_bGesperrt == b.m_bGesperrt && a.m_bExtraFlag1 == b.m_bExtraFlag1 && a.m_bExtraFlag2 == b.m_bExtraFlag2;
}
