/*
 * Checks the profile records in memory: their start values, contours, copies, comparison, range
 * checks and the geometry of the machining sides. The plain tests work on records alone; those
 * with a fixture also use a manager, a stand-by database and, for the geometry, a window that
 * records messages. Values usually go into m_KenndatenYrk, from where UebertrageKenndaten carries
 * them to m_Kenndaten, so that step must come after setting them and before asking for geometry.
 * In m_nStatus, 0 stands for valid, 2 for a value out of range and 3 for not loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "platform/Errors.h"
#include "platform/HostWindow.h"
#include "platform/Text.h"
#include "profiles/ProfilPointer.h"
#include "profiles/ProfilVergleichZeilenYrk.h"
#include "profiles/Profile.h"
#include "profiles/ProfileDataYrk.h"
#include "profiles/ProfileDataZt260.h"
#include "profiles/tests/ProfilTestSupport.h"

using profiltest::Rect;

TEST(ProfilDatenTest, NewRecordsStartUnloaded)
{
    // A fresh record counts as not loaded, and -1 marks values not set yet. It has no error to
    // report all the same, because no kind of error has been stored.
    CProfilDaten p;
    EXPECT_EQ(p.m_nStatus, 3);
    EXPECT_EQ(p.m_Common.DxfRotation, -1);
    EXPECT_EQ(p.m_Common.Series, -1);
    EXPECT_EQ(p.m_Common.FallDirection, 3);
    EXPECT_EQ(p.m_nHauptlage, -1);
    EXPECT_TRUE(p.HatHauptlage() == false);
    EXPECT_EQ(p.GetFirstContourPolygon(), nullptr);
    CHWQFehlerInfo info;
    EXPECT_FALSE(p.GetFehlerInfo(info));

    // The derived record starts with a main position of 0 instead of -1, and HatHauptlage must
    // answer no for both values.
    CProfileDataYrk y;
    EXPECT_EQ(y.m_nHauptlage, 0);
    EXPECT_FALSE(y.HatHauptlage());
    EXPECT_DOUBLE_EQ(y.m_KenndatenYrk.m_dVorschubFaktor, 1.0);
    EXPECT_EQ(profiltest::PruefStatus(y), 2);  // an empty block fails the range checks
}

TEST(ProfilDatenTest, ErrorInfoNeedsStatusAndKind)
{
    // GetFehlerInfo needs both a status other than 0 and a kind other than 0. The three steps take
    // away the kind, then neither, then the status; number and kind are still stored in the last
    // step and must not be handed out.
    CProfilDaten p;
    p.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = 19000;
    CHWQFehlerInfo info;
    EXPECT_FALSE(p.GetFehlerInfo(info));  // status 3 but no kind
    p.m_FehlerInfo.m_FehlerDaten.m_nGruppe = 1;
    ASSERT_TRUE(p.GetFehlerInfo(info));
    EXPECT_EQ(info.m_FehlerDaten.m_nFehlerNr, 19000);
    p.m_nStatus = 0;
    EXPECT_FALSE(p.GetFehlerInfo(info));
}

TEST(ProfilDatenTest, ContourCursorStopsAtTheEnd)
{
    CProfileDataYrk p;
    // The two rectangles differ in size so that the walk can be seen to return them in the order
    // they were added.
    p.m_Konturen.KonturAnhaengen(Rect(0, 0, 1, 1), WINDING_OUTER);
    p.m_Konturen.KonturAnhaengen(Rect(0, 0, 2, 2), WINDING_INNER);
    CVektorArray* a = p.GetFirstContourPolygon();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(*a == Rect(0, 0, 1, 1));
    CVektorArray* b = p.GetNextContourPolygon();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(*b == Rect(0, 0, 2, 2));
    EXPECT_EQ(p.GetNextContourPolygon(), nullptr);
    // Asking again past the end must give null again, not start over at the first contour.
    EXPECT_EQ(p.GetNextContourPolygon(), nullptr);
    // A copy replaces the list: a walk over the old list ends.
    p.GetFirstContourPolygon();
    // The cursor was set on the old list. After the assignment it must not lead into polygons that
    // are gone, so the walk ends until GetFirstContourPolygon starts it anew.
    p = CProfileDataYrk();
    EXPECT_EQ(p.GetNextContourPolygon(), nullptr);
}

// The shared section contour is the one ErzeugeProfilKontur builds, kept
// while the polygons stay the same and built again once any of them changes.
TEST(ProfilDatenTest, SharedSectionContourFollowsThePolygons)
{
    // Compares number, type and points. The type is compared on its own so that a contour that
    // only turned from inner to outer counts as different.
    auto gleich = [](const CProfile& a, const CProfile& b) {
        if (a.GetKonturAnzahl() != b.GetKonturAnzahl())
            return false;
        for (int i = 0; i < a.GetKonturAnzahl(); ++i)
            if (a.GetKontur(i).GetType() != b.GetKontur(i).GetType() || !(a.GetKontur(i) == b.GetKontur(i)))
                return false;
        return true;
    };
    CProfileDataYrk p;
    p.m_Konturen.KonturAnhaengen(Rect(0, 0, 10, 8), WINDING_OUTER);
    p.m_Konturen.KonturAnhaengen(Rect(2, 2, 4, 4), WINDING_INNER);
    const std::shared_ptr<const CProfile> erste = p.GetProfilKontur();
    ASSERT_NE(erste, nullptr);
    CProfile erwartet;
    // ErzeugeProfilKontur builds into the caller's object each time and so serves as the reference
    // for the shared contour.
    p.ErzeugeProfilKontur(erwartet);
    EXPECT_TRUE(gleich(*erste, erwartet));
    // Pointer equality is meant here: with unchanged polygons the second call must hand out the
    // same object, not an equal one.
    EXPECT_EQ(p.GetProfilKontur(), erste);

    // The polygons are public and are edited directly, without any call that could announce the
    // change, so GetProfilKontur has to notice it by itself. The list covers points, a winding
    // type, and adding, removing and clearing contours. As -0.0 == 0.0 holds, comparing with ==
    // would miss a corner that differs only in the sign of a zero.
    const std::vector<std::function<void(CProfileDataYrk&)>> aenderungen = {
        [](CProfileDataYrk& q) { q.m_Konturen.m_KonturPolygone.GetHead().SetAt(1, CVektor(0.0, 0.0, 8.5)); },
        [](CProfileDataYrk& q) { q.m_Konturen.m_KonturPolygone.GetHead().SetAt(1, CVektor(-0.0, 10.0, 0.0)); },
        [](CProfileDataYrk& q) { q.m_Konturen.m_WindingTypes.SetAt(1, WINDING_OUTER); },
        [](CProfileDataYrk& q) { q.m_Konturen.KonturAnhaengen(Rect(5, 5, 6, 6), WINDING_INNER); },
        [](CProfileDataYrk& q) { q.m_Konturen.m_KonturPolygone.RemoveTail(); },
        [](CProfileDataYrk& q) { q.m_Konturen.Leeren(); },
    };
    for (size_t i = 0; i < aenderungen.size(); ++i) {
        SCOPED_TRACE(i);
        CProfileDataYrk q;
        q.m_Konturen = p.m_Konturen;
        // The contour is fetched before the change so that there is something to go stale. Holding
        // it in vorher also keeps it alive, so a new contour cannot get the same address and make
        // the pointer comparison below fail by chance.
        const std::shared_ptr<const CProfile> vorher = q.GetProfilKontur();
        aenderungen[i](q);
        const std::shared_ptr<const CProfile> nachher = q.GetProfilKontur();
        CProfile neu;
        q.ErzeugeProfilKontur(neu);
        EXPECT_NE(nachher, vorher);
        // After Leeren there are no polygons left, yet a contour object must still be returned,
        // because it is dereferenced here.
        EXPECT_TRUE(gleich(*nachher, neu));
    }
}

// A copy shares its source's section contour while its polygons are the
// same; once they differ it builds its own, and the source keeps its one.
TEST(ProfilDatenTest, CopySharesTheSectionContourWhileItsPolygonsAreTheSame)
{
    CProfileDataYrk p;
    p.m_Konturen.KonturAnhaengen(Rect(0, 0, 10, 8), WINDING_OUTER);
    p.m_Konturen.KonturAnhaengen(Rect(2, 2, 4, 4), WINDING_INNER);
    CProfileDataYrk kopie;
    // Neither record has built its contour when the copy is made. The first request comes from the
    // copy, and the source must then return the same object, so the sharing has to work for a
    // contour built after the copying too.
    kopie = p;
    const std::shared_ptr<const CProfile> geteilt = kopie.GetProfilKontur();
    EXPECT_EQ(geteilt, p.GetProfilKontur());

    // Changing the copy must not disturb the source: the copy gets a contour of its own, and the
    // source returns the earlier pointer at the end.
    kopie.m_Konturen.m_KonturPolygone.GetHead().SetAt(1, CVektor(0.0, 0.0, 8.5));
    const std::shared_ptr<const CProfile> eigene = kopie.GetProfilKontur();
    EXPECT_NE(eigene, geteilt);
    CProfile erwartet;
    kopie.ErzeugeProfilKontur(erwartet);
    ASSERT_EQ(eigene->GetKonturAnzahl(), erwartet.GetKonturAnzahl());
    for (int i = 0; i < erwartet.GetKonturAnzahl(); ++i)
        EXPECT_TRUE(eigene->GetKontur(i) == erwartet.GetKontur(i)) << i;
    EXPECT_EQ(p.GetProfilKontur(), geteilt);

    // A copy of the changed copy starts from its contour, not the first one.
    const CProfileDataYrk zweite(kopie);
    // The copy constructor is used here and assignment above, so both ways of copying are covered.
    EXPECT_EQ(zweite.GetProfilKontur(), eigene);
}

TEST(ProfilDatenTest, HolderCopiesThroughTheRuntimeClass)
{
    CProfileDataYrk y;
    profiltest::FillValidBlock(y);
    y.m_strName = "101070.00";
    y.m_KenndatenYrk.m_dMaxSpannbockabstand = 1234.0;
    y.m_Konturen.KonturAnhaengen(Rect(0, 0, 70, 64), WINDING_OUTER);

    // The holder takes a copy and leaves y to its owner, which matters because y lives on the
    // stack. The dynamic_cast succeeds only if the copy has the class of the original; a copy made
    // as plain CProfilDaten would have lost the YRK block.
    CProfilPointer h(&y);
    auto* kopie = dynamic_cast<CProfileDataYrk*>(h.GetProfil());
    ASSERT_NE(kopie, nullptr);
    EXPECT_NE(kopie, &y);
    EXPECT_EQ(kopie->m_strName, "101070.00");
    EXPECT_DOUBLE_EQ(kopie->m_KenndatenYrk.m_dMaxSpannbockabstand, 1234.0);
    EXPECT_EQ(kopie->m_Konturen.m_KonturPolygone.GetCount(), 1);

    CProfilPointer zweiter;
    // Assigning one holder to another copies the profile again, so the two do not share an object.
    zweiter = h;
    ASSERT_NE(zweiter.GetProfil(), nullptr);
    EXPECT_NE(zweiter.GetProfil(), h.GetProfil());
    // Setting the holder's own object again is safe.
    EXPECT_NE(h.SetProfil(h.GetProfil()), nullptr);
    // SetProfil was given the object that the holder itself owns, so the copy has to be complete
    // before the old one goes. The pointer is fetched again because kopie may refer to the object
    // that was replaced.
    EXPECT_DOUBLE_EQ(dynamic_cast<CProfileDataYrk*>(h.GetProfil())->m_KenndatenYrk.m_dMaxSpannbockabstand, 1234.0);

    // Assigning an empty holder empties the target. CreateProfilDaten without a source reports
    // false.
    CProfilPointer leer;
    zweiter = leer;
    EXPECT_EQ(zweiter.GetProfil(), nullptr);
    EXPECT_FALSE(zweiter.CreateProfilDaten(nullptr));
}

TEST(ProfilDatenTest, AssignmentTakesTheBlockOnlyFromItsOwnClass)
{
    CProfileDataYrk quelle;
    quelle.m_strName = "A.00";
    quelle.m_KenndatenYrk.m_dMaxSpannbockabstand = 900.0;
    CProfileDataYrk ziel;
    // Both sides are seen as the base class, so the block arrives only if the assignment looks at
    // the real class of the objects; one fixed to CProfilDaten would leave the distance at its
    // start value.
    static_cast<CProfilDaten&>(ziel) = static_cast<const CProfilDaten&>(quelle);
    EXPECT_DOUBLE_EQ(ziel.m_KenndatenYrk.m_dMaxSpannbockabstand, 900.0);

    CProfilDaten basis;
    basis.m_strName = "B.00";
    // A plain base record has no YRK block to give. The common members such as the name are taken
    // over, and the target's own block stays at 900.
    static_cast<CProfilDaten&>(ziel) = basis;
    EXPECT_EQ(ziel.m_strName, "B.00");
    EXPECT_DOUBLE_EQ(ziel.m_KenndatenYrk.m_dMaxSpannbockabstand, 900.0);  // block kept
}

// The comparison loads profiles from the database, so its tests need the manager and the database
// double of the fixture.
class ProfilVergleichTest : public profiltest::ManagerFixture {};

TEST_F(ProfilVergleichTest, ComparisonLeavesUnsavedEditsAlone)
{
    CContourPolygons datenbank;
    // The database gives the same 70 x 64 contour and the same block for any name, so differences
    // found below come from the records themselves.
    datenbank.KonturAnhaengen(Rect(0, 0, 70, 64), WINDING_OUTER);
    db_.polygons = datenbank;
    db_.fill = profiltest::FillValidBlock;

    CProfileDataYrk a;
    a.m_strName = "101070.00  ";
    a.m_Konturen.KonturAnhaengen(Rect(0, 0, 10, 10), WINDING_OUTER);  // edited, not saved
    a.m_KenndatenYrk.m_dMaxSpannbockabstand = 777.0;
    CProfileDataYrk b;
    b.m_strName = "101070.00";

    // The records differ in memory, with a 10 x 10 contour and a distance of 777 on one side only.
    // They still count as equal because the stored data is compared. The loading must happen on
    // copies, which the checks after this line establish: name with blanks, contour, distance and
    // even status 3 are as before.
    EXPECT_TRUE(a == b);  // trailing blanks do not count; polygons from the database
    EXPECT_EQ(a.m_strName, "101070.00  ");
    ASSERT_EQ(a.m_Konturen.m_KonturPolygone.GetCount(), 1);
    EXPECT_TRUE(a.m_Konturen.m_KonturPolygone.GetAt(0) == Rect(0, 0, 10, 10));
    EXPECT_DOUBLE_EQ(a.m_KenndatenYrk.m_dMaxSpannbockabstand, 777.0);
    EXPECT_EQ(a.m_nStatus, 3);

    CProfileDataYrk c;
    c.m_strName = "101070.00";
    // The description is taken from the record, so one changed text is enough to make the two
    // differ.
    c.m_Common.Description = "x";
    EXPECT_FALSE(b == c);
    CProfileDataYrk d;
    // The last character is the letter O, not a zero.
    d.m_strName = "101070.0O";
    EXPECT_FALSE(b == d);
    CProfileDataYrk gross;
    CProfileDataYrk klein;
    gross.m_strName = "ABC.00";
    klein.m_strName = "abc.00";
    // Files behave differently: LeseDatei finds abc.01 under the name ABC.01.
    EXPECT_FALSE(gross == klein);  // names compare case-sensitively
}

TEST_F(ProfilVergleichTest, RowsOfTheYrkBlock)
{
    // Collects the rows instead of showing them. The row's label is not kept, and a row marked as
    // forced would fail at once.
    struct Liste : IProfilVergleichListe {
        struct Zeile {
            unsigned id;
            std::string a, b;
        };
        std::vector<Zeile> zeilen;
        void AddCompareRow(unsigned id, const std::string&, const std::string& a, const std::string& b,
                           bool erzwungen) override
        {
            EXPECT_FALSE(erzwungen);
            zeilen.push_back({id, a, b});
        }
    } liste;
    CProfileDataYrk a;
    profiltest::FillValidBlock(a);
    // The copy is changed in one field only, so exactly one row may show two different texts.
    CProfileDataYrk b = a;
    b.m_KenndatenYrk.m_szAnlagenBez.Set("101071.05");
    ProfilVergleichZeilenYrk(liste, a, b);
    // Both the set of rows and their order are fixed, and the order is not ascending: 34054 comes
    // before 34053, and 209 stands between 103 and 104. A row inserted or moved makes the index
    // checks below point to other ids.
    const std::vector<unsigned> ids{34051, 34052, 34054, 34053, 34055, 34056, 34058, 34057, 103, 209,
                                    104,   105,   106,   107,   108,   110,   111,   112,   113};
    ASSERT_EQ(liste.zeilen.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(liste.zeilen[i].id, ids[i]);
        // One line covers both directions: row 108 must differ and the others must not.
        EXPECT_EQ(liste.zeilen[i].a != liste.zeilen[i].b, ids[i] == 108) << ids[i];
    }
    EXPECT_EQ(liste.zeilen[1].a, "64.00");
    // Index 14 is id 108, the changed designation; index 1 is id 34052 and index 18 is id 113.
    // Lengths are shown with two decimals.
    EXPECT_EQ(liste.zeilen[14].b, "101071.05");
    EXPECT_EQ(liste.zeilen[18].a, "0.00");
}

// ---- Shared YRK-layout operations ----------------------------------------------

TEST(ProfilDatenTest, OverhangDefaultsToAQuarterOfTheClampDistance)
{
    CProfileDataYrk p;
    // An overhang of 0 counts as not given, so the transfer fills it in: 2000 / 4 = 500. The value
    // goes into the YRK block as well as m_Kenndaten, so the two agree afterwards.
    p.m_KenndatenYrk.m_dMaxSpannbockabstand = 2000.0;
    p.m_KenndatenYrk.m_dMaxProfilueberstand = 0.0;
    EXPECT_TRUE(p.UebertrageKenndaten());
    EXPECT_DOUBLE_EQ(p.m_KenndatenYrk.m_dMaxProfilueberstand, 500.0);
    EXPECT_DOUBLE_EQ(p.m_Kenndaten.m_dMaxProfilueberstand, 500.0);
}

TEST(ProfilDatenTest, LayOnDesignationNeedsAPointAfterTheThirdCharacter)
{
    CProfileDataYrk p;
    std::string text = "unchanged";
    // The point is at index 1 in "0.00" and at index 2 in "12.05", which is too early; the other
    // two have none. In "1234.05" it is at index 4 and the designation is accepted.
    for (const char* bez : {"0.00", "12.05", "", "1234"}) {
        p.SetAnlagenBez(bez);
        EXPECT_FALSE(p.GetAnlagenBez(text)) << bez;
    }
    // When GetAnlagenBez answers false it leaves the caller's text as it was, so the result must
    // be checked before the text is used.
    EXPECT_EQ(text, "unchanged");
    p.SetAnlagenBez("1234.05");
    EXPECT_TRUE(p.GetAnlagenBez(text));
    EXPECT_EQ(text, "1234.05");
    // The field holds at most 50 characters; a longer text is cut without an error.
    p.SetAnlagenBez(std::string(80, 'x'));
    EXPECT_EQ(p.m_KenndatenYrk.m_szAnlagenBez.Get().size(), 50u);
}

TEST(ProfilDatenTest, ChecksOfADefaultProfile)
{
    CProfileDataYrk p;
    p.m_strName = "4711.00";
    // Within [-0.5, 300] and at most 300 wide.
    p.SetzeStandardwerte(-0.5, 0.0, 299.5, 64.0);
    // The envelope polygon gets the same rectangle as the curves, so that the envelope check has
    // nothing to object to. The cast reaches the point array through its base class.
    static_cast<CVektorArray&>(p.m_Konturen.m_HuellPolygon) = Rect(-0.5, 0, 299.5, 64);
    EXPECT_EQ(profiltest::PruefStatus(p), 0);
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_strText1, "4711.00");

    // The offset may run from -200 to 30 with both limits included. The valid values come first,
    // and the failing ones lie just outside, by 1 and by 0.5.
    const struct {
        double offsetY;
        int status;
    } faelle[] = {{-30.0, 0}, {-200.0, 0}, {30.0, 0}, {-201.0, 2}, {30.5, 2}};
    for (const auto& f : faelle) {
        p.m_KenndatenYrk.m_dMesstasterOffsetY = f.offsetY;
        EXPECT_EQ(profiltest::PruefStatus(p), f.status) << f.offsetY;
        if (f.status == 2) {
            // The caller gets the range failure's number and the profile's name.
            CHWQFehlerInfo info;
            ASSERT_TRUE(p.GetFehlerInfo(info)) << f.offsetY;
            EXPECT_EQ(info.m_FehlerDaten.m_nFehlerNr, krv::kErrProfileValueOutOfRange) << f.offsetY;
            EXPECT_EQ(info.m_FehlerDaten.m_strText1, "4711.00") << f.offsetY;
            EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nGruppe, kFehlerArtBereich);
            // The message must show the offending value with three decimals, such as "-201.000",
            // so the user can see which entry is meant.
            EXPECT_NE(p.m_FehlerInfo.m_FehlerDaten.m_strMeldung.find(krv::Format("%.3f", f.offsetY)),
                      std::string::npos);
        }
    }
    // The offset goes back into its range first; otherwise the status 2 below could still come
    // from it and not from the height of 1.5.
    p.m_KenndatenYrk.m_dMesstasterOffsetY = -30.0;
    p.m_KenndatenYrk.m_KollisionskurveMax.z = 1.5;  // collision height below 2 mm
    EXPECT_EQ(profiltest::PruefStatus(p), 2);
}

// The two corners that the side frames and checks read are corners 0 and 2 of
// the collision curve, whether the layout keeps a rectangle or a subclass
// gives a curve of its own.
TEST(ProfilDatenTest, CollisionCornersAreThoseOfTheCurve)
{
    // Supplies any list of points as the collision curve, including ones too short to have a third
    // corner.
    struct Kurve : CProfilDaten {
        CVektorArray punkte;
        void GetKollisionskurve(CVektorArray& k) const override { k = punkte; }
    };
    // Asks the same profile twice, once for the curve and once for the two corners, and demands
    // that they agree. Corners are to be had just when the curve has at least three points. The
    // result goes back to the caller, which knows whether corners were expected.
    auto ecken = [](const CProfilDaten& p) {
        CVektorArray k;
        p.GetKollisionskurve(k);
        CVektor p0, p2;
        const bool da = p.GetKollisionsecken(p0, p2);
        EXPECT_EQ(da, k.GetSize() >= 3);
        if (da && k.GetSize() >= 3) {
            EXPECT_EQ(p0, k.GetAt(0));
            EXPECT_EQ(p2, k.GetAt(2));
        }
        return da;
    };
    // The third rectangle has its minimum above its maximum, 10 against -10. The corners must
    // follow the curve in that case too, so neither side may sort the values on its own.
    const struct {
        CVektor lo, hi;
    } rechtecke[] = {{CVektor(0, 0, 0), CVektor(0, 70, 64)},
                     {CVektor(5, -12.5, 3), CVektor(9, 48.25, 81)},
                     {CVektor(0, 10, 10), CVektor(0, -10, -10)}};
    for (const auto& r : rechtecke) {
        CProfileDataYrk y;
        y.m_KenndatenYrk.m_KollisionskurveMin = r.lo;
        y.m_KenndatenYrk.m_KollisionskurveMax = r.hi;
        EXPECT_TRUE(ecken(y));
        CProfileDataZt260 z;
        z.m_KenndatenZt260.m_KollisionskurveMin = r.lo;
        z.m_KenndatenZt260.m_KollisionskurveMax = r.hi;
        EXPECT_TRUE(ecken(z));
    }
    Kurve k;
    // No points and then two points: both must be refused, and GetSeitenDaten must refuse along
    // with GetKollisionsecken.
    EXPECT_FALSE(ecken(k));
    k.punkte = CVektorArray{CVektor(0, 1, 2), CVektor(0, 3, 4)};
    EXPECT_FALSE(ecken(k));
    CVektor basis;
    double e1 = 0, e2 = 0, ax = 0, ay = 0;
    EXPECT_FALSE(k.GetSeitenDaten(3, basis, e1, e2, ax, ay));
    // The four points form no rectangle, so it shows which ones are read. Side 3 takes y = 30 from
    // corner 2, z = 2 from corner 0, and the extent 30 - 1 = 29 from both; the points with 3 and 9
    // must have no influence.
    k.punkte = CVektorArray{CVektor(1, 1, 2), CVektor(0, 3, 4), CVektor(2, 30, 44), CVektor(0, 9, 9)};
    EXPECT_TRUE(ecken(k));
    ASSERT_TRUE(k.GetSeitenDaten(3, basis, e1, e2, ax, ay));
    EXPECT_EQ(basis.y, 30.0);
    EXPECT_EQ(basis.z, 2.0);
    EXPECT_EQ(e2, 29.0);
}

TEST(ProfilDatenTest, EnvelopeCheckAllowsFiveMillimetres)
{
    const struct {
        double breite;
        bool warnung;
    } faelle[] = {{65.0, false}, {64.9, true}};
    // With a profile 70 wide, an envelope of 65 falls short by exactly 5 and passes, while 64.9
    // falls short by 5.1 and gives the warning. The warning leaves the status at 0, so code that
    // looks at the status alone does not see it.
    for (const auto& f : faelle) {
        CProfileDataYrk p;
        p.SetzeStandardwerte(0, 0, 70, 64);
        static_cast<CVektorArray&>(p.m_Konturen.m_HuellPolygon) = Rect(0, 0, f.breite, 64);
        p.m_nStatus = 0;
        p.PruefeHuellpolygon(0.0);
        EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nGruppe == kFehlerArtHuellpolygon, f.warnung) << f.breite;
        EXPECT_EQ(p.m_nStatus, 0);
        if (f.warnung) {
            EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kWarnProfileEnvelopeSmall);
            EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_strText2, "5");
        }
    }
}

TEST(ProfilDatenTest, RangeCheckIncludesItsLimits)
{
    CProfilDaten p;
    p.m_nStatus = 0;
    EXPECT_TRUE(p.WertImBereich(1.0, 1.0, 2.0, "a"));
    EXPECT_TRUE(p.WertImBereich(2.0, 1.0, 2.0, "a"));
    EXPECT_EQ(p.m_nStatus, 0);
    // nextafter gives the smallest double above 2.0, so the limits are compared without any
    // tolerance. The failure sets status, kind and number together, which is what GetFehlerInfo
    // needs.
    EXPECT_FALSE(p.WertImBereich(std::nextafter(2.0, 3.0), 1.0, 2.0, "Breite"));
    EXPECT_EQ(p.m_nStatus, 2);
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nGruppe, kFehlerArtBereich);
    EXPECT_EQ(p.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, krv::kErrProfileValueOutOfRange);
}

// ---- Geometry per machining side -------------------------------------------------

class ProfilGeometrieTest : public profiltest::ManagerFixture {
protected:
    // The base class goes first because it provides manager_. The host link is global, so the
    // previous one is kept and the fixture's manager takes its place, letting warnings end up in
    // window_ as text. The string with %1 makes the file name in a warning easy to compare.
    void SetUp() override
    {
        profiltest::ManagerFixture::SetUp();
        manager_->m_pMainWindow = &window_;
        manager_->m_StringTable[33861] = "unreadable %1";
        previousLink_ = krv::GetHostLink();
        krv::SetHostLink(manager_.get());
    }
    // The link is put back before the base class clears up, so that it does not go on pointing to
    // this fixture's manager.
    void TearDown() override
    {
        krv::SetHostLink(previousLink_);
        profiltest::ManagerFixture::TearDown();
    }
    // The texts of the message boxes posted since the last call.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& m : window_.TakeMessages())
            if (m.msg == krv::kMessageBoxRequest)
                texts.push_back(m.Text());
        return texts;
    }
    // A profile 1000 long with a section of 70 x 64 and its zero point at Y 3, Z 2. The geometry
    // tests work out their expected numbers from these.
    CProfileDataYrk Profil()
    {
        CProfileDataYrk p;
        p.SetzeStandardwerte(0.0, 0.0, 70.0, 64.0);
        p.m_KenndatenYrk.m_dProfilNullpunktY = 3.0;
        p.m_KenndatenYrk.m_dProfilNullpunktZ = 2.0;
        // Carries the zero point from the YRK block to m_Kenndaten, so it must follow the lines
        // above. The length is set afterwards, directly in the block just filled.
        p.UebertrageKenndaten();
        p.m_Kenndaten.m_dProfilLaenge = 1000.0;
        p.m_Kenndaten.m_KollisionskurveMax.x = 1000.0;
        return p;
    }
    krv::RecordingHostWindow window_;
    krv::HostLink* previousLink_ = nullptr;
};

TEST_F(ProfilGeometrieTest, SideMappingRoundTrips)
{
    CProfileDataYrk p = Profil();
    const CVektor start(123.0, 17.0, 41.0);
    // Six sides, four types and two settings for each flag give 96 combinations. GetKonturPunkt
    // maps a point to the side and GetKonturPunktMitOffset must bring it back. The three
    // coordinates differ from one another, so a swap of axes that is not undone shows up.
    for (int seite = 1; seite <= 6; ++seite)
        for (int typ = 0; typ <= 3; ++typ)
            for (bool tauschen : {false, true})
                for (bool relativ : {false, true}) {
                    CVektor v = start;
                    ASSERT_TRUE(p.GetKonturPunkt(seite, typ, tauschen, v, relativ));
                    ASSERT_TRUE(p.GetKonturPunktMitOffset(seite, typ, tauschen, v, relativ));
                    EXPECT_NEAR(v.x, start.x, 1e-9) << seite << typ << tauschen << relativ;
                    EXPECT_NEAR(v.y, start.y, 1e-9) << seite << typ << tauschen << relativ;
                    EXPECT_NEAR(v.z, start.z, 1e-9) << seite << typ << tauschen << relativ;
                }
    // A relative point is turned and mirrored as the difference of two
    // placed points is.
    const CVektor ende(200.0, 5.0, 12.0);
    for (int seite = 1; seite <= 6; ++seite)
        for (int typ = 0; typ <= 3; ++typ)
            for (bool tauschen : {false, true}) {
                // Shifts cancel out in a difference, so only the turning and mirroring is left.
                // Here d starts as (-77, 12, 29), goes through as relative, and must equal the
                // difference of the two points placed as absolute.
                CVektor a = start, b = ende, d = start - ende;
                ASSERT_TRUE(p.GetKonturPunkt(seite, typ, tauschen, a, false));
                ASSERT_TRUE(p.GetKonturPunkt(seite, typ, tauschen, b, false));
                ASSERT_TRUE(p.GetKonturPunkt(seite, typ, tauschen, d, true));
                const CVektor differenz = a - b;
                EXPECT_NEAR(d.x, differenz.x, 1e-9) << seite << typ << tauschen;
                EXPECT_NEAR(d.y, differenz.y, 1e-9) << seite << typ << tauschen;
                EXPECT_NEAR(d.z, differenz.z, 1e-9) << seite << typ << tauschen;
            }
    CVektor v = start;
    for (bool relativ : {false, true}) {
        // Sides 7 and 0 lie just outside 1 to 6, and type 4 just above 3. They must be refused for
        // relative points too, which need no shift.
        EXPECT_FALSE(p.GetKonturPunkt(7, 0, false, v, relativ));
        EXPECT_FALSE(p.GetKonturPunkt(0, 0, false, v, relativ));
        EXPECT_FALSE(p.GetKonturPunkt(1, 4, false, v, relativ));
    }
}

TEST_F(ProfilGeometrieTest, TopSideSeesThePointFromAbove)
{
    CProfileDataYrk p = Profil();
    CVektor basis;
    double e1, e2, ax, ay;
    // Side 1 lies on top, so its base is at the height of 64, with the length of 1000 and the
    // width of 70 as its extents.
    ASSERT_TRUE(p.GetSeitenDaten(1, basis, e1, e2, ax, ay));
    EXPECT_DOUBLE_EQ(basis.z, 64.0);
    EXPECT_DOUBLE_EQ(e1, 1000.0);
    EXPECT_DOUBLE_EQ(e2, 70.0);
    ASSERT_TRUE(p.GetSeitenDaten(6, basis, e1, e2, ax, ay));
    EXPECT_DOUBLE_EQ(basis.x, 1000.0);  // the end face
    EXPECT_DOUBLE_EQ(ay, -90.0);
    // Side 1, type 0: x and y stay, z counts from the top plus the zero point z.
    CVektor v(10.0, 20.0, 60.0);
    // For z this gives 60 - 64 + 2 = -2. The zero point of 3 in Y does not enter here, as y stays
    // at 20.
    ASSERT_TRUE(p.GetKonturPunkt(1, 0, false, v, false));
    EXPECT_NEAR(v.x, 10.0, 1e-9);
    EXPECT_NEAR(v.y, 20.0, 1e-9);
    EXPECT_NEAR(v.z, -2.0, 1e-9);
}

TEST_F(ProfilGeometrieTest, ReferencePointOnlyWithLayOnExtension)
{
    CProfileDataYrk p = Profil();
    // Without the extension flag the reference point is zero for any side and type, and also for
    // the sides 0 and 7 that do not exist, so callers need no check of their own.
    for (int seite = 0; seite <= 7; ++seite)
        for (int typ = 0; typ <= 3; ++typ)
            EXPECT_TRUE(p.GetBezugspunkt(seite, typ) == CVektor(0, 0, 0));
    // The flag and the drawing's size are set straight in the blocks the calculation reads, with
    // no further transfer.
    p.m_Kenndaten.m_nAnlageAlsErweiterung = 1;
    p.m_Common.DxfWidth = 60.0;
    p.m_Common.DxfHeight = 50.0;
    // a = 3, b = 2, A = 70 - 3 - 60 = 7, B = 64 - 2 - 50 = 12.
    EXPECT_TRUE(p.GetBezugspunkt(1, 0) == CVektor(0, 7, 12));
    // Type 2 takes a = 3 where type 0 takes A = 7. Side 4 puts B into y and a into z, and side 5
    // puts B into x and a into y, so the same two distances move to other axes with the side.
    EXPECT_TRUE(p.GetBezugspunkt(1, 2) == CVektor(0, 3, 12));
    EXPECT_TRUE(p.GetBezugspunkt(4, 1) == CVektor(0, 12, 3));
    EXPECT_TRUE(p.GetBezugspunkt(5, 1) == CVektor(12, 3, 0));
}

TEST_F(ProfilGeometrieTest, LayOnOverhangFromItsDrawing)
{
    // A lay-on drawing 90 wide and 20 high in the DXF folder.
    const std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n90\n21\n20\n0\nENDSEC\n0\nEOF\n";
    // The drawing is a single LINE from (0, 0) to (90, 20): codes 10 and 20 hold its start, 11 and
    // 21 its end. The file name is the designation without its ending, so "4712.00" looks for
    // 4712.dxf.
    profiltest::WriteBytes(dir_ / "Dxf" / "4712.dxf", dxf);
    CProfileDataYrk p = Profil();
    p.SetAnlagenBez("4712.00");
    EXPECT_NEAR(p.GetAnlagenUeberstand(5.0), 90.0 - (70.0 + 5.0), 1e-9);
    // At 0 the formula would give 90 - 70 = 20, but the answer must be 0: no overhang is counted
    // there.
    EXPECT_DOUBLE_EQ(p.GetAnlagenUeberstand(0.0), 0.0);
    // Turned by a quarter (fix position 1): its height counts, which does not stand out.
    p.SetAnlagenBez("4712.01");
    // Turned, 20 stands against 75, which would be negative; the overhang does not go below 0.
    EXPECT_DOUBLE_EQ(p.GetAnlagenUeberstand(5.0), 0.0);
    // A designation that is not a plain file name reads nothing.
    profiltest::WriteBytes(dir_ / "4713.dxf", dxf);
    p.SetAnlagenBez("../4713.00");
    EXPECT_DOUBLE_EQ(p.GetAnlagenUeberstand(5.0), 0.0);
    p.SetAnlagenBez("9999.00");
    EXPECT_DOUBLE_EQ(p.GetAnlagenUeberstand(5.0), 0.0);
}

// The lay-on drawing is read from the DXF folder of the settings and from
// nowhere else: not from the working directory, not from a folder that the
// designation names. A drawing that cannot be had stands out by nothing and
// is told to the user, naming the file, once until it reads again.
TEST_F(ProfilGeometrieTest, LayOnDrawingOnlyFromTheDxfFolder)
{
    // 90 wide: on a profile 70 wide it stands out by 90 - (70 + 5) at x = 5.
    const std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n90\n21\n20\n0\nENDSEC\n0\nEOF\n";
    const std::filesystem::path work = dir_ / "work";
    std::filesystem::create_directories(work);
    const std::filesystem::path dxfDir = dir_ / "Dxf";
    // One situation with the overhang and the warning it must lead to. The designations differ
    // from case to case, so a drawing already reported in one case cannot silence the next.
    struct Case {
        const char* what;
        const char* designation;
        std::string folder;                        // the DXF folder setting
        std::vector<std::filesystem::path> files;  // where drawings lie
        double overhang;
        std::string told;  // the file the warning names, none when empty
    };
    const Case cases[] = {
        {"in the folder", "4712.00", dxfDir.string(), {dxfDir / "4712.dxf"}, 15.0, ""},
        {"in the folder under another case", "4714.00", dxfDir.string(), {dxfDir / "4714.DXF"}, 15.0, ""},
        {"missing from the folder, beside the working directory",
         "4715.00",
         dxfDir.string(),
         {work / "4715.dxf"},
         0.0,
         (dxfDir / "4715.dxf").string()},
        {"no folder setting, the drawing in the working directory",
         "4716.00",
         "",
         {work / "4716.dxf"},
         0.0,
         "4716.dxf"},
        {"a designation that climbs out of the folder",
         "../4717.00",
         dxfDir.string(),
         {dir_ / "4717.dxf"},
         0.0,
         "../4717.dxf"},
    };
    // The working directory belongs to the whole process, so it is remembered here and set back
    // after the loop. While the loop runs it is the folder with the misplaced drawings, where a
    // lookup by bare name would succeed.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& f : c.files)
            profiltest::WriteBytes(f, dxf);
        manager_->m_strDirDxf = c.folder;
        CProfileDataYrk p = Profil();
        p.SetAnlagenBez(c.designation);
        // Drops messages from before, so that the next call returns only what this request has
        // caused.
        Boxes();
        EXPECT_NEAR(p.GetAnlagenUeberstand(5.0), c.overhang, 1e-9);
        const std::vector<std::string> told = Boxes();
        if (c.told.empty()) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        // The warning carries the path that was tried: the full one when a folder is set, the bare
        // "4716.dxf" when the setting is empty.
        EXPECT_EQ(told[0], "unreadable " + c.told);
        // Asked again for the next point: not told again.
        EXPECT_DOUBLE_EQ(p.GetAnlagenUeberstand(6.0), 0.0);
        EXPECT_TRUE(Boxes().empty());
    }
    std::filesystem::current_path(before);

    // A drawing that reads again is told again when it goes missing once more.
    manager_->m_strDirDxf = dxfDir.string();
    // 4715 was reported as missing in the loop. It now reads once, then is deleted, and the
    // successful read in between is what makes a new report due.
    CProfileDataYrk p = Profil();
    p.SetAnlagenBez("4715.00");
    profiltest::WriteBytes(dxfDir / "4715.dxf", dxf);
    EXPECT_NEAR(p.GetAnlagenUeberstand(5.0), 15.0, 1e-9);
    std::filesystem::remove(dxfDir / "4715.dxf");
    EXPECT_DOUBLE_EQ(p.GetAnlagenUeberstand(5.0), 0.0);
    // Covers both requests since the loop: the one that succeeded must have posted nothing.
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ProfilGeometrieTest, FewerThanThreeCollisionPointsThrow)
{
    CProfileDataYrk p;
    // Setting a curve with two points or none throws, whereas asking for corners of a curve that
    // is too short answers false, as CollisionCornersAreThoseOfTheCurve shows.
    EXPECT_THROW(p.SetKollisionskurve(CVektorArray{CVektor(), CVektor()}), krv::RangeError);
    EXPECT_THROW(p.SetHuellkurve(CVektorArray{}), krv::RangeError);
}

TEST_F(ProfilGeometrieTest, LoadFromTheDatabase)
{
    // Stands in for the database row. The zero point is set after FillValidBlock, so the helper
    // cannot overwrite it.
    db_.fill = [](CProfileDataYrk& p) {
        profiltest::FillValidBlock(p);
        p.m_KenndatenYrk.m_dProfilNullpunktY = 10.0;
        p.m_KenndatenYrk.m_dProfilNullpunktZ = 5.0;
    };
    db_.polygons.KonturAnhaengen(Rect(0, 0, 70, 64), WINDING_OUTER);
    CProfileDataYrk p;
    p.m_strName = "101070.00";
    EXPECT_TRUE(p.LadeAusDatenbank(false).ok());
    EXPECT_EQ(p.m_nStatus, 0);
    EXPECT_EQ(db_.profileCalls.load(), 1);
    // The article number is the part of the name before the point.
    EXPECT_EQ(p.m_Common.ArticleNr, "101070");
    // The polygons moved by the profile zero point.
    CProfile k;
    // The polygons go into a CProfile to get their extent. The stored rectangle starts at (0, 0),
    // so after the shift by the zero point its minimum is 10 in Y and 5 in Z.
    k.KonturenUebernehmen(p.m_Konturen.m_KonturPolygone, p.m_Konturen.m_WindingTypes);
    double a, b, c, d;
    ASSERT_TRUE(k.GetMinMax(a, b, c, d));
    EXPECT_NEAR(a, 10.0, 1e-9);
    EXPECT_NEAR(c, 5.0, 1e-9);

    // A failed load returns the error number and leaves the record at status 3, not loaded. With
    // no database access registered at all the answer is the same, so callers have one case to
    // handle.
    CProfileDataYrk q;
    q.m_strName = "101070.00";
    db_.fail = true;
    EXPECT_EQ(q.LadeAusDatenbank(false).number(), krv::kErrPartProfileUnknown);
    EXPECT_EQ(q.m_nStatus, 3);
    SetProfilDatenbankZugriff(nullptr);
    EXPECT_EQ(q.LadeAusDatenbank(false).number(), krv::kErrPartProfileUnknown);
}
