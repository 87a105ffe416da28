/*
 * Runs the TCP link to the PLC as a state machine driven from outside: ConnectToPlc opens a
 * non-blocking socket, ProcessEvents finishes the connection and moves bytes, and Poll sends the
 * next request or watches the reply time-out. m_bInFlight ties these together: SendTelegram sets
 * it, a taken or refused reply or a closed link clears it, and while it is set no other request
 * goes out. Requests are built from the shared PLC data record and replies are applied to it, each
 * time through a short-lived handle. A link lost after coming up goes through DropLink, which also
 * updates the record; a failed attempt leaves the record alone.
 */
#include "production/KrvPlcClient.h"
#include "frame/MachineIdentifier.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "machine/MachineData_Krv.h"
#include "platform/HostWindow.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "production/PLC_Daten_Krv.h"
#include "production/PointerSavePLC_Daten.h"
#include "production/SavePLC_Daten.h"

using namespace krv::plc;

namespace {

// Posted to the main window by OnReceive when a reply reports moved clamps.
constexpr unsigned kMsgClampsMoved = 1080;
constexpr unsigned kTextSwivelOffsetsChanged = 35084;
constexpr unsigned kTextSwivelOffsetsImplausible = 35086;
// The box of an announcement: information, not a warning.
constexpr unsigned kMbIconInformation = 64;

}  // namespace

namespace krv::plc {

std::optional<PlcEndpoint> PlcEndpointFromMachineData(std::string* error)
{
    auto fail = [&](const char* why) -> std::optional<PlcEndpoint> {
        if (error != nullptr)
            *error = why;
        return std::nullopt;
    };
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    const CMachineData_Krv* data = manager ? manager->GetMachineData(CMachineIdentifier::kTypeKrv) : nullptr;
    if (data == nullptr)
        return fail("no machine data");
    const std::vector<uint8_t>& ip = data->m_ByteArrayIpAdresseCNC_Server;
    if (ip.size() != 4)
        return fail("the PLC address of the machine data does not hold 4 bytes");
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
    PlcEndpoint endpoint;
    endpoint.address = text;
    endpoint.port = kProtocolPort;
    // Without the setting the protocol port stays. A value that is present but unusable gives no
    // endpoint at all instead of falling back to that port.
    if (std::optional<uint32_t> port = krv::Settings::Instance().GetDword(kPlcSettingsKey, kPlcPortValue)) {
        if (*port == 0)
            return fail("the PLC port is 0 (not set): \"Port\" under [SOFTWARE\\Halvexo\\Trevan\\KRV\\PLC] of the "
                        "settings file");
        // Checked while the value is still 32 bits wide: the cast below would quietly turn 66560
        // into 1024.
        if (*port > 65535)
            return fail("the PLC port of the settings is out of range (1 to 65535)");
        endpoint.port = static_cast<uint16_t>(*port);
    }
    return endpoint;
}

}  // namespace krv::plc

// The lambda is needed because PlcEndpointFromMachineData takes a parameter. A default argument is
// not part of a function's type, so the function itself does not fit EndpointSource, which is
// called without arguments.
CKrvPlcClient::CKrvPlcClient(CSavePLC_Daten* proxy)
    : m_pProxy(proxy), m_Endpoint([] { return PlcEndpointFromMachineData(); })
{}

CKrvPlcClient::~CKrvPlcClient()
{
    Close();
}

// The manager is asked at each call instead of once in the constructor, so it may appear later
// than this client. Until then the result is null.
CSavePLC_Daten* CKrvPlcClient::Proxy() const
{
    if (m_pProxy != nullptr)
        return m_pProxy;
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    return manager ? manager->GetSavePLCDatenPointer(CMachineIdentifier::kTypeKrv) : nullptr;
}

// Can be called again on a closed link. Setting m_nSent to the full telegram size means that
// nothing is waiting to go, so the rest of an old telegram is not sent on the next connection.
// m_nRotation is left alone; OnConnect resets it.
void CKrvPlcClient::Close()
{
    if (m_nSocket >= 0)
        ::close(m_nSocket);
    m_nSocket = -1;
    m_bConnected = false;
    m_bInFlight = false;
    m_nReceived = 0;
    m_nSent = kTelegramSize;
}

void CKrvPlcClient::Fail(const std::string& why)
{
    DropLink(why);
}

std::string CKrvPlcClient::Where() const
{
    return krv::Format("%s:%u", m_strAddress.c_str(), static_cast<unsigned>(m_nPort));
}

// m_LastEvent changes only for events that pass both filters. A PLC that refuses every attempt
// therefore gives one Connecting and one NothingListens: the next Connecting is dropped without
// replacing NothingListens, so the next NothingListens equals the last one and is dropped too.
void CKrvPlcClient::Report(LinkEvent event, const std::string& what)
{
    if (event == LinkEvent::Connecting && m_LastEvent &&
        (*m_LastEvent == LinkEvent::Connecting || *m_LastEvent == LinkEvent::NothingListens ||
         *m_LastEvent == LinkEvent::ConnectFailed))
        return;  // the attempts after a failed one are not told one by one
    // Refused replies are exempt, so two equal refusals in a row are both told.
    if (event != LinkEvent::Connecting && m_LastEvent && *m_LastEvent == event && m_strLastEventText == what &&
        event != LinkEvent::ReplyRefused)
        return;  // a connection that keeps failing the same way is told once
    m_LastEvent = event;
    m_strLastEventText = what;
    if (m_Observer)
        m_Observer(event, "PLC link " + Where() + ": " + what);
}

// 10000 ms gives "10 s" and 510 ms gives "0.51 s".
std::string CKrvPlcClient::Seconds(std::chrono::milliseconds t)
{
    return krv::Format("%g s", static_cast<double>(t.count()) / 1000.0);
}

void CKrvPlcClient::DropLink(const std::string& why, const std::string& next)
{
    m_strLastError = why;
    // Has to be read before Close, which clears m_bConnected; read afterwards, neither LinkLost
    // nor the Down report would happen.
    const bool wasUp = m_bConnected;
    Close();
    if (wasUp) {
        WithRecord([](CPLC_Daten_Krv& record) { record.LinkLost(); });
        Report(LinkEvent::Down, "down: " + why + "; " + next);
    }
}

// Ends an attempt that never came up, so there are no live values for the record to forget and
// DropLink is not used.
void CKrvPlcClient::ConnectionFailed(int error)
{
    m_strLastError = std::string("connect: ") + std::strerror(error);
    Close();
    if (error == ECONNREFUSED)
        Report(LinkEvent::NothingListens, "connection refused: nothing listens there; trying again each cycle");
    else
        Report(LinkEvent::ConnectFailed,
               std::string("no connection (") + std::strerror(error) + "); trying again each cycle");
}

// The handle lives until the function returns, so change runs while the record is held. A missing
// record or one of another type fails the cast, and change is then skipped without a message.
void CKrvPlcClient::WithRecord(const std::function<void(CPLC_Daten_Krv&)>& change)
{
    CSavePLC_Daten* proxy = Proxy();
    if (proxy == nullptr)
        return;
    CPointerSavePLC_Daten handle(CMachineIdentifier::kTypeKrv, proxy);
    if (auto* record = dynamic_cast<CPLC_Daten_Krv*>(handle.GetPointerPLC_Daten("KrvPlcClient", __LINE__)))
        change(*record);
}

// Only the reply time-out in Poll passes dropRequests as true. A pending message or shutdown
// request is then withdrawn, so the rotation does not send it after reconnecting unless it is set
// again.
void CKrvPlcClient::SetLinkStatus(int status, bool dropRequests)
{
    WithRecord([&](CPLC_Daten_Krv& record) {
        record.m_nLinkStatus = status;
        if (dropRequests) {
            record.m_bMeldungAnstehend = false;
            record.m_bShutdownAnforderung = false;
        }
    });
}

bool CKrvPlcClient::ConnectToPlc()
{
    if (m_bConnected)
        return false;
    if (m_nSocket >= 0) {
        // A connection under way: give it the reply time-out.
        if (std::chrono::steady_clock::now() - m_tConnect > m_ReplyTimeout) {
            m_strLastError = "no connection to the PLC within the time-out";
            // With the socket gone, the next call starts a fresh attempt instead of watching this
            // one.
            Close();
            Report(LinkEvent::ConnectFailed, "no connection within " + Seconds(m_ReplyTimeout) + "; trying again");
        }
        return false;
    }
    // The source is asked at each attempt, so what it answers now counts even if an earlier
    // attempt used another address or port.
    std::optional<PlcEndpoint> endpoint = m_Endpoint ? m_Endpoint() : std::nullopt;
    if (!endpoint) {
        m_strLastError = "no PLC address";
        return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(endpoint->port);
    if (inet_pton(AF_INET, endpoint->address.c_str(), &to.sin_addr) != 1) {
        m_strLastError = "PLC address not readable: " + endpoint->address;
        return false;
    }
    // Stored before the first Report, because its line names the address and port through Where.
    m_strAddress = endpoint->address;
    m_nPort = endpoint->port;
    m_nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_nSocket < 0) {
        m_strLastError = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    // Turns off Nagle's algorithm, so the tail of a telegram is not held back until earlier data
    // are acknowledged.
    setsockopt(m_nSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_tConnect = std::chrono::steady_clock::now();
    Report(LinkEvent::Connecting, "connecting (reply time-out " + Seconds(m_ReplyTimeout) + ")");
    // A non-blocking connect usually answers EINPROGRESS, and ProcessEvents finishes it later. An
    // immediate success takes the same way through OnConnect.
    if (::connect(m_nSocket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        OnConnect(0);
        return true;
    }
    if (errno != EINPROGRESS) {
        ConnectionFailed(errno);
        return false;
    }
    return true;
}

void CKrvPlcClient::OnConnect(int error)
{
    m_bInFlight = false;
    if (error != 0) {
        ConnectionFailed(error);
        return;
    }
    m_bConnected = true;
    // A new link starts at the shutdown request, wherever the previous one stopped.
    m_nRotation = 0;
    SetLinkStatus(kLinkIdle, false);
    Report(LinkEvent::Up, "up");
}

void CKrvPlcClient::OnClose()
{
    DropLink("the PLC closed the connection");
}

// m_nRotation moves on in SendFromPlcData even when a turn has nothing to send. With no shutdown
// or message pending, and not counting calls spent waiting for a reply, the first two calls send
// nothing, the third sends the status request, the fourth the data request, and the fifth finds 4
// and goes back to 0.
void CKrvPlcClient::Poll()
{
    if (!m_bConnected)
        return;
    if (m_bInFlight) {
        if (std::chrono::steady_clock::now() - m_tSend > m_ReplyTimeout) {
            DropLink("no reply within " + Seconds(m_ReplyTimeout) + " (link status 3)");
            // Comes after DropLink, so status 3 is written later than anything LinkLost does to
            // the record.
            SetLinkStatus(kLinkNoReply, true);
        }
        return;
    }
    switch (m_nRotation) {
    case 0: SendShutdownRequest(); break;
    case 1: SendPlcMessage(); break;
    case 2: SendStatusRequest(); break;
    case 3: SendDataTelegram(); break;
    default: m_nRotation = 0; break;  // one cycle without a request
    }
}

template <class Make>
void CKrvPlcClient::SendFromPlcData(Make make)
{
    if (m_bInFlight)
        return;
    // Advances before it is known whether there is anything to send, so an empty turn does not
    // hold up the ones behind it.
    ++m_nRotation;
    std::optional<Telegram> t;
    {
        // The handle ends with this block, before the telegram is sent: a failed send reaches
        // WithRecord by way of Fail and DropLink, and that takes the record again.
        CPointerSavePLC_Daten handle(CMachineIdentifier::kTypeKrv, Proxy());
        t = make(handle.GetPointerPLC_Daten("KrvPlcClient", __LINE__));
    }
    if (t)
        SendTelegram(*t);
}

void CKrvPlcClient::SendShutdownRequest()
{
    SendFromPlcData([](CPLC_Daten* data) -> std::optional<Telegram> {
        auto* record = dynamic_cast<CPLC_Daten_Krv*>(data);
        if (record != nullptr && record->m_bShutdownAnforderung)
            return MakeShutdownRequest();
        return std::nullopt;
    });
}

// Sending leaves m_bMeldungAnstehend set, so the message goes out again in each rotation until the
// flag is cleared elsewhere. The shutdown request works the same way.
void CKrvPlcClient::SendPlcMessage()
{
    SendFromPlcData([](CPLC_Daten* data) -> std::optional<Telegram> {
        auto* record = dynamic_cast<CPLC_Daten_Krv*>(data);
        if (record != nullptr && record->m_bMeldungAnstehend)
            return MakeMessageRequest(record->m_nMeldungsWorte[0], record->m_nMeldungsWorte[1],
                                      record->m_nMeldungsWorte[2], record->m_nMeldungsLaenge,
                                      record->m_szMeldungsText.data());
        return std::nullopt;
    });
}

// The request takes nothing from the data, yet it is sent only when they can be had.
void CKrvPlcClient::SendStatusRequest()
{
    SendFromPlcData([](CPLC_Daten* data) -> std::optional<Telegram> {
        if (data != nullptr)
            return MakeStatusRequest();
        return std::nullopt;
    });
}

void CKrvPlcClient::SendDataTelegram()
{
    SendFromPlcData([](CPLC_Daten* data) -> std::optional<Telegram> {
        if (auto* record = dynamic_cast<CPLC_Daten_Krv*>(data))
            return MakeDataRequest(*record);
        return std::nullopt;
    });
}

void CKrvPlcClient::SendTelegram(const Telegram& t)
{
    // Set before FlushOutput, because a failed send closes the link and clears the flag. Set
    // afterwards, it would leave a closed link marked as waiting for a reply.
    m_bInFlight = true;
    m_Send = t;
    m_nSent = 0;
    m_nReceived = 0;
    // The reply time-out counts from here, so the time needed to get the telegram out is part of
    // it.
    m_tSend = std::chrono::steady_clock::now();
    FlushOutput();
}

// True means that the link still stands, not that everything has gone. If the socket takes 3000 of
// the 4492 bytes, m_nSent stays at 3000, and ProcessEvents waits for writability and calls again
// for the other 1492.
bool CKrvPlcClient::FlushOutput()
{
    while (m_nSocket >= 0 && m_nSent < kTelegramSize) {
        // Without MSG_NOSIGNAL, sending on a connection the peer has closed could raise SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::send(m_nSocket, m_Send.data() + m_nSent, kTelegramSize - m_nSent, MSG_NOSIGNAL);
        if (n > 0) {
            m_nSent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;  // the rest goes when the socket takes it
        Fail(std::string("send: ") + std::strerror(errno));
        return false;
    }
    return m_nSocket >= 0;
}

bool CKrvPlcClient::ProcessEvents(std::chrono::milliseconds wait)
{
    if (m_nSocket < 0)
        return false;
    pollfd p{};
    p.fd = m_nSocket;
    p.events = POLLIN;
    // Asked for only while connecting or with bytes left to send. An idle connected socket is
    // nearly always writable, so poll would otherwise return at once instead of waiting.
    if (!m_bConnected || m_nSent < kTelegramSize)
        p.events |= POLLOUT;
    const int r = ::poll(&p, 1, static_cast<int>(wait.count()));
    const auto now = std::chrono::steady_clock::now();
    if (r <= 0) {
        // A reply that stopped short.
        if (m_bInFlight && m_nReceived > 0 && now - m_tFirstByte > m_GatherTimeout)
            RefuseShort();
        return false;
    }
    if (!m_bConnected) {
        if ((p.revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            // Writability only says that the attempt is over; SO_ERROR tells how it ended, with 0
            // for success.
            int error = 0;
            socklen_t len = sizeof error;
            if (getsockopt(m_nSocket, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
                error = errno;
            OnConnect(error);
        }
        return true;
    }
    // After a failed flush the socket is already closed, so nothing below may use it.
    if ((p.revents & POLLOUT) != 0 && !FlushOutput())
        return true;
    // Errors and hang-ups are read as well, because recv is what tells a close by the peer from an
    // error.
    if ((p.revents & (POLLIN | POLLERR | POLLHUP)) != 0 && ReadAvailable()) {
        if (m_bInFlight && m_nReceived == kTelegramSize) {
            OnReceive(0);
            // Whatever came behind the reply is read off before the next request.
            if (m_nSocket >= 0)
                ReadAvailable();
        }
    }
    // The time runs from the first byte and later bytes do not extend it, so a reply that trickles
    // in is refused too: with 4000 of 4492 bytes after more than 510 ms, all 4000 are thrown away.
    if (m_nSocket >= 0 && m_bInFlight && m_nReceived > 0 && m_nReceived < kTelegramSize &&
        now - m_tFirstByte > m_GatherTimeout)
        RefuseShort();
    return true;
}

bool CKrvPlcClient::ReadAvailable()
{
    std::size_t unasked = 0;
    for (;;) {
        if (!m_bInFlight) {
            // Nothing asked for: what is there is read and refused, so that
            // the next reply starts on a telegram of its own.
            uint8_t scrap[512];
            const ssize_t n = ::recv(m_nSocket, scrap, sizeof scrap, 0);
            if (n == 0) {
                OnClose();
                return false;
            }
            if (n > 0) {
                unasked += static_cast<std::size_t>(n);
                continue;
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Counted up over all reads, so one burst gives one refusal with its total size.
                if (unasked > 0)
                    Refuse(krv::Format("%zu byte(s) without a request", unasked));
                return true;
            }
            Fail(std::string("recv: ") + std::strerror(errno));
            return false;
        }
        // Needed before the recv below: with the buffer full it would ask for 0 bytes, and the 0
        // it returns would look like a close by the PLC.
        if (m_nReceived == kTelegramSize)
            return true;
        const ssize_t n = ::recv(m_nSocket, m_Receive.data() + m_nReceived, kTelegramSize - m_nReceived, 0);
        if (n > 0) {
            if (m_nReceived == 0)
                m_tFirstByte = std::chrono::steady_clock::now();
            m_nReceived += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            // The PLC closed the connection, in the middle of a reply or not.
            if (m_nReceived > 0)
                Refuse(krv::Format("telegram of %zu bytes instead of %zu", m_nReceived, kTelegramSize));
            OnClose();
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        Fail(std::string("recv: ") + std::strerror(errno));
        return false;
    }
}

// Clearing m_bInFlight lets Poll go on with the next turn. If the rest of a refused reply arrives
// before that request is sent, it is read off as unasked bytes and counted as another refusal.
void CKrvPlcClient::Refuse(const std::string& why)
{
    ++m_nRefused;
    m_strLastError = "PLC reply refused: " + why;
    m_bInFlight = false;
    m_nReceived = 0;
    // The record notes the refusal with link status 5 and keeps everything
    // else; the link stays up and the next request follows.
    SetLinkStatus(kLinkBadTelegram, false);
    Report(LinkEvent::ReplyRefused, "reply refused: " + why + " (link status 5); link kept, the next request follows");
}

void CKrvPlcClient::RefuseShort()
{
    Refuse(krv::Format("telegram of %zu bytes instead of %zu", m_nReceived, kTelegramSize));
}

// ProcessEvents calls this with error 0 and only once all bytes of a telegram are there; a reply
// that stops short goes to RefuseShort instead.
void CKrvPlcClient::OnReceive(int error)
{
    if (error != 0) {
        m_bInFlight = false;
        return;
    }
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    CMachineData_Krv* machineData = manager ? manager->GetMachineData(CMachineIdentifier::kTypeKrv) : nullptr;
    MachineLinkData machine;
    // Without machine data the reply is still evaluated, with machine left at its defaults.
    if (machineData != nullptr) {
        machine.dornversatzX = machineData->m_Dornversatz_X;
        machine.tischpositionen = &machineData->m_VektorTischpositionen;
    }
    ReplyResult result;
    bool had = false;
    {
        // The record is held only for the evaluation. The steps after this block tell the
        // observer, post boxes and may take the record again.
        CPointerSavePLC_Daten handle(CMachineIdentifier::kTypeKrv, Proxy());
        auto* record = dynamic_cast<CPLC_Daten_Krv*>(handle.GetPointerPLC_Daten("KrvPlcClient", __LINE__));
        if (record != nullptr) {
            had = true;
            result = EvaluateReply(m_Receive.data(), m_nReceived, *record, machine);
        }
    }
    // Cleared even when the record could not be had; otherwise Poll would wait for a reply already
    // read and drop the link at the time-out.
    m_bInFlight = false;
    m_nReceived = 0;
    if (!had)
        return;  // the record could not be had: the reply is dropped
    if (result.kind == ReplyResult::Kind::Refused) {
        ++m_nRefused;
        m_strLastError = "PLC reply refused: " + result.refusal;
        Report(LinkEvent::ReplyRefused,
               "reply refused: " + result.refusal + " (link status 5); link kept, the next request follows");
        return;
    }
    ++m_nReplies;
    // Implausible swivel offsets are told once for as long as the PLC
    // reports the same ones.
    if (result.implausibleSwivelOffsets != m_strImplausibleSwivel) {
        // An empty text is stored too. Once a reply comes without implausible offsets, the same
        // ones are told again if they return later.
        m_strImplausibleSwivel = result.implausibleSwivelOffsets;
        if (!m_strImplausibleSwivel.empty())
            PostAfxMessageBox(LoadHostTextFormatted(kTextSwivelOffsetsImplausible, m_strImplausibleSwivel),
                              krv::kMbIconExclamation);
    }
    if (result.clampsMoved && manager != nullptr && manager->GetMainWindowHandle() != nullptr)
        manager->GetMainWindowHandle()->Post(kMsgClampsMoved, 0);
    if (!result.changedVariables.empty() && manager != nullptr) {
        CGlobalMachineAccess* access = manager->GetMachineAccess(CMachineIdentifier::kTypeKrv);
        // The box and the cleared flag follow only when UpdateSystemData answers true.
        if (access != nullptr &&
            access->UpdateSystemData(manager->GetDirectoryKonfiguration(CMachineIdentifier::kTypeKrv),
                                     result.changedVariables)) {
            PostAfxMessageBox(kTextSwivelOffsetsChanged, kMbIconInformation);
            // A new handle, since the one used for the evaluation has already ended.
            CPointerSavePLC_Daten handle(CMachineIdentifier::kTypeKrv, Proxy());
            if (auto* record = dynamic_cast<CPLC_Daten_Krv*>(handle.GetPointerPLC_Daten("KrvPlcClient", __LINE__)))
                record->m_bSchwenkversatzGueltig = false;
        }
    }
}
