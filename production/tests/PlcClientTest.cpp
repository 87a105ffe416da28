// The PLC client against the PLC simulator on the loopback: the request
// rotation, replies into the PLC data, and each fault of the PLC with the
// error it leaves and the recovery after it. Every wait is bounded.

#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "foundation/Helpers.h"
#include "machine/MachineData_Krv.h"
#include "platform/Settings.h"
#include "production/KrvPlcClient.h"
#include "production/PLC_Daten_Krv.h"
#include "production/PointerSavePLC_Daten.h"
#include "production/SavePLC_Daten.h"
#include "production/tests/PlcTestSupport.h"
#include "tools/PlcSimulator.h"

using namespace std::chrono_literals;
using krv::PlcSimulator;

namespace {

class PlcClientTest : public plctest::PlcHostTest {
protected:
    void SetUp() override
    {
        PlcHostTest::SetUp();
        record_ = std::make_unique<CPLC_Daten_Krv>();
        proxy_ = std::make_unique<CSavePLC_Daten>(record_.get());
        proxy_->SetLockWait(10, 10ms);
        access_->m_pPLCDaten = record_.get();
        access_->m_pSavePLCDaten = proxy_.get();
        ASSERT_TRUE(plc_.Start("127.0.0.1", 0));
        plc_.SetToolNumber(23);
        client_ = std::make_unique<CKrvPlcClient>(proxy_.get());
        const uint16_t port = plc_.GetPort();
        client_->SetEndpointSource([port] { return krv::plc::PlcEndpoint{"127.0.0.1", port}; });
        client_->SetReplyTimeout(300ms);
        client_->SetGatherTimeout(100ms);
    }

    void TearDown() override
    {
        client_.reset();
        plc_.Stop();
        PlcHostTest::TearDown();
    }

    // Worker cycles (connect or poll, then the socket events) until done
    // answers true; false when the bound passes first.
    bool CycleUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 3000ms)
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            if (client_->IsConnected())
                client_->Poll();
            else
                client_->ConnectToPlc();
            client_->ProcessEvents(5ms);
        }
        return true;
    }

    CPLC_Daten_Krv Snapshot()
    {
        CPointerSavePLC_Daten h(8, proxy_.get());
        auto* r = dynamic_cast<CPLC_Daten_Krv*>(h.GetPointerPLC_Daten("test", __LINE__));
        return r ? *r : CPLC_Daten_Krv();
    }

    PlcSimulator plc_;
    std::unique_ptr<CPLC_Daten_Krv> record_;
    std::unique_ptr<CSavePLC_Daten> proxy_;
    std::unique_ptr<CKrvPlcClient> client_;
};

}  // namespace

TEST_F(PlcClientTest, RotationCarriesRequestsAndReplies)
{
    ASSERT_TRUE(CycleUntil([&] { return Snapshot().m_nStatusEmpfangen == 1; }));
    EXPECT_EQ(client_->GetLinkWord() & 0xFF, 1);
    EXPECT_EQ(Snapshot().m_nWerkzeugNr, 23);
    EXPECT_EQ(Snapshot().m_nLinkStatus, 0);
    ASSERT_TRUE(CycleUntil([&] { return plc_.GetRequests(1) >= 1; }));

    // A message goes once and is cleared by its acknowledgement.
    plc_.SetAckStatus(33);
    {
        CPointerSavePLC_Daten h(8, proxy_.get());
        auto* r = dynamic_cast<CPLC_Daten_Krv*>(h.GetPointerPLC_Daten("test", __LINE__));
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->SetPlcMessage(1, 4, 0, "MPF0001"));
        r->m_bShutdownAnforderung = true;
    }
    ASSERT_TRUE(CycleUntil([&] { return !Snapshot().m_bMeldungAnstehend && !Snapshot().m_bShutdownAnforderung; }));
    ASSERT_EQ(plc_.GetMessages().size(), 1u);
    EXPECT_EQ(plc_.GetMessages()[0].w2, 4);
    EXPECT_EQ(plc_.GetMessages()[0].text, "MPF0001");
    EXPECT_TRUE(plc_.WasShutdownRequested());
    EXPECT_EQ(Snapshot().m_nLinkStatus, 33);

    // Start request: the simulated program runs, then finishes its part.
    plc_.SetPartTime(150ms);
    {
        CPointerSavePLC_Daten h(8, proxy_.get());
        dynamic_cast<CPLC_Daten_Krv*>(h.GetPointerPLC_Daten("test", __LINE__))->m_bStartAnforderung = 1;
    }
    ASSERT_TRUE(CycleUntil([&] { return Snapshot().m_bProgrammLaeuft == 1; }));
    plc_.Hold();
    ASSERT_TRUE(CycleUntil([&] { return Snapshot().m_bProgrammAngehalten == 1; }));
    {
        CPointerSavePLC_Daten h(8, proxy_.get());
        dynamic_cast<CPLC_Daten_Krv*>(h.GetPointerPLC_Daten("test", __LINE__))->m_bWeiterAnforderung = 1;
    }
    ASSERT_TRUE(CycleUntil([&] { return Snapshot().m_bTeilFertig == 1; }));
    EXPECT_EQ(Snapshot().m_bProgrammLaeuft, 0);
    EXPECT_EQ(plc_.GetPartsFinished(), 1);
    EXPECT_EQ(client_->GetRefusedReplies(), 0);
}

TEST_F(PlcClientTest, EachFaultLeavesItsErrorAndTheLinkRecovers)
{
    struct Case {
        PlcSimulator::Fault fault;
        int linkStatus;     // what the record shows after the fault
        bool refused;       // counted as a refused reply
        bool reconnects;    // the link is made anew
        const char* error;  // part of the last error text
    };
    const Case cases[] = {
        {PlcSimulator::Fault::ShortTelegram, 5, true, false, "4491 bytes"},
        {PlcSimulator::Fault::BadChecksum, 5, true, false, "checksum"},
        {PlcSimulator::Fault::Trailing, 5, true, false, "without a request"},
        {PlcSimulator::Fault::Split, 0, false, false, ""},
        {PlcSimulator::Fault::Silence, 3, false, true, "no reply"},
        {PlcSimulator::Fault::Drop, 0, false, true, "closed"},
    };
    std::vector<std::string> events;
    client_->SetLinkObserver([&](CKrvPlcClient::LinkEvent, const std::string& line) { events.push_back(line); });
    ASSERT_TRUE(CycleUntil([&] { return client_->GetRepliesTaken() >= 1; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        const int connections = plc_.GetConnections();
        const int refused = client_->GetRefusedReplies();
        const CPLC_Daten_Krv before = Snapshot();
        events.clear();
        plc_.SetFault(c.fault);
        const long replies = client_->GetRepliesTaken();
        // The fault shows: a refusal, a drop of the link, or (split) a reply taken whole.
        ASSERT_TRUE(CycleUntil([&] {
            return client_->GetRefusedReplies() > refused || !client_->IsConnected() ||
                   (c.fault == PlcSimulator::Fault::Split && client_->GetRepliesTaken() > replies);
        }));
        if (c.linkStatus != 0) {
            EXPECT_EQ(Snapshot().m_nLinkStatus, c.linkStatus);
        }
        if (c.reconnects) {
            // A lost link leaves no value of the last reply as a live one.
            EXPECT_EQ(Snapshot().m_nStatusEmpfangen, 0);
            EXPECT_EQ(Snapshot().GetIstPosition().x, -9999999.0);
        } else if (c.refused) {
            // A refused reply is ignored: the link stays, every other field as it was.
            EXPECT_TRUE(client_->IsConnected());
            const CPLC_Daten_Krv after = Snapshot();
            EXPECT_EQ(after.m_nStatusEmpfangen, before.m_nStatusEmpfangen);
            EXPECT_EQ(after.m_nWerkzeugNr, 23);
            EXPECT_EQ(after.GetIstPosition(), before.GetIstPosition());
            EXPECT_EQ(after.m_bSpannbockPositionenGueltig, before.m_bSpannbockPositionenGueltig);
            EXPECT_EQ(after.m_dSpannbockPositionen, before.m_dSpannbockPositionen);
        }
        EXPECT_EQ(client_->GetRefusedReplies() > refused, c.refused);
        EXPECT_NE(client_->GetLastError().find(c.error), std::string::npos) << client_->GetLastError();
        // Recovery: replies are taken again, over a new link where the old one was lost.
        const long before2 = client_->GetRepliesTaken();
        ASSERT_TRUE(CycleUntil([&] { return client_->GetRepliesTaken() >= before2 + 2; }));
        EXPECT_EQ(plc_.GetConnections() > connections, c.reconnects);
        // A new link starts at status 0; a kept one keeps what the fault left.
        if (c.reconnects) {
            EXPECT_EQ(Snapshot().m_nLinkStatus, 0);
        }
        // The operator is told, with the address: a refusal once, a lost link
        // with its reason and the new connection.
        std::string told;
        for (const std::string& e : events)
            told += e + "\n";
        const std::string where = "PLC link 127.0.0.1:" + std::to_string(plc_.GetPort()) + ": ";
        if (c.refused) {
            EXPECT_NE(told.find(where + "reply refused: "), std::string::npos) << told;
            EXPECT_NE(told.find("link kept"), std::string::npos) << told;
        }
        if (c.reconnects) {
            EXPECT_NE(told.find(where + "down: "), std::string::npos) << told;
            EXPECT_NE(told.find("connecting again"), std::string::npos) << told;
            EXPECT_NE(told.find(where + "up"), std::string::npos) << told;
        }
        if (!c.refused && !c.reconnects) {
            EXPECT_EQ(told, "");
        }
    }
}

// Swivel offsets far from the machine's are refused: not taken, not written,
// and told once (an exclamation box) however often the PLC repeats them.
TEST_F(PlcClientTest, ImplausibleSwivelOffsetsAreToldOnceAndNotTaken)
{
    plc_.SetSwivelOffsets(0.0f, 0.5f, 3e38f);
    ASSERT_TRUE(CycleUntil([&] { return client_->GetRepliesTaken() >= 4; }));
    EXPECT_EQ(Snapshot().m_dSchwenkversatz[2], 0.0);
    std::size_t boxes = 0;
    for (const auto& m : window_.Messages())
        if (m.msg == 1062 && m.wParam == krv::kMbIconExclamation)
            ++boxes;
    EXPECT_EQ(boxes, 1u);
}

// The axis sets of the status reply reach the record as the PLC reports
// them, an invalid set as unknown; when the link drops, the record no longer
// shows them (nor the tool), and the next reply over the new link brings
// them back.
TEST_F(PlcClientTest, AxisSetsOfTheReplyAndWhatADroppedLinkLeaves)
{
    plc_.SetAxes(0, {1234.5f, -20.25f, 850.0f, -45.0f});
    plc_.SetAxes(1, {10.0f, 20.0f, 30.0f, 40.0f}, false);
    ASSERT_TRUE(CycleUntil([&] { return Snapshot().m_nStatusEmpfangen == 1; }));
    record_->SetConnectState(client_->GetLinkWord());  // as the worker does each cycle
    const CPLC_Daten_Krv live = Snapshot();
    EXPECT_EQ(live.GetIstPosition(), CVektor(1234.5, -20.25, 850.0));
    EXPECT_DOUBLE_EQ(live.GetIstSchwenkwinkel().A, -45.0);
    EXPECT_EQ(live.GetIstPosition2(), CVektor(-9999999.0, -9999999.0, -9999999.0));
    EXPECT_DOUBLE_EQ(live.GetIstSchwenkwinkel2().A, -9999999.0);
    EXPECT_EQ(live.GetWerkzeugNr(), 23);
    EXPECT_TRUE(live.m_bSpannbockPositionenGueltig);

    plc_.SetFault(PlcSimulator::Fault::Drop);
    ASSERT_TRUE(CycleUntil([&] { return !client_->IsConnected(); }));
    record_->SetConnectState(client_->GetLinkWord());
    const CPLC_Daten_Krv lost = Snapshot();
    EXPECT_EQ(lost.GetIstPosition(), CVektor(-9999999.0, -9999999.0, -9999999.0));
    EXPECT_EQ(lost.GetIstSchwenkwinkel().A, CSchwenkwinkel::kUnset);
    EXPECT_EQ(lost.GetIstPosition2(), CVektor(-9999999.0, -9999999.0, -9999999.0));
    EXPECT_EQ(lost.m_nWerkzeugNr, -1);
    EXPECT_EQ(lost.m_nStatusEmpfangen, 0);
    EXPECT_FALSE(lost.m_bSpannbockPositionenGueltig);

    ASSERT_TRUE(CycleUntil([&] { return Snapshot().m_nStatusEmpfangen == 1; }));
    EXPECT_EQ(Snapshot().GetIstPosition(), CVektor(1234.5, -20.25, 850.0));
}

TEST_F(PlcClientTest, RefusedConnectionIsRetried)
{
    std::vector<std::pair<CKrvPlcClient::LinkEvent, std::string>> events;
    client_->SetLinkObserver(
        [&](CKrvPlcClient::LinkEvent event, const std::string& line) { events.emplace_back(event, line); });
    plc_.SetFault(PlcSimulator::Fault::Refuse, false);
    ASSERT_TRUE(plc_.WaitFor([&] { return plc_.GetConnections() == 0; }, 1000ms));
    std::this_thread::sleep_for(20ms);  // the listener is closed
    EXPECT_FALSE(CycleUntil([&] { return client_->IsConnected(); }, 200ms));
    EXPECT_NE(client_->GetLastError().find("connect"), std::string::npos);
    // Told once, with the address, however often it is tried.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, CKrvPlcClient::LinkEvent::Connecting);
    EXPECT_EQ(events[1].first, CKrvPlcClient::LinkEvent::NothingListens);
    EXPECT_NE(events[1].second.find("127.0.0.1:" + std::to_string(plc_.GetPort())), std::string::npos);
    EXPECT_NE(events[1].second.find("nothing listens"), std::string::npos);
    EXPECT_EQ(client_->GetLinkWord() & 0xFF, 0);
    plc_.SetFault(PlcSimulator::Fault::None);
    EXPECT_TRUE(CycleUntil([&] { return client_->GetRepliesTaken() >= 1; }));
}

TEST_F(PlcClientTest, ClampMovePostsOnceAndEndpointComesFromMachineData)
{
    plc_.SetClampPosition(2, 4000.0f);
    ASSERT_TRUE(CycleUntil([&] { return client_->GetRepliesTaken() >= 1; }));
    ASSERT_TRUE(CycleUntil([&] { return client_->GetRepliesTaken() >= 3; }));
    EXPECT_EQ(window_.CountOf(1080), 1u);

    // The endpoint of the machine data and the settings.
    CMachineData_Krv data;
    access_->m_pMachineData = &data;
    std::string error;
    data.m_ByteArrayIpAdresseCNC_Server = {127, 0, 0};
    EXPECT_FALSE(krv::plc::PlcEndpointFromMachineData(&error));
    EXPECT_NE(error.find("4 bytes"), std::string::npos);
    data.m_ByteArrayIpAdresseCNC_Server = {127, 0, 0, 1};
    krv::Settings::Instance().SetDword(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue, plc_.GetPort());
    auto endpoint = krv::plc::PlcEndpointFromMachineData(&error);
    krv::Settings::Instance().DeleteValue(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue);
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->address, "127.0.0.1");
    EXPECT_EQ(endpoint->port, plc_.GetPort());
    EXPECT_EQ(krv::plc::PlcEndpointFromMachineData()->port, 1024);

    // The client's default endpoint reaches the simulator through them.
    krv::Settings::Instance().SetDword(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue, plc_.GetPort());
    client_ = std::make_unique<CKrvPlcClient>(proxy_.get());
    client_->SetReplyTimeout(300ms);
    const bool up = CycleUntil([&] { return client_->GetRepliesTaken() >= 1; });
    krv::Settings::Instance().DeleteValue(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue);
    EXPECT_TRUE(up);
    client_.reset();
    access_->m_pMachineData = nullptr;
}
