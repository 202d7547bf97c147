// The Correspondents page: adding and deleting act at once and reach the settings file; the
// table's order and link-state words.
#include "settings_dialog.h"
#include "support_settings_fixture.h"
#include "widget_test_main.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

namespace {

QStringList column(const QTableWidget *table, int col)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts.append(table->item(row, col)->text());
    return texts;
}

QStringList fileList(const SettingsFixture &fixture)
{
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
        auto *table = dialog.findChild<QTableWidget *>("corrTable");

        QTest::keyClicks(edit, " ua3abc ");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(fileList(fixture), QStringList{"UA3ABC"});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(column(table, 0), QStringList{"UA3ABC"});

        // A duplicate only clears the field.
        QTest::keyClicks(edit, "Ua3Abc");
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
        fixture.settings.setCorrespondents({"dl1abc", "AA1AA", "bb2b"});
        SettingsDialog dialog(fixture.settings, fixture.hooks());
        auto *table = dialog.findChild<QTableWidget *>("corrTable");
        QCOMPARE(column(table, 0), (QStringList{"AA1AA", "bb2b", "dl1abc"}));
        QCOMPARE(column(table, 1), (QStringList{"—", "—", "—"}));
        dialog.setLinkStateProvider([](const QString &call) {
            return call == "AA1AA" ? QString("active") : call == "bb2b" ? QString("Active") : QString("completed");
        });
        QCOMPARE(column(table, 1), (QStringList{"active", "—", "completed"}));
        QCOMPARE(fixture.settings.correspondents(), (QStringList{"dl1abc", "AA1AA", "bb2b"}));
    }

    void deleteActsAtOnce()
    {
        SettingsFixture fixture;
        fixture.settings.setCorrespondents({"UA3ABC", "DL1ABC"});
        SettingsDialog dialog(fixture.settings, fixture.hooks());
        QSignalSpy changed(&dialog, &SettingsDialog::correspondentsChanged);
        auto *table = dialog.findChild<QTableWidget *>("corrTable");
        qobject_cast<QPushButton *>(table->cellWidget(0, 2))->click(); // DL1ABC sorts first
        QCOMPARE(changed.count(), 1);
        QCOMPARE(column(table, 0), QStringList{"UA3ABC"});
        QCOMPARE(fileList(fixture), QStringList{"UA3ABC"});
        // The released buttons go only after their click has been handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(table->rowCount(), 1);
    }

    void deleteButtonsStayButtonSized()
    {
        SettingsFixture fixture;
        fixture.settings.setCorrespondents({"UA3ABC", "DL1ABC"});
        SettingsDialog dialog(fixture.settings, fixture.hooks());
        auto *table = dialog.findChild<QTableWidget *>("corrTable");
        auto *tabs = dialog.findChild<QTabWidget *>();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(table))
                tabs->setCurrentIndex(i);
        }
        dialog.resize(1000, 660);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *remove = qobject_cast<QPushButton *>(table->cellWidget(0, 2));
        QVERIFY2(remove->width() < 2 * remove->sizeHint().width(), qPrintable(QString::number(remove->width())));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestCorrespondentsPage)
#include "test_correspondents_page.moc"
