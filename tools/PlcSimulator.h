#pragma once
// PlcSimulator: the machine's PLC as the module meets it over TCP, for tests,
// the benchmark and the example run (krvplc). It listens on a loopback
// address only, takes one connection at a time and answers every 4492-byte
// request with one reply: a status reply to status and data requests, an
// acknowledgement to message and shutdown requests.
//
// The machine it plays: a data request with the start request set starts the
// program, which runs for the part time and then reports the part finished;
// Hold holds a running program until a data request carries the continue
// request. The head stands at its park position (both axis sets X 300, Y 0,
// Z 900, A 0) until told otherwise, and the status reply carries both axis
// sets with valid status bytes. It knows no swivel offsets of the head and
// reports none. Times are given in milliseconds, so tests can make them short.
//
// It can be told to misbehave, once (the next reply) or until told otherwise:
// a short reply, a wrong checksum, a reply sent in pieces, no reply, a
// dropped connection, refused connections. Refused connections (the
// listener closed, the open connection dropped) last until the fault is
// cleared with SetFault(Fault::None).

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "production/PlcTelegram.h"

namespace krv {

class PlcSimulator {
public:
    enum class Fault { None, ShortTelegram, BadChecksum, Split, Silence, Drop, Refuse };

    struct Message {
        int16_t w1 = 0, w2 = 0, w3 = 0;
        std::string text;
    };

    PlcSimulator() = default;
    PlcSimulator(const PlcSimulator&) = delete;
    PlcSimulator& operator=(const PlcSimulator&) = delete;
    ~PlcSimulator();

    // Listens on address (a loopback address) and port (0: any free one).
    // False with error when the address is no loopback address or the port
    // cannot be had.
    bool Start(const std::string& address, uint16_t port, std::string* error = nullptr);
    void Stop();
    uint16_t GetPort() const { return m_nPort.load(); }

    // Misbehaviour for the next reply (once) or for every reply.
    void SetFault(Fault fault, bool once = true);
    // Time the program runs until its part is finished.
    void SetPartTime(std::chrono::milliseconds t);
    void Hold();
    // Values the status reply carries.
    void SetToolNumber(int tool);
    void SetClampPosition(int i, float position);
    // The Y of the two table positions; not reported (not a number) unless set.
    void SetTablePositions(float y1, float y2);
    // Axis set 0 or 1: X, Y, Z and the swivel angle as the status reply
    // carries them; an invalid axis set is reported with its status bytes
    // marked invalid (bit 0).
    void SetAxes(int set, const std::array<float, 4>& values, bool valid = true);
    void SetErrorNumber(int i, int number);
    // Link status the acknowledgements carry.
    void SetAckStatus(int status);

    bool IsRunning() const;
    bool IsHeld() const;
    int GetPartsFinished() const;
    bool WasShutdownRequested() const { return m_bShutdown.load(); }
    int GetConnections() const { return m_nConnections.load(); }
    long GetRequests(int code) const;
    std::vector<Message> GetMessages() const;
    // Waits until pred holds (checked every few ms) or timeout passes.
    template <class Pred>
    bool WaitFor(Pred pred, std::chrono::milliseconds timeout) const
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    void Serve(std::stop_token stop);
    bool OpenListener(std::string* error);
    void CloseListener();
    // One request in, one reply out; false when the connection ends.
    bool Answer(int fd, const plc::Telegram& request, std::stop_token& stop);
    plc::Telegram StatusReply();
    void Advance();
    Fault TakeFault();
    static bool SendAll(int fd, const uint8_t* data, std::size_t size);

    mutable std::mutex m_Mutex;
    std::jthread m_Thread;
    std::string m_strAddress;
    std::atomic<uint16_t> m_nPort{0};
    int m_nListen = -1;
    Fault m_Fault = Fault::None;
    bool m_bFaultOnce = true;
    std::chrono::milliseconds m_PartTime{200};
    bool m_bRunning = false;
    bool m_bHeld = false;
    bool m_bPartDone = false;
    std::chrono::steady_clock::time_point m_tStarted{};
    std::chrono::milliseconds m_RunBeforeHold{0};
    int m_nPartsFinished = 0;
    int m_nTool = 0;
    int m_nAckStatus = 0;
    std::array<float, 8> m_Clamps{};
    std::array<float, 2> m_Tables{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    std::array<std::array<float, 4>, 2> m_Axes{{{300.0f, 0.0f, 900.0f, 0.0f}, {300.0f, 0.0f, 900.0f, 0.0f}}};
    std::array<bool, 2> m_bAxesValid{true, true};
    std::array<int, 10> m_Errors{};
    std::array<long, 9> m_nRequests{};
    std::vector<Message> m_Messages;
    std::atomic<bool> m_bShutdown{false};
    std::atomic<int> m_nConnections{0};
};

}  // namespace krv
