#pragma once
// The foundation's narrow view of the host: the windows that take message
// requests, the host's string table and bitmaps.
//
// The foundation depends on nothing but platform/, yet some of its helpers
// need the manager's registered window, the application's main window and the
// host's texts. The module frame implements HostLink and installs it with
// SetHostLink once the manager is known (and clears it with nullptr before the
// manager goes away). Without a link every helper behaves as if the host had
// no window and no texts.

#include <string>

namespace krv {

class IHostWindow;  // platform/HostWindow.h

// The fields of an error record as the frame's CFehlerDaten holds them, so that
// foundation code can report a failure without knowing the frame's classes.
struct ErrorReport {
    int number = 0;
    int group = 0;
    std::string messageText;
    int line = 0;
    std::string detail1;
    std::string detail2;
    std::string detail3;
    int value = 0;
};

class HostLink {
public:
    virtual ~HostLink();

    // The window registered with the manager; nullptr when there is none.
    virtual IHostWindow* ManagerWindow() = 0;
    // The host application's main window; nullptr when there is none.
    virtual IHostWindow* MainWindow() = 0;
    // The host's text with this number; empty when the table has none.
    virtual std::string LoadText(unsigned id) = 0;
    // The folder of the host's bitmaps ("<number>.png"); empty when the host
    // has none, and the default.
    virtual std::string BitmapFolder();
};

// Installs the link (nullptr removes it). Safe to call from any thread; the
// caller keeps the object alive while it is installed.
void SetHostLink(HostLink* link);
HostLink* GetHostLink();

}  // namespace krv
