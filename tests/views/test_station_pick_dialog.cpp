// The station choice after login: preselection, creation mode and its checks, live
// normalisation, and no way out but a choice or "Log out".
#include "station_pick_dialog.h"
#include "widget_test_main.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using movra::StationPickDialog;

namespace {

QJsonArray twoStations()
{
    // The second station has no qthloc, so its item text ends with an empty locator after "· ".
    return QJsonArray{QJsonObject{{"station_id", "s1"}, {"name", "Home"}, {"callsign", "R1ABC"}, {"qthloc", "KO85"}},
                      QJsonObject{{"station_id", "s2"}, {"name", "Field"}, {"callsign", "R1ABC/P"}}};
}

QComboBox *selector(StationPickDialog &d) { return d.findChild<QComboBox *>(); }
// Line edits are taken by order: 0 the name, 1 the callsign, 2 the locator.
QLineEdit *field(StationPickDialog &d, int index) { return d.findChildren<QLineEdit *>().at(index); }
bool hintShown(StationPickDialog &d) { return !d.findChild<QLabel *>("hint")->isHidden(); }

} // namespace

class TestStationPickDialog : public QObject
{
    Q_OBJECT

private slots:
    void emptyAccountOffersCreationOnly()
    {
        StationPickDialog d(QJsonArray{}, QString());
        // With no stations, the only entry is the creation entry, and creation mode is on.
        QCOMPARE(selector(d)->count(), 1);
        QCOMPARE(selector(d)->itemText(0), QString::fromUtf8("Create new station…"));
        QVERIFY(d.isNewStation());
        QVERIFY(field(d, 0)->isEnabled());
        QVERIFY(hintShown(d));
        // In creation mode there is no station id yet.
        QCOMPARE(d.stationId(), QString());
    }

    void currentStationIsPreselected()
    {
        StationPickDialog d(twoStations(), "s2");
        // Index 1 is "Field", the station whose id is s2.
        QCOMPARE(selector(d)->currentIndex(), 1);
        QCOMPARE(selector(d)->itemText(1), QString::fromUtf8("Field · R1ABC/P · "));
        QVERIFY(!d.isNewStation());
        QVERIFY(!field(d, 0)->isEnabled());
        QVERIFY(!hintShown(d));
        QCOMPARE(d.stationId(), QString("s2"));

        StationPickDialog unknown(twoStations(), "S2"); // ids compare case-sensitively
        // An id that matches no station leaves the selector at index 0.
        QCOMPARE(selector(unknown)->currentIndex(), 0);
    }

    void stationWithoutIdOpensCreation()
    {
        // A station without a station_id cannot be chosen, so the dialog opens in creation mode.
        StationPickDialog d(QJsonArray{QJsonObject{{"name", "No id"}}}, QString());
        QVERIFY(d.isNewStation());
        QCOMPARE(d.stationId(), QString());
    }

    void fieldsAreNormalisedWhileTyping()
    {
        StationPickDialog d(QJsonArray{}, QString());
        QLineEdit *callsign = field(d, 1);
        // Lower-case letters are upper-cased as they are typed.
        QTest::keyClicks(callsign, "r3abc/p");
        QCOMPARE(callsign->text(), QString("R3ABC/P"));
        callsign->setCursorPosition(2);
        QTest::keyClicks(callsign, "k");
        QCOMPARE(callsign->text(), QString("R3KABC/P"));
        // A letter inserted mid-text leaves the cursor right after it, at 3, not at the end.
        QCOMPARE(callsign->cursorPosition(), 3);
        QLineEdit *locator = field(d, 2);
        // The leading digit is dropped and the rest upper-cased, giving KO85AA.
        QTest::keyClicks(locator, "1ko85aa");
        QCOMPARE(locator->text(), QString("KO85AA"));
        QCOMPARE(d.stationLocator(), QString("KO85AA"));
    }

    void creationIsCheckedBeforeAccepting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("callsign");
        QTest::addColumn<QString>("locator");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("valid") << "Home" << "R1ABC" << "KO85" << true;
        // A 64-character name is accepted and one of 65 is refused.
        QTest::newRow("64-character name") << QString(64, 'n') << "R1ABC" << "KO85" << true;
        QTest::newRow("65-character name") << QString(65, 'n') << "R1ABC" << "KO85" << false;
        // A name of only spaces is refused.
        QTest::newRow("no name") << "  " << "R1ABC" << "KO85" << false;
        // A three-character locator is refused.
        QTest::newRow("short locator") << "Home" << "R1ABC" << "KO8" << false;
        QTest::newRow("no callsign") << "Home" << "" << "KO85" << false;
    }

    void creationIsCheckedBeforeAccepting()
    {
        QFETCH(QString, name);
        QFETCH(QString, callsign);
        QFETCH(QString, locator);
        QFETCH(bool, accepted);
        StationPickDialog d(QJsonArray{}, QString());
        field(d, 0)->setText(name);
        field(d, 1)->setText(callsign);
        field(d, 2)->setText(locator);
        d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(d.result() == QDialog::Accepted, accepted);
        // An accepted name is returned trimmed; a refused one shows the hint.
        if (accepted)
            QCOMPARE(d.stationName(), name.trimmed());
        else
            QVERIFY(hintShown(d));
    }

    void onlyAChoiceOrLogOutEndsIt()
    {
        StationPickDialog d(twoStations(), QString());
        d.show();
        // Neither Escape nor close() hides the dialog.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        d.close();
        QVERIFY(d.isVisible());
        d.findChild<QPushButton *>("stationPickLogout")->click();
        QVERIFY(!d.isVisible());
        // Log-out hides the dialog as accepted, and isLogout marks it.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(d.isLogout());
    }
};

MOVRA_WIDGET_TEST_MAIN(TestStationPickDialog)
#include "test_station_pick_dialog.moc"
