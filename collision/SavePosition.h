#pragma once
// CSavePosition: the points at which the tool of a machine entry is clear
// of the profile, for one direction: the retract from the entry's end point
// or the approach to its start point. From the machining point it moves out
// along the tool axis onto the interference-free plane of the work side,
// pushes the point out to the planes of the side the machine prescribes for
// leaving, takes the coordinate of the safety plane, and checks that the
// axes can reach the point.
//
// Work sides: 1 top (+Z), 2 front (-Y), 3 bottom (-Z), 4 back (+Y), 5 left
// (-X), 6 right (+X); the outward value of a side is the larger one for 1, 4
// and 6 and the smaller one for 2, 3 and 5.
//
// The caller holds the machine through its lock and passes the machine
// itself (a locked single operation of the proxy would wait on that lock).
// This machine's answers to the side, mode and mask questions are built in
// (see Vorbereiten).

#include <string>

#include "foundation/ErrorTable.h"
#include "foundation/Vektor.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "platform/Object.h"

class CAxisBoundaries;
class CBasisEintrag;
class CMachine;
class CProfilDaten;

class CSavePosition : public CObject {
public:
    CSavePosition() = default;

    // Computes every point for the entry; retract: from its end point, else
    // approach to its start point. neighbour and flag go to the machine's
    // safety-height query; unitPoints (two points: unit 0, unit 1) or null.
    // A failure carries the error record, which stays set too (16001 to
    // 16006, kind 101; kind 5 for a point outside the axis limits, the range
    // message in `text`).
    krv::Outcome Berechnen(CMachine& machine, CBasisEintrag* neighbour, CBasisEintrag& entry, bool flag, bool retract,
                           const CVektor* unitPoints, std::string& text);
    // Aligns the safety planes of this object and o (the outward one wins);
    // false when their safety modes differ.
    bool Angleichen(CSavePosition& o);

    CVektor GetPosition() const { return m_Position; }
    int GetSeite() const { return m_nSeite; }
    CVektor GetSeitenPosition() const { return m_SeitenPosition; }
    CVektor GetEbenenPosition(const CSavePosition* o) const;
    CVektor GetRueckzugPosition(const CSavePosition* o) const;
    CVektor GetSicherheitsPosition(const CSavePosition* o) const;
    // As GetSicherheitsPosition, with the axes of the mask unset (-9999999).
    CVektor GetSicherheitsPositionMaskiert(const CSavePosition* o) const;

    // The location codes of point p against the machining face of side c
    // (2/4 beyond the upper edge of the second/first coordinate, 6/8 below
    // the lower edge; l2 -1 none). margin: a point more than 5 inside every
    // edge gets 0 and -1. False without profile dimensions or for a side
    // outside 1..6.
    static bool WorkSideFaceIntersection(int c, const CVektor& p, const CBasisEintrag& e, bool margin, int& l1,
                                         int& l2);
    // The side that a location code names for side c; false for a side or
    // code outside the table (error 16077 for the side).
    bool SeiteAusLage(int c, int code, int& seite);
    // The coordinate of the interference-free plane of side s.
    static bool StoerfreieEbene(int s, double d, const CVektor& o, const CVektor& a, const CVektor& b,
                                const CProfilDaten& p, double laenge, double& ebene);

    CHWQFehlerInfo m_FehlerInfo;
    CVektor m_Position;
    int m_nSeite = -1;
    int m_nSeite2 = -1;
    CVektor m_EbenenPosition;
    int m_nSeitenModus = -1;
    CVektor m_SeitenPosition;
    int m_nRueckzugSeite = -1;
    CVektor m_RueckzugPosition;
    int m_nSicherheitsModus = -1;
    CVektor m_SicherheitsPosition;
    unsigned short m_nAchsmaske = 0xFFFF;
    CVektor m_QuaderOffset;

private:
    struct Ebenen;

    bool Vorbereiten(CMachine& m, CBasisEintrag& e, bool r, bool& sonder);
    bool SonderwerkzeugSeite(CBasisEintrag& e, bool r);
    // The steps of Berechnen, each false with the error record set: the
    // safety plane's height, the point on the interference-free plane along
    // the tool axis, the point out on the side mode's plane, and the retract
    // point on the retract side's plane, with the two units' distance in Y
    // when their points are given.
    bool Sicherheitsebene(CMachine& m, CBasisEintrag* n, CBasisEintrag& e, bool f, double S, const Ebenen& ebenen);
    bool Ebenenpunkt(const CBasisEintrag& e, bool sonder, const Ebenen& ebenen);
    bool Seitenpunkt(const Ebenen& ebenen);
    bool Rueckzugspunkt(int unit, const CAxisBoundaries& B, const Ebenen& ebenen, const CVektor* u);
    bool EinheitenAbstand(int unit, const CAxisBoundaries& B, const Ebenen& ebenen, const CVektor* u);
    void Fehler(krv::ErrorNumber nummer, int art);
    // Fehler, answered as the failure that carries the record.
    krv::Outcome Fehlschlag(krv::ErrorNumber nummer, int art);
    CVektor AusgerichtetAuf(const CVektor& eigen, int seite, const CSavePosition* o, const CVektor& anderes) const;
};
