// The air log widget: builds the strip and the table, forwards clicks, follows the end.
#include "air_log.h"

#include "air_badge.h"
#include "air_log_model.h"
#include "air_log_rules.h"
#include "app_settings.h"
#include "band_options.h"
#include "fec_table.h"
#include "ui_prompts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using movra::LogEntry;

namespace {

QFont monospaceLike(const QFont &base)
{
    // Uses the system fixed-pitch family at the base font's size. It keeps the size in pixels when
    // the base is pixel-sized and in points otherwise, because pixelSize is -1 for a point-sized
    // font.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (base.pixelSize() > 0)
        font.setPixelSize(base.pixelSize());
    else
        font.setPointSizeF(base.pointSizeF());
    return font;
}

} // namespace

AirLog::AirLog(QWidget *parent) : QWidget(parent)
{
    buildUi();
}

void AirLog::buildUi()
{
    // The model comes first because buildTable binds the table to it. The filter is read last,
    // once the strip's combos and search field exist.
    m_model = new AirLogModel(this);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(buildFilterStrip());
    buildTable();
    outer->addWidget(m_table, 1);
    readSettingsIntoFilter();
}

QWidget *AirLog::buildFilterStrip()
{
    auto *strip = new QWidget(this);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);

    m_addressFilter = new QComboBox(strip);
    m_addressFilter->setObjectName(QStringLiteral("airAddressFilter"));
    // The item order must match AirAddressFilter, because readSettingsIntoFilter and the change
    // handler use the index as that enum.
    for (const char *item : {"all", "to me & group", "to me only", "from selected", "from new"})
        m_addressFilter->addItem(air_log::shownText(item));
    m_pickerButton = new QToolButton(strip);
    m_pickerButton->setObjectName(QStringLiteral("airPicker"));
    m_pickerButton->setText(air_log::shownText("from selected"));
    m_pickerButton->setPopupMode(QToolButton::InstantPopup);
    m_pickerMenu = new QMenu(m_pickerButton);
    m_pickerButton->setMenu(m_pickerMenu);
    connect(m_pickerMenu, &QMenu::aboutToShow, this, &AirLog::syncPickerMenu);
    // Starts disabled and is enabled only while the address filter is on from selected. Its menu
    // is filled just before each opening by syncPickerMenu.
    m_pickerButton->setEnabled(false);
    m_typeFilter = new QComboBox(strip);
    m_typeFilter->setObjectName(QStringLiteral("airTypeFilter"));
    // The item order must match AirTypeFilter for the same reason as the address items.
    for (const char *item : {"all types", "text", "binary", "commands", "service"})
        m_typeFilter->addItem(air_log::shownText(item));
    m_search = new QLineEdit(strip);
    m_search->setObjectName(QStringLiteral("airSearch"));
    m_search->setPlaceholderText(air_log::shownText("Search..."));
    auto *exportButton = new QPushButton(air_log::shownText("Export"), strip);
    exportButton->setObjectName(QStringLiteral("airExport"));
    auto *adifButton = new QPushButton(air_log::shownText("ADIF"), strip);
    adifButton->setObjectName(QStringLiteral("airAdif"));
    auto *clearButton = new QPushButton(air_log::shownText("Clear"), strip);
    clearButton->setObjectName(QStringLiteral("airClear"));

    row->addWidget(m_addressFilter);
    row->addWidget(m_pickerButton);
    row->addWidget(m_typeFilter);
    row->addWidget(m_search, 1);
    row->addWidget(exportButton);
    row->addWidget(adifButton);
    row->addWidget(clearButton);

    // Connected only after the combos are filled, so adding the items does not trigger a rebuild.
    connect(m_addressFilter, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_pickerButton->setEnabled(index == int(AirAddressFilter::FromSelected));
        reapplyFilters();
    });
    connect(m_typeFilter, &QComboBox::currentIndexChanged, this, &AirLog::reapplyFilters);
    connect(m_search, &QLineEdit::textChanged, this, &AirLog::reapplyFilters);
    connect(adifButton, &QPushButton::clicked, this, &AirLog::adifExportRequested);
    connect(clearButton, &QPushButton::clicked, this, &AirLog::confirmClear);
    connect(exportButton, &QPushButton::clicked, this, &AirLog::exportLog);
    return strip;
}

void AirLog::buildTable()
{
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("airTable"));
    m_table->setModel(m_model);
    // One delegate hosted by this widget draws both the Type and the Badge columns, so they share
    // one picture cache.
    m_badges = new AirBadgeDelegate(this, this);
    m_table->setItemDelegateForColumn(int(AirLogColumn::Type), m_badges);
    m_table->setItemDelegateForColumn(int(AirLogColumn::Badge), m_badges);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed 28-pixel rows give every row the same height.
    m_table->verticalHeader()->setDefaultSectionSize(28);
    m_table->setIconSize(QSize(16, 16));
    m_model->setCallFont(monospaceLike(m_table->font()));
    // Runs after m_badges exists, because the Type and Badge widths are measured from its rendered
    // pictures.
    sizeColumns();

    // The hint is a child of the viewport, laid over the empty table; positionHint sizes it and
    // shows or hides it.
    m_hint = new QLabel(QCoreApplication::translate("AirLog", "No messages yet"),
                        m_table->viewport());
    m_hint->setObjectName(QStringLiteral("hint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->hide();

    connect(m_table, &QTableView::clicked, this,
            [this](const QModelIndex &index) { onCellClicked(index.row(), index.column()); });
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        onCellDoubleClicked(index.row(), index.column());
    });
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, &AirLog::onScrolled);
}

void AirLog::sizeColumns()
{
    QHeaderView *header = m_table->horizontalHeader();
    const QFontMetrics metrics(m_table->font());
    // Callsigns are drawn in the fixed-pitch font beside a pair icon: eleven characters and the
    // icon, so the text column keeps the width the messages need.
    const QFontMetrics callMetrics(monospaceLike(m_table->font()));
    const int widthA = callMetrics.horizontalAdvance(QString(11, QLatin1Char('W'))) + 34;
    // Wide enough for the wider of "+99" and "100%", plus 16 pixels of padding. Speed, Rpt and Ser
    // all share this width.
    const int widthB = std::max(metrics.horizontalAdvance(QStringLiteral("+99")),
                                metrics.horizontalAdvance(QStringLiteral("100%")))
                       + 16;
    // Content-sized columns would measure every row; they take the width of a typical cell.
    const auto fixed = [&](AirLogColumn column, int width) {
        header->setSectionResizeMode(int(column), QHeaderView::Fixed);
        header->resizeSection(int(column), width);
    };
    air_log::BadgeLook typeLook{QStringLiteral(":/icons/type-command.svg"), QString(),
                                QStringLiteral("type"), QString(), false};
    // The Type width is the rendered command icon's logical width plus 4 pixels.
    const int typeWidth = m_badges->picture(typeLook).deviceIndependentSize().toSize().width() + 4;
    int badgeWidth = 0;
    for (AirBadgeKind kind : {AirBadgeKind::Positive, AirBadgeKind::Negative, AirBadgeKind::Request,
                              AirBadgeKind::Aborted, AirBadgeKind::Mode}) {
        air_log::BadgeLook look = air_log::statusBadgeLook(kind);
        // Each status look is measured with the same kind, no tooltip and no tint, so only the
        // icon and label decide its width. The widest one plus 4 becomes the Badge column.
        look.kind = QStringLiteral("pos");
        look.toolTip.clear();
        look.tint = false;
        badgeWidth = std::max(badgeWidth, m_badges->picture(look).deviceIndependentSize().toSize().width());
    }
    fixed(AirLogColumn::From, widthA);
    fixed(AirLogColumn::To, widthA);
    fixed(AirLogColumn::Speed, widthB);
    fixed(AirLogColumn::Rpt, widthB);
    fixed(AirLogColumn::Ser, widthB);
    fixed(AirLogColumn::Type, typeWidth);
    fixed(AirLogColumn::Badge, badgeWidth + 4);
    // Eight-character clock text sized with eights, plus 16 pixels.
    fixed(AirLogColumn::Time, metrics.horizontalAdvance(QStringLiteral("88:88:88")) + 16);
    // The band and FEC columns each take the widest of their heading and every option name, plus
    // 16 pixels.
    int bandWidth = metrics.horizontalAdvance(air_log::shownText("W / B"));
    for (const QString &label : bandOptionLabels())
        bandWidth = std::max(bandWidth, metrics.horizontalAdvance(label));
    int fecWidth = metrics.horizontalAdvance(air_log::shownText("FEC"));
    for (int i = 0; i < fecTableSize(); ++i)
        fecWidth = std::max(fecWidth, metrics.horizontalAdvance(fecNameAt(i)));
    fixed(AirLogColumn::WidthBits, bandWidth + 16);
    fixed(AirLogColumn::Fec, fecWidth + 16);
    fixed(AirLogColumn::Info, 32);
    // Text is the only stretching column and takes whatever the fixed columns leave.
    header->setSectionResizeMode(int(AirLogColumn::Text), QHeaderView::Stretch);
}

void AirLog::readSettingsIntoFilter()
{
    // Copies the strip's current choices and the command view setting into the model's filter. It
    // does not rebuild rows itself.
    air_log::AirLogFilter &filter = m_model->filter();
    filter.address = AirAddressFilter(m_addressFilter->currentIndex());
    filter.type = AirTypeFilter(m_typeFilter->currentIndex());
    filter.search = m_search->text();
    filter.commandView = AppSettings::instance().commandView();
}

void AirLog::addEntry(const LogEntry &entry)
{
    // The command view setting is read again before each add. The journal limit from the settings
    // goes with each entry.
    m_model->filter().commandView = AppSettings::instance().commandView();
    m_model->addEntry(entry, AppSettings::instance().journalLimit());
    positionHint();
    // Scrolls only while the view was at the end, as tracked by onScrolled.
    if (m_followEnd)
        m_table->scrollToBottom();
}

void AirLog::setEntries(const QList<LogEntry> &entries)
{
    // The whole filter is refreshed before the entries are set, so the rows are built with the
    // current choices.
    readSettingsIntoFilter();
    m_model->setEntries(entries, AppSettings::instance().journalLimit());
    positionHint();
    if (m_followEnd)
        m_table->scrollToBottom();
}

void AirLog::clear()
{
    m_model->clear();
    positionHint();
}

void AirLog::markAborted(const QByteArray &id)
{
    m_model->markAborted(id);
}

void AirLog::setMyCallsign(const QString &call)
{
    m_model->filter().myCallsign = call;
}

void AirLog::refresh()
{
    reapplyFilters();
}

void AirLog::reapplyFilters()
{
    // Every filter change passes through here: the strip is read into the filter, the visible rows
    // are rebuilt, then the empty hint is shown or hidden.
    readSettingsIntoFilter();
    m_model->rebuildRows();
    positionHint();
}

void AirLog::setCorrespondentNew(const QString &call, bool isNew)
{
    m_model->setCorrespondentNew(call, isNew);
}

void AirLog::setPairStatus(const QString &call, int status)
{
    m_model->setPairStatus(call, status);
}

void AirLog::setSelectedCorrespondents(const QSet<QString> &calls)
{
    m_model->filter().selected = calls;
    m_pickerCalls = calls;
    // Makes the next opening of the picker menu re-check every kept action, so the menu matches
    // the new selection.
    m_pickerRecheck = true;
    reapplyFilters();
}

void AirLog::addSelectedCorrespondent(const QString &call)
{
    // Callsigns are stored upper-cased. An empty callsign, or one already in the picker, changes
    // nothing.
    const QString upper = call.toUpper();
    if (upper.isEmpty() || m_pickerCalls.contains(upper))
        return;
    m_pickerCalls.insert(upper);
    m_model->filter().selected.insert(upper);
    reapplyFilters();
}

void AirLog::syncPickerMenu()
{
    // Actions whose callsign went are dropped; the others stay in their sorted places.
    QList<QAction *> kept;
    QSet<QString> present;
    // Runs as the menu is about to show. It compares action texts with m_pickerCalls
    // case-sensitively and sorts new ones case-insensitively.
    const QList<QAction *> actions = m_pickerMenu->actions();
    for (QAction *action : actions) {
        if (!m_pickerCalls.contains(action->text())) {
            delete action;
            continue;
        }
        if (m_pickerRecheck && !action->isChecked()) {
            // Blocked so re-checking does not fire onSelectedCorrespondentToggled, and with it a
            // rebuild, for each action.
            const QSignalBlocker quiet(action);
            action->setChecked(true);
        }
        present.insert(action->text());
        kept.append(action);
    }
    m_pickerRecheck = false;
    QStringList missing;
    for (const QString &call : std::as_const(m_pickerCalls)) {
        if (!present.contains(call))
            missing.append(call);
    }
    const auto ignoringCase = [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    // Merges the sorted new callsigns into the kept order. With kept ALPHA, DELTA and missing
    // BRAVO, ZULU, next stops at DELTA for BRAVO, so BRAVO goes before it. For ZULU next reaches
    // the end, and insertAction with a null before appends it.
    std::sort(missing.begin(), missing.end(), ignoringCase);
    int next = 0;
    for (const QString &call : std::as_const(missing)) {
        while (next < kept.size() && ignoringCase(kept.at(next)->text(), call))
            ++next;
        auto *action = new QAction(call, m_pickerMenu);
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::toggled, this, &AirLog::onSelectedCorrespondentToggled);
        m_pickerMenu->insertAction(next < kept.size() ? kept.at(next) : nullptr, action);
    }
}

void AirLog::onSelectedCorrespondentToggled(bool checked)
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    // The action's text is the callsign, so the filter set gains or loses exactly that callsign.
    if (checked)
        m_model->filter().selected.insert(action->text());
    else
        m_model->filter().selected.remove(action->text());
    reapplyFilters();
}

void AirLog::clearSelection()
{
    m_table->clearSelection();
    m_table->setCurrentIndex(QModelIndex());
}

QString AirLog::replyStatusSymbol(const LogEntry &entry) const
{
    const QString text = air_log::replyStatusText(m_model->replyStatus(entry));
    // Gives the table one character: the first of the status text, or an em dash when there is
    // none.
    return text.isEmpty() ? QStringLiteral("\u2014") : text.left(1);
}

QList<LogEntry> AirLog::filteredEntries() const
{
    return m_model->filteredEntries();
}

QList<LogEntry> AirLog::entries() const
{
    return m_model->entries();
}

std::optional<LogEntry> AirLog::entryForRow(int row) const
{
    // Returns a copy, so the result stays valid after the model changes.
    if (const LogEntry *entry = m_model->entryForRow(row))
        return *entry;
    return std::nullopt;
}

void AirLog::setToMeBg(const QColor &colour)
{
    m_toMeBg = colour;
    m_model->setToMeBackground(colour);
}

void AirLog::onCellClicked(int row, int column)
{
    const LogEntry *found = m_model->entryForRow(row);
    if (!found)
        return;
    const LogEntry entry = *found; // a receiver may change the log
    // Info clicks open the message. Badge clicks act only on requests and mode recommendations,
    // and other columns do nothing.
    if (column == int(AirLogColumn::Info)) {
        emit messageSelected(entry);
    } else if (column == int(AirLogColumn::Badge)) {
        if (air_log::isRequest(entry)) {
            // entrySelected is emitted before queryAnswerRequested, so receivers see the selection
            // first.
            emit entrySelected(entry);
            emit queryAnswerRequested(entry);
        } else if (air_log::isModeRecommendation(entry)) {
            emit modeRecommendRequested(entry);
        }
    }
}

void AirLog::onCellDoubleClicked(int row, int column)
{
    const LogEntry *found = m_model->entryForRow(row);
    if (!found)
        return;
    const LogEntry entry = *found;
    if (column == int(AirLogColumn::From) || column == int(AirLogColumn::To)) {
        // Takes the displayed text and keeps the part before the first space, so a cell reading "X
        // Y" gives "X". An empty first part emits nothing.
        const QString cell = m_model->index(row, column).data().toString();
        const QString first = cell.split(QLatin1Char(' ')).value(0);
        if (!first.isEmpty())
            emit correspondentSelected(first);
    }
    // Emitted for a double click in any column, after any correspondentSelected.
    emit entrySelected(entry);
}

void AirLog::confirmClear()
{
    if (ui_prompts::confirm(this, air_log::shownText("Clear air log"),
                            air_log::shownText("Clear the whole air log?")))
        emit clearRequested();
}

void AirLog::onScrolled()
{
    // Following the end turns on or off with every scroll, by whether the last row is near the
    // viewport bottom.
    m_followEnd = isNearBottom();
}

bool AirLog::isNearBottom() const
{
    const int rows = m_model->rowCount();
    // An empty table counts as being at the end.
    if (rows == 0)
        return true;
    const QRect last = m_table->visualRect(m_model->index(rows - 1, int(AirLogColumn::Time)));
    // A last row with no height is not laid out yet, which also counts as being at the end.
    if (last.height() <= 0)
        return true;
    const int viewportHeight = m_table->viewport()->height();
    // Near means the last row ends at most a quarter viewport below the view. With a 400-pixel
    // viewport, a bottom of 480 gives 80, which is at most 100, so true; a bottom of 520 gives
    // 120, so false.
    return last.bottom() - viewportHeight <= viewportHeight / 4;
}

void AirLog::positionHint()
{
    if (!m_hint)
        return; // still being built
    m_hint->setGeometry(m_table->viewport()->rect());
    // Shown only when no row passes the filter, and raised above the table contents.
    m_hint->setVisible(m_model->rowCount() == 0);
    if (m_hint->isVisible())
        m_hint->raise();
}

void AirLog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Only the first show scrolls. The zero timer runs the scroll from the event loop after the
    // show completes.
    if (m_followEnd)
        QTimer::singleShot(0, m_table, &QTableView::scrollToBottom);
}

void AirLog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    positionHint();
}

void AirLog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Cached pictures carry the old style sheet colours, so a style or palette change drops them
    // and repaints the viewport to rebuild them.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        m_badges->forgetPictures();
        m_table->viewport()->update();
    }
}
