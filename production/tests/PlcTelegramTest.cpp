// Telegram encoding and decoding, against bytes worked out by hand.

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "production/PLC_Daten_Krv.h"
#include "production/PlcTelegram.h"
#include "production/tests/PlcTestSupport.h"

using namespace krv::plc;

namespace {

class PlcTelegramTest : public plctest::PlcHostTest {};

// Bytes that differ from zero, as (offset, value).
std::vector<std::pair<std::size_t, int>> NonZero(const Telegram& t)
{
    std::vector<std::pair<std::size_t, int>> out;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] != 0)
            out.emplace_back(i, t[i]);
    return out;
}

using Bytes = std::vector<std::pair<std::size_t, int>>;

Telegram Reply(int32_t code)
{
    Telegram t{};
    PutInt32(t.data(), 0, code);
    return t;
}

}  // namespace

TEST(PlcTelegramCodec, RequestsAreByteExact)
{
    // Status request: code 2 and checksum 2, nothing else.
    EXPECT_EQ(NonZero(MakeStatusRequest()), (Bytes{{0, 2}, {12, 2}}));
    EXPECT_EQ(NonZero(MakeShutdownRequest()), (Bytes{{0, 7}, {12, 7}}));
    // Message 1, 7, 85 without text: length 0, checksum 5 + 1 + 7 + 85 = 98.
    EXPECT_EQ(NonZero(MakeMessageRequest(1, 7, 85, 0, nullptr)), (Bytes{{0, 5}, {12, 98}, {20, 1}, {22, 7}, {24, 85}}));
    // Message 1, 4, 0 "MPF0001": length 8, text then zeros; checksum
    // 5 + 1 + 4 + 8 + (77 + 80 + 70 + 48 + 48 + 48 + 49) = 438 = 0x01B6.
    EXPECT_EQ(NonZero(MakeMessageRequest(1, 4, 0, 8, "MPF0001")), (Bytes{{0, 5},
                                                                         {12, 0xB6},
                                                                         {13, 0x01},
                                                                         {20, 1},
                                                                         {22, 4},
                                                                         {26, 8},
                                                                         {28, 'M'},
                                                                         {29, 'P'},
                                                                         {30, 'F'},
                                                                         {31, '0'},
                                                                         {32, '0'},
                                                                         {33, '0'},
                                                                         {34, '1'}}));
    // Negative words are two's complement.
    const Telegram neg = MakeMessageRequest(-2, 0, 0, 0, nullptr);
    EXPECT_EQ(neg[20], 0xFE);
    EXPECT_EQ(neg[21], 0xFF);
}

TEST_F(PlcTelegramTest, DataRequestPresetsFloatsAndSendsOneShotsOnce)
{
    CPLC_Daten_Krv d;
    Telegram t = MakeDataRequest(d);
    // -9999999.0f is 0xCB18967F: bytes 7F 96 18 CB.
    EXPECT_EQ(t[492], 0x7F);
    EXPECT_EQ(t[493], 0x96);
    EXPECT_EQ(t[494], 0x18);
    EXPECT_EQ(t[495], 0xCB);
    // Floats 470, 471, 480 and 522..525 hold 0.0; the 993 others 504 each:
    // 1 + 993 * 504 = 500473 = 41721 mod 65536 = 0xA2F9.
    EXPECT_EQ(t[12], 0xF9);
    EXPECT_EQ(t[13], 0xA2);
    for (std::size_t o : {2372u, 2376u, 2412u, 2580u, 2592u})
        EXPECT_EQ(GetFloat(t.data(), o), 0.0f) << o;
    EXPECT_EQ(GetFloatIndex(t.data(), 481), kUnset);

    d.m_nPlatzMaske = {1, 2, 0x7FFF, -1};
    d.m_bStartAnforderung = 1;
    d.m_bWeiterAnforderung = 1;
    d.m_bDritteAnforderung = 1;
    d.m_bAbbruchAnforderung = 1;
    d.SendNumberToPlc(4711);
    t = MakeDataRequest(d);
    EXPECT_EQ(GetFloat(t.data(), 2580), 1.0f);
    EXPECT_EQ(GetFloat(t.data(), 2588), 32767.0f);
    EXPECT_EQ(GetFloat(t.data(), 2592), -1.0f);
    EXPECT_EQ(GetFloat(t.data(), 2372), 1.0f);
    EXPECT_EQ(GetFloat(t.data(), 2376), 1.0f);
    EXPECT_EQ(GetFloat(t.data(), 2412), 1.0f);
    EXPECT_EQ(GetFloat(t.data(), 2416), 1.0f);
    EXPECT_EQ(GetFloat(t.data(), 2424), 4711.0f);
    EXPECT_EQ(GetUInt16(t.data(), 12), Checksum(t.data()));

    // Sent once: the next data telegram leaves them unset.
    t = MakeDataRequest(d);
    EXPECT_EQ(GetFloat(t.data(), 2416), kUnset);
    EXPECT_EQ(GetFloat(t.data(), 2424), kUnset);

    // A reply that still carries a value keeps the requests; 0 clears them.
    MachineLinkData machine;
    Telegram r = Reply(kCodeStatus);
    PutFloatIndex(r.data(), 481, 1.0f);
    PutFloatIndex(r.data(), 483, 4711.0f);
    SealTelegram(r);
    EvaluateReply(r.data(), r.size(), d, machine);
    EXPECT_EQ(d.m_bAbbruchAnforderung, 1);
    EXPECT_EQ(d.m_nNummerAnforderung, 4711);
    t = MakeDataRequest(d);
    EXPECT_EQ(GetFloat(t.data(), 2416), kUnset);
    r = Reply(kCodeStatus);
    SealTelegram(r);
    EvaluateReply(r.data(), r.size(), d, machine);
    EXPECT_EQ(d.m_bAbbruchAnforderung, 0);
    EXPECT_EQ(d.m_nNummerAnforderung, 0);
    EXPECT_EQ(d.m_nAbbruchGesendet, 0);
}

TEST_F(PlcTelegramTest, StatusReplyFillsTheRecord)
{
    CPLC_Daten_Krv d;
    std::vector<CVektor> tisch(2);
    MachineLinkData machine{100.0, &tisch};
    Telegram r = Reply(kCodeStatus);
    PutUInt16(r.data(), 284, 41);
    PutUInt16(r.data(), 286, 42);
    PutUInt16(r.data(), 298, 48);
    PutInt16(r.data(), 332, -3);
    PutUInt16(r.data(), 334, 65535);
    PutUInt16(r.data(), 338, 7);
    PutFloat(r.data(), 344, 12.5f);
    PutFloat(r.data(), 348, 13.5f);
    r[394] = 0x04;  // Y invalid
    r[396] = 0x02;  // bit 1 alone keeps Z valid
    PutFloat(r.data(), 352, 14.5f);
    PutFloat(r.data(), 416, 1.0f);
    r[464] = 0x01;  // second X invalid
    PutFloatIndex(r.data(), 420, 19001.0f);
    PutFloatIndex(r.data(), 429, 7.9f);
    PutFloatIndex(r.data(), 434, -7.9f);
    PutFloatIndex(r.data(), 450, 3.0f);
    PutFloatIndex(r.data(), 451, 1.0f);
    PutFloatIndex(r.data(), 452, 1.0f);
    PutFloatIndex(r.data(), 458, 1.0f);
    PutFloatIndex(r.data(), 459, 5.0f);
    PutFloatIndex(r.data(), 526, -4.0f);
    PutFloatIndex(r.data(), 610, 23.0f);
    for (int i = 0; i < 8; ++i)
        PutFloatIndex(r.data(), 650 + i, 100.0f + 500.0f * static_cast<float>(i));
    PutFloatIndex(r.data(), 763, 0.25f);
    PutFloatIndex(r.data(), 764, 2.0f);
    PutFloatIndex(r.data(), 765, 0.0f);
    PutFloatIndex(r.data(), 775, 1.5f);
    PutFloatIndex(r.data(), 776, 310.0f);
    PutFloatIndex(r.data(), 779, 620.0f);
    SealTelegram(r);

    const ReplyResult res = EvaluateReply(r.data(), r.size(), d, machine);
    EXPECT_EQ(res.kind, ReplyResult::Kind::Status);
    EXPECT_EQ(d.m_nFehlerArt4568[0], 41);
    EXPECT_EQ(d.m_nWerte286[0], 42);
    EXPECT_EQ(d.m_nWerte286[3], 48);
    EXPECT_EQ(d.m_nFehlerArt2, -3);
    EXPECT_EQ(d.m_nFehlerArt3, 65535);
    EXPECT_EQ(d.m_nWerte336[1], 7);
    EXPECT_EQ(d.m_dAchsen1[0], 12.5);
    EXPECT_EQ(d.m_dAchsen1[1], -9999999.0);
    EXPECT_EQ(d.m_dAchsen1[2], 14.5);
    EXPECT_EQ(d.m_dAchsen2[0], -9999999.0);
    EXPECT_EQ(d.m_nFehlerArt1[0], 19001);
    EXPECT_EQ(d.m_nFehlerArt1[9], 7);
    EXPECT_EQ(d.m_nWerte430[4], -7);
    EXPECT_EQ(d.m_nWert450, 3);
    EXPECT_EQ(d.m_bProgrammAngehalten, 1);
    EXPECT_EQ(d.m_bProgrammLaeuft, 1);
    EXPECT_EQ(d.m_bTeilFertig, 1);
    EXPECT_EQ(d.m_nMagazinWort, 5);
    EXPECT_EQ(d.m_nWert526, -4);
    EXPECT_EQ(d.m_nWerkzeugNr, 23);
    EXPECT_EQ(d.m_dSpannbockPositionen[0], 0.0);
    EXPECT_EQ(d.m_dSpannbockPositionen[7], 3500.0);
    EXPECT_TRUE(d.m_bSpannbockPositionenGueltig);
    EXPECT_EQ(d.m_dSchwenkversatz[1], -0.25);  // Y with the opposite sign
    EXPECT_EQ(d.m_dSchwenkversatz[2], 2.0);
    EXPECT_EQ(d.m_dWert775, 1.5);
    EXPECT_EQ(tisch[0].y, 310.0);
    EXPECT_EQ(tisch[1].y, 620.0);
    EXPECT_EQ(d.m_nStatusEmpfangen, 1);
    EXPECT_EQ(res.changedVariables.size(), 2u);  // Y and Z moved, X did not
    EXPECT_EQ(res.changedVariables.at("Schwenkversatz_Y"), "-0.250");
    EXPECT_TRUE(res.clampsMoved);
}

TEST_F(PlcTelegramTest, ClampMovesAndOffsetsBeyondThreshold)
{
    struct Case {
        float shift;
        bool moved;
    };
    for (Case c : {Case{5.0f, false}, Case{5.001f, true}, Case{0.0f, false}}) {
        CPLC_Daten_Krv d;
        d.m_dSpannbockPositionen.fill(1000.0);
        MachineLinkData machine;
        Telegram r = Reply(kCodeStatus);
        for (int i = 0; i < 8; ++i)
            PutFloatIndex(r.data(), 650 + i, 1000.0f);
        PutFloatIndex(r.data(), 653, 1000.0f + c.shift);
        SealTelegram(r);
        EXPECT_EQ(EvaluateReply(r.data(), r.size(), d, machine).clampsMoved, c.moved) << c.shift;
    }
    // A non-finite swivel offset or table position is not taken.
    CPLC_Daten_Krv d;
    d.m_dSchwenkversatz = {1.0, 2.0, 3.0};
    std::vector<CVektor> tisch = {CVektor(0.0, 108.0, 0.0), CVektor(0.0, -340.0, 0.0)};
    MachineLinkData machine;
    machine.tischpositionen = &tisch;
    Telegram r = Reply(kCodeStatus);
    PutFloatIndex(r.data(), 765, NAN);
    PutFloatIndex(r.data(), 763, INFINITY);
    PutFloatIndex(r.data(), 764, 3.004f);
    PutFloatIndex(r.data(), 610, NAN);
    PutFloatIndex(r.data(), 776, NAN);
    PutFloatIndex(r.data(), 779, -INFINITY);
    SealTelegram(r);
    const ReplyResult res = EvaluateReply(r.data(), r.size(), d, machine);
    EXPECT_EQ(d.m_dSchwenkversatz[0], 1.0);
    EXPECT_EQ(d.m_dSchwenkversatz[1], 2.0);
    EXPECT_EQ(tisch[0].y, 108.0);
    EXPECT_EQ(tisch[1].y, -340.0);
    EXPECT_TRUE(res.changedVariables.empty());  // Z moved by less than 0.005
    EXPECT_EQ(d.m_nWerkzeugNr, INT32_MIN);
}

TEST_F(PlcTelegramTest, AcknowledgementsErrorsAndRefusals)
{
    MachineLinkData machine;
    CPLC_Daten_Krv d;
    d.m_bMeldungAnstehend = true;
    d.m_bShutdownAnforderung = true;

    Telegram ack = Reply(kCodeMessageAck);
    PutInt16(ack.data(), 22, 33);
    SealTelegram(ack);
    EXPECT_EQ(EvaluateReply(ack.data(), ack.size(), d, machine).kind, ReplyResult::Kind::MessageAck);
    EXPECT_FALSE(d.m_bMeldungAnstehend);
    EXPECT_TRUE(d.m_bShutdownAnforderung);
    EXPECT_EQ(d.m_nLinkStatus, 33);

    Telegram down = Reply(kCodeShutdownAck);
    PutInt32(down.data(), 16, 12);
    SealTelegram(down);
    EvaluateReply(down.data(), down.size(), d, machine);
    EXPECT_FALSE(d.m_bShutdownAnforderung);
    EXPECT_EQ(d.m_nLinkStatus, 12);

    d.m_bMeldungAnstehend = true;
    Telegram err = Reply(kCodeStatus);
    PutInt32(err.data(), 4, 17);
    SealTelegram(err);
    EXPECT_EQ(EvaluateReply(err.data(), err.size(), d, machine).kind, ReplyResult::Kind::Error);
    EXPECT_EQ(d.m_nLinkStatus, 17);
    EXPECT_FALSE(d.m_bMeldungAnstehend);
    EXPECT_EQ(d.m_nStatusEmpfangen, 0);

    // A wrong code in a sound reply is ignored.
    d.m_nLinkStatus = 0;
    Telegram odd = Reply(99);
    SealTelegram(odd);
    EXPECT_EQ(EvaluateReply(odd.data(), odd.size(), d, machine).kind, ReplyResult::Kind::OtherCode);
    EXPECT_EQ(d.m_nLinkStatus, 0);

    // Short, long and wrong-checksum replies: status 5 and nothing else.
    Telegram status = Reply(kCodeStatus);
    PutFloatIndex(status.data(), 610, 9.0f);
    SealTelegram(status);
    Telegram bad = status;
    bad[100] ^= 1;
    std::vector<uint8_t> longer(status.begin(), status.end());
    longer.push_back(0);
    struct Case {
        const uint8_t* data;
        std::size_t size;
    };
    for (Case c : {Case{status.data(), 4491}, Case{bad.data(), bad.size()}, Case{longer.data(), longer.size()},
                   Case{status.data(), 0}}) {
        CPLC_Daten_Krv e;
        const ReplyResult res = EvaluateReply(c.data, c.size, e, machine);
        EXPECT_EQ(res.kind, ReplyResult::Kind::Refused);
        EXPECT_FALSE(res.refusal.empty());
        EXPECT_EQ(e.m_nLinkStatus, kLinkBadTelegram);
        EXPECT_EQ(e.m_nWerkzeugNr, -1);
        EXPECT_EQ(e.m_nStatusEmpfangen, 0);
    }
}

TEST(PlcTelegramCodec, FloatToIntRule)
{
    EXPECT_EQ(FloatToInt(7.9f), 7);
    EXPECT_EQ(FloatToInt(-7.9f), -7);
    EXPECT_EQ(FloatToInt(NAN), INT32_MIN);
    EXPECT_EQ(FloatToInt(3e9f), INT32_MIN);
    EXPECT_EQ(FloatToInt(-3e9f), INT32_MIN);
    EXPECT_EQ(FloatToInt(INFINITY), INT32_MIN);
}

// The PLC's swivel offsets are taken only near the machine's own (those the
// record holds): far ones, such as the 3e38 of a PLC that sends rubbish, are
// refused, and then none of the reply's three is taken or to be written.
TEST_F(PlcTelegramTest, SwivelOffsetsFarFromTheMachinesAreRefused)
{
    const float nan = std::nanf("");
    struct Case {
        std::array<float, 3> plc;  // X, Y, Z as the PLC means them
        bool refused;
        std::size_t changed;  // variables to write when taken
    };
    const Case cases[] = {
        {{0.0f, 0.5f, 82.0f}, false, 0},      // the machine's own
        {{0.25f, 0.5f, 82.0f}, false, 1},     // X moved a little
        {{-20.0f, 30.0f, 120.0f}, false, 3},  // all within 50 mm
        {{0.0f, 0.5f, 3e38f}, true, 0},      {{-3e38f, 0.5f, 82.0f}, true, 0},
        {{0.0f, -49.6f, 82.0f}, true, 0},                                  // 50.1 from 0.5
        {{0.0f, 0.5f, 132.5f}, true, 0},     {{nan, nan, nan}, false, 0},  // none reported: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plc[2]);
        CPLC_Daten_Krv d;
        d.m_dSchwenkversatz = {0.0, 0.5, 82.0};
        Telegram r = Reply(kCodeStatus);
        PutFloatIndex(r.data(), 765, c.plc[0]);
        PutFloatIndex(r.data(), 763, -c.plc[1]);
        PutFloatIndex(r.data(), 764, c.plc[2]);
        SealTelegram(r);
        const ReplyResult res = EvaluateReply(r.data(), r.size(), d, MachineLinkData{});
        EXPECT_EQ(res.kind, ReplyResult::Kind::Status);
        EXPECT_EQ(!res.implausibleSwivelOffsets.empty(), c.refused) << res.implausibleSwivelOffsets;
        EXPECT_EQ(res.changedVariables.size(), c.changed);
        if (c.refused || std::isnan(c.plc[0])) {
            EXPECT_EQ(d.m_dSchwenkversatz, (std::array<double, 3>{0.0, 0.5, 82.0}));
        } else {
            EXPECT_DOUBLE_EQ(d.m_dSchwenkversatz[0], c.plc[0]);
            EXPECT_DOUBLE_EQ(d.m_dSchwenkversatz[2], c.plc[2]);
        }
        EXPECT_EQ(d.m_nStatusEmpfangen, 1);  // the rest of the reply is taken
    }
}

// A start request is used up by the run it started: the reply that shows the
// run over takes it back, so the next data telegram asks for no new start.
TEST_F(PlcTelegramTest, AStartRequestIsUsedUpByTheRunItStarted)
{
    struct Flags {
        int running, held, partDone;
    };
    struct Case {
        const char* what;
        std::vector<Flags> replies;
        int startAfter;  // the start request after the last reply
    };
    const Case cases[] = {
        {"not started yet", {{0, 0, 0}, {0, 0, 0}}, 1},
        {"running", {{0, 0, 0}, {1, 0, 0}}, 1},
        {"held", {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1},
        {"ended without its part", {{1, 0, 0}, {0, 0, 0}}, 0},
        // The program start drops the request once it has seen the part.
        {"ended with its part", {{1, 0, 0}, {0, 0, 1}}, 1},
        {"ended unseen with its part", {{0, 0, 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPLC_Daten_Krv d;
        d.m_bStartAnforderung = 1;
        for (const Flags& f : c.replies) {
            Telegram r = Reply(kCodeStatus);
            PutFloatIndex(r.data(), 452, static_cast<float>(f.running));
            PutFloatIndex(r.data(), 451, static_cast<float>(f.held));
            PutFloatIndex(r.data(), 458, static_cast<float>(f.partDone));
            SealTelegram(r);
            EvaluateReply(r.data(), r.size(), d, MachineLinkData{});
        }
        EXPECT_EQ(d.m_bStartAnforderung, c.startAfter);
        const Telegram data = MakeDataRequest(d);
        EXPECT_EQ(GetFloatIndex(data.data(), 470), static_cast<float>(c.startAfter));
    }
    // Without a start request the flags change no request.
    CPLC_Daten_Krv idle;
    Telegram r = Reply(kCodeStatus);
    PutFloatIndex(r.data(), 458, 1.0f);
    SealTelegram(r);
    EvaluateReply(r.data(), r.size(), idle, MachineLinkData{});
    EXPECT_EQ(idle.m_bStartAnforderung, 0);
    EXPECT_FALSE(idle.m_bStartGelaufen);
}

// The reply to the data telegram that carries a new start request is the
// PLC's answer to it: a program neither running nor held nor finished was
// aborted at once, and the request is taken back, so that no later data
// telegram starts it again. Replies that answer no such telegram (a status
// request before it, the first reply of a new link) decide nothing.
TEST_F(PlcTelegramTest, TheReplyToTheStartTelegramAnswersTheStart)
{
    enum Step { Data, Lost, Idle, Running, Held, Done };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int startAfter;
        bool aborted;
    };
    const Case cases[] = {
        {"aborted at once", {Data, Idle}, 0, true},
        {"status before the data telegram", {Idle, Idle}, 1, false},
        {"status, then aborted", {Idle, Data, Idle}, 0, true},
        {"started", {Data, Running}, 1, false},
        {"started, then status", {Data, Running, Data, Running}, 1, false},
        {"held at once", {Data, Held}, 1, false},
        {"finished at once", {Data, Done}, 1, false},
        {"link lost before the answer", {Data, Lost, Idle}, 1, false},
        {"held, then ended without part", {Data, Held, Data, Idle}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPLC_Daten_Krv d;
        d.RaiseStartRequest();
        for (const Step step : c.steps) {
            if (step == Data) {
                MakeDataRequest(d);
                continue;
            }
            if (step == Lost) {
                d.LinkLost();
                continue;
            }
            Telegram r = Reply(kCodeStatus);
            PutFloatIndex(r.data(), 452, step == Running ? 1.0f : 0.0f);
            PutFloatIndex(r.data(), 451, step == Held ? 1.0f : 0.0f);
            PutFloatIndex(r.data(), 458, step == Done ? 1.0f : 0.0f);
            SealTelegram(r);
            EvaluateReply(r.data(), r.size(), d, MachineLinkData{});
        }
        EXPECT_EQ(d.m_bStartAnforderung, c.startAfter);
        EXPECT_EQ(d.m_bStartAbgebrochen, c.aborted);
        EXPECT_EQ(GetFloatIndex(MakeDataRequest(d).data(), 470), static_cast<float>(c.startAfter));
    }
    // A new start asks again.
    CPLC_Daten_Krv d;
    d.RaiseStartRequest();
    MakeDataRequest(d);
    Telegram r = Reply(kCodeStatus);
    SealTelegram(r);
    EvaluateReply(r.data(), r.size(), d, MachineLinkData{});
    ASSERT_TRUE(d.m_bStartAbgebrochen);
    d.RaiseStartRequest();
    EXPECT_FALSE(d.m_bStartAbgebrochen);
    EXPECT_EQ(GetFloatIndex(MakeDataRequest(d).data(), 470), 1.0f);
}
