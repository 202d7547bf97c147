// Two station controllers on the simulated air link.
#include "support_two_stations.h"

#include "support_controller_fixture.h"

#include "air_wait.h"

namespace movra::test {

namespace {

std::unique_ptr<AppController> makeStation(AppSettings& settings, sim::AirLinkEnd& end,
                                           const QString& dumpsDir, const QString& call,
                                           const TwoStationOptions& options)
{
    useLoopbackDefaults(settings);
    // Both stations use manual push-to-talk, with the simulated link end as their sound card.
    settings.setPttMode(QStringLiteral("man"));
    settings.setCallsign(call);
    ControllerOptions controllerOptions = testOptions(dumpsDir);
    controllerOptions.soundCardStandIn = &end;
    if (options.adjustOptions)
        options.adjustOptions(controllerOptions);
    auto controller = std::make_unique<AppController>(settings, nullptr, controllerOptions);
    controller->setMyCallsign(call);
    controller->setTxMode(options.fec, options.speed, options.band);
    return controller;
}

} // namespace

TwoStations::TwoStations(const QString& dumpsDir, TwoStationOptions options)
    : options_(std::move(options)), link_(options_.link)
{
    // Both stations write their dumps into the same dumpsDir.
    a_ = makeStation(settingsA_, link_.stationA(), dumpsDir, options_.callA, options_);
    b_ = makeStation(settingsB_, link_.stationB(), dumpsDir, options_.callB, options_);
}

TwoStations::~TwoStations()
{
    // The link stops before either controller is destroyed, and station A is torn down before
    // station B.
    link_.stop();
    a_.reset();
    b_.reset();
}

bool TwoStations::waitOnAir(const std::function<bool()>& done, double airSeconds)
{
    return sim::waitOnAir(link_, done, airSeconds);
}

void TwoStations::start()
{
    a_->startReceive();
    b_->startReceive();
    // Both receivers are started before the link begins to carry audio.
    link_.start();
}

} // namespace movra::test
