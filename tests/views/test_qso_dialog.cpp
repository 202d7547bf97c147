// The QSO log: the listed contacts and the summary of a fixture contact (date and times in
// UTC, unknown figures as dashes), the operator's fields through Save and a reopened log, and
// the ADIF export with its outcome told to the operator.
#include "app_settings.h"
#include "qso_dialog.h"
#include "qso_summary.h"
#include "scripted_prompts.h"
#include "session_log.h"
#include "widget_test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QDateTime utc(const char *iso)
{
    // An ISO string ending in Z parses as UTC, so each fixture instant is fixed whatever the host
    // zone.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Values the summary and ADIF expectations are built on; the notes hold a newline, and "first
// line\nsecond" is 10 + 1 + 6 = 17 characters, which gives NOTES:17 in the export.
QsoData fixtureQso()
{
    QsoData q;
    q.snr_db = -12.3;
    q.ser = 0.034;
    q.rst_sent = QStringLiteral("-05");
    q.rst_rcvd = QStringLiteral("+12");
    q.adif_band = QStringLiteral("20m");
    q.freq_mhz = QStringLiteral("14.080000");
    q.gridsquare = QStringLiteral("KO85");
    q.tx_pwr = QStringLiteral("50");
    q.sig = QStringLiteral("POTA");
    q.sig_info = QStringLiteral("RU-0001");
    q.notes = QStringLiteral("first line\nsecond");
    return q;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // Yields an empty array when the file cannot be opened, so a missing export fails the
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestQsoDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The instant the test clock reports; fillLog moves it between steps, so each start and end is
    // stamped with a chosen time.
    QDateTime m_now;

    QString logPath() const { return m_dir.filePath(QStringLiteral("sessions.json")); }

    DisplayClock clock()
    {
        // The zone is fixed at UTC+3 and now is read from m_now on every call, so the list shows
        // 23:30 UTC as 02:30 on the next day while the summary stays in UTC.
        return DisplayClock{[] { return QTimeZone(3 * 3600); }, [this] { return m_now; }};
    }

    /* An active contact, one completed as "Completed", and R1ABC completed with the fixture
     * data: started 2024-03-01 23:30 UTC, ended 23:45:10 UTC. */
    void fillLog(SessionLog &log)
    {
        m_now = utc("2024-03-01T20:00:00Z");
        log.startSession(QStringLiteral("UA1AAA"));
        log.startSession(QStringLiteral("UA2BBB"));
        // This contact is completed with a capitalised status; the list test expects only R1ABC,
        // so it is not among the listed records.
        log.setStatus(QStringLiteral("UA2BBB"), QStringLiteral("Completed"));
        m_now = utc("2024-03-01T23:30:00Z");
        log.startSession(QStringLiteral("R1ABC"));
        // QSO data is attached while the contact is active, then the clock moves to 23:45:10
        // before it is completed.
        log.setQsoData(QStringLiteral("R1ABC"), fixtureQso());
        m_now = utc("2024-03-01T23:45:10Z");
        log.setStatus(QStringLiteral("R1ABC"), QStringLiteral("completed"));
    }

    QString fieldText(QDialog &dialog, const char *name)
    {
        // Looks for a line edit first, then a plain text edit; "<missing>" is returned when
        // neither exists, so an absent field fails with a readable value.
        if (auto *edit = widget_test::find<QLineEdit>(&dialog, QLatin1String(name)))
            return edit->text();
        auto *notes = widget_test::find<QPlainTextEdit>(&dialog, QLatin1String(name));
        return notes ? notes->toPlainText() : QStringLiteral("<missing>");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        // A display zone other than UTC, so the summary's UTC times show that it does not follow
        // the display zone.
        AppSettings::instance().setTimezone(QStringLiteral("UTC+03:00"));
    }

    void init()
    {
        // Each test starts without a log file; saveWithoutContactsDoesNothing relies on that.
        QFile::remove(logPath());
    }

    void summaryInUtcAndFieldsOfAFixtureContact()
    {
        SessionLog log(logPath(), clock());
        fillLog(log);
        QsoDialog dialog(&log);
        auto *list = widget_test::find<QListWidget>(&dialog, QStringLiteral("qsoRecordList"));
        QCOMPARE(list->count(), 1);
        // 23:30 UTC plus 3 hours is 02:30 on 2024-03-02.
        QCOMPARE(list->item(0)->text(), QStringLiteral("R1ABC  2024-03-02 02:30  20m"));
        // The item carries the session's index in the log, 2 for the third contact started.
        QCOMPARE(list->item(0)->data(Qt::UserRole).toInt(), 2);
        QCOMPARE(list->currentRow(), 0);
        auto *summary = widget_test::find<QLabel>(&dialog, QStringLiteral("qsoSummary"));
        // SNR -12.3 dB is shown as -A2 and SER 0.034 as 3%; MODE, OPERATORS and DISTANCE stay
        // empty.
        QCOMPARE(summary->text(),
                 QStringLiteral("CALL: R1ABC\n"
                                "QSO_DATE: 20240301  TIME_ON: 233000  TIME_OFF: 234510  (UTC)\n"
                                "BAND: 20m  FREQ: 14.080000  MODE: \n"
                                "RST_SENT: -05  RST_RCVD: +12  RPT: -A2  SER: 3%\n"
                                "GRIDSQUARE: KO85  TX_PWR: 50  OPERATORS:   DISTANCE: \n"));
        QCOMPARE(fieldText(dialog, "qsoField_SIG"), QStringLiteral("POTA"));
        QCOMPARE(fieldText(dialog, "qsoField_SIG_INFO"), QStringLiteral("RU-0001"));
        QCOMPARE(fieldText(dialog, "qsoField_CONTEST_ID"), QString());
        QCOMPARE(fieldText(dialog, "qsoField_NOTES"), QStringLiteral("first line\nsecond"));
    }

    void reportFigures_data()
    {
        QTest::addColumn<double>("snr");
        QTest::addColumn<double>("ser");
        QTest::addColumn<QString>("expected");
        // -999 marks an unknown SNR and is shown as a dash.
        QTest::newRow("unknown SNR") << -999.0 << 0.0 << QStringLiteral("RPT: \u2014  SER: 0%");
        QTest::newRow("just above unknown") << -998.9 << 0.5 << QStringLiteral("RPT: -F9  SER: 50%");
        // A negative SER means not measured and is shown as a dash.
        QTest::newRow("SER not measured") << 5.4 << -1.0 << QStringLiteral("RPT: +54  SER: \u2014");
        // SER is capped at 100% and a 70 dB SNR is shown as +F9.
        QTest::newRow("SER above 1") << 70.0 << 1.7 << QStringLiteral("RPT: +F9  SER: 100%");
    }

    void reportFigures()
    {
        QFETCH(double, snr);
        QFETCH(double, ser);
        QFETCH(QString, expected);
        Session s;
        s.call = QStringLiteral("R1ABC");
        s.qso.snr_db = snr;
        s.qso.ser = ser;
        // The summary is built from a bare Session, with no log or dialog.
        const QStringList lines = movra::qsoSummaryText(s).split(QLatin1Char('\n'));
        QVERIFY(lines.value(3).endsWith(expected));
        // A session with no end time leaves TIME_OFF blank.
        QVERIFY(lines.value(1).endsWith(QStringLiteral("TIME_OFF:   (UTC)")));
    }

    void operatorFieldsSurviveSaveAndReopening()
    {
        {
            SessionLog log(logPath(), clock());
            fillLog(log);
            QsoDialog dialog(&log);
            auto *contest = widget_test::find<QLineEdit>(&dialog, QStringLiteral("qsoField_CONTEST_ID"));
            QTest::keyClicks(contest, QStringLiteral("RDXC"));
            auto *sig = widget_test::find<QLineEdit>(&dialog, QStringLiteral("qsoField_SIG"));
            sig->clear();
            auto *notes = widget_test::find<QPlainTextEdit>(&dialog, QStringLiteral("qsoField_NOTES"));
            notes->setPlainText(QStringLiteral(" kept as typed "));
            QTest::mouseClick(widget_test::find<QPushButton>(&dialog, QStringLiteral("qsoSaveButton")),
                              Qt::LeftButton);
            auto *list = widget_test::find<QListWidget>(&dialog, QStringLiteral("qsoRecordList"));
            // After saving, the selection stays on row 0 and the typed contest keeps its value.
            QCOMPARE(list->currentRow(), 0);
            QCOMPARE(contest->text(), QStringLiteral("RDXC"));
        }
        // The inner scope has already destroyed the dialog and the first log, so only the saved
        // file is read here.
        SessionLog reopened(logPath(), clock());
        QVERIFY(reopened.load());
        // All three contacts are saved, including the two the dialog does not list.
        QCOMPARE(reopened.sessionCount(), 3);
        const QsoData &q = reopened.sessionAt(2).qso;
        QCOMPARE(q.contest_id, QStringLiteral("RDXC"));
        // A field cleared in the dialog is saved empty, while SIG_INFO, left untouched, keeps its
        // fixture value.
        QCOMPARE(q.sig, QString());
        QCOMPARE(q.sig_info, QStringLiteral("RU-0001"));
        // Notes are saved with their leading and trailing spaces.
        QCOMPARE(q.notes, QStringLiteral(" kept as typed "));
        QCOMPARE(q.rst_sent, QStringLiteral("-05"));
        QsoDialog again(&reopened);
        QCOMPARE(fieldText(again, "qsoField_CONTEST_ID"), QStringLiteral("RDXC"));
        QCOMPARE(fieldText(again, "qsoField_NOTES"), QStringLiteral(" kept as typed "));
    }

    void saveWithoutContactsDoesNothing()
    {
        SessionLog log(logPath(), clock());
        QsoDialog dialog(&log);
        auto *summary = widget_test::find<QLabel>(&dialog, QStringLiteral("qsoSummary"));
        QCOMPARE(summary->text(), QStringLiteral("Select a QSO record."));
        QTest::mouseClick(widget_test::find<QPushButton>(&dialog, QStringLiteral("qsoSaveButton")),
                          Qt::LeftButton);
        // With nothing to save, no log file is written.
        QVERIFY(!QFile::exists(logPath()));
    }

    void failedSaveIsReported()
    {
        // A plain file where the log's folder should be: no save can succeed.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SessionLog log(blocker + QStringLiteral("/sessions.json"), clock());
        fillLog(log);
        QsoDialog dialog(&log);
        QSignalSpy status(&dialog, &QsoDialog::statusMessage);
        ScriptedPrompts prompts;
        // Queues the answer to the one warning box the failed save is expected to raise.
        prompts.nextBox(QMessageBox::Ok);
        QTest::mouseClick(widget_test::find<QPushButton>(&dialog, QStringLiteral("qsoSaveButton")),
                          Qt::LeftButton);
        QCOMPARE(prompts.boxes.size(), 1);
        QCOMPARE(prompts.boxes.at(0).icon, QMessageBox::Warning);
        // The warning names the log path that could not be written.
        QVERIFY(prompts.boxes.at(0).text.contains(log.path()));
        QCOMPARE(status.size(), 1);
    }

    void adifExportEqualsTheFixtureAndIsReported()
    {
        SessionLog log(logPath(), clock());
        fillLog(log);
        QsoDialog dialog(&log);
        QSignalSpy status(&dialog, &QsoDialog::statusMessage);
        ScriptedPrompts prompts;
        const QString target = m_dir.filePath(QStringLiteral("log.adi"));
        prompts.nextFile(target);
        QTest::mouseClick(widget_test::find<QPushButton>(&dialog, QStringLiteral("qsoExportButton")),
                          Qt::LeftButton);
        QCOMPARE(prompts.files.size(), 1);
        QCOMPARE(prompts.files.at(0).caption, QStringLiteral("Export QSO log"));
        QCOMPARE(prompts.files.at(0).filter, QStringLiteral("ADIF (*.adi)"));
        // Every field is written as <NAME:length>value, e.g. <CALL:5>R1ABC; empty figures such as
        // RPT and SER are left out.
        QCOMPARE(readAll(target),
                 QByteArray("ADIF export by movra-app\n<EOH>\n"
                            "<CALL:5>R1ABC <QSO_DATE:8>20240301 <TIME_ON:6>233000"
                            " <TIME_OFF:6>234510 <BAND:3>20m <MODE:5>MOVRA <RST_SENT:3>-05"
                            " <RST_RCVD:3>+12 <FREQ:9>14.080000 <GRIDSQUARE:4>KO85 <TX_PWR:2>50"
                            " <SIG:4>POTA <SIG_INFO:7>RU-0001 <NOTES:17>first line\nsecond <EOR>\n"));
        QCOMPARE(status.size(), 1);
        QVERIFY(status.at(0).at(0).toString().contains(target));
        // A successful export is told only through the status message, with no message box.
        QVERIFY(prompts.boxes.isEmpty());
        QVERIFY(prompts.unexpected.isEmpty());
    }

    void refusedExportTargetIsReported()
    {
        SessionLog log(logPath(), clock());
        fillLog(log);
        QsoDialog dialog(&log);
        QSignalSpy status(&dialog, &QsoDialog::statusMessage);
        ScriptedPrompts prompts;
        const QString target = m_dir.filePath(QStringLiteral("no-such-folder/log.adi"));
        prompts.nextFile(target);
        // Answers are queued in the order asked: first the file name, then the warning's Ok.
        prompts.nextBox(QMessageBox::Ok);
        QTest::mouseClick(widget_test::find<QPushButton>(&dialog, QStringLiteral("qsoExportButton")),
                          Qt::LeftButton);
        QCOMPARE(prompts.boxes.size(), 1);
        QCOMPARE(prompts.boxes.at(0).icon, QMessageBox::Warning);
        QVERIFY(prompts.boxes.at(0).text.contains(target));
        QCOMPARE(status.size(), 1);
        QVERIFY(status.at(0).at(0).toString().contains(target));
        // The failed export leaves no file behind.
        QVERIFY(!QFile::exists(target));
    }

    void cancelledExportWritesNothing()
    {
        SessionLog log(logPath(), clock());
        QsoDialog dialog(&log);
        QSignalSpy status(&dialog, &QsoDialog::statusMessage);
        ScriptedPrompts prompts;
        // An empty file name means the operator cancelled, so neither a status message nor a box
        // may follow.
        prompts.nextFile(QString());
        QTest::mouseClick(widget_test::find<QPushButton>(&dialog, QStringLiteral("qsoExportButton")),
                          Qt::LeftButton);
        QCOMPARE(status.size(), 0);
        QVERIFY(prompts.boxes.isEmpty());
    }
};

MOVRA_WIDGET_TEST_MAIN(TestQsoDialog)
#include "test_qso_dialog.moc"
