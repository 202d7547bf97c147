// The rows of the Correspondents page's table.
#include "correspondents_table_model.h"

CorrespondentsTableModel::CorrespondentsTableModel(const QStringList &headers,
                                                   const QString &actionText, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(headers)
    , m_actionText(actionText)
{
}

void CorrespondentsTableModel::setRows(QList<Row> rows)
{
    // The reset makes attached views drop their selection and ask again for every row and cell.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString CorrespondentsTableModel::callsignAt(int row) const
{
    // A negative or too large row gives an empty string instead of reading outside the list.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).callsign : QString();
}

int CorrespondentsTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no rows, so views never treat a row as having
    // children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CorrespondentsTableModel::columnCount(const QModelIndex &parent) const
{
    // The column count follows the titles given to the constructor; the page passes three.
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant CorrespondentsTableModel::data(const QModelIndex &index, int role) const
{
    // Only display text is answered, and the row is bounds-checked. An unknown column falls to the
    // default case.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    switch (index.column()) {
    case 0:
        return m_rows.at(index.row()).callsign;
    case 1:
        return m_rows.at(index.row()).linkWord;
    case 2:
        // Every row shows the same action text; on the page this column is drawn by the button
        // delegate.
        return m_actionText;
    default:
        return QVariant();
    }
}

QVariant CorrespondentsTableModel::headerData(int section, Qt::Orientation orientation,
                                              int role) const
{
    // Only horizontal titles exist; the page hides the vertical header anyway.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0
        || section >= m_headers.size())
        return QVariant();
    return m_headers.at(section);
}
