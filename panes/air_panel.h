// AirPanel: the middle pane of the chat tab. The air log and the working-stations list on two
// pages, under a bold "Air" caption or a three-button switch bar (air, stations in the pane,
// stations in a window of their own). The main window decides what is available.
#pragma once

#include <QWidget>

class AirLog;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

/* The panel's modes, equal to the switch bar's button ids. */
enum class AirPanelMode { Air = 0, WorkingStations = 1, StationsWindow = 2 };

class AirPanel : public QWidget
{
    Q_OBJECT

public:
    /* Mode 0, the caption shown, the station modes unavailable. */
    explicit AirPanel(QWidget *parent = nullptr);

    /* Switches the page; a station mode falls back to 0 while stations are unavailable. */
    void setMode(int mode);
    /* The current mode. */
    int mode() const { return m_mode; }
    /* Shows the switch bar (true) or the plain caption (false). */
    void setBarVisible(bool visible);
    /* Allows or forbids the two station modes. */
    void setStationsAvailable(bool available);

    /* The air log page; lives as long as the panel. */
    AirLog *airLog() const { return m_airLog; }
    /* The stations page (the panel takes ownership); its stationActivated signal, when it has
     * one, is passed on as the panel's. */
    void setStationsWidget(QWidget *stations);
    /* The stations page: an empty page until setStationsWidget. */
    QWidget *stationsView() const { return m_stations; }

signals:
    /* Every application of the mode: whether the separate stations window should show. */
    void stationsWindowVisible(bool on);
    /* A station was activated in the stations page. */
    void stationActivated(const QString &callsign, qint64 freqHz, const QString &modulation,
                          const QString &submode);

private:
    void applyMode();

    int m_mode = 0;
    bool m_stationsAvailable = false;
    QFrame *m_bar = nullptr;
    QPushButton *m_buttons[3] = {nullptr, nullptr, nullptr};
    QButtonGroup *m_group = nullptr;
    QLabel *m_caption = nullptr;
    AirLog *m_airLog = nullptr;
    QWidget *m_stations = nullptr;
    QStackedWidget *m_stack = nullptr;
};
