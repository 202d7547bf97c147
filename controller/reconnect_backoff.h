// The wait before the next attempt to reopen the web-service channel: doubling from a base
// up to a ceiling.
#pragma once

namespace movra {

// The wait in ms after `attempts` failed reopenings (attempts >= 1): the base doubled
// min(attempts, 3) times, never above maxMs. A base of 10 s gives 20, 40, 60, 60 ... s.
int reconnectWaitMs(int attempts, int baseMs, int maxMs);

} // namespace movra
