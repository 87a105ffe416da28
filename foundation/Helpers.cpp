/*
 * Implements small helpers that share little beyond the module: rounding and angles, lookups in
 * the clamping table, requests to host windows, and serialisation into byte arrays. The message
 * functions fetch the host link on each call and choose a window through one common routine; the
 * variants taking a text number load the text and pass on to the variants taking a string. Two
 * pieces of state are kept: a notice counter per thread, and a process-wide record, under a lock,
 * of whether the host window was seen and then lost.
 */
#include "foundation/Helpers.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/HostLink.h"
#include "platform/Archive.h"
#include "platform/Errors.h"
#include "platform/HostWindow.h"
#include "platform/MemFile.h"
#include "platform/Text.h"
#include "platform/ThreadMessageQueue.h"

// ---- Numbers and angles -------------------------------------------------

double DoubleRound(double x, int n, int digit)
{
    // The conversion to an integer further down is undefined for NaN and infinities, so they leave
    // here. The negation of n is done in unsigned arithmetic because -INT_MIN does not fit an int.
    if (!std::isfinite(x))
        return x;

    // 10^|n| by repeated squaring.
    unsigned e = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    double f = 1.0;
    double base = 10.0;
    // Each set bit of e multiplies in the matching power: for 5 (binary 101) f takes 10 and then
    // 10^4, giving 10^5.
    while (e != 0) {
        if (e & 1u)
            f *= base;
        e >>= 1;
        if (e != 0)
            base *= base;
    }
    // A negative n rounds before the decimal point: 1270 with n = -2 is scaled to about 12.7,
    // becomes 13 and returns as 1300.
    if (n < 0)
        f = 1.0 / f;
    if (f == 0.0)
        return 0.0;  // rounding to a power of ten beyond the double range

    const double y = x * f;
    // Beyond 2^53 a double has no fraction left to round: the value stays.
    // (The original truncated to 32 bits and got INT_MIN above 2^31; here the
    // same rule is carried on in 64 bits.)
    if (!std::isfinite(y) || std::fabs(y) >= 9007199254740992.0)
        return x;

    std::int64_t i = static_cast<std::int64_t>(y);  // towards zero, exact in range
    // The first dropped decimal decides: 2.5 with n = 0 and digit 5 leaves 0.5, times ten is 5, so
    // 2 becomes 3. The scale is positive, so the sign of x is also that of the product, and -2.5
    // becomes -3.
    if (std::fabs((y - static_cast<double>(i)) * 10.0) >= digit)
        i += x > 0 ? 1 : -1;
    return static_cast<double>(i) / f;
}

bool WertInToleranz(double a, double b, double c)
{
    // Ordering the two ends lets a negative c span the same range as a positive one. A NaN in b
    // fails both comparisons and gives false.
    const double lo = std::fmin(a - c, a + c);
    const double hi = std::fmax(a - c, a + c);
    return b >= lo && b <= hi;
}

void SwapDouble(double& a, double& b)
{
    const double t = a;
    a = b;
    b = t;
}

int QuadrantErmitteln(double angle)
{
    // fmod keeps the sign of the angle: 450 leaves 90 and gives quadrant 2, while -90 stays
    // negative and falls through to 0.
    const double a = std::fmod(angle, 360.0);
    if (a >= 0.0 && a < 90.0)
        return 1;
    if (a >= 90.0 && a < 180.0)
        return 2;
    if (a >= 180.0 && a < 270.0)
        return 3;
    if (a >= 270.0 && a <= 360.0)
        return 4;
    return 0;
}

// ---- Clamping positions -------------------------------------------------

namespace {

// Group table of the four rotations (0..3) and four mirrored rotations (4..7)
// of a square cross-section.
constexpr int kSpannlagen[8][8] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 0, 5, 6, 7, 4}, {2, 3, 0, 1, 6, 7, 4, 5}, {3, 0, 1, 2, 7, 4, 5, 6},
    {4, 7, 6, 5, 0, 3, 2, 1}, {5, 4, 7, 6, 1, 0, 3, 2}, {6, 5, 4, 7, 2, 1, 0, 3}, {7, 6, 5, 4, 3, 2, 1, 0},
};

void CheckTableIndex(int i, const char* what)
{
    if (i < 0 || i > 7)
        krv::ThrowRange(std::string(what) + ": clamping table index " + std::to_string(i));
}

bool ValidPosition(int p)
{
    return p >= 0 && p <= 8 && p != 4;
}

}  // namespace

int SpannlageZuIndex(int position)
{
    // Closes the gap at 4, so mirrored positions 5..8 become indices 4..7. The argument is not
    // checked.
    return position > 3 ? position - 1 : position;
}

int SpannlagenTabelleLesen(int i, int j)
{
    CheckTableIndex(i, "SpannlagenTabelleLesen");
    CheckTableIndex(j, "SpannlagenTabelleLesen");
    // The table holds indices, so the gap at 4 is opened again on the way out: T[1][5] holds 6,
    // which is position 7.
    const int entry = kSpannlagen[i][j];
    return entry >= 4 ? entry + 1 : entry;
}

int SpannlagenTabelleZeileSuchen(int n, int position)
{
    CheckTableIndex(n, "SpannlagenTabelleZeileSuchen");
    const int index = SpannlageZuIndex(position);
    // Each row holds every index once, so at most one column matches. For n = 5 and position 3
    // that is column 6. A position whose index lies outside 0..7, such as 9, finds none.
    for (int k = 0; k < 8; ++k)
        if (kSpannlagen[n][k] == index)
            return k;
    return -1;
}

int SpannlagenTabelleSpalteSuchen(int n, int position)
{
    CheckTableIndex(n, "SpannlagenTabelleSpalteSuchen");
    const int index = SpannlageZuIndex(position);
    // The columns too hold every index once, so the row found is the only one.
    for (int k = 0; k < 8; ++k)
        if (kSpannlagen[k][n] == index)
            return k;
    return -1;
}

std::string SpannlageText(int index)
{
    // Expects a table index, not a position: 6 gives "/180", from 6 % 4 = 2 quarter turns.
    return std::string(index < 4 ? "" : "/") + std::to_string((index % 4) * 90);
}

bool DrehungZurSpannlageErmitteln(int from, int to, int& steps, bool& mirrored)
{
    if (!ValidPosition(from) || !ValidPosition(to))
        return false;
    const bool mFrom = from >= 5, mTo = to >= 5;
    const int kFrom = mFrom ? from - 5 : from;
    const int kTo = mTo ? to - 5 : to;
    // With equal mirroring the turns are subtracted, otherwise added: 3 to 1 gives -2, which
    // becomes 2 below; 1 to 7 (mirrored, two turns) gives 1 + 2 = 3.
    int s = mFrom == mTo ? kTo - kFrom : kFrom + kTo;
    // Quarter turns are counted modulo a full turn, so the answer is 0..3.
    s = ((s % 4) + 4) % 4;
    steps = s;
    mirrored = mFrom != mTo;
    return true;
}

bool DrehungAusDateiendung(const std::string& name, bool& mirrored, int& rotation)
{
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    // The dot is not the first character, so the name has at least two and the subtraction cannot
    // wrap. The last two characters are read wherever the dot stands: "ab.07" gives 7, thus
    // mirrored and 180 degrees.
    const int v = krv::Atoi(std::string_view(name).substr(name.size() - 2));
    mirrored = v > 4;
    rotation = (v % 5) * 90;
    return true;
}

bool DrehungAusDateiendung(const std::string& name, int& rotation, bool& mirrored)
{
    return DrehungAusDateiendung(name, mirrored, rotation);
}

// ---- Host messages and windows ------------------------------------------

namespace krv {

WindowDescription::~WindowDescription() = default;

std::optional<std::pair<int, int>> WindowDescription::PaneOf(const WindowDescription&) const
{
    return std::nullopt;
}

namespace {

// The window that takes message requests: the manager's registered window,
// else the main window when it is alive.
IHostWindow* MessageTarget()
{
    HostLink* link = GetHostLink();
    if (!link)
        return nullptr;
    if (IHostWindow* w = link->ManagerWindow())
        return w;
    if (IHostWindow* w = link->MainWindow(); w && w->IsAlive())
        return w;
    return nullptr;
}

// Guarded by lock; a timed mutex, so that a check can give up waiting. Once gone is set, only
// ResetMainWindowCheck clears it.
struct MainWindowCheck {
    std::timed_mutex lock;
    bool known = false;  // the host window has been seen
    bool gone = false;   // ... and is gone since
};

MainWindowCheck& TheMainWindowCheck()
{
    static MainWindowCheck check;
    return check;
}

}  // namespace

namespace {
// One counter per thread, so notices from other threads do not disturb a before-and-after
// comparison.
thread_local unsigned t_notices = 0;
}  // namespace

unsigned NoticesOnThisThread()
{
    return t_notices;
}

void CountNotice()
{
    ++t_notices;
}

void ResetMainWindowCheck()
{
    MainWindowCheck& c = TheMainWindowCheck();
    // Waits for the lock without a time limit, unlike CheckMainWindowThread.
    std::lock_guard<std::timed_mutex> l(c.lock);
    c.known = false;
    c.gone = false;
}

}  // namespace krv

int PostAfxMessageBox(const std::string& text, unsigned flags)
{
    // Counted before a window is looked for, so an attempt that reaches no window counts as well.
    krv::CountNotice();
    krv::IHostWindow* w = krv::MessageTarget();
    if (!w)
        return 0;
    // The payload is owned: when the window refuses the post it is destroyed.
    return w->Post(krv::kMessageBoxRequest, flags, std::make_unique<krv::TextPayload>(text)) ? 1 : 0;
}

int PostAfxMessageBox(unsigned textId, unsigned flags)
{
    krv::HostLink* link = krv::GetHostLink();
    if (!link)
        return 0;
    // The string variant does the counting; counting here too would count one notice twice.
    return PostAfxMessageBox(link->LoadText(textId), flags);
}

int SendAfxMessageBox(const std::string& text, unsigned flags)
{
    krv::CountNotice();
    krv::IHostWindow* w = krv::MessageTarget();
    if (!w)
        return -1;
    return static_cast<int>(w->Send(krv::kMessageBoxRequest, flags, std::make_unique<krv::TextPayload>(text)));
}

int SendAfxMessageBox(unsigned textId, unsigned flags)
{
    krv::HostLink* link = krv::GetHostLink();
    if (!link)
        return -1;
    return SendAfxMessageBox(link->LoadText(textId), flags);
}

void MessagesVerarbeiten()
{
    krv::ThreadMessageQueue::ForCurrentThread()->DispatchPending();
}

bool CheckMainWindowThread()
{
    krv::MainWindowCheck& c = krv::TheMainWindowCheck();
    std::unique_lock<std::timed_mutex> l(c.lock, std::chrono::milliseconds(1000));
    // Without the lock nothing is known, and the answer leans towards a living window. The lock is
    // held during the calls to the host below, so a slow host can bring other threads here.
    if (!l.owns_lock())
        return true;
    if (c.gone)
        return false;
    krv::HostLink* link = krv::GetHostLink();
    krv::IHostWindow* w = link ? link->ManagerWindow() : nullptr;
    if (!w) {
        // A window never seen may just not be registered yet, which is no loss.
        if (!c.known)
            return true;
        c.gone = true;  // the host no longer hands out the window it had
        return false;
    }
    c.known = true;
    if (!w->IsAlive()) {
        c.gone = true;
        return false;
    }
    return true;
}

std::string getNameGlobal(const krv::WindowDescription* window)
{
    if (!window)
        return {};
    // From the outermost ancestor down to the window; a cycle in a broken
    // hierarchy ends the chain.
    std::vector<const krv::WindowDescription*> chain;
    for (const krv::WindowDescription* w = window; w && chain.size() < 256; w = w->Parent())
        chain.push_back(w);
    std::string key;
    // chain[0] is the window itself, so counting down starts at the outermost ancestor and chain[k
    // - 1] is the next one inwards. A view with control number 100 in pane (0,1) gives, for
    // example, "Frame.Splitter01.View100".
    for (std::size_t k = chain.size(); k-- > 0;) {
        const krv::WindowDescription* w = chain[k];
        if (k + 1 != chain.size())
            key += '.';
        key += w->RuntimeClassName();
        if (k > 0) {
            if (auto pane = w->PaneOf(*chain[k - 1]))
                key += krv::Format("%i%i", pane->first, pane->second);
        }
    }
    key += krv::Format("%i", window->ControlId());
    return key;
}

int BrowseFolderCallback(void*, unsigned, std::intptr_t, std::intptr_t)
{
    return 0;
}

// ---- Objects in byte arrays ---------------------------------------------

void ObjektInByteArraySerialisieren(CObject& objekt, std::vector<std::uint8_t>& bytes, bool storing)
{
    if (storing) {
        CMemFile file(4096);
        {
            // The inner scope ends the archive before the file is detached; Close writes out what
            // is still buffered. The caller's array is replaced only afterwards, so an exception
            // while storing leaves it as it was.
            CArchive ar(&file, CArchive::store, 4096);
            objekt.Serialize(ar);
            ar.Close();
        }
        bytes = file.Detach();
        return;
    }
    CMemFile file(bytes, 4096);
    CArchive ar(&file, CArchive::load, 4096);
    try {
        objekt.Serialize(ar);
    } catch (...) {
        // Abort gives up the archive before the original exception goes on to the caller.
        ar.Abort();
        throw;
    }
    ar.Close();
}
