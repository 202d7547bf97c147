// The Correspondents page: adding and deleting act at once and reach the settings file; the
// table's order and link-state words.
#include "settings_dialog.h"
#include "support_settings_fixture.h"
#include "widget_test_main.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>

namespace {

// Collects the display text of one column, in the model's row order, which is the order the table
// shows.
QStringList column(const QTableView *table, int col)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts.append(table->model()->index(row, col).data().toString());
    return texts;
}

// Shows the dialog on the page that holds the table, as the operator would look at it.
void showTable(SettingsDialog &dialog, QTableView *table)
{
    // Takes the dialog's first QTabWidget and switches to the tab that contains the table. Without
    // that the table is hidden, so its cell rectangles and column widths would not be the ones on
    // screen.
    auto *tabs = dialog.findChild<QTabWidget *>();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->isAncestorOf(table))
            tabs->setCurrentIndex(i);
    }
    dialog.resize(1000, 660);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

// Where the Delete button of a row is on the table's viewport.
QPoint deleteButtonAt(const QTableView *table, int row)
{
    // Column 2 is the Actions column. A click at the centre of its cell lands on that row's Delete
    // button.
    return table->visualRect(table->model()->index(row, 2)).center();
}

QStringList fileList(const SettingsFixture &fixture)
{
    // Reads the correspondents list from the settings file on disk rather than from the in-memory
    // settings, so each check proves the change was written.
    return fixture.fileJson().value("correspondents").toVariant().toStringList();
}

} // namespace

class TestCorrespondentsPage : public QObject
{
    Q_OBJECT

private slots:
    void addedAtOnceNormalisedAndOnlyOnce()
    {
        SettingsFixture fixture;
        SettingsDialog dialog(fixture.settings, fixture.hooks());
        QSignalSpy changed(&dialog, &SettingsDialog::correspondentsChanged);
        auto *edit = dialog.findChild<QLineEdit *>("corrAddEdit");
        auto *table = dialog.findChild<QTableView *>("corrTable");

        // Spaces and lower case are typed. The file receives the trimmed, upper-cased callsign,
        // the field clears and the signal fires once.
        QTest::keyClicks(edit, " ua3abc ");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(fileList(fixture), QStringList{"UA3ABC"});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(column(table, 0), QStringList{"UA3ABC"});

        // A duplicate only clears the field.
        QTest::keyClicks(edit, "Ua3Abc");
        // The duplicate check ignores case, so "Ua3Abc" matches the stored UA3ABC and nothing is
        // added.
        dialog.findChild<QPushButton *>("corrAddButton")->click();
        QCOMPARE(edit->text(), QString());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(fileList(fixture), QStringList{"UA3ABC"});

        // Nothing usable: the field keeps its text.
        QTest::keyClicks(edit, "***");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), QString("***"));
        QCOMPARE(changed.count(), 1);

        // Cancel does not take it back.
        dialog.findChild<QPushButton *>("btnCancel")->click();
        QCOMPARE(fileList(fixture), QStringList{"UA3ABC"});
    }

    void tableSortedWithLinkStates()
    {
        SettingsFixture fixture;
        // Stored unsorted and in mixed case. The table shows each callsign as stored, sorted.
        fixture.settings.setCorrespondents({"dl1abc", "AA1AA", "bb2b"});
        SettingsDialog dialog(fixture.settings, fixture.hooks());
        auto *table = dialog.findChild<QTableView *>("corrTable");
        QCOMPARE(column(table, 0), (QStringList{"AA1AA", "bb2b", "dl1abc"}));
        // "—" is shown in the Link column until a link-state provider is set.
        QCOMPARE(column(table, 1), (QStringList{"—", "—", "—"}));
        QCOMPARE(column(table, 2), (QStringList{"Delete", "Delete", "Delete"}));
        QStringList headers;
        for (int col = 0; col < table->model()->columnCount(); ++col)
            headers << table->model()->headerData(col, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Callsign", "Link", "Actions"}));
        // The provider applies at once. Only the exact words "active" and "completed" appear; the
        // capitalised "Active" for bb2b is shown as "—".
        dialog.setLinkStateProvider([](const QString &call) {
            return call == "AA1AA" ? QString("active") : call == "bb2b" ? QString("Active") : QString("completed");
        });
        QCOMPARE(column(table, 1), (QStringList{"active", "—", "completed"}));
        // Sorting happens only in the table; the settings list keeps its stored order.
        QCOMPARE(fixture.settings.correspondents(), (QStringList{"dl1abc", "AA1AA", "bb2b"}));
    }

    void deleteActsAtOnce()
    {
        SettingsFixture fixture;
        fixture.settings.setCorrespondents({"UA3ABC", "DL1ABC", "R1XYZ"});
        SettingsDialog dialog(fixture.settings, fixture.hooks());
        QSignalSpy changed(&dialog, &SettingsDialog::correspondentsChanged);
        auto *table = dialog.findChild<QTableView *>("corrTable");
        showTable(dialog, table);

        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, deleteButtonAt(table, 0)); // DL1ABC sorts first
        QCOMPARE(changed.count(), 1);
        QCOMPARE(column(table, 0), (QStringList{"R1XYZ", "UA3ABC"}));
        // The file keeps the remaining callsigns in stored order while the table stays sorted.
        QCOMPARE(fileList(fixture), (QStringList{"UA3ABC", "R1XYZ"}));

        // Pressed on one button and released on another, like a push button: nothing happens.
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, deleteButtonAt(table, 0));
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, deleteButtonAt(table, 1));
        QCOMPARE(changed.count(), 1);
        // A click beside the buttons is no Delete either.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(1, 0)).center());
        QCOMPARE(changed.count(), 1);

        // Space on the current Delete cell is its click too.
        table->setCurrentIndex(table->model()->index(1, 2));
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(column(table, 0), QStringList{"R1XYZ"});
        QCOMPARE(fileList(fixture), QStringList{"R1XYZ"});
    }

    void deleteButtonsStayButtonSized()
    {
        SettingsFixture fixture;
        fixture.settings.setCorrespondents({"UA3ABC", "DL1ABC"});
        SettingsDialog dialog(fixture.settings, fixture.hooks());
        auto *table = dialog.findChild<QTableView *>("corrTable");
        showTable(dialog, table);
        // A style option taken from the table gives the Delete delegate's natural size for a
        // button cell.
        QStyleOptionViewItem option;
        option.initFrom(table);
        const QModelIndex cell = table->model()->index(0, 2);
        const QSize button = table->itemDelegateForIndex(cell)->sizeHint(option, cell);
        // The Actions column must be at least one button wide but narrower than two. It must not
        // stretch to fill the spare width; the failure message prints the actual width.
        QVERIFY2(table->columnWidth(2) < 2 * button.width(), qPrintable(QString::number(table->columnWidth(2))));
        QVERIFY(table->columnWidth(2) >= button.width());
    }
};

MOVRA_WIDGET_TEST_MAIN(TestCorrespondentsPage)
#include "test_correspondents_page.moc"
