// The collision check of the NC channels against a brute-force oracle on
// generated programs, and its answers on the cases that decide whether a
// program may be written.

#include <random>

#include <gtest/gtest.h>

#include "collision/CollisionCheck.h"
#include "collision/tests/CollisionCheckOracle.h"
#include "collision/tests/CollisionTestSupport.h"
#include "foundation/ErrorTable.h"
#include "macros/BasisEintrag.h"
#include "profiles/ProfilDaten.h"

using namespace collisiontest;

namespace {

class CollisionCheckTest : public CollisionHostTest {};

// A profile 100 wide and 80 high over x 0..1000 on the bed: y -100..0, z 0..80.
CKollQuader ProfileBoxOnTheBed()
{
    const RectangleProfile profil(0.0, 0.0, 100.0, 80.0);
    CKollQuader box;
    ProfilQuader(box, profil, 1000.0);
    box.Verschieben(CVektor(0, -100, 0), 1);
    box.MinMaxUngueltig();
    return box;
}

}  // namespace

TEST_F(CollisionCheckTest, DrillingDownOverAClampCollidesOnlyWhenItReachesTheClamp)
{
    struct Fall {
        double zEnd;  // tool tip at the end of the move; the clamp's top is at 40
        bool collides;
    };
    for (const Fall& f : {Fall{40.5, false}, Fall{39.5, true}, Fall{0.0, true}}) {
        SCOPED_TRACE(f.zEnd);
        MemoryChannels ch;
        ch.Clamp(480.0);
        ch.Move(3, CVektor(500, 0, 300), CVektor(500, 0, f.zEnd));
        CCollisionCheck check;
        CollisionCheckResult ergebnis = check.Pruefen(ch);
        ASSERT_TRUE(ergebnis.Ran());
        EXPECT_EQ(ergebnis.collision, f.collides);
        EXPECT_EQ(Oracle::Collides(ch), f.collides);
        if (f.collides) {
            EXPECT_EQ(ergebnis.outcome.error().m_nFehlerNr, 40001);
            EXPECT_EQ(ergebnis.outcome.error().m_nGruppe, 84);
            EXPECT_EQ(ergebnis.where.m_nKanal, 3);
            EXPECT_EQ(ergebnis.where.m_nElement, 0);
            EXPECT_EQ(ergebnis.where.m_nPartner, 1);
        }
    }
}

TEST_F(CollisionCheckTest, ACollisionNamesTheEntryItsMoveLeadsTo)
{
    // The approach into the clamp belongs to the entry machined after it;
    // a move after the last machining to the one before it.
    CBasisEintrag vorher;
    vorher.SetID("BGE00007.01.2.1", -1, nullptr);
    CBasisEintrag danach;
    danach.SetID("BGE00007.01.3.1", -1, nullptr);
    danach.SetBearbeitungsseite(2);
    struct Fall {
        bool moveFirst;
        const char* text;
    };
    for (const Fall& f : {Fall{true, "move to entry BGE00007.01.3.1 on side 2"},
                          Fall{false, "move after entry BGE00007.01.2.1 on side 1"}}) {
        SCOPED_TRACE(f.text);
        MemoryChannels ch;
        ch.Clamp(480.0);
        CNcElementMotion text;  // a machining's text element, carrying its entry
        text.entry = f.moveFirst ? &danach : &vorher;
        if (!f.moveFirst)
            ch.kanal[3].push_back(text);
        ch.Move(3, CVektor(500, 0, 300), CVektor(500, 0, 0));
        if (f.moveFirst)
            ch.kanal[3].push_back(text);
        CCollisionCheck check;
        CollisionCheckResult ergebnis = check.Pruefen(ch);
        ASSERT_TRUE(ergebnis.Ran());
        ASSERT_TRUE(ergebnis.collision);
        EXPECT_EQ(ergebnis.outcome.error().m_strText2, f.text);
    }
}

TEST_F(CollisionCheckTest, MovesAreToolPointsAlsoWhenTheToolHangsBelowItsReferenceBox)
{
    // As in the machine's box files: the tool box refers to the housing, the
    // root of the chain, and hangs 300 below the point the axes move. A
    // move's points are where the tool's tip goes.
    struct Fall {
        double zEnd;  // tool tip at the end of the move; the clamp's top is at 40
        bool collides;
    };
    for (const Fall& f : {Fall{40.5, false}, Fall{39.5, true}}) {
        SCOPED_TRACE(f.zEnd);
        MemoryChannels ch;
        CKollQuader& gehaeuse = ch.spindel_.m_Quader[0];
        CKollQuader& werkzeug = ch.spindel_.m_Quader[1];
        gehaeuse = OracleBox(CVektor(-40, -40, -250), CVektor(40, 40, -50));
        gehaeuse.Einfuegvektor = CVektor(0, 0, 0);
        werkzeug = OracleBox(CVektor(-5, -5, -300), CVektor(5, 5, -250));
        werkzeug.Einfuegvektor = CVektor(0, 0, -300);
        werkzeug.IndexBezugsquader = 0;
        ch.Clamp(480.0);
        ch.Move(3, CVektor(500, 0, 300), CVektor(500, 0, f.zEnd));
        CCollisionCheck check;
        CollisionCheckResult ergebnis = check.Pruefen(ch);
        ASSERT_TRUE(ergebnis.Ran());
        EXPECT_EQ(ergebnis.collision, f.collides);
    }
}

TEST_F(CollisionCheckTest, TableMovesCarryTheClampsAwayInY)
{
    // The clamp spans y -100..100; a drilling at y 0 reaches below its top.
    struct Fall {
        const char* name;
        void (*programm)(MemoryChannels&);
        bool collides;
    };
    const Fall faelle[] = {
        {"own table moved away first", [](MemoryChannels& ch) { ch.Table(3, -448.0); }, false},
        {"own table moved away and back",
         [](MemoryChannels& ch) {
             ch.Table(3, -448.0);
             ch.Table(3, 0.0);
         },
         true},
        {"partner table moved away, waited for",
         [](MemoryChannels& ch) {
             ch.Table(1, -448.0);
             ch.Sync(1, 1, 1, -1);
             ch.Sync(3, 2, 1, 1);
         },
         false},
        {"partner table moving while the unit drills", [](MemoryChannels& ch) { ch.Table(1, -448.0); }, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        MemoryChannels ch;
        ch.Clamp(480.0);
        f.programm(ch);
        ch.Move(3, CVektor(500, 0, 300), CVektor(500, 0, 0));
        CCollisionCheck check;
        CollisionCheckResult ergebnis = check.Pruefen(ch);
        ASSERT_TRUE(ergebnis.Ran());
        EXPECT_EQ(ergebnis.collision, f.collides);
    }
}

TEST_F(CollisionCheckTest, DrillingDownAfterATableMoveMeetsTheClampWhereTheTableHasTakenIt)
{
    // The clamp spans x 480..540, y -100..100 and reaches up to z 40; the
    // table takes it 448 towards -Y (to y -548..-348) before the drilling,
    // as the table moves of the machining channel do ahead of the machinings
    // on the top, or the clamp channel's that the unit waits for. The tool is
    // 10 wide, the housing 80 from 50 above the tip.
    struct Fall {
        const char* name;
        double y;     // the drilling's Y
        double zEnd;  // tool tip at the end of the drilling
        bool collides;
    };
    const Fall faelle[] = {
        {"into the clamp where the table has taken it", -448.0, 0.0, true},
        {"down to just above its top", -448.0, 40.5, false},
        {"just below its top", -448.0, 39.5, true},
        {"the tool's edge 2 over the clamp's edge", -345.0, 0.0, true},
        {"the tool's edge 8 beside the clamp's edge", -335.0, 0.0, false},
        {"where the clamp stood before the table moved", 0.0, 0.0, false},
    };
    for (const bool eigenerTisch : {true, false}) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(testing::Message() << f.name << (eigenerTisch ? ", own table" : ", partner's table"));
            MemoryChannels ch;
            ch.Clamp(480.0);
            if (eigenerTisch) {
                ch.Table(3, -448.0);
            } else {
                ch.Table(1, -448.0);
                ch.Sync(1, 1, 1, -1);
                ch.Sync(3, 2, 1, 1);
            }
            ch.Move(3, CVektor(510, f.y, 300), CVektor(510, f.y, f.zEnd));
            CCollisionCheck check;
            CollisionCheckResult ergebnis = check.Pruefen(ch);
            ASSERT_TRUE(ergebnis.Ran());
            EXPECT_EQ(ergebnis.collision, f.collides);
            if (f.collides) {
                EXPECT_EQ(ergebnis.where.m_nKanal, 3);
                EXPECT_EQ(ergebnis.where.m_nPartner, 1);
                EXPECT_EQ(ergebnis.where.m_nElement, static_cast<int>(ch.kanal[3].size()) - 1);
            }
        }
    }
}

TEST_F(CollisionCheckTest, ClampTravellingThroughTheAreaIsCoveredOverItsWholePath)
{
    // The spindle stands down at x = 300 (below the clamp's top) while the
    // clamp channel moves the clamp from 100 to 400 and back to 250: the
    // clamp passes the spindle although it is beside it at both ends.
    MemoryChannels ch;
    ch.Clamp(100.0);
    ch.ClampMove(0, 400.0);
    ch.ClampMove(0, 250.0);
    ch.Sync(1, 1, 1, -1);
    ch.Move(3, CVektor(300, 0, 300), CVektor(300, 0, 20));
    CCollisionCheck check;
    CollisionCheckResult ergebnis = check.Pruefen(ch);
    ASSERT_TRUE(ergebnis.Ran());
    EXPECT_TRUE(ergebnis.collision);
    EXPECT_TRUE(Oracle::Collides(ch));

    // Waiting for the clamp channel's mark first: the clamp has come to rest
    // at 250 (x 250..310), far from a spindle at x 900.
    MemoryChannels warten;
    warten.Clamp(100.0);
    warten.ClampMove(0, 400.0);
    warten.ClampMove(0, 250.0);
    warten.Sync(1, 1, 1, -1);
    warten.Sync(3, 2, 1, 1);
    warten.Move(3, CVektor(900, 0, 300), CVektor(900, 0, 20));
    CCollisionCheck frei;
    ergebnis = frei.Pruefen(warten);
    ASSERT_TRUE(ergebnis.Ran());
    EXPECT_FALSE(ergebnis.collision);
    EXPECT_FALSE(Oracle::Collides(warten));
}

TEST_F(CollisionCheckTest, FindsEveryCollisionTheOracleFindsOnGeneratedPrograms)
{
    std::mt19937 rng(20261227);
    std::uniform_real_distribution<double> xr(0.0, 1000.0), yr(-150.0, 150.0), zr(0.0, 300.0);
    std::uniform_int_distribution<int> wahl(0, 9);
    int kollisionen = 0, frei = 0;
    for (int fall = 0; fall < 80; ++fall) {
        MemoryChannels ch;
        ch.Clamp(200.0);
        ch.Clamp(650.0);
        // Clamp channel: moves with marks 1..3, and a wait for channel 3's mark 1.
        for (int mark = 1; mark <= 3; ++mark) {
            ch.ClampMove(wahl(rng) % 2, xr(rng));
            if (wahl(rng) < 3)
                ch.Sync(1, 2, 1, 3);
            ch.Sync(1, 1, mark, -1);
        }
        // Machining channel: moves at random heights, some waits for the
        // clamp channel's marks, one mark of its own.
        CVektor p(xr(rng), yr(rng), 300.0);
        int gewartet = 0;
        for (int k = 0; k < 8; ++k) {
            CVektor q(p);
            switch (wahl(rng) % 3) {
            case 0: q.z = zr(rng); break;
            case 1: q.x = xr(rng); break;
            default: q = CVektor(xr(rng), yr(rng), zr(rng)); break;
            }
            ch.Move(3, p, q);
            p = q;
            if (wahl(rng) < 2 && gewartet < 3)
                ch.Sync(3, 2, ++gewartet, 1);
            if (k == 4)
                ch.Sync(3, 1, 1, -1);
        }
        const bool oracle = Oracle::Collides(ch, 0.5);
        CCollisionCheck check;
        CollisionCheckResult ergebnis = check.Pruefen(ch);
        ASSERT_TRUE(ergebnis.Ran()) << "case " << fall;
        if (oracle) {
            ++kollisionen;
            EXPECT_TRUE(ergebnis.collision) << "missed collision in case " << fall;
        } else {
            ++frei;
        }
    }
    // The generator makes both kinds of program.
    EXPECT_GT(kollisionen, 0);
    EXPECT_GT(frei, 0);
}

TEST_F(CollisionCheckTest, ProfileOnTheBedIsCheckedUnlessTheMachineVariableSwitchesItOff)
{
    const CKollQuader box = ProfileBoxOnTheBed();
    for (double schalter : {1.0, 0.0}) {
        MemoryChannels ch;
        ch.profil = {box};
        if (schalter == 0.0)
            ch.variablen_.Add("Anfahr_Kollisionspruefung_Spindel_Profil", 0.0);
        ch.Move(3, CVektor(500, -50, 300), CVektor(500, -50, 60));  // the housing reaches z 110, the tool 60
        CCollisionCheck check;
        CollisionCheckResult ergebnis = check.Pruefen(ch);
        ASSERT_TRUE(ergebnis.Ran());
        EXPECT_EQ(ergebnis.collision, schalter != 0.0);
        EXPECT_EQ(Oracle::Collides(ch), true);
    }
}

TEST_F(CollisionCheckTest, TheProfileCheckFindsItsCollisionsOnTheMovesTheClampCheckHasSwept)
{
    // The clamp check runs first over the same moves; the profile check must
    // still test every one of them against the profile and name the element.
    const CKollQuader box = ProfileBoxOnTheBed();
    const CVektor hoch(200, -50, 300), mitte(200, -50, 200), drin(200, -50, 60), weiter(700, -50, 250);
    struct Fall {
        const char* name;
        double clampX;
        bool syncVorher;  // a mark between the two moves: two areas
        CVektor ende;     // the second move runs from mitte to here
        bool collides;
        int element;
    };
    const Fall faelle[] = {
        {"into the profile, clamp far off", 900.0, false, drin, true, 1},
        {"into the profile in the second area", 900.0, true, drin, true, 2},
        {"into the profile, clamp near but clear", 480.0, false, drin, true, 1},
        {"above the profile", 900.0, false, weiter, false, -1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        MemoryChannels ch;
        ch.profil = {box};
        ch.Clamp(f.clampX);
        ch.Move(3, hoch, mitte);
        if (f.syncVorher)
            ch.Sync(3, 1, 1, -1);
        ch.Move(3, mitte, f.ende);
        CCollisionCheck check;
        CollisionCheckResult ergebnis = check.Pruefen(ch);
        ASSERT_TRUE(ergebnis.Ran());
        EXPECT_EQ(Oracle::Collides(ch), f.collides);
        EXPECT_EQ(ergebnis.collision, f.collides);
        if (f.collides) {
            EXPECT_EQ(ergebnis.where.m_nElement, f.element);
            EXPECT_EQ(ergebnis.where.m_nKanal, 3);
        }
        // Both moves keep a record against the profile for display.
        for (int i : {0, f.syncVorher ? 2 : 1})
            EXPECT_NE(check.FindSyncAreaOfElement(5, 3, i), nullptr) << i;
    }
}

TEST_F(CollisionCheckTest, AgainstTheProfileOnlyTheMachiningsOwnWayInAndOutOfItsHoleIsLeftOut)
{
    // The profile spans x 0..1000, y -100..0, z 0..80. A drilling from the
    // top at x 500, y -50 (tool direction -Z) or into the face y = -100 at
    // z 40 (tool direction +Y): the approach ends before the face, the
    // machining leaves the tool at its end point in the hole, the retract
    // starts with that point.
    const CKollQuader box = ProfileBoxOnTheBed();
    struct Weg {
        // 0 another path (a tool change), 1 approach, 2 retract, -1 the
        // machining, -2 a text element, -3 the machining's entry at the
        // second wall, -4 another machining's there, -5 the machining's entry
        // at the third wall
        int pathKind;
        CVektor to;
    };
    struct Fall {
        const char* name;
        CVektor richtung;  // the entry's tool direction
        CVektor start;
        std::vector<Weg> wege;
        int element;  // the colliding element, -1 none
    };
    const CVektor oben(0, 0, -1), seite(0, 1, 0);
    const CVektor ueber(500, -50, 300), vor(500, -300, 40);
    const std::vector<Fall> faelle = {
        {"top: down to the hole, back up along the axis",
         oben,
         ueber,
         {{1, CVektor(500, -50, 130)},
          {-1, {}},
          {2, CVektor(500, -50, 70)},
          {2, CVektor(500, -50, 300)},
          {2, CVektor(900, -50, 300)}},
         -1},
        {"top: a text between the machining and its retract",
         oben,
         ueber,
         {{1, CVektor(500, -50, 130)},
          {-1, {}},
          {-2, {}},
          {2, CVektor(500, -50, 70)},
          {-2, {}},
          {2, CVektor(500, -50, 300)}},
         -1},
        {"top: out of the hole along X at machining depth",
         oben,
         ueber,
         {{1, CVektor(500, -50, 130)}, {-1, {}}, {2, CVektor(500, -50, 70)}, {2, CVektor(900, -50, 70)}},
         3},
        {"top: further down out of the hole",
         oben,
         ueber,
         {{1, CVektor(500, -50, 130)}, {-1, {}}, {2, CVektor(500, -50, 70)}, {2, CVektor(500, -50, 40)}},
         3},
        {"top: a later retract point back into the profile",
         oben,
         ueber,
         {{1, CVektor(500, -50, 130)},
          {-1, {}},
          {2, CVektor(500, -50, 70)},
          {2, CVektor(500, -50, 300)},
          {2, CVektor(700, -50, 60)}},
         4},
        {"top: the approach reaching into the profile", oben, ueber, {{1, CVektor(500, -50, 60)}, {-1, {}}}, 0},
        {"top: a retract without a machining before it", oben, ueber, {{2, CVektor(500, -50, 70)}}, 0},
        {"top: on down the first wall's bore to its entry at the second wall",
         oben,
         ueber,
         {{1, CVektor(500, -50, 130)}, {-1, {}}, {1, CVektor(500, -50, 30)}, {-3, {}}},
         -1},
        {"top: later, back down the first wall's bore to its entry at the second wall",
         oben,
         ueber,
         {{1, CVektor(500, -50, 130)},
          {-1, {}},
          {2, CVektor(500, -50, 300)},
          {0, CVektor(900, -50, 300)},
          {1, CVektor(500, -50, 300)},
          {1, CVektor(500, -50, 30)},
          {-3, {}}},
         -1},
        {"top: to the third wall with only the first one cut",
         oben,
         ueber,
         {{1, CVektor(500, -50, 130)}, {-1, {}}, {1, CVektor(500, -50, 10)}, {-5, {}}},
         2},
        {"top: down the bore to another machining's entry",
         oben,
         ueber,
         {{1, CVektor(500, -50, 130)}, {-1, {}}, {1, CVektor(500, -50, 30)}, {-4, {}}},
         2},
        {"top: to the second wall's entry beside the bore",
         oben,
         ueber,
         {{1, CVektor(500, -50, 130)}, {-1, {}}, {1, CVektor(520, -50, 30)}, {-3, {}}},
         2},
        {"side: into the face and back out along the axis",
         seite,
         vor,
         {{1, CVektor(500, -150, 40)}, {-1, {}}, {2, CVektor(500, -95, 40)}, {2, CVektor(500, -300, 40)}},
         -1},
        {"side: out of the face along X at machining depth",
         seite,
         vor,
         {{1, CVektor(500, -150, 40)}, {-1, {}}, {2, CVektor(500, -95, 40)}, {2, CVektor(200, -95, 40)}},
         3},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        MemoryChannels ch;
        ch.profil = {box};
        // The machining at its first wall, its linked entry at the second
        // wall on the same axis, and another machining's entry there.
        CBasisEintrag bohrung, zweiteWand, dritteWand, andere;
        bohrung.m_Richtung = zweiteWand.m_Richtung = dritteWand.m_Richtung = andere.m_Richtung = f.richtung;
        bohrung.SetID("S.1.B.1");
        zweiteWand.SetID("S.1.B.2");
        dritteWand.SetID("S.1.B.3");
        andere.SetID("S.1.C.2");
        zweiteWand.m_pVorgaenger = &bohrung;
        dritteWand.m_pVorgaenger = &zweiteWand;
        andere.m_pVorgaenger = &bohrung;
        bohrung.m_Start = CVektor(500, -50, 80);
        zweiteWand.m_Start = andere.m_Start = CVektor(500, -50, 30);
        dritteWand.m_Start = CVektor(500, -50, 10);
        CVektor p = f.start;
        for (const Weg& w : f.wege) {
            CNcElementMotion m;
            if (w.pathKind <= -3 || w.pathKind == -1) {
                m.kind = CNcElementMotion::kMachining;
                m.entry = w.pathKind == -1   ? &bohrung
                          : w.pathKind == -3 ? &zweiteWand
                          : w.pathKind == -4 ? &andere
                                             : &dritteWand;
                m.from = m.to = CVektor(CVektor::kUndefiniert, CVektor::kUndefiniert, CVektor::kUndefiniert);
            } else if (w.pathKind >= 0) {
                m.kind = CNcElementMotion::kMove;
                m.pathKind = w.pathKind;
                m.from = p;
                m.to = p = w.to;
            }
            ch.kanal[3].push_back(m);
        }
        CCollisionCheck check;
        CollisionCheckResult ergebnis = check.Pruefen(ch);
        ASSERT_TRUE(ergebnis.Ran());
        EXPECT_EQ(ergebnis.collision, f.element >= 0);
        if (f.element >= 0) {
            EXPECT_EQ(ergebnis.where.m_nElement, f.element);
            EXPECT_EQ(ergebnis.where.m_nPartner, 1);
        }
        // The machining itself builds no box against the profile.
        for (int i = 0; i < static_cast<int>(ch.kanal[3].size()); ++i) {
            if (ch.kanal[3][static_cast<std::size_t>(i)].kind == CNcElementMotion::kMachining) {
                EXPECT_EQ(check.FindSyncAreaOfElement(5, 3, i), nullptr);
            }
        }
    }
}

TEST_F(CollisionCheckTest, BadProgramsMakeTheCheckFailInsteadOfPassing)
{
    // A wait on a channel outside 0..5 or on itself: the check cannot run.
    for (int partner : {7, 3}) {
        MemoryChannels ch;
        ch.Move(3, CVektor(900, 0, 300), CVektor(900, 0, 200));
        ch.Sync(3, 2, 1, partner);
        CCollisionCheck check;
        CollisionCheckResult ergebnis = check.Pruefen(ch);
        EXPECT_FALSE(ergebnis.Ran()) << partner;
        // A check that cannot run says so with a number.
        EXPECT_NE(ergebnis.outcome.error().m_nFehlerNr, 0) << partner;
    }
    // A clamp move that names no clamp of the machine is an error, not a
    // read outside the clamp list.
    MemoryChannels klemme;
    klemme.Clamp(100.0);
    klemme.ClampMove(5, 300.0);
    klemme.Move(3, CVektor(900, 0, 300), CVektor(900, 0, 200));
    CCollisionCheck check;
    CollisionCheckResult ergebnis = check.Pruefen(klemme);
    EXPECT_FALSE(ergebnis.Ran());
    EXPECT_NE(ergebnis.outcome.error().m_nFehlerNr, 0);
    // No machine variables: no check.
    struct OhneVariablen : MemoryChannels {
        const CStoerkonturVariableArray* GetMachineVariables() override { return nullptr; }
    } leer;
    ergebnis = check.Pruefen(leer);
    EXPECT_FALSE(ergebnis.Ran());
    EXPECT_EQ(ergebnis.outcome.error().m_nFehlerNr, krv::kErrCollisionCheckFailed);
    EXPECT_EQ(ergebnis.outcome.error().m_nGruppe, 84);
    // A spindle contour whose tool box names no box: the check cannot run,
    // and says so instead of crashing.
    MemoryChannels kaputt;
    kaputt.spindel_.m_nWerkzeugQuader = 9;
    CBasisEintrag bohrung;
    bohrung.m_bOffsetFest = true;
    bohrung.m_BereichA.m_Min = bohrung.m_VerfahrbereichMinRoh = CVektor(500, 0, 0);
    bohrung.m_BereichA.m_Max = bohrung.m_VerfahrbereichMaxRoh = CVektor(500, 0, 100);
    CNcElementMotion m;
    m.kind = CNcElementMotion::kMachining;
    m.entry = &bohrung;
    m.from = CVektor(500, 0, 300);
    m.to = CVektor(500, 0, 100);
    kaputt.kanal[3].push_back(m);
    ergebnis = check.Pruefen(kaputt);
    EXPECT_FALSE(ergebnis.Ran());
    EXPECT_NE(ergebnis.outcome.error().m_nFehlerNr, 0);
    // A channel with nothing that moves passes without building a box.
    MemoryChannels nichts;
    nichts.Sync(3, 1, 1, -1);
    ergebnis = check.Pruefen(nichts);
    ASSERT_TRUE(ergebnis.Ran());
    EXPECT_FALSE(ergebnis.collision);
    EXPECT_TRUE(check.m_Bereiche.empty());
}

TEST_F(CollisionCheckTest, FirstCollisionIsKeptAndTheGroupsStayForDisplay)
{
    MemoryChannels ch;
    ch.Clamp(480.0);
    ch.Clamp(780.0);
    ch.Move(3, CVektor(100, 0, 300), CVektor(100, 0, 200));
    ch.Move(3, CVektor(100, 0, 200), CVektor(500, 0, 0));  // into the first clamp
    ch.Sync(3, 1, 1, -1);
    ch.Move(3, CVektor(800, 0, 300), CVektor(800, 0, 0));  // into the second clamp, next area
    CCollisionCheck check;
    CollisionCheckResult ergebnis = check.Pruefen(ch);
    ASSERT_TRUE(ergebnis.Ran());
    ASSERT_TRUE(ergebnis.collision);
    EXPECT_EQ(ergebnis.where.m_nElement, 1);
    EXPECT_EQ(ergebnis.where.m_nBereich, 0);
    // The caller gets the first collision's record; the view reads where it
    // was from the check.
    EXPECT_EQ(ergebnis.outcome.number(), krv::kErrCollision);
    EXPECT_EQ(ergebnis.outcome.told(), krv::Outcome::Told::AsRecord);
    EXPECT_EQ(check.m_KollData.m_nElement, ergebnis.where.m_nElement);
    EXPECT_EQ(check.m_KollData.m_nBereich, ergebnis.where.m_nBereich);
    ASSERT_NE(check.FindSyncArea(0, 3), nullptr);
    ASSERT_NE(check.FindSyncArea(1, 3), nullptr);
    ASSERT_NE(check.FindSyncAreaOfElement(1, 3, 3), nullptr);
}

TEST_F(CollisionCheckTest, AMachiningWithTheToolToTheSideSweepsTheHeadBehindTheTool)
{
    // The head turned to a side face: the tool points +Y, 300 in front of
    // the root of its chain, the housing between them. The drilling runs
    // from y -50 to the face at y 0, so the housing sweeps y -352..-48 and
    // x 458..542 (with the 2 of margin); nothing of the head reaches beyond
    // y 2, where the part and the clamp's jaws are.
    struct Fall {
        const char* name;
        double x0;      // the clamp's box spans x0..x0 + 60
        double y0, y1;  // and y0..y1
        bool collides;
    };
    const Fall faelle[] = {
        {"behind the tool, under the housing", 480.0, -200.0, -120.0, true},
        {"behind the tool, reaching under the housing's end", 400.0, -200.0, -120.0, true},
        {"behind the tool, clear before the housing", 380.0, -200.0, -120.0, false},
        {"behind the tool, clear after the housing", 545.0, -200.0, -120.0, false},
        {"in front of the face, at the drilling", 480.0, 50.0, 150.0, false},
        {"in front of the face, beside the drilling", 540.0, 10.0, 300.0, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        MemoryChannels ch;
        CKollQuader& gehaeuse = ch.spindel_.m_Quader[0];
        CKollQuader& werkzeug = ch.spindel_.m_Quader[1];
        gehaeuse = OracleBox(CVektor(-40, 0, -40), CVektor(40, 250, 40));
        gehaeuse.Einfuegvektor = CVektor(0, 0, 0);
        werkzeug = OracleBox(CVektor(-5, 250, -5), CVektor(5, 300, 5));
        werkzeug.Einfuegvektor = CVektor(0, 300, 0);
        werkzeug.IndexBezugsquader = 0;
        ch.klemmen.push_back(OracleBox(CVektor(f.x0, f.y0, -50), CVektor(f.x0 + 60, f.y1, 40), kQuaderSpannbock));
        ch.klemmenX.push_back(f.x0);
        CBasisEintrag bohrung;
        bohrung.m_bOffsetFest = true;
        bohrung.m_BereichA.m_Min = bohrung.m_VerfahrbereichMinRoh = CVektor(500, -50, 0);
        bohrung.m_BereichA.m_Max = bohrung.m_VerfahrbereichMaxRoh = CVektor(500, 0, 0);
        CNcElementMotion m;
        m.kind = CNcElementMotion::kMachining;
        m.entry = &bohrung;
        ch.kanal[3].push_back(m);
        CCollisionCheck check;
        CollisionCheckResult ergebnis = check.Pruefen(ch);
        ASSERT_TRUE(ergebnis.Ran());
        EXPECT_EQ(ergebnis.collision, f.collides);
    }
}

namespace {

// A box of the unit's contour that travels with its X carriage only.
CKollQuader XCarriageBox(const CVektor& lo, const CVektor& hi)
{
    CKollQuader box = Box(lo, hi, kQuaderMaschine);
    box.XVerschiebenAktiv = 1;
    box.YVerschiebenAktiv = 0;
    box.ZVerschiebenAktiv = 0;
    return box;
}

// Programs that pass, collide with a clamp, or cannot be checked.
std::vector<MemoryChannels> MachineCheckPrograms()
{
    std::vector<MemoryChannels> programs;
    MemoryChannels frei;
    frei.Clamp(100.0);
    frei.Move(3, CVektor(900, 0, 300), CVektor(900, 0, 200));
    frei.Move(3, CVektor(900, 0, 200), CVektor(700, 40, 250));
    programs.push_back(frei);
    MemoryChannels klemme;
    klemme.Clamp(480.0);
    klemme.Move(3, CVektor(100, 0, 300), CVektor(500, 0, 0));
    programs.push_back(klemme);
    MemoryChannels ohneWerkzeug = frei;
    ohneWerkzeug.spindel_.m_nWerkzeugQuader = 9;
    programs.push_back(ohneWerkzeug);
    return programs;
}

}  // namespace

TEST_F(CollisionCheckTest, TheMachineCheckAnswersTheSameWhetherOrNotItHasBoxesToMeet)
{
    // Without boxes on the X carriage the machine check builds no sweep: its
    // verdict, the collision found and a failure must be those of a check
    // whose carriage box lies where no sweep reaches.
    for (const MemoryChannels& program : MachineCheckPrograms()) {
        MemoryChannels ohne = program;
        MemoryChannels fern = program;
        fern.spindel_.m_Quader.push_back(XCarriageBox(CVektor(50000, 50000, 50000), CVektor(50010, 50010, 50010)));
        CCollisionCheck a, b;
        const CollisionCheckResult ra = a.Pruefen(ohne);
        const CollisionCheckResult rb = b.Pruefen(fern);
        ASSERT_EQ(ra.Ran(), rb.Ran());
        EXPECT_EQ(ra.collision, rb.collision);
        EXPECT_EQ(ra.where.m_nElement, rb.where.m_nElement);
        EXPECT_EQ(ra.where.m_nPartner, rb.where.m_nPartner);
        EXPECT_EQ(ra.where.m_nBereich, rb.where.m_nBereich);
        if (!ra.Ran() || ra.collision) {
            EXPECT_EQ(ra.outcome.error().m_nFehlerNr, rb.outcome.error().m_nFehlerNr);
            EXPECT_EQ(ra.outcome.error().m_strMeldung, rb.outcome.error().m_strMeldung);
        }
    }
    // A carriage box in the way of the sweep is still met.
    MemoryChannels imWeg = MachineCheckPrograms().front();
    imWeg.spindel_.m_Quader.push_back(XCarriageBox(CVektor(-500, -500, 100), CVektor(500, 500, 600)));
    CCollisionCheck check;
    const CollisionCheckResult ergebnis = check.Pruefen(imWeg);
    ASSERT_TRUE(ergebnis.Ran());
    EXPECT_TRUE(ergebnis.collision);
    EXPECT_EQ(ergebnis.outcome.number(), krv::kErrCollision);
}

TEST_F(CollisionCheckTest, TheSweepsAnswerIsKnownWithoutBuildingIt)
{
    // What the machine check asks instead of building a sweep must be what
    // the build answers: for a sound contour, a flat box in the tool's group
    // or in another, a mode outside 1..4 and a tool box that names no box.
    CBasisEintrag bohrung;
    bohrung.m_bOffsetFest = true;
    bohrung.m_BereichA.m_Min = bohrung.m_VerfahrbereichMinRoh = CVektor(500, 0, 0);
    bohrung.m_BereichA.m_Max = bohrung.m_VerfahrbereichMaxRoh = CVektor(500, 0, 100);
    struct Fall {
        const char* name;
        int flacheGruppe;  // -1: no flat box; else its box group
        int werkzeugQuader;
        int modus;
    };
    const Fall faelle[] = {{"sound", -1, 1, 1},
                           {"flat in the tool's group", 0, 1, 1},
                           {"flat in another group", 7, 1, 1},
                           {"sound, traverse mode", -1, 1, 3},
                           {"mode 0", -1, 1, 0},
                           {"mode 5", 0, 1, 5},
                           {"no tool box", -1, 9, 1}};
    for (const Fall& f : faelle) {
        MemoryChannels ch;
        CContourSpindel& kontur = ch.spindel_;
        if (f.flacheGruppe >= 0) {
            CKollQuader flach = Box(CVektor(-20, -20, 60), CVektor(20, 20, 60));
            flach.Eckpunkte[1] = flach.Eckpunkte[0];  // no extent along local Y either
            flach.IndexQuadergruppe = f.flacheGruppe;
            kontur.m_Quader.insert(kontur.m_Quader.begin(), flach);
            kontur.m_nId = static_cast<int>(kontur.m_Quader.size());
        }
        kontur.m_nWerkzeugQuader = f.werkzeugQuader == 9 ? 9 : f.werkzeugQuader + (f.flacheGruppe >= 0 ? 1 : 0);
        for (CKollQuader& b : kontur.m_Quader)
            if (f.flacheGruppe < 0 || &b != &kontur.m_Quader.front())
                b.IndexQuadergruppe = 0;
        int gebaut = -1, gefragt = -2;
        bool gebautWirft = false, gefragtWirft = false;
        try {
            CKollQuaderGruppe g;
            gebaut = kontur.BuildQuaderGruppe(bohrung, g, nullptr, 0.0, true, false, f.modus, 2.0);
        } catch (const krv::RangeError&) {
            gebautWirft = true;
        }
        try {
            gefragt = kontur.QuaderGruppeAntwort(bohrung, f.modus);
        } catch (const krv::RangeError&) {
            gefragtWirft = true;
        }
        EXPECT_EQ(gebautWirft, gefragtWirft) << f.name;
        if (!gebautWirft) {
            EXPECT_EQ(gebaut, gefragt) << f.name;
        }
    }
}
