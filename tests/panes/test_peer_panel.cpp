// The correspondent card: SNR zones at their edges, the zone hysteresis against an explicit
// clock, the link-row texts (a dash for every unmeasured value) and the field cells.
#include "app_settings.h"
#include "peer_link_texts.h"
#include "peer_panel.h"
#include "snr_zones.h"
#include "widget_test_main.h"

#include <QLabel>
#include <cmath>
#include <limits>

namespace {

// One update: the measured SNR, the clock time in milliseconds, and the zone expected after it.
struct Step
{
    double snrDb;
    qint64 atMs;
    int expectedZone;
};

// The text the card shows for any value not yet known.
const QString kDash = QStringLiteral("\u2014");

QLabel *label(QWidget *root, const QString &name)
{
    return widget_test::find<QLabel>(root, name);
}

} // namespace

class TestPeerPanel : public QObject
{
    Q_OBJECT

private slots:
    // Each edge opens its zone at the value itself: -9.0 is zone 1 and -9.01 zone 0. Very low
    // values and NaN fall into zone 0, and anything from 3.0 up is zone 7.
    void zoneOfValuesAtTheEdges_data()
    {
        QTest::addColumn<double>("snrDb");
        QTest::addColumn<int>("zone");
        QTest::newRow("-9.0 opens zone 1") << -9.0 << 1;
        QTest::newRow("just below -9.0") << -9.01 << 0;
        QTest::newRow("-8.0") << -8.0 << 2;
        QTest::newRow("-5.0") << -5.0 << 3;
        QTest::newRow("-4.01") << -4.01 << 3;
        QTest::newRow("-4.0") << -4.0 << 4;
        QTest::newRow("-2.0") << -2.0 << 5;
        QTest::newRow("0.49") << 0.49 << 5;
        QTest::newRow("0.5") << 0.5 << 6;
        QTest::newRow("2.99") << 2.99 << 6;
        QTest::newRow("3.0") << 3.0 << 7;
        QTest::newRow("100") << 100.0 << 7;
        QTest::newRow("-1e12") << -1e12 << 0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
    }

    void zoneOfValuesAtTheEdges()
    {
        QFETCH(double, snrDb);
        QFETCH(int, zone);
        QCOMPARE(snrZoneOf(snrDb), zone);
    }

    // Zones outside the range clamp: asking for -3 gives zone 0's threshold, -1e9, and asking for
    // 12 gives zone 7's threshold, 3.0.
    void zoneThresholdClampsTheZone()
    {
        QCOMPARE(snrZoneThreshold(-3), -1e9);
        QCOMPARE(snrZoneThreshold(6), 0.5);
        QCOMPARE(snrZoneThreshold(12), 3.0);
    }

    // These rows wait 2000 ms between the first far value and the change, e.g. 10000 to 12000 in
    // the second row. Values 3.5 and 4.9 stay within the margin above the 3.0 edge, while 5.0 and
    // 5.5 lie beyond it.
    void hysteresisSequences_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::newRow("first value shown at once, hovering at an edge never flickers")
            << QList<Step>{{2.0, 1000, 6}, {3.5, 2000, 6}, {2.9, 3000, 6}, {3.4, 9000, 6},
                           {4.9, 20000, 6}};
        QTest::newRow("far beyond the edge and held for the hold time moves up")
            << QList<Step>{{2.0, 0, 6}, {5.0, 10000, 6}, {5.2, 11999, 6}, {5.1, 12000, 7}};
        // Only the latest far value decides: -6.0 would be zone 2, but -8.5 arrives at 2500 and
        // moves straight to zone 1.
        QTest::newRow("a far drop jumps straight to the latest value's zone")
            << QList<Step>{{4.0, 0, 7}, {-6.0, 500, 7}, {-8.5, 2500, 1}};
        QTest::newRow("a value inside the margin between two far ones restarts the wait")
            << QList<Step>{{2.0, 0, 6}, {5.5, 1000, 6}, {3.5, 2000, 6}, {5.5, 3000, 6},
                           {5.5, 4999, 6}, {5.5, 5000, 7}};
        QTest::newRow("a value back in the shown zone restarts the wait")
            << QList<Step>{{4.0, 0, 7}, {0.0, 100, 7}, {3.5, 1000, 7}, {0.0, 2100, 7},
                           {0.0, 4100, 5}};
    }

    // One state carries through all steps, so each step's result depends on the ones before it.
    // The failure message names the step index and the zone actually returned.
    void hysteresisSequences()
    {
        QFETCH(QList<Step>, steps);
        ZoneHysteresis state;
        for (int i = 0; i < steps.size(); ++i) {
            const Step &step = steps.at(i);
            const int zone =
                updateZoneHysteresis(state, step.snrDb, step.atMs, kZoneMarginDb, kZoneHoldMs);
            QVERIFY2(zone == step.expectedZone,
                     qPrintable(QStringLiteral("step %1: zone %2").arg(i).arg(zone)));
        }
    }

    // SER is a ratio shown as a rounded percentage: 0.004 gives 0% and 0.005 gives 1%. Ratios
    // above one clamp to 100%, and a negative SER means not measured and shows a dash. Without
    // quality, both values are dashes and there is no tooltip.
    void linkRowTexts_data()
    {
        QTest::addColumn<double>("snrDb");
        QTest::addColumn<double>("ser");
        QTest::addColumn<bool>("hasQuality");
        QTest::addColumn<QString>("report");
        QTest::newRow("no quality") << 5.0 << 0.1 << false << "RPT=\u2014 SER=\u2014";
        QTest::newRow("SER not measured") << -3.0 << -1.0 << true << "RPT=-30 SER=\u2014";
        QTest::newRow("0.4% rounds down") << 12.0 << 0.004 << true << "RPT=+A2 SER=0%";
        QTest::newRow("0.5% rounds up") << 12.0 << 0.005 << true << "RPT=+A2 SER=1%";
        QTest::newRow("ratio above one") << 12.0 << 1.7 << true << "RPT=+A2 SER=100%";
        QTest::newRow("no errors") << 0.0 << 0.0 << true << "RPT=+00 SER=0%";
    }

    void linkRowTexts()
    {
        QFETCH(double, snrDb);
        QFETCH(double, ser);
        QFETCH(bool, hasQuality);
        QFETCH(QString, report);
        // The link text comes from the first three integers alone, so it is the same in every row
        // whatever the quality.
        const PeerLinkTexts texts = peerLinkTexts(500, 2, 3, snrDb, ser, hasQuality);
        QCOMPARE(texts.report, report);
        QCOMPARE(texts.link, QStringLiteral("Ш=500 Р=2 Скор=×3"));
        QCOMPARE(texts.snrTip.isEmpty(), !hasQuality);
    }

    // The Russian default locale writes a decimal comma, but the tooltip must still show a point
    // and one decimal: -3.26 becomes -3.3. The previous locale is restored before the comparison,
    // so a failure cannot leave the default changed for later tests.
    void snrTooltipHasOneDecimalWhateverTheLocale()
    {
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::Russian));
        const QString tip = peerLinkTexts(0, 0, 0, -3.26, 0.0, true).snrTip;
        QLocale::setDefault(previous);
        QCOMPARE(tip, QStringLiteral("SNR = -3.3 dB"));
    }

    // A fresh card shows dashes and has no zone property at all. SNR and COORD get no field cell
    // on this card.
    void startsWithDashesAndNoZone()
    {
        AppSettings settings;
        PeerPanel panel(settings);
        QCOMPARE(label(&panel, "peerReplyStatus")->text(), kDash);
        QCOMPARE(label(&panel, "rptLabel")->text(), QStringLiteral("RPT=\u2014 SER=\u2014"));
        QVERIFY(!label(&panel, "rptLabel")->property("zone").isValid());
        QCOMPARE(label(&panel, "peerField_QTHLOC")->text(), kDash);
        QVERIFY(label(&panel, "peerField_SNR") == nullptr);
        QVERIFY(label(&panel, "peerField_COORD") == nullptr); // not on the correspondent card
    }

    // The injected clock lets the test move time by hand. 2.0 dB is coloured zone 6 at once, while
    // 6.0 dB needs a second update a full kZoneHoldMs later to reach zone 7. Losing quality drops
    // the zone and the tooltip, so the next value is coloured at once.
    void linkParamsColourByZoneThroughTheClock()
    {
        AppSettings settings;
        PeerPanel panel(settings);
        qint64 now = 1000;
        panel.setClock([&now] { return now; });
        QLabel *report = label(&panel, "rptLabel");
        QLabel *link = label(&panel, "linkLabel");

        panel.setLinkParams(500, 2, 3, 2.0, 0.01, true);
        QCOMPARE(report->property("zone").toString(), QStringLiteral("6"));
        QCOMPARE(link->toolTip(), QStringLiteral("SNR = 2.0 dB"));
        panel.setLinkParams(500, 2, 3, 6.0, 0.01, true);
        now += kZoneHoldMs;
        panel.setLinkParams(500, 2, 3, 6.0, 0.01, true);
        QCOMPARE(report->property("zone").toString(), QStringLiteral("7"));

        panel.setLinkParams(0, 0, 0, -999.0, -1.0, false);
        QVERIFY(!report->property("zone").isValid());
        QVERIFY(link->toolTip().isEmpty());
        QCOMPARE(report->text(), QStringLiteral("RPT=\u2014 SER=\u2014"));
        panel.setLinkParams(500, 2, 3, -6.0, 0.2, true); // forgotten zone: coloured at once
        QCOMPARE(report->property("zone").toString(), QStringLiteral("2"));
    }

    // The clock never moves, so the hold time can never pass. Zone 0 appearing right after the
    // switch shows that clearing the correspondent forgot the earlier zone 7.
    void newCorrespondentIsColouredAtOnce()
    {
        AppSettings settings;
        PeerPanel panel(settings);
        panel.setClock([] { return qint64(5000); });
        panel.setCorrespondent(QStringLiteral("R1ABC"));
        panel.setLinkParams(500, 2, 3, 8.0, 0.0, true);
        panel.setCorrespondent(QString());
        QVERIFY(!label(&panel, "rptLabel")->property("zone").isValid());
        QVERIFY(label(&panel, "peerCallsign")->isHidden());
        panel.setCorrespondent(QStringLiteral("UA9XYZ"));
        QVERIFY(!label(&panel, "peerCallsign")->isHidden());
        panel.setLinkParams(500, 2, 3, -10.0, 0.0, true);
        QCOMPARE(label(&panel, "rptLabel")->property("zone").toString(), QStringLiteral("0"));
    }

    // An empty value shows as empty rather than a dash, a field with no value shows a dash, and a
    // key with no cell is not shown. After rebuildFields, cells no longer sent to the
    // correspondent vanish, newly added ones start with a dash, and QTHLOC keeps KO85. An empty
    // field list resets the cells to dashes.
    void peerFieldsAndRebuildKeepShownValues()
    {
        AppSettings settings;
        PeerPanel panel(settings);
        panel.setPeerFields({{"QTHLOC", "KO85"}, {"NAME", ""}, {"UNKNOWN", "x"}});
        QCOMPARE(label(&panel, "peerField_QTHLOC")->text(), QStringLiteral("KO85"));
        QCOMPARE(label(&panel, "peerField_NAME")->text(), QString());
        QCOMPARE(label(&panel, "peerField_QTH")->text(), kDash);

        QList<ProfileField> fields = settings.profileFields();
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].key == "NAME")
                fields[i].toCorr = false;
            if (fields[i].key == "ALT")
                fields[i].toCorr = true;
            settings.setProfileField(i, fields[i]);
        }
        panel.rebuildFields();
        QVERIFY(label(&panel, "peerField_NAME") == nullptr);
        QCOMPARE(label(&panel, "peerField_ALT")->text(), kDash);
        QCOMPARE(label(&panel, "peerField_QTHLOC")->text(), QStringLiteral("KO85"));
        panel.setPeerFields({});
        QCOMPARE(label(&panel, "peerField_QTHLOC")->text(), kDash);
    }

    void correspondentTextsAreShownAsPlainText()
    {
        AppSettings settings;
        PeerPanel panel(settings);
        // Markup from the air must not become an image thousands of pixels wide.
        const QString markup = QStringLiteral("<img width=6000 height=6000>");
        panel.setPeerFields({{"QTH", markup}});
        panel.setCorrespondent(markup);
        panel.setSessionText(markup);
        // Each label must keep the raw text and a modest size hint; the name is the failure
        // message.
        for (const char *name : {"peerField_QTH", "peerCallsign", "peerSession"}) {
            QLabel *shown = label(&panel, name);
            QCOMPARE(shown->text(), markup);
            QVERIFY2(shown->sizeHint().width() < 1000, name);
            QVERIFY2(shown->sizeHint().height() < 1000, name);
        }
    }

    void longValueDoesNotWidenTheCard()
    {
        AppSettings settings;
        PeerPanel panel(settings);
        panel.show();
        const int before = panel.width();
        panel.setPeerFields({{"QTH", QString(3000, 'W')}});
        // Layout requests are handled through the event loop, so events are processed before the
        // width is checked.
        QCoreApplication::processEvents();
        QVERIFY(panel.sizeHint().width() < 2 * before);
        QCOMPARE(panel.width(), before);
    }

    // An empty reply status falls back to the dash rather than a blank label.
    void replyStatusEmptyShowsADash()
    {
        AppSettings settings;
        PeerPanel panel(settings);
        panel.setReplyStatus(QStringLiteral("+"));
        QCOMPARE(label(&panel, "peerReplyStatus")->text(), QStringLiteral("+"));
        panel.setReplyStatus(QString());
        QCOMPARE(label(&panel, "peerReplyStatus")->text(), kDash);
    }
};

MOVRA_WIDGET_TEST_MAIN(TestPeerPanel)
#include "test_peer_panel.moc"
