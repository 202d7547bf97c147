// A station window on the simulated air link.
#include "link_window.h"

#include "air_link_end.h"
#include "app_controller.h"
#include "band_options.h"
#include "compose_bar.h"
#include "fec_table.h"
#include "link_station_settings.h"
#include "main_window.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace window_soak {

LinkWindow::LinkWindow(movra::sim::AirLinkEnd& end, const QString& call, const QString& dataDir,
                       const bench::Mode& mode)
    : call_(call)
{
    // The stores take their file paths from the data folder named when they are built.
    QDir().mkpath(dataDir);
    qputenv("XDG_DATA_HOME", dataDir.toUtf8());
    soak::prepareLinkStation(settings_, call);
    settings_.setPhySpeed(int(mode.speed));
    settings_.setPhyBand(int(mode.band));
    settings_.setPhyFec(int(mode.fec));
    settings_.save();
    movra::ControllerOptions options;
    options.dumpsDir = dataDir + QStringLiteral("/dumps");
    options.serviceBaseUrl = [] { return QString(); };
    options.soundCardStandIn = &end;
    window_ = std::make_unique<MainWindow>(settings_, options);
    bar_ = window_->findChild<ComposeBar*>(QStringLiteral("composeBar"));
    if (!bar_)
        return;
    // Looked up in the bar: other tabs have a Send button of the same name.
    text_ = bar_->findChild<QLineEdit*>(QStringLiteral("composeText"));
    sendButton_ = bar_->findChild<QPushButton*>(QStringLiteral("btnSend"));
    // The profile an operator picks in the compose bar; Send hands it to the controller.
    bar_->setProfile(int(mode.speed), listIndexOfBand(int(mode.band)), fecIndexOfCode(int(mode.fec)));
}

LinkWindow::~LinkWindow()
{
    window_.reset();
}

movra::AppController& LinkWindow::controller()
{
    return *window_->stationController();
}

bool LinkWindow::send(const QString& to, const QString& text)
{
    if (!bar_ || !text_ || !sendButton_)
        return false;
    if (bar_->to() != to)
        bar_->setTo(to);
    text_->setText(text);
    if (!sendButton_->isEnabled()) {
        text_->clear();
        return false;
    }
    sendButton_->click();
    if (!text_->text().isEmpty()) {
        text_->clear();
        return false;
    }
    return true;
}

} // namespace window_soak
