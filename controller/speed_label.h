// A symbol time shown as the speed it belongs to.
#pragma once

#include <QString>

namespace movra {

// "×N" for the symbol time of speed N (200, 150, 100, 50, 40 ms for 1..5), else "<ms> ms".
QString speedLabel(int symbolMs);

} // namespace movra
