// The General page: the callsign rewritten as it is typed and marked when unusable, and the
// time-zone list.
#include "app_settings.h"
#include "general_page.h"
#include "general_page_rules.h"
#include "settings_dialog_hooks.h"
#include "widget_test_main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

class TestGeneralPage : public QObject
{
    Q_OBJECT

private slots:
    void typedCallsignIsRewritten_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lower case") << "ua3abc" << "UA3ABC";
        QTest::newRow("punctuation dropped") << "ua3-a b.c" << "UA3ABC";
        QTest::newRow("slash kept") << "ua3abc/p" << "UA3ABC/P";
        // Letters from a Russian keyboard layout are turned into the Latin letters on the same
        // keys.
        QTest::newRow("russian layout") << QString::fromUtf8("гф3фис") << "UA3ABC";
        // 40 typed characters are cut to the first 32, upper-cased.
        QTest::newRow("cut to 32") << QString(40, 'a') << QString(32, 'A');
    }

    void typedCallsignIsRewritten()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        AppSettings settings;
        GeneralPage page(settings, {});
        auto *edit = page.findChild<QLineEdit *>("callsignEdit");
        // Typed key by key, with the characters a Russian layout gives, too.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(edit->text(), shown);
    }

    void cursorStaysWhereTheOperatorTypes()
    {
        AppSettings settings;
        settings.setCallsign("UA3ABC");
        GeneralPage page(settings, {});
        auto *edit = page.findChild<QLineEdit *>("callsignEdit");
        // Position 3 is just after "UA3". The typed x lands there and the cursor moves to 4. A
        // dropped "-" changes neither the text nor the cursor.
        edit->setCursorPosition(3);
        QTest::keyClicks(edit, "x");
        QCOMPARE(edit->text(), QString("UA3XABC"));
        QCOMPARE(edit->cursorPosition(), 4);
        QTest::keyClicks(edit, "-");
        QCOMPARE(edit->text(), QString("UA3XABC"));
        QCOMPARE(edit->cursorPosition(), 4);
    }

    void dangerMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("danger");
        QTest::addColumn<bool>("refuses");
        // An empty callsign is marked but does not refuse saving. A too-short callsign or a
        // misplaced slash is marked and refuses.
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow("valid") << "UA3ABC" << false << false;
        QTest::newRow("stored lower case") << "ua3abc" << false << false;
        QTest::newRow("two characters") << "AB" << true << true;
        QTest::newRow("leading slash") << "/UA3ABC" << true << true;
        QTest::newRow("double slash") << "UA3//ABC" << true << true;
    }

    void dangerMark()
    {
        QFETCH(QString, text);
        QFETCH(bool, danger);
        QFETCH(bool, refuses);
        AppSettings settings;
        settings.setCallsign("UA3ABC");
        GeneralPage page(settings, {});
        auto *edit = page.findChild<QLineEdit *>("callsignEdit");
        // Text set by the program keeps its lower case; the mark depends only on validity.
        edit->setText(text); // set by the program: not rewritten, but judged
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->property("danger").toBool(), danger);
        QCOMPARE(page.saveRefusal().isEmpty(), !refuses);
    }

    void utcOffsets_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        // Offsets are given in minutes: -570 is minus 9 h 30, 330 is plus 5 h 30, and 840 is plus
        // 14 h.
        QTest::newRow("zero") << 0 << "UTC";
        QTest::newRow("minus half") << -570 << "UTC-09:30";
        QTest::newRow("plus half") << 330 << "UTC+05:30";
        QTest::newRow("fourteen") << 840 << "UTC+14:00";
    }

    void utcOffsets()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(formatUtcOffset(minutes), text);
    }

    void timeZoneBoxOffersAutoAndTheOffsetsInOrder()
    {
        AppSettings settings;
        GeneralPage page(settings, {});
        auto *box = page.findChild<QComboBox *>("timeZoneCombo");
        // 36 entries: "auto" at index 0, then 35 offsets in ascending order from UTC-12:00 to
        // UTC+14:00, with UTC at index 15.
        QCOMPARE(box->count(), 36);
        QCOMPARE(box->itemData(0).toString(), QString("auto"));
        QCOMPARE(box->itemText(1), QString("UTC-12:00"));
        QCOMPARE(box->itemText(4), QString("UTC-09:30"));
        QCOMPARE(box->itemText(15), QString("UTC"));
        QCOMPARE(box->itemText(35), QString("UTC+14:00"));
    }

    void tuneStepStaysInRange()
    {
        AppSettings settings;
        GeneralPage page(settings, {});
        auto *spin = page.findChild<QSpinBox *>("tuneStepSpin");
        // The spin's range is 1 to 1000000, so values outside it are clamped to the nearest end.
        spin->setValue(0);
        QCOMPARE(spin->value(), 1);
        spin->setValue(2000000);
        QCOMPARE(spin->value(), 1000000);
    }
};

MOVRA_WIDGET_TEST_MAIN(TestGeneralPage)
#include "test_general_page.moc"
