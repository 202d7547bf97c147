// Two station controllers joined by the simulated air link: A's playback is B's capture and the
// other way round, with seeded noise at a chosen SNR, faster than real time.
#pragma once

#include "air_link.h"
#include "app_controller.h"
#include "app_settings.h"

#include <QString>

#include <functional>
#include <memory>

namespace movra::test {

// What the two stations are set up with.
struct TwoStationOptions {
    QString callA = QStringLiteral("DL1AAA");
    QString callB = QStringLiteral("DL2BBB");
    sim::AirLinkOptions link;
    // Transmit mode of both stations (FEC, speed, band codes); a fast mode keeps frames short.
    quint8 fec = 2;
    quint8 speed = 5;
    quint8 band = 4;
    // Changes to the test controller options of both stations (timings, for one).
    std::function<void(ControllerOptions&)> adjustOptions;
};

class TwoStations {
public:
    // Builds both controllers over the link (settings from useLoopbackDefaults with manual
    // push-to-talk) without starting anything; change the settings, then start().
    TwoStations(const QString& dumpsDir, TwoStationOptions options = {});
    ~TwoStations();

    // Starts receiving on both stations and the link.
    void start();

    AppController& a() { return *a_; }
    AppController& b() { return *b_; }
    AppSettings& settingsA() { return settingsA_; }
    AppSettings& settingsB() { return settingsB_; }
    sim::AirLink& link() { return link_; }
    // Runs the event loop until done() holds or the link has carried airSeconds more of audio
    // (a give-up in air time: the link keeps to the slower receiver's pace); returns done().
    bool waitOnAir(const std::function<bool()>& done, double airSeconds);
    const TwoStationOptions& options() const { return options_; }

private:
    TwoStationOptions options_;
    sim::AirLink link_;
    AppSettings settingsA_;
    AppSettings settingsB_;
    std::unique_ptr<AppController> a_;
    std::unique_ptr<AppController> b_;
};

} // namespace movra::test
