// The main window on temporary folders with test settings and options.
#include "support_window_fixture.h"

namespace movra::test {

WindowFixture::WindowFixture(const std::function<void(AppSettings&)>& prepare,
                             const std::function<void(ControllerOptions&)>& adjust)
{
    useLoopbackDefaults(settings_);
    if (prepare)
        prepare(settings_);
    settings_.save();
    ControllerOptions options = testOptions(dumps_.path());
    options.soundCardStandIn = &soundCard_;
    if (adjust)
        adjust(options);
    window_ = std::make_unique<MainWindow>(settings_, options);
}

WindowFixture::~WindowFixture()
{
    window_.reset();
}

} // namespace movra::test
