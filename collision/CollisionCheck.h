#pragma once
// CCollisionCheck: the collision check of the NC channels of a generated
// program. Area by area between synchronisation points it sweeps the spindle
// boxes of a machining unit along the channel's moves and machinings and
// tests them against the clamp blocks (stretched over their X travel in the
// partner elements that can run at the same time), the profile on the bed,
// the other machining unit and the unit's own machine boxes. It records the
// first collision (channel, element, partner, area) and an error record, and
// keeps the box groups it built per element and per area for display.
//
// Concurrency of an area: an element of channel c runs at the same time as
// those elements of the partner q that lie after the last mark of q that c
// waited for before the element, and before the first wait of q for a mark
// of c that lies after the element. An area is the run of c's elements
// between two synchronisation points of c; its partner elements are that
// window.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "collision/KollQuaderGruppe.h"
#include "collision/NcChannelMotions.h"
#include "foundation/Linie.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "platform/Object.h"

class CContourClamp;
class CProfilDaten;

// The first collision of a check; all -1 after construction.
struct CCollData {
    int m_nKanal = -1;
    int m_nElement = -1;
    int m_nPartner = -1;  // 1 also for the profile
    int m_nBereich = -1;
};

// What one check found, carried to its caller by value.
struct [[nodiscard]] CollisionCheckResult {
    // Success: the check ran and found no collision. A failure is the
    // record of a check that could not run, or of the first collision found
    // (number 40001), which the caller posts.
    krv::Outcome outcome;
    // The check ran and found a collision: outcome is its record.
    bool collision = false;
    // Where the first collision's boxes met; all -1 without one.
    CCollData where;

    // The check ran to its end, with or without a collision.
    bool Ran() const { return outcome.ok() || collision; }
};

// The box groups that one NC element produced for one record kind (1 clamps,
// 2 other unit, 3 machine, 5 profile). The boxes name the record as their
// owner, so that a marked box leads back to its element.
class CNcCollElement : public CObject {
public:
    CNcCollElement(int art, int kanal, int element) : m_nArt(art), m_nKanal(kanal), m_nElement(element) {}
    int m_nArt;
    int m_nKanal;
    int m_nElement;
    CKollQuaderGruppePtrArray m_Gruppen;
};

// The element records of a check, owned.
using CNcCollElements = std::vector<std::unique_ptr<CNcCollElement>>;

// The box groups of one channel in one synchronisation area (-1: the machine
// check). Groups are owned here or by an element record.
class CSyncCollAreaQuaderGroups : public CObject {
public:
    CSyncCollAreaQuaderGroups(int start, int ende, int kanal, int bereich)
        : m_nKanal(kanal), m_nBereich(bereich), m_nStart(start), m_nEnde(ende)
    {}
    std::vector<CKollQuaderGruppe*> Gruppen() const;
    int m_nKanal;
    int m_nBereich;
    int m_nStart;
    int m_nEnde;
    CKollQuaderGruppePtrArray m_EigeneGruppen;   // owned
    std::vector<CKollQuaderGruppe*> m_Verweise;  // groups of element records
};

// The area lists of a check, both sides, owned.
using CSyncCollAreas = std::vector<std::unique_ptr<CSyncCollAreaQuaderGroups>>;

// The spindle contour that a box kind uses for one machining unit, rebuilt
// for the head's angles and the tool in the spindle.
class CCollCheckSpindleManager {
public:
    CCollCheckSpindleManager(INcChannelMotions& kanaele, int einheit, int art)
        : m_Kanaele(kanaele), m_nEinheit(einheit), m_nArt(art)
    {}
    // Null when the contour cannot be built; valid until the next call.
    const CContourSpindel* GetKontur(const CSchwenkwinkel& winkel, const CToolPlace& platz);
    int GetArt() const { return m_nArt; }
    int GetEinheit() const { return m_nEinheit; }

private:
    INcChannelMotions& m_Kanaele;
    int m_nEinheit;
    int m_nArt;
};

// One straight move of the spindle's tool point (machine coordinates).
class CCollCheckCarryWay : public CLinie {
public:
    CCollCheckCarryWay(const CVektor& start, const CVektor& ende) : CLinie(start, ende) {}
    // Both points fully set (a move from nowhere sweeps nothing).
    bool Definiert() const;
    // Appends to the record one group of the contour's boxes of the kind,
    // standing at the start and stretched along the move; the points are
    // shifted back by the table's shift. Nothing when a point is not set.
    bool QuaderAnhaengen(CNcCollElement& rec, const CContourSpindel& k, int art, const CVektor& gegen) const;
};

class CCollisionCheck : public CObject {
public:
    CCollisionCheck();
    CCollisionCheck(const CCollisionCheck&) = delete;
    CCollisionCheck& operator=(const CCollisionCheck&) = delete;
    ~CCollisionCheck() override;

    // Runs the whole check: what it found, or why it could not run.
    CollisionCheckResult Pruefen(INcChannelMotions& channels);
    // Time spent in Pruefen so far in this process, all checks together: for
    // the benchmarks.
    static std::chrono::nanoseconds GetCheckTime();

    // The area list of the area number and channel; null when none.
    const CSyncCollAreaQuaderGroups* FindSyncArea(int bereich, int kanal) const;
    // The element record of the kind for the element; null when none.
    const CNcCollElement* FindSyncAreaOfElement(int art, int kanal, int element) const;

    // The last check's first collision, for the view that shows its area.
    CCollData m_KollData;
    int m_nBereich = -1;
    CNcCollElements m_Elemente;
    CSyncCollAreas m_Bereiche;

private:
    enum Partner { kKlemmen = 1, kSpindel2 = 2, kMaschine = 3, kProfil = 4 };
    bool PruefenAlle(INcChannelMotions& ch, bool profil, bool zweiEinheiten);
    bool PruefenKanalpaar(INcChannelMotions& ch, int c, int partner);
    bool PruefenKanal(INcChannelMotions& ch, int c);
    // The swept spindle boxes of c's elements [a, b] into the area; the unit
    // starts at the position of the last move before a.
    bool QuadergruppenErzeugen(INcChannelMotions& ch, int c, int a, int b, int art, CSyncCollAreaQuaderGroups& area);
    // The record of the profile check for an element that the clamp check has
    // swept already: both sweep the same spindle boxes along the same move
    // with the same table shift (the clamp check's record also holds the
    // boxes of a machining, which the profile check never sweeps), so the
    // record refers to the clamp record's boxes instead of copies. The boxes
    // name the clamp record as their owner and carry the marks of both checks.
    static bool VerweiseAnlegen(const CNcCollElement& quelle, CNcCollElement& rec);
    // The boxes of one element into its record: a move, a head swivel, a
    // machining with the move to its start.
    bool AnfahrwegQuader(CCollCheckSpindleManager& spindel, const CSchwenkwinkel& winkel, const CToolPlace& platz,
                         const CVektor& von, const CVektor& nach, int art, const CVektor& gegen, CNcCollElement& rec);
    bool KopfschwenkenQuader(CCollCheckSpindleManager& spindel, const CNcElementMotion& m, const CVektor& von,
                             const CVektor& nach, int art, const CVektor& gegen, CNcCollElement& rec);
    bool BearbeitungQuader(CCollCheckSpindleManager& spindel, const CNcElementMotion& m, const CVektor& von,
                           const CVektor& nach, int art, const CVektor& gegen, CNcCollElement& rec);
    // Set while the sweeps are only checked for what makes them fail, their
    // boxes not kept: the partner they would be tested against has none.
    bool m_bNurPruefen = false;
    // Clamp boxes of the partner window [pa, pb] of the clamp channel.
    bool SpannerQuadergruppen(INcChannelMotions& ch, int q, int pa, int pb, CSyncCollAreaQuaderGroups& area);
    bool ProfilQuadergruppen(INcChannelMotions& ch, int q, int pa, int pb, CSyncCollAreaQuaderGroups& area);
    // The table shifts (Y) that channel q's table moves can have in force
    // while it runs elements pa..pb.
    std::vector<double> Tischverschiebungen(int q, int pa, int pb) const;
    // Window of q's elements that can run with c's elements [a, b]; false
    // when a synchronisation point is inconsistent.
    bool SyncBereichErmitteln(INcChannelMotions& ch, int c, int a, int b, int q, int& pa, int& pb);
    // The element of c whose box carries the collided mark first; -1 none.
    static int KollisionsElementFinden(const std::vector<CKollQuaderGruppe*>& gruppen, int kanal);
    void Kollision(int c, int element, int partner, unsigned text, const std::string& arg1, const std::string& arg2);
    void FehlerSetzen(int code, const std::string& text);
    // The record of a check that could not run, numbered also where the
    // failing step left no number.
    krv::Outcome NotRun();
    // The machine entry that channel c's element machines or moves to, with
    // its side, for the collision's text; empty when there is none.
    std::string EintragBeschreibung(int c, int element) const;

    // Reads every channel's elements once, with the positions of its marks.
    void KanaeleLesen(INcChannelMotions& ch);
    // The channel's elements; null when it could not be read.
    const std::vector<CNcElementMotion>* Kanal(int kanal) const;

    static constexpr int kKanaele = 6;
    // The record of the check while it runs: the first collision, or why it
    // stopped; Pruefen hands it to the caller.
    CFehlerDaten m_Fehler;
    bool m_bKollision = false;
    std::vector<std::vector<CNcElementMotion>> m_Kanaele;
    std::vector<bool> m_KanalLesbar;
    std::vector<std::vector<std::pair<int, int>>> m_Marken;  // per channel: (mark number, element)
    std::vector<std::vector<int>> m_Warten;                  // per channel: its waiting elements
    std::vector<std::vector<int>> m_Klemmenfahrten;          // per channel: its clamp and table moves
    std::vector<std::vector<CVektor>> m_PositionVorher;      // per channel: the unit's position before each element
    std::map<std::tuple<int, int, int>, CNcCollElement*> m_ElementIndex;  // (kind, channel, element)
    // The clamp contours of the program's start with each clamp's X, read
    // once per check: every area stretches the same contours.
    std::vector<std::unique_ptr<CContourClamp>> m_Klemmenkonturen;
    std::vector<double> m_KlemmenStartX;
    int m_nKlemmenGelesen = 0;  // 0 not yet, 1 read, -1 could not be read
    // The spindle contours moved so that the tool box stands at the origin,
    // per unit, angles, tool place and check kind (the machine check keeps
    // X): the machinings of a program share a few of them.
    struct KonturAmWerkzeug {
        int einheit = 0;
        CSchwenkwinkel winkel;
        CToolPlace platz;
        bool maschine = false;
        std::unique_ptr<CContourSpindel> kontur;
    };
    std::vector<KonturAmWerkzeug> m_KonturenAmWerkzeug;
    // The contour for the machining's sweep; null when it cannot be built.
    const CContourSpindel* KonturAmWerkzeugHolen(CCollCheckSpindleManager& spindel, const CNcElementMotion& m,
                                                 bool maschine);
};

// The box of a profile over X from 0 to the length: a red machine box (type
// 32) of the profile's cross-section, corners computed, not moving.
void ProfilQuader(CKollQuader& box, const CProfilDaten& profil, double laenge);
