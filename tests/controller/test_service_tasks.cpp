// Service tasks claimed from the local fake service: each checked, sent on the air or refused,
// and reported with the exact result body; a busy channel keeps a task until the channel frees
// or the wait runs out; tasks back to back are reported each with its own message id.
#include "support_controller_fixture.h"
#include "support_service_station.h"

#include "movra_modem_blocks.h"
#include "receive_words.h"
#include "service_time.h"
#include "translation_catalogue.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using namespace movra;
using namespace movra::test;

namespace {

// Returns the top-level object. Text that is not a JSON object gives an empty object.
QJsonObject parse(const QString& json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The result body of a refused task.
QJsonObject refusedBody(const QString& claimToken, const QString& error)
{
    // The three keys make up the whole body. compact() compares the full text, so any extra key in
    // the service's result fails the test.
    return QJsonObject{{"status", "failed"},
                       {"claim_token", claimToken},
                       {"result", QJsonObject{{"error", error}}}};
}

// The result body of a task whose transmission of entry played out.
QJsonObject sentBody(const QString& claimToken, const LogEntry& entry)
{
    // ts is the test's constant station wall time cut to whole seconds. The message id comes from
    // the log entry of the transmission itself, which ties the result to that playback.
    return QJsonObject{{"status", "sent"},
                       {"claim_token", claimToken},
                       {"result", QJsonObject{{"protocol_message_id", messageIdHex(entry.message_id)},
                                              {"ts", formatUtcTimestamp(kStationWallMs / 1000)},
                                              {"src_qthloc", ServiceStation::kLocator}}}};
}

bool carriesReference(const LogEntry& entry)
{
    // A return of 0 means meta_raw carries a reference id. The id itself is not used.
    uint8_t id[8];
    return movra_modem_tlv_get_ref_id(reinterpret_cast<const uint8_t*>(entry.meta_raw.constData()),
                                      size_t(entry.meta_raw.size()), id) == 0;
}

QString compact(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so two objects with the same members give the same text
    // whatever their insertion order. Comparing text also prints the whole body on a failure.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// All rows and functions share one station, so each check counts results and entries from the
// point where it starts.
class TestServiceTasks : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<ServiceStation> station_;
    int taskCount_ = 0;

    // Ids run task-1, task-2 and so on across the whole run, so claimTokenOf never mixes up two
    // tasks.
    QString nextTaskId() { return QStringLiteral("task-%1").arg(++taskCount_); }

private slots:
    void initTestCase()
    {
        settings_ = std::make_unique<AppSettings>();
        station_ = std::make_unique<ServiceStation>(*settings_);
        QVERIFY2(station_->ready(), qPrintable(station_->error()));
    }

    void cleanupTestCase()
    {
        station_.reset();
        settings_.reset();
    }

    void cleanup()
    {
        // This runs after every row. It ends listen-only and waits for the channel to be free, so
        // the next claim is not held back by a transmission still playing.
        station_->controller->setListenOnly(false);
        QTRY_VERIFY(!station_->controller->isTransmitting());
    }

    // Each row: the task's payload, the listen-only switch, then either the error the task is
    // refused with at once, or the frame that goes out (text as a pattern, class, reply flag,
    // whether it carries a reference) and a log line to expect.
    void claimedTask_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("listenOnly");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        // msgClass is compared with the entry's raw_type and dlg with its dlg field. text is a
        // regular expression that must match the whole sent text.
        QTest::addColumn<int>("msgClass");
        QTest::addColumn<int>("dlg");
        QTest::addColumn<bool>("reference");
        QTest::addColumn<QString>("logLine");
        // Sixteen hexadecimal digits, spliced as a JSON member into the payloads that carry a
        // reference.
        const QString ref = QStringLiteral("\"ref_message_id\":\"0011223344556677\"");

        // Sent.
        QTest::newRow("ack without flag or text")
            << R"({"dst":"DL1ABC","type":"ack"})" << false << "" << "" << 2 << 2 << false
            << "Server: task to DL1ABC queued for TX";
        // " REQ " is trimmed and read without regard to case as reply flag 1. The lowercase text
        // goes out in capitals.
        QTest::newRow("flag word in capitals with blanks")
            << R"({"dst":"DL1ABC","text":"hello","dlg":" REQ "})" << false << "" << "HELLO" << 0
            << 1 << false << "";
        // An unknown flag word does not refuse the task; it is sent with flag 0.
        QTest::newRow("flag word unknown")
            << R"({"dst":"DL1ABC","text":"hello","dlg":"maybe"})" << false << "" << "HELLO" << 0
            << 0 << false << "";
        // A wildcard recipient is accepted for a text, unlike connect and automatic contact
        // further down.
        QTest::newRow("wildcard recipient of a text")
            << R"({"dst":"DL*","text":"CQ"})" << false << "" << "CQ" << 0 << 0 << false << "";
        // The sender may be given, but only as this station's own callsign, in any letter case.
        QTest::newRow("own callsign as sender in small letters")
            << R"({"dst":"DL1ABC","text":"HI","src":"r1abc"})" << false << "" << "HI" << 0 << 0
            << false << "";
        QTest::newRow("text with a reference")
            << QStringLiteral(R"({"dst":"DL1ABC","text":"OK",%1})").arg(ref) << false << ""
            << "OK" << 0 << 0 << true << "";
        QTest::newRow("cyrillic format named with blanks")
            << R"({"dst":"DL1ABC","text":"привет","text_format":" Cyr "})" << false << ""
            << "ПРИВЕТ" << 0 << 0 << false << "";
        // A report goes out as a command-class frame, with "R " put before its text.
        QTest::newRow("report command kind")
            << R"({"dst":"DL1ABC","type":"report","text":"SNR=5"})" << false << "" << "R SNR=5"
            << 2 << 0 << false << "";
        // In the pattern, "\\?" stands for a literal question mark. The log line names the task as
        // "*:poll".
        QTest::newRow("poll to everyone")
            << R"({"dst":"*","action":"poll"})" << false << "" << "\\? .* W=600 N=3" << 2 << 1
            << false << "Server: task to *:poll queued for TX";
        // The log line keeps the action exactly as written, blanks included, yet it still produces
        // the P=F query.
        QTest::newRow("query with the action as written")
            << R"({"dst":"DL1ABC","action":" QUERY "})" << false << "" << "\\? .* P=F" << 2 << 1
            << false << "Server: task to DL1ABC: QUERY  queued for TX";
        QTest::newRow("connect")
            << R"({"dst":"DL1ABC","action":"connect"})" << false << "" << "\\? .* P=T" << 2 << 1
            << false << "Server: task to DL1ABC:connect queued for TX";
        // Without wait_s the wait is 600 s.
        QTest::newRow("qrx without wait") << R"({"dst":"DL1ABC","action":"qrx"})" << false << ""
                                          << "W T=600" << 2 << 1 << false << "";
        // wait_s is held between 60 and 3600: 30 gives 60.
        QTest::newRow("qrx below a minute")
            << R"({"dst":"DL1ABC","action":"qrx","wait_s":30})" << false << "" << "W T=60" << 2
            << 1 << false << "";
        // 7200 is held to 3600.
        QTest::newRow("qrx beyond an hour")
            << R"({"dst":"DL1ABC","action":"qrx","wait_s":7200})" << false << "" << "W T=3600"
            << 2 << 1 << false << "";
        // The qsy frame carries no reference even though the payload gives one.
        QTest::newRow("qsy drops the reference")
            << QStringLiteral(
                   R"({"dst":"DL1ABC","action":"qsy","band":1,"speed":3,"fec":"LDPC_1_2",%1})")
                   .arg(ref)
            << false << "" << "B S=100 B=720 F=LDPC_1_2" << 2 << 1 << false << "";
        // A version answer keeps its reference and goes out with reply flag 2.
        QTest::newRow("version answer to a reference")
            << QStringLiteral(R"({"dst":"DL1ABC","action":"ver",%1})").arg(ref) << false << ""
            << "VER=movra-app .*" << 2 << 2 << true << "";
        QTest::newRow("end") << R"({"dst":"DL1ABC","action":"end"})" << false << "" << "Q 73" << 2
                             << 1 << false << "";

        // Refused at once.
        QTest::newRow("recipient in small letters")
            << R"({"dst":"dl1abc","text":"HI"})" << false << "invalid_task" << "" << 0 << 0
            << false << "";
        QTest::newRow("no recipient") << R"({"text":"HI"})" << false << "invalid_task" << "" << 0
                                      << 0 << false << "";
        QTest::newRow("text message without text")
            << R"({"dst":"DL1ABC"})" << false << "invalid_task" << "" << 0 << 0 << false << "";
        QTest::newRow("poll without recipient")
            << R"({"action":"poll"})" << false << "invalid_task" << "" << 0 << 0 << false << "";
        QTest::newRow("action with text")
            << R"({"dst":"DL1ABC","action":"ver","text":"V"})" << false << "invalid_task" << ""
            << 0 << 0 << false << "";
        QTest::newRow("connect to a wildcard")
            << R"({"dst":"DL*","action":"connect"})" << false << "invalid_task" << "" << 0 << 0
            << false << "";
        QTest::newRow("automatic contact with a wildcard")
            << R"({"dst":"DL*","action":"autoqso"})" << false << "invalid_task" << "" << 0 << 0
            << false << "";
        // A reference must be exactly 16 hexadecimal digits: 15, 17 or non-hexadecimal digits are
        // each refused.
        QTest::newRow("reference of 15 digits")
            << R"({"dst":"DL1ABC","text":"HI","ref_message_id":"001122334455667"})" << false
            << "invalid_task" << "" << 0 << 0 << false << "";
        QTest::newRow("reference of 17 digits")
            << R"({"dst":"DL1ABC","text":"HI","ref_message_id":"00112233445566778"})" << false
            << "invalid_task" << "" << 0 << 0 << false << "";
        QTest::newRow("reference not hexadecimal")
            << R"({"dst":"DL1ABC","text":"HI","ref_message_id":"00112233445566zz"})" << false
            << "invalid_task" << "" << 0 << 0 << false << "";
        // The LAT format refuses Cyrillic text instead of converting it.
        QTest::newRow("latin format with cyrillic text")
            << R"({"dst":"DL1ABC","text":"привет","text_format":"LAT"})" << false
            << "invalid_task" << "" << 0 << 0 << false << "";
        QTest::newRow("another station as sender")
            << R"({"dst":"DL1ABC","text":"HI","src":"DL9XYZ"})" << false << "invalid_task" << ""
            << 0 << 0 << false << "";
        QTest::newRow("wildcard sender")
            << R"({"dst":"DL1ABC","text":"HI","src":"R1*"})" << false << "invalid_task" << ""
            << 0 << 0 << false << "";
        // In listen-only mode, texts and commands are refused as tx_rejected rather than
        // invalid_task.
        QTest::newRow("listen-only text") << R"({"dst":"DL1ABC","text":"HI"})" << true
                                          << "tx_rejected" << "" << 0 << 0 << false << "";
        QTest::newRow("listen-only command") << R"({"dst":"DL1ABC","action":"end"})" << true
                                             << "tx_rejected" << "" << 0 << 0 << false << "";
        // An automatic contact that cannot start puts nothing on the air: reported at once
        // rather than left to whichever transmission ends next.
        QTest::newRow("listen-only automatic contact")
            << R"({"dst":"DL1ABC","action":"autoqso"})" << true << "tx_rejected" << "" << 0 << 0
            << false << "";
        // Last: the contact it opens stays running.
        QTest::newRow("automatic contact")
            << R"({"dst":"DL1ABC","action":"autoqso"})" << false << "" << "\\? .* P=T" << 2 << 1
            << false << "Server: task to DL1ABC:autoqso queued for TX";
    }

    void claimedTask()
    {
        QFETCH(QString, payload);
        QFETCH(bool, listenOnly);
        QFETCH(QString, error);
        QFETCH(QString, text);
        QFETCH(int, msgClass);
        QFETCH(int, dlg);
        QFETCH(bool, reference);
        QFETCH(QString, logLine);
        AppController& controller = *station_->controller;
        // Listen-only is set per row and cleared again by cleanup.
        controller.setListenOnly(listenOnly);
        QSignalSpy entries(&controller, &AppController::logEntryReady);
        QSignalSpy finished(&controller, &AppController::txFinished);
        QSignalSpy log(&controller, &AppController::srvLog);
        // Starts and results are counted from here, because earlier rows have already added their
        // own.
        const int startsBefore = station_->transport.starts();
        const int resultsBefore = station_->service.outboxResults().size();

        const QString taskId = station_->claimTask(nextTaskId(), parse(payload));
        QVERIFY(station_->waitForResults(resultsBefore + 1));
        const QJsonObject body = station_->service.outboxResults().at(resultsBefore);
        const QString token = station_->claimTokenOf(taskId);
        QVERIFY(!token.isEmpty());

        // A refusal is reported at once with the exact body; playback never starts and nothing is
        // logged.
        if (!error.isEmpty()) {
            QCOMPARE(compact(body), compact(refusedBody(token, error)));
            QCOMPARE(station_->transport.starts(), startsBefore);
            QCOMPARE(entries.count(), 0);
            return;
        }
        QCOMPARE(finished.count(), 1);
        QCOMPARE(entries.count(), 1);
        const LogEntry entry = entries.at(0).at(0).value<LogEntry>();
        // The whole text must match the anchored pattern, so "CQ" would not accept "CQ DX".
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(text)).match(entry.text).hasMatch(),
                 qPrintable(entry.text));
        QCOMPARE(int(entry.raw_type), msgClass);
        QCOMPARE(int(entry.dlg), dlg);
        QCOMPARE(entry.from, QString::fromLatin1(ServiceStation::kCallsign));
        QCOMPARE(carriesReference(entry), reference);
        // The result's message id, timestamp and locator must be those of the logged entry.
        QCOMPARE(compact(body), compact(sentBody(token, entry)));
        // The log line is checked only for rows that name one.
        if (!logLine.isEmpty()) {
            QStringList lines;
            for (const QList<QVariant>& args : log)
                lines.append(args.first().toString());
            QVERIFY2(lines.contains(logLine), qPrintable(lines.join(QLatin1Char('|'))));
        }
    }

    // A transmit mode is taken only when band, speed and FEC name are all known.
    void transmitModeOnlyWhenComplete_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("taken");
        // A band of 5, a speed of 0 or an FEC name in small letters each makes the mode
        // incomplete, so none of it is taken.
        QTest::newRow("band 5") << R"("band":5,"speed":2,"fec":"LDPC_1_2")" << false;
        QTest::newRow("speed 0") << R"("band":1,"speed":0,"fec":"LDPC_1_2")" << false;
        QTest::newRow("fec in small letters") << R"("band":1,"speed":2,"fec":"ldpc_1_2")" << false;
        QTest::newRow("complete") << R"("band":1,"speed":2,"fec":"LDPC_1_2")" << true;
    }

    void transmitModeOnlyWhenComplete()
    {
        QFETCH(QString, mode);
        QFETCH(bool, taken);
        AppController& controller = *station_->controller;
        // A known mode is set first. Speed 2 with an FEC no longer 5 shows the task's mode was
        // taken; speed 1 with FEC 5 shows it was ignored.
        controller.setTxMode(5, 1, 1);
        const int resultsBefore = station_->service.outboxResults().size();
        station_->claimTask(nextTaskId(),
                            parse(QStringLiteral(R"({"dst":"DL1ABC","text":"HI",%1})").arg(mode)));
        QVERIFY(station_->waitForResults(resultsBefore + 1));
        // The task went out either way.
        QCOMPARE(station_->service.outboxResults().at(resultsBefore).value("status").toString(),
                 QStringLiteral("sent"));
        QCOMPARE(controller.txSpeed(), quint8(taken ? 2 : 1));
        QCOMPARE(controller.txFec() != 5, taken);
    }

    void busyChannelKeepsTheTaskUntilItFrees()
    {
        AppController& controller = *station_->controller;
        // Playback never ends by itself, so the operator's message keeps the channel busy.
        station_->transport.setEnding(PlaybackTransport::Ending::Never);
        QSignalSpy entries(&controller, &AppController::logEntryReady);
        QVERIFY(controller.sendMessage(QStringLiteral("DL2XYZ"), QStringLiteral("FIRST")));
        QTRY_COMPARE(entries.count(), 1);
        const int resultsBefore = station_->service.outboxResults().size();

        const QString taskId = station_->claimTask(nextTaskId(),
                                                   parse(R"({"dst":"DL1ABC","text":"LATER"})"));
        QTRY_COMPARE(controller.waitingServerTasks(), 1);
        // Over the next 200 ms the waiting task must not be reported.
        QTest::qWait(200);
        QCOMPARE(station_->service.outboxResults().size(), resultsBefore);

        // The operator's transmission ends; the task goes out next, and only it is reported.
        station_->transport.setEnding(PlaybackTransport::Ending::PlaysOut);
        // Stopping the operator's transmission sends no outbox result; only the task that follows
        // on the freed channel is reported.
        controller.stopTransmission();
        QVERIFY(station_->waitForResults(resultsBefore + 1));
        QCOMPARE(entries.count(), 2);
        const LogEntry sent = entries.at(1).at(0).value<LogEntry>();
        QCOMPARE(sent.text, QStringLiteral("LATER"));
        QCOMPARE(compact(station_->service.outboxResults().at(resultsBefore)),
                 compact(sentBody(station_->claimTokenOf(taskId), sent)));
        QCOMPARE(controller.waitingServerTasks(), 0);
    }

    void busyChannelPastTheWaitReportsNotSent()
    {
        AppController& controller = *station_->controller;
        // A one-second wait lets the task's wait run out well inside the 10 s allowed for its
        // result.
        settings_->setAutoSendMaxWaitSec(1);
        station_->transport.setEnding(PlaybackTransport::Ending::Never);
        QSignalSpy entries(&controller, &AppController::logEntryReady);
        QVERIFY(controller.sendMessage(QStringLiteral("DL2XYZ"), QStringLiteral("LONG")));
        QTRY_COMPARE(entries.count(), 1);
        const int resultsBefore = station_->service.outboxResults().size();

        const QString taskId = station_->claimTask(nextTaskId(),
                                                   parse(R"({"dst":"DL1ABC","text":"LATE"})"));
        QVERIFY(station_->waitForResults(resultsBefore + 1, 10000));
        QCOMPARE(compact(station_->service.outboxResults().at(resultsBefore)),
                 compact(refusedBody(station_->claimTokenOf(taskId), "tx_rejected")));
        // Refusing the late task does not stop the transmission that kept the channel busy.
        QVERIFY(controller.isTransmitting());

        station_->transport.setEnding(PlaybackTransport::Ending::PlaysOut);
        controller.stopTransmission();
        // The longer wait is restored for the tests that follow.
        settings_->setAutoSendMaxWaitSec(60);
        // Time for a late send to appear if the refused task were still held.
        QTest::qWait(300);
        // The late task never went out.
        QCOMPARE(entries.count(), 1);
    }

    void tasksBackToBackEachReportedWithItsOwnMessageId()
    {
        AppController& controller = *station_->controller;
        station_->transport.setEnding(PlaybackTransport::Ending::Never);
        QSignalSpy entries(&controller, &AppController::logEntryReady);
        const int resultsBefore = station_->service.outboxResults().size();
        const QString first =
            station_->claimTask(nextTaskId(), parse(R"({"dst":"DL1ABC","text":"ONE"})"));
        QTRY_COMPARE(entries.count(), 1);
        // The channel is still busy with ONE, so the second task waits.
        const QString second =
            station_->claimTask(nextTaskId(), parse(R"({"dst":"DL1ABC","action":"end"})"));
        QTRY_COMPARE(controller.waitingServerTasks(), 1);

        // The first playback ends by itself; the second task follows on the freed channel.
        station_->transport.setEnding(PlaybackTransport::Ending::PlaysOut);
        // Ending the playback through the transport counts as playing out, so ONE is reported as
        // sent rather than aborted.
        station_->transport.stopPlayback();
        QVERIFY(station_->waitForResults(resultsBefore + 2));
        QCOMPARE(entries.count(), 2);
        const LogEntry one = entries.at(0).at(0).value<LogEntry>();
        const LogEntry two = entries.at(1).at(0).value<LogEntry>();
        QCOMPARE(one.text, QStringLiteral("ONE"));
        QCOMPARE(two.text, QStringLiteral("Q 73"));
        // Each transmission has its own message id, and each result must carry the id of its own
        // task's transmission.
        QVERIFY(one.message_id != two.message_id);
        const QList<QJsonObject> results = station_->service.outboxResults();
        QCOMPARE(compact(results.at(resultsBefore)),
                 compact(sentBody(station_->claimTokenOf(first), one)));
        QCOMPARE(compact(results.at(resultsBefore + 1)),
                 compact(sentBody(station_->claimTokenOf(second), two)));
    }

    void queuedLineInRussian()
    {
        QTranslator translator;
        QVERIFY(loadTranslationCatalogue(translator, QStringLiteral("ru")));
        QCoreApplication::installTranslator(&translator);
        QSignalSpy log(station_->controller.get(), &AppController::srvLog);
        const int resultsBefore = station_->service.outboxResults().size();
        station_->claimTask(nextTaskId(), parse(R"({"dst":"DL1ABC","action":"end"})"));
        const bool reported = station_->waitForResults(resultsBefore + 1);
        // The translator is removed before any check, so a failure does not leave later tests
        // translated.
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(reported);
        QStringList lines;
        for (const QList<QVariant>& args : log)
            lines.append(args.first().toString());
        QVERIFY2(lines.contains(QString::fromUtf8(
                     "Сервер: задание на DL1ABC:end поставлено в очередь передачи")),
                 qPrintable(lines.join(QLatin1Char('|'))));
    }

    // Stopping a task's transmission reports it as failed with error "aborted". The body keeps the
    // message id, timestamp and locator of the sent body.
    void stoppedTransmissionReportsAborted()
    {
        AppController& controller = *station_->controller;
        station_->transport.setEnding(PlaybackTransport::Ending::Never);
        QSignalSpy entries(&controller, &AppController::logEntryReady);
        const int resultsBefore = station_->service.outboxResults().size();
        const QString taskId = station_->claimTask(nextTaskId(),
                                                   parse(R"({"dst":"DL1ABC","text":"STOP ME"})"));
        QTRY_COMPARE(entries.count(), 1);
        station_->transport.setEnding(PlaybackTransport::Ending::PlaysOut);
        controller.stopTransmission();
        QVERIFY(station_->waitForResults(resultsBefore + 1));
        const LogEntry entry = entries.at(0).at(0).value<LogEntry>();
        QJsonObject expected = sentBody(station_->claimTokenOf(taskId), entry);
        expected.insert("status", "failed");
        QJsonObject result = expected.value("result").toObject();
        result.insert("error", "aborted");
        expected.insert("result", result);
        QCOMPARE(compact(station_->service.outboxResults().at(resultsBefore)), compact(expected));
    }
};

QTEST_MAIN(TestServiceTasks)
#include "test_service_tasks.moc"
