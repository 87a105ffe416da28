#pragma once
// CUmlaufenderKonturzug: the outer outline of a loose set of line segments in
// the XY plane. The segments may overlap, cross, touch one another in their
// middles or miss one another by small gaps. The tracer first cleans the set
// into a graph whose segments meet only at their end points, then walks
// around the outside from a start point, taking the leftmost possible turn at
// every junction, and returns the corner points of the walk.
//
// All state belongs to the tracer object: the point map orders its keys
// exactly, and the junction tolerance is applied only by the collection of
// candidates, which tests every key itself. Tracers on different threads do
// not meet.

#include <cstddef>
#include <map>
#include <vector>

#include "foundation/Linie.h"
#include "foundation/Vektor.h"
#include "foundation/VektorArray.h"
#include "platform/Object.h"

// A point of the tracer's point map.
class CUmlaufenderKonturzugKey : public CObject {
public:
    CVektor m_Punkt;

    CUmlaufenderKonturzugKey() = default;
    explicit CUmlaufenderKonturzugKey(const CVektor& p) : m_Punkt(p) {}
    CUmlaufenderKonturzugKey(const CUmlaufenderKonturzugKey& k) : CObject(), m_Punkt(k.m_Punkt) {}
    CUmlaufenderKonturzugKey& operator=(const CUmlaufenderKonturzugKey& k)
    {
        m_Punkt = k.m_Punkt;
        return *this;
    }

    // Keys closer than the tolerance (at most) are the same point.
    bool Entspricht(const CUmlaufenderKonturzugKey& k, double toleranz) const
    {
        return (m_Punkt - k.m_Punkt).Betrag() <= toleranz;
    }
    // Exact order of the points (x, then y, then z).
    bool operator<(const CUmlaufenderKonturzugKey& k) const { return m_Punkt < k.m_Punkt; }
};

class CUmlaufenderKonturzug : public CObject {
public:
    // End points closer than this are one junction; crossings this close to an
    // end do not cut; the walk is closed this close to its start.
    static constexpr double kKnotenToleranz = 0.25;
    // Shorter segments and pieces are dropped.
    static constexpr double kKuerzesteLinie = 0.5 * kKnotenToleranz;
    // Band about a segment within which a parallel one is merged with it.
    static constexpr double kVerschmelzBand = 0.9 * kKnotenToleranz;
    // Enlargement of a segment's box when looking for touching end points.
    static constexpr double kTRand = 2.0 * kKnotenToleranz;
    // Candidates turning back by this angle (degrees) or less are not chosen.
    static constexpr double kKleinsteDrehung = 1.0;

    // Copies the lines and the start point. The walk starts towards (0, 1, 0)
    // when the mode flag is set, otherwise towards (-1, 0, 0); from the end
    // point with the smallest x (mode clear) or the largest y (mode set) it
    // runs clockwise.
    CUmlaufenderKonturzug(const CLinieArray& linien, const CVektor& start, bool modus);
    CUmlaufenderKonturzug(const std::vector<CLinie>& linien, const CVektor& start, bool modus);
    ~CUmlaufenderKonturzug() override = default;

    // Empties the output and fills it with the walk, starting with the start
    // point; a closed walk ends with a point within 0.25 of the start. The
    // walk stops where no line goes on.
    void KonturzugErmitteln(CVektorArray& punkte);

    // Cleans the line set (snaps junctions, drops short lines, merges
    // collinear overlaps, cuts at T-junctions, attaches dangling ends, cuts at
    // crossings) and rebuilds the point map.
    void LinienAufbereiten();
    // Empties the point map and enters every line under its start and its end.
    void PunktTabelleAufbauen();
    // The lines with an end within 0.25 of the point, sorted, each once.
    void LinienAmPunkt(const CVektor& punkt, std::vector<CLinie>& linien) const;
    // The line to follow from the point, coming along the previous line (none
    // at the start): the smallest counterclockwise turn from the new
    // direction back to the way the walk came, above 1 degree.
    CLinie NaechsteLinieWaehlen(const CVektor& punkt, const CLinie* vorherige,
                                const std::vector<CLinie>& kandidaten) const;
    // Removes one map entry under the line's start and one under its end: in
    // each, the first whose line equals the given one.
    void LinieEntfernen(const CLinie& linie);

    const std::vector<CLinie>& GetLinien() const { return m_Linien; }

private:
    using PunktTabelle = std::multimap<CUmlaufenderKonturzugKey, std::size_t>;

    void EndpunkteFangen();
    void UeberlappungenVerschmelzen();
    void AnTStellenSchneiden();
    void LoseEndenAnbinden();
    void AnKreuzungenSchneiden();

    std::vector<CLinie> m_Linien;
    CVektor m_Start;
    CVektor m_Anfangsrichtung;
    PunktTabelle m_Punkte;
};
