// Two whole station windows in one process, joined by the simulated air link: what one plays,
// the other hears. Each window keeps its data files in a folder of its own.
#pragma once

#include "air_link.h"
#include "support_window_fixture.h"

#include <memory>

namespace movra::test {

class TwoWindows {
public:
    // Builds window A (callA) and window B (callB) over the link, both in a fast transmit mode,
    // with push-to-talk by hand; prepare changes each station's settings before its window is
    // built. The link starts at once.
    TwoWindows(const QString& callA, const QString& callB, sim::AirLinkOptions link,
               const std::function<void(AppSettings&)>& prepareA = {},
               const std::function<void(AppSettings&)>& prepareB = {});
    ~TwoWindows();

    WindowFixture& a() { return *a_; }
    WindowFixture& b() { return *b_; }
    // The link between them (waits on what crosses it are measured in its air time).
    const sim::AirLink& link() const { return link_; }

private:
    sim::AirLink link_;
    std::unique_ptr<WindowFixture> a_;
    std::unique_ptr<WindowFixture> b_;
};

// A window on the link's end: its own data folder, hand keying, callsign and fast mode.
std::unique_ptr<WindowFixture> windowOnLink(sim::AirLinkEnd& end, const QString& call,
                                            const std::function<void(AppSettings&)>& prepare);

} // namespace movra::test
