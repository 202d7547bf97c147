// Xvfb for window programs under test, and the outside view of their windows.
#include "virtual_display.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace movra::test {

namespace {

// The parts of the X client library this file calls, looked up at run time so the tests need
// no X development files.
struct XcbCalls {
    struct Cookie { unsigned int sequence; };
    struct AtomReply { uint8_t type; uint8_t pad; uint16_t sequence; uint32_t length; uint32_t atom; };
    void* (*connect)(const char*, int*) = nullptr;
    Cookie (*internAtom)(void*, uint8_t, uint16_t, const char*) = nullptr;
    AtomReply* (*internAtomReply)(void*, Cookie, void**) = nullptr;
    Cookie (*sendEvent)(void*, uint8_t, uint32_t, uint32_t, const char*) = nullptr;
    void (*disconnect)(void*) = nullptr;
    int (*hasError)(void*) = nullptr;

    template <typename F>
    static void bind(void* library, const char* name, F& to)
    {
        to = reinterpret_cast<F>(dlsym(library, name));
    }

    explicit XcbCalls(void* library)
    {
        bind(library, "xcb_connect", connect);
        bind(library, "xcb_intern_atom", internAtom);
        bind(library, "xcb_intern_atom_reply", internAtomReply);
        bind(library, "xcb_send_event", sendEvent);
        bind(library, "xcb_disconnect", disconnect);
        bind(library, "xcb_connection_has_error", hasError);
    }
    bool complete() const
    {
        return connect && internAtom && internAtomReply && sendEvent && disconnect && hasError;
    }
    uint32_t atom(void* c, const char* atomName) const
    {
        AtomReply* reply = internAtomReply(
            c, internAtom(c, 0, uint16_t(std::strlen(atomName)), atomName), nullptr);
        const uint32_t value = reply ? reply->atom : 0;
        std::free(reply);
        return value;
    }
};

// True when a client can open a connection to the display now.
bool acceptsClient(const XcbCalls& xcb, const QString& display)
{
    const QByteArray name = display.toLatin1();
    void* c = xcb.connect(name.constData(), nullptr);
    const bool accepted = xcb.hasError(c) == 0;
    xcb.disconnect(c);
    return accepted;
}

bool sendDeleteWindow(const XcbCalls& xcb, const QString& display, quint32 window)
{
    const QByteArray name = display.toLatin1();
    void* c = xcb.connect(name.constData(), nullptr);
    bool sent = false;
    const uint32_t protocols = xcb.atom(c, "WM_PROTOCOLS");
    const uint32_t deleteWindow = xcb.atom(c, "WM_DELETE_WINDOW");
    if (protocols && deleteWindow) {
        char event[32] = {};
        event[0] = 33; // client message
        event[1] = 32; // format: 32-bit data
        std::memcpy(event + 4, &window, 4);
        std::memcpy(event + 8, &protocols, 4);
        std::memcpy(event + 12, &deleteWindow, 4);
        xcb.sendEvent(c, 0, window, 0, event);
        // The server answers requests in order: a reply to one sent after the event proves it
        // was delivered. A busy server that finds the connection already closed can drop the
        // requests it had not yet read, the event among them.
        sent = xcb.atom(c, "WM_DELETE_WINDOW") != 0;
    }
    xcb.disconnect(c);
    return sent;
}

// The display number Xvfb printed on its first line, or -1 before it did.
int displayNumberIn(const QString& output)
{
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        bool ok = false;
        const int number = line.trimmed().toInt(&ok);
        if (ok && number >= 0)
            return number;
    }
    return -1;
}

} // namespace

bool VirtualDisplay::start(int width, int height, int timeoutMs)
{
    const QString xvfb = findProgram(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return false;
    const QString screen = QStringLiteral("%1x%2x24").arg(width).arg(height);
    // Xvfb picks a free display itself and prints its number once it accepts clients. An X
    // server resets when its last client leaves, and the reset drops every connection it has
    // accepted but not yet set up: the readiness check below and a test's window searches leave
    // while the program under test connects, which then fails with "could not connect to
    // display". Without the reset a connection is never dropped.
    if (!server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-screen"), QStringLiteral("0"), screen,
                              QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                              QStringLiteral("-noreset")}))
        return false;
    QString printed;
    int number = -1;
    const bool ended = QTest::qWaitFor(
        [&] {
            number = displayNumberIn(printed += server_.output());
            return number >= 0 || server_.pid() == 0;
        },
        timeoutMs);
    if (!ended || number < 0) {
        qWarning("the virtual display gave no number; Xvfb said: %s", qPrintable(printed));
        return false;
    }
    name_ = QStringLiteral(":%1").arg(number);
    // The number is written once the server is ready, but a program started on a display that
    // then refuses it fails at once: check from the outside, as the programs will connect.
    void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    const XcbCalls xcb(library);
    const bool accepting = xcb.complete()
        && QTest::qWaitFor([&] { return server_.pid() == 0 || acceptsClient(xcb, name_); },
                           timeoutMs)
        && server_.pid() != 0;
    dlclose(library);
    if (!accepting) {
        qWarning("the virtual display %s accepts no client; Xvfb said: %s", qPrintable(name_),
                 qPrintable(printed + server_.output()));
        name_.clear();
    }
    return accepting;
}

bool VirtualDisplay::xdotool(const QStringList& arguments, QString* output, int timeoutMs) const
{
    const QString program = findProgram(QStringLiteral("xdotool"));
    if (program.isEmpty() || name_.isEmpty())
        return false;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return true;
}

QList<quint32> VirtualDisplay::findWindows(const QString& title) const
{
    QList<quint32> windows;
    QString found;
    // xdotool's search ends with status 1 when it finds nothing.
    xdotool({QStringLiteral("search"), QStringLiteral("--name"), title}, &found);
    for (const QString& id : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (const quint32 window = id.trimmed().toUInt())
            windows << window;
    }
    return windows;
}

QStringList VirtualDisplay::windowTitles() const
{
    // A closed window stays unmapped until its program destroys it on the way out.
    QString shown;
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QStringLiteral(".")},
            &shown);
    const QStringList shownIds = shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList titles;
    for (const quint32 window : findWindows(QStringLiteral("."))) {
        QString title;
        if (!xdotool({QStringLiteral("getwindowname"), QString::number(window)}, &title)
            || title.isEmpty())
            continue;
        titles << (shownIds.contains(QString::number(window)) ? title
                                                               : title + QStringLiteral(" (hidden)"));
    }
    return titles;
}

bool VirtualDisplay::askWindowToClose(quint32 window) const
{
    void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    const XcbCalls xcb(library);
    const bool sent = xcb.complete() && sendDeleteWindow(xcb, name_, window);
    dlclose(library);
    return sent;
}

bool VirtualDisplay::closeUntilEnded(const QString& title,
                                     const std::function<bool(int waitMs)>& ended,
                                     int giveUpMs) const
{
    QElapsedTimer waited;
    waited.start();
    do {
        for (const quint32 window : findWindows(title))
            askWindowToClose(window);
        if (ended(5000))
            return true;
    } while (waited.elapsed() < giveUpMs);
    return false;
}

QString writeLeakSuppressions(const QString& folder)
{
    // The system's message-bus library, which the X11 platform loads, keeps a buffer to the
    // end; it is not the program's leak.
    const QString path = QDir(folder).filePath(QStringLiteral("leaks.supp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("leak:libdbus-1.so\n") < 0)
        return QString();
    return path;
}

} // namespace movra::test
