// A private X display for tests that run a real window program: Xvfb on a free display number,
// stopped by its pid, and the few window-manager services the programs need from the outside
// (finding a window, asking it to close, typing with xdotool).
#pragma once

#include "peer_process.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace movra::test {

class VirtualDisplay {
public:
    // Starts Xvfb with one 24-bit screen of the given size on a display number it picks itself,
    // and waits until it accepts clients; false when Xvfb is missing or did not come up within
    // timeoutMs (it compiles its keymap at start, which takes long on a loaded machine).
    bool start(int width = 1280, int height = 800, int timeoutMs = 60000);
    // Kills the display server at once, as a crash of the X server or a dropped session ends
    // it: every client loses its connection.
    void kill() { server_.kill(); }
    // ":<number>" of the running display; empty before a start.
    QString name() const { return name_; }
    // Runs xdotool with the arguments against this display; false when it failed or took
    // longer than timeoutMs. Its standard output (trimmed) goes to output when given.
    bool xdotool(const QStringList& arguments, QString* output = nullptr,
                 int timeoutMs = 10000) const;
    // The ids of the windows whose title holds this text; empty while there is none (a Qt
    // program can have more than one, its hidden group leader among them).
    QList<quint32> findWindows(const QString& title) const;
    // The titles of the named windows on the display, those not shown marked "(hidden)", for
    // failure messages.
    QStringList windowTitles() const;
    // Asks a window to close the way a window manager's close button does (the client message
    // WM_PROTOCOLS / WM_DELETE_WINDOW); the display has no window manager, and destroying the
    // window outright would not close the program. False when the message could not be sent.
    bool askWindowToClose(quint32 window) const;
    // Asks every window with this title to close, again and again as a person would, until
    // ended(waitMs) reports the program gone; false when it still runs after giveUpMs. A window
    // still being set up on a busy machine may not take the first request.
    bool closeUntilEnded(const QString& title, const std::function<bool(int waitMs)>& ended,
                         int giveUpMs = 300000) const;

private:
    PeerProcess server_;
    QString name_;
};

// Writes the leak suppressions a window program on the display runs with into folder and
// returns the file's path; empty when it cannot be written.
QString writeLeakSuppressions(const QString& folder);

} // namespace movra::test
