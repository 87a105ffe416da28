#pragma once
// CPartProfile: the profile values of a part machining (BG) that magazine
// places, combined parts and the machine model read: name, kind value, width
// along X on a place, the Y and Z ranges, a further value of which a combined
// part keeps the smaller, and the cross-section contour as a point list.
//
// Stand-in: the BG data here hold these values directly. When the BG data
// hold the article's profile data (a CProfilPointer with CProfilDaten), these
// queries are answered from that profile data instead.

#include <string>

#include "foundation/VektorArray.h"

class CPartProfile {
public:
    CPartProfile() = default;
    CPartProfile(const CPartProfile&) = default;
    CPartProfile& operator=(const CPartProfile&) = default;
    virtual ~CPartProfile() = default;

    const std::string& GetName() const { return m_strName; }
    // A copy of the contour points.
    virtual CVektorArray GetKontur() const { return m_Kontur; }
    // Rebuilds the contour from a changed point list.
    virtual void KonturAusPunkten(const CVektorArray& punkte) { m_Kontur = punkte; }

    std::string m_strName;         // article and fix position ("4711.01")
    int m_nArt = 0;                // kind value; 0 for profiles accepted as second profile
    double m_dBreite = 0.0;        // width along X on a place
    double m_dMinY = 0.0;
    double m_dMaxY = 0.0;
    double m_dMinZ = 0.0;
    double m_dMaxZ = 0.0;
    double m_dWeitererWert = 0.0;  // a combined part keeps the smaller of its parts'
    double m_dMaxSpannbockabstand = 0.0;  // "max. Spannbockabstand": largest gap between neighbouring clamps
    double m_dMaxProfilueberstand = 0.0;  // "max. Profilueberstand": largest overhang at a part end
    CVektorArray m_Kontur;         // cross-section contour points
};
