// The quit signals: SIGTERM, SIGINT and SIGHUP end the main loop with status 0, also while a
// modal question waits for an answer; before the main loop runs, a signal closes an open
// modal box and every one opened after it, is remembered and ends the main loop by its own end
// as soon as it runs, and gives the signals their default action back until then; one caught
// before the watcher exists is kept for it, and the signals get their default action back
// once the watcher goes.
#include "startup/quit_signals.h"
#include "widget_test_main.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

#include <csignal>

namespace {

// Ends the loop with another status when the signal did not, so a fault fails instead of
// hanging the test.
constexpr int kSafetyMs = 60000;
constexpr int kSafetyStatus = 7;

using Handler = void (*)(int);

Handler currentHandler(int signalNumber)
{
    struct sigaction action = {};
    ::sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}

} // namespace

class QuitSignalsTest : public QObject
{
    Q_OBJECT

private slots:
    void signalEndsTheLoopWithStatusZero_data();
    void signalEndsTheLoopWithStatusZero();
    void signalEndsAModalQuestionToo();
    void signalBeforeTheLoopClosesTheNoticeAndIsRemembered();
    void signalBeforeTheLoopClosesLaterBoxesAndEndsTheLoopAsItRuns();
    void firstSignalBeforeTheLoopGivesTheDefaultActionBackUntilItRuns();
    void signalCaughtBeforeTheWatcherIsKeptForIt();
    void defaultActionComesBackWhenTheWatcherGoes();
};

void QuitSignalsTest::signalEndsTheLoopWithStatusZero_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void QuitSignalsTest::signalEndsTheLoopWithStatusZero()
{
    QFETCH(int, signalNumber);
    QuitSignals watcher;
    QVERIFY(watcher.installed());
    QSignalSpy requested(&watcher, &QuitSignals::quitRequested);
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(kSafetyStatus); });
    safety.start(kSafetyMs);

    QTimer::singleShot(0, [signalNumber] { ::raise(signalNumber); });
    QCOMPARE(watcher.runMainLoop(), 0);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toInt(), signalNumber);
    // Still caught: a second signal does not cut the closing after the loop short.
    QVERIFY(currentHandler(signalNumber) != SIG_DFL);
}

void QuitSignalsTest::signalEndsAModalQuestionToo()
{
    QuitSignals watcher;
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(kSafetyStatus); });
    safety.start(kSafetyMs);

    // A question that nobody answers, as the window's close may ask; the signal comes while it
    // waits.
    bool askedWhileModal = false;
    bool questionReturned = false;
    QTimer::singleShot(0, [&] {
        QMessageBox question(QMessageBox::Question, QStringLiteral("Close application"),
                             QStringLiteral("Unsent contacts: 1."),
                             QMessageBox::Close | QMessageBox::Cancel);
        QTimer::singleShot(0, [&] {
            askedWhileModal = QApplication::activeModalWidget() == &question;
            ::raise(SIGTERM);
        });
        question.exec();
        questionReturned = true;
    });
    QCOMPARE(watcher.runMainLoop(), 0);
    QVERIFY(askedWhileModal);
    QVERIFY(questionReturned);
}

void QuitSignalsTest::signalBeforeTheLoopClosesTheNoticeAndIsRemembered()
{
    // As at the start: a notice box waits for the operator before the main loop has run,
    // where ending the event loops does nothing.
    QuitSignals watcher;
    QMessageBox notice(QMessageBox::Warning, QStringLiteral("Stored data set aside"),
                       QStringLiteral("The messages file could not be read."), QMessageBox::Ok);
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [&notice] { notice.done(kSafetyStatus); });
    safety.start(kSafetyMs);
    bool shownWhenSignalled = false;
    QTimer::singleShot(0, [&] {
        shownWhenSignalled = QApplication::activeModalWidget() == &notice;
        ::raise(SIGTERM);
    });
    QVERIFY(!watcher.requested());

    QVERIFY(notice.exec() != kSafetyStatus);
    QVERIFY(shownWhenSignalled);
    QVERIFY(!notice.isVisible());
    QVERIFY(watcher.requested());
}

void QuitSignalsTest::signalBeforeTheLoopClosesLaterBoxesAndEndsTheLoopAsItRuns()
{
    QuitSignals watcher;
    QSignalSpy loopEnded(qApp, &QCoreApplication::aboutToQuit);
    // Whatever is open when the safety fires is ended with its own status.
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            box->done(kSafetyStatus);
        else
            QCoreApplication::exit(kSafetyStatus);
    });
    safety.start(kSafetyMs);
    QMessageBox notice(QMessageBox::Warning, QStringLiteral("Stored data set aside"),
                       QStringLiteral("The messages file could not be read."), QMessageBox::Ok);
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QVERIFY(notice.exec() != kSafetyStatus);
    QVERIFY(watcher.requested());

    // The start goes on and opens another box: it waits for nobody either.
    QMessageBox later(QMessageBox::Warning, QStringLiteral("Stored data set aside"),
                      QStringLiteral("The sessions file could not be read."), QMessageBox::Ok);
    bool laterShown = false;
    QTimer::singleShot(0, [&] { laterShown = QApplication::activeModalWidget() == &later; });
    QVERIFY(later.exec() != kSafetyStatus);
    QVERIFY(laterShown);
    QVERIFY(!later.isVisible());

    // The main loop ends as soon as it runs, by its own end: what waits for that end runs.
    QCOMPARE(watcher.runMainLoop(), 0);
    QCOMPARE(loopEnded.count(), 1);
}

void QuitSignalsTest::firstSignalBeforeTheLoopGivesTheDefaultActionBackUntilItRuns()
{
    // A start held where no event is handled: the signal is taken by the handler alone.
    QuitSignals watcher;
    ::raise(SIGINT);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        QVERIFY(currentHandler(signalNumber) == SIG_DFL);

    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(kSafetyStatus); });
    safety.start(kSafetyMs);
    bool caughtInTheLoop = true;
    QTimer::singleShot(0, [&caughtInTheLoop] {
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
            caughtInTheLoop = caughtInTheLoop && currentHandler(signalNumber) != SIG_DFL;
    });
    QCOMPARE(watcher.runMainLoop(), 0);
    QVERIFY(caughtInTheLoop);
    QVERIFY(watcher.requested());
}

void QuitSignalsTest::signalCaughtBeforeTheWatcherIsKeptForIt()
{
    // The start catches the signals first thing; the watcher comes later.
    QuitSignals::catchEarly();
    ::raise(SIGHUP);
    QuitSignals watcher;
    QVERIFY(watcher.installed());
    QSignalSpy requested(&watcher, &QuitSignals::quitRequested);
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(kSafetyStatus); });
    safety.start(kSafetyMs);

    QCOMPARE(watcher.runMainLoop(), 0);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toInt(), int(SIGHUP));
    QVERIFY(watcher.requested());
}

void QuitSignalsTest::defaultActionComesBackWhenTheWatcherGoes()
{
    {
        QuitSignals watcher;
        QVERIFY(watcher.installed());
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
            QVERIFY(currentHandler(signalNumber) != SIG_DFL);
    }
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        QVERIFY(currentHandler(signalNumber) == SIG_DFL);
}

MOVRA_WIDGET_TEST_MAIN(QuitSignalsTest)
#include "test_quit_signals.moc"
