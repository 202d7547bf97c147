// The station program itself on a private virtual display: it starts with a fresh data folder,
// shows its window "MOVRA App", and closing the window ends it with status 0.
#include "peer_process.h"
#include "widget_test_main.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace movra::test;

namespace {

QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../app/movra-app"));
}

// The display number Xvfb printed on its first line, or -1 before it did.
int displayNumberIn(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        bool ok = false;
        const int number = line.trimmed().toInt(&ok);
        if (ok && number >= 0)
            return number;
    }
    return -1;
}

// The ids of the windows named name on the display, one a line; empty while there is none.
QString findWindow(const QString &display, const QString &name)
{
    QProcess search;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    search.setProcessEnvironment(env);
    search.start(findProgram(QStringLiteral("xdotool")),
                 {QStringLiteral("search"), QStringLiteral("--name"), name});
    if (!search.waitForFinished(5000))
        return QString();
    return QString::fromLatin1(search.readAllStandardOutput()).trimmed();
}

// Asks a window to close the way a window manager's close button does: the client message
// WM_PROTOCOLS / WM_DELETE_WINDOW, sent through the X client library loaded at run time (the
// display has no window manager, and removing the window outright would not close it).
bool askWindowToClose(const QString &display, quint32 window)
{
    void *xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return false;
    struct AtomCookie { unsigned int sequence; };
    struct AtomReply { uint8_t type; uint8_t pad; uint16_t sequence; uint32_t length; uint32_t atom; };
    using Connect = void *(*)(const char *, int *);
    using InternAtom = AtomCookie (*)(void *, uint8_t, uint16_t, const char *);
    using InternAtomReply = AtomReply *(*)(void *, AtomCookie, void **);
    using SendEvent = AtomCookie (*)(void *, uint8_t, uint32_t, uint32_t, const char *);
    using Flush = int (*)(void *);
    using Disconnect = void (*)(void *);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto internAtom = reinterpret_cast<InternAtom>(dlsym(xcb, "xcb_intern_atom"));
    auto internAtomReply = reinterpret_cast<InternAtomReply>(dlsym(xcb, "xcb_intern_atom_reply"));
    auto sendEvent = reinterpret_cast<SendEvent>(dlsym(xcb, "xcb_send_event"));
    auto flush = reinterpret_cast<Flush>(dlsym(xcb, "xcb_flush"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool sent = false;
    if (connect && internAtom && internAtomReply && sendEvent && flush && disconnect) {
        const QByteArray name = display.toLatin1();
        void *c = connect(name.constData(), nullptr);
        auto atom = [&](const char *atomName) -> uint32_t {
            AtomReply *reply = internAtomReply(
                c, internAtom(c, 0, uint16_t(std::strlen(atomName)), atomName), nullptr);
            const uint32_t value = reply ? reply->atom : 0;
            std::free(reply);
            return value;
        };
        const uint32_t protocols = atom("WM_PROTOCOLS");
        const uint32_t deleteWindow = atom("WM_DELETE_WINDOW");
        if (protocols && deleteWindow) {
            char event[32] = {};
            event[0] = 33; // client message
            event[1] = 32; // format: 32-bit data
            std::memcpy(event + 4, &window, 4);
            std::memcpy(event + 8, &protocols, 4);
            std::memcpy(event + 12, &deleteWindow, 4);
            sendEvent(c, 0, window, 0, event);
            sent = flush(c) > 0;
        }
        disconnect(c);
    }
    dlclose(xcb);
    return sent;
}

} // namespace

class ProgramOnDisplayTest : public QObject
{
    Q_OBJECT

private slots:
    void startsShowsItsWindowAndEndsWhenClosed();
};

void ProgramOnDisplayTest::startsShowsItsWindowAndEndsWhenClosed()
{
    MOVRA_REQUIRE_PEER(!findProgram(QStringLiteral("Xvfb")).isEmpty(), QStringLiteral("Xvfb"));
    MOVRA_REQUIRE_PEER(!findProgram(QStringLiteral("xdotool")).isEmpty(), QStringLiteral("xdotool"));
    QVERIFY2(QFile::exists(programPath()), qPrintable(programPath()));
    // Xvfb picks a free display itself and prints its number once it accepts clients.
    PeerProcess xvfb;
    QVERIFY(xvfb.start(findProgram(QStringLiteral("Xvfb")),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x800x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")}));
    int number = -1;
    QString printed;
    QTRY_VERIFY2_WITH_TIMEOUT((number = displayNumberIn(printed += xvfb.output())) >= 0,
                              qPrintable(printed), 30000);
    const QString display = QStringLiteral(":%1").arg(number);

    QTemporaryDir data;
    // The system's message-bus library, which the X11 platform loads, keeps a buffer to the
    // end; that is not the program's leak.
    const QString suppressions = data.filePath(QStringLiteral("leaks.supp"));
    QFile supp(suppressions);
    QVERIFY(supp.open(QIODevice::WriteOnly));
    supp.write("leak:libdbus-1.so\n");
    supp.close();
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program chooses X11 itself
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(programPath(), {});
    QVERIFY(app.waitForStarted(20000));

    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(app.state() != QProcess::Running
                                 || !(window = findWindow(display, QStringLiteral("MOVRA App")))
                                         .isEmpty(),
                             60000);
    QVERIFY2(!window.isEmpty(), "the program ended before showing its window");
    // As a person would: ask again while the program runs. A window that is still being set up
    // when the first request comes (on a busy machine) may not take it.
    QElapsedTimer waited;
    waited.start();
    while (app.state() != QProcess::NotRunning && waited.elapsed() < 120000) {
        window = findWindow(display, QStringLiteral("MOVRA App"));
        for (const QString &id : window.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            askWindowToClose(display, id.trimmed().toUInt());
        app.waitForFinished(5000);
    }
    QCOMPARE(app.state(), QProcess::NotRunning);
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

MOVRA_WIDGET_TEST_MAIN(ProgramOnDisplayTest)
#include "test_program_on_display.moc"
