// The messages tab's widgets; what they show comes from message_list_model, message_card and
// messages_export.
#include "messages_tab.h"

#include "app_settings.h"
#include "background_file_write.h"
#include "display_time_zone.h"
#include "message_card.h"
#include "message_list_model.h"
#include "messages_export.h"
#include "snr_code.h"
#include "ui_prompts.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using movra::LogEntry;

namespace {
const QChar kEmDash(0x2014);
}

MessagesTab::MessagesTab(QWidget *parent)
    : QWidget(parent)
{
    buildUi();
}

void MessagesTab::buildUi()
{
    dirTabs = new QTabWidget(this);
    dirTabs->setObjectName(QStringLiteral("dirTabs"));
    dirTabs->addTab(new QWidget(dirTabs), tr("Inbox"));
    dirTabs->addTab(new QWidget(dirTabs), tr("Outbox"));
    // Only the tab bar is wanted: the pages stay empty and take no height.
    // Both direction names stay readable (never below the tab bar's own width, whatever the
    // theme's padding), and the empty pages take no height.
    dirTabs->setUsesScrollButtons(false); // else its size hint caps the tab bar at 200 px
    dirTabs->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    dirTabs->setMaximumHeight(dirTabs->tabBar()->sizeHint().height());
    connect(dirTabs, &QTabWidget::currentChanged, this, &MessagesTab::onDirChanged);

    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchEdit->setPlaceholderText(tr("Search by callsign / text..."));
    // Wide enough for its hint, which is longer in Russian.
    searchEdit->setMinimumWidth(searchEdit->fontMetrics().horizontalAdvance(searchEdit->placeholderText()) + 40);
    connect(searchEdit, &QLineEdit::textChanged, this, &MessagesTab::onSearchChanged);

    auto *clearButton = new QPushButton(tr("Clear"), this);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    connect(clearButton, &QPushButton::clicked, this, &MessagesTab::confirmClear);
    exportButton = new QPushButton(tr("Export"), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    connect(exportButton, &QPushButton::clicked, this, &MessagesTab::exportMessages);

    auto *topRow = new QHBoxLayout;
    topRow->addWidget(dirTabs, 1);
    topRow->addWidget(searchEdit, 0);
    topRow->addWidget(exportButton, 0);
    topRow->addWidget(clearButton, 0);

    rows = new MessageListModel(this);
    rows->setPlaceholderText(tr("No messages"));
    messageList = new QListView(this);
    messageList->setObjectName(QStringLiteral("messageList"));
    messageList->setAlternatingRowColors(true);
    // One row's size serves all (each is one line): a long list is laid out without rendering
    // every row.
    messageList->setUniformItemSizes(true);
    messageList->setModel(rows);
    connect(messageList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MessagesTab::onCurrentChanged);

    auto *card = new QGroupBox(tr("Message card"), this);
    auto *cardLayout = new QVBoxLayout(card);
    cardHeader = new QLabel(tr("W=— B=— Spd=— RPT=— SER=—"), card);
    cardHeader->setObjectName(QStringLiteral("cardHeader"));
    cardText = new QLabel(tr("Select a message in the list."), card);
    cardText->setObjectName(QStringLiteral("cardText"));
    cardText->setTextFormat(Qt::PlainText); // the message as it came over the air
    cardText->setWordWrap(true);
    cardText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cardText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cardLayout->addWidget(cardHeader, 0);
    cardLayout->addWidget(cardText, 1);

    auto *listColumn = new QVBoxLayout;
    listColumn->addLayout(topRow, 0);
    listColumn->addWidget(messageList, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addWidget(card, 1);

    refresh();
}

QList<LogEntry> &MessagesTab::shownEntries()
{
    return outboxShown ? outboxEntries : inboxEntries;
}

bool MessagesTab::showingOutbox() const
{
    return outboxShown;
}

bool MessagesTab::shownBySearch(const LogEntry &entry) const
{
    // An empty search lets every entry through: nothing to render for it.
    const QString search = searchEdit->text();
    return search.isEmpty()
           || message_card::matchesSearch(entry, MessageListModel::renderedText(entry), search);
}

int MessagesTab::currentRow() const
{
    return messageList->currentIndex().row();
}

void MessagesTab::selectRow(int row)
{
    messageList->setCurrentIndex(rows->index(row));
}

int MessagesTab::currentCap() const
{
    return message_card::messageListCap(AppSettings::instance().journalLimit());
}

void MessagesTab::addMessage(const LogEntry &entry, bool outgoing)
{
    QList<LogEntry> &target = outgoing ? outboxEntries : inboxEntries;
    target.append(entry);
    const qsizetype before = target.size();
    message_card::capMessageList(target, currentCap());
    if (outgoing != outboxShown)
        return;
    // The shown list grows by one row (and loses its oldest ones at the cap) rather than
    // being rebuilt, so a long list stays cheap to feed.
    dropShownRows(int(before - target.size()));
    appendShownRow(int(target.size() - 1));
}

void MessagesTab::dropShownRows(int dropped)
{
    const int selected = currentRow();
    droppingRows = true;
    const int gone = rows->dropOldest(dropped);
    droppingRows = false;
    // The selection moved to the oldest kept row; its card is drawn now that the rows agree
    // with the entries again.
    if (selected >= 0 && selected < gone)
        showCard(currentRow());
}

void MessagesTab::appendShownRow(int index)
{
    if (shownBySearch(shownEntries().at(index)))
        rows->appendRow(index);
}

void MessagesTab::setMessages(const QList<LogEntry> &entries)
{
    inboxEntries.clear();
    outboxEntries.clear();
    // Each direction's list is made once at its size rather than grown a journal long.
    const auto sent = std::count_if(entries.cbegin(), entries.cend(),
                                    [](const LogEntry &entry) { return entry.outgoing; });
    outboxEntries.reserve(sent);
    inboxEntries.reserve(entries.size() - sent);
    for (const LogEntry &entry : entries)
        (entry.outgoing ? outboxEntries : inboxEntries).append(entry);
    message_card::capMessageList(inboxEntries, currentCap());
    message_card::capMessageList(outboxEntries, currentCap());
    refresh();
}

void MessagesTab::clearAll()
{
    inboxEntries.clear();
    outboxEntries.clear();
    cardText->setText(tr("Select a message in the list."));
    refresh();
}

void MessagesTab::onDirChanged(int idx)
{
    outboxShown = idx != 0;
    refresh();
}

void MessagesTab::onSearchChanged(const QString &)
{
    refresh();
}

void MessagesTab::refresh()
{
    // The rows go in together: one reset of the list, not one insertion per row.
    const QList<LogEntry> &entries = shownEntries();
    QList<int> shown;
    for (int i = 0; i < entries.size(); ++i) {
        if (shownBySearch(entries.at(i)))
            shown.append(i);
    }
    rows->setRows(&entries, std::move(shown));
}

void MessagesTab::onCurrentChanged(const QModelIndex &current)
{
    if (!droppingRows)
        showCard(current.row());
}

void MessagesTab::showCard(int row)
{
    const int index = rows->entryIndex(row);
    if (index < 0 || index >= shownEntries().size())
        return;
    const LogEntry &entry = shownEntries().at(index);
    const QString rpt = entry.has_quality ? snrCodeText(snrToTenths(entry.snr_db)) : QString(kEmDash);
    // A ratio of -1 means the frame carried no measurement.
    const QString ser = entry.has_quality && entry.ser >= 0.0 ? QString::number(serPercent(entry.ser))
                                                               : QString(kEmDash);
    cardHeader->setText(tr("W=%1 B=%2 Spd=×%3 RPT=%4 SER=%5%")
                            .arg(QString::number(entry.band), QString::number(entry.bits),
                                 QString::number(entry.speed), rpt, ser));

    QString text = QStringLiteral("%1  %2  %3  dlg=%4\n")
                       .arg(fromEpochSecsInDisplayZone(entry.ts).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            showingOutbox() ? tr("outgoing") : tr("incoming"), entry.type,
                            message_card::dlgStateName(entry.dlg));
    if (entry.aborted)
        text += tr("Status: aborted") + QLatin1Char('\n');
    if (entry.has_message_id) {
        const QByteArray id(reinterpret_cast<const char *>(entry.message_id.data()), int(entry.message_id.size()));
        text += QStringLiteral("message_id: %1\n").arg(message_card::hexBytes(id));
    }
    text += QStringLiteral("text_format: %1\n").arg(message_card::textFormatName(entry.text_format));
    text += QStringLiteral("%1 \u2192 %2 : %3%4")
                .arg(entry.from, entry.to, MessageListModel::renderedText(entry),
                     message_card::metadataLines(entry.meta_raw));
    cardText->setText(text);
}

void MessagesTab::confirmClear()
{
    if (!ui_prompts::confirm(this, tr("Clear messages"), tr("Clear all messages in this direction?")))
        return;
    shownEntries().clear();
    emit clearRequested(showingOutbox());
    refresh();
}

void MessagesTab::markAborted(const QByteArray &messageId)
{
    if (messageId.size() != 8)
        return;
    for (QList<LogEntry> *list : {&outboxEntries, &inboxEntries}) {
        for (LogEntry &entry : *list) {
            const QByteArray id(reinterpret_cast<const char *>(entry.message_id.data()), 8);
            if (!entry.has_message_id || id != messageId)
                continue;
            entry.aborted = true;
            if (list == &shownEntries()) {
                const int row = currentRow();
                refresh();
                if (row >= 0 && row < rows->rowCount())
                    selectRow(row);
            }
            return;
        }
    }
}

void MessagesTab::refreshKeepRow()
{
    const int row = currentRow();
    refresh();
    if (rows->rowCount() > 0)
        selectRow(qBound(0, row, rows->rowCount() - 1));
}

void MessagesTab::exportMessages()
{
    const QString path = ui_prompts::saveFileName(this, tr("Export messages"), QString(),
                                                  tr("Text (*.txt);;JSON (*.json)"));
    if (path.isEmpty())
        return;
    QList<messages_export::Row> exported;
    for (int index : rows->entryIndexes()) {
        const LogEntry &entry = shownEntries().at(index);
        exported.append({entry.from, entry.to, entry.type, entry.text, MessageListModel::renderedText(entry)});
    }
    const QByteArray content = messages_export::wantsJson(path) ? messages_export::jsonForm(exported)
                                                                : messages_export::textForm(exported);
    const QString shown = QDir::toNativeSeparators(path);
    // One export at a time: two writers of one file would race for it.
    exportButton->setEnabled(false);
    replaceFileInBackground(this, path, content, [this, shown](bool ok, const QString &error) {
        exportButton->setEnabled(true);
        reportExport(ok, shown, error);
    });
}

void MessagesTab::reportExport(bool ok, const QString &shown, const QString &error)
{
    if (!ok) {
        const QString line = tr("Messages export failed: %1: %2").arg(shown, error);
        ui_prompts::warning(this, tr("Export messages"), line);
        emit statusMessage(line);
        return;
    }
    emit statusMessage(tr("Messages exported: %1").arg(shown));
}
