// A private X display for tests that run a real window program: Xvfb on a free display number,
// stopped by its pid, and the few window-manager services the programs need from the outside
// (finding a window, asking it to close, typing with xdotool).
#pragma once

#include "peer_process.h"

#include <QString>
#include <QStringList>

namespace movra::test {

// A display number with neither an X socket nor a lock file; -1 when none is free.
int freeDisplayNumber();

class VirtualDisplay {
public:
    // Starts Xvfb with one 24-bit screen of the given size and waits until its socket exists;
    // false when Xvfb is missing or did not come up within timeoutMs.
    bool start(int width = 1280, int height = 800, int timeoutMs = 20000);
    // ":<number>" of the running display; empty before a start.
    QString name() const { return name_; }
    // Runs xdotool with the arguments against this display; its standard output (trimmed), or an
    // empty text when it failed or took longer than timeoutMs.
    QString xdotool(const QStringList& arguments, int timeoutMs = 10000) const;
    // The id of the first window with this exact title, 0 while there is none.
    quint32 findWindow(const QString& title) const;
    // Asks a window to close the way a window manager's close button does (the client message
    // WM_PROTOCOLS / WM_DELETE_WINDOW); the display has no window manager, and destroying the
    // window outright would not close the program. False when the message could not be sent.
    bool askWindowToClose(quint32 window) const;

private:
    PeerProcess server_;
    QString name_;
};

} // namespace movra::test
