/*
 * Implements the magazine place: what lies on it, how it is copied or handed over, and where a
 * part's reference X comes to lie. A place owns its bar, part section, two entry lists and
 * workflow data, and links among these point at BG data and entries. A full copy therefore clones
 * the contents first and then maps source pointers to the copies by index; copying a whole list
 * adds a pass over all its places. Part data is reached through an installed reader, and without
 * one the queries fall back to null or default values.
 */
#include "machine/Magazinplatz.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "machine/AxisBoundaries.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineData_Krv.h"
#include "machine/MachineEntryFacts.h"
#include "machine/PartDataFacts.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "machine/StopPartCombiner.h"

// NewPlaceLike creates places from their runtime class. A derived place needs a macro of this kind
// too, otherwise GetRuntimeClass names the nearest base that has one and its copies come out as
// that base.
IMPLEMENT_DYNCREATE(CMagazinePlaceIdent, CObject)
IMPLEMENT_DYNCREATE(CMagazinplatz, CMagazinePlaceMainData)
IMPLEMENT_DYNCREATE(CMagazinplatzPointer, CObject)

namespace {

constexpr double kSameDefinitionTolerance = 0.001;
// Used negated as the starting value of the greatest-width search, and so also the answer for an
// empty list.
constexpr double kUnset = 9999999.0;

// The limit itself still counts as near: with a tolerance of 0.5, the values 10.0 and 10.5 match.
bool Near(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// Entries of the other place mapped to the entries at the same index in this
// place's copies: the BG data of the bar and the section, and both lists.
using EntryMap = krv::MachineEntryList::EntryMap;

// Either list can be missing, since the factory may yield none; such a pair adds nothing to the
// map.
void MapList(EntryMap& map, const krv::MachineEntryList* from, const krv::MachineEntryList* to)
{
    if (from != nullptr && to != nullptr)
        krv::MapEntriesByIndex(map, *from, *to);
}

void MapBg(EntryMap& map, const CBgDaten* from, const CBgDaten* to)
{
    krv::PartDataReader* reader = krv::GetPartDataReader();
    if (from != nullptr && to != nullptr && reader != nullptr)
        krv::MapEntriesByIndex(map, reader->GetEntries(*from), reader->GetEntries(*to));
}

// The BG in slot i of the place's bar; null when the place holds no bar.
CBgDaten* BarBg(const CMagazinplatz& place, int i)
{
    krv::PartDataReader* reader = krv::GetPartDataReader();
    const CStab* bar = place.GetStab();
    // The reader needs no test here: GetStab answers null without a reader, so a bar in hand means
    // there is one.
    return bar != nullptr ? reader->GetBarBg(*bar, i) : nullptr;
}

// Zero without a reader, so loops over the bar's slots do not run at all.
int BarBgCount()
{
    krv::PartDataReader* reader = krv::GetPartDataReader();
    return reader != nullptr ? reader->GetBarBgCount() : 0;
}

// The BG of the place's part section; null when it holds none.
CBgDaten* SectionBg(const CMagazinplatz& place)
{
    return place.GetTeilabschnitt() != nullptr ? place.m_pTeilabschnitt->GetBgDaten() : nullptr;
}

// Keys are entries of the first place, values those of the second. Bars are paired only if both
// places hold one, and part sections likewise, so the target must already have its contents and
// lists when this is called.
EntryMap MapPlaceEntries(const CMagazinplatz& from, const CMagazinplatz& to)
{
    EntryMap map;
    if (from.GetStab() != nullptr && to.GetStab() != nullptr)
        for (int i = 0; i < BarBgCount(); ++i)
            MapBg(map, BarBg(from, i), BarBg(to, i));
    if (from.GetTeilabschnitt() != nullptr && to.GetTeilabschnitt() != nullptr)
        MapBg(map, SectionBg(from), SectionBg(to));
    MapList(map, from.m_pBasisEintraege1.get(), to.m_pBasisEintraege1.get());
    MapList(map, from.m_pBasisEintraege2.get(), to.m_pBasisEintraege2.get());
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
    // With barOnly the part section is left out, as the workflow links in CopyFrom require. Slots
    // without BG data in the source are skipped, which keeps null out of the keys.
    std::map<const CBgDaten*, CBgDaten*> map;
    if (from.GetStab() != nullptr && to.GetStab() != nullptr)
        for (int i = 0; i < BarBgCount(); ++i)
            if (BarBg(from, i) != nullptr)
                map[BarBg(from, i)] = BarBg(to, i);
    if (!barOnly && from.GetTeilabschnitt() != nullptr && to.GetTeilabschnitt() != nullptr &&
        SectionBg(from) != nullptr)
        map[SectionBg(from)] = SectionBg(to);
    return map;
}

// Copies the other place's list into this place's slot (made when missing).
void CopyEntryList(std::unique_ptr<krv::MachineEntryList>& target, const krv::MachineEntryList* source,
                   const krv::MachineEntryList::BgMap& bgs)
{
    // No source list means no entries here either, but an existing list object stays in its slot
    // for later use.
    if (source == nullptr) {
        if (target)
            target->DeleteEntries();
        return;
    }
    if (!target)
        target = krv::NewMachineEntryList();
    // The factory may have yielded nothing; the slot then stays null and the entries are not
    // copied.
    if (target)
        target->CopyEntriesFrom(*source, bgs);
}

void RepointEntryLinks(krv::MachineEntryList* list, const EntryMap& map)
{
    if (list != nullptr)
        list->RepointEntryLinks(map);
}

void DeleteEntries(krv::MachineEntryList* list)
{
    if (list != nullptr)
        list->DeleteEntries();
}

CSaveMachine* ProxyOf(int type)
{
    // A missing manager and a machine without a proxy both end in null, so the caller needs one
    // test for the two cases.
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
    // Sorts by machine, then m_nArt, then place number. These are the same three members
    // operator== compares, so two idents are equal exactly when neither sorts before the other, as
    // ordered containers expect.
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

CMagazinplatz::CMagazinplatz()
    : m_pBasisEintraege1(krv::NewMachineEntryList()), m_pBasisEintraege2(krv::NewMachineEntryList())
{}

// Makes the list on demand, because the constructor leaves the slot null when the factory yields
// nothing. If there still is none it throws std::logic_error, so a returned reference is always to
// an existing list.
krv::MachineEntryList& CMagazinplatz::EntryList(std::unique_ptr<krv::MachineEntryList>& slot)
{
    if (!slot)
        slot = krv::NewMachineEntryList();
    if (!slot)
        throw std::logic_error("no machine-entry list installed");
    return *slot;
}

CMagazinplatz::~CMagazinplatz()
{
    Clear();
}

// Takes just the configured base part; the place's position, base position, number and contents
// stay as they are.
void CMagazinplatz::CopyFromRecord(const CMagazinePlaceMainData& record)
{
    CMagazinePlaceMainData::Copy(record);
}

// This default and those down to ComputeReferencePosition answer false and leave their arguments
// alone. A plain CMagazinplatz thus accepts neither bar nor part; derived places bring the rules.
bool CMagazinplatz::IsFreeAndUsable(CBgDaten*, int)
{
    return false;
}
bool CMagazinplatz::PutBar(CStab*, int)
{
    return false;
}
bool CMagazinplatz::PutPart(CBgDaten*, int)
{
    return false;
}
bool CMagazinplatz::FurtherCheck(CBgDaten*, int)
{
    return false;
}

bool CMagazinplatz::ComputeReferencePosition(CVektor&, CBgDaten*, CMachine*, CMachineData*, CStoerkonturVariableArray*,
                                             std::string&)
{
    return false;
}

bool CMagazinplatz::ComputeReferencePositionLocked(CVektor& out, CBgDaten* part, CMachine* machine)
{
    // Gathers the real machine's data and variables for ComputeReferencePosition and locks the
    // machine itself if the caller passes none. A part whose machine type is not the real
    // machine's is refused before any lock is requested.
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr || part == nullptr)
        return false;
    const int real = manager->GetTypRealMachine();
    krv::PartDataFacts facts;
    if (!krv::ReadPartData(*part, facts) || facts.machineType != real)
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
        if (proxy == nullptr || !proxy->LockMachine(handle, "Magazinplatz", 965) ||
            handle.GetPointerMachine() == nullptr)
            return false;
        machine = handle.GetPointerMachine();
    }
    // The text stays local, so the caller learns that the computation failed but not why.
    std::string text;
    if (!ComputeReferencePosition(out, part, machine, data, variables, text))
        return false;
    // proxy is set only when the lock was requested here; a machine lent by the caller is
    // therefore not released.
    if (proxy != nullptr)
        proxy->ReleasePointer(handle);
    return true;
}

// ---- Queries ------------------------------------------------------------------

CStab* CMagazinplatz::GetStab() const
{
    // The reader decides whether the content is a bar. Without a reader the answer is null even if
    // m_pStab holds something, so a null here does not prove the slot empty.
    krv::PartDataReader* reader = krv::GetPartDataReader();
    return reader != nullptr ? reader->AsBar(m_pStab.get()) : nullptr;
}

CTeilabschnitt* CMagazinplatz::GetTeilabschnitt() const
{
    krv::PartDataReader* reader = krv::GetPartDataReader();
    return reader != nullptr ? reader->AsSection(m_pTeilabschnitt.get()) : nullptr;
}

const CPlaceContent* CMagazinplatz::GetPartContent() const
{
    // Where both are held the bar wins; GetProfileWidth prefers them the other way round.
    if (m_pStab)
        return m_pStab.get();
    return m_pTeilabschnitt.get();
}

const CProfilDaten* CMagazinplatz::GetProfile() const
{
    // A bar without a profile does not end the search: the part section is asked next.
    if (m_pStab)
        if (const CProfilDaten* profile = m_pStab->GetPartProfile())
            return profile;
    return m_pTeilabschnitt ? m_pTeilabschnitt->GetPartProfile() : nullptr;
}

const CProfilDaten* CMagazinplatz::GetWidthProfile() const
{
    // Same search as GetProfile in reverse order, so a place holding both can answer with two
    // different profiles.
    if (m_pTeilabschnitt)
        if (const CProfilDaten* profile = m_pTeilabschnitt->GetPartProfile())
            return profile;
    return m_pStab ? m_pStab->GetPartProfile() : nullptr;
}

double CMagazinplatz::GetProfileWidth() const
{
    if (!IsOccupied())
        return 0.0;
    double width = 0.0;
    // The part section is asked first and the bar stands in when there is no section or the
    // section knows no width. The result 0.0 means unoccupied as well as unknown, and callers
    // cannot tell the two apart.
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
    const CProfilDaten* profile = GetProfile();
    krv::PartDataReader* reader = krv::GetPartDataReader();
    if (profile == nullptr || reader == nullptr)
        return 0.0;
    double minY = 0.0, maxY = 0.0, minZ = 0.0, maxZ = 0.0;
    reader->GetProfileExtents(*profile, minY, maxY, minZ, maxZ);
    // With minZ -20 and maxZ 80 the height is 100. An unoccupied place, a missing profile or a
    // missing reader has already answered 0.0.
    return maxZ - minZ;
}

CVektor CMagazinplatz::GetReferencePosition() const
{
    const CProfilDaten* profile = IsOccupied() ? GetProfile() : nullptr;
    krv::PartDataReader* reader = krv::GetPartDataReader();
    if (profile == nullptr || reader == nullptr)
        return m_Position;
    double minY = 0.0, maxY = 0.0, minZ = 0.0, maxZ = 0.0;
    reader->GetProfileExtents(*profile, minY, maxY, minZ, maxZ);
    // X is kept, Y goes back by the profile's upper Y and Z moves by its lower Z. Position (100,
    // 500, 0) with maxY 60 and minZ -20 gives (100, 440, -20). Without a known profile the plain
    // position is the answer.
    return CVektor(m_Position.x, m_Position.y - maxY, m_Position.z + minZ);
}

int CMagazinplatz::CheckClampRange(const CSpanneinheit& clamp) const
{
    if (!IsOccupied() || (m_nStatus & kStateClampCheck) == 0)
        return kClampClear;
    // lo and hi bound the clamp's collision range in X. Position 1000, left difference 20,
    // m_X_Kollision 200 and right difference 30 give 1020 to 1170. A part from 900 to 1300 spans
    // it fully (under part), one starting at 1200 is clear, and one starting at 1100 is partial.
    // Touching a bound exactly counts as partial, since the comparisons are strict.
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
    // For stop types 3 and 4 DetermineReferenceX moves the stop in X to suit the part, so X says
    // nothing about the definition and only Y and Z are compared, with tolerance. The type itself
    // is compared further down.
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
    // A place with contents keeps its actual position; the new base position is stored all the
    // same, and false tells the caller that the two may now differ.
    if (m_pStab || m_pTeilabschnitt)
        return false;
    m_Position = v;
    return true;
}

// Drops contents and occupancy state and sets the numbers back to -1. The configured record, the
// positions and the two base entry lists are not touched, so the place can be filled again where
// it stands.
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

// Copies what defines the place: the configured part, positions, indices and limits. Occupancy and
// contents are left alone, which is why CopyFrom and CopyLight call CopyPlaceState and
// CopyContents as well.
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

// Plain values only; nothing here points into contents, so no relinking is needed. A new state
// member has to be added here to reach full copies, light copies and TakeOver.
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
    // Everything owned is dropped first, so contents the source lacks end up empty here too. The
    // entry lists are emptied but not refilled; that is left to CopyFrom, and after a light copy
    // they stay empty.
    m_pStab.reset();
    m_pTeilabschnitt.reset();
    DeleteEntries(m_pBasisEintraege1.get());
    DeleteEntries(m_pBasisEintraege2.get());
    m_pWorkflowData.reset();
    // A light copy of a bar or part section takes the profiles and headers of
    // its BG data only; other contents are copied whole.
    krv::PartDataReader* reader = light ? krv::GetPartDataReader() : nullptr;
    if (other.m_pStab) {
        // A null from LightCopy means the reader has no light form for this content, and the full
        // clone below takes over.
        m_pStab = reader != nullptr ? reader->LightCopy(*other.m_pStab) : nullptr;
        if (!m_pStab)
            m_pStab = other.m_pStab->Clone();
    }
    if (other.m_pTeilabschnitt) {
        m_pTeilabschnitt = reader != nullptr ? reader->LightCopy(*other.m_pTeilabschnitt) : nullptr;
        if (!m_pTeilabschnitt)
            m_pTeilabschnitt = other.m_pTeilabschnitt->Clone();
    }
}

// The order matters: contents must be cloned before their BG data can be mapped, and the entry
// lists filled before their entries can be paired. Then links among the entries can be moved to
// the copies, and the workflow data comes last.
void CMagazinplatz::CopyFrom(const CMagazinplatz& other)
{
    if (this == &other)
        return;
    CopyPlaceRecord(other);
    CopyPlaceState(other);
    CopyContents(other, false);

    const auto bgs = MapPlaceBgs(other, *this, false);
    CopyEntryList(m_pBasisEintraege1, other.m_pBasisEintraege1.get(), bgs);
    CopyEntryList(m_pBasisEintraege2, other.m_pBasisEintraege2.get(), bgs);
    // Built after both lists are filled, because entries are paired by index and the copies have
    // to exist by then.
    const EntryMap entries = MapPlaceEntries(other, *this);
    RepointEntryLinks(m_pBasisEintraege1.get(), entries);
    RepointEntryLinks(m_pBasisEintraege2.get(), entries);

    if (other.m_pWorkflowData) {
        m_pWorkflowData = other.m_pWorkflowData->ClonePlaceWorkflow();
        // The machining elements of the part's channels refer to the bar's
        // BG data and their entries.
        const auto barBgs = MapPlaceBgs(other, *this, true);
        // Restricted to the bar; entries of the part section and of the base lists are
        // deliberately not in this map.
        EntryMap barEntries;
        if (other.GetStab() != nullptr && GetStab() != nullptr)
            for (int i = 0; i < BarBgCount(); ++i)
                MapBg(barEntries, BarBg(other, i), BarBg(*this, i));
        if (m_pWorkflowData)
            m_pWorkflowData->RepointLinks(barEntries, barBgs);
    }
}

// Works without entry lists and workflow data, so there are no links to repoint afterwards.
void CMagazinplatz::CopyLight(const CMagazinplatz& other)
{
    if (this == &other)
        return;
    CopyPlaceRecord(other);
    CopyPlaceState(other);
    CopyContents(other, true);
}

// Moves the contents instead of cloning them. Bar, section, lists and workflow data keep their
// addresses, so links among them stay valid without repointing. Of the definition just the actual
// position comes along; this place keeps its own number, stop and limits.
void CMagazinplatz::TakeOver(CMagazinplatz& other)
{
    if (this == &other)
        return;
    m_Position = other.m_Position;
    CopyPlaceState(other);
    m_pStab = std::move(other.m_pStab);
    m_pTeilabschnitt = std::move(other.m_pTeilabschnitt);
    // The other place keeps empty lists.
    DeleteEntries(m_pBasisEintraege1.get());
    // Both own lists are emptied before the swap, so the other place receives list objects without
    // entries rather than this place's old ones.
    DeleteEntries(m_pBasisEintraege2.get());
    std::swap(m_pBasisEintraege1, other.m_pBasisEintraege1);
    std::swap(m_pBasisEintraege2, other.m_pBasisEintraege2);
    m_pWorkflowData = std::move(other.m_pWorkflowData);
    // The moved pointers are null already; this count has to be reset by hand. Other state values
    // of the source keep their old contents.
    other.m_nBelegt = 0;
}

bool CMagazinplatz::Action(int code, std::vector<int>&)
{
    // Tells whether the code is one of 1, 2 or 3; the vector is neither read nor filled.
    return code >= 1 && code <= 3;
}

bool CMagazinplatz::AddEntries(const std::vector<int>& keys)
{
    // Adds to the numbers already held; Clear is what empties them.
    m_Nummern.insert(keys.begin(), keys.end());
    return true;
}

// ---- Reference X and clamping limits --------------------------------------

bool CMagazinplatz::CheckClampingLimits(CVektor& out, CBgDaten* part, std::string& message)
{
    krv::PartDataFacts facts;
    if (part == nullptr || !krv::ReadPartData(*part, facts) || !facts.hasProfile)
        return false;
    // Y is tested before Z, so if both limits are exceeded the message names Y. A value equal to
    // the limit passes. The message stays untouched when the check fails for another reason, such
    // as a missing profile.
    auto within = [&](double maxY, double maxZ) {
        if (maxY > m_dYMax) {
            message = "Aufspannung_3_Y_Max";
            return false;
        }
        if (maxZ > m_dZMax) {
            message = "Aufspannung_3_Z_Max";
            return false;
        }
        return true;
    };
    switch (m_nAufspannArt) {
    case 1:
    case 4: return within(facts.profileMaxY, facts.profileMaxZ);
    case 3: {
        // This kind needs a second profile of kind 0, and it is that profile which must keep
        // within the limits, not the first one.
        if (!facts.hasProfile2 || facts.profile2Kind != 0 || !within(facts.profile2MaxY, facts.profile2MaxZ))
            return false;
        // Added to the value the caller passed in, so out.y must be set beforehand and a repeated
        // call shifts it again. With profileMinY -40 and profile2MaxY 60 it moves by 20.
        out.y += facts.profileMinY + facts.profile2MaxY;
        return true;
    }
    default: return false;
    }
}

bool CMagazinplatz::DetermineReferenceX(CVektor& out, CBgDaten* part, CMachine* machine, CMachineData* data,
                                        CStoerkonturVariableArray* variables, double gap, double margin)
{
    // Besides out this writes the probing distances and, for stop types 3 and 4, the place's own
    // m_AnschlagPos.x. A false answer does not undo these.
    if (part == nullptr || data == nullptr)
        return false;
    krv::PartDataFacts facts;
    // A part without a readable profile counts as width 0, so left and right stops then give the
    // same X.
    const double w = krv::ReadPartData(*part, facts) && facts.hasProfile ? facts.profileWidth : 0.0;
    const double a = data->m_AntastAbstand;

    switch (m_nAnschlagTyp) {
    case 1:
    case 5:
        // The stop is at the part's left end: reference X is the stop itself and the probing
        // distance belongs to the first side.
        m_dAntastAbstand1 = a;
        m_dAntastAbstand2 = 0.0;
        out.x = m_AnschlagPos.x;
        return true;
    case 2:
    case 6:
        // Here the stop is at the right end, so the part's width is taken off: a stop at 3000 and
        // a width of 250 give X 2750.
        m_dAntastAbstand1 = 0.0;
        m_dAntastAbstand2 = a;
        out.x = m_AnschlagPos.x - w;
        return true;
    case 3:
    case 4: break;
    default: return g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->IsBueroVersion();
    }

    // Variable stop.
    if (machine == nullptr || variables == nullptr)
        return false;
    const bool left = m_nAnschlagTyp == 3;
    double probe = 0.0;
    if (!variables->GetWert(&probe, left ? "variabler_Antastabstand_links" : "variabler_Antastabstand_rechts", 0))
        return false;
    // Only the side of the stop takes the variable's value, and neither side falls below the
    // machine's distance a. With a = 20 and a left probe of 50 the distances are 50 and 20.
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
            // A right stop sits at the neighbour's right edge: position 2000 and width 300 put it
            // at 2300, and a part 250 wide then starts at 2050.
            m_AnschlagPos.x = neighbour.m_Position.x + neighbour.GetProfileWidth();
            out.x = m_AnschlagPos.x - w;
        }
        return true;
    }

    // Free search: the part's X extent with its interference regions.
    double xlo = 0.0;
    // The extent begins as the bare part, 0 to w, and the entries can only widen it. A region from
    // -30 to w + 10 yields xlo -30 and xhi w + 10.
    double xhi = w;
    krv::PartDataReader* reader = krv::GetPartDataReader();
    if (reader == nullptr)
        return false;
    const bool read =
        krv::ForEachMachineEntryFacts(reader->GetEntries(*part), [&](const krv::MachineEntryFacts& facts) {
            // Type 1 adds no region and is passed over; a type other than 0 and 1 stops the walk,
            // and no position is determined.
            if (facts.type == 1)
                return true;
            if (facts.type != 0)
                return false;
            xlo = std::min(xlo, facts.regionMin.x);
            xhi = std::max(xhi, facts.regionMax.x);
            return true;
        });
    if (!read)
        return false;
    if (data->m_AxisBoundariesArray.empty())
        return false;
    const double xMin = data->m_AxisBoundariesArray.front().m_X_Min_Pos;
    const double xMax = data->m_AxisBoundariesArray.front().m_X_Max_Pos;

    // The first free clamps.
    double x = xMin;
    const int clampCount = machine->m_Spanneinheiten.GetSize();
    const bool oneClamp = data->m_bHaltenMitEinemSpannbock;
    // With two clamps the loop looks at j and j + 1, so it must end one earlier: for 4 clamps the
    // last pair is 2 and 3.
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
        // The left clamp must also leave room for the next one, whose smallest position is set
        // back by this clamp's m_X_Kollision. With 1500 and 200 X becomes at least 1300.
        const CSpanneinheit* next = machine->m_Spanneinheiten[j + 1];
        if (next != nullptr)
            x = std::max(x, next->m_Verschiebposition_Min - clamp->m_X_Kollision);
        break;
    }

    // Keep clear of the occupied places; every shift starts the check again.
    bool shifted = true;
    // Starting over is needed because the places are not assumed to be sorted, and a new X may hit
    // one that was already passed. The loop ends because X only grows and a place that has pushed
    // it once lies behind it for good.
    while (shifted) {
        shifted = false;
        for (const auto& q : machine->m_Magazinplaetze) {
            if (!q || !q->IsOccupied())
                continue;
            const double xq = q->m_Position.x;
            const double wq = q->GetProfileWidth();
            // How far the occupied range of q reaches beyond its profile on the right; leftSpace
            // is the same on the left.
            const double right = q->m_dBelegtXMax - xq - wq;
            const double leftSpace = xq - q->m_dBelegtXMin;
            // The distances are not summed: the largest single demand on each side counts, be it
            // the part's own overhang, the neighbour's, the probing distance, the gap or a.
            const double ml = std::max({-xlo, right, m_dAntastAbstand1, gap, a});
            const double mr = std::max({xhi - w, leftSpace, m_dAntastAbstand2, gap, a});
            // The forbidden zone around q, bounds excluded. With q at 1000, width 200, ml and mr
            // 50, margin 10 and w 300 it runs from 640 to 1260, so an X of 700 moves to 1260.1.
            if (xq + wq + ml + margin > x && x > xq - (w + mr + margin)) {
                x = xq + wq + ml + margin + 0.1;
                shifted = true;
                break;
            }
        }
    }

    out.x = x;
    // The stop lies at the part's left edge for type 3 and at its right edge for type 4, matching
    // the neighbour case above.
    m_AnschlagPos.x = left ? x : x + w;
    double offset = 0.0;
    if (!variables->GetWert(&offset, "Offset_Spindel_Variabler_Festanschlag", 0))
        return false;
    // The stop position with the spindle offset must lie within the first axis range, bounds
    // included. out and the stop are already stored at this point.
    return xMin <= offset + m_AnschlagPos.x && offset + m_AnschlagPos.x <= xMax;
}

// ---- Combined part of one stop ---------------------------------------------

bool CMagazinplatz::CombineStopParts(CMagazinplatzList& places, CMagazinplatz* source, CMagazinplatz* target, bool flag,
                                     CMachine* machine)
{
    krv::StopPartCombiner* combiner = krv::GetStopPartCombiner();
    // A set flag switches combining off. Without an installed combiner the answer is false as
    // well, and the list stays as it was.
    if (flag || source == nullptr || target == nullptr || combiner == nullptr)
        return false;
    return combiner->CombineStopParts(places, *source, *target, machine);
}

// ---- Holder -----------------------------------------------------------------

CMagazinplatzPointer::~CMagazinplatzPointer() = default;

bool CMagazinplatzPointer::SetCopy(const CMagazinplatz& place, bool light)
{
    return SetCopy(place, light ? CopyKind::Light : CopyKind::Full);
}

bool CMagazinplatzPointer::SetCopy(const CMagazinplatz& place, CopyKind kind)
{
    // Copying the held place onto itself would change nothing, so this counts as success.
    if (&place == m_pPlatz.get())
        return true;
    // The new place is completed before it replaces the held one. If no object can be created, the
    // holder keeps what it had.
    std::unique_ptr<CMagazinplatz> copy = krv::NewPlaceLike(place);
    if (!copy)
        return false;
    switch (kind) {
    case CopyKind::Full: copy->CopyFrom(place); break;
    case CopyKind::Light: copy->CopyLight(place); break;
    case CopyKind::Record: copy->CopyPlaceRecord(place); break;
    }
    m_pPlatz = std::move(copy);
    return true;
}

void CMagazinplatzPointer::CopyFrom(const CMagazinplatzPointer& other, bool light)
{
    // An empty source changes nothing: the place held so far stays.
    if (this == &other || !other.m_pPlatz)
        return;
    SetCopy(*other.m_pPlatz, light);
}

bool CMagazinplatzPointer::CreateEmptyLike(const CMagazinplatz& place)
{
    // The new place has the same class as the given one but none of its values.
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
    // Ownership changes sides without copying. An empty holder leaves a null slot in the list, and
    // a null slot empties the holder; the list's length stays the same.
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
    // Released only after the cast has succeeded; before that obj still owns the object and
    // deletes it on the early return.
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
            // Empty slots are kept as null so that each index means the same place in both lists;
            // RelinkPlaceEntries pairs the places by index.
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
        // Needed after full copies only. CopyFrom has resolved links within one place; those
        // leading to another place can be resolved only now that every copy exists.
        ReattachPlaceEntries(target);
        RelinkPlaceEntries(target, source);
    }
}

void krv::ReattachPlaceEntries(CMagazinplatzList& places)
{
    krv::PartDataReader* reader = krv::GetPartDataReader();
    if (reader == nullptr)
        return;
    // The entries of a copied section's BG data are told which BG they now belong to; null slots
    // and places without a section are skipped.
    for (auto& place : places) {
        CBgDaten* bg = place ? SectionBg(*place) : nullptr;
        if (bg != nullptr)
            reader->GetEntries(*bg).SetParent(bg);
    }
}

void krv::RelinkPlaceEntries(CMagazinplatzList& target, const CMagazinplatzList& source)
{
    const int n = std::min(target.GetSize(), source.GetSize());
    // Filled from all places before the first link is changed, because an entry of one place may
    // have its partner in another.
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
        krv::PartDataReader* reader = krv::GetPartDataReader();
        auto relinkBg = [&map, reader](CBgDaten* bg, const CBgDaten* from) {
            if (bg == nullptr || reader == nullptr)
                return;
            krv::MachineEntryList& entries = reader->GetEntries(*bg);
            // Must come before the repointing: the partners taken over still point into the
            // source, and the next call exchanges them for the copies.
            if (from != nullptr)
                entries.TakeMissingPartners(reader->GetEntries(*from));
            entries.RepointEntryLinks(map);
        };
        const CMagazinplatz* from = source[i];
        // Without a matching content in the source there is nothing to take partners from, but the
        // existing links are still repointed.
        if (place->GetTeilabschnitt() != nullptr)
            relinkBg(SectionBg(*place), from && from->GetTeilabschnitt() ? SectionBg(*from) : nullptr);
        if (place->GetStab() != nullptr)
            for (int b = 0; b < BarBgCount(); ++b)
                relinkBg(BarBg(*place, b), from && from->GetStab() ? BarBg(*from, b) : nullptr);
        RepointEntryLinks(place->m_pBasisEintraege1.get(), map);
        RepointEntryLinks(place->m_pBasisEintraege2.get(), map);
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
    // Matches are appended, so out keeps what it held before. The pointers stay owned by the list
    // and become invalid once it drops those places.
    for (const auto& place : list)
        if (place && place->m_nAnschlagIndex == stopIndex)
            out.push_back(place.get());
}
