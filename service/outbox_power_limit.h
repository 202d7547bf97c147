// The highest transmit power an outbox request may ask for.
#pragma once

class AppSettings;

namespace movra {

// The configured maximum of the active control path: `cat_power_max_w` when push-to-talk goes
// over CAT, `tci_power_max_w` over TCI; 0 (no power is set at all) for any other path.
int outboxPowerLimitW(const AppSettings &settings);

} // namespace movra
