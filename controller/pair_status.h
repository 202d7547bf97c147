// A correspondent's session state as the controller announces it.
#pragma once

#include <QMetaType>

namespace movra {

// 0 no session, 1 being established, 2 reports exchanged, 3 ended.
enum class PairStatus { None = 0, Establishing = 1, Report = 2, End = 3 };

} // namespace movra

Q_DECLARE_METATYPE(movra::PairStatus)
