#pragma once
// Module-wide helpers: decimal rounding and tolerance tests, the quadrant of an
// angle, the eight clamping positions of a profile, message boxes requested
// from the host, the message pump of a waiting thread, the liveness test of
// the host window, the layout key of a window, and the folder-browser callback.
//
// The menu item record is in NewMenuItem.h, the owning pointer array in
// MyTypedPtrArray.h, the file and directory helpers in FileHelpers.h.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CObject;

// ---- Numbers and angles -------------------------------------------------

// x rounded to n decimals (n may be negative): the product x*10^n is truncated
// towards zero and moves one unit away from zero when the dropped part is at
// least digit/10 (digit 5: half away from zero, judged on the double product).
// Where the product does not fit a signed 32-bit integer the value is rounded
// in 64 bits the same way, and beyond 2^53 (where a double holds no fraction)
// it is returned unchanged; NaN and infinities are returned unchanged.
double DoubleRound(double x, int n, int digit);

// True when b lies between a - c and a + c inclusive (c may be negative).
bool WertInToleranz(double a, double b, double c);

void SwapDouble(double& a, double& b);

// Quadrant 1..4 of fmod(angle, 360); 0 for a negative remainder (and for NaN).
int QuadrantErmitteln(double angle);

// ---- Clamping positions -------------------------------------------------
// Positions 0..3 are the rotations by position*90 degrees, 5..8 the same
// rotations mirrored; 4 is not a position. Table indices are 0..7. Indexes
// outside 0..7 throw krv::RangeError.

// Table index of a position (position - 1 when it is above 3).
int SpannlageZuIndex(int position);
// The position held in T[i][j].
int SpannlagenTabelleLesen(int i, int j);
// The column k with T[n][k] == index of position; -1 when none.
int SpannlagenTabelleZeileSuchen(int n, int position);
// The row k with T[k][n] == index of position; -1 when none.
int SpannlagenTabelleSpalteSuchen(int n, int position);
// "0", "90", "180", "270", "/0", "/90", "/180", "/270" for the indices 0..7.
std::string SpannlageText(int index);
// Quarter-turn steps (0..3) and mirroring that turn a profile from one position
// into the other; false (outputs untouched) for an invalid position.
bool DrehungZurSpannlageErmitteln(int from, int to, int& steps, bool& mirrored);
// Position read from a name ending in ".nn": mirrored = nn > 4, rotation =
// (nn mod 5) * 90 degrees. False (outputs untouched) when the name has no "."
// after its first character.
bool DrehungAusDateiendung(const std::string& name, bool& mirrored, int& rotation);
// The same with the outputs in the other order, as some callers pass them.
bool DrehungAusDateiendung(const std::string& name, int& rotation, bool& mirrored);

// ---- Host messages and windows ------------------------------------------

namespace krv {

// Window message of a message-box request: wParam = style flags, payload =
// a TextPayload with the text.
inline constexpr unsigned kMessageBoxRequest = 0x0400 + 38;  // 1062
// Message-box style flags that the module passes.
inline constexpr unsigned kMbIconExclamation = 48;
inline constexpr unsigned kMbYesNoQuestion = 292;
// The host's answer for the Yes button.
inline constexpr int kIdYes = 6;

// What getNameGlobal needs to know of a window and its ancestors. UI code
// implements it over its own window objects.
class WindowDescription {
public:
    virtual ~WindowDescription();
    // The parent window; nullptr for a window without parent.
    virtual const WindowDescription* Parent() const = 0;
    // The class name of the window's runtime class.
    virtual std::string RuntimeClassName() const = 0;
    // The window's control number.
    virtual int ControlId() const = 0;
    // When this window is a splitter window and child is one of its panes:
    // the pane's row and column.
    virtual std::optional<std::pair<int, int>> PaneOf(const WindowDescription& child) const;
};

// Clears the state that CheckMainWindowThread keeps (for tests and for a new
// host link).
void ResetMainWindowCheck();

}  // namespace krv

namespace krv {
// How many notices (message boxes, error records, log lines) the calling
// thread has handed to the host or to its logs. Code that keeps the result
// of a trial run instead of running the same thing again compares the count
// before and after the trial: a trial that told the outside something runs
// again, so that the outside hears it again as before.
unsigned NoticesOnThisThread();
void CountNotice();
}  // namespace krv

// Posts a message-box request with the text to the manager's window, else to
// the main window; nonzero when posted, 0 when no window takes it.
int PostAfxMessageBox(const std::string& text, unsigned flags);
// The same with the host's text of that number.
int PostAfxMessageBox(unsigned textId, unsigned flags);
// Sends the request and waits for the host's answer (kIdYes, ...); -1 when no
// window takes it.
int SendAfxMessageBox(unsigned textId, unsigned flags);
int SendAfxMessageBox(const std::string& text, unsigned flags);

// Dispatches the messages waiting in the calling thread's queue
// (krv::ThreadMessageQueue::ForCurrentThread) to the queue's handler. A quit
// request in the queue is dropped; the module's threads end on their stop
// tokens, not on quit messages.
void MessagesVerarbeiten();

// False only when the host window (the manager's registered window) is known
// and gone; true when it is alive, not (yet) known, or the module-wide lock is
// not had within 1000 ms. The window counts as gone when it is no longer alive
// or when the host no longer hands it out after it had been known; once gone,
// the answer stays false.
bool CheckMainWindowThread();

// Layout key of a window: the runtime class names from the outermost ancestor
// down to the window joined by ".", a splitter followed by the row and column
// of the next window's pane ("%i%i"), and the window's control number ("%i").
// Empty for no window.
std::string getNameGlobal(const krv::WindowDescription* window);

// The callback that the original handed to the shell's folder browser. Linux
// has no such browser: the folder to import from is a question to the host, so
// this callback does nothing and answers 0.
int BrowseFolderCallback(void* window, unsigned event, std::intptr_t eventData, std::intptr_t callerData);

// Serialises the object into the byte array (storing: the array then holds
// exactly the archived bytes) or out of it, through an archive with a
// 4096-byte buffer. A short or damaged array throws the archive's exception.
void ObjektInByteArraySerialisieren(CObject& objekt, std::vector<std::uint8_t>& bytes, bool storing);
