// Texts from the air, the service, a file or the modem are shown as typed in every view: the
// message details, the message card, the QSO summary, the status values and their tooltips,
// the re-login error line and the template options tooltip never render a stranger's markup.
#include "app_settings.h"
#include "background_file_write.h"
#include "commands_tab.h"
#include "detail_dialog.h"
#include "markup_rows.h"
#include "messages_tab.h"
#include "qso_dialog.h"
#include "session_log.h"
#include "srv_reauth_dialog.h"
#include "status_tab.h"
#include "widget_test_main.h"

#include <QLabel>
#include <QListView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>

using movra::LogEntry;

using widget_test::Seen;
using widget_test::seenOnLabel;

namespace {

// Builds one log entry with fixed recipient, type and figures, so only the sender and text change
// between rows; the recipient R1ME reappears in the message card's expected string.
LogEntry entryWith(const QString &from, const QString &text)
{
    LogEntry e;
    e.ts = 1714564800; // 2024-05-01 12:00:00 UTC
    e.from = from;
    e.to = QStringLiteral("R1ME");
    e.text = text;
    e.type = QStringLiteral("text");
    e.band = 720;
    e.bits = 4;
    e.speed = 1;
    return e;
}

/* The labels below root that quote the typed text. */
QList<QLabel *> labelsQuoting(QWidget *root, const QString &typed)
{
    QList<QLabel *> found;
    // Collects every QLabel below root whose stored text contains the typed string; a label that
    // stored an escaped or rewritten copy is not found here.
    const QList<QLabel *> labels = root->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->text().contains(typed))
            found.append(label);
    }
    return found;
}

/* One label quoting the typed text, read as a person reads it; plain only when every label
 * that quotes it is plain. */
Seen seenOnLabels(QWidget *root, const QString &typed, const QString &expected)
{
    const QList<QLabel *> labels = labelsQuoting(root, typed);
    // Plain starts true only when at least one label quotes the text, so a view that drops or
    // rewrites the typed text fails the plain check instead of passing with nothing to inspect.
    Seen seen{QString(), expected, !labels.isEmpty()};
    for (QLabel *label : labels) {
        // Plain is and-ed over every quoting label, so one rich-text label among several fails the
        // row.
        seen.plain = seen.plain && label->textFormat() == Qt::PlainText;
        // Read becomes the expected text only if some quoting label, read through
        // widget_test::readOnLabel, shows it; otherwise it stays empty and the later comparison
        // fails.
        if (widget_test::readOnLabel(label).contains(expected))
            seen.read = expected;
    }
    return seen;
}

} // namespace

class TestPlainTexts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Maps each place name to a function that builds that view around the typed text and reports
    // what it shows; the keys also name the data rows.
    QHash<QString, std::function<Seen(const QString &)>> m_places;

    void addPlaces();

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points the data and config locations into the temporary directory before any view or
        // setting writes a file.
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        AppSettings::instance().setTimezone(QStringLiteral("UTC"));
        // Must run here, since outsideTextIsShownAsTyped_data builds its rows from
        // m_places.keys().
        addPlaces();
    }

    void cleanup()
    {
        // The sound device row sets purpose 1; resetting it after every row keeps later StatusTab
        // rows from building the debug rows.
        AppSettings::instance().setPurpose(0);
        // Waits up to 20 seconds for pending background writes, so a write started by one row
        // cannot land during the next row.
        QTRY_COMPARE_WITH_TIMEOUT(backgroundFileWritesInFlight(), 0, 20000);
    }

    // Rows are made by widget_test::addMarkupRows over every place name.
    void outsideTextIsShownAsTyped_data() { widget_test::addMarkupRows(m_places.keys()); }

    void outsideTextIsShownAsTyped()
    {
        QFETCH(QString, place);
        QFETCH(QString, typed);
        // Runs the place's builder on the row's typed text; both the plain format and the read
        // text must then hold.
        const Seen seen = m_places.value(place)(typed);
        QVERIFY2(seen.plain, "a label quoting the text reads it as markup");
        QCOMPARE(seen.read, seen.expected);
    }
};

void TestPlainTexts::addPlaces()
{
    m_places.insert("details text", [](const QString &typed) {
        DetailDialog dialog(entryWith(QStringLiteral("R2AA"), typed));
        return seenOnLabel(widget_test::find<QLabel>(&dialog, "detailText"), typed);
    });
    m_places.insert("details sender row", [](const QString &typed) {
        DetailDialog dialog(entryWith(typed, QStringLiteral("hello")));
        // The sender can be quoted by more than one label, so every label quoting it is checked.
        return seenOnLabels(&dialog, typed, typed);
    });
    m_places.insert("details metadata row", [](const QString &typed) {
        LogEntry entry = entryWith(QStringLiteral("R2AA"), QStringLiteral("hello"));
        // The typed text is both key and value, so a metadata name and its value are tested
        // together.
        entry.meta_fields.insert(typed, typed);
        DetailDialog dialog(entry);
        return seenOnLabels(&dialog, typed, typed);
    });
    m_places.insert("message card", [](const QString &typed) {
        MessagesTab tab;
        tab.addMessage(entryWith(typed, typed), false);
        auto *list = widget_test::find<QListView>(&tab, "messageList");
        // The card is read only after the single added message is made the current row.
        list->setCurrentIndex(list->model()->index(0, 0));
        QLabel *card = widget_test::find<QLabel>(&tab, "cardText");
        // For typed "<b>x</b>" the card must read "<b>x</b> → R1ME : <b>x</b>".
        const QString expected = typed + QStringLiteral(" \u2192 R1ME : ") + typed;
        const Seen seen = seenOnLabel(card, expected);
        // When the card contains the whole expected line, read is narrowed to it, so other card
        // text does not fail the comparison.
        return Seen{seen.read.contains(expected) ? expected : seen.read, expected, seen.plain};
    });
    m_places.insert("QSO summary", [this](const QString &typed) {
        // Removes the file left by an earlier row, so the log holds only this row's contact.
        QFile::remove(m_dir.filePath("sessions.json"));
        SessionLog log(m_dir.filePath("sessions.json"));
        log.startSession(typed);
        log.setStatus(typed, QStringLiteral("completed"));
        QsoDialog dialog(&log);
        QLabel *summary = widget_test::find<QLabel>(&dialog, "qsoSummary");
        const QString expected = QStringLiteral("CALL: ") + typed;
        const Seen seen = seenOnLabel(summary, expected);
        // Keeps the first 1 + n lines of the summary, n being the newlines in typed; for typed
        // "a\nb" that is "CALL: a" and "b", so a multi-line text is compared whole and the later
        // summary lines are dropped.
        return Seen{seen.read.section(QLatin1Char('\n'), 0, typed.count(QLatin1Char('\n'))),
                    expected, seen.plain};
    });
    m_places.insert("status version", [this](const QString &typed) {
        StatusTab tab(m_dir.filePath("dumps"), nullptr);
        DeviceStatus status;
        status.version = typed;
        tab.updateStatus(status);
        return seenOnLabels(&tab, typed, typed);
    });
    m_places.insert("status sound device tooltip", [this](const QString &typed) {
        AppSettings::instance().setPurpose(1); // the debug rows show the devices
        StatusTab tab(m_dir.filePath("dumps"), nullptr);
        DeviceStatus status;
        status.audioInput = typed;
        tab.updateStatus(status);
        const Seen onLabel = seenOnLabels(&tab, typed, typed);
        QString tip;
        for (QLabel *label : labelsQuoting(&tab, typed))
            tip = label->toolTip();
        // The tooltip's shown form is judged only once the label itself reads right; otherwise the
        // label's reading is returned, so a failure points at the label.
        return Seen{onLabel.read == typed ? widget_test::readAsShown(tip) : onLabel.read, typed,
                    onLabel.plain};
    });
    m_places.insert("re-login error", [](const QString &typed) {
        movra::SrvReauthDialog dialog(QStringLiteral("op1"));
        // For a code it does not know, loginErrorText gives "Login failed (%1).", which is why
        // that text is expected.
        dialog.setError(movra::SrvReauthDialog::loginErrorText(typed));
        return seenOnLabel(widget_test::find<QLabel>(&dialog, "srvReauthError"),
                           QStringLiteral("Login failed (%1).").arg(typed));
    });
    m_places.insert("template options tooltip", [](const QString &typed) {
        UserCommand command;
        command.name = QStringLiteral("CQ");
        command.dst = QStringLiteral("*");
        command.text = QStringLiteral("CQ");
        command.opts = typed;
        AppSettings::instance().setCommands({command});
        CommandsTab tab;
        QTableWidget *table = widget_test::find<QTableWidget>(&tab, "commandTable");
        // The options column is column 3 of the first and only command row.
        const QString tip = table->item(0, 3)->data(Qt::ToolTipRole).toString();
        // A tooltip has no text format to check, so plain is set true and only the shown reading
        // is compared.
        return Seen{widget_test::readAsShown(tip), typed, true};
    });
}

MOVRA_WIDGET_TEST_MAIN(TestPlainTexts)
#include "test_plain_texts.moc"
