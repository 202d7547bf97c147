// CorrespondentsTableModel: the rows of the Correspondents page's table (callsign, link-state
// word, the Delete button's text) held as plain lists, so that tens of thousands of
// correspondents cost no object per cell and a refill is one reset.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class CorrespondentsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    /* One shown correspondent. */
    struct Row
    {
        QString callsign;
        QString linkWord;
    };

    /* headers: the three column titles; actionText: what each row's button shows. */
    CorrespondentsTableModel(const QStringList &headers, const QString &actionText,
                             QObject *parent = nullptr);

    /* Replaces every row, in the order given. */
    void setRows(QList<Row> rows);
    /* The callsign of a row; empty outside the rows. */
    QString callsignAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    /* The display text of a cell; nothing for other roles. */
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    QString m_actionText;
    QList<Row> m_rows;
};
