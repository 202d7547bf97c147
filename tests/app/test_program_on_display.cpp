// The station program itself on a private virtual display: it starts with a fresh data folder,
// shows its window "MOVRA App", and closing the window ends it with status 0.
#include "peer_process.h"
#include "virtual_display.h"
#include "widget_test_main.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace movra::test;

namespace {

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
    VirtualDisplay xvfb;
    QVERIFY(xvfb.start());
    const QString display = xvfb.name();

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

    quint32 window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = xvfb.findWindow(QStringLiteral("MOVRA App"))) != 0, 60000);
    QVERIFY(xvfb.askWindowToClose(window));

    QVERIFY(app.waitForFinished(60000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

MOVRA_WIDGET_TEST_MAIN(ProgramOnDisplayTest)
#include "test_program_on_display.moc"
