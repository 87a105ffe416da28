// CMachine_Krv: the magazine-place operations. The working list and the list
// of places by stop have the same length and order: working place i belongs
// to place by stop i.

#include <algorithm>
#include <cmath>
#include <set>

#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "machine/AxisBoundaries.h"
#include "machine/MachineData_Krv.h"
#include "machine/MachinePlcLink.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz_Krv.h"
#include "machine/PartDataFacts.h"
#include "machine/SaveMachine.h"
#include "platform/Errors.h"

namespace {

template <class List>
auto* At(const List& list, int index)
{
    return (index >= 0 && index < list.GetSize()) ? list.GetAt(index) : nullptr;
}

CBgDaten* SectionBg(const CMagazinplatz& place)
{
    const CPlaceContent* section = place.m_pTeilabschnitt.get();
    return section != nullptr ? section->GetBgDaten() : nullptr;
}

// The facts of the BG of an occupied place's part section; false when there
// is none (or no reader).
bool SectionBgFacts(const CMagazinplatz* place, krv::PartDataFacts& facts)
{
    const CBgDaten* bg = place != nullptr && place->IsOccupied() ? SectionBg(*place) : nullptr;
    return bg != nullptr && krv::ReadPartData(*bg, facts);
}

// The clamp positions a place occupies, as the PLC data take them.
CMachinePlcLink* PlcProxy()
{
    return krv::GetMachinePlcLink(CMachineIdentifier::kTypeKrv);
}

}  // namespace

bool CMachine_Krv::IsActiveMachine() const
{
    const CSaveMachine* proxy =
        g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetSaveMachinePointer(-1) : nullptr;
    return proxy != nullptr && proxy->GetMachine() == this;
}

bool CMachine_Krv::GetMagazinePlaceIdent(int placeIndex, CMagazinePlaceIdent& ident)
{
    const bool inside = placeIndex >= 0 && placeIndex < m_Magazinplaetze.GetSize();
    ident = CMagazinePlaceIdent(inside ? placeIndex : -1, kIdentWorkingPlace, m_nMaschine);
    return true;
}

bool CMachine_Krv::GetPlaceReferencePosition(CVektor& out, CBgDaten* part, int placeIndex, int,
                                             CStoerkonturVariableArray* variables, std::string& value)
{
    const bool first = placeIndex == -1;
    if (first)
        placeIndex = 0;
    const CMagazinplatz* place = At(m_Magazinplaetze, placeIndex);
    if (placeIndex < 0 || place == nullptr)
        return false;
    CMagazinplatz_Krv temporary;
    temporary.CopyPlaceRecord(*place);
    const bool ok = temporary.ComputeReferencePosition(out, part, this, OwnMachineData(), variables, value);
    if (first)
        out.x = 0.0;
    return ok;
}

bool CMachine_Krv::ForEachPlannedClampPosition(const std::function<void(int, double)>& fn) const
{
    const int clamps = m_Spanneinheiten.GetSize();
    for (int i = 0; i < m_Magazinplaetze2.GetSize(); ++i) {
        const CMagazinplatz* place = m_Magazinplaetze2[i];
        if (place == nullptr || place->m_nAnschlagIndex != place->m_nPlatzNr || !place->IsOccupied())
            continue;
        if (!place->m_pWorkflowData)
            return false;
        for (const auto& [clamp, position] : place->m_pWorkflowData->GetPlannedClampPositions()) {
            if (clamp < 0 || clamp >= clamps)
                return false;
            if (fn)
                fn(clamp, position);
        }
    }
    return true;
}

bool CMachine_Krv::GetPlannedClampPositions(CClampPositionArray& positions)
{
    std::vector<double> current;
    GetClampPositions(current);
    positions.SetSize(static_cast<int>(current.size()));
    for (int i = 0; i < positions.GetSize(); ++i)
        positions[i] = current[static_cast<std::size_t>(i)];
    return ForEachPlannedClampPosition([&](int clamp, double position) { positions[clamp] = position; });
}

bool CMachine_Krv::FindFreePlacesForPart(std::vector<CMagazinePlaceIdent>& idents, CBgDaten* part, int)
{
    idents.clear();
    const CMachineData_Krv* data = OwnMachineData();
    if (data == nullptr || m_Magazinplaetze.IsEmpty() || data->m_AxisBoundariesArray.empty() || part == nullptr)
        return false;
    krv::PartDataFacts facts;
    const double width = krv::ReadPartData(*part, facts) && facts.hasProfile ? facts.profileWidth : 0.0;
    double length = m_Magazinplaetze[0]->m_AnschlagPos.x + data->m_AxisBoundariesArray.front().m_X_Max_Pos - 10.0;
    if (length > width)
        length = width;

    // Without a free place nothing is fitted: the planned positions are only
    // checked, as building them would.
    const bool anyFree = std::any_of(m_Magazinplaetze.begin(), m_Magazinplaetze.end(),
                                     [](const auto& place) { return place && !place->IsOccupied(); });
    if (!anyFree)
        return ForEachPlannedClampPosition(nullptr);

    CClampPositionArray plannedArray;
    if (!GetPlannedClampPositions(plannedArray))
        return false;
    const std::vector<double>& planned = plannedArray.Werte();
    std::vector<double> original;
    GetClampPositions(original);
    // The clamps stand at the planned positions only for the fit test; every
    // way out of it puts them back.
    auto restore = [&] { CMachine::SetClampPositions(original); };

    for (int p = 0; p < m_Magazinplaetze.GetSize(); ++p) {
        CMagazinplatz* place = m_Magazinplaetze[p];
        if (place == nullptr || place->IsOccupied())
            continue;
        auto* krvPlace = dynamic_cast<CMagazinplatz_Krv*>(place);
        if (krvPlace == nullptr)
            return false;
        if (!CMachine::SetClampPositions(planned)) {
            restore();
            return false;
        }
        CVektor r;
        std::pair<double, double> range{0.0, 0.0};
        const bool fits = place->TeilPasst(part, r, this) && krvPlace->GetPartXRange(range, r, part, this);
        if (!CMachine::SetClampPositions(original)) {
            restore();
            return false;
        }
        if (!fits)
            continue;
        bool conflict = false;
        for (int q = 0; q < m_Magazinplaetze.GetSize() && !conflict; ++q) {
            const CMagazinplatz* other = m_Magazinplaetze[q];
            if (q == p || other == nullptr || !other->IsOccupied() ||
                other->m_nAnschlagIndex == place->m_nAnschlagIndex)
                continue;
            const double wQ = other->GetProfileWidth();
            const double xQ = other->m_Position.x;
            const double dl = std::max(r.x - range.first, std::fabs(other->m_dBelegtXMax - wQ - xQ));
            const double dr = std::max(range.second - length - r.x, std::fabs(other->m_dBelegtXMin - xQ));
            conflict = r.x + length + dr > xQ && xQ + wQ > r.x - dl;
        }
        if (!conflict)
            idents.emplace_back(place->m_nPlatzNr, kIdentWorkingPlace, m_nMaschine);
    }
    return true;
}

bool CMachine_Krv::IsAnyMagazinePlaceOccupied()
{
    return std::any_of(m_Magazinplaetze.begin(), m_Magazinplaetze.end(),
                       [](const auto& place) { return place && place->IsOccupied(); });
}

bool CMachine_Krv::IsProfileOnPlace(const std::string& name)
{
    for (const auto& place : m_Magazinplaetze) {
        krv::PartDataFacts facts;
        if (SectionBgFacts(place.get(), facts) && facts.hasProfile && facts.profileName == name)
            return true;
    }
    return false;
}

bool CMachine_Krv::IsPartOnPlace(const std::string& name)
{
    for (const auto& place : m_Magazinplaetze) {
        krv::PartDataFacts facts;
        if (SectionBgFacts(place.get(), facts) && facts.bgName == name)
            return true;
    }
    return false;
}

bool CMachine_Krv::CountPlacesWith(int& count, const std::string& name, int mode)
{
    count = 0;
    if (mode != 1 && mode != 2)
        return true;
    for (const auto& place : m_Magazinplaetze) {
        krv::PartDataFacts facts;
        if (!SectionBgFacts(place.get(), facts) || facts.bgName != name)
            continue;
        if (mode == 1 && place->m_nStatus == 5)
            continue;
        ++count;
    }
    return true;
}

bool CMachine_Krv::IsBarOnPlace(const std::string& name)
{
    for (const auto& place : m_Magazinplaetze) {
        const CPlaceContent* bar = place && place->IsOccupied() ? place->m_pStab.get() : nullptr;
        krv::PartDataReader* reader = krv::GetPartDataReader();
        std::string barName;
        if (bar != nullptr && reader != nullptr && reader->GetBarName(*bar, barName) && barName == name)
            return true;
    }
    return false;
}

bool CMachine_Krv::GetMagazineMode(int& value, int, int)
{
    value = 0;
    return true;
}

bool CMachine_Krv::GetMagazinplatzList(std::map<CMagazinePlaceIdent, std::unique_ptr<CMagazinplatzPointer>>& map,
                                       int kind)
{
    map.clear();
    for (int i = 0; i < m_Magazinplaetze.GetSize(); ++i) {
        const CMagazinplatz* place = m_Magazinplaetze[i];
        if (place == nullptr || !place->IsOccupied() || SectionBg(*place) == nullptr)
            continue;
        auto holder = std::make_unique<CMagazinplatzPointer>();
        switch (kind) {
        case 1: holder->SetCopy(*place, CMagazinplatzPointer::CopyKind::Full); break;
        case 2: holder->SetCopy(*place, CMagazinplatzPointer::CopyKind::Light); break;
        case 3: holder->SetCopy(*place, CMagazinplatzPointer::CopyKind::Record); break;
        default: break;
        }
        map[CMagazinePlaceIdent(i, kIdentListKey, m_nMaschine)] = std::move(holder);
    }
    return true;
}

bool CMachine_Krv::GetMagazinplatzList(CMagazinplatzList& list, int kind)
{
    std::map<CMagazinePlaceIdent, std::unique_ptr<CMagazinplatzPointer>> map;
    GetMagazinplatzList(map, kind);
    list.DeleteAll();
    for (auto& [ident, holder] : map)
        if (holder && holder->m_pPlatz)
            list.Add(std::move(holder->m_pPlatz));
    return true;
}

bool CMachine_Krv::GetMagazinplatzCode(const CMagazinePlaceIdent& ident, int& code)
{
    code = ident.m_nPlatzNr == -1 ? kCodeNoPlace : kCodePlace;
    return true;
}

bool CMachine_Krv::CollectStopProfiles(std::vector<std::unique_ptr<CProfilDaten>>& list,
                                       const CMagazinePlaceIdent& ident, const CProfilDaten* given)
{
    const CMagazinplatz* placeK = At(m_Magazinplaetze, ident.m_nPlatzNr);
    krv::PartDataReader* reader = krv::GetPartDataReader();
    if (!list.empty() || placeK == nullptr || reader == nullptr)
        return false;
    for (const auto& place : m_Magazinplaetze) {
        if (!place || place->m_nAnschlagIndex != placeK->m_nAnschlagIndex)
            continue;
        const CBgDaten* bg = place->IsOccupied() ? SectionBg(*place) : nullptr;
        if (given != nullptr && place->m_nPlatzNr == ident.m_nPlatzNr)
            reader->AppendProfileCopy(list, given);
        else
            reader->AppendBgProfileCopy(list, bg);
    }
    return true;
}

bool CMachine_Krv::OccupyPlace(const CMagazinePlaceIdent& ident, CMagazinplatz& content)
{
    const int k = ident.m_nPlatzNr;
    CMagazinplatz* working = At(m_Magazinplaetze, k);
    if (ident.m_nArt != kIdentWorkingPlace || working == nullptr || !working->HasSameDefinition(content) ||
        working->IsOccupied())
        return false;
    // Working place k belongs to place by stop k.
    CMagazinplatz* stop = At(m_Magazinplaetze2, k);
    if (stop == nullptr)
        return false;

    bool f1 = content.m_bSeite1;
    bool f2 = content.m_bSeite2;
    for (const auto& place : m_Magazinplaetze) {
        if (place && place->m_nAnschlagIndex == working->m_nAnschlagIndex) {
            f1 = f1 || place->m_bSeite1;
            f2 = f2 || place->m_bSeite2;
        }
    }
    // A place by stop is in use while it or its working place (the one of
    // the same index) holds a part: the working place takes the content, so
    // the place by stop alone would hand out the same numbers twice.
    std::set<int> used;
    std::set<int> usedPlc;
    for (int i = 0; i < m_Magazinplaetze2.GetSize(); ++i) {
        const CMagazinplatz* place = m_Magazinplaetze2[i];
        const CMagazinplatz* workingOfStop = At(m_Magazinplaetze, i);
        if (place == nullptr || !(place->IsOccupied() || (workingOfStop != nullptr && workingOfStop->IsOccupied())))
            continue;
        if (place->m_nSeite1Nr >= 0)
            used.insert(place->m_nSeite1Nr);
        if (place->m_nSeite2Nr >= 0)
            used.insert(place->m_nSeite2Nr);
        if (place->m_nPlcBelegung >= 0)
            usedPlc.insert(place->m_nPlcBelegung);
    }
    auto smallestFree = [](const std::set<int>& taken) {
        int n = 0;
        while (taken.count(n) != 0)
            ++n;
        return n;
    };
    auto side = [&](bool flag, bool& sideFlag, int& number) {
        if (!flag) {
            number = -1;
            sideFlag = false;
            return true;
        }
        sideFlag = true;
        if (number < 0) {
            const int n = smallestFree(used);
            if (n >= kSideNumbers)
                return false;
            number = n;
        }
        used.insert(number);
        return true;
    };
    if (!side(f1, stop->m_bSeite1, stop->m_nSeite1Nr) || !side(f2, stop->m_bSeite2, stop->m_nSeite2Nr))
        return false;
    if (stop->m_nPlcBelegung < 0) {
        const int n = smallestFree(usedPlc);
        if (n >= kPlcIndexes)
            return false;
        stop->m_nPlcBelegung = n;
    }
    working->TakeOver(content);
    // The working place carries the numbers of its place by stop: its zero
    // points (one per clamping side with machining) are probed into the
    // registers of the side numbers, and the program's frames use them.
    working->m_bSeite1 = stop->m_bSeite1;
    working->m_nSeite1Nr = stop->m_nSeite1Nr;
    working->m_bSeite2 = stop->m_bSeite2;
    working->m_nSeite2Nr = stop->m_nSeite2Nr;
    working->m_nPlcBelegung = stop->m_nPlcBelegung;
    working->m_Nullpunkte[0] = {stop->m_bSeite1, stop->m_nSeite1Nr};
    working->m_Nullpunkte[1] = {stop->m_bSeite2, stop->m_nSeite2Nr};
    SendPlaceOccupation(*working);
    return true;
}

void CMachine_Krv::SendPlaceOccupation(const CMagazinplatz& working)
{
    const CMagazinplatz* own = At(m_Magazinplaetze, working.m_nPlatzNr);
    CMagazinplatz* stop = own == &working ? GetIdentifierPlace(working) : nullptr;
    if (stop == nullptr)
        return;
    if (stop != &working)
        stop->m_Nummern = working.m_Nummern;
    if (stop->m_nPlcBelegung >= 0 && IsActiveMachine())
        if (CMachinePlcLink* plc = PlcProxy())
            plc->SetPlatzbelegung(stop->m_nPlcBelegung, GetClampMap(*stop));
}

bool CMachine_Krv::TakeOverPlaces(CMachine_Krv& other)
{
    if (m_Magazinplaetze.GetSize() != other.m_Magazinplaetze.GetSize())
        return false;
    ClearAllPlaces();
    for (int i = 0; i < m_Magazinplaetze.GetSize(); ++i)
        if (m_Magazinplaetze[i] != nullptr && other.m_Magazinplaetze[i] != nullptr)
            m_Magazinplaetze[i]->TakeOver(*other.m_Magazinplaetze[i]);
    return true;
}

void CMachine_Krv::ClearWorkingPlace(int index)
{
    CMagazinplatz* place = At(m_Magazinplaetze, index);
    if (place == nullptr)
        return;
    CMagazinplatz* stop = At(m_Magazinplaetze2, place->m_nAnschlagIndex);
    if (stop != nullptr && stop->m_nPlcBelegung >= 0 && IsActiveMachine())
        if (CMachinePlcLink* plc = PlcProxy())
            plc->ResetPlatzbelegung(stop->m_nPlcBelegung);
    if (stop != nullptr)
        stop->Clear();
    place->Clear();
    place->m_Nummern.clear();
    place->m_Nullpunkte = {};
    if (place->m_pBasisEintraege1)
        place->m_pBasisEintraege1->DeleteEntries();
    if (place->m_pBasisEintraege2)
        place->m_pBasisEintraege2->DeleteEntries();
}

bool CMachine_Krv::ClearPlaces(int, int, int kind, int index)
{
    if (kind != kIdentWorkingPlace)
        return false;
    if (index == -1) {
        for (int i = 0; i < m_Magazinplaetze.GetSize(); ++i)
            ClearWorkingPlace(i);
        return true;
    }
    if (index < 0 || index >= m_Magazinplaetze.GetSize())
        return false;
    ClearWorkingPlace(index);
    return true;
}

bool CMachine_Krv::ClearAllPlaces()
{
    return ClearPlaces(0, 0, kIdentWorkingPlace, -1);
}

bool CMachine_Krv::ClearAllMagazinePlaces()
{
    CMachine::ClearAllMagazinePlaces();
    return ClearAllPlaces();
}

CMagazinplatz* CMachine_Krv::GetStopPlace(int index)
{
    return m_Magazinplaetze2.GetAt(index);  // krv::RangeError outside the list
}

CMagazinplatz* CMachine_Krv::GetSecondMagazinplatz(int index)
{
    return At(m_Magazinplaetze2, index);
}

CObject* CMachine_Krv::GetMachineObject(int index)
{
    return At(m_Magazinplaetze, index);
}

CMagazinplatz* CMachine_Krv::GetIdentifierPlace(const CMagazinplatz& place)
{
    return At(m_Magazinplaetze2, place.m_nAnschlagIndex);
}

std::map<int, int> CMachine_Krv::GetClampMap(const CMagazinplatz& place)
{
    std::map<int, int> map;
    for (int k : place.m_Nummern)
        map[k] = k;
    return map;
}

bool CMachine_Krv::SwapStopPlace(int index, CMagazinplatzPointer& holder)
{
    if (index < 0 || index >= m_Magazinplaetze2.GetSize())
        return false;
    return holder.Swap(m_Magazinplaetze2, index);
}
