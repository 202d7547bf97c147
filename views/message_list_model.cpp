// The messages tab's rows: the row indexes and the placeholder; the lines come from message_card.
#include "message_list_model.h"

#include "app_settings.h"
#include "command_view.h"
#include "message_card.h"

#include <utility>

using movra::LogEntry;

MessageListModel::MessageListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// Only the placeholder occupies row 0 when no entry is shown; while entries are shown the text is
// merely stored, so no view needs telling.
void MessageListModel::setPlaceholderText(const QString &text)
{
    m_placeholderText = text;
    if (m_placeholderShown)
        emit dataChanged(index(0), index(0), {Qt::DisplayRole});
}

void MessageListModel::setRows(const QList<LogEntry> *entries, QList<int> indexes)
{
    // A whole reset, so a view's current index and selection are reset too; the placeholder is on
    // exactly when the new index list is empty.
    beginResetModel();
    m_entries = entries;
    m_indexes = std::move(indexes);
    m_placeholderShown = m_indexes.isEmpty();
    endResetModel();
}

void MessageListModel::appendRow(int index)
{
    // The placeholder leaves in its own removal first, so the new row is counted from zero: with
    // the placeholder shown m_indexes is empty and the entry becomes row 0.
    if (m_placeholderShown)
        removePlaceholder();
    const int row = int(m_indexes.size());
    beginInsertRows(QModelIndex(), row, row);
    m_indexes.append(index);
    endInsertRows();
}

int MessageListModel::dropOldest(int dropped)
{
    if (dropped <= 0)
        return 0;
    int gone = 0;
    // Counting stops at the first index not below dropped, so this relies on ascending indexes:
    // {1, 3, 5, 8} with dropped 4 removes two rows and keeps {1, 4}.
    while (gone < m_indexes.size() && m_indexes.at(gone) < dropped)
        ++gone;
    // The kept rows show the same entries as before, now at lower indexes: only the dropped
    // rows change for a view.
    if (gone > 0)
        beginRemoveRows(QModelIndex(), 0, gone - 1);
    m_indexes.remove(0, gone);
    // Shifted even when no row went: with dropped 2 and rows {5, 8} nothing is removed, yet the
    // rows must now name {3, 6}.
    for (int &entryIndex : m_indexes)
        entryIndex -= dropped;
    if (gone > 0)
        endRemoveRows();
    // Inserted only after the removal has ended; with the placeholder already shown m_indexes is
    // empty, gone stays 0 and nothing changes.
    if (gone > 0 && m_indexes.isEmpty())
        insertPlaceholder();
    return gone;
}

int MessageListModel::entryIndex(int row) const
{
    return !m_placeholderShown && row >= 0 && row < m_indexes.size() ? m_indexes.at(row) : -1;
}

const QList<int> &MessageListModel::entryIndexes() const
{
    return m_indexes;
}

QString MessageListModel::renderedText(const LogEntry &entry)
{
    return movra::CommandView::renderEntry(entry, AppSettings::instance().commandView());
}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_placeholderShown ? 1 : int(m_indexes.size());
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    if (m_placeholderShown)
        return m_placeholderText;
    const int entry = m_indexes.at(index.row());
    if (!m_entries || entry < 0 || entry >= m_entries->size())
        return QVariant();
    const LogEntry &shown = m_entries->at(entry);
    return message_card::listLine(shown, renderedText(shown));
}

Qt::ItemFlags MessageListModel::flags(const QModelIndex &index) const
{
    if (m_placeholderShown && index.isValid())
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index);
}

void MessageListModel::removePlaceholder()
{
    beginRemoveRows(QModelIndex(), 0, 0);
    m_placeholderShown = false;
    endRemoveRows();
}

void MessageListModel::insertPlaceholder()
{
    beginInsertRows(QModelIndex(), 0, 0);
    m_placeholderShown = true;
    endInsertRows();
}
