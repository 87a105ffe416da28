#pragma once
// CKrvPlcClient: the module's TCP client of the machine's PLC. It lives on the
// worker thread, which calls ConnectToPlc while the link is down, Poll once
// per cycle while it is up, and ProcessEvents as the socket part of its
// message pump. Exactly one request is in flight at a time; the reply is
// gathered until all 4492 bytes are there and then applied to the PLC data
// record under the record's lock.
//
// The socket is a non-blocking POSIX socket; ProcessEvents raises the
// notifications OnConnect (connection finished), OnReceive (a whole reply, or
// a reply that stopped short) and OnClose (peer closed) from poll().
//
// Link states: down, connecting (issued, not finished), up. Only an up link
// counts as connected (byte 0 of the link word), and link status 0 is set
// when the connection is made, not when it is issued, so that nobody starts
// a program on a link that never came up.
//
// Faults and what follows:
//  - no connection within the reply time-out, or a refused connection: down,
//    retried by the next ConnectToPlc;
//  - no reply within the reply time-out (10 s): link status 3, message and
//    shutdown requests dropped, link down;
//  - a reply that stops short of 4492 bytes for longer than the gather time
//    (51 x 10 ms), a whole reply with a wrong checksum, or bytes nobody asked
//    for: link status 5, the reply ignored, every other field of the PLC
//    data unchanged and the link kept (what was gathered is thrown away and
//    unasked bytes are read off, so the next reply starts on its own);
//  - a close by the PLC or a send error: link down.
// Every refusal is kept as the last error text. Whenever an up link goes
// down, the PLC data forget what only a live status reply vouches for
// (CPLC_Daten_Krv::LinkLost), so no view shows the last axis values as the
// machine's present ones.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "production/PlcTelegram.h"

class CSavePLC_Daten;
class CPLC_Daten_Krv;

namespace krv::plc {

struct PlcEndpoint {
    std::string address;  // dotted decimal
    uint16_t port = 0;
};

// Settings key and value of the PLC's TCP port; without the value the port
// of the protocol, 1024.
inline constexpr const char* kPlcSettingsKey = "SOFTWARE\\Halvexo\\Trevan\\KRV\\PLC";
inline constexpr const char* kPlcPortValue = "Port";
inline constexpr uint16_t kProtocolPort = 1024;

// The PLC's address from the machine data of machine type 8 (its 4 address
// bytes as "%d.%d.%d.%d") and the port from the settings. Nothing (with the
// reason) without machine data or when the address does not hold 4 bytes.
std::optional<PlcEndpoint> PlcEndpointFromMachineData(std::string* error = nullptr);

}  // namespace krv::plc

class CKrvPlcClient {
public:
    using EndpointSource = std::function<std::optional<krv::plc::PlcEndpoint>()>;
    // A change of the link for whoever shows it to the operator: what
    // happened, with the address, the reason and what follows.
    enum class LinkEvent {
        Connecting,      // a connection is being made
        Up,              // the connection is made
        Down,            // the link went down (time-out, close, send error)
        ReplyRefused,    // a reply was refused; the link is kept
        NothingListens,  // the connection was refused: nothing listens there
        ConnectFailed,   // the connection failed otherwise (or timed out)
    };
    using LinkObserver = std::function<void(LinkEvent event, const std::string& line)>;

    static constexpr std::chrono::milliseconds kReplyTimeout{10000};
    static constexpr std::chrono::milliseconds kGatherTimeout{510};

    // The PLC data through this proxy; null: the manager's of machine type 8.
    explicit CKrvPlcClient(CSavePLC_Daten* proxy = nullptr);
    CKrvPlcClient(const CKrvPlcClient&) = delete;
    CKrvPlcClient& operator=(const CKrvPlcClient&) = delete;
    ~CKrvPlcClient();

    // Where the PLC is (default: PlcEndpointFromMachineData).
    void SetEndpointSource(EndpointSource source) { m_Endpoint = std::move(source); }
    void SetReplyTimeout(std::chrono::milliseconds t) { m_ReplyTimeout = t; }
    void SetGatherTimeout(std::chrono::milliseconds t) { m_GatherTimeout = t; }
    // Told of each change of the link (on the worker thread).
    void SetLinkObserver(LinkObserver observer) { m_Observer = std::move(observer); }

    // Issues a connection when the link is down; true when it was issued.
    // While a connection is under way it only watches its time-out (false).
    bool ConnectToPlc();
    // One protocol step: the reply time-out while a request is in flight,
    // else the next request of the rotation shutdown, message, status, data
    // and one idle cycle.
    void Poll();
    // Handles what the socket has to say, waiting up to wait for the first
    // event; answers whether anything happened.
    bool ProcessEvents(std::chrono::milliseconds wait);
    // Closes the link (the PLC data keep their values).
    void Close();
    // Closes the link with why as the last error; when it was up, the PLC
    // data forget their live values and the observer is told why and what
    // follows (next).
    void DropLink(const std::string& why, const std::string& next = "connecting again");

    bool IsConnected() const { return m_bConnected; }
    bool IsConnecting() const { return m_nSocket >= 0 && !m_bConnected; }
    bool IsInFlight() const { return m_bInFlight; }
    // Byte 0 connected, byte 1 in flight.
    int GetLinkWord() const { return (m_bConnected ? 1 : 0) | (m_bInFlight ? 0x100 : 0); }
    int GetRotation() const { return m_nRotation; }
    const std::string& GetAddress() const { return m_strAddress; }
    uint16_t GetPort() const { return m_nPort; }
    // The last refusal or link failure, and how many replies were refused.
    const std::string& GetLastError() const { return m_strLastError; }
    int GetRefusedReplies() const { return m_nRefused; }
    long GetRepliesTaken() const { return m_nReplies; }

private:
    void OnReceive(int error);
    void OnConnect(int error);
    void OnClose();

    void SendShutdownRequest();
    void SendPlcMessage();
    void SendStatusRequest();
    void SendDataTelegram();
    void SendTelegram(const krv::plc::Telegram& t);
    // One turn of the rotation unless a telegram is in flight: make(PLC data
    // or null), called while the data are held, gives the telegram to send,
    // if any, which goes out once they are given back.
    template <class Make>
    void SendFromPlcData(Make make);
    bool FlushOutput();
    // Reads what is there; false when the link went down meanwhile.
    bool ReadAvailable();
    // Refuses what has been gathered (link status 5); the link stays up.
    void Refuse(const std::string& why);
    // Refuses a reply that stopped short after the gather time.
    void RefuseShort();
    void SetLinkStatus(int status, bool dropRequests);
    // Applies change to the PLC data record under its lock; nothing when the
    // record cannot be had.
    void WithRecord(const std::function<void(CPLC_Daten_Krv&)>& change);
    void Fail(const std::string& why);
    void ConnectionFailed(int error);
    static std::string Seconds(std::chrono::milliseconds t);
    // Tells the observer; a connection that keeps failing the same way is
    // told once.
    void Report(LinkEvent event, const std::string& what);
    std::string Where() const;
    CSavePLC_Daten* Proxy() const;

    CSavePLC_Daten* m_pProxy = nullptr;
    EndpointSource m_Endpoint;
    int m_nSocket = -1;
    bool m_bConnected = false;
    bool m_bInFlight = false;
    uint16_t m_nPort = 0;
    int m_nRotation = 0;
    std::string m_strAddress;
    krv::plc::Telegram m_Receive{};
    std::size_t m_nReceived = 0;
    krv::plc::Telegram m_Send{};
    std::size_t m_nSent = krv::plc::kTelegramSize;  // nothing waiting to go
    std::chrono::steady_clock::time_point m_tSend{};
    std::chrono::steady_clock::time_point m_tConnect{};
    std::chrono::steady_clock::time_point m_tFirstByte{};
    std::chrono::milliseconds m_ReplyTimeout = kReplyTimeout;
    std::chrono::milliseconds m_GatherTimeout = kGatherTimeout;
    std::string m_strLastError;
    std::string m_strImplausibleSwivel;  // the implausible offsets told last
    LinkObserver m_Observer;
    std::optional<LinkEvent> m_LastEvent;
    std::string m_strLastEventText;
    int m_nRefused = 0;
    long m_nReplies = 0;
};
