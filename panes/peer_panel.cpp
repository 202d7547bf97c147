// The "Correspondent" card: builds its labels and shows what the main window pushes.
#include "peer_panel.h"

#include "app_settings.h"
#include "card_fields.h"
#include "monospace_font.h"
#include "peer_link_texts.h"
#include "plain_text.h"
#include "snr_zones.h"
#include "style_property.h"

#include <QDateTime>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Fixed width in pixels keeps the header from shifting when the status text changes length.
constexpr int kReplyStatusWidth = 24;

} // namespace

PeerPanel::PeerPanel(QWidget *parent) : PeerPanel(AppSettings::instance(), parent) {}

// The default clock is wall time in milliseconds; setClock swaps it for a controllable one.
PeerPanel::PeerPanel(AppSettings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    buildUi();
}

void PeerPanel::buildUi()
{
    // The outer layout holds only the group box, stretched; every label lives inside the box.
    auto *box = new QGroupBox(this);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(box, 1);
    auto *column = new QVBoxLayout(box);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(tr("Correspondent"), box);
    title->setStyleSheet(QStringLiteral("font-weight:600;"));
    // The callsign label stays hidden until setCorrespondent receives a non-empty callsign.
    m_callsignLabel = newPlainLabel(QString(), box);
    m_callsignLabel->setObjectName(QStringLiteral("peerCallsign"));
    m_callsignLabel->setFont(monospaceFont(m_callsignLabel->font()));
    m_callsignLabel->hide();
    m_replyStatusLabel = newPlainLabel(unknownFigure(), box);
    m_replyStatusLabel->setObjectName(QStringLiteral("peerReplyStatus"));
    m_replyStatusLabel->setFixedWidth(kReplyStatusWidth);
    m_replyStatusLabel->setToolTip(tr("Reply status of the selected message"));
    m_sessionLabel = newPlainLabel(tr("Session: no link"), box);
    m_sessionLabel->setObjectName(QStringLiteral("peerSession"));
    header->addWidget(title);
    header->addSpacing(4);
    header->addWidget(m_callsignLabel);
    header->addStretch();
    header->addWidget(m_replyStatusLabel);
    header->addWidget(m_sessionLabel);
    column->addLayout(header);

    // The grid is kept as a member so that rebuildFields can empty and refill it.
    m_fieldGrid = new QGridLayout;
    m_fieldGrid->setHorizontalSpacing(kCardGridSpacing);
    m_fieldGrid->setVerticalSpacing(kCardGridSpacing);
    column->addLayout(m_fieldGrid);
    buildFieldGrid();

    m_linkLabel = new QLabel(tr("Link=— R=— Scor=—"), box);
    m_linkLabel->setObjectName(QStringLiteral("linkLabel"));
    m_linkLabel->setToolTip(tr("Exact SNR in dB — in tooltip"));
    m_reportLabel = new QLabel(QStringLiteral("RPT=\u2014 SER=\u2014"), box);
    m_reportLabel->setObjectName(QStringLiteral("rptLabel"));
    // Spacing equal to one label's height leaves a blank line between the field grid and the link
    // row.
    column->addSpacing(m_linkLabel->sizeHint().height());
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(m_linkLabel);
    linkRow->addWidget(m_reportLabel);
    linkRow->addStretch();
    column->addLayout(linkRow);
    column->addStretch();
}

// Fields chosen by toCorr are placed two per row: field n goes to row n/2, with its key in column
// 2*(n%2) and its value just right of it. Example: the fifth field (n=4) lands in row 2, columns 0
// and 1. Each value cell is also registered by key in m_fieldCells.
void PeerPanel::buildFieldGrid()
{
    const QList<ProfileField> fields = m_settings.profileFields();
    const QList<int> shown = cardFieldIndexes(fields, &ProfileField::toCorr);
    for (int n = 0; n < shown.size(); ++n) {
        const QString key = fields.at(shown.at(n)).key;
        auto *keyLabel = new QLabel(key, this);
        keyLabel->setToolTip(key);
        keyLabel->setFixedWidth(kCardKeyLabelWidth);
        auto *valueLabel = newPlainLabel(unknownFigure(), this);
        // A long value from the air is cut at the cell's edge instead of widening the window.
        valueLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        valueLabel->setObjectName(QStringLiteral("peerField_") + key);
        m_fieldCells.insert(key, valueLabel);
        const int row = n / 2;
        const int column = 2 * (n % 2);
        m_fieldGrid->addWidget(keyLabel, row, column);
        m_fieldGrid->addWidget(valueLabel, row, column + 1);
    }
    // Only the value columns 1 and 3 get stretch 1; the key columns keep their fixed width.
    for (int column = 0; column < 4; ++column)
        m_fieldGrid->setColumnStretch(column, column % 2);
}

void PeerPanel::clearFieldGrid()
{
    // takeAt(0) is repeated until it returns null, deleting each label and its layout item.
    // m_fieldCells must be cleared afterwards because its pointers now refer to deleted labels.
    while (QLayoutItem *item = m_fieldGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_fieldCells.clear();
}

void PeerPanel::setCorrespondent(const QString &callsign)
{
    m_callsignLabel->setText(callsign);
    m_callsignLabel->setVisible(!callsign.isEmpty());
    // The hysteresis is reset and the zone property dropped, so the new correspondent's colour
    // does not carry over from the previous one.
    resetZoneHysteresis(m_zone);
    setReportZone(QVariant());
}

void PeerPanel::setSessionText(const QString &text)
{
    m_sessionLabel->setText(text);
}

void PeerPanel::setReplyStatus(const QString &text)
{
    m_replyStatusLabel->setText(text.isEmpty() ? unknownFigure() : text);
}

void PeerPanel::setPeerFields(const QMap<QString, QString> &fields)
{
    // The loop walks the cells, not the map, so only keys that have a cell are written, and a cell
    // whose key is absent from the map falls back to the dash.
    for (auto cell = m_fieldCells.cbegin(); cell != m_fieldCells.cend(); ++cell) {
        const auto found = fields.constFind(cell.key());
        cell.value()->setText(found == fields.cend() ? unknownFigure() : found.value());
    }
}

void PeerPanel::rebuildFields()
{
    // Shown values are saved by key before the rebuild. A field that stays keeps its text, a new
    // field keeps the dash from buildFieldGrid, and a removed field's value is dropped.
    QMap<QString, QString> shownValues;
    for (auto cell = m_fieldCells.cbegin(); cell != m_fieldCells.cend(); ++cell)
        shownValues.insert(cell.key(), cell.value()->text());
    clearFieldGrid();
    buildFieldGrid();
    for (auto cell = m_fieldCells.cbegin(); cell != m_fieldCells.cend(); ++cell) {
        const auto kept = shownValues.constFind(cell.key());
        if (kept != shownValues.cend())
            cell.value()->setText(kept.value());
    }
}

void PeerPanel::setLinkParams(int band, int bits, int speed, double snrDb, double ser,
                              bool hasQuality)
{
    const PeerLinkTexts texts = peerLinkTexts(band, bits, speed, snrDb, ser, hasQuality);
    m_linkLabel->setText(texts.link);
    m_reportLabel->setText(texts.report);
    // With quality, the zone passes through the hysteresis with a margin and a hold time read from
    // the clock, so short swings around a border do not flip the colour; the zone number is set as
    // a string property. Without quality the state is reset and the property is cleared with a
    // null QVariant.
    if (hasQuality) {
        const int zone = updateZoneHysteresis(m_zone, snrDb, m_clock(), kZoneMarginDb, kZoneHoldMs);
        setReportZone(QString::number(zone));
    } else {
        resetZoneHysteresis(m_zone);
        setReportZone(QVariant());
    }
    // The tooltip is replaced on every call, including the one set in buildUi, and is empty
    // without quality.
    m_linkLabel->setToolTip(texts.snrTip);
}

void PeerPanel::setReportZone(const QVariant &zone)
{
    // The theme colours the report line by this property.
    setStyleProperty(m_reportLabel, "zone", zone);
}

void PeerPanel::setClock(Clock clock)
{
    // An empty function is ignored, so m_clock always stays callable.
    if (clock)
        m_clock = std::move(clock);
}
