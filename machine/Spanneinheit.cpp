/*
 * Builds and copies clamping units, each made up of the CClampData base, its own plain fields and
 * two owned objects, the profile support and the contour. The copy constructor and the assignment
 * both copy the base first and leave the rest to CopyOwnFields, which duplicates the owned objects
 * so that no two units share one. CopyClampData replaces the base part alone.
 */
#include "machine/Spanneinheit.h"

IMPLEMENT_SERIAL(CSpanneinheit, CClampData, VERSIONABLE_SCHEMA | 1)

namespace {

// A new object of the source's own runtime class (a derived class of T when
// the source is one), or null for a null source.
template <class T>
std::unique_ptr<T> NewOfSameClass(const T* source)
{
    if (source == nullptr)
        return nullptr;
    std::unique_ptr<CObject> created = source->GetRuntimeClass()->CreateObject();
    // Ownership is released only after the cast has succeeded. If it fails, created still deletes
    // its object and a plain T is returned.
    if (auto* typed = dynamic_cast<T*>(created.get())) {
        created.release();
        return std::unique_ptr<T>(typed);
    }
    return std::make_unique<T>();
}

}  // namespace

CSpanneinheit::CSpanneinheit() : m_pVariableProfilauflage(std::make_unique<CVariableProfilauflage>())
{
    m_dX_VerschiebOffsetVertikalerSpanner = 0.0;
    m_dY_Min_PosVertikalerSpanner = 0.0;
    m_dY_Max_PosVertikalerSpanner = 0.0;
    m_dZ_VerschiebPosVertikalerSpanner = 0.0;
    m_X_Kollision = 99999.0;
    m_X_KollDiffLinks = 0.0;
    m_X_KollDiffRechts = 0.0;
    // Minimum above maximum makes the range empty until real values are set.
    m_Verschiebposition_Min = 99999.0;
    m_Verschiebposition_Max = -99999.0;
    m_Y_Position = 0.0;
    m_Z_Position = 0.0;
    m_dMarkierung_X_Versatz = 0.0;
    m_bEinzelspannungErlaubt = false;
    m_nSpannbockVariante = -1;
    m_bVertikalerSpannerVorhanden = true;
    m_nSpannbockRuecken_Y_Nr = -1;
}

CSpanneinheit::CSpanneinheit(const CClampData& record)
    : CClampData(record), m_pVariableProfilauflage(std::make_unique<CVariableProfilauflage>())
{}

// The support is not created here as in the other constructors, because CopyOwnFields supplies it.
CSpanneinheit::CSpanneinheit(const CSpanneinheit& other) : CClampData(other)
{
    CopyOwnFields(other);
}

CSpanneinheit& CSpanneinheit::operator=(const CSpanneinheit& other)
{
    if (this != &other) {
        CClampData::operator=(other);
        CopyOwnFields(other);
    }
    return *this;
}

CSpanneinheit::~CSpanneinheit() = default;

// The record may itself be a CSpanneinheit; even then only its clamp data is taken, and this
// unit's support and contour stay.
void CSpanneinheit::CopyClampData(const CClampData& record)
{
    if (static_cast<const CClampData*>(this) != &record)
        CClampData::operator=(record);
}

// A new member of the class has to be added here, or copies would silently lose it.
void CSpanneinheit::CopyOwnFields(const CSpanneinheit& other)
{
    m_bExtraA = other.m_bExtraA;
    m_dExtraA = other.m_dExtraA;
    m_bExtraB = other.m_bExtraB;
    m_nExtraA = other.m_nExtraA;
    m_bExtraC = other.m_bExtraC;
    m_bExtraD = other.m_bExtraD;
    m_dExtraB = other.m_dExtraB;
    m_bExtraE = other.m_bExtraE;
    m_bPositionBekannt = other.m_bPositionBekannt;
    m_dSpannposition = other.m_dSpannposition;
    m_bZustand1 = other.m_bZustand1;
    m_bZustand2 = other.m_bZustand2;
    m_bZustand3 = other.m_bZustand3;
    m_bZustand4 = other.m_bZustand4;
    m_dExtraC = other.m_dExtraC;

    // The copy is completed in a local before it replaces the old support, which thus survives if
    // copying throws. A null source gives null.
    auto support = NewOfSameClass(other.m_pVariableProfilauflage.get());
    if (support)
        *support = *other.m_pVariableProfilauflage;
    m_pVariableProfilauflage = std::move(support);

    auto kontur = NewOfSameClass(other.m_pKontur.get());
    if (kontur)
        *kontur = *other.m_pKontur;  // the contour base's assignment, as the clamp contour defines it
    m_pKontur = std::move(kontur);
}
