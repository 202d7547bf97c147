// The "Messages" tab: received or sent messages as a searchable list, the card of the selected
// one, clearing one direction and exporting the shown messages.
#pragma once

#include "log_entry.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class MessageListModel;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QTabWidget;

class MessagesTab : public QWidget
{
    Q_OBJECT

public:
    /* Builds the empty tab showing the Inbox. */
    explicit MessagesTab(QWidget *parent = nullptr);

    /* Appends one entry to its direction (capped); redraws when that direction is shown. */
    void addMessage(const movra::LogEntry &entry, bool outgoing);
    /* Replaces both directions with the entries, each going by its own outgoing flag. */
    void setMessages(const QList<movra::LogEntry> &entries);
    /* Empties both directions and resets the card's text. */
    void clearAll();
    /* Marks the first entry with this 8-byte message id as aborted. */
    void markAborted(const QByteArray &messageId);
    /* Redraws (after a settings change) keeping the selected row. */
    void refreshKeepRow();

signals:
    /* The operator confirmed Clear; outgoing is true when the Outbox was shown. */
    void clearRequested(bool outgoing);
    /* A one-line report for the event log (the export's outcome). */
    void statusMessage(const QString &text);

private slots:
    void onDirChanged(int idx);
    void onSearchChanged(const QString &text);

private:
    void buildUi();
    void refresh();
    void confirmClear();
    void exportMessages();
    void reportExport(bool ok, const QString &shown, const QString &error);
    void onCurrentChanged(const QModelIndex &current);
    void showCard(int row);
    int currentRow() const;
    void selectRow(int row);
    QList<movra::LogEntry> &shownEntries();
    bool showingOutbox() const;
    bool shownBySearch(const movra::LogEntry &entry) const;
    void appendShownRow(int index);
    void dropShownRows(int dropped);
    int currentCap() const;

    QTabWidget *dirTabs = nullptr;
    QListView *messageList = nullptr;
    MessageListModel *rows = nullptr;
    QLineEdit *searchEdit = nullptr;
    QLabel *cardHeader = nullptr;
    QLabel *cardText = nullptr;
    QPushButton *exportButton = nullptr;
    QList<movra::LogEntry> inboxEntries;
    QList<movra::LogEntry> outboxEntries;
    bool outboxShown = false;
    // Set while the oldest rows go: the entries are capped before their rows, so a row the
    // selection moves to meanwhile is not yet the one it names.
    bool droppingRows = false;
};
