// Xvfb for window programs under test, and the outside view of their windows.
#include "virtual_display.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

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
    int (*flush)(void*) = nullptr;
    void (*disconnect)(void*) = nullptr;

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
        bind(library, "xcb_flush", flush);
        bind(library, "xcb_disconnect", disconnect);
    }
    bool complete() const
    {
        return connect && internAtom && internAtomReply && sendEvent && flush && disconnect;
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
        sent = xcb.flush(c) > 0;
    }
    xcb.disconnect(c);
    return sent;
}

} // namespace

int freeDisplayNumber()
{
    for (int n = 140; n < 400; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return n;
    }
    return -1;
}

bool VirtualDisplay::start(int width, int height, int timeoutMs)
{
    const QString xvfb = findProgram(QStringLiteral("Xvfb"));
    const int number = freeDisplayNumber();
    if (xvfb.isEmpty() || number < 0)
        return false;
    const QString display = QStringLiteral(":%1").arg(number);
    const QString screen = QStringLiteral("%1x%2x24").arg(width).arg(height);
    if (!server_.start(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"), screen,
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")}))
        return false;
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    const QDeadlineTimer deadline(timeoutMs);
    while (!QFile::exists(socket)) {
        if (deadline.hasExpired() || server_.pid() == 0)
            return false;
        QThread::msleep(50);
    }
    name_ = display;
    return true;
}

QString VirtualDisplay::xdotool(const QStringList& arguments, int timeoutMs) const
{
    const QString program = findProgram(QStringLiteral("xdotool"));
    if (program.isEmpty() || name_.isEmpty())
        return QString();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

quint32 VirtualDisplay::findWindow(const QString& title) const
{
    const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                                   QLatin1Char('^') + title + QLatin1Char('$')});
    return found.split(QLatin1Char('\n')).first().trimmed().toUInt();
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

} // namespace movra::test
