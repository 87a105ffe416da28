#include "machine/Magazinplatz.h"

IMPLEMENT_DYNCREATE(CMagazinePlaceIdent, CObject)
IMPLEMENT_DYNCREATE(CMagazinplatz, CMagazinePlaceMainData)
IMPLEMENT_DYNCREATE(CMagazinplatzPointer, CObject)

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

CMagazinplatz::~CMagazinplatz()
{
    Clear();
}

void CMagazinplatz::CopyPlaceRecord(const CMagazinplatz& other)
{
    if (this == &other)
        return;
    CMagazinePlaceMainData::operator=(other);
    m_Position = other.m_Position;
    m_BasisPosition = other.m_BasisPosition;
    m_nAnschlagIndex = other.m_nAnschlagIndex;
    m_nPlatzNr = other.m_nPlatzNr;
}

void CMagazinplatz::CopyState(const CMagazinplatz& other)
{
    m_nBelegt = other.m_nBelegt;
    m_nStatus = other.m_nStatus;
    m_nZaehler = other.m_nZaehler;
    m_Nummern = other.m_Nummern;
    m_nDatenCode = other.m_nDatenCode;
    m_pStab = other.m_pStab ? other.m_pStab->Clone() : nullptr;
    m_pTeilabschnitt = other.m_pTeilabschnitt ? other.m_pTeilabschnitt->Clone() : nullptr;
}

void CMagazinplatz::CopyFrom(const CMagazinplatz& other)
{
    if (this == &other)
        return;
    CopyPlaceRecord(other);
    CopyState(other);
}

void CMagazinplatz::CopyLight(const CMagazinplatz& other)
{
    if (this == &other)
        return;
    CopyPlaceRecord(other);
    CopyState(other);
}

void CMagazinplatz::Clear()
{
    m_pStab.reset();
    m_pTeilabschnitt.reset();
    m_nBelegt = 0;
    m_nStatus = 0;
    m_Nummern.clear();
}

bool CMagazinplatz::CombineStopParts(CMagazinplatzList&, CMagazinplatz*, CMagazinplatz*, bool, CMachine*)
{
    return false;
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

const CPlaceContent* CMagazinplatz::GetPartContent() const
{
    if (m_pStab)
        return m_pStab.get();
    return m_pTeilabschnitt.get();
}

CMagazinplatzPointer::~CMagazinplatzPointer() = default;

namespace {
std::unique_ptr<CMagazinplatz> NewPlaceLike(const CMagazinplatz& place)
{
    std::unique_ptr<CObject> obj = place.GetRuntimeClass()->CreateObject();
    auto* typed = dynamic_cast<CMagazinplatz*>(obj.get());
    if (typed == nullptr)
        return nullptr;
    obj.release();
    return std::unique_ptr<CMagazinplatz>(typed);
}
}  // namespace

bool CMagazinplatzPointer::SetCopy(const CMagazinplatz& place, bool light)
{
    if (&place == m_pPlatz.get())
        return true;
    std::unique_ptr<CMagazinplatz> copy = NewPlaceLike(place);
    if (!copy)
        return false;
    if (light)
        copy->CopyLight(place);
    else
        copy->CopyFrom(place);
    m_pPlatz = std::move(copy);
    return true;
}

void CMagazinplatzPointer::CopyFrom(const CMagazinplatzPointer& other, bool light)
{
    if (this == &other)
        return;
    if (!other.m_pPlatz) {
        m_pPlatz.reset();
        return;
    }
    SetCopy(*other.m_pPlatz, light);
}

void krv::CopyMagazinplatzList(CMagazinplatzList& target, const CMagazinplatzList& source, bool light)
{
    CMagazinplatzList copy;
    for (const auto& place : source) {
        if (!place) {
            copy.Add(nullptr);
            continue;
        }
        std::unique_ptr<CMagazinplatz> p = NewPlaceLike(*place);
        if (!p)
            continue;
        if (light)
            p->CopyLight(*place);
        else
            p->CopyFrom(*place);
        copy.Add(std::move(p));
    }
    target = std::move(copy);
}
