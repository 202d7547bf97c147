// AirLogModel: the air log's entries, oldest first, bounded by the journal limit, and the rows
// that pass the filters. A new entry costs the same at any journal size: the oldest entry and
// its row are dropped, the new row is appended and the reply and id indexes are kept up to
// date one entry at a time. Only a filter change rebuilds the rows.
#pragma once

#include "air_log_filter.h"
#include "air_log_types.h"
#include "log_entry.h"
#include "reply_index.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>

#include <deque>
#include <optional>

class AirLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    /* Roles beyond Qt's: what the badge and type cells draw. */
    enum Role {
        BadgeRole = Qt::UserRole + 1, // int: AirBadgeKind
        TypeIconRole,                 // QString: icon path of the type cell
    };

    /* An empty log. */
    explicit AirLogModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    /* Appends an entry; then drops the oldest while more than `limit` (> 0) remain. */
    void addEntry(const movra::LogEntry &entry, int limit);
    /* Replaces every entry (the newest `limit` of them when limit > 0) and rebuilds the rows,
     * in one model reset. */
    void setEntries(const QList<movra::LogEntry> &entries, int limit);
    /* Drops every entry and row. */
    void clear();
    /* Builds the rows again from the entries that pass the filter. */
    void rebuildRows();

    /* Marks the first entry with this 8-byte id aborted; false when none has it. */
    bool markAborted(const QByteArray &id);
    /* The first entry with the id of the row's entry; nothing for a row without an id. */
    const movra::LogEntry *entryForRow(int row) const;
    /* Every entry, oldest first. */
    QList<movra::LogEntry> entries() const;
    /* The entries that pass the filter as it is now, oldest first. */
    QList<movra::LogEntry> filteredEntries() const;
    /* The reply status of an entry (2, 3 or -1). */
    int replyStatus(const movra::LogEntry &entry) const { return m_replies.statusOf(entry); }

    /* The filter the next rebuild uses; the rows are not rebuilt. */
    air_log::AirLogFilter &filter() { return m_filter; }
    const air_log::AirLogFilter &filter() const { return m_filter; }

    /* Records a pairing state and redraws the sender's rows. */
    void setPairStatus(const QString &call, int status);
    /* Adds or removes a new correspondent and redraws the sender's rows. */
    void setCorrespondentNew(const QString &call, bool isNew);
    /* The background of rows built from now on that are addressed to the own callsign. */
    void setToMeBackground(const QColor &colour) { m_toMeBg = colour; }
    /* The font of the From and To cells. */
    void setCallFont(const QFont &font) { m_callFont = font; }

private:
    struct Slot
    {
        movra::LogEntry entry;
        // Fixed when the row is built: the look of a row changes only with a rebuild.
        std::optional<QColor> toBackground;
        // Made when first painted, since the time zone lookup and the rendering are not cheap.
        mutable QString timeText;
        mutable QString shownText; // the command-view rendering
    };

    const Slot &slotOfRow(int row) const;
    qint64 indexOfSeq(quint64 seq) const { return qint64(seq - m_firstSeq); }
    void indexNewest(const Slot &slot, quint64 seq);
    void dropOldest();
    /* The rows of the entries that pass the filter, without telling the views. */
    void fillRows();
    void buildRowLook(Slot &slot) const;
    void redrawRowsFrom(const QString &call, AirLogColumn column);
    QVariant displayText(const Slot &slot, AirLogColumn column) const;
    const QString &shownTextOf(const Slot &slot) const;
    QVariant toolTip(const Slot &slot, AirLogColumn column) const;

    QList<Slot> m_slots;
    quint64 m_firstSeq = 0;         // sequence number of m_slots.first()
    std::deque<quint64> m_visible;  // sequence numbers of the rows, in order
    air_log::ReplyIndex m_replies;
    // Entries holding each id; nearly always one, so a list, not a deque and its 512-byte block.
    QHash<air_log::MessageIdKey, QList<quint64>> m_idSeqs;
    air_log::AirLogFilter m_filter;
    QHash<QString, int> m_pairStates;
    QColor m_toMeBg{211, 219, 199};
    QFont m_callFont;
};
