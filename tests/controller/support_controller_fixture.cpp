// Settings, timings and options of the controller tests.
#include "support_controller_fixture.h"

#include "broadcast_answers.h"
#include "cat/cat_client.h"
#include "peer_process.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QtGlobal>

namespace movra::test {

// dir_ is constructed before this body runs, so XDG_DATA_HOME points at an existing temporary
// folder; QTemporaryDir removes that folder with the object, but nothing here restores the
// environment variable.
TestDataFolder::TestDataFolder()
{
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
}

// Each call overwrites these same settings, so helpers such as listenForTciPtt, useTciAudio,
// useServiceStation and makeStation call it first and then override the push-to-talk mode and
// endpoints.
void useLoopbackDefaults(AppSettings& settings)
{
    settings.setPttMode(QStringLiteral("vox"));
    settings.setAudioOverTci(false);
    settings.setTciEndpoint(QStringLiteral("127.0.0.1"), 1);
    settings.setRigctldEndpoint(QStringLiteral("127.0.0.1"), 1);
    settings.setCatLinkMethod(QStringLiteral("none"));
    settings.setAutoSendOutbox(false);
    settings.setAutoSaveInbox(false);
}

QString rigctldProgram()
{
    return findProgram(QStringLiteral("rigctld"));
}

bool startDummyRigctld(PeerProcess& rig, quint16 port)
{
    const QStringList arguments = {"-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t",
                                   QString::number(port)};
    // The && chain short-circuits: port 0 fails before any process starts, and the port wait runs
    // only when the process did start.
    return port != 0 && rig.start(rigctldProgram(), arguments) && waitForLoopbackPort(port);
}

void useRigctldPtt(AppSettings& settings, quint16 port)
{
    settings.setPttMode(QStringLiteral("cat"));
    settings.setCatPttMethod(QStringLiteral("rigctld"));
    settings.setCatLinkMethod(QStringLiteral("rigctld"));
    settings.setRigctldEndpoint(QStringLiteral("127.0.0.1"), port);
}

bool waitForAnsweringRigctld(cat::CatClient& client)
{
    // Up to five attempts, each waiting up to 10 s for the link and then up to 2 s for a reply, so
    // the worst case is about a minute.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!QTest::qWaitFor([&client] { return client.isRigctldConnected(); }, 10000))
            return false;
        bool answered = false;
        // context is destroyed at the end of each attempt, which drops that attempt's connection,
        // so later attempts don't pile up handlers that write to a dead answered.
        QObject context;
        QObject::connect(&client, &cat::CatClient::commandLogged, &context,
                         [&answered](bool sent, const QString&) { answered = answered || !sent; });
        client.setFrequency(14074000);
        if (QTest::qWaitFor([&answered] { return answered; }, 2000))
            return true;
    }
    return false;
}

void recordPttCommands(AppController& controller, QObject* context, QStringList* events)
{
    QObject::connect(controller.catClient(), &cat::CatClient::commandLogged, context,
                     [events](bool sent, const QString& line) {
                         // The literal is a single backslash followed by set_ptt; received lines
                         // and other commands are ignored.
                         if (sent && line.startsWith(QStringLiteral("\\set_ptt")))
                             *events << line;
                     });
}

ControllerTimings fastTimings()
{
    ControllerTimings t;
    t.squelchReleaseMs = 30;
    t.noFrameMs = 80;
    t.supervisionMs = 50;
    t.tciSuperviseMs = 50;
    t.catReconnectMs = 50;
    t.catPollMs = 20;
    t.dumpStatsMs = 50;
    t.debugLimitMs = 600;
    t.rxWarmupMs = 10;
    t.srvReconnectMs = 10;
    t.srvReconnectMaxMs = 60;
    t.deferredTickMs = 20;
    t.broadcastSlotMs = 50;
    t.modeRevertMs = 300;
    // Bounds on waits for the audio and modem threads are give-ups, not timings under test: a
    // busy machine running the sanitizers can take seconds to open a sound stream.
    t.crossThreadWaitMs = 120000;
    t.threadStopWaitMs = 120000;
    t.soundStartWaitMs = 60000;
    return t;
}

ControllerOptions testOptions(const QString& dumpsDir)
{
    ControllerOptions options;
    options.timings = fastTimings();
    options.dumpsDir = dumpsDir;
    // ServiceSessionFixture::options and ServiceStation replace this callback with one returning
    // the fake service's address.
    options.serviceBaseUrl = [] { return QString(); };
    return options;
}

void waitUntilSteady(const std::function<int()>& count, int quietMs, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Counts are compared one quietMs apart: with counts 3, 7, 7 it returns after the second wait.
    // On timeout it returns silently, so a caller cannot tell a steady count from a timed-out one.
    int last = count();
    while (clock.elapsed() < timeoutMs) {
        QTest::qWait(quietMs);
        const int now = count();
        if (now == last)
            return;
        last = now;
    }
}

quint32 seedForBroadcastSlot(int slotCount, qint64 slotMs, int wantedSlot)
{
    // Seeds are tried from 1 upward, each in a fresh generator, so the result is the smallest
    // matching seed; the loop ends only on a match.
    for (quint32 seed = 1;; ++seed) {
        QRandomGenerator probe(seed);
        if (broadcastDelayMs(slotCount, slotMs, probe) == wantedSlot * slotMs)
            return seed;
    }
}

QStringList messagesStartingWith(const QSignalSpy& spy, const QString& prefix)
{
    QStringList out;
    // Only the first argument of each recorded emission is read, converted to a string.
    for (const QList<QVariant>& args : spy) {
        if (args.first().toString().startsWith(prefix))
            out << args.first().toString();
    }
    return out;
}

} // namespace movra::test
