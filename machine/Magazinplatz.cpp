#include "machine/Magazinplatz.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "jobs/BasisEintraegeAbgleichen.h"
#include "jobs/BgDaten.h"
#include "jobs/PartProfile.h"
#include "jobs/Stab.h"
#include "jobs/Teilabschnitt.h"
#include "machine/AxisBoundaries.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineData_Krv.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"

IMPLEMENT_DYNCREATE(CMagazinePlaceIdent, CObject)
IMPLEMENT_DYNCREATE(CMagazinplatz, CMagazinePlaceMainData)
IMPLEMENT_DYNCREATE(CMagazinplatzPointer, CObject)

namespace {

constexpr double kSameDefinitionTolerance = 0.001;
constexpr double kUnset = 9999999.0;

bool Near(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// Entries of the other place mapped to the entries at the same index in this
// place's copies: the BG data of the bar and the section, and both lists.
using EntryMap = std::map<const CBasisEintrag*, CBasisEintrag*>;

void MapList(EntryMap& map, const CBasisEintragListe& from, const CBasisEintragListe& to)
{
    const int n = std::min(from.GetSize(), to.GetSize());
    for (int i = 0; i < n; ++i)
        if (from[i] != nullptr)
            map[from[i]] = to[i];
}

void MapBg(EntryMap& map, const CBgDaten* from, const CBgDaten* to)
{
    if (from != nullptr && to != nullptr)
        MapList(map, from->m_BasisEintraege, to->m_BasisEintraege);
}

EntryMap MapPlaceEntries(const CMagazinplatz& from, const CMagazinplatz& to)
{
    EntryMap map;
    const CStab* barFrom = from.GetStab();
    const CStab* barTo = to.GetStab();
    if (barFrom != nullptr && barTo != nullptr)
        for (int i = 0; i < CStab::kBgDatenAnzahl; ++i)
            MapBg(map, barFrom->GetBgDaten(i), barTo->GetBgDaten(i));
    const CTeilabschnitt* secFrom = from.GetTeilabschnitt();
    const CTeilabschnitt* secTo = to.GetTeilabschnitt();
    if (secFrom != nullptr && secTo != nullptr)
        MapBg(map, secFrom->GetBgDaten(), secTo->GetBgDaten());
    MapList(map, from.m_BasisEintraege1, to.m_BasisEintraege1);
    MapList(map, from.m_BasisEintraege2, to.m_BasisEintraege2);
    return map;
}

template <class T>
void Repoint(T*& link, const std::map<const T*, T*>& map)
{
    auto it = map.find(link);
    if (it != map.end())
        link = it->second;
}

// The BG data of the other place mapped to this place's copies.
std::map<const CBgDaten*, CBgDaten*> MapPlaceBgs(const CMagazinplatz& from, const CMagazinplatz& to, bool barOnly)
{
    std::map<const CBgDaten*, CBgDaten*> map;
    const CStab* barFrom = from.GetStab();
    const CStab* barTo = to.GetStab();
    if (barFrom != nullptr && barTo != nullptr)
        for (int i = 0; i < CStab::kBgDatenAnzahl; ++i)
            if (barFrom->GetBgDaten(i) != nullptr)
                map[barFrom->GetBgDaten(i)] = barTo->GetBgDaten(i);
    if (!barOnly && from.GetTeilabschnitt() != nullptr && to.GetTeilabschnitt() != nullptr &&
        from.GetTeilabschnitt()->GetBgDaten() != nullptr)
        map[from.GetTeilabschnitt()->GetBgDaten()] = to.GetTeilabschnitt()->GetBgDaten();
    return map;
}

void CopyEntryList(CBasisEintragListe& target, const CBasisEintragListe& source,
                   const std::map<const CBgDaten*, CBgDaten*>& bgs)
{
    target.DeleteAll();
    for (const auto& entry : source) {
        auto copy = entry ? std::make_unique<CBasisEintrag>(*entry) : nullptr;
        if (copy)
            Repoint(copy->m_pBgDaten, bgs);
        target.Add(std::move(copy));
    }
}

void RepointEntryLinks(CBasisEintragListe& list, const EntryMap& map)
{
    for (auto& entry : list) {
        if (!entry)
            continue;
        Repoint(entry->m_pVerweis, map);
        Repoint(entry->m_pVorgaenger, map);
        Repoint(entry->m_pNachfolger, map);
    }
}

CSaveMachine* ProxyOf(int type)
{
    return g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(type) : nullptr;
}

CMachineData* MachineDataOf(int type)
{
    return g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineData(type) : nullptr;
}

}  // namespace

// ---- Ident ------------------------------------------------------------------

bool CMagazinePlaceIdent::operator<(const CMagazinePlaceIdent& other) const
{
    if (m_nMaschine != other.m_nMaschine)
        return m_nMaschine < other.m_nMaschine;
    if (m_nArt != other.m_nArt)
        return m_nArt < other.m_nArt;
    return m_nPlatzNr < other.m_nPlatzNr;
}

bool CMagazinePlaceIdent::operator==(const CMagazinePlaceIdent& other) const
{
    return m_nMaschine == other.m_nMaschine && m_nArt == other.m_nArt && m_nPlatzNr == other.m_nPlatzNr;
}

// ---- Place: creation and virtual defaults ----------------------------------

CMagazinplatz::~CMagazinplatz()
{
    Clear();
}

void CMagazinplatz::CopyFromRecord(const CMagazinePlaceMainData& record)
{
    CMagazinePlaceMainData::Copy(record);
}

bool CMagazinplatz::IsFreeAndUsable(CBgDaten*, int) { return false; }
bool CMagazinplatz::PutBar(CStab*, int) { return false; }
bool CMagazinplatz::PutPart(CBgDaten*, int) { return false; }
bool CMagazinplatz::FurtherCheck(CBgDaten*, int) { return false; }

bool CMagazinplatz::ComputeReferencePosition(CVektor&, CBgDaten*, CMachine*, CMachineData*,
                                             CStoerkonturVariableArray*, std::string&)
{
    return false;
}

bool CMagazinplatz::ComputeReferencePositionLocked(CVektor& out, CBgDaten* part, CMachine* machine)
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr || part == nullptr)
        return false;
    const int real = manager->GetTypRealMachine();
    if (part->GetMachineTyp() != real)
        return false;
    CStoerkonturVariableArray* variables = nullptr;
    if (!manager->GetMachineVariables(variables, real) || variables == nullptr)
        return false;
    CMachineData* data = MachineDataOf(real);
    if (data == nullptr)
        return false;
    CPointerSaveMachine handle;
    CSaveMachine* proxy = nullptr;
    if (machine == nullptr) {
        proxy = ProxyOf(real);
        if (proxy == nullptr || !proxy->LockMachine(handle, "Magazinplatz", 965) || handle.GetPointerMachine() == nullptr)
            return false;
        machine = handle.GetPointerMachine();
    }
    std::string text;
    if (!ComputeReferencePosition(out, part, machine, data, variables, text))
        return false;
    if (proxy != nullptr)
        proxy->ReleasePointer(handle);
    return true;
}

// ---- Queries ------------------------------------------------------------------

CStab* CMagazinplatz::GetStab() const
{
    return dynamic_cast<CStab*>(m_pStab.get());
}

CTeilabschnitt* CMagazinplatz::GetTeilabschnitt() const
{
    return dynamic_cast<CTeilabschnitt*>(m_pTeilabschnitt.get());
}

const CPlaceContent* CMagazinplatz::GetPartContent() const
{
    if (m_pStab)
        return m_pStab.get();
    return m_pTeilabschnitt.get();
}

const CPartProfile* CMagazinplatz::GetProfile() const
{
    if (m_pStab)
        if (const CPartProfile* profile = m_pStab->GetPartProfile())
            return profile;
    return m_pTeilabschnitt ? m_pTeilabschnitt->GetPartProfile() : nullptr;
}

const CPartProfile* CMagazinplatz::GetWidthProfile() const
{
    if (m_pTeilabschnitt)
        if (const CPartProfile* profile = m_pTeilabschnitt->GetPartProfile())
            return profile;
    return m_pStab ? m_pStab->GetPartProfile() : nullptr;
}

double CMagazinplatz::GetProfileWidth() const
{
    if (!IsOccupied())
        return 0.0;
    double width = 0.0;
    const CPlaceContent* content = m_pTeilabschnitt ? m_pTeilabschnitt.get() : m_pStab.get();
    if (content != nullptr && content->GetProfileWidth(width))
        return width;
    if (m_pTeilabschnitt && m_pStab && m_pStab->GetProfileWidth(width))
        return width;
    return 0.0;
}

double CMagazinplatz::GetProfileHeight() const
{
    if (!IsOccupied())
        return 0.0;
    const CPartProfile* profile = GetProfile();
    return profile ? profile->m_dMaxZ - profile->m_dMinZ : 0.0;
}

CVektor CMagazinplatz::GetReferencePosition() const
{
    const CPartProfile* profile = IsOccupied() ? GetProfile() : nullptr;
    if (profile == nullptr)
        return m_Position;
    return CVektor(m_Position.x, m_Position.y - profile->m_dMaxY, m_Position.z + profile->m_dMinZ);
}

int CMagazinplatz::CheckClampRange(const CSpanneinheit& clamp) const
{
    if (!IsOccupied() || (m_nStatus & kStateClampCheck) == 0)
        return kClampClear;
    const double lo = clamp.m_dSpannposition + clamp.m_X_KollDiffLinks;
    const double hi = clamp.m_dSpannposition + clamp.m_X_Kollision - clamp.m_X_KollDiffRechts;
    const double r = GetReferencePosition().x;
    const double w = GetProfileWidth();
    if (r < lo && r + w > hi)
        return kClampUnderPart;
    if (r > hi || lo > r + w)
        return kClampClear;
    return kClampPartial;
}

bool CMagazinplatz::HasSameDefinition(const CMagazinplatz& other) const
{
    if (!(m_BasisPosition == other.m_BasisPosition))
        return false;
    if (m_nAnschlagTyp == 3 || m_nAnschlagTyp == 4) {
        if (!Near(m_AnschlagPos.y, other.m_AnschlagPos.y, kSameDefinitionTolerance) ||
            !Near(m_AnschlagPos.z, other.m_AnschlagPos.z, kSameDefinitionTolerance))
            return false;
    } else if (!(m_AnschlagPos == other.m_AnschlagPos)) {
        return false;
    }
    return m_AnschlagAusdehnung == other.m_AnschlagAusdehnung && m_nAnschlagIndex == other.m_nAnschlagIndex &&
           m_nPlatzNr == other.m_nPlatzNr && m_nAufspannArt == other.m_nAufspannArt &&
           m_nAnschlagTyp == other.m_nAnschlagTyp && Near(m_dYMax, other.m_dYMax, kSameDefinitionTolerance) &&
           Near(m_dZMax, other.m_dZMax, kSameDefinitionTolerance);
}

// ---- Changes ------------------------------------------------------------------

bool CMagazinplatz::SetBasePosition(const CVektor& v)
{
    m_BasisPosition = v;
    if (m_pStab || m_pTeilabschnitt)
        return false;
    m_Position = v;
    return true;
}

void CMagazinplatz::Clear()
{
    m_pStab.reset();
    m_pTeilabschnitt.reset();
    m_pWorkflowData.reset();
    m_Vektor2 = CVektor(0.0, 0.0, 0.0);
    m_bFlag = false;
    m_nSeite1Nr = -1;
    m_nSeite2Nr = -1;
    m_nPlcBelegung = -1;
    m_bSeite1 = false;
    m_bSeite2 = false;
    m_nBelegt = 0;
    m_nStatus = 0;
    m_Nummern.clear();
}

void CMagazinplatz::CopyPlaceRecord(const CMagazinplatz& other)
{
    if (this == &other)
        return;
    CMagazinePlaceMainData::Copy(other);
    m_Position = other.m_Position;
    m_BasisPosition = other.m_BasisPosition;
    m_nAnschlagIndex = other.m_nAnschlagIndex;
    m_nPlatzNr = other.m_nPlatzNr;
    m_nAufspannArt = other.m_nAufspannArt;
    m_dYMax = other.m_dYMax;
    m_dZMax = other.m_dZMax;
}

void CMagazinplatz::CopyPlaceState(const CMagazinplatz& other)
{
    if (this == &other)
        return;
    m_bFlag = other.m_bFlag;
    m_Nullpunkte = other.m_Nullpunkte;
    m_Vektor1 = other.m_Vektor1;
    m_Vektor2 = other.m_Vektor2;
    m_bSeite1 = other.m_bSeite1;
    m_nSeite1Nr = other.m_nSeite1Nr;
    m_bSeite2 = other.m_bSeite2;
    m_nSeite2Nr = other.m_nSeite2Nr;
    m_nPlcBelegung = other.m_nPlcBelegung;
    m_Nummern = other.m_Nummern;
    m_nBelegt = other.m_nBelegt;
    m_nStatus = other.m_nStatus;
    m_bFlag2 = other.m_bFlag2;
    m_dAntastAbstand1 = other.m_dAntastAbstand1;
    m_dAntastAbstand2 = other.m_dAntastAbstand2;
    m_dBelegtXMin = other.m_dBelegtXMin;
    m_dBelegtXMax = other.m_dBelegtXMax;
    m_nZaehler = other.m_nZaehler;
    m_nDatenCode = other.m_nDatenCode;
}

void CMagazinplatz::CopyContents(const CMagazinplatz& other, bool light)
{
    m_pStab.reset();
    m_pTeilabschnitt.reset();
    m_BasisEintraege1.DeleteAll();
    m_BasisEintraege2.DeleteAll();
    m_pWorkflowData.reset();
    if (other.m_pStab) {
        const CStab* bar = other.GetStab();
        if (light && bar != nullptr) {
            auto copy = std::make_unique<CStab>(bar->GetMachineTyp());
            copy->CopyWithBgDaten(*bar);
            m_pStab = std::move(copy);
        } else {
            m_pStab = other.m_pStab->Clone();
        }
    }
    if (other.m_pTeilabschnitt) {
        const CTeilabschnitt* section = other.GetTeilabschnitt();
        if (light && section != nullptr) {
            auto copy = std::make_unique<CTeilabschnitt>();
            copy->CopyWithBgDaten(*section);
            m_pTeilabschnitt = std::move(copy);
        } else {
            m_pTeilabschnitt = other.m_pTeilabschnitt->Clone();
        }
    }
}

void CMagazinplatz::CopyFrom(const CMagazinplatz& other)
{
    if (this == &other)
        return;
    CopyPlaceRecord(other);
    CopyPlaceState(other);
    CopyContents(other, false);

    const auto bgs = MapPlaceBgs(other, *this, false);
    CopyEntryList(m_BasisEintraege1, other.m_BasisEintraege1, bgs);
    CopyEntryList(m_BasisEintraege2, other.m_BasisEintraege2, bgs);
    const EntryMap entries = MapPlaceEntries(other, *this);
    RepointEntryLinks(m_BasisEintraege1, entries);
    RepointEntryLinks(m_BasisEintraege2, entries);

    if (other.m_pWorkflowData) {
        m_pWorkflowData = other.m_pWorkflowData->ClonePlaceWorkflow();
        // The machining elements of the part's channels refer to the bar's
        // BG data and their entries.
        const auto barBgs = MapPlaceBgs(other, *this, true);
        EntryMap barEntries;
        if (other.GetStab() != nullptr && GetStab() != nullptr)
            for (int i = 0; i < CStab::kBgDatenAnzahl; ++i)
                MapBg(barEntries, other.GetStab()->GetBgDaten(i), GetStab()->GetBgDaten(i));
        if (m_pWorkflowData)
            m_pWorkflowData->RepointLinks(barEntries, barBgs);
    }
}

void CMagazinplatz::CopyLight(const CMagazinplatz& other)
{
    if (this == &other)
        return;
    CopyPlaceRecord(other);
    CopyPlaceState(other);
    CopyContents(other, true);
}

void CMagazinplatz::TakeOver(CMagazinplatz& other)
{
    if (this == &other)
        return;
    m_Position = other.m_Position;
    CopyPlaceState(other);
    m_pStab = std::move(other.m_pStab);
    m_pTeilabschnitt = std::move(other.m_pTeilabschnitt);
    m_BasisEintraege1.DeleteAll();
    m_BasisEintraege2.DeleteAll();
    m_BasisEintraege1 = std::move(other.m_BasisEintraege1);
    m_BasisEintraege2 = std::move(other.m_BasisEintraege2);
    other.m_BasisEintraege1.clear();
    other.m_BasisEintraege2.clear();
    m_pWorkflowData = std::move(other.m_pWorkflowData);
    other.m_nBelegt = 0;
}

bool CMagazinplatz::Action(int code, std::vector<int>&)
{
    return code >= 1 && code <= 3;
}

bool CMagazinplatz::AddEntries(const std::vector<int>& keys)
{
    m_Nummern.insert(keys.begin(), keys.end());
    return true;
}

// ---- Reference X and clamping limits --------------------------------------

bool CMagazinplatz::CheckClampingLimits(CVektor& out, CBgDaten* part, std::string& message)
{
    const CPartProfile* profile = part ? part->GetProfil() : nullptr;
    if (profile == nullptr)
        return false;
    auto within = [&](const CPartProfile& p) {
        if (p.m_dMaxY > m_dYMax) {
            message = "Aufspannung_3_Y_Max";
            return false;
        }
        if (p.m_dMaxZ > m_dZMax) {
            message = "Aufspannung_3_Z_Max";
            return false;
        }
        return true;
    };
    switch (m_nAufspannArt) {
    case 1:
    case 4:
        return within(*profile);
    case 3: {
        const CPartProfile* second = part->GetProfil2();
        if (second == nullptr || second->m_nArt != 0 || !within(*second))
            return false;
        out.y += profile->m_dMinY + second->m_dMaxY;
        return true;
    }
    default:
        return false;
    }
}

bool CMagazinplatz::DetermineReferenceX(CVektor& out, CBgDaten* part, CMachine* machine, CMachineData* data,
                                        CStoerkonturVariableArray* variables, double gap, double margin)
{
    if (part == nullptr || data == nullptr)
        return false;
    const CPartProfile* profile = part->GetProfil();
    const double w = profile ? profile->m_dBreite : 0.0;
    const double a = data->m_AntastAbstand;

    switch (m_nAnschlagTyp) {
    case 1:
    case 5:
        m_dAntastAbstand1 = a;
        m_dAntastAbstand2 = 0.0;
        out.x = m_AnschlagPos.x;
        return true;
    case 2:
    case 6:
        m_dAntastAbstand1 = 0.0;
        m_dAntastAbstand2 = a;
        out.x = m_AnschlagPos.x - w;
        return true;
    case 3:
    case 4:
        break;
    default:
        return g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->IsBueroVersion();
    }

    // Variable stop.
    if (machine == nullptr || variables == nullptr)
        return false;
    const bool left = m_nAnschlagTyp == 3;
    double probe = 0.0;
    if (!variables->GetWert(&probe, left ? "variabler_Antastabstand_links" : "variabler_Antastabstand_rechts", 0))
        return false;
    m_dAntastAbstand1 = std::max(left ? probe : 0.0, a);
    m_dAntastAbstand2 = std::max(left ? 0.0 : probe, a);

    // An occupied place on the same stop decides.
    const int neighbourIndex = machine->FindPlaceByLink(m_nAnschlagIndex);
    if (neighbourIndex >= 0 && neighbourIndex < machine->m_Magazinplaetze.GetSize() &&
        machine->m_Magazinplaetze[neighbourIndex] != nullptr) {
        const CMagazinplatz& neighbour = *machine->m_Magazinplaetze[neighbourIndex];
        if (left) {
            m_AnschlagPos.x = neighbour.m_Position.x;
            out.x = m_AnschlagPos.x;
        } else {
            m_AnschlagPos.x = neighbour.m_Position.x + neighbour.GetProfileWidth();
            out.x = m_AnschlagPos.x - w;
        }
        return true;
    }

    // Free search: the part's X extent with its interference regions.
    double xlo = 0.0;
    double xhi = w;
    for (const auto& entry : part->m_BasisEintraege) {
        if (!entry)
            continue;
        if (entry->GetTyp() == 1)
            continue;
        if (entry->GetTyp() != 0)
            return false;
        xlo = std::min(xlo, entry->GetStoerbereichMinimum().x);
        xhi = std::max(xhi, entry->GetStoerbereichMaximum().x);
    }
    if (data->m_AxisBoundariesArray.empty())
        return false;
    const double xMin = data->m_AxisBoundariesArray.front().m_X_Min_Pos;
    const double xMax = data->m_AxisBoundariesArray.front().m_X_Max_Pos;

    // The first free clamps.
    double x = xMin;
    const int clampCount = machine->m_Spanneinheiten.GetSize();
    const bool oneClamp = data->m_bHaltenMitEinemSpannbock;
    const int last = oneClamp ? clampCount - 1 : clampCount - 2;
    for (int j = 0; j <= last; ++j) {
        const CSpanneinheit* clamp = machine->m_Spanneinheiten[j];
        if (clamp == nullptr || machine->AnyPlaceReachesClamp(j, -1))
            continue;
        x = std::max(x, clamp->m_Verschiebposition_Min);
        if (oneClamp)
            continue;
        if (machine->AnyPlaceReachesClamp(j + 1, -1))
            continue;
        const CSpanneinheit* next = machine->m_Spanneinheiten[j + 1];
        if (next != nullptr)
            x = std::max(x, next->m_Verschiebposition_Min - clamp->m_X_Kollision);
        break;
    }

    // Keep clear of the occupied places; every shift starts the check again.
    bool shifted = true;
    while (shifted) {
        shifted = false;
        for (const auto& q : machine->m_Magazinplaetze) {
            if (!q || !q->IsOccupied())
                continue;
            const double xq = q->m_Position.x;
            const double wq = q->GetProfileWidth();
            const double right = q->m_dBelegtXMax - xq - wq;
            const double leftSpace = xq - q->m_dBelegtXMin;
            const double ml = std::max({-xlo, right, m_dAntastAbstand1, gap, a});
            const double mr = std::max({xhi - w, leftSpace, m_dAntastAbstand2, gap, a});
            if (xq + wq + ml + margin > x && x > xq - (w + mr + margin)) {
                x = xq + wq + ml + margin + 0.1;
                shifted = true;
                break;
            }
        }
    }

    out.x = x;
    m_AnschlagPos.x = left ? x : x + w;
    double offset = 0.0;
    if (!variables->GetWert(&offset, "Offset_Spindel_Variabler_Festanschlag", 0))
        return false;
    return xMin <= offset + m_AnschlagPos.x && offset + m_AnschlagPos.x <= xMax;
}

// ---- Combined part of one stop ---------------------------------------------

void CMagazinplatz::StartCombinedPart(const CMagazinplatz* first, const CBgDaten* bg)
{
    if (first == nullptr || bg == nullptr)
        return;
    auto combinedBg = std::make_unique<CBgDaten>(bg->GetMachineTyp());
    combinedBg->m_Kopfdaten.m_strBgName = "OrgBG";
    combinedBg->SetProfil(bg->GetProfil());
    combinedBg->SetProfil2(bg->GetProfil2());
    combinedBg->m_UebernahmeWerte = bg->m_UebernahmeWerte;
    combinedBg->m_UebernahmeListe = bg->m_UebernahmeListe;
    auto section = std::make_unique<CTeilabschnitt>();
    section->m_strBgName = "OrgBG";
    section->m_strInfo = "Combined BG from front and back";
    section->m_pBgDaten = std::move(combinedBg);
    m_pTeilabschnitt = std::move(section);
    if (bg->GetProfil() != nullptr) {
        m_dBelegtXMin = kUnset;
        m_dBelegtXMax = -kUnset;
        CopyPlaceRecord(*first);
        m_nBelegt = 1;
    }
}

bool CMagazinplatz::AddPlacePart(const CMagazinplatz& r, CMagazinplatz& target, CBasisEintragListe& entries,
                                 CMachine* machine)
{
    CTeilabschnitt* targetSection = target.GetTeilabschnitt();
    CBgDaten* targetBg = targetSection ? targetSection->GetBgDaten() : nullptr;
    if (targetBg == nullptr)
        return false;
    const CVektor shift = r.m_Position - target.m_Position;
    for (auto& entry : entries) {
        if (!entry)
            continue;
        if (machine != nullptr)
            machine->CheckBasisEintragMachine(target.m_nPlatzNr, entry.get());
        entry->Verschieben(shift);
        entry->StoerbereicheLeeren();
        entry->SetBearbeitungseinheit(r.m_nPlatzNr);
    }
    targetBg->m_BasisEintraege.AnhaengenVerkettet(entries);
    const CTeilabschnitt* rSection = r.GetTeilabschnitt();
    if (rSection != nullptr && rSection != targetSection) {
        targetSection->m_Sammelliste1.insert(targetSection->m_Sammelliste1.end(), rSection->m_Sammelliste1.begin(),
                                             rSection->m_Sammelliste1.end());
        targetSection->m_Sammelliste2.insert(targetSection->m_Sammelliste2.end(), rSection->m_Sammelliste2.begin(),
                                             rSection->m_Sammelliste2.end());
    }

    target.m_dBelegtXMin = std::min(target.m_dBelegtXMin, r.m_dBelegtXMin);
    target.m_dBelegtXMax = std::max(target.m_dBelegtXMax, r.m_dBelegtXMax);
    if (rSection != nullptr && rSection->GetLaenge() > targetSection->GetLaenge())
        targetSection->SetLaenge(rSection->GetLaenge());

    const CBgDaten* rBg = rSection ? rSection->GetBgDaten() : nullptr;
    CPartProfile* targetProfile = targetBg->GetProfil();
    const CPartProfile* rProfile = rBg ? rBg->GetProfil() : nullptr;
    if (targetProfile == nullptr || rProfile == nullptr)
        return false;
    CVektorArray targetContour = targetProfile->GetKontur();
    const CVektorArray rContour = rProfile->GetKontur();
    if (targetContour.GetSize() <= 2 || rContour.GetSize() <= 2)
        return false;
    if (rContour[2].z > targetContour[2].z) {
        targetContour[2].z = rContour[2].z;
        targetProfile->m_dMaxZ = rContour[2].z;
        targetProfile->KonturAusPunkten(targetContour);
    }
    targetProfile->m_dWeitererWert = std::min(targetProfile->m_dWeitererWert, rProfile->m_dWeitererWert);
    if (!rBg->m_bFlag)
        targetBg->m_bFlag = false;
    return true;
}

bool CMagazinplatz::CombineStopParts(CMagazinplatzList& places, CMagazinplatz* source, CMagazinplatz* target,
                                     bool flag, CMachine* machine)
{
    if (flag || source == nullptr || target == nullptr)
        return false;
    std::vector<CMagazinplatz*> stop;
    krv::PlacesOfStop(places, source->m_nAnschlagIndex, stop);
    if (stop.empty())
        return false;
    const CTeilabschnitt* sourceSection = source->GetTeilabschnitt();
    const CBgDaten* sourceBg = sourceSection ? sourceSection->GetBgDaten() : nullptr;
    if (sourceBg == nullptr)
        return false;
    // Copy the source's entries before the target (which may be the source)
    // receives its new part.
    CBasisEintragListe entries;
    entries.DeepCopy(sourceBg->m_BasisEintraege);
    target->StartCombinedPart(stop.front(), sourceBg);

    const bool fjd = g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->GetRealMachineID().IsFJD();
    for (CMagazinplatz* r : stop) {
        // The source's own part is added once, after the others.
        if (r == source || r == target || !r->IsOccupied())
            continue;
        CBasisEintragListe rEntries;
        const CTeilabschnitt* rSection = r->GetTeilabschnitt();
        if (rSection != nullptr && rSection->GetBgDaten() != nullptr)
            rEntries.DeepCopy(rSection->GetBgDaten()->m_BasisEintraege);
        if (fjd)
            BasisEintraegeAbgleichen(entries, rEntries, *source, *r, false);
        if (!AddPlacePart(*r, *target, rEntries, machine))
            return false;
    }
    if (!AddPlacePart(*source, *target, entries, machine))
        return false;

    stop.push_back(source);
    std::vector<const CMagazinplatz*> widths(stop.begin(), stop.end());
    CBgDaten* targetBg = target->GetTeilabschnitt()->GetBgDaten();
    if (CPartProfile* profile = targetBg->GetProfil())
        profile->m_dBreite = krv::GreatestProfileWidth(widths);
    targetBg->m_BasisEintraege.SetParent(targetBg);
    target->m_Position = source->m_Position;
    targetBg->m_nPlatzNr = source->m_nPlatzNr;
    return true;
}

// ---- Holder -----------------------------------------------------------------

CMagazinplatzPointer::~CMagazinplatzPointer() = default;

bool CMagazinplatzPointer::SetCopy(const CMagazinplatz& place, bool light)
{
    return SetCopy(place, light ? CopyKind::Light : CopyKind::Full);
}

bool CMagazinplatzPointer::SetCopy(const CMagazinplatz& place, CopyKind kind)
{
    if (&place == m_pPlatz.get())
        return true;
    std::unique_ptr<CMagazinplatz> copy = krv::NewPlaceLike(place);
    if (!copy)
        return false;
    switch (kind) {
    case CopyKind::Full:
        copy->CopyFrom(place);
        break;
    case CopyKind::Light:
        copy->CopyLight(place);
        break;
    case CopyKind::Record:
        copy->CopyPlaceRecord(place);
        break;
    }
    m_pPlatz = std::move(copy);
    return true;
}

void CMagazinplatzPointer::CopyFrom(const CMagazinplatzPointer& other, bool light)
{
    if (this == &other || !other.m_pPlatz)
        return;
    SetCopy(*other.m_pPlatz, light);
}

bool CMagazinplatzPointer::CreateEmptyLike(const CMagazinplatz& place)
{
    std::unique_ptr<CMagazinplatz> empty = krv::NewPlaceLike(place);
    if (!empty)
        return false;
    m_pPlatz = std::move(empty);
    return true;
}

bool CMagazinplatzPointer::Swap(CMagazinplatzList& list, int index)
{
    if (index < 0 || index >= list.GetSize())
        return false;
    std::swap(list.ElementAt(index), m_pPlatz);
    return true;
}

// ---- List operations --------------------------------------------------------

std::unique_ptr<CMagazinplatz> krv::NewPlaceLike(const CMagazinplatz& place)
{
    std::unique_ptr<CObject> obj = place.GetRuntimeClass()->CreateObject();
    auto* typed = dynamic_cast<CMagazinplatz*>(obj.get());
    if (typed == nullptr)
        return nullptr;
    obj.release();
    return std::unique_ptr<CMagazinplatz>(typed);
}

void krv::CopyMagazinplatzList(CMagazinplatzList& target, const CMagazinplatzList& source, bool light)
{
    if (&target == &source)
        return;
    CMagazinplatzList copy;
    for (const auto& place : source) {
        if (!place) {
            copy.Add(nullptr);
            continue;
        }
        std::unique_ptr<CMagazinplatz> p = NewPlaceLike(*place);
        if (!p) {
            copy.Add(nullptr);
            continue;
        }
        if (light)
            p->CopyLight(*place);
        else
            p->CopyFrom(*place);
        copy.Add(std::move(p));
    }
    target = std::move(copy);
    if (!light) {
        ReattachPlaceEntries(target);
        RelinkPlaceEntries(target, source);
    }
}

void krv::ReattachPlaceEntries(CMagazinplatzList& places)
{
    for (auto& place : places) {
        CTeilabschnitt* section = place ? place->GetTeilabschnitt() : nullptr;
        if (section != nullptr && section->GetBgDaten() != nullptr)
            section->GetBgDaten()->m_BasisEintraege.SetParent(section->GetBgDaten());
    }
}

void krv::RelinkPlaceEntries(CMagazinplatzList& target, const CMagazinplatzList& source)
{
    const int n = std::min(target.GetSize(), source.GetSize());
    EntryMap map;
    for (int i = 0; i < n; ++i)
        if (source[i] != nullptr && target[i] != nullptr) {
            EntryMap one = MapPlaceEntries(*source[i], *target[i]);
            map.insert(one.begin(), one.end());
        }
    for (int i = 0; i < n; ++i) {
        CMagazinplatz* place = target[i];
        if (place == nullptr)
            continue;
        // A copied BG keeps no partner links of its own: they are taken
        // from the source's entries at the same index.
        auto relinkBg = [&map](CBgDaten* bg, const CBgDaten* from) {
            if (bg == nullptr)
                return;
            if (from != nullptr)
                for (int j = 0; j < std::min(bg->m_BasisEintraege.GetSize(), from->m_BasisEintraege.GetSize()); ++j)
                    if (bg->m_BasisEintraege[j] != nullptr && from->m_BasisEintraege[j] != nullptr &&
                        bg->m_BasisEintraege[j]->m_pVerweis == nullptr)
                        bg->m_BasisEintraege[j]->m_pVerweis = from->m_BasisEintraege[j]->m_pVerweis;
            RepointEntryLinks(bg->m_BasisEintraege, map);
        };
        const CMagazinplatz* from = source[i];
        if (CTeilabschnitt* section = place->GetTeilabschnitt())
            relinkBg(section->GetBgDaten(),
                     from && from->GetTeilabschnitt() ? from->GetTeilabschnitt()->GetBgDaten() : nullptr);
        if (CStab* bar = place->GetStab())
            for (int b = 0; b < CStab::kBgDatenAnzahl; ++b)
                relinkBg(bar->GetBgDaten(b), from && from->GetStab() ? from->GetStab()->GetBgDaten(b) : nullptr);
        RepointEntryLinks(place->m_BasisEintraege1, map);
        RepointEntryLinks(place->m_BasisEintraege2, map);
        if (place->m_pWorkflowData)
            place->m_pWorkflowData->RepointLinks(map, {});
    }
}

double krv::GreatestProfileWidth(const std::vector<const CMagazinplatz*>& places)
{
    if (places.empty())
        return -kUnset;
    double greatest = -kUnset;
    for (const CMagazinplatz* place : places)
        greatest = std::max(greatest, place ? place->GetProfileWidth() : 0.0);
    return greatest;
}

double krv::GreatestProfileWidth(const CMagazinplatzList& places)
{
    std::vector<const CMagazinplatz*> list;
    for (const auto& place : places)
        list.push_back(place.get());
    return GreatestProfileWidth(list);
}

void krv::PlacesOfStop(const CMagazinplatzList& list, int stopIndex, std::vector<CMagazinplatz*>& out)
{
    for (const auto& place : list)
        if (place && place->m_nAnschlagIndex == stopIndex)
            out.push_back(place.get());
}
