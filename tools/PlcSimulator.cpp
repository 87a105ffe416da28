/*
 * Plays the PLC's side of the TCP link: one worker thread accepts a connection, collects a full
 * request and answers it, while other threads steer the machine through setters and read it
 * through getters. Serve owns the sockets while it runs and hands each complete telegram to
 * Answer, which updates the program state, asks TakeFault whether this reply is to be spoiled,
 * builds the reply and sends it. Machine and fault state sits behind m_Mutex; port, shutdown flag
 * and connection count are atomics. No timer moves the program on: a part becomes finished only
 * when a readable request arrives after the part time has passed.
 */
#include "tools/PlcSimulator.h"

#include <limits>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace krv {

using namespace plc;

namespace {

// Bounds each wait in Serve, so a stop or a refusal is noticed within a few milliseconds even when
// no client sends anything.
constexpr int kPollMs = 5;
constexpr std::chrono::milliseconds kSplitPause{20};

bool IsLoopback(const in_addr& a)
{
    return (ntohl(a.s_addr) >> 24) == 127;
}

}  // namespace

// The worker has to be joined here: members declared after m_Thread are destroyed before it, and
// Serve still uses them.
PlcSimulator::~PlcSimulator()
{
    Stop();
}

// A running simulator is stopped before the address is checked, so a failed Start leaves nothing
// listening. Counters, messages, faults and machine state carry over from an earlier run.
bool PlcSimulator::Start(const std::string& address, uint16_t port, std::string* error)
{
    Stop();
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1 || !IsLoopback(a)) {
        if (error != nullptr)
            *error = "the simulator listens on a loopback address only: " + address;
        return false;
    }
    m_strAddress = address;
    m_nPort.store(port);
    if (!OpenListener(error))
        return false;
    // The listener is already open at this point, so once Start returns true a client can connect
    // and GetPort gives the real port, even when 0 was asked for.
    m_Thread = std::jthread([this](std::stop_token stop) { Serve(stop); });
    return true;
}

void PlcSimulator::Stop()
{
    if (m_Thread.joinable()) {
        m_Thread.request_stop();
        m_Thread.join();
    }
    // Closed only after the join, because the worker opens and closes m_nListen without a lock.
    CloseListener();
}

// Runs on the caller's thread from Start and later on the worker, when a refusal has ended. It
// relies on Start having checked m_strAddress.
bool PlcSimulator::OpenListener(std::string* error)
{
    auto fail = [&](const char* what) {
        // The message is built before CloseListener, since close may overwrite errno.
        if (error != nullptr)
            *error = std::string(what) + ": " + std::strerror(errno);
        CloseListener();
        return false;
    };
    m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListen < 0)
        return fail("socket");
    const int one = 1;
    // Lets the same port be bound again soon after a refusal or restart, while old connections on
    // it may still be in TIME_WAIT.
    setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(m_nPort.load());
    inet_pton(AF_INET, m_strAddress.c_str(), &at.sin_addr);
    if (::bind(m_nListen, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0)
        return fail("bind");
    if (::listen(m_nListen, 4) != 0)
        return fail("listen");
    // With port 0 the kernel picks one. Storing it means that a listener reopened after a refusal
    // returns on the port the clients already know.
    socklen_t len = sizeof at;
    getsockname(m_nListen, reinterpret_cast<sockaddr*>(&at), &len);
    m_nPort.store(ntohs(at.sin_port));
    return true;
}

void PlcSimulator::CloseListener()
{
    if (m_nListen >= 0)
        ::close(m_nListen);
    // The value -1 makes a second call harmless and tells Serve that the listener must be opened
    // again.
    m_nListen = -1;
}

void PlcSimulator::SetFault(Fault fault, bool once)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Refused connections set here last until the fault is cleared.
    m_bRefuseSet = fault == Fault::Refuse;
    m_tRefuseUntil = std::chrono::steady_clock::time_point::max();
    // Refusals and aborted starts are kept as flags of their own, because they act outside
    // TakeFault; m_Fault then stays None. Setting any other fault clears both flags.
    m_bAbortStarts = fault == Fault::AbortAtStart;
    m_Fault = fault == Fault::Refuse || fault == Fault::AbortAtStart ? Fault::None : fault;
    m_bFaultOnce = once;
    m_When = once ? When::NextReply : When::Always;
}

void PlcSimulator::ArmFault(Fault fault, When when, int n)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStruck = false;
    m_bRefuseSet = false;
    m_bAbortStarts = false;
    if (fault == Fault::AbortAtStart) {
        // Strikes with the first start and lasts.
        m_bAbortStarts = true;
        m_Fault = Fault::None;
        return;
    }
    if (fault == Fault::Refuse && when == When::Always) {
        // Nothing listens from now on.
        m_bRefuseSet = true;
        m_tRefuseUntil = std::chrono::steady_clock::time_point::max();
        // Counts as struck at once, since no reply will follow on which TakeFault could record it.
        m_bStruck = true;
        m_Fault = Fault::None;
        return;
    }
    m_Fault = fault;
    m_When = when;
    // The three lasting moments keep the fault after it strikes; for the others TakeFault clears
    // it at the first strike.
    m_bFaultOnce = when != When::Always && when != When::FromNthReply && when != When::FromRunning;
    m_nFaultCountdown = n;
}

bool PlcSimulator::HasFaultStruck() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bStruck;
}

void PlcSimulator::SetRefuseTime(std::chrono::milliseconds t)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_RefuseTime = t;
}

void PlcSimulator::SetSwivelOffsets(float x, float y, float z)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Swivel = {x, y, z};
}

// Call it once per reply: each call may count down or use up the fault. The started flag separates
// the reply to the starting telegram from later replies of the same run, so Start and Running
// never strike on the same one.
PlcSimulator::Fault PlcSimulator::TakeFault(int32_t code, bool started)
{
    if (m_Fault == Fault::None)
        return Fault::None;
    bool strike = false;
    switch (m_When) {
    case When::NextReply:
    case When::Always: strike = true; break;
    case When::Message: strike = code == kCodeMessage; break;
    case When::Start: strike = started; break;
    case When::Running: strike = m_bRunning && !started; break;
    case When::FromRunning:
        strike = m_bRunning && !started;
        // Once struck, every later reply is struck too.
        if (strike)
            m_When = When::Always;
        break;
    case When::PartDone: strike = m_bPartDone; break;
    case When::NthReply:
    // With n = 3 the countdown goes 2, 1, 0 and the third reply is struck. For FromNthReply it
    // stays at or below 0, so the later replies are struck too.
    case When::FromNthReply: strike = --m_nFaultCountdown <= 0; break;
    }
    if (!strike)
        return Fault::None;
    const Fault f = m_Fault;
    m_bStruck = true;
    if (m_bFaultOnce)
        m_Fault = Fault::None;
    return f;
}

// Takes m_Mutex itself, so it must not be called with the lock held. A timed refusal expires here,
// on the first check after its end; one set to time_point::max lasts until cleared.
bool PlcSimulator::IsRefusing()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_bRefuseSet && std::chrono::steady_clock::now() >= m_tRefuseUntil)
        m_bRefuseSet = false;
    return m_bRefuseSet;
}

void PlcSimulator::SetPartTime(std::chrono::milliseconds t)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PartTime = t;
}

// Does nothing unless a program runs and is not yet held, so a second Hold cannot overwrite the
// run time saved by the first.
void PlcSimulator::Hold()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_bRunning && !m_bHeld) {
        m_bHeld = true;
        m_RunBeforeHold =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_tStarted);
    }
}

void PlcSimulator::SetToolNumber(int tool)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_nTool = tool;
}

// An index outside 0 to 7 throws std::out_of_range; a negative one turns into a huge unsigned
// value and throws as well.
void PlcSimulator::SetClampPosition(int i, float position)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Clamps.at(static_cast<std::size_t>(i)) = position;
}

void PlcSimulator::SetTablePositions(float y1, float y2)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Tables = {y1, y2};
}

void PlcSimulator::SetAxes(int set, const std::array<float, 4>& values, bool valid)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Axes.at(static_cast<std::size_t>(set)) = values;
    m_bAxesValid.at(static_cast<std::size_t>(set)) = valid;
}

void PlcSimulator::SetErrorNumber(int i, int number)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Errors.at(static_cast<std::size_t>(i)) = number;
}

void PlcSimulator::SetAckStatus(int status)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_nAckStatus = status;
}

bool PlcSimulator::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bRunning;
}

bool PlcSimulator::IsHeld() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bHeld;
}

int PlcSimulator::GetPartsFinished() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_nPartsFinished;
}

int PlcSimulator::GetProgramStarts() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_nStarts;
}

// Codes outside the counter array give 0 instead of an error.
long PlcSimulator::GetRequests(int code) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return code >= 0 && code < static_cast<int>(m_nRequests.size()) ? m_nRequests[static_cast<std::size_t>(code)] : 0;
}

std::vector<PlcSimulator::Message> PlcSimulator::GetMessages() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Messages;
}

// The caller holds m_Mutex. Answer calls it before reading the request's flags, so those are
// judged against the current state.
void PlcSimulator::Advance()
{
    // Checked before the part time, so a run that is due to abort ends without a counted part even
    // if its time is up as well.
    if (m_bEndWithoutPart && m_bRunning) {
        m_bEndWithoutPart = false;
        m_bRunning = false;
        m_bHeld = false;
        m_bPartDone = false;
        return;
    }
    if (m_bRunning && !m_bHeld && std::chrono::steady_clock::now() - m_tStarted >= m_PartTime) {
        m_bRunning = false;
        m_bPartDone = true;
        ++m_nPartsFinished;
    }
}

// The caller holds m_Mutex. The telegram starts zeroed, so whatever is not written below goes out
// as 0.
Telegram PlcSimulator::StatusReply()
{
    Telegram t{};
    PutInt32(t.data(), 0, kCodeStatus);
    PutFloatIndex(t.data(), 451, m_bHeld ? 1.0f : 0.0f);
    PutFloatIndex(t.data(), 452, m_bRunning ? 1.0f : 0.0f);
    PutFloatIndex(t.data(), 458, m_bPartDone ? 1.0f : 0.0f);
    PutFloatIndex(t.data(), 610, static_cast<float>(m_nTool));
    for (int i = 0; i < 8; ++i)
        PutFloatIndex(t.data(), 650 + i, m_Clamps[static_cast<std::size_t>(i)]);
    // The axis sets of the structured area, each value with its status byte
    // (bit 0 set: the value is not valid).
    static constexpr std::size_t kAxisOffsets[2][4] = {{344, 348, 352, 356}, {416, 420, 424, 428}};
    static constexpr std::size_t kAxisStatus[2][4] = {{392, 394, 396, 398}, {464, 466, 468, 470}};
    for (std::size_t set = 0; set < 2; ++set)
        for (std::size_t i = 0; i < 4; ++i) {
            PutFloat(t.data(), kAxisOffsets[set][i], m_Axes[set][i]);
            t[kAxisStatus[set][i]] = m_bAxesValid[set] ? 0 : 0x01;
        }
    for (int i = 0; i < 10; ++i)
        PutFloatIndex(t.data(), 420 + i, static_cast<float>(m_Errors[static_cast<std::size_t>(i)]));
    // The swivel offsets: X, Y with the opposite sign, Z.
    PutFloatIndex(t.data(), 765, m_Swivel[0]);
    // Negating not-a-number leaves it not a number, so an unset Y offset still reads as not
    // reported.
    PutFloatIndex(t.data(), 763, -m_Swivel[1]);
    PutFloatIndex(t.data(), 764, m_Swivel[2]);
    PutFloatIndex(t.data(), 776, m_Tables[0]);
    PutFloatIndex(t.data(), 779, m_Tables[1]);
    // Floats 481 and 483: 1 until an abort or a number request was seen, then
    // 0, which acknowledges it.
    PutFloatIndex(t.data(), 481, m_bAbortSeen ? 0.0f : 1.0f);
    PutFloatIndex(t.data(), 483, m_bNumberSeen ? 0.0f : 1.0f);
    SealTelegram(t);
    return t;
}

bool PlcSimulator::SendAll(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; without it
        // SIGPIPE could end the whole process. A send may also take only part of the data, hence
        // the loop.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool PlcSimulator::Answer(int fd, const Telegram& request, std::stop_token& stop)
{
    Telegram reply{};
    Fault fault = Fault::None;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // An unreadable request is neither counted nor answered and does not advance the program;
        // the connection stays open.
        if (GetUInt16(request.data(), 12) != Checksum(request.data()))
            return true;  // a PLC ignores what it cannot read
        const int32_t code = GetInt32(request.data(), 0);
        if (code >= 0 && code < static_cast<int>(m_nRequests.size()))
            ++m_nRequests[static_cast<std::size_t>(code)];
        Advance();
        bool started = false;
        if (code == kCodeData) {
            // Start is a level, not an edge. A client that keeps it at 1 after the part is
            // finished gets no second run; it must send 0, which clears the finished flag, and
            // then 1 again.
            const float start = GetFloatIndex(request.data(), 470);
            const float weiter = GetFloatIndex(request.data(), 480);
            if (GetFloatIndex(request.data(), 481) != kUnset) {
                // Abort: a running program ends without its part.
                m_bAbortSeen = true;
                m_bRunning = false;
                m_bHeld = false;
            }
            if (GetFloatIndex(request.data(), 483) != kUnset)
                m_bNumberSeen = true;
            // The program starts on the request's level.
            if (start == 1.0f && !m_bRunning && !m_bPartDone && m_bAbortStarts) {
                // Taken and aborted at once: nothing runs.
                ++m_nStarts;
                m_bStruck = true;
            } else if (start == 1.0f && !m_bRunning && !m_bPartDone) {
                m_bRunning = true;
                m_bHeld = false;
                m_tStarted = std::chrono::steady_clock::now();
                ++m_nStarts;
                started = true;
            } else if (start == 0.0f) {
                m_bPartDone = false;
            }
            if (weiter == 1.0f && m_bHeld) {
                m_bHeld = false;
                // Moves the start time back by the time already run, so the hold does not count.
                // Held after 80 ms of a 200 ms part, the program needs 120 ms more.
                m_tStarted = std::chrono::steady_clock::now() - m_RunBeforeHold;
            }
        }
        // Other codes get no reply and do not use up a fault countdown, though they may have been
        // counted above.
        if (code != kCodeData && code != kCodeStatusRequest && code != kCodeMessage && code != kCodeShutdownRequest)
            return true;
        fault = TakeFault(code, started);
        if (fault == Fault::Abort) {
            // The program ends without its part once this reply has gone.
            m_bEndWithoutPart = true;
            fault = Fault::None;
        } else if (fault == Fault::Refuse) {
            m_bRefuseSet = true;
            m_tRefuseUntil = std::chrono::steady_clock::now() + m_RefuseTime;
        }
        switch (code) {
        case kCodeData:
        case kCodeStatusRequest: reply = StatusReply(); break;
        case kCodeMessage: {
            Message m;
            m.w1 = GetInt16(request.data(), 20);
            m.w2 = GetInt16(request.data(), 22);
            m.w3 = GetInt16(request.data(), 24);
            const int len = GetInt16(request.data(), 26);
            // The text ends at the first zero byte or after len bytes. With a length outside 1 to
            // 256 it stays empty, but the message is still recorded and acknowledged.
            if (len > 0 && len <= 256)
                m.text.assign(
                    reinterpret_cast<const char*>(request.data() + 28),
                    strnlen(reinterpret_cast<const char*>(request.data() + 28), static_cast<std::size_t>(len)));
            m_Messages.push_back(m);
            PutInt32(reply.data(), 0, kCodeMessageAck);
            PutInt16(reply.data(), 22, static_cast<int16_t>(m_nAckStatus));
            SealTelegram(reply);
            break;
        }
        default:
            // Only the shutdown request gets here, as other codes returned earlier. It sets a flag
            // for the owner to read; the simulator goes on serving.
            m_bShutdown.store(true);
            PutInt32(reply.data(), 0, kCodeShutdownAck);
            PutInt32(reply.data(), 16, m_nAckStatus);
            SealTelegram(reply);
            break;
        }
    }
    // Sending happens after the lock is released, so a slow client or the pauses of a split reply
    // do not block the setters and getters. The request has taken effect by now, even if its reply
    // is lost.
    switch (fault) {
    case Fault::ShortTelegram: return SendAll(fd, reply.data(), kTelegramSize - 1);
    case Fault::BadChecksum: reply[12] ^= 0x5A; return SendAll(fd, reply.data(), kTelegramSize);
    case Fault::Split: {
        // Three pieces: bytes 0 to 6, 7 to 1499 and the rest. The pause between them makes it
        // likely that the client sees separate reads; a stop request skips the pause but still
        // sends everything.
        const std::size_t cuts[] = {0, 7, 1500, kTelegramSize};
        for (int i = 0; i < 3; ++i) {
            if (!SendAll(fd, reply.data() + cuts[i], cuts[i + 1] - cuts[i]))
                return false;
            if (i < 2 && !stop.stop_requested())
                std::this_thread::sleep_for(kSplitPause);
        }
        return true;
    }
    case Fault::Trailing: {
        std::vector<uint8_t> both(reply.begin(), reply.end());
        both.insert(both.end(), {0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        // Sent from one buffer, so the 16 extra bytes follow the reply directly.
        return SendAll(fd, both.data(), both.size());
    }
    case Fault::Silence: return true;
    case Fault::Drop:
    // Returning false makes Serve close the connection without a reply. For a refusal, Serve then
    // also closes the listener.
    case Fault::Refuse: return false;
    case Fault::Abort:
    case Fault::AbortAtStart:
    case Fault::None: break;
    }
    return SendAll(fd, reply.data(), kTelegramSize);
}

void PlcSimulator::Serve(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        if (IsRefusing()) {
            CloseListener();
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        // Reopens the listener after a refusal. If the port cannot be had yet, it tries again
        // after a short sleep.
        if (m_nListen < 0 && !OpenListener(nullptr)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        pollfd lp{m_nListen, POLLIN, 0};
        if (::poll(&lp, 1, kPollMs) <= 0)
            continue;
        const int fd = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int one = 1;
        // Without this, small pieces of a split reply could be held back and merged by the TCP
        // stack.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_nConnections.fetch_add(1);
        // The buffer and its fill count belong to one connection, so half a request left by a
        // dropped client never mixes with the next one's.
        Telegram request{};
        std::size_t have = 0;
        bool open = true;
        while (open && !stop.stop_requested()) {
            if (IsRefusing())
                break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0)
                continue;
            // Reads at most what is missing from the current telegram; bytes of a following
            // request wait in the socket for the next round.
            const ssize_t n = ::recv(fd, request.data() + have, kTelegramSize - have, 0);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                break;
            }
            have += static_cast<std::size_t>(n);
            if (have == kTelegramSize) {
                have = 0;
                open = Answer(fd, request, stop);
            }
        }
        ::close(fd);
    }
}

}  // namespace krv
