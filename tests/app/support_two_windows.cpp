// Two windows on the simulated air link.
#include "support_two_windows.h"

#include "app_controller.h"
#include "band_options.h"
#include "compose_bar.h"
#include "fec_table.h"

namespace movra::test {

namespace {

// The shortest frames: the fastest speed on the widest band with the lightest code, the mode
// the controller's two-station tests use.
constexpr int FAST_SPEED = 5;
constexpr int FAST_BAND = 4;
constexpr int FAST_FEC = 2;

} // namespace

std::unique_ptr<WindowFixture> windowOnLink(sim::AirLinkEnd& end, const QString& call,
                                            const std::function<void(AppSettings&)>& prepare)
{
    auto fixture = std::make_unique<WindowFixture>(
        [&](AppSettings& s) {
            s.setPttMode(QStringLiteral("man"));
            s.setCallsign(call);
            if (prepare)
                prepare(s);
        },
        [&end](ControllerOptions& o) { o.soundCardStandIn = &end; });
    fixture->window().stationController()->setTxMode(FAST_FEC, FAST_SPEED, FAST_BAND);
    auto* bar = fixture->find<ComposeBar>(QStringLiteral("composeBar"));
    bar->setProfile(FAST_SPEED, listIndexOfBand(FAST_BAND), fecIndexOfCode(FAST_FEC));
    return fixture;
}

TwoWindows::TwoWindows(const QString& callA, const QString& callB, sim::AirLinkOptions link,
                       const std::function<void(AppSettings&)>& prepareA,
                       const std::function<void(AppSettings&)>& prepareB)
    : link_(link)
{
    a_ = windowOnLink(link_.stationA(), callA, prepareA);
    b_ = windowOnLink(link_.stationB(), callB, prepareB);
    link_.start();
}

TwoWindows::~TwoWindows()
{
    link_.stop();
    a_.reset();
    b_.reset();
}

} // namespace movra::test
