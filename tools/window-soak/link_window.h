// One whole station window on an end of the simulated air link, with its own data folder, hand
// keying and a fixed transmit profile, driven through its compose bar as an operator drives it.
#pragma once

#include "app_settings.h"
#include "mode_table.h"

#include <QString>

#include <memory>

class MainWindow;
class QLineEdit;
class QPushButton;
class ComposeBar;

namespace movra {
class AppController;
namespace sim {
class AirLinkEnd;
}
} // namespace movra

namespace window_soak {

class LinkWindow {
public:
    // Builds the window of callsign call on the link's end (it starts receiving at once); its
    // files go to dataDir, its dumps to dataDir/dumps, and no web service is used.
    LinkWindow(movra::sim::AirLinkEnd& end, const QString& call, const QString& dataDir,
               const bench::Mode& mode);
    ~LinkWindow();

    MainWindow& window() { return *window_; }
    movra::AppController& controller();
    const QString& call() const { return call_; }

    // Types text for to into the compose bar and presses Send; true when the window took the
    // message (it empties the message line then), false when Send was disabled or refused.
    bool send(const QString& to, const QString& text);

private:
    QString call_;
    AppSettings settings_;
    std::unique_ptr<MainWindow> window_;
    ComposeBar* bar_ = nullptr;
    QLineEdit* text_ = nullptr;
    QPushButton* sendButton_ = nullptr;
};

} // namespace window_soak
