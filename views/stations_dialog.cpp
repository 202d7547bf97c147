// The stations window: a stations view that keeps its data while the window is hidden.
#include "stations_dialog.h"

#include "stations_view.h"

#include <QCloseEvent>
#include <QVBoxLayout>

// The view is created as a child of the dialog, so it lives and dies with the dialog and its
// stations and filters stay in place while the dialog is hidden.
StationsDialog::StationsDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Stations on the air"));
    setObjectName(QStringLiteral("stationsDialog"));
    resize(900, 420);
    auto *layout = new QVBoxLayout(this);
    m_view = new StationsView(this);
    layout->addWidget(m_view, 1);
    // The view's signal is forwarded unchanged, so listeners connect to the dialog and never reach
    // into its view.
    connect(m_view, &StationsView::stationActivated, this, &StationsDialog::stationActivated);
}

StationsDialog::~StationsDialog() = default;

void StationsDialog::setStations(const QJsonArray &stations)
{
    m_view->setStations(stations);
}

void StationsDialog::setOnline(bool online)
{
    m_view->setOnline(online);
}

void StationsDialog::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // closed is emitted after the base handler has run, and whether or not that handler accepted
    // the event.
    emit closed();
}
