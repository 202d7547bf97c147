// The rows of the messages tab's list: indexes into the shown direction's entries, each row's
// line rendered only when a view asks for it, so no line is kept per message.
#pragma once

#include "log_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

class MessageListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    /* An empty model over no entries: its one row is the placeholder. */
    explicit MessageListModel(QObject *parent = nullptr);

    /* The text of the row shown when no entry is (not selectable). */
    void setPlaceholderText(const QString &text);

    /* Shows the entries at these indexes of entries, in order, as one reset. The list stays the
     * caller's and must outlive the rows; rows with an index outside it show nothing. */
    void setRows(const QList<movra::LogEntry> *entries, QList<int> indexes);

    /* Appends one row for the entry at this index (the placeholder row goes). */
    void appendRow(int index);

    /* The dropped oldest entries left the list: removes exactly their rows, moves the other
     * rows' indexes down by dropped and brings the placeholder back when no row is left.
     * Returns the number of rows removed. */
    int dropOldest(int dropped);

    /* The entry index of a row; -1 for the placeholder or a row outside the list. */
    int entryIndex(int row) const;

    /* The entry indexes of the shown rows, in order. */
    const QList<int> &entryIndexes() const;

    /* The entry's text as the list, the card and the export show it: in the "command_view"
     * setting's view. */
    static QString renderedText(const movra::LogEntry &entry);

    /* The shown entries' rows, or the one placeholder row. */
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    /* The row's line (rendered now, in the current setting's view) or the placeholder. */
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    /* None for the placeholder row, the usual ones for an entry's row. */
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void removePlaceholder();
    void insertPlaceholder();

    const QList<movra::LogEntry> *m_entries = nullptr;
    QList<int> m_indexes;
    QString m_placeholderText;
    bool m_placeholderShown = true;
};
