/*
 * Gives the HWQ profile its own start value, copying and file ending on top of the shared YRK
 * layout; all copies pass through the virtual assignment.
 */
#include "profiles/ProfileDataHwq.h"

#include "profiles/ProfileDataFile.h"

IMPLEMENT_DYNCREATE(CProfileDataHwq, CProfileDataYrkLayout)

CProfileDataHwq::CProfileDataHwq()
{
    m_nHauptlage = 0;
}

CProfileDataHwq::CProfileDataHwq(const CProfileDataHwq& other) : CProfileDataHwq()
{
    *this = other;
}

CProfileDataHwq& CProfileDataHwq::operator=(const CProfileDataHwq& other)
{
    operator=(static_cast<const CProfilDaten&>(other));
    return *this;
}

CProfilDaten& CProfileDataHwq::operator=(const CProfilDaten& src)
{
    if (this == &src)
        return *this;
    CProfilDaten::operator=(src);
    // A source of another class hands over its base data only; the block here stays unchanged.
    if (src.IsKindOf(RUNTIME_CLASS(CProfileDataHwq)))
        BlockKopieren(static_cast<const CProfileDataHwq&>(src));
    return *this;
}

void CProfileDataHwq::DateiEndeSchreiben(CProfileDataFile& datei)
{
    datei.SchreibeLeerzeile();
}
