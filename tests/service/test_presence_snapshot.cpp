// The presence report's JSON form and the service's UTC time text.
#include "presence_snapshot.h"
#include "service_time.h"

#include <QJsonDocument>
#include <QLocale>
#include <QtTest>

using movra::PresenceSnapshot;

class PresenceSnapshotTest : public QObject {
    Q_OBJECT
private slots:
    void defaultSnapshotWritesOnlyTheAlwaysMembers();
    void filledSnapshotWritesEveryMember();
    void nonPositiveNumbersAreLeftOut_data();
    void nonPositiveNumbersAreLeftOut();
    void utcTimestamp_data();
    void utcTimestamp();
    void utcTimestampIgnoresTheLocale();
};

// The compact output lists keys in sorted order, so this string fixes both which members a default
// snapshot always writes and the empty value of each; any optional member written at its default
// would break the match.
void PresenceSnapshotTest::defaultSnapshotWritesOnlyTheAlwaysMembers()
{
    const QByteArray json = QJsonDocument(PresenceSnapshot().toJson()).toJson(QJsonDocument::Compact);
    QCOMPARE(json, QByteArray("{\"err_count\":0,\"freq_hz\":0,\"is_control_ready\":false,"
                              "\"is_online\":true,\"is_power_managed\":false,\"modulation\":\"\","
                              "\"profile\":{},\"rx_count\":0,\"submode\":\"\",\"tx_count\":0}"));
}

// Every member is filled with a positive or non-empty value, so a size of 17 means each optional
// member is written once it has something to say.
void PresenceSnapshotTest::filledSnapshotWritesEveryMember()
{
    PresenceSnapshot snapshot;
    snapshot.callsign = QStringLiteral("R1ABC");
    snapshot.qthloc = QStringLiteral("KO85");
    snapshot.freqHz = 14074000;
    snapshot.modulation = QStringLiteral("usb");
    snapshot.submode = QStringLiteral("dig");
    snapshot.powerMw = 25000;
    snapshot.powerMaxW = 100;
    snapshot.isControlReady = true;
    snapshot.isPowerManaged = true;
    snapshot.pttType = QStringLiteral("cat");
    snapshot.appVersion = QStringLiteral("0.6.67");
    snapshot.profile = QJsonObject{{QStringLiteral("OP"), QStringLiteral("Ivan")}};
    // started_at goes in as epoch seconds but comes out as text in the same form that
    // formatUtcTimestamp produces, not as a number.
    snapshot.startedAt = 1700000000;
    snapshot.rxCount = 3;
    snapshot.txCount = 2;
    snapshot.errCount = 1;
    snapshot.isOnline = false;
    const QJsonObject json = snapshot.toJson();
    QCOMPARE(json.size(), 17);
    // freq_hz is read back as a double because QJsonValue holds every JSON number as a double.
    QCOMPARE(json.value("freq_hz").toDouble(), 14074000.0);
    QCOMPARE(json.value("power_mw").toInt(), 25000);
    QCOMPARE(json.value("power_max_w").toInt(), 100);
    QCOMPARE(json.value("ptt_type").toString(), QStringLiteral("cat"));
    QCOMPARE(json.value("started_at").toString(), QStringLiteral("2023-11-14 22:13:20+00:00"));
    QCOMPARE(json.value("profile").toObject().value("OP").toString(), QStringLiteral("Ivan"));
    QCOMPARE(json.value("is_online").toBool(), false);
    QCOMPARE(json.value("err_count").toInt(), 1);
}

// One row holds every number at zero and the other holds each below zero; both must leave
// power_mw, power_max_w and started_at out of the object.
void PresenceSnapshotTest::nonPositiveNumbersAreLeftOut_data()
{
    QTest::addColumn<int>("powerMw");
    QTest::addColumn<int>("powerMaxW");
    QTest::addColumn<qint64>("startedAt");
    QTest::newRow("zero") << 0 << 0 << qint64(0);
    QTest::newRow("negative") << -5 << -1 << qint64(-100);
}

void PresenceSnapshotTest::nonPositiveNumbersAreLeftOut()
{
    QFETCH(int, powerMw);
    QFETCH(int, powerMaxW);
    QFETCH(qint64, startedAt);
    PresenceSnapshot snapshot;
    snapshot.powerMw = powerMw;
    snapshot.powerMaxW = powerMaxW;
    snapshot.startedAt = startedAt;
    const QJsonObject json = snapshot.toJson();
    QVERIFY(!json.contains("power_mw"));
    QVERIFY(!json.contains("power_max_w"));
    QVERIFY(!json.contains("started_at"));
}

// The rows cover the epoch itself, an ordinary time of day and a leap day, each expected as
// year-month-day, a space, the time, then +00:00.
void PresenceSnapshotTest::utcTimestamp_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("epoch") << qint64(0) << QStringLiteral("1970-01-01 00:00:00+00:00");
    QTest::newRow("afternoon") << qint64(1715000000) << QStringLiteral("2024-05-06 12:53:20+00:00");
    QTest::newRow("leap day") << qint64(951782400) << QStringLiteral("2000-02-29 00:00:00+00:00");
}

void PresenceSnapshotTest::utcTimestamp()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(movra::formatUtcTimestamp(seconds), text);
}

// The default locale is switched to one with its own digits and is restored before the comparison,
// so a failing QCOMPARE cannot leave it changed for later tests; the text must still be ASCII
// digits in the fixed form.
void PresenceSnapshotTest::utcTimestampIgnoresTheLocale()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString text = movra::formatUtcTimestamp(1715000000);
    QLocale::setDefault(saved);
    QCOMPARE(text, QStringLiteral("2024-05-06 12:53:20+00:00"));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(PresenceSnapshotTest)
#include "test_presence_snapshot.moc"
