// SessionLog bookkeeping: opening sessions, messages and ids, status and end times, reports,
// QSO data and the history listing.
#include "session_log.h"
#include "support_test_clock.h"

#include <QtTest>

namespace {

// Builds an incoming report message whose fixed fields never vary. Only its time and report come
// from the caller, so tests can check ordering and report merging.
SessionMessage messageWith(const QDateTime &time, const SessionReport &report = {})
{
    SessionMessage m;
    m.from = QStringLiteral("R1ABC");
    m.to = QStringLiteral("UA3XYZ");
    m.text = QStringLiteral("R QTHLOC=KO85");
    m.type = QStringLiteral("report");
    m.dlg = QStringLiteral("NONE");
    m.time = time;
    m.direction = QStringLiteral("incoming");
    m.report = report;
    return m;
}

// Parses ISO 8601 text. An offset or Z in the text sets the QDateTime's offset, and text that
// fails to parse gives an invalid QDateTime.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QLatin1String(iso), Qt::ISODate);
}

} // namespace

// Each test builds a SessionLog with an empty file path and m_clock's clock, so every time the log
// stamps is the test's fixed present in the test's zone.
class TestSessionLog : public QObject
{
    Q_OBJECT

    // Three hours east of UTC; the present moment moves only when a test moves it.
    TestClock m_clock;

private slots:
    // QtTest runs init before every test slot, so a clock moved by one test is reset for the next.
    // 22:30 UTC is 01:30 on the following day in the +3 zone.
    void init()
    {
        m_clock.zone = QTimeZone(3 * 3600);
        m_clock.now = utc("2026-09-14T22:30:00Z");
    }

    void startSessionSkipsEmptyGeneralCallAndRunningSessions()
    {
        SessionLog log(QString{}, m_clock.clock());
        // Neither an empty call nor the general call * opens a session.
        log.startSession(QString());
        log.startSession(QStringLiteral("*"));
        QCOMPARE(log.sessionCount(), 0);

        // A second start while the call already has an active session adds nothing.
        log.startSession(QStringLiteral("R1ABC"));
        log.startSession(QStringLiteral("R1ABC"));
        QCOMPARE(log.sessionCount(), 1);
        const Session &s = log.sessionAt(0);
        QCOMPARE(s.call, QStringLiteral("R1ABC"));
        QCOMPARE(s.status, QStringLiteral("active"));
        // QCOMPARE on QDateTime matches only the instant, so the display offset is checked on its
        // own in the next line.
        QCOMPARE(s.started, m_clock.now);
        QCOMPARE(s.started.offsetFromUtc(), 3 * 3600); // display zone
        QVERIFY(!s.ended.isValid());
    }

    void addMessageOpensSessionStartedNowAndMergesReports()
    {
        SessionLog log(QString{}, m_clock.clock());
        // The first message opens the session. The second replaces QTHLOC and leaves PWR alone.
        // The message to the general call is dropped and opens nothing.
        log.addMessage(QStringLiteral("R1ABC"),
                       messageWith(utc("2020-01-01T00:00:00Z"),
                                   {{QStringLiteral("QTHLOC"), QStringLiteral("KO85")},
                                    {QStringLiteral("PWR"), QStringLiteral("10")}}));
        log.addMessage(QStringLiteral("R1ABC"),
                       messageWith(utc("2020-01-01T00:01:00Z"),
                                   {{QStringLiteral("QTHLOC"), QStringLiteral("KO86")}}));
        log.addMessage(QStringLiteral("*"), messageWith(utc("2020-01-01T00:02:00Z")));

        QCOMPARE(log.sessionCount(), 1);
        const Session &s = log.sessionAt(0);
        QCOMPARE(s.started, m_clock.now); // the time of the call, not the message's
        QCOMPARE(s.started.offsetFromUtc(), 3 * 3600);
        QCOMPARE(s.messages.size(), 2);
        QCOMPARE(s.messages.at(1).time, utc("2020-01-01T00:01:00Z"));
        // The merged report takes KO86 from the newer message and keeps PWR 10 from the older one,
        // which did not repeat the key.
        const SessionReport expected{{QStringLiteral("QTHLOC"), QStringLiteral("KO86")},
                                     {QStringLiteral("PWR"), QStringLiteral("10")}};
        QCOMPARE(s.report, expected);
        QCOMPARE(log.sessionReport(QStringLiteral("R1ABC")), expected);
        // Call lookup is case-sensitive, so the lower-case call finds no session and gets an empty
        // report.
        QVERIFY(log.sessionReport(QStringLiteral("r1abc")).isEmpty());
    }

    void addMessageIdNeedsActiveSessionAndSkipsDuplicates()
    {
        SessionLog log(QString{}, m_clock.clock());
        // With no session for the call, the id is dropped and no session is opened to hold it.
        log.addMessageId(QStringLiteral("R1ABC"), QStringLiteral("0123456789abcdef"));
        QCOMPARE(log.sessionCount(), 0);

        log.startSession(QStringLiteral("R1ABC"));
        // Of the next four ids, two are kept: the first and the upper-case variant. The exact
        // repeat and the empty id are skipped, and repeats are matched case-sensitively.
        log.addMessageId(QStringLiteral("R1ABC"), QStringLiteral("0123456789abcdef"));
        log.addMessageId(QStringLiteral("R1ABC"), QStringLiteral("0123456789abcdef"));
        log.addMessageId(QStringLiteral("R1ABC"), QStringLiteral("0123456789ABCDEF"));
        log.addMessageId(QStringLiteral("R1ABC"), QString());
        QCOMPARE(log.sessionAt(0).message_ids,
                 QStringList({QStringLiteral("0123456789abcdef"), QStringLiteral("0123456789ABCDEF")}));

        // Once the session has left active, further ids are refused.
        log.setStatus(QStringLiteral("R1ABC"), QStringLiteral("completed"));
        log.addMessageId(QStringLiteral("R1ABC"), QStringLiteral("fedcba9876543210"));
        QCOMPARE(log.sessionAt(0).message_ids.size(), 2);
    }

    void endTimeIsSetOnceAndKept()
    {
        SessionLog log(QString{}, m_clock.clock());
        log.startSession(QStringLiteral("R1ABC"));
        // Setting active on a session that is already active leaves the end time unset.
        log.setStatus(QStringLiteral("R1ABC"), QStringLiteral("active"));
        QVERIFY(!log.sessionAt(0).ended.isValid());

        // Leaving active stamps ended with the clock's present, carried in the display zone's
        // offset.
        log.setStatus(QStringLiteral("R1ABC"), QStringLiteral("incomplete"));
        const QDateTime firstEnd = log.sessionAt(0).ended;
        QCOMPARE(firstEnd, m_clock.now);
        QCOMPARE(firstEnd.offsetFromUtc(), 3 * 3600);
        m_clock.now = m_clock.now.addSecs(60); // a later change would give a later time
        // No active session, so the newest one takes every change; its end time stays.
        log.setStatus(QStringLiteral("R1ABC"), QStringLiteral("completed"));
        log.setStatus(QStringLiteral("R1ABC"), QStringLiteral("active"));
        log.setStatus(QStringLiteral("R1ABC"), QStringLiteral("incomplete"));
        QCOMPARE(log.sessionCount(), 1);
        QCOMPARE(log.sessionAt(0).status, QStringLiteral("incomplete"));
        QCOMPARE(log.sessionAt(0).ended, firstEnd);

        // A call with no sessions is ignored, and no session is created for it.
        log.setStatus(QStringLiteral("NOBODY"), QStringLiteral("completed"));
        QCOMPARE(log.sessionCount(), 1);
    }

    void newestSessionDecidesStatusAndActiveOneTakesChanges()
    {
        SessionLog log(QString{}, m_clock.clock());
        // A call with no sessions at all has an empty status.
        QCOMPARE(log.sessionStatus(QStringLiteral("R1ABC")), QString());
        log.startSession(QStringLiteral("R1ABC"));
        log.setStatus(QStringLiteral("R1ABC"), QStringLiteral("completed"));
        log.startSession(QStringLiteral("UA3XYZ"));
        // A completed session does not block a new start, so R1ABC now has sessions 0 and 2, with
        // UA3XYZ's between them.
        log.startSession(QStringLiteral("R1ABC"));
        QCOMPARE(log.sessionCount(), 3);
        QCOMPARE(log.findActiveSession(QStringLiteral("R1ABC")), 2);
        QCOMPARE(log.findLatestSession(QStringLiteral("R1ABC")), 2);
        QCOMPARE(log.findActiveSession(QStringLiteral("r1abc")), -1);
        // The status comes from the newest session of the call, which is index 2 and still active.
        QCOMPARE(log.sessionStatus(QStringLiteral("R1ABC")), QStringLiteral("active"));

        QsoData qso;
        qso.gridsquare = QStringLiteral("KO85");
        // setQsoData goes to the active session, so the completed session 0 keeps its empty QSO
        // data.
        log.setQsoData(QStringLiteral("R1ABC"), qso);
        QCOMPARE(log.sessionAt(2).qso.gridsquare, QStringLiteral("KO85"));
        QVERIFY(log.sessionAt(0).qso.gridsquare.isEmpty());
    }

    void setQsoDataAtIgnoresIndicesOutOfRange()
    {
        SessionLog log(QString{}, m_clock.clock());
        log.startSession(QStringLiteral("R1ABC"));
        QsoData qso;
        qso.notes = QStringLiteral("first\nsecond");
        // Both -1 and the session count lie outside the valid range and change nothing.
        for (int index : {-1, 1})
            log.setQsoDataAt(index, qso);
        QVERIFY(log.sessionAt(0).qso.notes.isEmpty());
        log.setQsoDataAt(0, qso);
        QCOMPARE(log.sessionAt(0).qso.notes, qso.notes);
    }

    void sessionAtOutOfRangeGivesEmptySession()
    {
        SessionLog log(QString{}, m_clock.clock());
        log.startSession(QStringLiteral("R1ABC"));
        // A negative index, the one just past the end and a far index all give a default Session,
        // so a caller holding the reference reads empty fields instead of failing.
        for (int index : {-1, 1, 1000}) {
            const Session &s = log.sessionAt(index);
            QVERIFY(s.call.isEmpty());
            QVERIFY(s.status.isEmpty());
            QVERIFY(s.messages.isEmpty());
        }
    }

    void clearEmptiesBothLists()
    {
        SessionLog log(QString{}, m_clock.clock());
        log.startSession(QStringLiteral("R1ABC"));
        // History entries are call, time, kind and detail, and clear removes them along with the
        // sessions.
        log.addHistoryEntry({QStringLiteral("R1ABC"), m_clock.now,
                             QStringLiteral("end"), QString()});
        log.clear();
        QCOMPARE(log.sessionCount(), 0);
        QVERIFY(log.history().isEmpty());
    }

    void historyListingInDisplayZone()
    {
        SessionLog log(QString{}, m_clock.clock());
        // 22:30:05 UTC is listed as 01:30:05 on the next day in the +3 display zone.
        log.addHistoryEntry({QStringLiteral("R1ABC"), utc("2026-09-14T22:30:05Z"),
                             QStringLiteral("establishing"), QString()});
        // 22:31 at +01:00 is 21:31 UTC, which is listed as 00:31 on the 15th at +3.
        log.addHistoryEntry({QStringLiteral("UA3XYZ"), utc("2026-09-14T22:31:00+01:00"),
                             QStringLiteral("end"), QStringLiteral("by timeout")});
        // An entry without a valid time is listed with an empty time field, so its line starts
        // with the two spaces that come before the call.
        log.addHistoryEntry({QStringLiteral("R1ABC"), QDateTime(), QStringLiteral("end"), QString()});

        // An empty filter lists every entry in the order added, joined by newlines with none after
        // the last line. A detail follows the bracketed kind after two spaces.
        QCOMPARE(log.historyText(QString()),
                 QStringLiteral("2026-09-15 01:30:05  R1ABC  [establishing]\n"
                                "2026-09-15 00:31:00  UA3XYZ  [end]  by timeout\n"
                                "  R1ABC  [end]"));
        // A call filter keeps only exact, case-sensitive matches, so the lower-case call lists
        // nothing.
        QCOMPARE(log.historyText(QStringLiteral("UA3XYZ")),
                 QStringLiteral("2026-09-15 00:31:00  UA3XYZ  [end]  by timeout"));
        QCOMPARE(log.historyText(QStringLiteral("ua3xyz")), QString());

        // The zone is asked at each listing, so a changed setting shows at once.
        m_clock.zone = QTimeZone(0);
        // At offset 0 the same first entry is listed as 22:30:05, its UTC time.
        QCOMPARE(log.historyText(QStringLiteral("R1ABC")),
                 QStringLiteral("2026-09-14 22:30:05  R1ABC  [establishing]\n  R1ABC  [end]"));
    }
};

QTEST_GUILESS_MAIN(TestSessionLog)
#include "test_session_log.moc"
