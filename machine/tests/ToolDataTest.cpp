// Tool places and tool records: identity rules, defaults per tool type, texts,
// and the archive record in every schema.

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "machine/Machine.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/ToolPlace.h"
#include "machine/ToolStockManager_Krv.h"
#include "machine/tests/ToolTestSupport.h"

using tooltest::LegacyToolArchiveWriter;
using tooltest::ReadRecord;
using tooltest::ToolBytes;
using tooltest::WriteBytes;
using tooltest::WriteRecord;

// ---- CToolPlace -----------------------------------------------------------

TEST(ToolPlaceTest, DefaultsAndValueConstructor)
{
    const CToolPlace p;
    EXPECT_EQ(p.m_nPlatzNr, -1);
    EXPECT_EQ(p.m_nStockNr, -1);
    EXPECT_EQ(p.m_nMaschine, 0);
    EXPECT_EQ(p.m_nArt, 0);
    EXPECT_TRUE(p.m_bLeer);
    EXPECT_TRUE(p.m_bGesperrt);
    EXPECT_FALSE(p.m_bExtraFlag1);
    EXPECT_FALSE(p.m_bExtraFlag2);
    // Place number -1 together with sub-number 0 names nothing, so a default place is invalid.
    EXPECT_FALSE(p.IsValid());

    // The arguments are place number, stock, machine key, sub-number and kind, in that order; all
    // are plain ints, so a swap compiles without complaint.
    CToolPlace v(3, 0, 8, 0, 1);
    v.m_nZusatz = 5;
    v.m_bLeer = false;
    v.Reset();
    EXPECT_EQ(v.m_nPlatzNr, -1);
    EXPECT_EQ(v.m_nZusatz, 0);
    EXPECT_TRUE(v.m_bLeer);
}

TEST(ToolPlaceTest, Validity)
{
    struct Case {
        int platz, stock, maschine, sub;
        bool valid;
    };
    const Case cases[] = {
        {-1, 0, 8, 5, true},   // tool without a place, found by ident
        {-1, 0, 8, 0, false},  // no place and no ident
        {0, 0, 8, 0, false},   // place number 0
        {3, -1, 8, 0, false},  // no stock
        {3, 0, 0, 0, false},   // no machine
        {3, 0, 8, 0, true},
    };
    // Stock 0 is a real stock and passes, while place number 0 and machine key 0 are refused.
    // Place number -1 passes only when the sub-number carries an ident, as in the first row.
    for (const Case& c : cases)
        EXPECT_EQ(CToolPlace(c.platz, c.stock, c.maschine, c.sub, 1).IsValid(), c.valid)
            << c.platz << " " << c.stock << " " << c.maschine << " " << c.sub;
}

TEST(ToolPlaceTest, EqualityAndOrderIgnoreKindAndFlags)
{
    CToolPlace a(3, 0, 8, 0, 1);
    CToolPlace b(3, 0, 8, 0, 2);
    b.m_bLeer = false;
    b.m_bGesperrt = false;
    b.m_nZusatz = 2;
    EXPECT_TRUE(a == b);
    // Neither place is less than the other, which agrees with a == b. Sorted containers and
    // searches need the order and the equality to match in this way.
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);

    // Machine key first, then stock, place number, sub-number.
    EXPECT_TRUE(CToolPlace(9, 5, 7, 0, 1) < CToolPlace(1, 0, 8, 0, 1));
    // The later fields point the other way on purpose of the check: place 9 in stock 0 sorts
    // before place 1 in stock 1, so the comparison has to stop at the first field that differs.
    EXPECT_TRUE(CToolPlace(9, 0, 8, 0, 1) < CToolPlace(1, 1, 8, 0, 1));
    EXPECT_TRUE(CToolPlace(1, 0, 8, 9, 1) < CToolPlace(2, 0, 8, 0, 1));
    EXPECT_TRUE(CToolPlace(-1, 0, 8, 1, 4) < CToolPlace(-1, 0, 8, 2, 4));
    EXPECT_TRUE(CToolPlace(-1, 0, 8, 2, 4).IsGreater(CToolPlace(-1, 0, 8, 1, 4)));
    // IsSamePlace leaves out the sub-number, while the equality operator includes it. Two mounted
    // tools with idents 1 and 2 therefore share the place -1 but are different keys.
    EXPECT_TRUE(CToolPlace(-1, 0, 8, 1, 4).IsSamePlace(CToolPlace(-1, 0, 8, 2, 4)));
    EXPECT_TRUE(CToolPlace(-1, 0, 8, 1, 4) != CToolPlace(-1, 0, 8, 2, 4));
}

TEST(ToolPlaceTest, LockOnlyForPlacesThatTakeOne)
{
    CToolPlace noPlace(-1, 0, 8, 3, CToolPlace::kArtNoPlace);
    // The return value tells whether the lock changed. A tool without a place keeps the lock it
    // was constructed with, even when asked to unlock.
    EXPECT_FALSE(noPlace.SetLocked(false));
    EXPECT_TRUE(noPlace.m_bGesperrt);

    // These are the kinds that take a lock: magazine, storage and mounted. Places start locked, so
    // locking again returns false and the first unlock returns true.
    for (int kind : {1, 2, 4}) {
        CToolPlace p(1, 0, 8, 0, kind);
        EXPECT_FALSE(p.SetLocked(true)) << kind;  // already locked
        EXPECT_TRUE(p.SetLocked(false)) << kind;
        EXPECT_FALSE(p.m_bGesperrt);
        EXPECT_TRUE(p.SetAvailable(true));
    }

    CToolPlace usable(2, 0, 8, 0, CToolPlace::kArtStorage);
    // IsUsablePlace asks for two things, an open lock and a fitting kind. The steps below change
    // one of them at a time.
    EXPECT_FALSE(usable.IsUsablePlace());
    usable.m_bGesperrt = false;
    EXPECT_TRUE(usable.IsUsablePlace());
    usable.m_nArt = CToolPlace::kArtNoPlace;
    EXPECT_FALSE(usable.IsUsablePlace());
    // IsStockPlaceKind accepts the no-place kind as well, so it cannot stand in for IsUsablePlace.
    EXPECT_TRUE(usable.IsStockPlaceKind());
}

TEST(ToolPlaceTest, IdentRecordTruncatesTowardZero)
{
    CToolPlace p(7, 2, 8, 11, 4);
    p.m_nZusatz = 2;
    const auto record = p.GetIdentRecord();
    // The order of the record differs from the constructor's: machine, stock, place, kind,
    // sub-number, additional number. Six ints go out as doubles.
    EXPECT_EQ(record, (std::array<double, 6>{8, 2, 7, 4, 11, 2}));

    // Each value tells truncation from another rounding: -1.7 becomes -1 where floor gives -2, and
    // 3.999 becomes 3 where rounding gives 4. NaN has no integer value and is mapped to INT_MIN.
    const double in[6] = {8.9, -1.7, 3.999, 1.2, 0.5, std::numeric_limits<double>::quiet_NaN()};
    CToolPlace q;
    q.FromIdentRecord(in);
    EXPECT_EQ(q.m_nMaschine, 8);
    EXPECT_EQ(q.m_nStockNr, -1);
    EXPECT_EQ(q.m_nPlatzNr, 3);
    EXPECT_EQ(q.m_nArt, 1);
    EXPECT_EQ(q.m_nSubNr, 0);
    EXPECT_EQ(q.m_nZusatz, INT_MIN);
    // 3e10 does not fit an int, and a plain cast of it would be undefined behaviour; TruncateToInt
    // returns INT_MIN for it.
    EXPECT_EQ(krv::TruncateToInt(3e10), INT_MIN);
    // Truncation brings this value to -2147483648, which still fits an int. The limit is written
    // as a difference because the literal 2147483648 is itself too large for an int.
    EXPECT_EQ(krv::TruncateToInt(-2147483648.5), -2147483647 - 1);
}

TEST(ToolPlaceTest, StockPlaceNumberOfOwnPlacesAndInvalidOnes)
{
    // Only the magazine kind answers with its own number here. A storage place gives -1 although
    // its number 7 is valid, and place number 0 gives -1 although the kind fits.
    EXPECT_EQ(CToolPlace(7, 0, 8, 0, CToolPlace::kArtMagazine).GetStockPlaceNr(), 7);
    EXPECT_EQ(CToolPlace(7, 0, 8, 0, CToolPlace::kArtStorage).GetStockPlaceNr(), -1);
    EXPECT_EQ(CToolPlace(0, 0, 8, 0, CToolPlace::kArtMagazine).GetStockPlaceNr(), -1);
    // A mounted tool without a machine to ask.
    EXPECT_EQ(CToolPlace(7, 0, 8, 3, CToolPlace::kArtMounted).GetStockPlaceNr(), -1);
}

// GoogleTest does not allow TEST and TEST_F under one suite name, so the tests that need the host
// fixture have a suite of their own.
class ToolPlaceHostTest : public tooltest::ToolHostTest {};

TEST_F(ToolPlaceHostTest, PlaceTextsByKind)
{
    // The kind decides the text: only a magazine place shows its number, a storage place hides its
    // 17 behind a fixed word, and a mounted tool has no text.
    EXPECT_EQ(CToolPlace(12, 0, 8, 0, 1).GetPlaceText(), "12");
    EXPECT_EQ(CToolPlace(17, 0, 8, 0, 2).GetPlaceText(), "Lager");
    EXPECT_EQ(CToolPlace(-1, 0, 8, 4, 3).GetPlaceText(), "ohne Platz");
    EXPECT_EQ(CToolPlace(-1, 0, 8, 4, 4).GetPlaceText(), "");
}

TEST_F(ToolPlaceHostTest, MountedToolFindsTheMagazinePlaceOfItsCarrier)
{
    // A double angle head on magazine place 7 carrying a disc.
    auto manager = std::make_unique<CToolStockManager_Krv>();
    auto stock = manager->CreateDefaultStock(8, 0);
    CToolData head;
    // head is a separate object filled by the call, so the changes made to it below reach the
    // stock only through UpdateTool.
    stock->GetToolDataByPlaceNr(7, head);
    // The reset keeps the tool place, so the head stays on magazine place 7 after it becomes a
    // double angle head.
    head.SetDefaultValues(CToolData::kDoppelWinkelkopf);
    CToolData disc;
    disc.SetDefaultValues(CToolData::kScheibenfraeser);
    int discIdent = 0;
    // The disc has to be added before the head is updated, because the stock hands out the ident
    // by which the head refers to it.
    ASSERT_TRUE(stock->AddMountedTool(disc, discIdent));
    head.m_nWz1IdentNr = discIdent;
    stock->UpdateTool(head);
    // The stock moves into the manager and the local pointer is empty from here on, so all changes
    // to the stock come first.
    manager->m_StockList.push_back(std::move(stock));

    CMachine machine;
    machine.SetToolStockManager(std::move(manager));
    CSaveMachine proxy(&machine);
    // The lookup of a carrier goes from the access object through this proxy to the machine and
    // its stocks. A mounted place holds only an ident, so without this link it gets -1.
    access_->m_pSaveMachine = &proxy;
    EXPECT_EQ(CToolPlace(-1, 0, 8, discIdent, CToolPlace::kArtMounted).GetStockPlaceNr(), 7);
    // No carrier holds that ident; an unknown stock; another machine key.
    EXPECT_EQ(CToolPlace(-1, 0, 8, 77, CToolPlace::kArtMounted).GetStockPlaceNr(), -1);
    EXPECT_EQ(CToolPlace(-1, 4, 8, discIdent, CToolPlace::kArtMounted).GetStockPlaceNr(), -1);
    EXPECT_EQ(CToolPlace(-1, 0, 7, discIdent, CToolPlace::kArtMounted).GetStockPlaceNr(), -1);
    // The proxy and the machine are locals and end with this test, so the pointer to the proxy
    // must be taken back first. The checks since it was set are all EXPECT, which do not leave the
    // test early.
    access_->m_pSaveMachine = nullptr;
}

TEST(ToolPlaceArchiveTest, GoldenRecordOfSchema11)
{
    CToolPlace p(12, 0, 8, 99, CToolPlace::kArtMagazine);
    p.m_bLeer = false;
    p.m_bGesperrt = true;
    p.m_bExtraFlag1 = false;
    p.m_bExtraFlag2 = true;
    ToolBytes expected;
    // After the class tag come place, stock, machine and kind as four ints, then one byte each for
    // empty, locked and the two extra flags. The flags alternate 0, 1, 0, 1, so swapping
    // neighbours would show.
    expected.NewClass(11, "CToolPlace").I32(12).I32(0).I32(8).I32(1).U8(0).U8(1).U8(0).U8(1);
    EXPECT_EQ(WriteRecord(p), expected.Bytes());

    // The sub-number is not stored.
    const CToolPlace back = ReadRecord<CToolPlace>(expected.Bytes());
    // The place was written with sub-number 99, but the record has no room for it, so reading
    // gives the default 0.
    EXPECT_EQ(back.m_nSubNr, 0);
    EXPECT_EQ(back.m_nArt, 1);
    EXPECT_FALSE(back.m_bLeer);
    EXPECT_TRUE(back.m_bExtraFlag2);
}

TEST(ToolPlaceArchiveTest, OlderSchemas)
{
    // Schema 3: the three numbers only; kind 0, empty and locked.
    ToolBytes s3;
    // The record ends after the machine key. Asking for a kind or a flag here would run past the
    // last byte, so the reader has to go by the schema in the tag.
    s3.NewClass(3, "CToolPlace").I32(5).I32(2).I32(8);
    const CToolPlace p3 = ReadRecord<CToolPlace>(s3.Bytes());
    EXPECT_EQ(p3.m_nPlatzNr, 5);
    EXPECT_EQ(p3.m_nStockNr, 2);
    EXPECT_EQ(p3.m_nMaschine, 8);
    EXPECT_EQ(p3.m_nArt, 0);
    EXPECT_TRUE(p3.m_bLeer);
    EXPECT_TRUE(p3.m_bGesperrt);
    // Place number 5 is valid, but kind 0 is not the magazine kind, so a place from such an old
    // record has no magazine number.
    EXPECT_EQ(p3.GetStockPlaceNr(), -1);

    // Schema 7: kind and three flags, no fourth flag.
    ToolBytes s7;
    // The two zero bytes open the lock and mark the place as occupied, the opposite of the
    // constructor's values. This shows that they are read and not just left at their defaults.
    s7.NewClass(7, "CToolPlace").I32(5).I32(2).I32(8).I32(2).U8(0).U8(0).U8(1);
    const CToolPlace p7 = ReadRecord<CToolPlace>(s7.Bytes());
    EXPECT_EQ(p7.m_nArt, 2);
    EXPECT_FALSE(p7.m_bLeer);
    EXPECT_FALSE(p7.m_bGesperrt);
    EXPECT_TRUE(p7.m_bExtraFlag1);
    EXPECT_FALSE(p7.m_bExtraFlag2);

    // Schema 8 has the fourth flag.
    ToolBytes s8;
    s8.NewClass(8, "CToolPlace").I32(5).I32(2).I32(8).I32(2).U8(0).U8(0).U8(1).U8(1);
    EXPECT_TRUE(ReadRecord<CToolPlace>(s8.Bytes()).m_bExtraFlag2);
}

TEST(ToolPlaceArchiveTest, PlaceArrayAndBadTags)
{
    CToolPlaceArray places{CToolPlace(1, 0, 8, 0, 1), CToolPlace(2, 0, 8, 0, 2)};
    const auto bytes = WriteBytes([&](CArchive& ar) { krv::SerializeToolPlaces(ar, places); });
    ToolBytes expected;
    // The array starts with a 16-bit count. The first place brings the class name and its schema;
    // the second refers back to that class by its index 1 and does not repeat the name.
    expected.U16(2)
        .NewClass(11, "CToolPlace")
        .I32(1)
        .I32(0)
        .I32(8)
        .I32(1)
        .U8(1)
        .U8(1)
        .U8(0)
        .U8(0)
        .ClassRef(1)
        .I32(2)
        .I32(0)
        .I32(8)
        .I32(2)
        .U8(1)
        .U8(1)
        .U8(0)
        .U8(0);
    EXPECT_EQ(bytes, expected.Bytes());
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    CToolPlaceArray back;
    krv::SerializeToolPlaces(ar, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].m_nArt, 2);

    // A tool record's tag where a place is expected.
    ToolBytes wrong;
    // The three ints would fit a place, so only the class name in the tag gives the mismatch away.
    wrong.NewClass(11, "CToolData").I32(1).I32(0).I32(8);
    EXPECT_THROW(ReadRecord<CToolPlace>(wrong.Bytes()), CArchiveException);
}

// ---- CToolData: defaults and texts ------------------------------------------

TEST(ToolDataTest, ConstructedDefaults)
{
    const CToolData t;
    EXPECT_EQ(t.m_nWzTyp, 0);
    EXPECT_EQ(t.m_dVorschubFaktor, 1.0);
    // This default matters when old files are read: records below schema 11 do not hold the flag,
    // so it stays true for them.
    EXPECT_TRUE(t.m_bExtra2);
    EXPECT_FALSE(t.m_bHauptfixlage);
    EXPECT_FALSE(t.IsDefined());
    EXPECT_TRUE(t.m_ToolPlace.m_bLeer);
    EXPECT_EQ(t.m_PreDrillData.m_nPreDrillMode, 0);
    EXPECT_EQ(t.m_PreDrillData.m_PreDrillPlace.m_nPlatzNr, -1);
}

class ToolDataHostTest : public tooltest::ToolHostTest {};

TEST_F(ToolDataHostTest, DefaultsOfEachToolType)
{
    struct Case {
        int type;
        double laenge1, radius1, schneidenbreite, vorschubBohren, vorschubFraesen, drehzahl, spitze;
    };
    // The numbers are compared exactly, not within a tolerance, so a default has to be the very
    // same double as the literal in its row.
    const Case cases[] = {
        {1, 170, 1.6, 0, 1.8, 0, 15000, 2.0},  {2, 170, 4.0, 10, 0.8, 1.6, 15000, 2.0},
        {3, 170, 2.0, 0, 1.7, 0, 15000, 0.8},  {4, 113.25, 100, 3.5, 0, 1.8, 5000, 0},
        {5, 170, 2.5, 0, 0.3382, 0, 445, 6.5}, {6, 150, 25, 12, 0, 1.6, 15000, 0},
        {7, 150, 25, 15, 0, 1.0, 13500, 0},    {8, 170, 4.0, 0, 0, 1.5, 0, 0},
        {9, 170, 2.0, 10, 0.8, 1.6, 15000, 2}, {10, 0, 0, 0, 0, 0, 0, 0},
        {11, 170, 2.1, 0, 1.7, 0, 15000, 1.0}, {12, 160, 15, 15, 0.8, 0, 10000, 0},
    };
    for (const Case& c : cases) {
        CToolData t;
        // SetDefaultValues returns true for the types 1 to 12 and also fills the fields common to
        // all of them, which the checks after the table's columns cover.
        ASSERT_TRUE(t.SetDefaultValues(c.type)) << c.type;
        EXPECT_EQ(t.m_nWzTyp, c.type);
        EXPECT_EQ(t.m_dLaenge1, c.laenge1) << c.type;
        EXPECT_EQ(t.m_dRadius1, c.radius1) << c.type;
        EXPECT_EQ(t.m_dSchneidenbreite, c.schneidenbreite) << c.type;
        EXPECT_EQ(t.m_dVorschubBohren, c.vorschubBohren) << c.type;
        EXPECT_EQ(t.m_dVorschubFraesen, c.vorschubFraesen) << c.type;
        EXPECT_EQ(t.m_dDrehzahl, c.drehzahl) << c.type;
        EXPECT_EQ(t.m_dSpitzenlaenge, c.spitze) << c.type;
        // The common reset.
        EXPECT_TRUE(t.IsDefined());
        EXPECT_FALSE(t.m_ToolPlace.m_bLeer);
        EXPECT_EQ(t.m_strHalterName, "kein Halter");
        EXPECT_EQ(t.m_nExtra5, 10);
        EXPECT_EQ(t.m_nExtra6, 1);
        EXPECT_EQ(t.m_nExtra7, c.type == 4 ? 1 : 0);
        // The double angle head, type 10, replaces the common holder size of 110 by 25 with its
        // own.
        EXPECT_EQ(t.m_dHalterLaenge, c.type == 10 ? 185.5 : 110.0);
        EXPECT_EQ(t.m_dHalterRadius, c.type == 10 ? 66.0 : 25.0);
        // Disc cutters follow UseOnlyMainFixPosition, false for this machine.
        EXPECT_EQ(t.m_bHauptfixlage, c.type != 4) << c.type;
    }

    CToolData tap;
    // The tap's values hang together: size 5 less pitch 0.8 is the core hole 4.2, and speed 445
    // times pitch 0.8 times factor 0.95 is 338.2, a thousand times the drilling feed 0.3382 in the
    // table. Changing one of them alone breaks this relation.
    tap.SetDefaultValues(5);
    EXPECT_EQ(tap.m_dGewindegroesse, 5.0);
    EXPECT_EQ(tap.m_dKernloch, 4.2);
    EXPECT_EQ(tap.m_dSteigung, 0.8);
    EXPECT_EQ(tap.m_dVorschubFaktor, 0.95);
    EXPECT_EQ(tap.m_nRichtung, 1);
    EXPECT_EQ(tap.m_nGewindeart, 1);

    CToolData head;
    head.SetDefaultValues(10);
    EXPECT_EQ(head.m_strArtikelNr, "704639");
    EXPECT_EQ(head.m_dWz1Versatz_X, 66.0);
    EXPECT_EQ(head.m_dWz1Versatz_Z, 150.0);
    EXPECT_EQ(head.m_dWz2Versatz_X, 63.0);
    EXPECT_EQ(head.m_dWz2Versatz_Z, 150.0);

    CToolData step;
    step.SetDefaultValues(9);
    EXPECT_EQ(step.m_dStufe1, 15.0);
    EXPECT_EQ(step.m_dStufe2, 1.0);
    EXPECT_EQ(step.m_dStufe3, 3.0);
    CToolData form;
    form.SetDefaultValues(7);
    EXPECT_EQ(form.m_strArtikelNr, "630517");
    CToolData sink;
    sink.SetDefaultValues(12);
    EXPECT_EQ(sink.m_dWinkel, 90.0);
    EXPECT_EQ(sink.m_dRadius3, 2.0);
}

TEST_F(ToolDataHostTest, ResetKeepsIdentFlagsThreadValuesAndLaterFields)
{
    CToolData t;
    // The flag, ident, place, pre-drill mode and later fields get values other than their
    // defaults, so a reset that touched them would be noticed.
    t.m_nFlags = CToolData::kLegacyFlag5;
    t.m_nIdentNr = 17;
    t.m_ToolPlace = CToolPlace(4, 0, 8, 0, 1);
    t.m_ToolPlace.m_bGesperrt = false;
    t.m_PreDrillData.m_nPreDrillMode = 2;
    t.m_dExtra15 = 4.5;
    t.m_bExtra2 = false;
    ASSERT_TRUE(t.SetDefaultValues(11));
    // Type 11 drills and cuts threads, and its thread-cutting speed and feed are kept in fields
    // apart from the drilling values. They equal the plain tap's 445 and 0.3382.
    EXPECT_EQ(t.m_dGewindeDrehzahl, 445.0);
    EXPECT_EQ(t.m_dGewindeVorschub, 0.3382);

    // A later reset to another type keeps the thread-cutting values.
    t.m_dWinkel = 33.0;
    t.m_strArtikelNr = "x";
    ASSERT_TRUE(t.SetDefaultValues(1));
    // Type 1 does not set the thread values, and the common reset does not clear them, so what
    // type 11 left is still there. The angle and the article number, in contrast, are cleared.
    EXPECT_EQ(t.m_dGewindeDrehzahl, 445.0);
    EXPECT_EQ(t.m_dGewindeVorschub, 0.3382);
    EXPECT_EQ(t.m_dWinkel, 0.0);
    EXPECT_EQ(t.m_strArtikelNr, "");
    EXPECT_EQ(t.m_dStufe3, 0.0);
    EXPECT_EQ(t.m_nIdentNr, 17);
    // The reset adds the defined bit to the flags already there; an assignment would lose the
    // legacy bit.
    EXPECT_EQ(t.m_nFlags, CToolData::kLegacyFlag5 | CToolData::kFlagDefined);
    EXPECT_EQ(t.m_ToolPlace.m_nPlatzNr, 4);
    EXPECT_FALSE(t.m_ToolPlace.m_bGesperrt);
    EXPECT_EQ(t.m_PreDrillData.m_nPreDrillMode, 2);
    EXPECT_EQ(t.m_dExtra15, 4.5);
    EXPECT_FALSE(t.m_bExtra2);

    // An unknown type still resets and keeps the code as given.
    EXPECT_FALSE(t.SetDefaultValues(13));
    EXPECT_EQ(t.m_nWzTyp, 13);
    EXPECT_EQ(t.m_dLaenge1, 0.0);
    // The holder size comes from the common part, which runs for an unknown type too. The length,
    // set per type, stays 0.
    EXPECT_EQ(t.m_dHalterLaenge, 110.0);
    EXPECT_FALSE(t.SetDefaultValues(0));
}

TEST_F(ToolDataHostTest, Texts)
{
    auto tool = [](int type) {
        CToolData t;
        t.SetDefaultValues(type);
        return t;
    };
    CToolData tap = tool(5);
    EXPECT_EQ(tap.GetDiameterText(), "M5");
    tap.m_dGewindegroesse = 10.0;
    EXPECT_EQ(tap.GetDiameterText(), "M10");
    EXPECT_EQ(tap.GetThreadSizeText(), "M10");
    // The size is cut to a whole number and not rounded: 8.9 gives M8, not M9.
    tap.m_dGewindegroesse = 8.9;
    EXPECT_EQ(tap.GetDiameterText(), "M8");
    EXPECT_EQ(tap.GetThreadSizeText(), "M8");
    tap.m_dGewindegroesse = 7.0;
    // GetThreadSizeText knows a fixed set of sizes, and 7 is not among them, so the text is empty.
    EXPECT_EQ(tap.GetThreadSizeText(), "");
    EXPECT_EQ(tool(11).GetDiameterText(), "M5");

    // The text shows the diameter, twice the radius 1.6, padded to six characters with two
    // decimals. The cutting width below takes five characters and one decimal.
    EXPECT_EQ(tool(1).GetDiameterText(), "  3.20 mm");
    EXPECT_EQ(tool(1).GetLengthText(), "170.00 mm");
    EXPECT_EQ(tool(1).GetCuttingWidthText(), "");
    EXPECT_EQ(tool(4).GetCuttingWidthText(), "  3.5 mm");
    EXPECT_EQ(tool(4).GetCuttingLengthText(), "  3.5 mm");
    // Type 8 has radius 4.0 and length 170 by default and still shows neither, so the type and not
    // the value decides whether there is a text.
    EXPECT_EQ(tool(8).GetDiameterText(), "");
    EXPECT_EQ(tool(8).GetLengthText(), "");
    EXPECT_EQ(tool(10).GetDiameterText(), "");
    EXPECT_EQ(CToolData().GetDiameterText(), "");

    EXPECT_EQ(tap.GetDirectionText(), "rechts");
    tap.m_nRichtung = 2;
    // For a tap GetMaterialText returns the direction word as well: 1 is "rechts", 2 is "links",
    // and another number gives an empty text.
    EXPECT_EQ(tap.GetMaterialText(), "links");
    tap.m_nRichtung = 3;
    EXPECT_EQ(tap.GetDirectionText(), "");

    EXPECT_EQ(tool(1).GetTypName(), "Bohrer");
    EXPECT_EQ(GetToolTypeName(0), "");
    EXPECT_EQ(GetToolTypeName(13), "");
}

TEST(ToolDataTest, ScriptWordsOfToolTypes)
{
    EXPECT_EQ(FindToolTypeByScriptWord("Bohrer"), 1);
    // The escape stands for the umlaut as one byte in Latin-1, not as two bytes in UTF-8. It ends
    // before the s, which is no hex digit; a following letter from a to f would be swallowed.
    EXPECT_EQ(FindToolTypeByScriptWord("fr\xE4ser"), 2);
    // This word begins with the whole word of type 7, so the search must compare complete words
    // and not beginnings.
    EXPECT_EQ(FindToolTypeByScriptWord("Formfr\xE4ser AK"), 6);
    EXPECT_EQ(FindToolTypeByScriptWord("Formfr\xE4ser"), 7);
    EXPECT_EQ(FindToolTypeByScriptWord("Kombi-Gewindebohrer"), 11);
    EXPECT_EQ(FindToolTypeByScriptWord("Senker"), 12);
    // 0 means that the word is unknown. It is not one of the tool types 1 to 12, so it cannot be
    // taken for a match.
    EXPECT_EQ(FindToolTypeByScriptWord("Dorn"), 0);
    EXPECT_EQ(GetToolTypeScriptWord(8), "");
    EXPECT_EQ(GetToolTypeScriptWord(4), "Scheibenfr\xE4ser");
}

TEST(ToolDataTest, UsableLengthAndLargestRadius)
{
    CToolData drill;
    drill.SetDefaultValues(1);
    // The drill's 60 equals its default length 170 less the holder length 110.
    EXPECT_DOUBLE_EQ(drill.GetUsableLength(1), 60.0);
    CToolData step;
    step.SetDefaultValues(3);
    EXPECT_DOUBLE_EQ(step.GetUsableLength(3), 20.0);
    // The argument chooses the calculation, not the tool's own type: the same tool of type 3 gives
    // 20, 2259 or 0 depending on the type asked for.
    EXPECT_EQ(step.GetUsableLength(11), 2259.0);
    EXPECT_EQ(step.GetUsableLength(4), 0.0);
    EXPECT_EQ(step.GetUsableLength(12), 0.0);

    CToolData t;
    t.m_dRadius1 = 1;
    t.m_dRadius2 = 2;
    t.m_dRadius3 = 3;
    t.m_dHalterRadius = 4;
    t.m_dRadius4 = 5;
    // The holder radius takes part in the maximum. With radius 4 at 0 the result is the holder's 4
    // and not the largest cutting radius 3.
    EXPECT_EQ(t.GetMaxRadius(), 5.0);
    t.m_dRadius4 = 0;
    EXPECT_EQ(t.GetMaxRadius(), 4.0);
    // The values 8, 32 and 64 are the bits 3, 5 and 6, the numbers in the names of the queries.
    // None of them is the defined bit, so IsDefined stays false.
    t.m_nFlags = 8 | 32 | 64;
    EXPECT_FALSE(t.IsDefined());
    EXPECT_TRUE(t.HasLegacyFlag3());
    EXPECT_TRUE(t.HasLegacyFlag5());
    EXPECT_TRUE(t.HasLegacyFlag6());
}

// ---- CToolData: archive record ----------------------------------------------

namespace {

// A record with a distinct value in every field.
CToolData DistinctTool()
{
    CToolData t;
    // The sub-number has to be 0: the record does not store it, so another value on a magazine
    // place would be lost in a round trip.
    t.m_ToolPlace = CToolPlace(3, 0, 8, 0, CToolPlace::kArtMagazine);
    t.m_ToolPlace.m_bLeer = false;
    t.m_ToolPlace.m_bGesperrt = false;
    double d = 1.0;
    int n = 100;
    // The values run 2.25, 3.5, 4.75 and so on, quarters that a double holds exactly. Since no two
    // are equal, two fields swapped in the record change its bytes; a number field added to the
    // record belongs in this list too.
    for (double* f :
         {&t.m_dExtra1,       &t.m_dExtra2,          &t.m_dLaenge1,         &t.m_dLaenge2,         &t.m_dRadius1,
          &t.m_dRadius2,      &t.m_dSchneidenbreite, &t.m_dVorschubBohren,  &t.m_dVorschubFraesen, &t.m_dDrehzahl,
          &t.m_dHalterLaenge, &t.m_dHalterRadius,    &t.m_dGewindegroesse,  &t.m_dExtra3,          &t.m_dExtra4,
          &t.m_dExtra5,       &t.m_dExtra6,          &t.m_dExtra7,          &t.m_dExtra8,          &t.m_dKernloch,
          &t.m_dSteigung,     &t.m_dVorschubFaktor,  &t.m_dExtra9,          &t.m_dLaenge3,         &t.m_dRadius3,
          &t.m_dExtra10,      &t.m_dRadius4,         &t.m_dWinkel,          &t.m_dSpitzenlaenge,   &t.m_dStufe1,
          &t.m_dStufe2,       &t.m_dStufe3,          &t.m_dExtra14,         &t.m_dScheibe1,        &t.m_dScheibe2,
          &t.m_dWz1Versatz_X, &t.m_dWz1Versatz_Y,    &t.m_dWz1Versatz_Z,    &t.m_dWz2Versatz_X,    &t.m_dWz2Versatz_Y,
          &t.m_dWz2Versatz_Z, &t.m_dGewindeDrehzahl, &t.m_dGewindeVorschub, &t.m_dExtra15})
        *f = (d += 1.25);
    for (int* f : {&t.m_nExtra1,   &t.m_nExtra2,     &t.m_nExtra3,     &t.m_nExtra4,  &t.m_nGewindeart,
                   &t.m_nRichtung, &t.m_nExtra5,     &t.m_nExtra6,     &t.m_nExtra7,  &t.m_nAufDoppelWinkelkopf,
                   &t.m_nExtra8,   &t.m_nExtra9,     &t.m_nExtra10,    &t.m_nExtra11, &t.m_nExtra12,
                   &t.m_nExtra13,  &t.m_nWz1IdentNr, &t.m_nWz2IdentNr, &t.m_nExtra14, &t.m_nExtra15})
        *f = ++n;
    // The golden record repeats these three as the literals 1, 2 and 3. Type 2 also matters to the
    // schema test, where the upgrade must not treat the tool as a form cutter.
    t.m_nFlags = 1;
    t.m_nWzTyp = 2;
    t.m_nIdentNr = 3;
    t.m_strHalterName = "HSK63";
    t.m_strZusatz = "Zusatz \xE4";
    t.m_strFormText = "Form";
    t.m_strArtikelNr = "A-1";
    t.m_bHauptfixlage = true;
    t.m_bExtra1 = true;
    t.m_bExtra2 = false;
    t.m_PreDrillData.m_PreDrillPlace = CToolPlace(5, 0, 8, 0, 1);
    t.m_PreDrillData.m_nPreDrillMode = 2;
    t.m_PreDrillData.m_dPreDrillWert1 = 6.5;
    t.m_PreDrillData.m_dPreDrillWert2 = -1.5;
    return t;
}

void ExpectSameTool(const CToolData& a, const CToolData& b)
{
    // Comparing the written records covers each stored field without naming it. The sub-number is
    // not part of the record and needs its own check.
    EXPECT_EQ(WriteRecord(a), WriteRecord(b));
    EXPECT_EQ(a.m_ToolPlace.m_nSubNr, b.m_ToolPlace.m_nSubNr);
}

}  // namespace

TEST(ToolDataArchiveTest, GoldenRecordOfSchema11)
{
    const CToolData t = DistinctTool();
    ToolBytes e;
    // The place comes first, before the tool's own class tag, and has a tag and schema of its own.
    e.NewClass(11, "CToolPlace").I32(3).I32(0).I32(8).I32(1).U8(0).U8(0).U8(0).U8(0);
    e.NewClass(11, "CToolData");
    e.F64(t.m_dExtra1).F64(t.m_dExtra2).I32(t.m_nExtra1).I32(t.m_nExtra2).I32(t.m_nExtra3).I32(1);
    e.F64(t.m_dLaenge1).F64(t.m_dLaenge2).F64(t.m_dRadius1).F64(t.m_dRadius2).F64(t.m_dSchneidenbreite);
    e.F64(t.m_dVorschubBohren).F64(t.m_dVorschubFraesen).F64(t.m_dDrehzahl).F64(t.m_dHalterLaenge);
    e.F64(t.m_dHalterRadius).I32(2).Str("HSK63").I32(t.m_nExtra4).I32(t.m_nGewindeart);
    e.F64(t.m_dGewindegroesse).I32(t.m_nRichtung).I32(t.m_nExtra5).I32(t.m_nExtra6).I32(t.m_nExtra7);
    e.I32(t.m_nAufDoppelWinkelkopf).I32(t.m_nExtra8);
    e.F64(t.m_dExtra3).F64(t.m_dExtra4).F64(t.m_dExtra5).F64(t.m_dExtra6).F64(t.m_dExtra7).F64(t.m_dExtra8);
    e.Str("Zusatz \xE4").F64(t.m_dKernloch).F64(t.m_dSteigung).F64(t.m_dVorschubFaktor).I32(t.m_nExtra9);
    e.F64(t.m_dExtra9).F64(t.m_dLaenge3).F64(t.m_dRadius3).Str("Form").F64(t.m_dExtra10).F64(t.m_dRadius4);
    e.F64(t.m_dWinkel).F64(t.m_dSpitzenlaenge);
    // From here on each schema's fields follow those of the schema before it, so a reader can stop
    // where the stored schema ends. The numbers at the line ends name the schema that brought the
    // fields.
    e.F64(t.m_dStufe1).F64(t.m_dStufe2).F64(t.m_dStufe3);                                         // schema 2
    e.I32(t.m_nExtra10).I32(t.m_nExtra11).I32(t.m_nExtra12).F64(t.m_dExtra14).I32(t.m_nExtra13);  // 3
    e.U8(1).Str("A-1").F64(t.m_dScheibe1).F64(t.m_dScheibe2).I32(3).I32(t.m_nWz1IdentNr);         // 4
    e.F64(t.m_dWz1Versatz_X).F64(t.m_dWz1Versatz_Y).F64(t.m_dWz1Versatz_Z).I32(t.m_nWz2IdentNr);
    e.F64(t.m_dWz2Versatz_X).F64(t.m_dWz2Versatz_Y).F64(t.m_dWz2Versatz_Z);
    e.F64(t.m_dGewindeDrehzahl).F64(t.m_dGewindeVorschub);              // 6
    // CToolPlace was the first class in the archive, so this second place refers to index 1 and
    // carries no name. It was left empty and locked, hence the bytes 1, 1, 0, 0.
    e.ClassRef(1).I32(5).I32(0).I32(8).I32(1).U8(1).U8(1).U8(0).U8(0);  // 7
    // The pre-drilling data count their schema on their own, starting at 1, independent of the
    // tool's 11.
    e.NewClass(1, "CPreDrillData").I32(2).F64(6.5).F64(-1.5);
    e.F64(t.m_dExtra15).U8(1);              // 9
    e.I32(t.m_nExtra14).I32(t.m_nExtra15);  // 10
    e.U8(0);                                // 11
    EXPECT_EQ(WriteRecord(t), e.Bytes());
    // The record is read from the expected bytes, not from the writer's output, so reading is
    // checked against the format itself.
    ExpectSameTool(ReadRecord<CToolData>(e.Bytes()), t);
}

TEST(ToolDataArchiveTest, EverySchemaReadsItsFieldsAndKeepsTheRest)
{
    const CToolData source = DistinctTool();
    for (unsigned schema = 1; schema <= 11; ++schema) {
        SCOPED_TRACE(schema);
        const auto bytes = WriteBytes([&](CArchive& ar) { LegacyToolArchiveWriter(ar, schema).Tool(source); });
        if (schema == 11) {
            EXPECT_EQ(bytes, WriteRecord(source));  // the fixture writer agrees with the module's
        }
        const CToolData read = ReadRecord<CToolData>(bytes);
        // A new tool supplies the expected value of each field that a schema does not hold, so the
        // test follows a change of the defaults.
        const CToolData fresh;
        EXPECT_EQ(read.m_dSpitzenlaenge, source.m_dSpitzenlaenge);
        EXPECT_EQ(read.m_strFormText, source.m_strFormText);
        // At schema 1 the steps are missing and the default must remain; from schema 2 on the
        // source's value must arrive. The checks below follow the same pattern with their own
        // limits.
        EXPECT_EQ(read.m_dStufe2, schema >= 2 ? source.m_dStufe2 : fresh.m_dStufe2);
        EXPECT_EQ(read.m_nExtra13, schema >= 3 ? source.m_nExtra13 : fresh.m_nExtra13);
        EXPECT_EQ(read.m_dExtra14, schema >= 3 ? source.m_dExtra14 : fresh.m_dExtra14);
        if (schema >= 4) {
            EXPECT_EQ(read.m_strArtikelNr, source.m_strArtikelNr);
            EXPECT_EQ(read.m_nIdentNr, source.m_nIdentNr);
            EXPECT_EQ(read.m_dWz2Versatz_Z, source.m_dWz2Versatz_Z);
            EXPECT_EQ(read.m_ToolPlace.m_nArt, source.m_ToolPlace.m_nArt);
        } else {
            // The upgrade: main fix position, idents and mounted offsets 0.
            EXPECT_TRUE(read.m_bHauptfixlage);
            EXPECT_EQ(read.m_strArtikelNr, "");  // type 2, not a form cutter
            EXPECT_EQ(read.m_nIdentNr, 0);
            EXPECT_EQ(read.m_nWz1IdentNr, 0);
            EXPECT_EQ(read.m_dWz1Versatz_X, 0.0);
            EXPECT_EQ(read.m_ToolPlace.m_nArt, 0);
        }
        EXPECT_EQ(read.m_dGewindeVorschub, schema >= 6 ? source.m_dGewindeVorschub : fresh.m_dGewindeVorschub);
        EXPECT_EQ(read.m_PreDrillData.m_nPreDrillMode,
                  schema >= 7 ? source.m_PreDrillData.m_nPreDrillMode : fresh.m_PreDrillData.m_nPreDrillMode);
        EXPECT_EQ(read.m_ToolPlace.m_bExtraFlag2, false);
        EXPECT_EQ(read.m_dExtra15, schema >= 9 ? source.m_dExtra15 : fresh.m_dExtra15);
        EXPECT_EQ(read.m_bExtra1, schema >= 9 ? source.m_bExtra1 : fresh.m_bExtra1);
        EXPECT_EQ(read.m_nExtra15, schema >= 10 ? source.m_nExtra15 : fresh.m_nExtra15);
        // The default is true and the source holds false, so the result turns from true at schema
        // 10 to false at schema 11.
        EXPECT_EQ(read.m_bExtra2, schema >= 11 ? source.m_bExtra2 : fresh.m_bExtra2);
    }
}

TEST(ToolDataArchiveTest, Schema3UpgradeOfFormCuttersAndDiscs)
{
    // Golden schema-3 record of a form cutter, written by hand: its form text
    // becomes the article number.
    ToolBytes form;
    // A place of schema 3 has no kind and no flags, so the tool's tag follows directly after its
    // three ints.
    form.NewClass(3, "CToolPlace").I32(2).I32(0).I32(8).NewClass(3, "CToolData");
    form.F64(0).F64(0).I32(0).I32(0).I32(0).I32(1);                           // spares, flags
    form.F64(150).F64(0).F64(25).F64(10).F64(15).F64(0).F64(1.0).F64(13500);  // lengths .. speed
    // After the holder's length and radius comes tool type 7, the form cutter, which decides how
    // the upgrade treats the form text further down.
    form.F64(110).F64(25).I32(7).Str("kein Halter").I32(0).I32(0).F64(0).I32(0);
    form.I32(10).I32(1).I32(0).I32(0).I32(0);
    for (int i = 0; i < 6; ++i)
        form.F64(0);
    // The texts and numbers up to the form text must keep this exact order: there are no field
    // names in the record, so one value too few shifts all that follow.
    form.Str("").F64(0).F64(0).F64(1.0).I32(0).F64(0).F64(0).F64(0).Str("630999");
    form.F64(0).F64(0).F64(0).F64(0);         // extra 10, radius 4, angle, tip length
    form.F64(0).F64(0).F64(0);                // steps (schema 2)
    form.I32(0).I32(0).I32(0).F64(0).I32(0);  // schema 3
    const CToolData f = ReadRecord<CToolData>(form.Bytes());
    EXPECT_EQ(f.m_nWzTyp, 7);
    // The upgrade copies the form text into the article number and leaves the original in place.
    EXPECT_EQ(f.m_strFormText, "630999");
    EXPECT_EQ(f.m_strArtikelNr, "630999");
    EXPECT_TRUE(f.m_bHauptfixlage);
    EXPECT_EQ(f.m_ToolPlace.m_nPlatzNr, 2);

    // A default disc cutter of a schema-3 file: disc values from its sizes.
    CToolData disc;
    disc.SetDefaultValues(4);
    // Schema 3 has no fields for the disc values, so whatever the tool held there is not written
    // and the reader has to work them out.
    const auto bytes = WriteBytes([&](CArchive& ar) { LegacyToolArchiveWriter(ar, 3).Tool(disc); });
    const CToolData d = ReadRecord<CToolData>(bytes);
    EXPECT_EQ(d.m_dScheibe1, 3.5);
    // The value equals the length 113.25 less the holder length 110 less the width 3.5. The first
    // value, 3.5, is the cutting width itself.
    EXPECT_DOUBLE_EQ(d.m_dScheibe2, -0.25);
}

TEST(ToolDataArchiveTest, FixtureRecordOfEverySchemaHasTheWidthsOfTheFormat)
{
    // A default record (empty strings: one length byte each), counted from the
    // format: place tag 16 + 3 ints, from schema 4 kind and three flags, from 8
    // the fourth flag; tool tag 15 and 291 bytes of fields every schema holds;
    // steps 24 (2), spares 24 (3), schema-4 fields 78, thread values 16 (6),
    // pre-drilling 21 or 22 + tag 19 + 20 (7), 9 (9), 8 (10), 1 (11). Pins the
    // fixture writer, and with it the older-schema fixtures, to the format.
    const struct {
        unsigned schema;
        std::size_t bytes;
    } cases[] = {{1, 334}, {2, 358}, {3, 382}, {4, 467},  {5, 467}, {6, 483},
                 {7, 543}, {8, 545}, {9, 554}, {10, 562}, {11, 563}};
    const CToolData fresh;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        const auto bytes = WriteBytes([&](CArchive& ar) { LegacyToolArchiveWriter(ar, c.schema).Tool(fresh); });
        // Schema 1 adds up to 16 + 12 + 15 + 291 = 334. Schema 8 adds two bytes to the 543 of
        // schema 7, because the tool's place and the pre-drilling place each gain the fourth flag.
        EXPECT_EQ(bytes.size(), c.bytes);
        ASSERT_GE(bytes.size(), 4u);
        // Bytes 0 and 1 mark a new class, and the schema follows as 16 bits with the low byte
        // first. The size check above keeps these indexes inside the record.
        EXPECT_EQ(bytes[2] | (bytes[3] << 8), static_cast<int>(c.schema));  // the place tag carries the schema
        ReadRecord<CToolData>(bytes);                                       // read to its end
    }
}

TEST(ToolDataArchiveTest, MountedToolGetsItsSubNumberFromItsIdent)
{
    CToolData t;
    t.SetDefaultValues(4);
    // The ident appears twice, as the place's sub-number and as m_nIdentNr, but only the latter is
    // stored. For a mounted tool reading copies it back into the place.
    t.m_ToolPlace = CToolPlace(-1, 0, 8, 21, CToolPlace::kArtMounted);
    t.m_nIdentNr = 21;
    const CToolData back = ReadRecord<CToolData>(WriteRecord(t));
    EXPECT_EQ(back.m_ToolPlace.m_nSubNr, 21);
    // With place number -1 the place is valid only through its sub-number, so a tool read without
    // this step could not be found.
    EXPECT_TRUE(back.m_ToolPlace.IsValid());

    CToolData onPlace = t;
    onPlace.m_ToolPlace = CToolPlace(4, 0, 8, 0, CToolPlace::kArtMagazine);
    // This tool still has ident 21, but on a magazine place it must not turn into a sub-number,
    // because that would change the place's identity.
    EXPECT_EQ(ReadRecord<CToolData>(WriteRecord(onPlace)).m_ToolPlace.m_nSubNr, 0);
}

TEST(ToolDataArchiveTest, TruncatedRecordThrowsAtEveryLength)
{
    const auto bytes = WriteRecord(DistinctTool());
    // The cuts run from an empty file to one byte short of the whole record, so the end of the
    // data falls into the tags, the strings and each field in turn.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        CMemFile file(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        CArchive ar(file, CArchive::load);
        // Each cut gets a new tool, so nothing a partly read record left behind reaches the next
        // round.
        CToolData t;
        EXPECT_THROW(t.Serialize(ar), CArchiveException) << n;
    }
}

// Two records are the same only when every field is: a number to the bit,
// a text, a flag, the place and the pre-drilling place in every field.
TEST(ToolDataTest, SameToolRecordComparesEveryFieldToTheBit)
{
    CToolData base;
    base.m_dRadius1 = 4.0;
    base.m_strArtikelNr = "A-1";
    EXPECT_TRUE(SameToolRecord(base, base));
    // Some cases need more than the usual comparisons: -0.0 == 0.0 holds although the bits differ,
    // the equality of places ignores lock and additional number, and the archive record leaves out
    // the sub-number. Comparing with those operators or comparing written records would each miss
    // a case.
    const struct {
        const char* what;
        std::function<void(CToolData&)> change;
    } cases[] = {
        {"radius", [](CToolData& t) { t.m_dRadius1 = 4.0000001; }},
        {"zero sign", [](CToolData& t) { t.m_dWinkel = -0.0; }},
        {"type", [](CToolData& t) { t.m_nWzTyp = 3; }},
        {"text", [](CToolData& t) { t.m_strZusatz = "x"; }},
        {"article", [](CToolData& t) { t.m_strArtikelNr = "A-2"; }},
        {"flag", [](CToolData& t) { t.m_bExtra2 = !t.m_bExtra2; }},
        {"last number", [](CToolData& t) { t.m_dGewindeVorschub = 1.0; }},
        {"place sub-number", [](CToolData& t) { t.m_ToolPlace.m_nSubNr = 7; }},
        {"place lock", [](CToolData& t) { t.m_ToolPlace.m_bGesperrt = !t.m_ToolPlace.m_bGesperrt; }},
        {"pre-drill mode", [](CToolData& t) { t.m_PreDrillData.m_nPreDrillMode = 2; }},
        {"pre-drill place", [](CToolData& t) { t.m_PreDrillData.m_PreDrillPlace.m_nZusatz = 2; }},
    };
    for (const auto& c : cases) {
        // Each case starts from the unchanged base, so exactly one field differs and a failure
        // names that field. Both argument orders are tried because the result must not depend on
        // them.
        CToolData other = base;
        c.change(other);
        EXPECT_FALSE(SameToolRecord(base, other)) << c.what;
        EXPECT_FALSE(SameToolRecord(other, base)) << c.what;
    }
}
