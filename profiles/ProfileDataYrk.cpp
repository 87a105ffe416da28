/*
 * Copying ends in one place: the copy constructor and the typed assignment both lead to the
 * assignment from CProfilDaten.
 */
#include "profiles/ProfileDataYrk.h"

IMPLEMENT_DYNCREATE(CProfileDataYrk, CProfileDataYrkLayout)

CProfileDataYrk::CProfileDataYrk()
{
    m_nHauptlage = 0;
}

CProfileDataYrk::CProfileDataYrk(const CProfileDataYrk& other) : CProfileDataYrk()
{
    *this = other;
}

CProfileDataYrk& CProfileDataYrk::operator=(const CProfileDataYrk& other)
{
    // The cast picks the overload below; without it this operator would call itself endlessly.
    operator=(static_cast<const CProfilDaten&>(other));
    return *this;
}

CProfilDaten& CProfileDataYrk::operator=(const CProfilDaten& src)
{
    if (this == &src)
        return *this;
    CProfilDaten::operator=(src);
    if (src.IsKindOf(RUNTIME_CLASS(CProfileDataYrk)))
        BlockKopieren(static_cast<const CProfileDataYrk&>(src));
    return *this;
}
