#include "profiles/ProfilDaten.h"

#include <memory>
#include <mutex>

#include "platform/Text.h"
#include "profiles/FixPosition.h"

IMPLEMENT_DYNCREATE(CProfilDaten, CObject)

CProfilDaten::CProfilDaten() = default;

CProfilDaten::CProfilDaten(const CProfilDaten& other) : CObject()
{
    CProfilDaten::operator=(other);
}

CProfilDaten::~CProfilDaten() = default;

void CProfilDaten::Serialize(CArchive&) {}

void CProfilDaten::SetzeStandardwerte(double, double, double, double) {}

CProfilDaten& CProfilDaten::operator=(const CProfilDaten& src)
{
    if (this == &src)
        return *this;
    m_strName = src.m_strName;
    m_nHauptlage = src.m_nHauptlage;
    m_Konturen.m_strName = src.m_Konturen.m_strName;
    m_Konturen.m_HuellPolygon = src.m_Konturen.m_HuellPolygon;
    m_Konturen.m_KonturPolygone = src.m_Konturen.m_KonturPolygone;
    m_Konturen.m_WindingTypes = src.m_Konturen.m_WindingTypes;
    m_bFlag9 = src.m_bFlag9;
    m_bAusZweitdatenbank = src.m_bAusZweitdatenbank;
    m_nStatus = src.m_nStatus;
    m_nZaehler = src.m_nZaehler;
    m_Common = src.m_Common;
    m_Kenndaten = src.m_Kenndaten;
    m_FehlerInfo = src.m_FehlerInfo;
    m_Zeichenwerte = src.m_Zeichenwerte;
    // The contour list was replaced: a running walk starts over.
    m_nKonturPos = -1;
    // The copy starts from the source's section contour, which GetProfilKontur
    // hands out only while the copy's polygons are still the same: copies of
    // one profile share one contour instead of each building its own.
    std::shared_ptr<const CProfile> kontur = src.GetProfilKontur();
    std::lock_guard lock(m_KonturSperre);
    m_pProfilKontur = std::move(kontur);
    return *this;
}

bool CProfilDaten::operator==(const CProfilDaten& other) const
{
    if (krv::TrimRight(m_strName) != krv::TrimRight(other.m_strName))
        return false;
    if (m_nHauptlage != other.m_nHauptlage || m_Common.Series != other.m_Common.Series ||
        m_Common.Description != other.m_Common.Description || m_Common.DxfMirror != other.m_Common.DxfMirror ||
        m_Common.DxfRotation != other.m_Common.DxfRotation)
        return false;

    // Both sides are completed from the database before their polygons are
    // compared. That happens on copies: the operands may carry edits that are
    // not saved, and a comparison must not overwrite them.
    auto kopie = [](const CProfilDaten& p) {
        std::unique_ptr<CObject> obj = p.GetRuntimeClass()->CreateObject();
        std::unique_ptr<CProfilDaten> k(dynamic_cast<CProfilDaten*>(obj.get()));
        if (k) {
            obj.release();
            *k = p;  // virtual: the subclass copies its block
            // A copy the database does not complete is compared as it is.
            (void)k->LadeAusDatenbank(false);
        }
        return k;
    };
    const std::unique_ptr<CProfilDaten> a = kopie(*this);
    const std::unique_ptr<CProfilDaten> b = kopie(other);
    const CContourPolygons& ka = a ? a->m_Konturen : m_Konturen;
    const CContourPolygons& kb = b ? b->m_Konturen : other.m_Konturen;

    if (!(static_cast<const CVektorArray&>(ka.m_HuellPolygon) == static_cast<const CVektorArray&>(kb.m_HuellPolygon)))
        return false;
    if (ka.m_KonturPolygone.GetCount() != kb.m_KonturPolygone.GetCount())
        return false;
    auto ia = ka.m_KonturPolygone.begin();
    auto ib = kb.m_KonturPolygone.begin();
    for (; ia != ka.m_KonturPolygone.end(); ++ia, ++ib)
        if (!(*ia == *ib))
            return false;
    return true;
}

CVektorArray* CProfilDaten::GetFirstContourPolygon()
{
    m_nKonturPos = -1;
    if (m_Konturen.m_KonturPolygone.IsEmpty())
        return nullptr;
    m_nKonturPos = 0;
    return &m_Konturen.m_KonturPolygone.GetAt(0);
}

CVektorArray* CProfilDaten::GetNextContourPolygon()
{
    if (m_nKonturPos < 0)
        return nullptr;
    ++m_nKonturPos;
    if (m_nKonturPos >= m_Konturen.m_KonturPolygone.GetCount()) {
        m_nKonturPos = -1;
        return nullptr;
    }
    return &m_Konturen.m_KonturPolygone.GetAt(m_nKonturPos);
}

bool CProfilDaten::GetFehlerInfo(CHWQFehlerInfo& info) const
{
    if (m_nStatus == 0 || m_FehlerInfo.m_FehlerDaten.m_nGruppe == 0)
        return false;
    info = m_FehlerInfo;
    return true;
}

std::string CProfilDaten::GetArtikel() const
{
    if (!m_Common.ArticleNr.empty())
        return m_Common.ArticleNr;
    std::string artikel;
    int fix = -1;
    ProfilNameZerlegen(m_strName, artikel, fix);
    return artikel;
}

void ProfilNameZerlegen(const std::string& name, std::string& artikel, int& fixPos)
{
    const auto punkt = name.rfind('.');
    if (punkt == std::string::npos) {
        artikel = name;
        fixPos = -1;
        return;
    }
    artikel = name.substr(0, punkt);
    const std::string suffix = name.substr(punkt + 1);
    if (suffix.empty() || suffix.find_first_not_of("0123456789") != std::string::npos || suffix.size() > 6) {
        fixPos = -1;
        return;
    }
    fixPos = krv::Atoi(suffix);
}
