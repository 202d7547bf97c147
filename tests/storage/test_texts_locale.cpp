// Numbers and times in files, labels and codes stay the same whatever locale the process runs
// in: a Russian locale (decimal comma, digit grouping) must change none of them.
#include "adif_export.h"
#include "app_settings.h"
#include "band_options.h"
#include "display_time_zone.h"
#include "log_entry_json.h"
#include "profile_rules.h"
#include "settings_keys.h"
#include "snr_code.h"

#include <QJsonDocument>
#include <QLocale>
#include <QtTest>

#include <clocale>
#include <cstring>
#include <string>

// Runs every check with both the C library locale and Qt's default locale set to Russian, then
// puts both back when the test case ends.
class TestTextsLocale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The name is copied into a std::string because the pointer setlocale returns can be
        // overwritten by the next setlocale call.
        m_savedC = std::setlocale(LC_ALL, nullptr);
        m_savedDefault = QLocale();
        // Two spellings of the locale name are tried, since systems name the UTF-8 variant
        // differently; if neither is installed, the whole test case is skipped.
        if (!std::setlocale(LC_ALL, "ru_RU.UTF-8") && !std::setlocale(LC_ALL, "ru_RU.utf8"))
            QSKIP("ru_RU.UTF-8 locale not installed");
        // Confirms that the C library now really uses a decimal comma, so the checks below
        // actually test something.
        QCOMPARE(std::localeconv()->decimal_point, ",");
        // Qt's own number formatting follows QLocale's default and not the C locale, so that
        // default is switched as well.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    }

    void cleanupTestCase()
    {
        std::setlocale(LC_ALL, m_savedC.c_str());
        QLocale::setDefault(m_savedDefault);
    }

    void settingsNumbersRoundTrip()
    {
        AppSettings changed;
        changed.setVoxAmp(0.55);
        changed.setRxSquelchTrimDb(-2.5);
        changed.setSquelchFloorDb(-87.25);
        changed.setOpFreqHz(14074000);
        const QByteArray text = QJsonDocument(SettingsKeys::write(changed)).toJson();
        // Checking the raw JSON text catches a comma such as "0,55" that a read-back alone could
        // hide.
        QVERIFY(text.contains("\"vox_amp\": 0.55"));
        QVERIFY(text.contains("\"op_freq_hz\": 14074000"));

        AppSettings loaded;
        SettingsKeys::read(loaded, QJsonDocument::fromJson(text).object());
        QCOMPARE(loaded.voxAmp(), 0.55);
        QCOMPARE(loaded.rxSquelchTrimDb(), -2.5);
        QCOMPARE(loaded.squelchFloorDb(), -87.25);
        QCOMPARE(loaded.opFreqHz(), qint64(14074000));
    }

    void storedMetaNumbersUsePoints()
    {
        movra::LogEntry entry;
        movra::logEntryFromJson(QJsonObject{{QStringLiteral("meta"),
                                             QJsonObject{{QStringLiteral("pwr"), 12.5},
                                                         {QStringLiteral("freq"), 14074000.0}}}},
                                entry);
        // A double read from JSON must come back as text with a point, and a whole value such as
        // 14074000.0 must have no ".0" and no digit grouping.
        QCOMPARE(entry.meta_fields.value(QStringLiteral("pwr")), QStringLiteral("12.5"));
        QCOMPARE(entry.meta_fields.value(QStringLiteral("freq")), QStringLiteral("14074000"));
    }

    void labelsAndCodes()
    {
        QCOMPARE(formatBandOptionLabel(1234567, 8), QStringLiteral("1234567 / 8"));
        QCOMPARE(bandOptionLabel(4), QStringLiteral("1980 / 6"));
        QCOMPARE(snrCodeText(snrToTenths(-5.3)), QStringLiteral("-53"));
        // The 9 is the character count of "14.074000".
        QCOMPARE(adifField(QStringLiteral("FREQ"), QStringLiteral("14.074000")),
                 QStringLiteral("<FREQ:9>14.074000"));

        // This is the shared settings instance, so the zone is set back to "auto" afterwards to
        // leave other tests unaffected.
        AppSettings::instance().setTimezone(QStringLiteral("UTC+05:30"));
        QCOMPARE(formatWithZone(1789419600), QStringLiteral("2026-09-15 02:30:00 (UTC+05:30)"));
        AppSettings::instance().setTimezone(QStringLiteral("auto"));
    }

    void validatorsReadPoints()
    {
        // Each pair sits just on either side of a limit, so a rejection only holds if the digits
        // after the point are actually read.
        QVERIFY(isValidCoordinates(QStringLiteral("55.75N 37.61E")));
        QVERIFY(!isValidCoordinates(QStringLiteral("90.5N 37.61E")));
        QVERIFY(isValidPower(QStringLiteral("5000.00")));
        QVERIFY(!isValidPower(QStringLiteral("5000.01")));
        QVERIFY(isValidAltitude(QStringLiteral("8999.9")));
        QVERIFY(!isValidAltitude(QStringLiteral("9000.1")));
    }

private:
    std::string m_savedC;
    QLocale m_savedDefault;
};

QTEST_GUILESS_MAIN(TestTextsLocale)
#include "test_texts_locale.moc"
