#pragma once
// CCurveElement: one element of a contour, a line or an arc in space.
//
// An arc runs from its start point to its end point counterclockwise about its
// axis (right-hand rule). Its radius is the distance of the start point from
// the centre; the end point is not compared with it. An axis of length 2 or
// more marks a corner arc that the contour offset inserted itself.

#include "foundation/Vektor.h"
#include "platform/Object.h"

class CVektorArray;

class CCurveElement : public CObject {
public:
    static constexpr int kKeinElement = 0;
    static constexpr int kLinie = 1;
    static constexpr int kBogen = 2;

    // Answer of BogenWinkelXY for an element that is no arc.
    static constexpr double kKeinBogen = 9999.9;
    // Chord height of the arc conversion (largest distance of the arc from a chord).
    static constexpr double kSehnenhoehe = 0.1;
    // Axis length from which an arc counts as an inserted corner arc.
    static constexpr double kEckbogenMarke = 2.0;

    int m_nTyp = kKeinElement;
    CVektor m_Start;
    CVektor m_Ende;
    CVektor m_Mitte;
    CVektor m_Vektor4;

    CCurveElement() = default;
    // A line from start to end.
    CCurveElement(const CVektor& start, const CVektor& ende) : m_nTyp(kLinie), m_Start(start), m_Ende(ende) {}
    // An arc from start to end about the centre, counterclockwise about the axis.
    CCurveElement(const CVektor& start, const CVektor& ende, const CVektor& mitte, const CVektor& achse)
        : m_nTyp(kBogen), m_Start(start), m_Ende(ende), m_Mitte(mitte), m_Vektor4(achse)
    {}
    CCurveElement(const CCurveElement& e)
        : CObject(), m_nTyp(e.m_nTyp), m_Start(e.m_Start), m_Ende(e.m_Ende), m_Mitte(e.m_Mitte), m_Vektor4(e.m_Vektor4)
    {}
    CCurveElement& operator=(const CCurveElement& e)
    {
        m_nTyp = e.m_nTyp;
        m_Start = e.m_Start;
        m_Ende = e.m_Ende;
        m_Mitte = e.m_Mitte;
        m_Vektor4 = e.m_Vektor4;
        return *this;
    }
    ~CCurveElement() override = default;

    int GetTyp() const { return m_nTyp; }
    bool IstLinie() const { return m_nTyp == kLinie; }
    bool IstBogen() const { return m_nTyp == kBogen; }
    // An arc whose axis is 2 or longer: a corner arc of the offset.
    bool IstEckbogen() const { return m_Vektor4.Betrag() >= kEckbogenMarke; }

    CVektor GetStartpunkt() const { return m_Start; }
    CVektor GetEndpunkt() const { return m_Ende; }
    CVektor GetMittelpunkt() const { return m_Mitte; }
    CVektor GetVektor4() const { return m_Vektor4; }
    void SetStartpunkt(const CVektor& p) { m_Start = p; }
    void SetEndpunkt(const CVektor& p) { m_Ende = p; }
    // End point minus start point.
    CVektor GetRichtung() const { return m_Ende - m_Start; }
    // Distance between start and end point.
    double SehnenLaenge() const { return (m_Ende - m_Start).Betrag(); }

    // Moves the element by v: start, end and, for an arc, the centre.
    void Verschieben(const CVektor& v)
    {
        m_Start += v;
        m_Ende += v;
        if (IstBogen())
            m_Mitte += v;
    }
    // Radius of an arc as the distance of its end from its centre; -1.0 for
    // any other element.
    double GetRadius() const { return IstBogen() ? (m_Ende - m_Mitte).Betrag() : -1.0; }

    // Swaps start and end point; an arc also negates its axis, so that it
    // describes the same arc. True for lines and arcs, false for other types
    // (whose points are swapped all the same).
    bool Umkehren();

    // Short signed sweep of an arc seen in the XY plane, -180 < d <= 180,
    // whatever the axis says; kKeinBogen for any element that is no arc.
    double BogenWinkelXY() const;

    // Angles of the arc in its own plane: the arc turned with Drehung_B (B) and
    // then Drehung_A (A) has its axis along +Z; start and end angle (0..360)
    // are read there and the sweep (0 <= sweep < 360) runs from start to end.
    void BogenWinkelBestimmen(double& A, double& B, double& startWinkel, double& endWinkel, double& bogen) const;

    // Replaces the list's contents by the chord points of the arc (chord
    // height 0.1): the start point twice, then one point per step up to the end
    // angle. A radius too small for the chord rule gives the start point alone.
    // False (list untouched) for an element that is no arc.
    bool BogenInPunkte(CVektorArray& punkte) const;

    // Moves a line sideways by d, to the right of its direction seen from +Z
    // (a negative d moves it to the left). False for a line shorter than 1e-5,
    // and for a line without extent in XY (it has no sideways direction).
    bool LinieVersetzen(double d);
    // Changes the radius of an arc by d at both ends. False when a radius is
    // below 1e-5 or would not stay positive; the start point is then possibly
    // already moved.
    bool BogenVersetzen(double d);
    // Direction of the element's normal line at its end (flag 1) or its start
    // (flag 0): for a line the left-hand perpendicular of its direction (of
    // its reversed direction at the start), for an arc the XY radius direction.
    void NormaleAmEnde(CVektor& normale, int amEnde) const;
};
