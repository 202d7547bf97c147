// The air log on a fixture of ten entries: the filters and the correspondent picker, the badges
// and the reply index, the aborted mark, clicks, following the end, the journal limit (dropping
// the oldest rows, never rebuilding) and the export in both forms, including a target that
// cannot be written.
#include "air_log/air_log.h"
#include "air_log/air_log_model.h"
#include "air_log/air_log_rules.h"
#include "app_settings.h"
#include "movra_modem_blocks.h"
#include "scripted_prompts.h"
#include "widget_test_main.h"
#include "../support/file_size_limit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

using movra::LogEntry;

// Lets the data-driven tests hold a QList<qint64> column and QFETCH it.
Q_DECLARE_METATYPE(QList<qint64>)

namespace {

// Own callsign. fill sets it before adding entries, because the to-me background is decided when a
// row is built.
const QString kMe = QStringLiteral("R1ME");

// Ids differ only in their last byte; for example, idOf(4) is A0 01 02 03 04 05 06 04. This is the
// value the hex cases in replyReferenceFromHexNeedsEightBytes spell out.
movra::MessageId idOf(int n)
{
    return {0xA0, 1, 2, 3, 4, 5, 6, quint8(n)};
}

// Wraps a reference to id in a record the log reads from meta_raw. Failing to build it stops the
// whole run, since every badge case depends on it.
QByteArray refRecord(const movra::MessageId &id)
{
    uint8_t buffer[32];
    size_t used = 0;
    if (movra_modem_tlv_put_ref_id(buffer, &used, sizeof buffer, id.data()) != 0)
        qFatal("cannot build a reference record");
    return QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(used));
}

// Band 2500, bits 2 and speed 3 are what the export prints as W=2500 B=2 Spd=×3. An id is set only
// when idNumber is 0 or more.
LogEntry entry(qint64 ts, const QString &from, const QString &to, const QString &text,
               quint8 rawType = 0, int idNumber = -1)
{
    LogEntry e;
    e.ts = ts;
    e.from = from;
    e.to = to;
    e.text = text;
    e.type = QStringLiteral("text");
    e.raw_type = rawType;
    e.band = 2500;
    e.bits = 2;
    e.speed = 3;
    e.fec = 0;
    if (idNumber >= 0) {
        e.message_id = idOf(idNumber);
        e.has_message_id = true;
    }
    return e;
}

/* Ten entries: ts 1..10, each with its own id unless said. */
QList<LogEntry> fixture()
{
    QList<LogEntry> list;
    // Ten rows, one per case: to me, to "*", to a group, a request, the own positive reply to it,
    // a received mode command and its own copy, a binary between others, a lower-case service
    // sender without an id, and a measured entry to "$1".
    list << entry(1, "R2AA", kMe, "hello there", 0, 1);
    list << entry(2, "R3BB", "*", "CQ all", 0, 2);
    list << entry(3, "R4CC", "R#", "group call", 0, 3);
    LogEntry request = entry(4, "R2AA", kMe, "? P=T", 2, 4);
    request.type = QStringLiteral("query");
    request.awaits_reply = true;
    list << request;
    LogEntry positive = entry(5, kMe, "R2AA", "+", 2, 5);
    positive.type = QStringLiteral("ack");
    positive.dlg = 2;
    positive.outgoing = true;
    // The reply points at idOf(4), the request at ts 4; with dlg 2 that request turns Positive.
    positive.meta_raw = refRecord(idOf(4));
    list << positive;
    LogEntry mode = entry(6, "R3BB", kMe, "B 1200", 2, 6);
    mode.type = QStringLiteral("command");
    list << mode;
    LogEntry ownMode = mode;
    ownMode.ts = 7;
    ownMode.from = kMe;
    ownMode.to = "R3BB";
    ownMode.outgoing = true;
    ownMode.message_id = idOf(7);
    list << ownMode;
    list << entry(8, "R5DD", "R6EE", "binary blob", 1, 8);
    // The sender is lower-case so the filter tests can show that "from selected" upper-cases
    // senders while "from new" matches case exactly.
    LogEntry service = entry(9, "r7ff", kMe, "SERVICE note", 3);   // no id
    service.has_quality = true;
    service.snr_db = -7.5;
    // Negative ser shows as a dash in the table and as "—%" in the text export.
    service.ser = -1.0; // not measured
    list << service;
    LogEntry measured = entry(10, "R2AA", "$1", "quality ok", 0, 10);
    measured.has_quality = true;
    measured.snr_db = 3.0;
    measured.ser = 0.04;
    list << measured;
    return list;
}

// The picker menu's actions as the operator sees them when opening it.
QList<QAction *> openedPickerMenu(QToolButton *picker)
{
    // Popping the menu up and hiding it again shows the actions as the operator would meet them on
    // opening it; the test helpers then read those actions.
    QMenu *menu = picker->menu();
    menu->popup(picker->mapToGlobal(QPoint(0, 0)));
    const QList<QAction *> actions = menu->actions();
    menu->hide();
    return actions;
}

QList<qint64> shownTimes(const AirLog &log)
{
    // Rows are mapped back to entries through the shown From and Time texts, since the fixture
    // pairs each sender with a unique time. The first entry that matches is taken.
    auto *table = log.findChild<QTableView *>(QStringLiteral("airTable"));
    QList<qint64> times;
    // The rows are identified through the entries they show (sender and time are unique).
    auto *model = qobject_cast<AirLogModel *>(table->model());
    const QList<LogEntry> all = model->entries();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString text = model->index(row, int(AirLogColumn::From)).data().toString()
                             + model->index(row, int(AirLogColumn::Time)).data().toString();
        for (const LogEntry &e : all) {
            if (e.from + air_log::timeText(e.ts) == text) {
                times << e.ts;
                break;
            }
        }
    }
    return times;
}

QTableView *tableOf(const AirLog &log)
{
    return log.findChild<QTableView *>(QStringLiteral("airTable"));
}

QString cell(const AirLog &log, int row, AirLogColumn column, int role = Qt::DisplayRole)
{
    // Display text of one cell, or another role if one is given.
    return tableOf(log)->model()->index(row, int(column)).data(role).toString();
}

int badgeAt(const AirLog &log, int row)
{
    return tableOf(log)->model()->index(row, int(AirLogColumn::Badge))
        .data(AirLogModel::BadgeRole).toInt();
}

void clickCell(AirLog &log, int row, AirLogColumn column, bool twice = false)
{
    // Scrolls first so the cell is inside the viewport and its centre can be clicked.
    QTableView *table = tableOf(log);
    const QModelIndex index = table->model()->index(row, int(column));
    table->scrollTo(index);
    const QPoint at = table->visualRect(index).center();
    if (twice) {
        // A real double click: press and release, then the second press comes as a double click.
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    }
}

/* The rows' texts and badges, to compare a log with one built from scratch. */
QStringList rowsOf(const AirLog &log)
{
    // Each row becomes its cells joined by '|', followed by the badge number, so a log can be
    // compared with another built from scratch.
    QStringList rows;
    auto *model = tableOf(log)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < int(AirLogColumn::Count); ++column)
            cells << model->index(row, column).data().toString();
        cells << QString::number(badgeAt(log, row));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestAirLog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    void fill(AirLog &log)
    {
        // The callsign is set before the entries go in, so rows addressed to kMe get their
        // background.
        log.setMyCallsign(kMe);
        for (const LogEntry &e : fixture())
            log.addEntry(e);
    }

private slots:
    void initTestCase()
    {
        // Every export writes into this directory.
        QVERIFY(m_dir.isValid());
        // AppSettings is one shared instance. UTC makes ts 9 print as 00:00:09 in the export.
        AppSettings::instance().setTimezone(QStringLiteral("UTC"));
        AppSettings::instance().setCommandView(0);
    }

    // Runs before each test. Some tests lower the journal limit, and the shared settings would
    // otherwise keep their value.
    void init() { AppSettings::instance().setJournalLimit(5000); }

    void filtersGiveTheRowsShown_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<qint64>>("shown");
        using L = QList<qint64>;
        // Address filter 0 and type filter 0 with no search show all ten.
        QTest::newRow("all") << 0 << 0 << "" << L{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // To me (1, 4, 6, 9), to "*" (2), to "R#" (3) and to "$1" (10). Rows 5, 7 and 8 go to a
        // single other call.
        QTest::newRow("to me & group") << 1 << 0 << "" << L{1, 2, 3, 4, 6, 9, 10};
        QTest::newRow("to me only") << 2 << 0 << "" << L{1, 4, 6, 9};
        // R2AA sent 1, 4 and 10; "r7ff" (9) matches the selected R7FF once upper-cased.
        QTest::newRow("from selected (upper-cased sender)") << 3 << 0 << "" << L{1, 4, 9, 10};
        // R5DD (8) is new. The entry from "r7ff" does not match "r7FF" with case kept, so 9 stays
        // hidden.
        QTest::newRow("from new (exact case)") << 4 << 0 << "" << L{8};
        // The type filter follows raw_type: 0 text, 1 binary, 2 commands, 3 service.
        QTest::newRow("text class") << 0 << 1 << "" << L{1, 2, 3, 10};
        QTest::newRow("binary class") << 0 << 2 << "" << L{8};
        QTest::newRow("commands") << 0 << 3 << "" << L{4, 5, 6, 7};
        QTest::newRow("service") << 0 << 4 << "" << L{9};
        QTest::newRow("search ignores case") << 0 << 0 << "HELLO" << L{1};
        // The sender R3BB matches on 2 and 6. Row 7, sent to R3BB, is not found, so the recipient
        // is not searched.
        QTest::newRow("search finds the sender") << 0 << 0 << "r3b" << L{2, 6};
        // Without the space, "all" would also match "group call" (3); the leading space keeps only
        // "CQ all".
        QTest::newRow("search keeps spaces") << 0 << 0 << " all" << L{2};
        // The mode commands show a rendering of "B 1200" that still contains 1200, so the search
        // looks at the rendered text.
        QTest::newRow("search in the rendering") << 0 << 0 << "1200" << L{6, 7};
        QTest::newRow("to me, commands") << 2 << 3 << "" << L{4, 6};
        QTest::newRow("selected, text, search") << 3 << 1 << "ok" << L{10};
        QTest::newRow("nothing") << 2 << 2 << "" << L{};
    }

    void filtersGiveTheRowsShown()
    {
        QFETCH(int, address);
        QFETCH(int, type);
        QFETCH(QString, search);
        QFETCH(QList<qint64>, shown);
        AirLog log;
        fill(log);
        // Two selected calls and two new ones, set before the filters so every data row shares the
        // same state.
        log.setSelectedCorrespondents({QStringLiteral("R2AA"), QStringLiteral("R7FF")});
        log.setCorrespondentNew(QStringLiteral("R5DD"), true);
        log.setCorrespondentNew(QStringLiteral("r7FF"), true);
        log.findChild<QComboBox *>(QStringLiteral("airAddressFilter"))->setCurrentIndex(address);
        log.findChild<QComboBox *>(QStringLiteral("airTypeFilter"))->setCurrentIndex(type);
        // Typed key by key, as an operator would enter it.
        QTest::keyClicks(log.findChild<QLineEdit *>(QStringLiteral("airSearch")), search);
        QCOMPARE(shownTimes(log), shown);
        QList<qint64> exported;
        // The export takes the same filtered list, so it must match the rows on screen.
        for (const LogEntry &e : log.filteredEntries())
            exported << e.ts;
        QCOMPARE(exported, shown);
        // A hidden entry is still kept: with the filters back every row returns.
        log.findChild<QLineEdit *>(QStringLiteral("airSearch"))->clear();
        log.findChild<QComboBox *>(QStringLiteral("airAddressFilter"))->setCurrentIndex(0);
        log.findChild<QComboBox *>(QStringLiteral("airTypeFilter"))->setCurrentIndex(0);
        QCOMPARE(shownTimes(log).size(), 10);
    }

    void hintShowsWhenEveryRowIsHidden()
    {
        AirLog log;
        // The hint's visibility only counts once the widget is shown.
        log.resize(900, 400);
        log.show();
        auto *hint = log.findChild<QLabel *>(QStringLiteral("hint"));
        QVERIFY(hint->isVisible());
        fill(log);
        QVERIFY(!hint->isVisible());
        QTest::keyClicks(log.findChild<QLineEdit *>(QStringLiteral("airSearch")), "no such text");
        QVERIFY(hint->isVisible());
    }

    void badgesFollowTheirOrder_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("badge");
        QTest::addColumn<QString>("tip");
        // Row 3 is the request at ts 4. The own reply at ts 5 refers to it with dlg 2, which makes
        // it Positive.
        QTest::newRow("answered request shows POS") << 3 << int(AirBadgeKind::Positive) << "✓ ПОЗ";
        QTest::newRow("received mode command") << 5 << int(AirBadgeKind::Mode)
                                               << "Correspondent answer/report — apply the mode";
        // The own copy of a mode command carries no badge; only a received one does.
        QTest::newRow("own mode command: none") << 6 << int(AirBadgeKind::None) << "";
        QTest::newRow("plain text: none") << 0 << int(AirBadgeKind::None) << "";
    }

    void badgesFollowTheirOrder()
    {
        QFETCH(int, row);
        QFETCH(int, badge);
        QFETCH(QString, tip);
        AirLog log;
        fill(log);
        QCOMPARE(badgeAt(log, row), badge);
        QCOMPARE(cell(log, row, AirLogColumn::Badge, Qt::ToolTipRole), tip);
    }

    void requestTurnsFromReqToPosThenAbtWins()
    {
        AirLog log;
        const QList<LogEntry> all = fixture();
        // The request alone shows Request, and its reply status is a dash.
        log.addEntry(all.at(3));
        QCOMPARE(badgeAt(log, 0), int(AirBadgeKind::Request));
        QCOMPARE(log.replyStatusSymbol(all.at(3)), QStringLiteral("—"));
        LogEntry negative = all.at(4);
        // dlg 3 marks a negative reply.
        negative.dlg = 3;
        log.addEntry(negative);
        QCOMPARE(badgeAt(log, 0), int(AirBadgeKind::Negative));
        log.addEntry(all.at(4)); // a later reply overrides an earlier one
        QCOMPARE(badgeAt(log, 0), int(AirBadgeKind::Positive));
        QCOMPARE(log.replyStatusSymbol(all.at(3)), QStringLiteral("✓"));
        // An abort outranks any reply.
        log.markAborted(air_log::idBytes(idOf(4)));
        QCOMPARE(badgeAt(log, 0), int(AirBadgeKind::Aborted));
        QCOMPARE(cell(log, 0, AirLogColumn::Badge, Qt::ToolTipRole),
                 QStringLiteral("Transmission aborted"));
    }

    void replyReferenceFromHexNeedsEightBytes_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<int>("badge");
        // The hex of idOf(4). Both letter cases are accepted, but anything other than exactly
        // eight decoded bytes leaves the request waiting.
        QTest::newRow("8 bytes") << "a001020304050604" << int(AirBadgeKind::Positive);
        QTest::newRow("8 bytes, upper case") << "A001020304050604" << int(AirBadgeKind::Positive);
        QTest::newRow("7 bytes") << "a0010203040506" << int(AirBadgeKind::Request);
        QTest::newRow("9 bytes") << "a00102030405060400" << int(AirBadgeKind::Request);
        QTest::newRow("not hex") << "a0010203040506zz" << int(AirBadgeKind::Request);
    }

    void replyReferenceFromHexNeedsEightBytes()
    {
        QFETCH(QString, hex);
        QFETCH(int, badge);
        AirLog log;
        const QList<LogEntry> all = fixture();
        log.addEntry(all.at(3));
        LogEntry reply = all.at(4);
        // With meta_raw emptied, meta_fields is the only place the reference can come from.
        reply.meta_raw.clear();
        reply.meta_fields.insert(QStringLiteral("ref_message_id"), hex);
        log.addEntry(reply);
        QCOMPARE(badgeAt(log, 0), badge);
    }

    void markAbortedTakesTheFirstMatchOnly()
    {
        AirLog log;
        // Two entries share id 42, so markAborted has two candidates.
        LogEntry first = entry(1, "R2AA", kMe, "one", 0, 42);
        LogEntry second = entry(2, "R2AA", kMe, "two", 0, 42);
        log.addEntry(first);
        log.addEntry(second);
        // Seven bytes is not an id, so nothing is marked.
        log.markAborted(air_log::idBytes(idOf(42)).left(7)); // not 8 bytes: ignored
        QVERIFY(!log.entries().at(0).aborted);
        log.markAborted(air_log::idBytes(idOf(42)));
        QVERIFY(log.entries().at(0).aborted);
        QVERIFY(!log.entries().at(1).aborted);
        // Only the first entry with the id is marked; the second keeps no badge.
        QCOMPARE(badgeAt(log, 0), int(AirBadgeKind::Aborted));
        QCOMPARE(badgeAt(log, 1), int(AirBadgeKind::None));
        // Both rows map to the first entry.
        QCOMPARE(log.entryForRow(1)->text, QStringLiteral("one"));
    }

    void clicksOnBadgeAndInfoCellsEmitTheirSignals()
    {
        AirLog log;
        log.resize(1200, 500);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        const QList<LogEntry> all = fixture();
        // Rows 0, 1 and 2 hold the request, the mode command and the service entry without an id.
        log.addEntry(all.at(3)); // request
        log.addEntry(all.at(5)); // mode
        log.addEntry(all.at(8)); // no id
        QSignalSpy selected(&log, &AirLog::entrySelected);
        QSignalSpy query(&log, &AirLog::queryAnswerRequested);
        QSignalSpy mode(&log, &AirLog::modeRecommendRequested);
        QSignalSpy info(&log, &AirLog::messageSelected);
        QSignalSpy call(&log, &AirLog::correspondentSelected);

        // A badge click on a request selects the entry and asks for an answer to it, passing the
        // entry at ts 4.
        clickCell(log, 0, AirLogColumn::Badge);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(query.size(), 1);
        QCOMPARE(query.at(0).at(0).value<LogEntry>().ts, 4);
        // A badge click on a mode command asks for a mode recommendation instead.
        clickCell(log, 1, AirLogColumn::Badge);
        QCOMPARE(mode.size(), 1);
        QCOMPARE(mode.at(0).at(0).value<LogEntry>().ts, 6);
        clickCell(log, 1, AirLogColumn::Info);
        QCOMPARE(info.size(), 1);
        clickCell(log, 1, AirLogColumn::Text);
        // The three spies together now hold exactly three signals.
        QCOMPARE(selected.size() + mode.size() + info.size(), 3);

        // The service entry has no id, so neither an info click nor a double click on its sender
        // emits anything.
        clickCell(log, 2, AirLogColumn::Info); // maps to no entry
        clickCell(log, 2, AirLogColumn::From, true);
        QCOMPARE(info.size(), 1);
        QCOMPARE(call.size(), 0);

        selected.clear();
        // A double click on a sender names that correspondent and also selects the row.
        clickCell(log, 0, AirLogColumn::From, true);
        QCOMPARE(call.size(), 1);
        QCOMPARE(call.at(0).at(0).toString(), QStringLiteral("R2AA"));
        QVERIFY(!selected.isEmpty());
    }

    void qualityCellsShowDashes()
    {
        AirLog log;
        fill(log);
        // Entries without quality show dashes.
        QCOMPARE(cell(log, 0, AirLogColumn::Rpt), QStringLiteral("—"));
        QCOMPARE(cell(log, 0, AirLogColumn::Ser), QStringLiteral("—"));
        // ser is -1 here, meaning not measured, and it shows as a dash as well.
        QCOMPARE(cell(log, 8, AirLogColumn::Ser), QStringLiteral("—")); // measured nothing
        // ser 0.04 shows as 4%.
        QCOMPARE(cell(log, 9, AirLogColumn::Ser), QStringLiteral("4%"));
        LogEntry zero = entry(0, "R2AA", kMe, "x");
        log.addEntry(zero);
        // A time of 0 shows as a dash.
        QCOMPARE(cell(log, 10, AirLogColumn::Time), QStringLiteral("—"));
    }

    // A stored journal goes in at once: one model reset, no row-by-row signals, and the same
    // rows (badges included) and the newest entries up to the limit as one entry at a time.
    void storedJournalGoesInWithOneReset()
    {
        // 30 entries against a limit of 25: the first five must go.
        AppSettings::instance().setJournalLimit(25);
        QList<LogEntry> all;
        for (int i = 0; i < 3; ++i) {
            for (LogEntry e : fixture()) {
                // Shifts each copy by 100 so times stay distinct between copies.
                e.ts += 100 * i;
                all << e;
            }
        }
        AirLog oneByOne;
        oneByOne.setMyCallsign(kMe);
        for (const LogEntry &e : all)
            oneByOne.addEntry(e);

        AirLog bulk;
        bulk.setMyCallsign(kMe);
        auto *model = tableOf(bulk)->model();
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        // The whole list goes in at once: exactly one reset and no row signals.
        bulk.setEntries(all);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(bulk.entries().size(), 25);
        // all.size() − 25 = 5, so the oldest row kept is all[5], the ts 6 entry of the first copy.
        QCOMPARE(bulk.entries().first().ts, all.at(all.size() - 25).ts);
        // Badges come out the same as when replies arrive one entry at a time.
        QCOMPARE(rowsOf(bulk), rowsOf(oneByOne));
    }

    void journalLimitDropsTheOldestRowsWithoutRebuilding()
    {
        // 1300 entries against a limit of 100.
        AppSettings::instance().setJournalLimit(100);
        AirLog log;
        log.setMyCallsign(kMe);
        // The address filter is set before filling, so rows are added and dropped under an active
        // filter.
        log.findChild<QComboBox *>(QStringLiteral("airAddressFilter"))->setCurrentIndex(1);
        QList<LogEntry> all;
        for (int i = 0; i < 130; ++i) {
            for (LogEntry e : fixture()) {
                e.ts += 10 * i;
                if (e.has_message_id)
                    e.message_id[6] = quint8(i);
                all << e;
            }
        }
        auto *model = tableOf(log)->model();
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        for (const LogEntry &e : all)
            log.addEntry(e);
        // Dropping the oldest rows as new ones arrive never resets the model.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(log.entries().size(), 100);
        // The oldest 1200 entries are gone; the newest 100 remain.
        QCOMPARE(log.entries().first().ts, all.at(all.size() - 100).ts);
        QCOMPARE(log.entries().last().ts, all.last().ts);

        AirLog rebuilt;
        rebuilt.setMyCallsign(kMe);
        rebuilt.findChild<QComboBox *>(QStringLiteral("airAddressFilter"))->setCurrentIndex(1);
        // A log built in one step under the same filter must show the same rows.
        rebuilt.setEntries(all);
        QCOMPARE(rowsOf(log), rowsOf(rebuilt));
        const QStringList before = rowsOf(log);
        log.refresh();
        // refresh rebuilds the rows; it must not change what the appended rows already showed.
        QCOMPARE(rowsOf(log), before);
    }

    void exportWritesBothForms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QByteArray>("expected");
        // Keys come in alphabetical order. The command has no quality, so its snr_db and ser are
        // 0, and its speed is written as stored.
        const QByteArray json = R"({
    "air": [
        {
            "band": 2500,
            "bits": 2,
            "fec": 0,
            "from": "r7ff",
            "ser": -1,
            "snr_db": -7.5,
            "speed": 3,
            "text": "SERVICE note",
            "time": 9,
            "to": "R1ME",
            "type": "text"
        },
        {
            "band": 2500,
            "bits": 2,
            "fec": 0,
            "from": "R2AA",
            "ser": 0,
            "snr_db": 0,
            "speed": 7,
            "text": "B 1200",
            "time": 0,
            "to": "R1ME",
            "type": "command"
        }
    ]
}
)";
        // ts 9 prints as 00:00:09 in UTC, while ts 0 prints as a dash. snr_db −7.5 appears as
        // RPT=-75, and the command shows as "MODE: 1200".
        const QByteArray text = "00:00:09 r7ff -> R1ME : SERVICE note [W=2500 B=2 Spd=×3 RPT=-75 SER=—%]\n"
                                "— R2AA -> R1ME : MODE: 1200 [W=2500 B=2 Spd=×7 RPT=— SER=—%]\n";
        QTest::newRow("json") << "air.json" << "" << json;
        // The extension is compared without regard to case, and only the last extension counts:
        // "air.json.txt" is written as text.
        QTest::newRow("upper-case JSON") << "AIR.JSON" << "" << json;
        QTest::newRow("json then another extension") << "air.json.txt" << "" << text;
        QTest::newRow("text") << "air.txt" << "" << text;
        // Nothing matching gives an empty "air" array in JSON, or an empty text file.
        QTest::newRow("empty json") << "none.json" << "nothing matches" << QByteArray("{\n    \"air\": [\n    ]\n}\n");
        QTest::newRow("empty text") << "none.txt" << "nothing matches" << QByteArray();
    }

    void exportWritesBothForms()
    {
        QFETCH(QString, name);
        QFETCH(QString, search);
        QFETCH(QByteArray, expected);
        AirLog log;
        // The service entry (ts 9) and a command with no quality and time 0.
        log.addEntry(fixture().at(8));
        LogEntry command = entry(0, "R2AA", kMe, "B 1200", 2);
        command.type = QStringLiteral("command");
        command.speed = 7; // written as stored
        log.addEntry(command);
        QTest::keyClicks(log.findChild<QLineEdit *>(QStringLiteral("airSearch")), search);
        // The data tag becomes part of the file name, so each row writes its own file.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-') + "-" + name);
        ScriptedPrompts prompts;
        prompts.nextFile(path);
        QSignalSpy status(&log, &AirLog::statusMessage);
        // The file name comes from ScriptedPrompts, not a real dialog.
        log.exportLog();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), QString::fromUtf8(expected));
        // Success is reported once on the status line, with no message box.
        QCOMPARE(status.size(), 1);
        QVERIFY(prompts.boxes.isEmpty());
        QCOMPARE(prompts.files.at(0).caption, QStringLiteral("Export air log"));
        QCOMPARE(prompts.files.at(0).filter, QStringLiteral("Text (*.txt);;JSON (*.json)"));
    }

    void exportKeepsEachEntryOnOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // Line breaks are written as escapes, so each entry stays on one line of the file.
        QTest::newRow("line feed") << "first\nsecond" << "first\\nsecond";
        QTest::newRow("CR LF") << "first\r\nsecond" << "first\\r\\nsecond";
        QTest::newRow("carriage return") << "first\rsecond" << "first\\rsecond";
        QTest::newRow("line separator") << QString::fromUtf8("first\u2028second")
                                        << "first\\u2028second";
        QTest::newRow("paragraph separator") << QString::fromUtf8("first\u2029second")
                                             << "first\\u2029second";
        QTest::newRow("trailing break") << "first\n" << "first\\n";
    }

    void exportKeepsEachEntryOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        AirLog log;
        log.addEntry(entry(0, "R2AA", kMe, text));
        log.addEntry(entry(0, "R3BB", kMe, "after"));
        const QString path = m_dir.filePath(
            QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-') + "-lines.txt");
        ScriptedPrompts prompts;
        prompts.nextFile(path);
        log.exportLog();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Splitting on '\n' also gives an empty last element after the final newline.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(lines,
                 (QStringList{"— R2AA -> R1ME : " + written
                                  + " [W=2500 B=2 Spd=×3 RPT=— SER=—%]",
                              "— R3BB -> R1ME : after [W=2500 B=2 Spd=×3 RPT=— SER=—%]", ""}));
    }

    void exportThatCannotBeWrittenIsReportedAndLeavesTheOldFile()
    {
        AirLog log;
        // 200 entries with 50-character texts exceed the 4096-byte file size limit below.
        for (int i = 0; i < 200; ++i)
            log.addEntry(entry(1000 + i, "R2AA", kMe, QString(50, QLatin1Char('x'))));
        const QString folder = m_dir.filePath(QStringLiteral("full-disk"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/air.txt");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // The existing content must survive a failed export.
            old.write("old content\n");
        }
        ScriptedPrompts prompts;
        prompts.nextFile(path);
        QSignalSpy status(&log, &AirLog::statusMessage);
        // The export runs under a 4096-byte file size limit, so writing the file fails partway.
        movra::test::underFileSizeLimit(4096, [&] { log.exportLog(); return 0; });
        QCOMPARE(prompts.boxes.size(), 1);
        QCOMPARE(prompts.boxes.at(0).icon, QMessageBox::Warning);
        // The warning names the path that could not be written.
        QVERIFY2(prompts.boxes.at(0).text.contains(path), qPrintable(prompts.boxes.at(0).text));
        QCOMPARE(status.size(), 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old content\n"));
        // air.txt is the only file left in the folder after the failed export.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("air.txt")});

        // A folder that is not there cannot take a file at all.
        prompts.nextFile(m_dir.filePath(QStringLiteral("missing/air.json")));
        log.exportLog();
        QCOMPARE(prompts.boxes.size(), 2);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing/air.json"))));
    }

    void clearAsksFirst()
    {
        AirLog log;
        fill(log);
        QSignalSpy cleared(&log, &AirLog::clearRequested);
        ScriptedPrompts prompts;
        // The first click gets No, the second Yes.
        prompts.nextBox(QMessageBox::No);
        prompts.nextBox(QMessageBox::Yes);
        QTest::mouseClick(log.findChild<QPushButton *>(QStringLiteral("airClear")), Qt::LeftButton);
        // After No, nothing is requested.
        QCOMPARE(cleared.size(), 0);
        QTest::mouseClick(log.findChild<QPushButton *>(QStringLiteral("airClear")), Qt::LeftButton);
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(prompts.boxes.at(0).text, QStringLiteral("Clear the whole air log?"));
        // The click only requests clearing; clear() is what empties the table.
        log.clear();
        QCOMPARE(tableOf(log)->model()->rowCount(), 0);
        QVERIFY(log.entries().isEmpty());
    }

    void pickerFollowsTheAddressFilterAndItsMenu()
    {
        AirLog log;
        fill(log);
        auto *address = log.findChild<QComboBox *>(QStringLiteral("airAddressFilter"));
        auto *picker = log.findChild<QToolButton *>(QStringLiteral("airPicker"));
        // The picker is usable only with the "from selected" address filter.
        QVERIFY(!picker->isEnabled());
        address->setCurrentIndex(int(AirAddressFilter::FromSelected));
        QVERIFY(picker->isEnabled());
        log.setSelectedCorrespondents({QStringLiteral("R5DD"), QStringLiteral("R2AA"),
                                       QStringLiteral("r4cc")});
        QStringList menu;
        for (QAction *action : openedPickerMenu(picker)) {
            QVERIFY(action->isCheckable() && action->isChecked());
            menu << action->text();
        }
        // Sorted without regard to case, each call as given, and all checked.
        QCOMPARE(menu, (QStringList{"R2AA", "r4cc", "R5DD"}));
        // "r4cc" is kept in lower case, so it matches no upper-cased sender and row 3 stays
        // hidden.
        QCOMPARE(shownTimes(log), (QList<qint64>{1, 4, 8, 10}));
        // Unchecking R2AA hides 1, 4 and 10 but keeps R5DD's row 8.
        picker->menu()->actions().at(0)->setChecked(false); // R2AA
        QCOMPARE(shownTimes(log), (QList<qint64>{8}));
        picker->menu()->actions().at(0)->setChecked(true);
        QCOMPARE(shownTimes(log), (QList<qint64>{1, 4, 8, 10}));
        address->setCurrentIndex(int(AirAddressFilter::All));
        QVERIFY(!picker->isEnabled());
    }

    void aNewCorrespondentIsOneMoreMenuItem()
    {
        AirLog log;
        fill(log);
        log.findChild<QComboBox *>(QStringLiteral("airAddressFilter"))
            ->setCurrentIndex(int(AirAddressFilter::FromSelected));
        auto *picker = log.findChild<QToolButton *>(QStringLiteral("airPicker"));
        log.setSelectedCorrespondents({QStringLiteral("R5DD"), QStringLiteral("R2AA")});
        QList<QAction *> before = openedPickerMenu(picker);
        before.at(0)->setChecked(false); // R2AA
        QCOMPARE(shownTimes(log), (QList<qint64>{8}));

        // An added call is upper-cased, so R4CC now matches row 3.
        log.addSelectedCorrespondent(QStringLiteral("r4cc"));
        // "R5dd" names the R5DD already in the menu, so no second item appears.
        log.addSelectedCorrespondent(QStringLiteral("R5dd")); // already there
        const QList<QAction *> after = openedPickerMenu(picker);
        QStringList menu;
        for (QAction *action : after)
            menu << action->text() + (action->isChecked() ? "+" : "-");
        // The existing unchecked R2AA stays unchecked; the new call comes in checked.
        QCOMPARE(menu, (QStringList{"R2AA-", "R4CC+", "R5DD+"}));
        // The actions already there are the same objects: one was inserted, none rebuilt.
        QCOMPARE(after.at(0), before.at(0));
        QCOMPARE(after.at(2), before.at(1));
        // R4CC and R5DD are checked, giving rows 3 and 8.
        QCOMPARE(shownTimes(log), (QList<qint64>{3, 8}));

        // A replacement checks every callsign again and drops the ones gone.
        log.setSelectedCorrespondents({QStringLiteral("R2AA"), QStringLiteral("R7FF")});
        menu.clear();
        for (QAction *action : openedPickerMenu(picker))
            menu << action->text() + (action->isChecked() ? "+" : "-");
        QCOMPARE(menu, (QStringList{"R2AA+", "R7FF+"}));
    }

    void aLargeMenuIsSortedWithoutDuplicates()
    {
        AirLog log;
        QSet<QString> calls;
        QStringList expected;
        // R0000X to R2999X. Zero-padding to four digits makes text order match numeric order.
        for (int i = 0; i < 3000; ++i) {
            const QString call = QStringLiteral("R%1X").arg(2999 - i, 4, 10, QLatin1Char('0'));
            calls.insert(call);
            // Prepending the descending calls gives ascending order.
            expected.prepend(call);
        }
        log.setSelectedCorrespondents(calls);
        // R1500X is already present, so the menu keeps 3000 items.
        log.addSelectedCorrespondent(QStringLiteral("R1500X"));
        QStringList menu;
        for (QAction *action : openedPickerMenu(log.findChild<QToolButton *>(QStringLiteral("airPicker"))))
            menu << action->text();
        QCOMPARE(menu, expected);
    }

    void followsTheEndUntilScrolledUp()
    {
        AirLog log;
        // Sixty rows in a 300-pixel height make the table scroll.
        log.resize(900, 300);
        for (int i = 0; i < 60; ++i)
            log.addEntry(entry(100 + i, "R2AA", kMe, QStringLiteral("before %1").arg(i)));
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        QScrollBar *bar = tableOf(log)->verticalScrollBar();
        // The first show goes to the end once the layout is done.
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0 && bar->value() == bar->maximum(), 10000);
        log.addEntry(entry(200, "R2AA", kMe, "still following"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), 10000);
        // Scrolling away from the end stops the following.
        bar->setValue(0);
        log.addEntry(entry(201, "R2AA", kMe, "not followed"));
        // Lets any pending scroll run before checking that the view stayed put.
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 0);
        // Back at the end, following resumes.
        bar->setValue(bar->maximum());
        log.addEntry(entry(202, "R2AA", kMe, "followed again"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), 10000);
    }

    void toMeBackgroundIsFixedWhenTheRowIsBuilt()
    {
        AirLog log;
        log.setToMeBg(QColor(Qt::red));
        // Added while the own callsign is still unknown, so this row gets no background.
        log.addEntry(entry(1, "R2AA", kMe, "before the own callsign is known"));
        log.setMyCallsign(kMe);
        log.addEntry(entry(2, "R2AA", kMe, "to me"));
        log.addEntry(entry(3, "R2AA", "R3BB", "to another"));
        const auto background = [&](int row) {
            return tableOf(log)->model()->index(row, int(AirLogColumn::To))
                .data(Qt::BackgroundRole).value<QColor>();
        };
        QVERIFY(!background(0).isValid());
        QCOMPARE(background(1), QColor(Qt::red));
        QVERIFY(!background(2).isValid());
        log.setMyCallsign(QStringLiteral("R3BB"));
        // A new own callsign does not recolour rows that already exist.
        QCOMPARE(background(1), QColor(Qt::red)); // kept until rebuilt
        // Rebuilding applies the current callsign: R3BB's row turns red and kMe's loses its
        // colour.
        log.refresh();
        QVERIFY(!background(1).isValid());
        QCOMPARE(background(2), QColor(Qt::red));
    }

    void typeAndTextCellsExplainThemselves()
    {
        AirLog log;
        LogEntry awaiting = entry(1, "R2AA", kMe, "please answer", 0, 1);
        awaiting.awaits_reply = true;
        log.addEntry(awaiting);
        LogEntry command = entry(2, "R2AA", kMe, "B 1200", 2, 2);
        command.type = QStringLiteral("command");
        log.addEntry(command);
        auto *model = tableOf(log)->model();
        QCOMPARE(model->index(0, int(AirLogColumn::Type)).data(AirLogModel::TypeIconRole).toString(),
                 QStringLiteral(":/icons/reply-required.svg"));
        QCOMPARE(cell(log, 0, AirLogColumn::Type, Qt::ToolTipRole), QStringLiteral("Requires a reply"));
        // Text shown as is has no tooltip.
        QCOMPARE(cell(log, 0, AirLogColumn::Text, Qt::ToolTipRole), QString());
        QCOMPARE(model->index(1, int(AirLogColumn::Type)).data(AirLogModel::TypeIconRole).toString(),
                 QStringLiteral(":/icons/type-command.svg"));
        QCOMPARE(cell(log, 1, AirLogColumn::Type, Qt::ToolTipRole), QStringLiteral("command"));
        // A command shows a rendering in the cell and keeps the raw text in the tooltip.
        QVERIFY(cell(log, 1, AirLogColumn::Text) != QStringLiteral("B 1200"));
        QCOMPARE(cell(log, 1, AirLogColumn::Text, Qt::ToolTipRole), QStringLiteral("B 1200"));
        // The Time cell carries the entry's id bytes under Qt::UserRole.
        QCOMPARE(model->index(1, int(AirLogColumn::Time)).data(Qt::UserRole).toByteArray(),
                 air_log::idBytes(idOf(2)));
    }

    void doubleClickOnTheRecipientSelectsIt()
    {
        AirLog log;
        log.resize(1200, 500);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        log.addEntry(entry(1, "R2AA", "R3BB", "hello", 0, 1));
        QSignalSpy call(&log, &AirLog::correspondentSelected);
        QSignalSpy selected(&log, &AirLog::entrySelected);
        // A double click on the recipient names the recipient, not the sender.
        clickCell(log, 0, AirLogColumn::To, true);
        QCOMPARE(call.size(), 1);
        QCOMPARE(call.at(0).at(0).toString(), QStringLiteral("R3BB"));
        QVERIFY(!selected.isEmpty());
        selected.clear();
        // A double click on the text selects the row but names no correspondent.
        clickCell(log, 0, AirLogColumn::Text, true);
        QCOMPARE(call.size(), 1);
        QCOMPARE(selected.size(), 1);
        log.clearSelection();
        QVERIFY(!tableOf(log)->currentIndex().isValid());
        QVERIFY(tableOf(log)->selectionModel()->selectedIndexes().isEmpty());
    }

    void pairIconsFollowTheCorrespondentState()
    {
        // With no state for the call, the icon is the chained one.
        QCOMPARE(air_log::pairIconPath("R2AA", {}, {}), QStringLiteral(":/icons/corr-chained.svg"));
        // State 0 gives pair-none and state 2 gives pair-paired.
        QCOMPARE(air_log::pairIconPath("R2AA", {}, {{"R2AA", 0}}), QStringLiteral(":/icons/pair-none.svg"));
        QCOMPARE(air_log::pairIconPath("R2AA", {}, {{"R2AA", 2}}), QStringLiteral(":/icons/pair-paired.svg"));
        // A call in the first set gets the new icon even when it has a pair state.
        QCOMPARE(air_log::pairIconPath("R2AA", {"R2AA"}, {{"R2AA", 2}}), QStringLiteral(":/icons/corr-new.svg"));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestAirLog)
#include "test_air_log.moc"
