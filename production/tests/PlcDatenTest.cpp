// The PLC data record and its locked proxy, with real threads for the lock.

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "machine/ClampPositionArray.h"
#include "platform/Errors.h"
#include "production/PLC_DatenPointer.h"
#include "production/PLC_Daten_Krv.h"
#include "production/PointerSavePLC_Daten.h"
#include "production/SavePLC_Daten.h"
#include "production/tests/PlcTestSupport.h"

using namespace std::chrono_literals;
using plctest::PlcHostTest;

namespace {
// Stands for an unknown axis value. The tests compare it exactly, without a tolerance, so a record
// has to hold precisely this number while a position is not known.
constexpr double kUnbekannt = -9999999.0;

// Used by the tests that need the host around the record, that is its variables or the access
// object. The other tests build records and proxies on their own and use plain TEST.
class PlcDatenHostTest : public PlcHostTest {};
}  // namespace

// ---- The record -------------------------------------------------------------

TEST_F(PlcDatenHostTest, FreshRecordAndItsSwivelOffsets)
{
    // The variables must exist before the record is built, because its constructor fills the
    // offsets and their valid flag.
    Variables().Add("Schwenkversatz_X", 1.5);
    Variables().Add("Schwenkversatz_Y", 0.5);
    {
        CPLC_Daten_Krv d;
        EXPECT_FALSE(d.m_bSchwenkversatzGueltig);  // only two of the three
        EXPECT_EQ(d.m_nWerkzeugNr, -1);
        EXPECT_EQ(d.GetIstPosition(), CVektor(kUnbekannt, kUnbekannt, kUnbekannt));
        EXPECT_EQ(d.GetIstPosition2(), CVektor(kUnbekannt, kUnbekannt, kUnbekannt));
        EXPECT_EQ(d.m_nLinkWort, 0);
        EXPECT_EQ(d.m_nMeldungsLaenge, 0);
        EXPECT_TRUE(d.m_ErrorEntries.IsEmpty());
    }
    // The third offset completes the set. A new record is built afterwards, since the flag is a
    // plain field that a later variable does not change.
    Variables().Add("Schwenkversatz_Z", 82.0);
    CPLC_Daten_Krv d;
    EXPECT_TRUE(d.m_bSchwenkversatzGueltig);
    EXPECT_EQ(d.m_dSchwenkversatz[0], 1.5);
    EXPECT_EQ(d.m_dSchwenkversatz[2], 82.0);
}

TEST(PlcDatenTest, ToolPlaceFromTheToolNumber)
{
    struct Fall {
        int nummer;
        bool verbunden;
        int platz;
        int art;
    };
    // 20 and 21 sit on either side of a boundary: tool 20 is magazine place 20, tool 21 is storage
    // place 1. The last row has a tool number but no link, so no place may come out.
    const Fall faelle[] = {{20, true, 20, CToolPlace::kArtMagazine},
                           {21, true, 1, CToolPlace::kArtStorage},
                           {5, false, -1, CToolPlace::kArtNone}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummer);
        CPLC_Daten_Krv d;
        d.m_nWerkzeugNr = f.nummer;
        // The two words differ only in their low byte. A record that took any nonzero link word as
        // connected would fail the row with 0x0100.
        d.SetConnectState(f.verbunden ? 0x0101 : 0x0100);
        const CToolPlace p = d.GetWerkzeugplatz();
        EXPECT_EQ(p.m_nPlatzNr, f.platz);
        EXPECT_EQ(p.m_nArt, f.art);
        // The field still holds 5 in the unconnected row; the getter hides it and answers -1.
        EXPECT_EQ(d.GetWerkzeugNr(), f.verbunden ? f.nummer : -1);
        if (f.verbunden) {
            EXPECT_EQ(p.m_nStockNr, 0);
            EXPECT_EQ(p.m_nMaschine, 8);
        }
    }
}

TEST(PlcDatenTest, AnglesPositionsAndSlotsAnswerTheirDefaultsOutsideTheirRange)
{
    CPLC_Daten_Krv d;
    EXPECT_EQ(d.GetIstSchwenkwinkel().A, CSchwenkwinkel::kUnset);
    EXPECT_EQ(d.GetIstSchwenkwinkel2().A, kUnbekannt);
    // One axis set holds x, y, z and a single swivel angle, which becomes A. B therefore stays
    // unset.
    d.m_dAchsen1 = {1, 2, 3, 45};
    EXPECT_EQ(d.GetIstSchwenkwinkel().A, 45.0);
    EXPECT_EQ(d.GetIstSchwenkwinkel().B, CSchwenkwinkel::kUnset);
    EXPECT_EQ(d.GetIstPosition(), CVektor(1, 2, 3));

    // There are eight positions, index 0 to 7. The getter answers 0.0 on both sides of that range,
    // while the array filled below throws for the same index 8.
    d.SetDefaultSpannbockPositionen();
    EXPECT_EQ(d.GetSpannbockPosition(0), 500.0);
    EXPECT_EQ(d.GetSpannbockPosition(7), 6000.0);
    EXPECT_EQ(d.GetSpannbockPosition(8), 0.0);
    EXPECT_EQ(d.GetSpannbockPosition(-1), 0.0);
    CClampPositionArray positions;
    d.GetSpannbockPositionen(positions);
    ASSERT_EQ(positions.GetSize(), 8);
    EXPECT_EQ(positions[4], 4700.0);
    EXPECT_THROW(positions[8], krv::RangeError);

    // The first number of each pair selects the bit, the second does not show in the mask. Places
    // 0, 5 and 7 give 1 + 32 + 128 = 0b10100001; place 9 lies outside the eight bits and is
    // dropped.
    d.SetPlatzbelegung(2, {{0, 3}, {5, 1}, {7, 2}, {9, 4}});
    EXPECT_EQ(d.GetPlatzbelegung(2), 0b10100001);
    d.SetPlatzbelegung(4, {{1, 1}});  // no such slot: nothing stored
    EXPECT_EQ(d.GetPlatzbelegung(4), 0);
    d.ResetPlatzbelegung(2);
    EXPECT_EQ(d.GetPlatzbelegung(2), 0);

    // The fraction is cut off, 12.9 to 12. 1e12 does not fit an int, and converting it directly
    // would be undefined in C++, so a fixed answer is expected.
    d.m_dWert775 = 12.9;
    EXPECT_EQ(d.GetValue775(), 12);
    d.m_dWert775 = 1e12;
    EXPECT_EQ(d.GetValue775(), INT_MIN);

    CPLC_Daten base;
    EXPECT_EQ(base.GetPlatzbelegung(0), -1);
    EXPECT_EQ(base.GetWerkzeugNr(), -1);
    EXPECT_FALSE(base.GetConnectState());
}

TEST(PlcDatenTest, MessageQueueHoldsOneMessageThatFitsItsField)
{
    CPLC_Daten_Krv d;
    // The length counts the terminating zero: seven characters give 8.
    ASSERT_TRUE(d.SetPlcMessage(1, 2, 3, "MPF0001"));
    EXPECT_TRUE(d.m_bMeldungAnstehend);
    EXPECT_EQ(d.m_nMeldungsLaenge, 8);
    EXPECT_STREQ(d.m_szMeldungsText.data(), "MPF0001");
    EXPECT_FALSE(d.SetPlcMessage(4, 5, 6, "OTHER"));  // pending: nothing changes
    EXPECT_EQ(d.m_nMeldungsWorte[0], 1);
    EXPECT_STREQ(d.m_szMeldungsText.data(), "MPF0001");

    d.m_bMeldungAnstehend = false;
    // A null text is accepted as a message without text. Its length is 0, not 1, as no terminator
    // is counted, and it still occupies the queue.
    ASSERT_TRUE(d.SetPlcMessage(7, 8, 9, nullptr));
    EXPECT_EQ(d.m_nMeldungsLaenge, 0);
    EXPECT_TRUE(d.m_bMeldungAnstehend);

    d.m_bMeldungAnstehend = false;
    // With the terminator, 255 characters fill the field of 256 exactly and 256 characters need
    // one more. The refused text leaves the queue free, so the next message goes in without
    // clearing the flag again.
    const std::string fits(255, 'x');
    const std::string tooLong(256, 'x');
    EXPECT_FALSE(d.SetPlcMessage(1, 1, 1, tooLong.c_str()));
    EXPECT_FALSE(d.m_bMeldungAnstehend);
    ASSERT_TRUE(d.SetPlcMessage(1, 1, 1, fits.c_str()));
    EXPECT_EQ(d.m_nMeldungsLaenge, 256);
    EXPECT_EQ(d.m_szMeldungsText[255], '\0');
}

// ---- The proxy ----------------------------------------------------------------

TEST(SavePlcDatenTest, ForwardersAnswerTheRecordOrTheirDefaults)
{
    CPLC_Daten_Krv d;
    d.SetDefaultSpannbockPositionen();
    d.m_nWerkzeugNr = 3;
    CSavePLC_Daten proxy(&d);
    // Without this the tool number below would be -1, whatever the record holds.
    proxy.SetConnectState(1);
    EXPECT_TRUE(proxy.GetConnectState());
    EXPECT_EQ(proxy.GetWerkzeugNr(), 3);
    EXPECT_EQ(proxy.GetSpannbockPosition(1), 1000.0);
    proxy.SetPlatzbelegung(0, {{2, 1}});
    EXPECT_EQ(proxy.GetPlatzbelegung(0), 4);
    // The forwarders before this have each given the lock back.
    EXPECT_TRUE(proxy.DescribeLock().find("free") != std::string::npos);

    // No record, or a record of another class: every default.
    CPLC_Daten generic;
    // The cast gives both list elements the same type; a bare nullptr would keep the loop's list
    // type from being deduced.
    for (CPLC_Daten* record : {static_cast<CPLC_Daten*>(nullptr), &generic}) {
        CSavePLC_Daten empty(record);
        EXPECT_FALSE(empty.GetConnectState());
        EXPECT_EQ(empty.GetWerkzeugNr(), -1);
        EXPECT_FALSE(empty.GetWerkzeugplatz().IsValid());
        // The plain record itself answers -1 here, so the 0 shows that the proxy uses its own
        // default for a record of another class.
        EXPECT_EQ(empty.GetPlatzbelegung(0), 0);
        EXPECT_EQ(empty.GetMagazinStatus(), -1);
        EXPECT_EQ(empty.GetSpannbockPosition(0), 0.0);
        EXPECT_EQ(empty.GetIstPosition(), CVektor(kUnbekannt, kUnbekannt, kUnbekannt));
        EXPECT_EQ(empty.GetIstSchwenkwinkel2().A, CSchwenkwinkel::kUnset);
        CClampPositionArray unchanged;
        // Size 2 is neither empty nor the usual eight, so a cleared or refilled array would be
        // noticed.
        unchanged.SetSize(2);
        empty.GetSpannbockPositionen(unchanged);
        EXPECT_EQ(unchanged.GetSize(), 2);
    }
}

TEST(SavePlcDatenTest, HandleHoldsTheRecordUntilItReleases)
{
    CPLC_Daten_Krv d;
    CSavePLC_Daten proxy(&d);
    CPointerSavePLC_Daten handle(8, &proxy);
    CPLC_Daten* first = handle.GetPointerPLC_Daten("Test.cpp", 10);
    ASSERT_EQ(first, &d);
    EXPECT_EQ(handle.GetSourceFile(), "Test.cpp");
    EXPECT_EQ(handle.GetLine(), 10);
    EXPECT_EQ(proxy.GetOwner(), &handle);

    // A second request of the same handle answers at once.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(handle.GetPointerPLC_Daten("Test.cpp", 11), &d);
    // The holder's own forwarder call does not wait on itself.
    EXPECT_EQ(proxy.GetWerkzeugNr(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);

    CPointerSavePLC_Daten other(8, &proxy);
    EXPECT_FALSE(proxy.Release(other));  // not the owner
    EXPECT_EQ(proxy.GetOwner(), &handle);

    handle.Release();
    EXPECT_FALSE(handle.IsHolding());
    EXPECT_EQ(handle.GetLine(), -1);
    EXPECT_EQ(proxy.GetOwner(), nullptr);
    handle.Release();  // harmless
    // This -1 comes from the missing link, not from the lock: once the record is connected, the
    // same call answers 4.
    EXPECT_EQ(proxy.GetWerkzeugNr(), -1);
    d.SetConnectState(1);
    d.m_nWerkzeugNr = 4;
    EXPECT_EQ(proxy.GetWerkzeugNr(), 4);
}

TEST(SavePlcDatenTest, TwoHoldersAreImpossible)
{
    CPLC_Daten_Krv d;
    CSavePLC_Daten proxy(&d);
    // Keeps the waits short, because the second thread's requests are all meant to run out while
    // the holder keeps the record.
    proxy.SetLockWait(3, 10ms);
    CPointerSavePLC_Daten holder(8, &proxy);
    ASSERT_NE(holder.GetPointerPLC_Daten("A.cpp", 1), nullptr);

    // Both start at values the test does not expect, so false and -1 can only have been written by
    // the thread.
    std::atomic<bool> gotRecord{true};
    std::atomic<int> toolNumber{0};
    // The competing calls need a thread of their own, as the holder's own forwarder calls get
    // through without waiting.
    std::thread other([&] {
        CPointerSavePLC_Daten second(8, &proxy);
        gotRecord = second.GetPointerPLC_Daten("B.cpp", 2) != nullptr;
        toolNumber = proxy.GetWerkzeugNr();
        proxy.SetConnectState(1);  // must not reach the record
    });
    other.join();
    EXPECT_FALSE(gotRecord);
    EXPECT_EQ(toolNumber, -1);
    EXPECT_EQ(d.m_nLinkWort, 0);
    EXPECT_EQ(proxy.GetOwner(), &holder);
    holder.Release();
}

TEST(SavePlcDatenTest, WaiterGetsTheRecordOnRelease)
{
    CPLC_Daten_Krv d;
    CSavePLC_Daten proxy(&d);
    // Allows far more time than the 50 ms pause below, so the waiter does not give up before the
    // release.
    proxy.SetLockWait(200, 20ms);
    auto holder = std::make_unique<CPointerSavePLC_Daten>(8, &proxy);
    ASSERT_NE(holder->GetPointerPLC_Daten("A.cpp", 1), nullptr);

    std::promise<void> waiting;
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        CPointerSavePLC_Daten second(8, &proxy);
        // Signals just before the request, not after it, since the request blocks. The pause in
        // the main thread then gives the waiter time to reach the lock.
        waiting.set_value();
        CPLC_Daten* r = second.GetPointerPLC_Daten("B.cpp", 2);
        got = r == &d;
        if (r != nullptr) {
            auto* krv = dynamic_cast<CPLC_Daten_Krv*>(r);
            // Written while the handle still holds the record; the main thread reads it only after
            // the join.
            krv->m_nWerkzeugNr = 9;
        }
    });
    waiting.get_future().wait();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(got);
    holder.reset();  // the destructor releases
    waiter.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(d.m_nWerkzeugNr, 9);
    EXPECT_EQ(proxy.GetOwner(), nullptr);  // the waiter's handle released in its destructor
}

TEST(SavePlcDatenTest, ProxyGoneBeforeItsHandle)
{
    CPLC_Daten_Krv d;
    auto proxy = std::make_unique<CSavePLC_Daten>(&d);
    CPointerSavePLC_Daten handle(8, proxy.get());
    ASSERT_NE(handle.GetPointerPLC_Daten("A.cpp", 1), nullptr);
    // The handle outlives its proxy and must forget it. The record still exists, yet a new request
    // answers null because the way to it is gone.
    proxy.reset();
    EXPECT_FALSE(handle.IsHolding());
    EXPECT_EQ(handle.GetProxy(), nullptr);
    EXPECT_EQ(handle.GetPointerPLC_Daten("A.cpp", 2), nullptr);
}

TEST_F(PlcDatenHostTest, HandleFindsTheProxyOfItsMachineType)
{
    CPLC_Daten_Krv d;
    CSavePLC_Daten proxy(&d);
    access_->m_pSavePLCDaten = &proxy;
    access_->m_pPLCDaten = &d;
    // Without a proxy argument the handle looks one up by machine type: 8 finds the proxy entered
    // in the access object, 3 finds none and its request answers null.
    CPointerSavePLC_Daten handle(8);
    EXPECT_EQ(handle.GetProxy(), &proxy);
    EXPECT_EQ(handle.GetPointerPLC_Daten("A.cpp", 1), &d);
    CPointerSavePLC_Daten none(3);
    EXPECT_EQ(none.GetPointerPLC_Daten("A.cpp", 1), nullptr);

    CPLC_DatenPointer owner;
    // Ownership passes to the pointer object; the cast shows that the record keeps its derived
    // class behind the base pointer.
    owner.Set(std::make_unique<CPLC_Daten_Krv>());
    EXPECT_NE(dynamic_cast<CPLC_Daten_Krv*>(owner.Get()), nullptr);
}
