// The station program itself on a private virtual display: it starts with a fresh data folder,
// shows its window "MOVRA App", and closing the window ends it with status 0. Its sound server is
// a private socket where nothing listens: the program never meets the machine's own.
#include "peer_process.h"
#include "no_sound_server.h"
#include "virtual_display.h"
#include "widget_test_main.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace movra::test;

namespace {

const QString kWindowTitle = QStringLiteral("MOVRA App");

QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../app/movra-app"));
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
    VirtualDisplay display;
    QVERIFY2(display.start(), "the virtual display did not start");

    QTemporaryDir data;
    const QString suppressions = writeLeakSuppressions(data.path());
    QVERIFY(!suppressions.isEmpty());
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program chooses X11 itself
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("PULSE_SERVER"), noSoundServerAddress());
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(programPath(), {});
    QVERIFY(app.waitForStarted(20000));

    QList<quint32> windows;
    QTRY_VERIFY_WITH_TIMEOUT(app.state() != QProcess::Running
                                 || !(windows = display.findWindows(kWindowTitle)).isEmpty(),
                             60000);
    QVERIFY2(!windows.isEmpty(), "the program ended before showing its window");
    QVERIFY(display.closeUntilEnded(kWindowTitle, [&app](int waitMs) {
        app.waitForFinished(waitMs);
        return app.state() == QProcess::NotRunning;
    }));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

MOVRA_WIDGET_TEST_MAIN(ProgramOnDisplayTest)
#include "test_program_on_display.moc"
