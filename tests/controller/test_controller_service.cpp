// The controller's service session against the local fake service: login, refusals, expiry,
// the gate of a blocked start, reconnection, station binding, publishing and presence.
#include "message_store.h"
#include "modem_worker.h"
#include "peer_process.h"
#include "srv_client.h"
#include "station_list.h"
#include "support_controller_fixture.h"
#include "support_playback_transport.h"
#include "support_service_session.h"
#include "translation_catalogue.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using namespace movra;
using namespace movra::test;

namespace {

// Wall-clock seconds since the epoch, the same unit as the settings' session and station times, so
// a test can bracket a stored time between a reading taken before an action and one taken after
// it.
qint64 nowSecs()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Builds a stored log entry whose message id is seven zero bytes followed by idByte, so idByte 2
// hex-encodes as 0000000000000002, the form the publishing test compares against; the text carries
// the id byte so that entries differ, and the station snapshot is passed through as given.
LogEntry storedEntry(qint64 ts, quint8 idByte, const QJsonObject& station)
{
    LogEntry e;
    e.ts = ts;
    e.from = QStringLiteral("R1ABC");
    e.to = QStringLiteral("UA3XYZ");
    e.text = QStringLiteral("HELLO %1").arg(idByte);
    e.band = 720;
    e.speed = 2;
    e.fec = 4;
    e.message_id = MessageId{0, 0, 0, 0, 0, 0, 0, idByte};
    e.has_message_id = true;
    e.station = station;
    return e;
}

// True when any captured signal's first argument equals the line exactly; a prefix or substring
// does not match, so the expected text must be the whole log line, translation included.
bool logHas(const QSignalSpy& spy, const QString& line)
{
    for (const QList<QVariant>& args : spy) {
        if (args.first().toString() == line)
            return true;
    }
    return false;
}

// Counts captured lines that begin with the prefix, so a line with extra detail after the prefix
// still counts; used where a line must appear a set number of times.
int logCount(const QSignalSpy& spy, const QString& prefix)
{
    int n = 0;
    for (const QList<QVariant>& args : spy)
        n += args.first().toString().startsWith(prefix) ? 1 : 0;
    return n;
}

// Waits until at least `atLeast` presences beyond the service's first `before` have reached
// it, `answered` (the client's presenceSent, watched from before they went out) has seen the
// answer of each, and no further one follows.
bool waitForPresencesSettled(const FakeService& service, const QSignalSpy& answered, int before,
                             int atLeast)
{
    // Counts only the presences beyond the service's first `before` ones and asks for at least as
    // many answers as there are such presences; with before 0 and atLeast 2, two presences at the
    // service and two presenceSent emissions satisfy it.
    const auto settled = [&] {
        const int sent = service.presences().size() - before;
        return sent >= atLeast && answered.count() >= sent;
    };
    // The first wait gives up after two minutes and returns false, so the caller's QVERIFY fails
    // instead of hanging.
    if (!QTest::qWaitFor(settled, 120000))
        return false;
    // A give-up of its own: on a busy machine the first wait can take most of a minute.
    QElapsedTimer quiet;
    quiet.start();
    // seen starts at -1, so the loop runs at least once and sleeps 200 ms before the count can be
    // compared with itself; it ends only after a 200 ms pause with no new presence while the
    // settled condition still holds.
    int seen = -1;
    while (seen != service.presences().size() || !settled()) {
        // This bound counts from the end of the first wait, so the whole call can take up to four
        // minutes.
        if (quiet.hasExpired(120000))
            return false;
        seen = service.presences().size();
        QTest::qWait(200);
    }
    return true;
}

// A stored binding sends online presences at start and again when the account's stations
// confirm it. Waits until they have reached the service and their answers have reached the
// client, and no further one follows: a test's own presence is then the next. Call it before
// the event loop first runs, so no answer passes unseen.
bool waitForStartPresences(const FakeService& service, SrvClient* client)
{
    // The spy is created here, before the caller lets the event loop run, and before is 0 because
    // the count starts from the fake service's very first presence.
    QSignalSpy answered(client, &SrvClient::presenceSent);
    return waitForPresencesSettled(service, answered, 0, 2);
}

} // namespace

// Each test builds its own fake service through ServiceSessionFixture and a fresh AppSettings, so
// no token, station or time carries over between tests; only the data folder is shared, and tests
// that write message stores give them distinct file names in it.
class ControllerServiceTest : public QObject {
    Q_OBJECT
private:
    // One temporary folder for the whole class; dumps() places the controller's dump output in a
    // subfolder of it.
    TestDataFolder data_;
    QString dumps() const { return data_.path() + "/dumps"; }

private slots:
    // Starting with nothing stored, a successful login must store the token, the nickname and the
    // session time, leave the station time at zero and offer the account's one station through
    // srvMyStations instead of binding it.
    void freshLoginStoresTheSessionAndAsksForAStation()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        // The returned id is the station the fake service will offer; the offered list is compared
        // against it below.
        const QString station = f.addAccountWithStation();
        AppSettings settings;
        // No token, no station and no station time: the controller starts with nothing to restore.
        useServiceStation(settings, QString(), QString(), 0);
        auto controller = f.makeController(settings, dumps());
        QSignalSpy loggedIn(controller.get(), &AppController::srvLoggedInChanged);
        QSignalSpy auth(controller.get(), &AppController::srvAuthResult);
        QSignalSpy pick(controller.get(), &AppController::srvMyStations);
        // Taken before the login, so the stored session time can be bracketed between this reading
        // and one taken after the offer arrives.
        const qint64 before = nowSecs();
        controller->srvLogin("op1", "secret");
        // Waits for the station offer; by then the test expects the logged-in and auth signals to
        // have been emitted once each.
        QVERIFY(pick.wait(60000));
        QCOMPARE(loggedIn.count(), 1);
        QCOMPARE(loggedIn.first().first().toBool(), true);
        QCOMPARE(auth.first(), (QList<QVariant>{true, QString()}));
        QVERIFY(!settings.srvToken().isEmpty());
        QCOMPARE(settings.srvNickname(), QStringLiteral("op1"));
        // The session time must fall inside the login's own window, which rules out both a stale
        // and a zero value.
        QVERIFY(settings.srvSessionSince() >= before && settings.srvSessionSince() <= nowSecs());
        // No station is bound yet, so the station time is expected to stay zero.
        QCOMPARE(settings.srvStationSince(), qint64(0));
        QVERIFY(!controller->srvStationBound());
        const QJsonArray offered = pick.first().first().toJsonArray();
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered.first().toObject().value("station_id").toString(), station);
    }

    // A refused fresh login starts from a stored station and times; the test expects the station
    // and both times to be cleared, while the nickname that was typed is still kept.
    void refusedFreshLoginClearsTheStoredSession()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        f.addAccountWithStation();
        AppSettings settings;
        // A stored station without a token and with no re-login pending, so this login counts as a
        // fresh one whose refusal clears the stored station.
        useServiceStation(settings, QString(), "st-old", 1000);
        auto controller = f.makeController(settings, dumps());
        QSignalSpy auth(controller.get(), &AppController::srvAuthResult);
        QSignalSpy loggedIn(controller.get(), &AppController::srvLoggedInChanged);
        QSignalSpy log(controller.get(), &AppController::srvLog);
        controller->srvLogin("op1", "wrong");
        QVERIFY(auth.wait(60000));
        QCOMPARE(auth.first(), (QList<QVariant>{false, QStringLiteral("invalid_credentials")}));
        // Exactly one srvLoggedInChanged even though the login was refused; its value is not
        // checked here.
        QCOMPARE(loggedIn.count(), 1);
        QCOMPARE(settings.srvStationId(), QString());
        QCOMPARE(settings.srvSessionSince(), qint64(0));
        QCOMPARE(settings.srvStationSince(), qint64(0));
        QCOMPARE(settings.srvNickname(), QStringLiteral("op1"));
        // The exact English log line, with the service's refusal code in parentheses.
        QVERIFY(logHas(log, "Server: auth error (invalid_credentials)"));
    }

    // Installs the Russian catalogue only for the length of the login; it is removed before any
    // assertion, so a failing check cannot leave it installed for the tests that follow.
    void serviceLinesInRussian()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        QTranslator translator;
        QVERIFY(loadTranslationCatalogue(translator, QStringLiteral("ru")));
        QCoreApplication::installTranslator(&translator);
        AppSettings settings;
        useServiceStation(settings, QString(), QString(), 0);
        auto controller = f.makeController(settings, dumps());
        QSignalSpy auth(controller.get(), &AppController::srvAuthResult);
        QSignalSpy log(controller.get(), &AppController::srvLog);
        controller->srvLogin("nobody", "wrong");
        // The wait's result is kept and checked only after the translator has been removed, for
        // the same reason.
        const bool answered = auth.wait(60000);
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(answered);
        // The same auth-error line as in the English test, taken from the installed catalogue,
        // with the refusal code left untranslated.
        QVERIFY(logHas(log, QString::fromUtf8("Сервер: ошибка авторизации (invalid_credentials)")));
    }

    // With a re-login pending, a refused login must leave the stored station, both times and the
    // pending flag untouched and emit no logged-in change, unlike a refused fresh login.
    void refusedReloginKeepsTheStationAndWindow()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        f.addAccountWithStation();
        AppSettings settings;
        useServiceStation(settings, QString(), "st-old", 1000);
        settings.setSrvReauthPending(true);
        auto controller = f.makeController(settings, dumps());
        QSignalSpy reauth(controller.get(), &AppController::srvReauthRequired);
        QSignalSpy auth(controller.get(), &AppController::srvAuthResult);
        QSignalSpy loggedIn(controller.get(), &AppController::srvLoggedInChanged);
        QVERIFY(reauth.wait(2000));  // the pending re-login is asked for again after a restart
        controller->srvLogin("op1", "wrong");
        QVERIFY(auth.wait(60000));
        QCOMPARE(auth.first(), (QList<QVariant>{false, QStringLiteral("invalid_credentials")}));
        QCOMPARE(loggedIn.count(), 0);
        QCOMPARE(settings.srvStationId(), QStringLiteral("st-old"));
        QCOMPARE(settings.srvSessionSince(), qint64(1000));
        QCOMPARE(settings.srvStationSince(), qint64(1000));
        QVERIFY(settings.srvReauthPending());
        // Still one: the refusal itself does not add a re-login request to the one emitted at
        // start.
        QCOMPARE(reauth.count(), 1);
    }

    // The token is revoked at the service and then used for a request, so the first refusal comes
    // through the client's own request path; the second is emitted by hand.
    void twoExpiriesAskOnceForARelogin()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, 1000);
        auto controller = f.makeController(settings, dumps());
        QSignalSpy reauth(controller.get(), &AppController::srvReauthRequired);
        QSignalSpy log(controller.get(), &AppController::srvLog);
        QSignalSpy loggedIn(controller.get(), &AppController::srvLoggedInChanged);
        // Waits for the first presence, so the session is up and bound before the token is
        // revoked.
        QVERIFY(QTest::qWaitFor([&] { return !f.service.presences().isEmpty(); }, 60000));
        f.service.revokeToken(settings.srvToken());
        controller->srvClient()->fetchMe();
        QVERIFY(reauth.wait(60000));
        // A second refusal while the re-login is pending prompts no more.
        emit controller->srvClient()->sessionExpired(QStringLiteral("invalid_token"));
        // A short pause lets any queued reaction to the second expiry run before the counts are
        // taken.
        QTest::qWait(50);
        QCOMPARE(reauth.count(), 1);
        // Counted by prefix, so a line with detail after the phrase still counts once.
        QCOMPARE(logCount(log, "Server: session expired"), 1);
        // Any logged-in change seen must be to false: the session does not come back without a
        // login.
        for (const QList<QVariant>& args : loggedIn)
            QCOMPARE(args.first().toBool(), false);
        QVERIFY(settings.srvReauthPending());
        QCOMPARE(settings.srvToken(), QString());
        // The station and both times stay for the re-login.
        QCOMPARE(settings.srvStationId(), station);
        QCOMPARE(settings.srvSessionSince(), qint64(1000));
        // The station id is kept for the re-login, but without a token the binding is not active.
        QVERIFY(!controller->srvStationBound());
    }

    // A refusal that arrives after srvLogout has been called is expected to end the session
    // quietly: no re-login prompt and no pending flag, either in the controller or in the
    // settings.
    void refusalDuringALogoutAsksForNoRelogin()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        f.addSignedInStation(settings, 1000);
        auto controller = f.makeController(settings, dumps());
        QSignalSpy reauth(controller.get(), &AppController::srvReauthRequired);
        // Waits for the first presence, so the session is fully up before the logout begins.
        QVERIFY(QTest::qWaitFor([&] { return !f.service.presences().isEmpty(); }, 60000));
        controller->srvLogout();
        // A request sent before the logout's answer comes back refused.
        emit controller->srvClient()->sessionExpired(QStringLiteral("invalid_token"));
        // The logout is over once the token has been cleared; the extra 100 ms lets a late
        // re-login request show up before the counts are checked.
        QVERIFY(QTest::qWaitFor([&] { return settings.srvToken().isEmpty(); }, 60000));
        QTest::qWait(100);
        QCOMPARE(reauth.count(), 0);
        QVERIFY(!controller->srvReauthPending());
        QVERIFY(!settings.srvReauthPending());
    }

    // The stored blocked flag holds the start behind a gate, and the version answer is held back
    // so that it arrives after the block; the late answer must neither emit a second block nor
    // release the start, clear the flag or log in.
    void gatedStartAnsweredLateIsBlockedOnce()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, 1000);
        f.service.scriptReply("/app-versions/desktop",
                              ScriptedReply{200, R"({"version":"0.0.1"})", 900, false});
        settings.setAppBlocked(true);
        auto controller = f.makeController(settings, dumps());
        QSignalSpy blocked(controller.get(), &AppController::srvApplicationBlocked);
        QSignalSpy ready(controller.get(), &AppController::srvStartupReady);
        // Watched on the client, so the test can tell when the late version answer has actually
        // been read, not only requested.
        QSignalSpy versionAnswered(controller->srvClient(), &SrvClient::appVersionInfo);
        // The token waits behind the gate.
        QVERIFY(!controller->srvLoggedIn());
        QVERIFY(blocked.wait(60000));
        // The late answer arrives and finds the gate closed.
        QVERIFY(QTest::qWaitFor([&] { return versionAnswered.count() == 1; }, 60000));
        // Exactly one version request: the block does not cause a further request.
        QCOMPARE(f.service.requestsTo("/app-versions/desktop").size(), 1);
        QCOMPARE(blocked.count(), 1);
        QCOMPARE(ready.count(), 0);
        QVERIFY(settings.appBlocked());
        QVERIFY(!controller->srvLoggedIn());
    }

    // The same blocked start, but the version answer is available at once and the gate is given
    // 600000 ms, ten minutes, so the start is expected to be released: the flag cleared, the
    // stored token used and no block emitted.
    void gatedStartAnsweredInTimeIsReleased()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, 1000);
        f.service.setAppVersion(QJsonObject{{"version", "0.0.1"}});
        settings.setAppBlocked(true);
        // In time however slowly a busy machine makes the TLS handshake.
        ControllerOptions options = f.options(dumps());
        // The fixture's options with only the gate widened, so everything else matches the other
        // service tests.
        options.timings.startupGateMs = 600000;
        auto controller = std::make_unique<AppController>(settings, nullptr, options);
        QSignalSpy blocked(controller.get(), &AppController::srvApplicationBlocked);
        QSignalSpy ready(controller.get(), &AppController::srvStartupReady);
        QVERIFY(ready.wait(60000));
        QVERIFY(!settings.appBlocked());
        QVERIFY(controller->srvLoggedIn());
        // A pause after the release in which a late block, had one been coming, would have been
        // emitted.
        QTest::qWait(400);
        QCOMPARE(blocked.count(), 0);
    }

    // Checks how the reconnect wait grows under manual retries and that it returns to its base
    // value once a channel opens.
    void reconnectWaitsAndTheirReset()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, 1000);
        // The channel cannot open for the first six attempts.
        for (int i = 0; i < 6; ++i)
            f.service.scriptReply("/ws/ticket", ScriptedReply{503, R"({"code":"unavailable"})", 0, false});
        // 250 ms stands for 10 s here: a loopback TLS handshake under a loaded sanitizer run
        // must finish between two attempts, or the next attempt replaces the opening channel.
        ControllerOptions options = f.options(dumps());
        options.timings.srvReconnectMs = 250;
        options.timings.srvReconnectMaxMs = 1500;
        AppController controller(settings, nullptr, options);
        QSignalSpy online(&controller, &AppController::srvConnectionChanged);
        QList<int> intervals;
        // Each retry doubles the wait from the base: 250 becomes 500, then 1000, then 2000 capped
        // to 1500, which it keeps on the fourth and fifth retries.
        for (int i = 0; i < 5; ++i) {
            controller.retryServerConnection();
            intervals.append(controller.srvReconnectIntervalMs());
        }
        // 20, 40, 60, 60, 60 s.
        QCOMPARE(intervals, (QList<int>{500, 1000, 1500, 1500, 1500}));
        // The timer's next attempt gets a ticket; the open channel resets the wait.
        QVERIFY(QTest::qWaitFor([&] { return !online.isEmpty() && online.last().first().toBool(); }, 60000));
        // Back to the 250 ms base once the channel has opened.
        QCOMPARE(controller.srvReconnectIntervalMs(), 250);
        // Six refused, then the one that opened; a busy machine's slow handshake can let the
        // timer start one more before the channel is up.
        const int tickets = f.service.requestsTo("/ws/ticket").size();
        // At least seven ticket requests: the six scripted 503 answers plus the one that
        // succeeded.
        QVERIFY2(tickets >= 7, qPrintable(QString::number(tickets)));
    }

    // Rows cover a stored station that is empty, the account's own or another account's, with or
    // without a pending re-login: only the account's own station ends up bound; a re-login that
    // finds another account's station clears it and reports the loss, while without a re-login
    // that station stays in the settings, unbound and without a new offer.
    void binding_data()
    {
        QTest::addColumn<QString>("stored");  // "", "mine" or "foreign"
        QTest::addColumn<bool>("relogin");
        QTest::addColumn<int>("refreshes");   // station lists received after the first
        QTest::addColumn<bool>("bound");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<int>("reauthFinished");  // -1 none, 0 other station, 1 same station
        QTest::addColumn<int>("bindingLost");
        QTest::addColumn<bool>("offered");
        // With no stored station the choice is offered; with a re-login the re-login also finishes
        // with 0, as for another station.
        QTest::newRow("A no station") << "" << false << 0 << false << "" << -1 << 0 << true;
        QTest::newRow("A re-login, no station") << "" << true << 0 << false << "" << 0 << 0 << true;
        QTest::newRow("B own station") << "mine" << false << 0 << true << "mine" << -1 << 0 << false;
        QTest::newRow("B re-login, same station") << "mine" << true << 0 << true << "mine" << 1 << 0 << false;
        QTest::newRow("C re-login, other station") << "foreign" << true << 0 << false << "" << 0 << 1 << true;
        QTest::newRow("D station gone") << "foreign" << false << 0 << false << "foreign" << -1 << 1 << false;
        // Row E repeats row D with one more station list fetched, which must neither offer a
        // choice nor report the loss a second time.
        QTest::newRow("E gone and not bound") << "foreign" << false << 1 << false << "foreign" << -1 << 1 << false;
    }

    void binding()
    {
        QFETCH(QString, stored);
        QFETCH(bool, relogin);
        QFETCH(int, refreshes);
        QFETCH(bool, bound);
        QFETCH(QString, storedAfter);
        QFETCH(int, reauthFinished);
        QFETCH(int, bindingLost);
        QFETCH(bool, offered);
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        const QString mine = f.addAccountWithStation();
        const QString foreign = f.addAccountWithStation("op2");
        // Maps a row's word to the station id created for it; any other word, the empty one
        // included, maps to no station.
        const auto idOf = [&](const QString& word) {
            return word == "mine" ? mine : word == "foreign" ? foreign : QString();
        };
        // A binding time 100 s in the past, so a kept binding can be told apart from a new one,
        // which would carry the current time.
        const qint64 since = nowSecs() - 100;
        AppSettings settings;
        // A re-login row stores no token and sets the pending flag, so its station list arrives
        // only after the login below; the other rows start with a live token issued for op1.
        useServiceStation(settings, relogin ? QString() : f.service.issueToken("op1"), idOf(stored), since);
        settings.setSrvReauthPending(relogin);
        auto controller = f.makeController(settings, dumps());
        QSignalSpy finished(controller.get(), &AppController::srvReauthFinished);
        QSignalSpy lost(controller.get(), &AppController::srvStationBindingLost);
        QSignalSpy pick(controller.get(), &AppController::srvMyStations);
        // Watched on the client, so the waits below see each station list as it arrives.
        QSignalSpy myStations(controller->srvClient(), &SrvClient::myStationsUpdated);
        if (relogin)
            controller->srvLogin("op1", "secret");
        // The first station list: after the stored token is used, or after the re-login in a
        // re-login row.
        QVERIFY(myStations.wait(60000));
        for (int i = 0; i < refreshes; ++i) {
            controller->srvClient()->fetchMe();
            QVERIFY(myStations.wait(60000));
        }
        // The station choice waits for the service's own binding: first what the row expects
        // to happen, however long a busy machine takes, then a moment in which nothing more may.
        QTRY_VERIFY_WITH_TIMEOUT(controller->srvStationBound() == bound && !pick.isEmpty() == offered
                                     && lost.count() == bindingLost
                                     && finished.count() == (reauthFinished < 0 ? 0 : 1),
                                 20000);
        // A quiet 300 ms after the expected state, so a late extra offer, loss or re-login result
        // would show up in the comparisons below.
        QTest::qWait(300);
        QCOMPARE(controller->srvStationBound(), bound);
        QCOMPARE(settings.srvStationId(), idOf(storedAfter));
        QCOMPARE(finished.count(), reauthFinished < 0 ? 0 : 1);
        if (reauthFinished >= 0)
            QCOMPARE(finished.first(), (QList<QVariant>{reauthFinished == 1, 0}));
        QCOMPARE(lost.count(), bindingLost);
        QCOMPARE(!pick.isEmpty(), offered);
        // Every row ends with no re-login pending, whether or not one was pending at the start.
        QVERIFY(!settings.srvReauthPending());
        if (bound) {
            // A kept binding keeps its window; presence goes out for it.
            QCOMPARE(settings.srvStationSince(), since);
            QCOMPARE(controller->publicationWindowStart(), since);
            QVERIFY(QTest::qWaitFor([&] { return !f.service.presences().isEmpty(); }, 60000));
        }
    }

    // Binding another account's station is refused: the test expects no binding, no station id in
    // the settings or in the client, a log line, a status naming the station, no presence and a
    // fresh offer; binding the account's own station then succeeds.
    void refusedBindLeavesTheStationUnbound()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        const QString mine = f.addAccountWithStation();
        const QString foreign = f.addAccountWithStation("op2");
        AppSettings settings;
        useServiceStation(settings, f.service.issueToken("op1"), QString(), 0);
        auto controller = f.makeController(settings, dumps());
        QSignalSpy pick(controller.get(), &AppController::srvMyStations);
        QSignalSpy status(controller.get(), &AppController::statusMessage);
        QSignalSpy lost(controller.get(), &AppController::srvStationBindingLost);
        QSignalSpy log(controller.get(), &AppController::srvLog);
        QVERIFY(pick.wait(60000));
        // Station lists also come with reconnect attempts, so count only the offers after this.
        const int offers = pick.count();
        controller->srvBindStation(foreign);
        QVERIFY(lost.wait(60000));
        QVERIFY(!controller->srvStationBound());
        QCOMPARE(settings.srvStationId(), QString());
        QCOMPARE(controller->srvClient()->stationId(), QString());
        QVERIFY(logHas(log, "Server: station bind failed"));
        QCOMPARE(status.last().first().toString(), QStringLiteral("Station was not bound: %1").arg(foreign));
        QVERIFY(f.service.presences().isEmpty());
        // The choice is offered again.
        QVERIFY(QTest::qWaitFor([&] { return pick.count() > offers; }, 60000));

        const qint64 before = nowSecs();
        controller->srvBindStation(mine);
        QVERIFY(QTest::qWaitFor([&] { return controller->srvStationBound(); }, 60000));
        QCOMPARE(settings.srvStationId(), mine);
        // The station time is set by the successful bind, so it is no earlier than the reading
        // taken just before it.
        QVERIFY(settings.srvStationSince() >= before);
        QVERIFY(QTest::qWaitFor([&] { return !f.service.presences().isEmpty(); }, 60000));
    }

    // Of four stored entries, only those inside the publication window that were not aborted are
    // published: the one a second before the window stays unsent, the one exactly at the window
    // start is sent, the aborted one is skipped and the last one is sent.
    void publishingGatesAndTheBacklog()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        const qint64 since = nowSecs() - 100;
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, since);
        settings.setProfileFieldValue("NAME", "Ivan");  // never shared by default
        settings.setProfileFieldValue("QTH", "Moscow");
        auto controller = f.makeController(settings, dumps());
        MessageStore store(data_.path() + "/messages-publish.json");
        // A source snapshot built by the controller itself and shared by all four entries.
        const QJsonObject snapshot = controller->buildSourceMeta(0, QString(), QString());
        store.append(storedEntry(since - 1, 1, snapshot));  // before the window
        store.append(storedEntry(since, 2, snapshot));      // at the window start
        LogEntry aborted = storedEntry(since + 5, 3, snapshot);
        aborted.aborted = true;
        store.append(aborted);
        store.append(storedEntry(since + 6, 4, snapshot));
        // The store is handed over only after the entries are in it; the wait below expects the
        // two eligible ones to reach the service without an explicit publish call.
        controller->setMessageStore(&store);
        QSignalSpy log(controller.get(), &AppController::srvLog);
        QVERIFY(QTest::qWaitFor([&] { return f.service.publishedMessages().size() >= 2; }, 60000));
        // Binding confirmation and repeated passes while the requests are out: one each.
        controller->publishPendingMessages();
        controller->publishPendingMessages();
        // The entries are marked once the answers have been read, which a busy machine delays.
        QVERIFY(QTest::qWaitFor([&] {
            return store.entries().at(1).srv_sent && store.entries().at(3).srv_sent;
        }, 60000));
        QTest::qWait(300);  // a repeated request, had one gone out, has reached the service
        const QList<QJsonObject> published = f.service.publishedMessages();
        QStringList ids;
        for (const QJsonObject& body : published)
            ids.append(body.value("protocol_message_id").toString());
        // Each id is the hex of its eight bytes, so seven zero bytes followed by 2 and by 4 give
        // these strings, in store order.
        QCOMPARE(ids, (QStringList{"0000000000000002", "0000000000000004"}));
        // Two requests in all: neither the extra publish calls nor the binding confirmation sent
        // any entry twice.
        QCOMPARE(f.service.requestsTo("/messages").size(), 2);
        QVERIFY(store.entries().at(1).srv_sent);
        QVERIFY(store.entries().at(3).srv_sent);
        QVERIFY(!store.entries().at(0).srv_sent);
        QVERIFY(logHas(log, "Server: message published"));
        const QJsonObject body = published.first();
        QCOMPARE(body.value("station_id").toString(), station);
        QCOMPARE(body.value("qthloc").toString(), QStringLiteral("KO85TS"));
        const QJsonObject profile = body.value("station").toObject().value("profile").toObject();
        QCOMPARE(profile.value("QTH").toString(), QStringLiteral("Moscow"));
        // NAME is set but is not shared, so it is missing from the published profile while QTH is
        // present.
        QVERIFY(!profile.contains("NAME"));
        // The presence shares the same fields.
        QVERIFY(!f.service.presences().isEmpty());
        const QJsonObject presence = f.service.presences().first();
        QCOMPARE(presence.value("profile").toObject().value("QTH").toString(), QStringLiteral("Moscow"));
        QVERIFY(!presence.value("profile").toObject().contains("NAME"));
        QCOMPARE(presence.value("is_online").toBool(), true);
        QVERIFY(!presence.contains("power_mw"));
    }

    // A frame heard from the modem and a message sent by the operator are each published, with
    // origin rx or tx, their source call and the hex of their message id.
    void receivedAndSentFramesArePublished()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, nowSecs() - 100);
        PlaybackTransport transport;
        ControllerOptions options = f.options(dumps());
        // Playback goes to the test transport, so sendMessage completes without a sound card.
        options.soundCardStandIn = &transport;
        options.timings.txProgressMs = 5;
        AppController controller(settings, nullptr, options);
        controller.setMyCallsign("UA3XYZ");
        // Waits out the start presences first, so the presence with rx_count 1 below can only be
        // the one caused by the frame.
        QVERIFY(waitForStartPresences(f.service, controller.srvClient()));

        ModemEvent frame;
        frame.kind = 1;
        frame.mode = {0, 4, 1, 1};
        frame.snrDb = -3.5;
        frame.ser = 0.125;
        frame.from = "R1ABC";
        frame.to = "UA3XYZ";
        frame.text = "HELLO";
        // Bytes 1 to 8 are published as 0102030405060708, each byte as two hex digits.
        frame.messageId = {1, 2, 3, 4, 5, 6, 7, 8};
        emit controller.modemWorker()->eventReady(frame);
        QVERIFY(QTest::qWaitFor([&] { return f.service.publishedMessages().size() == 1; }, 60000));
        const QJsonObject received = f.service.publishedMessages().first();
        QCOMPARE(received.value("origin").toString(), QStringLiteral("rx"));
        QCOMPARE(received.value("src").toString(), QStringLiteral("R1ABC"));
        QCOMPARE(received.value("protocol_message_id").toString(), QStringLiteral("0102030405060708"));
        QCOMPARE(received.value("snr_db").toDouble(), -3.5);
        QCOMPARE(received.value("station").toObject().value("freq_hz").toInteger(), settings.opFreqHz());
        // The new frame moves the counters: one presence follows shortly.
        QVERIFY(QTest::qWaitFor([&] { return f.service.presences().last().value("rx_count").toInt() == 1; }, 60000));

        QSignalSpy finished(&controller, &AppController::txFinished);
        // The id of the sent message is only known after sending, so its expected hex is built
        // from lastSentId below.
        QVERIFY(controller.sendMessage("R1ABC", "TNX"));
        QVERIFY(finished.wait(20000));
        QVERIFY(QTest::qWaitFor([&] { return f.service.publishedMessages().size() == 2; }, 60000));
        const QJsonObject sent = f.service.publishedMessages().last();
        QCOMPARE(sent.value("origin").toString(), QStringLiteral("tx"));
        QCOMPARE(sent.value("src").toString(), QStringLiteral("UA3XYZ"));
        QCOMPARE(sent.value("text").toString(), QStringLiteral("TNX"));
        // The eight bytes of lastSentId, hex-encoded, must match the published id.
        QCOMPARE(sent.value("protocol_message_id").toString(),
                 QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(controller.lastSentId().data()), 8).toHex()));
        // A sent entry carries neither a receive time nor an outbox id.
        QVERIFY(!sent.contains("received_at"));
        QVERIFY(!sent.contains("outbox_id"));
        QCOMPARE(sent.value("station").toObject().value("ptt_type").toString(), QStringLiteral("vox"));
    }

    // Notices about single stations update the list in place: a known station id is renamed
    // without adding a row, an unknown one is appended after it, and each notice emits
    // srvStationsUpdated.
    void stationNoticesKeepTheListCurrent()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, nowSecs() - 100);
        auto controller = f.makeController(settings, dumps());
        QSignalSpy stations(controller.get(), &AppController::srvStationsUpdated);
        QVERIFY(stations.wait(60000));
        stations.clear();
        SrvClient* client = controller->srvClient();
        emit client->stationUpdated(QJsonObject{{"station_id", station}, {"name", "Renamed"}});
        emit client->stationUpdated(QJsonObject{{"station_id", "st-new"}, {"name", "New"}});
        // Two emissions right after two notices, with no wait in between, so each notice is
        // handled before emit returns.
        QCOMPARE(stations.size(), 2);
        const QJsonArray list = stations.last().first().toJsonArray();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).toObject().value("name").toString(), QStringLiteral("Renamed"));
        QCOMPARE(list.at(1).toObject().value("station_id").toString(), QStringLiteral("st-new"));
    }

    // Strangers are stations outside the service's own list; the test expects at most kMaxNoticed
    // of them to be kept, the most recently heard ones.
    void stationNoticesOfStrangersAreBounded()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, nowSecs() - 100);
        auto controller = f.makeController(settings, dumps());
        QSignalSpy stations(controller.get(), &AppController::srvStationsUpdated);
        QVERIFY(stations.wait(60000));
        SrvClient* client = controller->srvClient();
        const int cap = StationList::kMaxNoticed;
        // 500 beyond the cap, so the first 500 strangers must be gone: the survivors run from x500
        // to x(500 + cap - 1) in arrival order.
        const int strangers = cap + 500;
        for (int i = 0; i < strangers; ++i)
            emit client->stationUpdated(QJsonObject{{"station_id", QStringLiteral("x%1").arg(i)}});
        QJsonArray list = controller->srvAllStations();
        // The service's own station plus exactly cap strangers.
        QCOMPARE(list.size(), 1 + cap);
        // The service's own list stays; the strangers heard longest ago went first.
        QCOMPARE(list.first().toObject().value("station_id").toString(), station);
        QCOMPARE(list.at(1).toObject().value("station_id").toString(),
                 QStringLiteral("x%1").arg(strangers - cap));
        QCOMPARE(list.last().toObject().value("station_id").toString(),
                 QStringLiteral("x%1").arg(strangers - 1));

        // A stranger heard again counts as new; a full list starts the count afresh.
        const QString early = QStringLiteral("x%1").arg(strangers - cap);
        // After the update to x500 and the new "late", the list still holds 1 + cap entries: x500
        // keeps its place with its new name and x501 is the one dropped, so x502 follows it.
        emit client->stationUpdated(QJsonObject{{"station_id", early}, {"name", "again"}});
        emit client->stationUpdated(QJsonObject{{"station_id", "late"}});
        list = controller->srvAllStations();
        QCOMPARE(list.size(), 1 + cap);
        QCOMPARE(list.at(1).toObject().value("name").toString(), QStringLiteral("again"));
        QCOMPARE(list.at(2).toObject().value("station_id").toString(),
                 QStringLiteral("x%1").arg(strangers - cap + 2));
        // A full list from the service drops the strangers, so one more notice gives a list of
        // two.
        emit client->stationsUpdated(QJsonArray{QJsonObject{{"station_id", station}}});
        emit client->stationUpdated(QJsonObject{{"station_id", "new"}});
        QCOMPARE(controller->srvAllStations().size(), 2);
    }

    // A presence refused as an expired token and one refused as a blocked application.
    void refusedPresenceHoldsUpNoLaterQuit_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("401") << 401 << QByteArray(R"({"code":"invalid_token"})");
        QTest::newRow("blocked") << 403 << QByteArray(R"({"code":"application_blocked"})");
    }

    // After a refused presence, sendOfflinePresenceAndWait must still return; with the wait bound
    // at an hour, returning within the test means the offline presence got an answer.
    void refusedPresenceHoldsUpNoLaterQuit()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, nowSecs() - 100);
        ControllerOptions options = f.options(dumps());
        // Far beyond the test's own time-out: returning at all means the wait ended with the
        // offline presence's answer, not by its bound.
        options.timings.offlinePresenceWaitMs = 3600000;
        AppController controller(settings, nullptr, options);
        QVERIFY(waitForStartPresences(f.service, controller.srvClient()));
        const QString path = "/stations/" + station + "/presence";
        // Scripted only after the start presences have settled, so the refusal lands on the
        // presence sent below.
        f.service.scriptReply(path, ScriptedReply{status, body});
        QSignalSpy reauth(&controller, &AppController::srvReauthRequired);
        QSignalSpy blocked(&controller, &AppController::srvApplicationBlocked);
        controller.sendPresence(true);
        QVERIFY(QTest::qWaitFor([&] { return reauth.count() + blocked.count() > 0; }, 60000));
        // For the expired token, a re-login binds again and its presences settle, so the offline
        // presence below is the next request to reach the service.
        if (status == 401) {
            const int before = f.service.presences().size();
            QSignalSpy answered(controller.srvClient(), &SrvClient::presenceSent);
            controller.srvLogin("op1", "secret");
            QVERIFY(QTest::qWaitFor([&] { return controller.srvStationBound(); }, 60000));
            // Every presence of the re-login has been answered.
            QVERIFY(waitForPresencesSettled(f.service, answered, before, 1));
        }
        controller.sendOfflinePresenceAndWait();
    }

    // Without a token the nickname change sends no request to /me and leaves the stored nickname
    // as it was.
    void nicknameChangeNeedsASession()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        useServiceStation(settings, QString(), QString(), 0);
        settings.setSrvNickname("op1");
        auto controller = f.makeController(settings, dumps());
        controller->srvChangeNickname("op9");
        QTest::qWait(100);
        QCOMPARE(settings.srvNickname(), QStringLiteral("op1"));
        QVERIFY(f.service.requestsTo("/me").isEmpty());
    }

    // A locator of spaces only counts as empty: the stored entry is not published and no presence
    // is sent, each with its own log line.
    void emptyLocatorPublishesNothing()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        const qint64 since = nowSecs() - 100;
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, since);
        settings.setProfileFieldValue("QTHLOC", "  ");
        auto controller = f.makeController(settings, dumps());
        MessageStore store(data_.path() + "/messages-noloc.json");
        store.append(storedEntry(since + 1, 7, QJsonObject()));
        controller->setMessageStore(&store);
        QSignalSpy log(controller.get(), &AppController::srvLog);
        QVERIFY(QTest::qWaitFor([&] {
            return controller->srvStationBound()
                && logHas(log, "Server: QTHLOC is empty — message not published")
                && logHas(log, "Server: QTHLOC is empty — presence not sent");
        }, 60000));
        // A pause in which a request, had one been sent, would reach the fake service.
        QTest::qWait(200);
        QCOMPARE(f.service.requestsTo("/messages").size(), 0);
        QVERIFY(f.service.presences().isEmpty());
    }

    // The offline presence is answered late, yet the call waits for it, so the answer is seen
    // before the controller is destroyed.
    void offlinePresenceIsAwaitedBeforeTeardown()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, nowSecs() - 100);
        ControllerOptions options = f.options(dumps());
        // Far beyond the test's own time-out: the answer ends the wait, however late.
        options.timings.offlinePresenceWaitMs = 3600000;
        auto controller = f.makeController(settings, options);
        QVERIFY(waitForStartPresences(f.service, controller->srvClient()));
        const QString path = "/stations/" + station + "/presence";
        f.service.scriptReply(path, ScriptedReply{200, "{}", 300, false});
        QSignalSpy sent(controller->srvClient(), &SrvClient::presenceSent);
        controller->sendOfflinePresenceAndWait();
        // Answered before the call returns, so teardown cannot cut it off.
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().first().toBool(), true);
        // Destroys the controller straight after the call; the answer has already been counted
        // above.
        controller.reset();
        const QList<RecordedRequest> requests = f.service.requestsTo(path);
        // One request more than the presences the service recorded: the last request is the
        // offline one, read below.
        QCOMPARE(requests.size(), f.service.presences().size() + 1);
        const QJsonObject offline = QJsonDocument::fromJson(requests.last().body).object();
        QCOMPARE(offline.value("is_online").toBool(), false);
    }

    // The scripted reply never comes, so the call returns only because its 200 ms bound ran out,
    // and no presenceSent is emitted.
    void offlinePresenceWaitIsBounded()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, nowSecs() - 100);
        ControllerOptions options = f.options(dumps());
        options.timings.offlinePresenceWaitMs = 200;
        AppController controller(settings, nullptr, options);
        QVERIFY(waitForStartPresences(f.service, controller.srvClient()));
        const QString path = "/stations/" + station + "/presence";
        f.service.scriptReply(path, ScriptedReply{200, "{}", 0, true});
        QSignalSpy sent(controller.srvClient(), &SrvClient::presenceSent);
        // The service never answers: returning at all means the wait gave up on its bound.
        controller.sendOfflinePresenceAndWait();
        QCOMPARE(sent.count(), 0);
        // On a busy machine the bound can pass before the request has even arrived.
        QTRY_COMPARE_WITH_TIMEOUT(f.service.requestsTo(path).size(),
                                  f.service.presences().size() + 1, 60000);
    }

    // Logout clears the station, the session time and the publication window at once, then the
    // token and the logged-in state once it is answered, and sends one offline presence without
    // asking for a re-login.
    void logoutSendsOfflinePresenceAndResetsTheWindow()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, nowSecs() - 100);
        auto controller = f.makeController(settings, dumps());
        QVERIFY(waitForStartPresences(f.service, controller->srvClient()));
        const int online = f.service.presences().size();
        QSignalSpy loggedIn(controller.get(), &AppController::srvLoggedInChanged);
        QSignalSpy reauth(controller.get(), &AppController::srvReauthRequired);
        controller->srvLogout();
        // Checked straight after the call, with no wait: the test expects these to be cleared
        // before the logout is answered.
        QCOMPARE(settings.srvStationId(), QString());
        QCOMPARE(settings.srvSessionSince(), qint64(0));
        QCOMPARE(controller->publicationWindowStart(), qint64(0));
        QVERIFY(loggedIn.wait(60000));
        QCOMPARE(loggedIn.first().first().toBool(), false);
        QCOMPARE(settings.srvToken(), QString());
        QVERIFY(QTest::qWaitFor([&] { return f.service.presences().size() == online + 1; }, 60000));
        QCOMPARE(f.service.presences().last().value("is_online").toBool(), false);
        QCOMPARE(reauth.count(), 0);
    }

    // The operator logged out: an answer asked for before the logout, arriving while it is on
    // its way, does not offer a station to pick.
    void lateStationsAnswerDuringTheLogoutOffersNoPick()
    {
        ServiceSessionFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        AppSettings settings;
        const QString station = f.addSignedInStation(settings, 1000);
        auto controller = f.makeController(settings, dumps());
        QVERIFY(waitForStartPresences(f.service, controller->srvClient()));
        // The logout takes longer than the wait for the service's binding, as on a busy line.
        f.service.scriptReply(QStringLiteral("/auth/session"), ScriptedReply{200, "{}", 1500});
        QSignalSpy offered(controller.get(), &AppController::srvMyStations);
        QSignalSpy loggedIn(controller.get(), &AppController::srvLoggedInChanged);
        controller->srvLogout();
        // Still logged in while the slow logout answer is outstanding, which is the window into
        // which the late station list is injected.
        QVERIFY(controller->srvLoggedIn());
        // A station list arriving now stands for an answer requested before the logout.
        emit controller->srvClient()->myStationsUpdated(
            QJsonArray{QJsonObject{{QStringLiteral("id"), station}}});
        QVERIFY(loggedIn.wait(60000));
        // Time for a queued offer to be emitted after the logout has finished.
        QTest::qWait(200);
        QCOMPARE(offered.count(), 0);
    }
};

// Runs without a GUI application; the controller is driven only through signals and the event
// loop.
QTEST_GUILESS_MAIN(ControllerServiceTest)
#include "test_controller_service.moc"
