// The air panel: switch bar or caption over the air log and the stations page.
#include "air_panel.h"

#include "air_log/air_log.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

AirPanel::AirPanel(QWidget *parent) : QWidget(parent)
{
    // The bar and the caption share the top row; setBarVisible shows exactly one of them.
    m_bar = new QFrame(this);
    m_bar->setObjectName(QStringLiteral("segmented"));
    auto *barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    const QString texts[3] = {tr("Air"), tr("Working stations"), tr("Window \"Stations\"")};
    const char *names[3] = {"airModeAir", "airModeStations", "airModeStationsWindow"};
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // Button ids 0 to 2 equal the AirPanelMode values, so idClicked can feed setMode directly.
    for (int id = 0; id < 3; ++id) {
        m_buttons[id] = new QPushButton(texts[id], m_bar);
        m_buttons[id]->setObjectName(QLatin1String(names[id]));
        m_buttons[id]->setCheckable(true);
        m_buttons[id]->setFocusPolicy(Qt::NoFocus);
        barLayout->addWidget(m_buttons[id]);
        m_group->addButton(m_buttons[id], id);
    }
    m_caption = new QLabel(tr("Air"), this);
    m_caption->setObjectName(QStringLiteral("airCaption"));
    m_caption->setStyleSheet(QStringLiteral("font-weight:600;"));

    auto *top = new QHBoxLayout;
    top->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 0, 0, 0);
    top->addWidget(m_caption);
    top->addWidget(m_bar);
    top->addStretch(1);

    m_airLog = new AirLog(this);
    m_stations = new QWidget(this);
    m_stations->setObjectName(QStringLiteral("stationsPage"));
    m_stack = new QStackedWidget(this);
    // The air log is page 0 and the stations placeholder page 1; setStationsWidget puts its widget
    // at the placeholder's position.
    m_stack->addWidget(m_airLog);
    m_stack->addWidget(m_stations);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_stack, 1);

    connect(m_group, &QButtonGroup::idClicked, this, &AirPanel::setMode);
    // The panel starts with the caption and mode 0. applyMode already emits
    // stationsWindowVisible(false) here, before any listener can be connected.
    setBarVisible(false);
    applyMode();
}

void AirPanel::setStationsWidget(QWidget *stations)
{
    // A null widget, or the widget already in place, changes nothing.
    if (!stations || stations == m_stations)
        return;
    const int index = m_stack->indexOf(m_stations);
    m_stack->removeWidget(m_stations);
    // deleteLater frees the old page once control is back in the event loop.
    m_stations->deleteLater();
    m_stations = stations;
    m_stack->insertWidget(index, m_stations);
    // The stations view is built elsewhere; its signal is joined by name when it has it.
    const char *signature = "stationActivated(QString,qint64,QString,QString)";
    // Checking first lets a widget without the signal be accepted without a string-based connect
    // that finds no signal.
    if (m_stations->metaObject()->indexOfSignal(signature) >= 0)
        connect(m_stations, SIGNAL(stationActivated(QString,qint64,QString,QString)), this,
                SIGNAL(stationActivated(QString,qint64,QString,QString)));
    // In working-stations mode the removed page was the one shown, so the new page is made current
    // here.
    if (m_mode == int(AirPanelMode::WorkingStations))
        m_stack->setCurrentWidget(m_stations);
}

void AirPanel::setMode(int mode)
{
    // Example: setMode(2) while stations are unavailable stores 0, shows the air log and emits
    // stationsWindowVisible(false).
    m_mode = (mode != 0 && !m_stationsAvailable) ? 0 : mode;
    applyMode();
}

void AirPanel::applyMode()
{
    for (int id = 0; id < 3; ++id)
        m_buttons[id]->setChecked(id == m_mode);
    // Only mode 1 shows the stations page. Mode 2 keeps the air log in the pane and asks for the
    // separate window instead.
    m_stack->setCurrentWidget(m_mode == int(AirPanelMode::WorkingStations)
                                  ? m_stations
                                  : static_cast<QWidget *>(m_airLog));
    emit stationsWindowVisible(m_mode == int(AirPanelMode::StationsWindow));
}

void AirPanel::setBarVisible(bool visible)
{
    m_bar->setVisible(visible);
    m_caption->setVisible(!visible);
}

void AirPanel::setStationsAvailable(bool available)
{
    m_stationsAvailable = available;
    m_buttons[1]->setEnabled(available);
    m_buttons[2]->setEnabled(available);
    // Making stations available again does not bring back an earlier station mode.
    if (!available && m_mode != 0)
        setMode(0);
}
