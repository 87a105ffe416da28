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
// sets with valid status bytes. It reports no swivel offsets of the head
// (not a number) until it is given some. Floats 481 and 483 carry 1 until the
// simulator has seen an abort or a number request, and 0 from then on (the
// acknowledgement). An abort request ends a running program without a part.
// Times are given in milliseconds, so tests can make them short.
//
// It can be told to misbehave, once (the next reply) or until told otherwise:
// a short reply, a wrong checksum, a reply sent in pieces, no reply, a
// dropped connection, refused connections, a program that ends without its
// part. Refused connections (the listener closed, the open connection
// dropped) set with SetFault last until the fault is cleared with
// SetFault(Fault::None); armed with ArmFault they last the refusal time. The
// program that a struck abort fault ends is reported running in the struck
// reply and stopped, without its part, from the next request on. A PLC that
// aborts at the start (AbortAtStart) takes every start request it is given
// (each counts as a program start) and aborts the program at once: no reply
// ever shows it running, held or its part finished.
// ArmFault lets a fault strike at a moment of the program start: the reply
// to the first message telegram, to the data telegram that starts the
// program, the first reply while the program runs, the first reply that
// reports its part finished, the n-th reply from now, or every reply from
// the n-th on (a PLC whose replies stay lost).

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
    // Trailing: a sound reply followed by bytes nobody asked for.
    // AbortAtStart: every program start is aborted at once.
    enum class Fault { None, ShortTelegram, BadChecksum, Split, Silence, Drop, Refuse, Abort, Trailing, AbortAtStart };
    // When an armed fault strikes (once; FromNthReply: at every reply from
    // the n-th on; FromRunning: at every reply from the first one while the
    // program runs, however many telegrams came before it).
    enum class When { NextReply, Always, Message, Start, Running, PartDone, NthReply, FromNthReply, FromRunning };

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
    // Misbehaviour when the moment comes (n: the reply counted from now, for
    // When::NthReply). Always strikes at every reply from now on.
    void ArmFault(Fault fault, When when, int n = 1);
    // True once an armed fault has struck.
    bool HasFaultStruck() const;
    // How long an armed refusal refuses connections.
    void SetRefuseTime(std::chrono::milliseconds t);
    // The swivel offsets X, Y, Z (mm) as the status reply carries them
    // (float 765 = X, 763 = -Y, 764 = Z).
    void SetSwivelOffsets(float x, float y, float z);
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
    // Programs started (a data request with the start request set while no
    // program ran and no finished part waited).
    int GetProgramStarts() const;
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
    // The fault for the reply to a request of code; the caller holds m_Mutex.
    Fault TakeFault(int32_t code, bool started);
    bool IsRefusing();
    static bool SendAll(int fd, const uint8_t* data, std::size_t size);

    mutable std::mutex m_Mutex;
    std::jthread m_Thread;
    std::string m_strAddress;
    std::atomic<uint16_t> m_nPort{0};
    int m_nListen = -1;
    Fault m_Fault = Fault::None;
    bool m_bFaultOnce = true;
    When m_When = When::NextReply;
    int m_nFaultCountdown = 0;
    bool m_bStruck = false;
    bool m_bRefuseSet = false;  // refusing until cleared or m_tRefuseUntil
    std::chrono::steady_clock::time_point m_tRefuseUntil{};
    std::chrono::milliseconds m_RefuseTime{1500};
    std::array<float, 3> m_Swivel{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::quiet_NaN()};
    bool m_bEndWithoutPart = false;  // an abort fault struck: the run ends at the next request
    bool m_bAbortStarts = false;     // every start is aborted at once
    bool m_bAbortSeen = false;
    bool m_bNumberSeen = false;
    int m_nStarts = 0;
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
