// The stations on the air that the web service reports, as a filtered table; a double click
// on a station asks to work it. Shown on the air panel's stations page and in its own window.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

class StationsView : public QWidget
{
    Q_OBJECT

public:
    /* Builds the filters and the empty table. */
    explicit StationsView(QWidget *parent = nullptr);
    ~StationsView() override;

    /* Keeps the station array and shows it under the current filters. */
    void setStations(const QJsonArray &stations);
    /* Shows the service connection as "online" or "offline". */
    void setOnline(bool online);

signals:
    /* A station's row was double-clicked: its raw callsign, frequency, modulation, submode. */
    void stationActivated(const QString &callsign, qint64 freqHz, const QString &modulation,
                          const QString &submode);

private:
    void buildUi();
    void refresh();
    void activateRow(int row);
    void showNoStationsRow();

    QJsonArray m_stations;
    QList<QJsonObject> m_rowObjects;
    QComboBox *m_bandFilter = nullptr;
    QComboBox *m_modulationFilter = nullptr;
    QCheckBox *m_onlineOnly = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    QTableWidget *m_table = nullptr;
};
