// The end armed for a lost display: an exit() on the GUI thread, as the toolkit calls when its
// display connection breaks, runs the station's end and leaves the process with exit()'s
// status at once, so no static object made before is destroyed after the end; once disarmed,
// an exit is the ordinary one. Each case runs in a child process of its own, which exits.
#include "startup/lost_display_end.h"
#include "widget_test_main.h"

#include <QDeadlineTimer>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The status the toolkit exits with when its display is gone.
constexpr int kToolkitStatus = 1;
// The status a static's end leaves with, so that no later handler of the child runs.
constexpr int kStaticStatus = 42;
constexpr int kGiveUpMs = 120000;

// The child's end of the pipe its handlers report on.
int g_report = -1;

void report(const char *text)
{
    [[maybe_unused]] const ssize_t written = ::write(g_report, text, std::strlen(text));
}

// Stands for the destructor of a static made before the end was armed.
void staticDestroyed()
{
    report("static destroyed;");
    ::_exit(kStaticStatus);
}

[[noreturn]] void runChild(int reportFd, bool disarm)
{
    g_report = reportFd;
    std::atexit(staticDestroyed);
    armLostDisplayEnd([] { report("station ended;"); });
    if (disarm)
        disarmLostDisplayEnd();
    std::exit(kToolkitStatus);
}

// What the child reported until it ended, and its wait status; false when it did not end.
bool readUntilEnded(pid_t child, int reportFd, QByteArray *reported, int *status)
{
    const QDeadlineTimer giveUp(kGiveUpMs);
    for (;;) {
        pollfd readable = {reportFd, POLLIN, 0};
        if (::poll(&readable, 1, 1000) > 0) {
            char buffer[256];
            const ssize_t count = ::read(reportFd, buffer, sizeof buffer);
            if (count > 0) {
                reported->append(buffer, count);
                continue;
            }
        }
        if (::waitpid(child, status, WNOHANG) == child)
            return true;
        if (giveUp.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, status, 0);
            return false;
        }
    }
}

} // namespace

class LostDisplayEndTest : public QObject
{
    Q_OBJECT

private slots:
    void exitRunsTheEndAndLeavesAtOnce_data();
    void exitRunsTheEndAndLeavesAtOnce();
};

void LostDisplayEndTest::exitRunsTheEndAndLeavesAtOnce_data()
{
    QTest::addColumn<bool>("disarmed");
    QTest::addColumn<QByteArray>("expectedReport");
    QTest::addColumn<int>("expectedStatus");
    QTest::newRow("armed: the end, then nothing") << false << QByteArray("station ended;")
                                                  << kToolkitStatus;
    QTest::newRow("disarmed: the ordinary exit") << true << QByteArray("static destroyed;")
                                                 << kStaticStatus;
}

void LostDisplayEndTest::exitRunsTheEndAndLeavesAtOnce()
{
    QFETCH(bool, disarmed);
    QFETCH(QByteArray, expectedReport);
    QFETCH(int, expectedStatus);
    int fds[2] = {-1, -1};
    QVERIFY(::pipe(fds) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(fds[0]);
        runChild(fds[1], disarmed);
    }
    ::close(fds[1]);
    QByteArray reported;
    int status = 0;
    const bool ended = readUntilEnded(child, fds[0], &reported, &status);
    ::close(fds[0]);
    QVERIFY2(ended, reported.constData());
    QCOMPARE(reported, expectedReport);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), expectedStatus);
}

MOVRA_WIDGET_TEST_MAIN(LostDisplayEndTest)
#include "test_lost_display_end.moc"
