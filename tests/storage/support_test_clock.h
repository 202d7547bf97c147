// A display clock for the tests: a zone and a present moment that the test sets and moves.
#ifndef MOVRA_TESTS_STORAGE_SUPPORT_TEST_CLOCK_H
#define MOVRA_TESTS_STORAGE_SUPPORT_TEST_CLOCK_H

#include "display_clock.h"

struct TestClock {
    QTimeZone zone;
    QDateTime now;

    // A clock that reads this one's fields at each use; it must not outlive this object.
    DisplayClock clock()
    {
        return DisplayClock{[this] { return zone; }, [this] { return now; }};
    }
};

#endif
