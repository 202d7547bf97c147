// The air log's model.
#include "air_log_model.h"

#include "air_log_rules.h"
#include "band_options.h"
#include "command_view.h"
#include "fec_table.h"
#include "plain_text.h"
#include "speed_codes.h"

#include <QCoreApplication>
#include <QIcon>

#include <algorithm>

using movra::LogEntry;

namespace {

// One function-local cache shared by every model; each path loads its icon once, and entries are
// never removed.
QIcon cachedIcon(const QString &path)
{
    static QHash<QString, QIcon> icons;
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.insert(path, QIcon(path));
    return *it;
}

} // namespace

AirLogModel::AirLogModel(QObject *parent) : QAbstractTableModel(parent) {}

// Only the entries that passed the filter count as rows; the table is flat, so any valid parent
// has no children.
int AirLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

int AirLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(AirLogColumn::Count);
}

// m_visible holds the sequence numbers of the shown entries in row order; indexOfSeq turns one
// into a position in m_slots. The row must be in range.
const AirLogModel::Slot &AirLogModel::slotOfRow(int row) const
{
    return m_slots.at(indexOfSeq(m_visible.at(size_t(row))));
}

// The To colour is copied when the row is built, so setToMeBg affects only rows built later. An
// empty own callsign colours nothing. Clearing the cached texts makes them render again on first
// use.
void AirLogModel::buildRowLook(Slot &slot) const
{
    const LogEntry &e = slot.entry;
    if (!m_filter.myCallsign.isEmpty() && e.to == m_filter.myCallsign)
        slot.toBackground = m_toMeBg;
    else
        slot.toBackground.reset();
    slot.timeText.clear();
    slot.shownText.clear();
}

// A null string marks text not yet rendered; it is rendered on first request in the filter's
// command view.
const QString &AirLogModel::shownTextOf(const Slot &slot) const
{
    if (slot.shownText.isNull())
        slot.shownText = movra::CommandView::renderEntry(slot.entry, m_filter.commandView);
    return slot.shownText;
}

// Sequence numbers are appended in arrival order, so each id's list runs oldest first and its
// front is the first entry carrying that id.
void AirLogModel::indexNewest(const Slot &slot, quint64 seq)
{
    m_replies.addNewest(slot.entry);
    if (slot.entry.has_message_id)
        m_idSeqs[air_log::MessageIdKey{slot.entry.message_id}].push_back(seq);
}

// Needs at least one slot. The oldest slot has sequence m_firstSeq, which is therefore the front
// of its id list. Its row is removed only if that row is shown. The slot goes last because oldest
// refers into it. Raising m_firstSeq keeps the sequence numbers of the remaining slots unchanged.
void AirLogModel::dropOldest()
{
    const LogEntry &oldest = m_slots.first().entry;
    m_replies.removeOldest(oldest);
    if (oldest.has_message_id) {
        const auto it = m_idSeqs.find(air_log::MessageIdKey{oldest.message_id});
        if (it != m_idSeqs.end()) {
            it->pop_front();
            if (it->empty())
                m_idSeqs.erase(it);
        }
    }
    if (!m_visible.empty() && m_visible.front() == m_firstSeq) {
        beginRemoveRows(QModelIndex(), 0, 0);
        m_visible.pop_front();
        endRemoveRows();
    }
    m_slots.removeFirst();
    ++m_firstSeq;
}

// The new sequence is m_firstSeq plus the slot count, e.g. 5 + 3 = 8. A limit of 0 or less means
// no cap. Trimming happens before the insert, so the row number below is taken after any removals.
void AirLogModel::addEntry(const LogEntry &entry, int limit)
{
    const quint64 seq = m_firstSeq + quint64(m_slots.size());
    m_slots.append(Slot{entry, std::nullopt, QString(), QString()});
    indexNewest(m_slots.last(), seq);
    while (limit > 0 && m_slots.size() > limit)
        dropOldest();
    // Entries whose dlg is 2 or 3 repaint the whole Badge column even when the new entry itself is
    // filtered out.
    if (entry.dlg == 2 || entry.dlg == 3) {
        // A reply can change the badge of any earlier row.
        const int rows = rowCount();
        if (rows > 0)
            emit dataChanged(index(0, int(AirLogColumn::Badge)),
                             index(rows - 1, int(AirLogColumn::Badge)));
    }
    // A filtered-out entry still keeps its slot, counts towards the limit and appears in
    // entries(), but it gets no row.
    if (!air_log::passesFilter(entry, m_filter))
        return;
    buildRowLook(m_slots.last());
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_visible.push_back(seq);
    endInsertRows();
}

// Only the newest limit entries are kept: with 1200 entries and a limit of 1000, first is 200, and
// slots take sequences 0 to 999.
void AirLogModel::setEntries(const QList<LogEntry> &entries, int limit)
{
    beginResetModel();
    m_slots.clear();
    m_visible.clear();
    m_replies.clear();
    m_idSeqs.clear();
    m_firstSeq = 0;
    const qsizetype first =
        limit > 0 ? std::max<qsizetype>(0, entries.size() - qsizetype(limit)) : 0;
    m_slots.reserve(entries.size() - first);
    for (qsizetype i = first; i < entries.size(); ++i) {
        m_slots.append(Slot{entries.at(i), std::nullopt, QString(), QString()});
        indexNewest(m_slots.last(), quint64(m_slots.size() - 1));
    }
    fillRows();
    endResetModel();
}

// m_firstSeq is kept, so the next entry takes sequence m_firstSeq and stays consistent with
// indexOfSeq. Pair states and filters survive.
void AirLogModel::clear()
{
    beginResetModel();
    m_slots.clear();
    m_visible.clear();
    m_replies.clear();
    m_idSeqs.clear();
    endResetModel();
}

void AirLogModel::rebuildRows()
{
    beginResetModel();
    fillRows();
    endResetModel();
}

// Slots are visited in order, so m_visible stays ascending, which markAborted's binary search
// relies on.
void AirLogModel::fillRows()
{
    m_visible.clear();
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        Slot &slot = m_slots[i];
        if (!air_log::passesFilter(slot.entry, m_filter))
            continue;
        buildRowLook(slot);
        m_visible.push_back(m_firstSeq + quint64(i));
    }
}

// Only ids of exactly sizeof(movra::MessageId) bytes are looked up. Only the first entry with the
// id is flagged, and the Badge cell of every shown row holding the id is repainted.
bool AirLogModel::markAborted(const QByteArray &id)
{
    if (id.size() != qsizetype(sizeof(movra::MessageId)))
        return false;
    air_log::MessageIdKey key;
    std::copy(id.cbegin(), id.cend(), key.id.begin());
    const auto it = m_idSeqs.constFind(key);
    if (it == m_idSeqs.cend() || it->empty())
        return false;
    const quint64 seq = it->front();
    m_slots[indexOfSeq(seq)].entry.aborted = true;
    // Every row carrying this id shows the first entry with it.
    for (quint64 holder : *it) {
        const auto row = std::lower_bound(m_visible.cbegin(), m_visible.cend(), holder);
        if (row != m_visible.cend() && *row == holder) {
            const QModelIndex cell = index(int(row - m_visible.cbegin()), int(AirLogColumn::Badge));
            emit dataChanged(cell, cell);
        }
    }
    return true;
}

// Returns the first entry sharing the row's id, or null for an out-of-range row or an entry
// without an id. The pointer points into m_slots and is valid only until the slots change.
const LogEntry *AirLogModel::entryForRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    const LogEntry &own = slotOfRow(row).entry;
    if (!own.has_message_id)
        return nullptr;
    const auto it = m_idSeqs.constFind(air_log::MessageIdKey{own.message_id});
    if (it == m_idSeqs.cend() || it->empty())
        return nullptr;
    return &m_slots.at(indexOfSeq(it->front())).entry;
}

QList<LogEntry> AirLogModel::entries() const
{
    QList<LogEntry> list;
    list.reserve(m_slots.size());
    for (const Slot &slot : m_slots)
        list.append(slot.entry);
    return list;
}

// Runs the filter again over all slots rather than reading m_visible; the result is oldest first.
QList<LogEntry> AirLogModel::filteredEntries() const
{
    QList<LogEntry> list;
    for (const Slot &slot : m_slots) {
        if (air_log::passesFilter(slot.entry, m_filter))
            list.append(slot.entry);
    }
    return list;
}

void AirLogModel::setPairStatus(const QString &call, int status)
{
    m_pairStates.insert(call, status);
    redrawRowsFrom(call, AirLogColumn::From);
}

// Only the From cells are repainted; under the FromNew filter, which rows are shown changes only
// at the next rebuild.
void AirLogModel::setCorrespondentNew(const QString &call, bool isNew)
{
    if (isNew)
        m_filter.newCalls.insert(call);
    else
        m_filter.newCalls.remove(call);
    redrawRowsFrom(call, AirLogColumn::From);
}

// Walks every shown row and compares senders case-sensitively, emitting one dataChanged per
// matching cell.
void AirLogModel::redrawRowsFrom(const QString &call, AirLogColumn column)
{
    for (int row = 0; row < rowCount(); ++row) {
        if (slotOfRow(row).entry.from == call) {
            const QModelIndex cell = index(row, int(column));
            emit dataChanged(cell, cell);
        }
    }
}

// The time text is cached lazily in the same way as the shown text. SER gets a "%" unless it is
// the dash placeholder, e.g. "12" becomes "12%".
QVariant AirLogModel::displayText(const Slot &slot, AirLogColumn column) const
{
    const LogEntry &e = slot.entry;
    switch (column) {
    case AirLogColumn::Time:
        if (slot.timeText.isNull())
            slot.timeText = air_log::timeText(e.ts);
        return slot.timeText;
    case AirLogColumn::From: return e.from;
    case AirLogColumn::To: return e.to;
    case AirLogColumn::Text: return shownTextOf(slot);
    case AirLogColumn::Speed: return speedMultiplierLabel(e.speed);
    case AirLogColumn::WidthBits: return formatBandOptionLabel(e.band, e.bits);
    case AirLogColumn::Fec: return fecNameAt(fecIndexOfCode(e.fec));
    case AirLogColumn::Rpt: return air_log::rptText(e);
    case AirLogColumn::Ser: {
        const QString number = air_log::serNumberText(e);
        return number == QStringLiteral("\u2014") ? number : number + QLatin1Char('%');
    }
    default: return QVariant();
    }
}

// The Text tooltip shows the raw text only when the rendering differs from it. The Badge tooltip
// follows the same badge choice as BadgeRole.
QVariant AirLogModel::toolTip(const Slot &slot, AirLogColumn column) const
{
    const LogEntry &e = slot.entry;
    switch (column) {
    case AirLogColumn::Text:
        return shownTextOf(slot) != e.text ? QVariant(plainToolTip(e.text)) : QVariant();
    case AirLogColumn::Type:
        if (e.awaits_reply && !air_log::isRequest(e))
            return air_log::shownText("Requires a reply");
        return plainToolTip(e.type);
    case AirLogColumn::Badge: {
        const int status = m_replies.statusOf(e);
        switch (air_log::badgeFor(e, status)) {
        case AirBadgeKind::Aborted:
            return QCoreApplication::translate("AirLog", "Transmission aborted");
        case AirBadgeKind::Positive:
        case AirBadgeKind::Negative: return air_log::replyStatusText(status);
        case AirBadgeKind::Request:
            return QCoreApplication::translate("AirLog",
                                               "Incoming query ? \u2014 answer with Report R");
        case AirBadgeKind::Mode:
            return QCoreApplication::translate("AirLog",
                                               "Correspondent answer/report \u2014 apply the mode");
        case AirBadgeKind::None: return QVariant();
        }
        return QVariant();
    }
    case AirLogColumn::Info: return air_log::shownText("Metadata and service fields");
    default: return QVariant();
    }
}

// Rows past rowCount() return an empty value. UserRole on the Time cell carries the message id
// bytes when the entry has one.
QVariant AirLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Slot &slot = slotOfRow(index.row());
    const LogEntry &e = slot.entry;
    const auto column = AirLogColumn(index.column());
    switch (role) {
    case Qt::DisplayRole: return displayText(slot, column);
    case Qt::ToolTipRole: return toolTip(slot, column);
    case Qt::UserRole:
        if (column == AirLogColumn::Time && e.has_message_id)
            return air_log::idBytes(e.message_id);
        return QVariant();
    case Qt::FontRole:
        if (column == AirLogColumn::From || column == AirLogColumn::To)
            return m_callFont;
        return QVariant();
    case Qt::DecorationRole:
        if (column == AirLogColumn::From)
            return cachedIcon(air_log::pairIconPath(e.from, m_filter.newCalls, m_pairStates));
        if (column == AirLogColumn::Info)
            return cachedIcon(QStringLiteral(":/icons/info.svg"));
        return QVariant();
    case Qt::BackgroundRole:
        if (column == AirLogColumn::To && slot.toBackground)
            return *slot.toBackground;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (column == AirLogColumn::Rpt || column == AirLogColumn::Ser)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    // The AirBadgeKind as an int, chosen from the entry and its reply status.
    case BadgeRole:
        return int(air_log::badgeFor(e, m_replies.statusOf(e)));
    case TypeIconRole:
        if (e.awaits_reply && !air_log::isRequest(e))
            return QStringLiteral(":/icons/reply-required.svg");
        return air_log::typeIconPath(e.type);
    default: return QVariant();
    }
}

// Vertical headers and any unlisted column, such as Time, Type, Badge or Info, get no title.
QVariant AirLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    const auto column = AirLogColumn(section);
    if (role == Qt::TextAlignmentRole
        && (column == AirLogColumn::Rpt || column == AirLogColumn::Ser))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (column) {
    case AirLogColumn::From: return air_log::shownText("From");
    case AirLogColumn::To: return air_log::shownText("To");
    case AirLogColumn::Text: return air_log::shownText("Text");
    case AirLogColumn::Speed: return air_log::shownText("Spd");
    case AirLogColumn::WidthBits: return air_log::shownText("W / B");
    case AirLogColumn::Fec: return air_log::shownText("FEC");
    case AirLogColumn::Rpt: return air_log::shownText("RPT");
    case AirLogColumn::Ser: return air_log::shownText("SER");
    default: return QString();
    }
}
