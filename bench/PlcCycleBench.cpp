// One cycle of the module's worker thread against the PLC simulator on the
// loopback: the poll (a request of the rotation goes out), the reply taken
// whole and decoded into the PLC data, the link word, the cycle step of the
// task coordination. The 100 ms cycle of the machine needs it well below 1 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "platform/HostWindow.h"
#include "platform/Settings.h"
#include "production/KrvPlcClient.h"
#include "production/PLC_Daten_Krv.h"
#include "production/PlcTelegram.h"
#include "production/SavePLC_Daten.h"
#include "production/TaskCoordination.h"
#include "tools/PlcSimulator.h"

namespace {

using namespace std::chrono_literals;

// A host window that takes the cycle messages and forgets them.
class NullWindow : public krv::IHostWindow {
public:
    bool Post(unsigned, uintptr_t, std::unique_ptr<krv::MessagePayload>) override { return true; }
    intptr_t Send(unsigned, uintptr_t, std::unique_ptr<krv::MessagePayload>) override { return 0; }
    bool IsAlive() const override { return true; }
};

void BM_WorkerCycle(benchmark::State& state)
{
    NullWindow window;
    CGlobalMachineManager manager;
    manager.m_pMainWindow = &window;
    manager.m_RealMachine = CMachineIdentifier(8, 1, "KRV");
    manager.m_ActivMachine = manager.m_RealMachine;
    manager.m_MainKonfiguration.m_bBueroVersion = false;
    manager.m_MachineModules.resize(9);
    manager.m_MachineModules[8] = std::make_unique<CMachineModuleEntry>(8);
    manager.m_MachineModules[8]->SetMachineAccess(std::make_unique<CGlobalMachineAccess>());
    CGlobalMachineAccess* access = manager.GetMachineAccess(8);
    CPLC_Daten_Krv record;
    CSavePLC_Daten plcProxy(&record);
    CMachine machine;
    CSaveMachine machineProxy(&machine);
    CMachineData_Krv data;
    data.m_ByteArrayIpAdresseCNC_Server = {127, 0, 0, 1};
    access->m_pSavePLCDaten = &plcProxy;
    access->m_pSaveMachine = &machineProxy;
    access->m_pMachineData = &data;
    g_pGlobalMachineManager = &manager;
    krv::SetHostLink(&manager);

    krv::PlcSimulator plc;
    if (!plc.Start("127.0.0.1", 0)) {
        state.SkipWithError("the PLC simulator cannot listen");
        return;
    }
    krv::Settings::Instance().SetDword(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue, plc.GetPort());
    {
        CTaskCoordination_Krv tc;
        CKrvPlcClient client;
        for (int i = 0; i < 1000 && !client.IsConnected(); ++i) {
            client.ConnectToPlc();
            client.ProcessEvents(5ms);
        }
        if (!client.IsConnected()) {
            state.SkipWithError("no link to the PLC simulator");
        } else {
            for (auto _ : state) {
                tc.WorkerCycle(client);
                // The reply of this cycle's request, taken whole (bounded).
                for (int i = 0; i < 1000 && client.IsInFlight(); ++i)
                    client.ProcessEvents(1ms);
            }
            state.counters["replies"] = static_cast<double>(client.GetRepliesTaken());
            state.counters["refused"] = static_cast<double>(client.GetRefusedReplies());
        }
    }
    krv::Settings::Instance().DeleteValue(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue);
    plc.Stop();
    access->m_pSavePLCDaten = nullptr;
    access->m_pSaveMachine = nullptr;
    access->m_pMachineData = nullptr;
    krv::SetHostLink(nullptr);
    g_pGlobalMachineManager = nullptr;
}
BENCHMARK(BM_WorkerCycle)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The codec alone: a data request built and a status reply decoded.
void BM_TelegramEncodeDecode(benchmark::State& state)
{
    CPLC_Daten_Krv record;
    krv::plc::Telegram reply{};
    krv::plc::PutInt32(reply.data(), 0, krv::plc::kCodeStatus);
    krv::plc::SealTelegram(reply);
    for (auto _ : state) {
        krv::plc::Telegram t = krv::plc::MakeDataRequest(record);
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(krv::plc::EvaluateReply(reply.data(), reply.size(), record, {}));
    }
}
BENCHMARK(BM_TelegramEncodeDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
