// The Radio page's band grid: six boxes a row, in the band plan's order.
#include "app_settings.h"
#include "radio_page.h"
#include "widget_test_main.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

class TestRadioPage : public QObject
{
    Q_OBJECT

private slots:
    void bandGridHasFiveRowsInPlanOrder()
    {
        AppSettings settings;
        RadioPage page(settings);
        auto *grid = page.findChild<QGridLayout *>();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 5);
        // Returns null for an empty cell or for a cell whose widget is not a check box.
        const auto boxAt = [grid](int row, int col) {
            QLayoutItem *item = grid->itemAtPosition(row, col);
            return item ? qobject_cast<QCheckBox *>(item->widget()) : nullptr;
        };
        QCOMPARE(boxAt(0, 0)->text(), QString("2200m"));
        QCOMPARE(boxAt(2, 3)->text(), QString("1.25m"));
        QCOMPARE(boxAt(4, 4)->text(), QString("1mm"));
        // The last row holds only five boxes, so cell (4,5) is empty.
        QVERIFY(!boxAt(4, 5));
    }

    void uncheckingEveryBandStoresAnEmptySet()
    {
        AppSettings settings;
        RadioPage page(settings);
        for (QCheckBox *box : page.findChildren<QCheckBox *>())
            box->setChecked(false);
        page.store(settings);
        // Every band id from 0 to 29 must read as disabled after store, so an all-unchecked grid
        // is saved as an empty set.
        for (int id = 0; id <= 29; ++id)
            QVERIFY(!settings.isBandEnabled(id));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestRadioPage)
#include "test_radio_page.moc"
