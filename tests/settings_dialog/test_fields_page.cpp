// The Fields page: one row per profile field, the measured fields' card flags locked.
#include "app_settings.h"
#include "fields_page.h"
#include "widget_test_main.h"

#include <QCheckBox>
#include <QTableWidget>

class TestFieldsPage : public QObject
{
    Q_OBJECT

private slots:
    void measuredFieldsCannotGoOnCards()
    {
        AppSettings settings;
        settings.resetFields();
        FieldsPage page(settings);
        auto *table = page.findChild<QTableWidget *>("fieldsTable");
        // One row per profile field, in the same order as settings.profileFields().
        QCOMPARE(table->rowCount(), settings.profileFields().size());
        for (int row = 0; row < table->rowCount(); ++row) {
            const QString key = table->item(row, 0)->text();
            QCOMPARE(key, settings.profileFields().at(row).key);
            // SNR and SER are the measured fields. Only their first two flag columns (1 and 2) are
            // disabled; every other box stays enabled.
            const bool measured = key == "SNR" || key == "SER";
            for (int col = 1; col <= 5; ++col) {
                auto *box = qobject_cast<QCheckBox *>(table->cellWidget(row, col));
                QCOMPARE(box->isEnabled(), !(measured && col <= 2));
                // Columns 1 to 5 map to flags 0 to 4, and each box carries its field's row index,
                // which ties a box to its field without looking at its position.
                QCOMPARE(box->property("fieldIdx").toInt(), row);
                QCOMPARE(box->property("flag").toInt(), col - 1);
            }
        }
    }

    void toggledBoxesGoBackOnLoad()
    {
        AppSettings settings;
        settings.resetFields();
        FieldsPage page(settings);
        auto *table = page.findChild<QTableWidget *>("fieldsTable");
        // Row 0, column 3 is the first field's flag 2.
        auto *box = qobject_cast<QCheckBox *>(table->cellWidget(0, 3));
        const bool stored = box->isChecked();
        box->setChecked(!stored);
        // load puts back the stored state, discarding a toggle that was never stored.
        page.load(settings);
        QCOMPARE(box->isChecked(), stored);
    }

    void clickInTheMiddleOfAFlagCellTogglesItsBox()
    {
        AppSettings settings;
        settings.resetFields();
        FieldsPage page(settings);
        page.resize(700, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *table = page.findChild<QTableWidget *>("fieldsTable");
        for (int col = 3; col <= 5; ++col) {
            auto *box = qobject_cast<QCheckBox *>(table->cellWidget(0, col));
            QVERIFY(box->isEnabled());
            const bool before = box->isChecked();
            // The click goes to the centre of the box itself, which must toggle it in each of
            // columns 3 to 5.
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
            QCOMPARE(box->isChecked(), !before);
        }
    }

    void keyColumnTakesTheSpareWidth()
    {
        AppSettings settings;
        settings.resetFields();
        FieldsPage page(settings);
        page.resize(900, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *table = page.findChild<QTableWidget *>("fieldsTable");
        // At 900 pixels wide, the key column must be wider than each of the five flag columns.
        for (int col = 1; col <= 5; ++col)
            QVERIFY2(table->columnWidth(col) < table->columnWidth(0), qPrintable(QString::number(col)));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestFieldsPage)
#include "test_fields_page.moc"
