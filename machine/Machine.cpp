/*
 * Holds the run-time state of one machine: it owns the machining units, clamps, stops, place
 * lists, two optional magazine managements and the tool stock manager, and answers questions about
 * them. Look-ups by a caller's index go through At(), so a bad index yields null and the method
 * answers false or a neutral value. Offsets and limits are read from the machine data at call
 * time, while finished parts and bars are passed to the job services and the save machine. Copying
 * clears the target, then rebuilds its objects by runtime class. Pointers given out stay owned by
 * the machine.
 */
#include "machine/Machine.h"

#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "machine/AxisBoundaries.h"
#include "machine/AxisIndexFromChannel.h"
#include "machine/ClampData.h"
#include "machine/ContourClamp.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/MachineJobServices.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/UnitContour.h"
#include "machine/WorkInfo.h"
#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CMachine, CObject)

namespace {

constexpr double kTolerance = 1e-5;

// A new object of the source's runtime class, or null when that class does
// not create a T.
template <class T>
std::unique_ptr<T> CreateLike(const T& source)
{
    std::unique_ptr<CObject> obj = source.GetRuntimeClass()->CreateObject();
    T* typed = dynamic_cast<T*>(obj.get());
    if (typed == nullptr)
        return nullptr;
    // Released only after the cast succeeded: on failure obj still owns the object and deletes it.
    obj.release();
    return std::unique_ptr<T>(typed);
}

template <class List>
auto* At(const List& list, int index)
{
    // List entries may be null themselves, so callers must test the result even for an index in
    // range.
    return (index >= 0 && index < list.GetSize()) ? list.GetAt(index) : nullptr;
}

CSaveMachine* RealMachineProxy()
{
    return g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(-2) : nullptr;
}

}  // namespace

CMachine::CMachine() = default;

CMachine::~CMachine()
{
    Clear();
}

// Empties the owning members only; machine number, flags and reference vector keep their values.
// CopyCommon relies on this to start from empty lists, and pointers taken from the lists earlier
// become invalid.
void CMachine::Clear()
{
    m_pMagazinVerwaltung1.reset();
    m_pMagazinVerwaltung2.reset();
    m_pToolStockManager.reset();
    m_Bearbeitungseinheiten.DeleteAll();
    m_Spanneinheiten.DeleteAll();
    m_Magazinplaetze.DeleteAll();
    m_Magazinplaetze2.DeleteAll();
    m_Anschlaege.DeleteAll();
}

CSpanneinheit* CMachine::ClampAt(int index) const
{
    return At(m_Spanneinheiten, index);
}

// ---- Copies ---------------------------------------------------------------

void CMachine::CopyCommon(const CMachine& source)
{
    // Both kinds of copy start here; the magazine managements and place lists stay empty until the
    // caller fills them.
    Clear();
    m_nMaschine = source.m_nMaschine;
    m_FehlerInfo = source.m_FehlerInfo;
    m_bFlags = source.m_bFlags;
    m_bFlags2 = source.m_bFlags2;
    m_Referenzvektor = source.m_Referenzvektor;
    m_bZustandAufzeichnen = source.m_bZustandAufzeichnen;
    m_bKonturenNachfuehren = source.m_bKonturenNachfuehren;
    m_pClampContourCache = source.m_pClampContourCache;
    m_bSpannzustandGesetzt = source.m_bSpannzustandGesetzt;
    m_bSpannerGeschlossen = source.m_bSpannerGeschlossen;

    if (source.m_pToolStockManager) {
        // The new object has the source's runtime class, so a derived manager is not reduced to
        // its base; if the class cannot be created, the copy has no stock.
        m_pToolStockManager = CreateLike(*source.m_pToolStockManager);
        if (m_pToolStockManager)
            m_pToolStockManager->Copy(*source.m_pToolStockManager);
    }
    for (const auto& unit : source.m_Bearbeitungseinheiten) {
        // A null entry, or one whose class cannot be created, is left out, and the units after it
        // move up by one index.
        if (!unit)
            continue;
        if (std::unique_ptr<CBearbeitungseinheit> copy = CreateLike(*unit)) {
            copy->Copy(*unit);
            m_Bearbeitungseinheiten.Add(std::move(copy));
        }
    }
    for (const auto& clamp : source.m_Spanneinheiten) {
        if (!clamp)
            continue;
        if (std::unique_ptr<CSpanneinheit> copy = CreateLike(*clamp)) {
            *copy = *clamp;
            m_Spanneinheiten.Add(std::move(copy));
        }
    }
    for (const auto& stop : source.m_Anschlaege) {
        if (!stop)
            continue;
        if (std::unique_ptr<CAnschlag> copy = CreateLike(*stop)) {
            *copy = *stop;
            m_Anschlaege.Add(std::move(copy));
        }
    }
}

void CMachine::Copy(const CMachine& source)
{
    // CopyCommon clears the target first, so copying a machine onto itself would destroy the data
    // to be copied.
    if (this == &source)
        return;
    CopyCommon(source);
    // The assignment inside the condition is intended: CopyFrom runs only when the source has a
    // management and the new object could be created.
    if (source.m_pMagazinVerwaltung1 && (m_pMagazinVerwaltung1 = CreateLike(*source.m_pMagazinVerwaltung1)))
        m_pMagazinVerwaltung1->CopyFrom(*source.m_pMagazinVerwaltung1);
    if (source.m_pMagazinVerwaltung2 && (m_pMagazinVerwaltung2 = CreateLike(*source.m_pMagazinVerwaltung2)))
        m_pMagazinVerwaltung2->CopyFrom(*source.m_pMagazinVerwaltung2);
    // Full place copies hold their own bars and part sections, so the copy
    // refers only to its own objects.
    krv::CopyMagazinplatzList(m_Magazinplaetze, source.m_Magazinplaetze, false);
    krv::CopyMagazinplatzList(m_Magazinplaetze2, source.m_Magazinplaetze2, false);
}

void CMachine::CopyAsWorkingCopy(const CMachine& source)
{
    if (this == &source)
        return;
    CopyCommon(source);
    if (source.m_pMagazinVerwaltung1 && (m_pMagazinVerwaltung1 = CreateLike(*source.m_pMagazinVerwaltung1)))
        m_pMagazinVerwaltung1->CopyLight(*source.m_pMagazinVerwaltung1);
    if (source.m_pMagazinVerwaltung2 && (m_pMagazinVerwaltung2 = CreateLike(*source.m_pMagazinVerwaltung2)))
        m_pMagazinVerwaltung2->CopyLight(*source.m_pMagazinVerwaltung2);
    krv::CopyMagazinplatzList(m_Magazinplaetze, source.m_Magazinplaetze, true);
    krv::CopyMagazinplatzList(m_Magazinplaetze2, source.m_Magazinplaetze2, true);
}

// ---- Answers of the base --------------------------------------------------

bool CMachine::GetSafeValueFirst(double&, CBasisEintrag*, int, int, int)
{
    return false;
}
bool CMachine::GetSafeValueThird(double&, CBasisEintrag*, int, int, int)
{
    return false;
}
bool CMachine::GetSafeValueFourth(double&, CBasisEintrag*, int, int, int)
{
    return false;
}
bool CMachine::GetSafeValueSecond(double&, CBasisEintrag*, int, int, int)
{
    return false;
}

bool CMachine::CheckMagazinePlace(CVektor&, CProfilDaten*, int, int, CStoerkonturVariableArray*, std::string&)
{
    return false;
}

bool CMachine::GetClampContour(std::unique_ptr<CContourClamp>&, int, const CVektor&, CObject*)
{
    return false;
}

bool CMachine::ClearAllMagazinePlaces()
{
    m_bBelegt = false;
    return false;
}

bool CMachine::GetUnitValue(double& out, int, double value, int)
{
    out = value;
    return true;
}

bool CMachine::GetMaxValue(double& out, int)
{
    // The caller gets 999999 even though the answer is false, so out does not stay undefined.
    out = 999999.0;
    return false;
}

bool CMachine::GetMachineText(int, std::string& text)
{
    text.clear();
    return true;
}

// ---- Magazine places --------------------------------------------------------

CMagazinplatzList* CMachine::PlaceListOfKind(int kind)
{
    // The first and second management are optional, so their kinds give null when the management
    // is absent; the machine's own list always exists, though it may be empty. An unknown kind
    // also gives null.
    switch (kind) {
    case CMagazinePlaceIdent::kFirstManagement:
        return m_pMagazinVerwaltung1 ? &m_pMagazinVerwaltung1->m_Plaetze : nullptr;
    case CMagazinePlaceIdent::kMachinePlace: return &m_Magazinplaetze;
    case CMagazinePlaceIdent::kSecondManagement:
        return m_pMagazinVerwaltung2 ? &m_pMagazinVerwaltung2->m_Plaetze : nullptr;
    default: return nullptr;
    }
}

bool CMachine::GetMagazinePlacePosition(CVektor& out, const CMagazinePlaceIdent& ident)
{
    // An ident of another machine is refused; GetObjectByKind does not make this comparison.
    if (ident.m_nMaschine != m_nMaschine)
        return false;
    CMagazinplatzList* list = PlaceListOfKind(ident.m_nArt);
    const CMagazinplatz* place = list ? At(*list, ident.m_nPlatzNr) : nullptr;
    if (place == nullptr)
        return false;
    out = place->m_Position;
    return true;
}

bool CMachine::GetObjectByKind(CMagazinplatz*& out, const CMagazinePlaceIdent& ident)
{
    out = nullptr;
    CMagazinplatzList* list = PlaceListOfKind(ident.m_nArt);
    if (list == nullptr)
        return false;
    out = At(*list, ident.m_nPlatzNr);
    return out != nullptr;
}

double CMachine::GetAufspannversatz(int placeIndex)
{
    // Stop types 3 to 6 take no offset: type 2 or 7 qualifies, type 3 does not.
    auto offsetStop = [](const CMagazinplatz* p) {
        return p != nullptr && (p->m_nAnschlagTyp < 3 || p->m_nAnschlagTyp > 6);
    };
    bool found = false;
    // -1 asks for the whole machine, where one qualifying place is enough; otherwise just the
    // given place counts, and an index out of range yields 0.
    if (placeIndex == -1) {
        for (const auto& place : m_Magazinplaetze)
            if (offsetStop(place.get())) {
                found = true;
                break;
            }
    } else {
        found = offsetStop(At(m_Magazinplaetze, placeIndex));
    }
    if (!found)
        return 0.0;
    const CMachineData* data = krv::GetMachineDataOf(m_nMaschine);
    return data ? data->m_GlobalerAufspannversatz_X : 0.0;
}

bool CMachine::CollectOccupiedPlaces(std::vector<CMagazinplatz*>& list)
{
    // The order is fixed: first management with its extra place, machine places, then second
    // management with its extra place. The pointers stay owned by the machine, and
    // m_Magazinplaetze2 is not searched.
    list.clear();
    auto addOccupied = [&list](CMagazinplatz* place) {
        if (place != nullptr && place->IsOccupied())
            list.push_back(place);
    };
    if (m_pMagazinVerwaltung1) {
        for (const auto& place : m_pMagazinVerwaltung1->m_Plaetze)
            addOccupied(place.get());
        addOccupied(m_pMagazinVerwaltung1->m_ExtraPlatz.GetPlatz());
    }
    for (const auto& place : m_Magazinplaetze)
        addOccupied(place.get());
    if (m_pMagazinVerwaltung2) {
        for (const auto& place : m_pMagazinVerwaltung2->m_Plaetze)
            addOccupied(place.get());
        addOccupied(m_pMagazinVerwaltung2->m_ExtraPlatz.GetPlatz());
    }
    return true;
}

bool CMachine::CollectPartsForKey(int key, std::vector<CProfilDaten*>& list)
{
    for (const auto& place : m_Magazinplaetze) {
        if (!place)
            continue;
        // m_nAnschlagIndex is an index into the second place list: a place with value 2 is taken
        // when m_Magazinplaetze2[2] has the key. An index outside that list, such as -1, skips the
        // place. Profiles are appended; the list is not cleared.
        const CMagazinplatz* linked = At(m_Magazinplaetze2, place->m_nAnschlagIndex);
        if (linked == nullptr || !linked->HasKey(key) || !place->m_pTeilabschnitt)
            continue;
        if (CProfilDaten* profile = place->m_pTeilabschnitt->GetProfilDaten())
            list.push_back(profile);
    }
    return true;
}

bool CMachine::PlaceListOperation(CMagazinplatz* source, CMagazinplatz* target, bool flag)
{
    return CMagazinplatz::CombineStopParts(m_Magazinplaetze, source, target, flag, this);
}

int CMachine::FindPlaceByStatus(int status)
{
    for (int i = 0; i < m_Magazinplaetze.GetSize(); ++i)
        if (m_Magazinplaetze[i] && m_Magazinplaetze[i]->m_nStatus == status)
            return i;
    return -1;
}

int CMachine::ChangePlaceStatus(int oldStatus, int newStatus)
{
    for (const auto& place : m_Magazinplaetze)
        if (place && place->m_nStatus == oldStatus)
            place->m_nStatus = newStatus;
    // The size of the place list, not the number of changed places.
    return m_Magazinplaetze.GetSize();
}

int CMachine::FindReportedPlace(std::vector<CFehlerDaten>& notices)
{
    for (int i = 0; i < m_Magazinplaetze.GetSize(); ++i) {
        CMagazinplatz* place = m_Magazinplaetze[i];
        if (place == nullptr || !place->IsOccupied())
            continue;
        // A counter of 5 or more adds a notice but does not end the search. Places behind the
        // first reported one are not reached, so their counters give no notice in this call.
        if (place->m_nZaehler > 4) {
            // The machine's own record is overwritten and then copied, so it keeps the last notice
            // after the call.
            CFehlerDaten& record = m_FehlerInfo.m_FehlerDaten;
            record.m_nFehlerNr = krv::kErrPlaceReportedOftenOrSideLine;
            record.m_nGruppe = 0;
            record.m_strText1 = LoadHostText(kTextReportCounter);
            notices.push_back(record);
        }
        if (place->m_nStatus == kStatusReported)
            return i;
    }
    return -1;
}

int CMachine::FindPlaceByLink(int index)
{
    for (int i = 0; i < m_Magazinplaetze.GetSize(); ++i) {
        const CMagazinplatz* place = m_Magazinplaetze[i];
        if (place && place->IsOccupied() && place->m_nAnschlagIndex == index)
            return i;
    }
    return -1;
}

bool CMachine::IsKeyOnOccupiedPlace(int key)
{
    for (const auto& place : m_Magazinplaetze)
        if (place && place->IsOccupied() && place->HasKey(key))
            return true;
    return false;
}

// ---- Finished parts and bars ------------------------------------------------

bool CMachine::ProcessFinishedParts()
{
    krv::MachineJobServices* services = krv::GetMachineJobServices();
    bool processed = false;
    bool headerMissing = false;
    for (const auto& place : m_Magazinplaetze) {
        if (!place || place->m_nStatus != kStatusFinishedPart)
            continue;
        // The part section takes precedence; the bar is used only when there is no section.
        const CPlaceContent* part = place->m_pTeilabschnitt ? place->m_pTeilabschnitt.get() : place->m_pStab.get();
        if (part == nullptr)
            continue;
        const CWorkInfo record(part->GetBgName());
        if (CSaveMachine* proxy = RealMachineProxy())
            proxy->ReportPartFinished(record.GetBgName());
        // Changed before the count is attempted, so a failed count is not repeated and the part is
        // not reported twice by the next call.
        place->m_nStatus = kStatusReported;
        processed = true;
        // A BG whose header cannot be had keeps its count; the other places
        // are still handled.
        if (services == nullptr) {
            headerMissing = true;
            continue;
        }
        services->ReadBgKopfdaten(record);
        if (!services->HasBgKopfdaten(record.GetBgName()) || !services->IncrementBgCount(record.GetBgName()))
            headerMissing = true;
    }
    // False has two meanings: no place was finished, or at least one count could not be made. Two
    // finished places with one missing header give false although both were handled.
    return processed && !headerMissing;
}

bool CMachine::PartFinished(const CWorkInfo& record)
{
    if (record.m_bMelden)
        if (CSaveMachine* proxy = RealMachineProxy())
            proxy->ReportPartFinished(record.GetBgName());
    krv::MachineJobServices* services = krv::GetMachineJobServices();
    if (services == nullptr)
        return false;
    services->ReadBgKopfdaten(record);
    return services->HasBgKopfdaten(record.GetBgName());
}

bool CMachine::BarFinished(const CWorkInfo& record)
{
    if (record.m_bMelden)
        if (CSaveMachine* proxy = RealMachineProxy())
            proxy->ReportBarFinished(record.GetBgName());
    krv::MachineJobServices* services = krv::GetMachineJobServices();
    if (services == nullptr)
        return false;
    services->StabFertigmeldungBearbeiten(record);
    return services->HasStab(record.GetBgName());
}

// ---- Clamping units ---------------------------------------------------------

bool CMachine::CheckClampPositions(std::string& text, const std::vector<CClampData>& clampData, double tolerance)
{
    bool outside = false;
    for (int i = 0; i < m_Spanneinheiten.GetSize(); ++i) {
        const CSpanneinheit* clamp = m_Spanneinheiten[i];
        if (clamp == nullptr)
            continue;
        const double pos = clamp->m_dSpannposition;
        // The tolerance widens both ends: with range 200 to 1200 and tolerance 5, 1204 passes and
        // 1206 is reported.
        if (pos >= clamp->m_Verschiebposition_Min - tolerance && pos <= clamp->m_Verschiebposition_Max + tolerance)
            continue;
        outside = true;
        // The marker offset changes only the figures shown, not the check. With an offset of 50,
        // position 1206 and range 200 to 1200 appear as 1156 and 150 to 1150. A clamp without an
        // entry in clampData uses 0.
        const double marker = i < static_cast<int>(clampData.size())
                                  ? clampData[static_cast<std::size_t>(i)].m_dMarkierung_X_Versatz
                                  : 0.0;
        // Messages are appended, one pair of lines per clamp, so text passed in by the caller is
        // kept.
        text += LoadHostText(kTextClampOutOfRange) + krv::Format(" %4.2f %d", pos - marker, i + 1) + "\n" +
                LoadHostText(kTextClampRange) +
                krv::Format(" %4.2f %4.2f", clamp->m_Verschiebposition_Min - marker,
                            clamp->m_Verschiebposition_Max - marker) +
                "\n";
    }
    return outside;
}

bool CMachine::GetClampData(CClampData& out, int index)
{
    const CSpanneinheit* clamp = ClampAt(index);
    if (clamp == nullptr)
        return false;
    // Only the configured base part is copied; position and contour of the clamp stay behind.
    out = static_cast<const CClampData&>(*clamp);
    return true;
}

bool CMachine::GetClampList(std::vector<CSpanneinheit*>& list)
{
    // Appends without clearing, and null entries are passed on, so with an empty list the indices
    // match the clamp indices.
    for (const auto& clamp : m_Spanneinheiten)
        list.push_back(clamp.get());
    return true;
}

void CMachine::GetClampPositions(std::vector<double>& positions)
{
    positions.clear();
    for (const auto& clamp : m_Spanneinheiten)
        positions.push_back(clamp ? clamp->m_dSpannposition : 0.0);
}

bool CMachine::SetClampPositions(const std::vector<double>& positions)
{
    const CMachineData* data = krv::GetMachineDataOf(-1);
    if (data == nullptr || positions.size() != m_Spanneinheiten.size())
        return false;
    const double offset = data->m_Spannbock_X_Versatz;
    // A first pass checks, a second writes, so one bad value leaves the clamps unmoved. The offset
    // widens the range: with 200 to 1200 and offset 10, 1210 is accepted and 1211 is not. A null
    // clamp fails the whole call, which lets the second pass dereference without a test.
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const CSpanneinheit* clamp = m_Spanneinheiten[static_cast<int>(i)];
        if (clamp == nullptr || positions[i] < clamp->m_Verschiebposition_Min - offset ||
            positions[i] > clamp->m_Verschiebposition_Max + offset)
            return false;
    }
    for (std::size_t i = 0; i < positions.size(); ++i)
        m_Spanneinheiten[static_cast<int>(i)]->m_dSpannposition = positions[i];
    return true;
}

bool CMachine::PlaceReachesClamp(int clampIndex, const CMagazinplatz& place)
{
    const CSpanneinheit* clamp = ClampAt(clampIndex);
    if (clamp == nullptr || !place.IsOccupied())
        return false;
    const CPlaceContent* part = place.GetPartContent();
    double width = 0.0;
    if (part == nullptr || !part->GetProfileWidth(width))
        return false;
    const double p = place.m_Position.x;
    const double s = clamp->m_dSpannposition;
    // True when the part begins before the clamp position and ends beyond its collision width less
    // the right-hand difference. With p 100, width 900, s 700, collision 200 and difference 20,
    // the end 1000 lies beyond 880; with s 850 the limit is 1030 and the answer is false.
    return s > p && p + width > s + clamp->m_X_Kollision - clamp->m_X_KollDiffRechts;
}

bool CMachine::AnyPlaceReachesClamp(int clampIndex, int placeIndex)
{
    // An occupied place whose m_nAnschlagIndex equals placeIndex is passed over. In the search
    // over the whole list placeIndex is -1, so this concerns occupied places that hold -1 there.
    auto test = [&](const CMagazinplatz* place) {
        if (place == nullptr)
            return false;
        if (place->IsOccupied() && place->m_nAnschlagIndex == placeIndex)
            return false;
        return PlaceReachesClamp(clampIndex, *place);
    };
    if (placeIndex == -1) {
        for (const auto& place : m_Magazinplaetze)
            if (test(place.get()))
                return true;
        return false;
    }
    return test(At(m_Magazinplaetze, placeIndex));
}

int CMachine::CheckNullpunktverschiebung(int, double x, double start, double length)
{
    const CMachineData* data = krv::GetMachineDataOf(m_nMaschine);
    if (data == nullptr)
        return 0;
    const double o = data->m_Spannbock_X_Versatz;
    const double e = start + length;
    // 1 means the span holds the clamp with its minimum length. With x 1000, offset 10, minimum
    // length 50 and minimum shift 0, a span of 900 to 1200 passes: 990 >= 900 and 1060 <= 1200.
    // kTolerance absorbs rounding at the limits.
    if (x - o >= start - kTolerance &&
        data->m_dMinSpannlaenge + x + o <= e + data->m_dMinNullpunktverschiebung + kTolerance)
        return 1;
    // With the same figures a start of 1100 gives 2, since it exceeds 1060. A span of 1000 to 1200
    // meets neither test, as 990 is below its start and 1060 is above it, and gives 0, which is
    // also the answer without machine data.
    if (start > data->m_dMinSpannlaenge + x + o || x - o > e + data->m_dMaxNullpunktverschiebung)
        return 2;
    return 0;
}

int CMachine::CheckClampNeighbours(int index, double x)
{
    const CMachineData* data = krv::GetMachineDataOf(m_nMaschine);
    if (data == nullptr)
        return 3;
    const double offset = data->m_Spannbock_X_Versatz;
    int result = 0;
    const CSpanneinheit* previous = index >= 1 ? ClampAt(index - 1) : nullptr;
    // The result adds 1 for the previous and 2 for the next clamp, so 3 means both. With a
    // previous clamp at 300, width 180 and offset 25, its end 505 exceeds x 500 plus 0.1 and gives
    // 1. Neighbours with m_bZustand1 unset are ignored.
    if (previous && previous->m_bZustand1 && previous->m_dSpannposition + previous->m_X_Kollision + offset > x + 0.1)
        result += 1;
    const CSpanneinheit* own = ClampAt(index);
    const CSpanneinheit* next = index < m_Spanneinheiten.GetSize() - 1 ? ClampAt(index + 1) : nullptr;
    if (own && next && next->m_bZustand1 && own->m_X_Kollision + x + offset > next->m_dSpannposition - 0.1)
        result += 2;
    return result;
}

bool CMachine::GetBearbeitungslaenge(double& out)
{
    const CMachineData* data = krv::GetMachineDataOf(m_nMaschine);
    if (data == nullptr)
        return false;
    if (data->m_bBearbeitungslaengeMaschine) {
        CAxisBoundaries first;
        if (!krv::GetAxisBoundariesOf(m_nMaschine, 0, first))
            return false;
        out = first.m_X_Max_Pos;
    } else {
        out = data->m_dBearbeitungslaengeAlternativ;
    }
    return true;
}

bool CMachine::GetClampContourObject(std::unique_ptr<CContourClamp>& contour, int clampIndex)
{
    const CSpanneinheit* clamp = ClampAt(clampIndex);
    if (clamp == nullptr || clamp->m_pKontur == nullptr)
        return false;
    // A contour the caller already holds is reused and overwritten; only an empty pointer gets a
    // new object of the clamp's contour class.
    if (!contour) {
        contour = CreateLike(*clamp->m_pKontur);
        if (!contour)
            return false;
    }
    *contour = *clamp->m_pKontur;
    return true;
}

// ---- Magazine managements ---------------------------------------------------

bool CMachine::GetMagazineValue(double& value)
{
    if (!m_pMagazinVerwaltung1)
        return false;
    value = m_pMagazinVerwaltung1->m_dWert;
    return true;
}

bool CMachine::GetFirstMagazine(CMagazinVerwaltung& out)
{
    if (!m_pMagazinVerwaltung1)
        return false;
    out.CopyFrom(*m_pMagazinVerwaltung1);
    return true;
}

bool CMachine::GetSecondMagazine(CMagazinVerwaltung& out)
{
    if (!m_pMagazinVerwaltung2)
        return false;
    out.CopyFrom(*m_pMagazinVerwaltung2);
    return true;
}

bool CMachine::GetMagazineFlag()
{
    return m_pMagazinVerwaltung1 ? m_pMagazinVerwaltung1->m_bFlag : false;
}

bool CMachine::SetMagazineFlag(bool value)
{
    if (!m_pMagazinVerwaltung1)
        return false;
    m_pMagazinVerwaltung1->m_bFlag = value;
    return true;
}

// ---- Machining units --------------------------------------------------------

CBearbeitungseinheit* CMachine::GetUnitByIndex(int index)
{
    return At(m_Bearbeitungseinheiten, index);
}

CBearbeitungseinheit* CMachine::GetUnitByChannel(int channel)
{
    return GetUnitByIndex(GetAxisIndexFromChannel(channel));
}

int CMachine::GetSpindleType(int unitIndex)
{
    const CBearbeitungseinheit* unit = GetUnitByIndex(unitIndex);
    if (unit == nullptr || unit->GetKontur() == nullptr)
        return 0;
    return unit->GetKontur()->GetSpindelTyp();
}

bool CMachine::GetToolSchwenkwinkel(const CToolData& tool, double& a, double& b, double& c)
{
    // The stock number of the tool's place serves as unit index, so tool stocks and units must be
    // numbered alike.
    const CBearbeitungseinheit* unit = GetUnitByIndex(tool.m_ToolPlace.m_nStockNr);
    if (unit == nullptr || unit->GetKontur() == nullptr)
        return false;
    return unit->GetKontur()->GetWerkzeugSchwenkwinkel(tool, a, b, c);
}

bool CMachine::GetSpindleContour(std::unique_ptr<CUnitContour>& contour, int unitIndex)
{
    const CBearbeitungseinheit* unit = GetUnitByIndex(unitIndex);
    return unit != nullptr && unit->GetSpindleContour(contour);
}

bool CMachine::GetSharedSpindleContour(std::shared_ptr<CUnitContour>& contour, int unitIndex)
{
    const CBearbeitungseinheit* unit = GetUnitByIndex(unitIndex);
    // Overwritten in either case: on failure a contour the caller held before is released, not
    // kept.
    contour = unit != nullptr ? unit->GetSharedSpindleContour() : nullptr;
    return contour != nullptr;
}

bool CMachine::CollectInterferenceContours(std::vector<const CStoerkontur*>& list)
{
    // The list holds borrowed pointers, valid until the units, clamps or managements are replaced.
    // Units and clamps without a contour leave no gap, so a list index is not a unit or clamp
    // index.
    list.clear();
    for (const auto& unit : m_Bearbeitungseinheiten)
        if (unit && unit->GetKontur())
            list.push_back(unit->GetKontur());
    for (const auto& clamp : m_Spanneinheiten)
        if (clamp && clamp->m_pKontur)
            list.push_back(clamp->m_pKontur.get());
    if (m_pMagazinVerwaltung1 && m_pMagazinVerwaltung1->m_pKontur)
        list.push_back(m_pMagazinVerwaltung1->m_pKontur.get());
    if (m_pMagazinVerwaltung2 && m_pMagazinVerwaltung2->m_pKontur)
        list.push_back(m_pMagazinVerwaltung2->m_pKontur.get());
    return true;
}

// ---- Tool stock forwards ----------------------------------------------------

bool CMachine::FindToolInStock(int type, int stockNr, CToolData& tool)
{
    // Without a stock manager this and the forwards below answer false or an empty text, so no
    // caller has to test for the manager.
    return m_pToolStockManager && m_pToolStockManager->FindTool(type, stockNr, tool);
}

bool CMachine::GetToolData(const CToolPlace& place, CToolData& tool)
{
    return m_pToolStockManager && m_pToolStockManager->GetToolData(place, tool);
}

bool CMachine::GetToolDataByNumber(int stockNr, int ident, CToolData& tool)
{
    return m_pToolStockManager && m_pToolStockManager->GetToolDataByIdent(stockNr, ident, tool);
}

bool CMachine::GetToolStock(int stockNr, CToolStock& stock)
{
    return m_pToolStockManager && m_pToolStockManager->GetToolStock(stockNr, stock);
}

bool CMachine::GetAllToolStocks(CToolStockManager& target)
{
    return m_pToolStockManager && m_pToolStockManager->CopyTo(target);
}

bool CMachine::AddTool(const CToolData& tool)
{
    // An update with saving switched on; whether the tool is new is left to the manager.
    return UpdateTool(tool, true);
}

bool CMachine::UpdateTool(const CToolData& tool, bool save)
{
    return m_pToolStockManager && m_pToolStockManager->UpdateTool(tool, save);
}

bool CMachine::SetToolStock(int stockNr, const CToolStock& stock)
{
    return m_pToolStockManager && m_pToolStockManager->SetToolStock(stockNr, stock, true);
}

bool CMachine::SetToolStocks(const CToolStockManager& stocks)
{
    if (!m_pToolStockManager)
        return false;
    // Taking over its own stocks would empty them first.
    if (&stocks == m_pToolStockManager.get())
        return m_pToolStockManager->Save();
    return m_pToolStockManager->CopyAndSave(stocks);
}

std::string CMachine::GetToolStockText(int stockNr)
{
    return m_pToolStockManager ? m_pToolStockManager->GetStockText(stockNr) : std::string();
}

bool CMachine::GetToolTypeList(std::vector<int>& types)
{
    return m_pToolStockManager && m_pToolStockManager->GetToolTypeList(types);
}

bool CMachine::GetStockToolMap(int stockNr, ToolPlaceMap& map, int type)
{
    return m_pToolStockManager && m_pToolStockManager->GetStockToolMap(stockNr, map, type);
}
