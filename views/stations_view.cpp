// The stations table and its filters; the row texts and filter tests live in station_rows.
#include "stations_view.h"

#include "json_value_read.h"
#include "station_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

StationsView::StationsView(QWidget *parent)
    : QWidget(parent)
{
    buildUi();
}

StationsView::~StationsView() = default;

void StationsView::buildUi()
{
    m_bandFilter = new QComboBox(this);
    m_bandFilter->setObjectName(QStringLiteral("bandFilter"));
    // The "all bands" item carries an empty string as its data, which passes() reads as no band
    // filter. Each named band carries its bare name as data, so refresh() compares that name and
    // never the shown text such as "20 m".
    m_bandFilter->addItem(tr("all bands"), QString());
    for (const QString &name : station_rows::bandFilterNames())
        m_bandFilter->addItem(station_rows::bandFilterText(name), name);

    m_modulationFilter = new QComboBox(this);
    m_modulationFilter->setObjectName(QStringLiteral("modulationFilter"));
    m_modulationFilter->addItem(tr("all modulations"), QString());
    // Each modulation item carries its own text as data, and the "all modulations" item carries an
    // empty string, which lets every modulation through.
    for (const char *name : {"SSB", "CW", "AM", "FM", "RTTY"})
        m_modulationFilter->addItem(QString::fromLatin1(name), QString::fromLatin1(name));

    m_onlineOnly = new QCheckBox(tr("online only"), this);
    m_onlineOnly->setObjectName(QStringLiteral("onlineOnly"));
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_bandFilter);
    filterRow->addWidget(m_modulationFilter);
    filterRow->addWidget(m_onlineOnly);
    filterRow->addStretch(1);
    filterRow->addWidget(m_statusLabel);
    filterRow->addWidget(m_countLabel);

    // The table has twelve columns to match the twelve texts that cellTexts returns for each
    // station.
    m_table = new QTableWidget(0, 12, this);
    m_table->setObjectName(QStringLiteral("stationsTable"));
    m_table->setHorizontalHeaderLabels({tr("Callsign"), tr("QTHLOC"), tr("Frequency"), tr("Modulation"),
                                        tr("Submode"), tr("Power"), tr("Uptime"), tr("Received"), tr("Sent"),
                                        tr("Errors"), tr("State"), tr("Updated")});
    m_table->verticalHeader()->hide();
    // The table is read-only and selects whole rows, so a double click acts on a station and never
    // edits a cell.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Columns as wide as their texts, so all twelve fit without a sideways scroll.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow, 0);
    layout->addWidget(m_table, 1);

    // Any filter change rebuilds the table from the kept array. Nothing new is fetched.
    connect(m_bandFilter, &QComboBox::currentIndexChanged, this, &StationsView::refresh);
    connect(m_modulationFilter, &QComboBox::currentIndexChanged, this, &StationsView::refresh);
    connect(m_onlineOnly, &QCheckBox::toggled, this, &StationsView::refresh);
    // The column is ignored, so a double click anywhere in a row activates that row's station.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { activateRow(row); });
}

void StationsView::setStations(const QJsonArray &stations)
{
    // The array is kept so that later filter changes can redraw the table without new data.
    m_stations = stations;
    refresh();
}

void StationsView::setOnline(bool online)
{
    m_statusLabel->setText(online ? tr("online") : tr("offline"));
}

void StationsView::refresh()
{
    const station_rows::Filters filters{m_bandFilter->currentData().toString(),
                                        m_modulationFilter->currentData().toString(),
                                        m_onlineOnly->isChecked()};
    // This drops the span of an earlier "No stations" row. Without it, the new row 0 would stay
    // merged across all columns.
    m_table->clearSpans();
    m_table->setRowCount(0);
    // m_rowObjects stays in step with the table: entry i is the object behind row i, and
    // activateRow relies on this.
    m_rowObjects.clear();
    int shown = 0;
    int online = 0;
    for (const QJsonValue &value : std::as_const(m_stations)) {
        const QJsonObject object = value.toObject();
        const station_rows::Station station = station_rows::readStation(object);
        // Online stations are counted before filtering, so the label's online count covers every
        // station while the stations count covers only the rows shown. For example, 5 stations
        // with 3 online, and a band filter that leaves 2, gives "stations: 2 · online: 3".
        if (station.online)
            ++online;
        if (!station_rows::passes(station, filters))
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_rowObjects.append(object);
        const QStringList cells = station_rows::cellTexts(station);
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        ++shown;
    }
    // The placeholder row gets no entry in m_rowObjects, so activateRow's range check ignores a
    // double click on it.
    if (shown == 0)
        showNoStationsRow();
    m_countLabel->setText(tr("stations: %1 · online: %2").arg(shown).arg(online));
}

void StationsView::showNoStationsRow()
{
    m_table->insertRow(0);
    auto *item = new QTableWidgetItem(tr("No stations"));
    item->setTextAlignment(Qt::AlignCenter);
    m_table->setItem(0, 0, item);
    // The placeholder cell spans every column so its centred text sits in the middle of the table.
    m_table->setSpan(0, 0, 1, m_table->columnCount());
}

void StationsView::activateRow(int row)
{
    // This also catches the "No stations" row, because m_rowObjects is empty then.
    if (row < 0 || row >= m_rowObjects.size())
        return;
    const QJsonObject &station = m_rowObjects.at(row);
    // The values are read from the stored raw object rather than from a Station, with empty text
    // and 0 passed as the defaults for missing keys.
    emit stationActivated(jsonToString(station.value(QStringLiteral("callsign")), QString()),
                          jsonToInt64(station.value(QStringLiteral("freq_hz")), 0),
                          jsonToString(station.value(QStringLiteral("modulation")), QString()),
                          jsonToString(station.value(QStringLiteral("submode")), QString()));
}
