// The messages list's model: its placeholder row, the rows it removes when the oldest entries
// go, and lines rendered when read rather than kept.
#include "app_settings.h"
#include "message_list_model.h"
#include "widget_test_main.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using movra::LogEntry;

namespace {

// Builds a minimal text entry from R1ABC to ALL; line() renders the text the way the list shows
// such an entry.
LogEntry entry(const QString &text)
{
    LogEntry e;
    e.from = QStringLiteral("R1ABC");
    e.to = QStringLiteral("ALL");
    e.text = text;
    e.type = QStringLiteral("text");
    return e;
}

// Entries are named m0, m1 and so on, so each row's text tells which entry it shows.
QList<LogEntry> numberedEntries(int count)
{
    QList<LogEntry> entries;
    for (int i = 0; i < count; ++i)
        entries << entry(QString("m%1").arg(i));
    return entries;
}

QStringList texts(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.index(row, 0).data().toString();
    return rows;
}

QString line(const QString &text)
{
    return QStringLiteral("R1ABC \u2192 ALL : ") + text;
}

} // namespace

class TestMessageListModel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Points the XDG data and config homes into the temporary directory before any test uses the
    // settings.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    }

    // AppSettings is one shared instance, so the command view is reset before every test.
    // Otherwise a view set by one test would change the rows of the next.
    void init() { AppSettings::instance().setCommandView(0); }

    void placeholderRowStandsOnlyForAnEmptyList()
    {
        QList<LogEntry> entries = numberedEntries(1);
        MessageListModel model;
        model.setPlaceholderText("No messages");
        // The model keeps a pointer to entries plus a list of entry indexes to show. An empty
        // index list means only the placeholder row appears, neither selectable nor enabled, and
        // mapped to entry -1.
        model.setRows(&entries, {});
        QCOMPARE(texts(model), QStringList({"No messages"}));
        QCOMPARE(model.index(0, 0).flags(), Qt::NoItemFlags);
        QCOMPARE(model.entryIndex(0), -1);

        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // Appending to an empty list replaces the placeholder with one removal and one insertion,
        // not a reset.
        model.appendRow(0);
        QCOMPARE(texts(model), QStringList({line("m0")}));
        QVERIFY(model.index(0, 0).flags().testFlag(Qt::ItemIsSelectable));
        QVERIFY(model.index(0, 0).flags().testFlag(Qt::ItemIsEnabled));
        QCOMPARE(model.entryIndex(0), 0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), 1);

        // The caller removes the oldest entries first and then tells the model how many went, so
        // the model can shift its remaining indexes down.
        entries.removeFirst();
        model.dropOldest(1);
        QCOMPARE(texts(model), QStringList({"No messages"}));
        QCOMPARE(model.index(0, 0).flags(), Qt::NoItemFlags);
        QVERIFY(model.entryIndexes().isEmpty());
    }

    void droppingTheOldestRemovesOnlyTheirRows_data()
    {
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<int>("removedRows");
        QTest::addColumn<QStringList>("kept");
        // Five entries m0..m4; the search showed the rows "shown".
        QTest::newRow("one of all") << QList<int>{0, 1, 2, 3, 4} << 1 << 1
                                    << QStringList{line("m1"), line("m2"), line("m3"), line("m4")};
        QTest::newRow("three of all") << QList<int>{0, 1, 2, 3, 4} << 3 << 3 << QStringList{line("m3"), line("m4")};
        QTest::newRow("dropped ones not shown") << QList<int>{2, 3} << 2 << 0 << QStringList{line("m2"), line("m3")};
        // shown lists entry indexes. With {1, 3, 4} and 2 dropped, entry 1's row goes, and m3 and
        // m4 remain, now as entries 1 and 2.
        QTest::newRow("some dropped shown") << QList<int>{1, 3, 4} << 2 << 1 << QStringList{line("m3"), line("m4")};
        // Dropping every shown entry brings the placeholder back, still without a reset.
        QTest::newRow("every shown row") << QList<int>{0, 1} << 3 << 2 << QStringList{"No messages"};
        QTest::newRow("none") << QList<int>{0, 1} << 0 << 0 << QStringList{line("m0"), line("m1")};
    }

    void droppingTheOldestRemovesOnlyTheirRows()
    {
        QFETCH(QList<int>, shown);
        QFETCH(int, dropped);
        QFETCH(int, removedRows);
        QFETCH(QStringList, kept);
        QList<LogEntry> entries = numberedEntries(5);
        MessageListModel model;
        model.setPlaceholderText("No messages");
        model.setRows(&entries, shown);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        // dropOldest returns how many rows it removed. Those rows sit at the top, so one
        // rowsRemoved signal spanning 0 to removedRows-1 is expected.
        entries.remove(0, dropped);
        QCOMPARE(model.dropOldest(dropped), removedRows);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), removedRows > 0 ? 1 : 0);
        if (removedRows > 0) {
            QCOMPARE(removed.at(0).at(1).toInt(), 0);
            QCOMPARE(removed.at(0).at(2).toInt(), removedRows - 1);
        }
        QCOMPARE(texts(model), kept);
    }

    // No line is kept per row: a changed setting shows on the next read.
    void rowsRenderInTheViewSetWhenRead()
    {
        // With command view 0 a report entry is shown translated. After switching to view 1 the
        // raw text returns without any call to the model.
        QList<LogEntry> entries{entry("R SNR=-7.5;SER=0.02")};
        entries[0].type = QStringLiteral("report");
        entries[0].dlg = 1;
        MessageListModel model;
        model.setRows(&entries, {0});
        QCOMPARE(texts(model), QStringList({line("REPORT: -75, ERRORS: 2%")}));
        AppSettings::instance().setCommandView(1);
        QCOMPARE(texts(model), QStringList({line("R SNR=-7.5;SER=0.02")}));
    }

    // A row whose entry is gone shows nothing rather than reading past the list.
    void rowPastTheEntriesShowsNothing()
    {
        QList<LogEntry> entries = numberedEntries(2);
        MessageListModel model;
        model.setRows(&entries, {0, 1});
        // The model is not told of the clear, so it still reports two rows but returns an invalid
        // value for them.
        entries.clear();
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(!model.index(1, 0).data().isValid());
    }
};

MOVRA_WIDGET_TEST_MAIN(TestMessageListModel)
#include "test_message_list_model.moc"
