// Display time zone: each kind of setting, fall-backs to the system zone, offsets and labels,
// under different system zones (TZ is switched in-process before each zone is computed).
#include "app_settings.h"
#include "display_time_zone.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <ctime>
#include <limits>

namespace {

const qint64 SAMPLE_SECS = 1789419600; // 2026-09-14 21:00:00 UTC

// Setting TZ alone does not change the C library's zone. tzset makes it reread TZ, so the next
// local-time computation uses the new zone.
void useSystemZone(const QByteArray &tz)
{
    qputenv("TZ", tz);
    tzset();
}

// The setting is held by a process-wide singleton, so it carries over between tests until changed.
// cleanupTestCase puts it back to "auto".
void useSetting(const QString &value)
{
    AppSettings::instance().setTimezone(value);
}

} // namespace

class TestDisplayTimeZone : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();
    void zones_data();
    void zones();
    void formatWithZone_data();
    void formatWithZone();
    void isoTextsCarryOffset_data();
    void isoTextsCarryOffset();
    void nowIsCurrent();
    void zoneUnderTzdirIsTakenOnlyWhenTheToolkitOpensIt();

private:
    // m_originalTz is saved together with m_hadTz so that an unset TZ can be told apart from one
    // set to an empty value, which qgetenv alone cannot show.
    QByteArray m_originalTz;
    bool m_hadTz = false;
};

// init runs before every test function. The static flag ensures TZ is captured only once, before
// any test has changed it.
void TestDisplayTimeZone::init()
{
    static bool saved = false;
    if (!saved) {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_originalTz = qgetenv("TZ");
        saved = true;
    }
}

void TestDisplayTimeZone::cleanupTestCase()
{
    // Restores TZ exactly as it was found, unsetting it if it was absent, and then calls tzset so
    // the restored value takes effect.
    if (m_hadTz)
        useSystemZone(m_originalTz);
    else {
        qunsetenv("TZ");
        tzset();
    }
    useSetting(QStringLiteral("auto"));
}

void TestDisplayTimeZone::zones_data()
{
    QTest::addColumn<QByteArray>("systemZone");
    QTest::addColumn<QString>("setting");
    // offsetSecs is the expected offset from UTC at SAMPLE_SECS. label is the text utcOffsetLabel
    // gives, which drops zero minutes: 19800 s shows as "+05:30" but -18000 s shows as "-05".
    QTest::addColumn<int>("offsetSecs");
    QTest::addColumn<QString>("label");

    QTest::newRow("UTC") << QByteArray("Europe/Moscow") << "UTC" << 0 << "+00";
    // -12600 s is -(3×3600 + 30×60).
    QTest::newRow("UTC-03:30") << QByteArray("Europe/Moscow") << "UTC-03:30" << -12600 << "-03:30";
    // 20700 s is 5×3600 + 45×60.
    QTest::newRow("UTC+05:45") << QByteArray("UTC") << "UTC+05:45" << 20700 << "+05:45";
    QTest::newRow("UTC+05:30") << QByteArray("UTC") << "UTC+05:30" << 19800 << "+05:30";
    QTest::newRow("UTC-05:00") << QByteArray("UTC") << "UTC-05:00" << -18000 << "-05";
    // +14:00 is accepted, while the "UTC+14:30" row below falls back, so 14:00 is the highest
    // offset taken.
    QTest::newRow("UTC+14:00") << QByteArray("UTC") << "UTC+14:00" << 50400 << "+14";
    QTest::newRow("known zone id") << QByteArray("UTC") << "Europe/Moscow" << 10800 << "+03";
    QTest::newRow("auto, Moscow") << QByteArray("Europe/Moscow") << "auto" << 10800 << "+03";
    QTest::newRow("auto, UTC") << QByteArray("UTC") << "auto" << 0 << "+00";
    QTest::newRow("empty, Moscow") << QByteArray("Europe/Moscow") << "" << 10800 << "+03";
    QTest::newRow("unknown id") << QByteArray("Europe/Moscow") << "Nowhere/Atlantis" << 10800
                                << "+03";
    // Beyond what the platform represents: the system zone, not invalid times.
    QTest::newRow("UTC+99:99") << QByteArray("Europe/Moscow") << "UTC+99:99" << 10800 << "+03";
    // -15:00 is refused, and the system zone, here UTC, gives an offset of 0.
    QTest::newRow("UTC-15:00") << QByteArray("UTC") << "UTC-15:00" << 0 << "+00";
    // Spellings a hand-edited file or the web service may hold. The system zone (UTC+05:30)
    // shows where a value gives local time.
    const QByteArray kolkata("Asia/Kolkata");
    // Only the exact capitals "UTC" are recognised. Each of these rows falls back to Kolkata's
    // +05:30 (19800 s).
    QTest::newRow("lower case utc+") << kolkata << "utc+03:00" << 19800 << "+05:30";
    QTest::newRow("lower case utc-") << kolkata << "utc-03:00" << 19800 << "+05:30";
    QTest::newRow("mixed case") << kolkata << "Utc+03:00" << 19800 << "+05:30";
    QTest::newRow("lower case utc") << kolkata << "utc" << 19800 << "+05:30";
    QTest::newRow("UTC+03:00") << kolkata << "UTC+03:00" << 10800 << "+03";
    QTest::newRow("UTC-02:30") << kolkata << "UTC-02:30" << -9000 << "-02:30";
    // The accepted shape is UTC, a sign, two-digit hours, a colon and two-digit minutes, with
    // nothing after. Each variation in the following rows falls back.
    QTest::newRow("missing sign") << kolkata << "UTC03:00" << 19800 << "+05:30";
    QTest::newRow("hours only") << kolkata << "UTC+3" << 19800 << "+05:30";
    QTest::newRow("one-digit hours") << kolkata << "UTC+3:00" << 19800 << "+05:30";
    QTest::newRow("one-digit minutes") << kolkata << "UTC+03:0" << 19800 << "+05:30";
    QTest::newRow("with seconds") << kolkata << "UTC+03:00:00" << 19800 << "+05:30";
    QTest::newRow("final newline") << kolkata << "UTC+03:00\n" << 19800 << "+05:30";
    // A trailing newline spoils a zone id just as it spoils an offset.
    QTest::newRow("id, final newline") << kolkata << "Europe/Moscow\n" << 19800 << "+05:30";
    QTest::newRow("UTC+14:30") << kolkata << "UTC+14:30" << 19800 << "+05:30";
    // An hour field this long cannot be read as a number, so the value falls back.
    QTest::newRow("hours no number") << kolkata << "UTC+99999999999:30" << 19800 << "+05:30";
    // A sign inside a part, or minutes of an hour or more, is no offset at all.
    QTest::newRow("two minus signs") << kolkata << "UTC--03:00" << 19800 << "+05:30";
    QTest::newRow("plus then minus") << kolkata << "UTC+-03:30" << 19800 << "+05:30";
    QTest::newRow("signed minutes") << kolkata << "UTC+03:-30" << 19800 << "+05:30";
    QTest::newRow("minutes 75") << kolkata << "UTC+03:75" << 19800 << "+05:30";
    QTest::newRow("minutes 60") << kolkata << "UTC-01:60" << 19800 << "+05:30";
    // These Arabic-Indic digits count as digits to QChar, but the offset parser refuses them.
    QTest::newRow("other digits") << kolkata << QString::fromUtf8("UTC+\u0660\u0663:00") << 19800
                                  << "+05:30";
    QTest::newRow("garbage") << kolkata << "garbage" << 19800 << "+05:30";
    // A POSIX TZ rule is not accepted as a setting, even though TZ itself may hold one.
    QTest::newRow("POSIX rule") << kolkata << "EST+5" << 19800 << "+05:30";
    // Zone ids are matched case-sensitively, so the lower-case spelling of a known id falls back.
    QTest::newRow("id in lower case") << kolkata << "europe/moscow" << 19800 << "+05:30";
    QTest::newRow("a path") << kolkata << "../../etc/passwd" << 19800 << "+05:30";
    QTest::newRow("auto, Kolkata") << kolkata << "auto" << 19800 << "+05:30";
    QTest::newRow("real id") << kolkata << "Europe/Moscow" << 10800 << "+03";
    QTest::newRow("real id, 45 minutes") << QByteArray("UTC") << "Asia/Kathmandu" << 20700
                                         << "+05:45";
    // In the Etc/GMT naming the sign is inverted, so +3 means three hours behind UTC, which is
    // -10800 s.
    QTest::newRow("Etc/GMT+3 is UTC-3") << kolkata << "Etc/GMT+3" << -10800 << "-03";
    // A system zone the platform cannot name still yields a usable zone.
    QTest::newRow("unknown TZ") << QByteArray("Nowhere/Atlantis") << "auto" << 0 << "+00";
}

void TestDisplayTimeZone::zones()
{
    QFETCH(QByteArray, systemZone);
    QFETCH(QString, setting);
    QFETCH(int, offsetSecs);
    QFETCH(QString, label);
    useSystemZone(systemZone);
    useSetting(setting);

    // The zone must be valid in every row, including all the fall-backs.
    const QTimeZone zone = displayTimeZone();
    QVERIFY(zone.isValid());
    const QDateTime at = fromEpochSecsInDisplayZone(SAMPLE_SECS);
    QVERIFY(at.isValid());
    // Converting into the display zone must keep the same instant and change only the offset it is
    // shown with.
    QCOMPARE(at.toSecsSinceEpoch(), SAMPLE_SECS);
    QCOMPARE(at.offsetFromUtc(), offsetSecs);
    QCOMPARE(utcOffsetLabel(), label);
}

void TestDisplayTimeZone::formatWithZone_data()
{
    QTest::addColumn<QByteArray>("systemZone");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<qint64>("secs");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTC") << QByteArray("Europe/Moscow") << "UTC" << SAMPLE_SECS
                         << "2026-09-14 21:00:00 (UTC+00)";
    QTest::newRow("auto in Moscow") << QByteArray("Europe/Moscow") << "auto" << SAMPLE_SECS
                                    << "2026-09-15 00:00:00 (UTC+03)";
    QTest::newRow("zone id") << QByteArray("UTC") << "Europe/Moscow" << SAMPLE_SECS
                             << "2026-09-15 00:00:00 (UTC+03)";
    QTest::newRow("fixed offset") << QByteArray("Europe/Moscow") << "UTC-03:30" << SAMPLE_SECS
                                  << "2026-09-14 17:30:00 (UTC-03:30)";
    // Zero and negative seconds both give an empty string.
    QTest::newRow("zero") << QByteArray("UTC") << "UTC" << qint64(0) << "";
    QTest::newRow("negative") << QByteArray("UTC") << "UTC" << qint64(-5) << "";
    // A stored time too large for a date gives no text rather than a bare offset.
    QTest::newRow("beyond dates") << QByteArray("UTC") << "UTC"
                                  << std::numeric_limits<qint64>::max() << "";
    // qint64(9e18) is just below the qint64 maximum (about 9.22e18) but still far beyond
    // representable dates. This row checks the path where an offset is also applied.
    QTest::newRow("beyond dates, offset") << QByteArray("UTC") << "UTC+03:00" << qint64(9e18)
                                          << "";
}

void TestDisplayTimeZone::formatWithZone()
{
    QFETCH(QByteArray, systemZone);
    QFETCH(QString, setting);
    QFETCH(qint64, secs);
    QFETCH(QString, text);
    useSystemZone(systemZone);
    useSetting(setting);
    QCOMPARE(::formatWithZone(secs), text);
}

void TestDisplayTimeZone::isoTextsCarryOffset_data()
{
    QTest::addColumn<QByteArray>("systemZone");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("iso");
    QTest::newRow("auto in Moscow") << QByteArray("Europe/Moscow") << "auto"
                                    << "2026-09-15T00:00:00+03:00";
    // Even UTC is written with a numeric "+00:00" suffix, because the value carries a time zone.
    QTest::newRow("auto in UTC") << QByteArray("UTC") << "auto" << "2026-09-14T21:00:00+00:00";
    QTest::newRow("fixed offset") << QByteArray("UTC") << "UTC+05:45"
                                  << "2026-09-15T02:45:00+05:45";
    // An unknown system zone with an empty setting ends up as UTC.
    QTest::newRow("unknown TZ") << QByteArray("Nowhere/Atlantis") << ""
                                << "2026-09-14T21:00:00+00:00";
}

void TestDisplayTimeZone::isoTextsCarryOffset()
{
    QFETCH(QByteArray, systemZone);
    QFETCH(QString, setting);
    QFETCH(QString, iso);
    useSystemZone(systemZone);
    useSetting(setting);
    const QDateTime at = fromEpochSecsInDisplayZone(SAMPLE_SECS);
    // Qt::TimeZone shows that the value carries a QTimeZone rather than local time or a bare
    // offset.
    QCOMPARE(at.timeSpec(), Qt::TimeZone);
    QCOMPARE(at.toString(Qt::ISODate), iso);
    QCOMPARE(nowInDisplayZone().timeSpec(), Qt::TimeZone);
}

void TestDisplayTimeZone::nowIsCurrent()
{
    useSystemZone("Europe/Moscow");
    useSetting(QStringLiteral("UTC-03:30"));
    // The readings taken before and after bracket the call. Whole-second resolution keeps the
    // check from failing on timing.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QDateTime now = nowInDisplayZone();
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QVERIFY(now.toSecsSinceEpoch() >= before && now.toSecsSinceEpoch() <= after);
    QCOMPARE(now.offsetFromUtc(), -12600);
}

// Whether the toolkit opens a zone file under TZDIR depends on its version; the setting must
// pass for a zone exactly when the toolkit opens it, or every shown time comes out blank.
void TestDisplayTimeZone::zoneUnderTzdirIsTakenOnlyWhenTheToolkitOpensIt()
{
    // Kolkata's +05:30 differs from the file's +03, so the fall-back and the file's zone give
    // distinguishable results.
    useSystemZone("Asia/Kolkata");
    QTemporaryDir tzdir;
    QVERIFY(tzdir.isValid());
    QVERIFY(QDir(tzdir.path()).mkpath(QStringLiteral("Movra")));
    QFile zone(tzdir.filePath(QStringLiteral("Movra/Testland")));
    QVERIFY(zone.open(QIODevice::WriteOnly));
    // A version 1 zone file of one type, UTC+03 "MSK", and no transitions.
    const char counts[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 4};
    const char type[] = {0, 0, 0x2a, 0x30, 0, 0};
    // The "TZif" magic is followed by a zeroed version byte and reserved area, 16 bytes in all.
    zone.write("TZif");
    zone.write(QByteArray(16, '\0'));
    zone.write(counts, sizeof counts);
    zone.write(type, sizeof type);
    // "MSK" is written with its terminating NUL, 4 bytes.
    zone.write("MSK", 4);
    zone.close();
    // QFile::encodeName converts the path to the local 8-bit file-name encoding, which the
    // environment variable needs.
    qputenv("TZDIR", QFile::encodeName(tzdir.path()));
    // The guard unsets TZDIR whenever the function returns, including the early return a failed
    // comparison causes.
    const auto unsetTzdir = qScopeGuard([] { qunsetenv("TZDIR"); });
    // The toolkit is probed before the setting is applied, so the expectation follows what this
    // build actually does.
    const bool toolkitOpensIt = QTimeZone(QByteArrayLiteral("Movra/Testland")).isValid();

    useSetting(QStringLiteral("Movra/Testland"));
    // The zone is valid either way, because a setting that is not taken falls back to the system
    // zone.
    QVERIFY(displayTimeZone().isValid());
    if (toolkitOpensIt) {
        QCOMPARE(fromEpochSecsInDisplayZone(SAMPLE_SECS).offsetFromUtc(), 10800);
        QCOMPARE(::formatWithZone(SAMPLE_SECS), QString("2026-09-15 00:00:00 (UTC+03)"));
    } else {
        // 19800 s is Kolkata's +05:30, meaning the setting was not taken and the system zone was
        // used.
        QCOMPARE(fromEpochSecsInDisplayZone(SAMPLE_SECS).offsetFromUtc(), 19800);
        QCOMPARE(::formatWithZone(SAMPLE_SECS), QString("2026-09-15 02:30:00 (UTC+05:30)"));
    }
}

QTEST_GUILESS_MAIN(TestDisplayTimeZone)
#include "test_display_time_zone.moc"
