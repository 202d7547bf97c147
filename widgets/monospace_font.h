// The fixed-pitch font of callsign fields and log cells: the system's monospace family on the
// caller's font, so sizes set by the theme or the widget stay as they are.
#pragma once

#include <QFont>
#include <QString>

/* A copy of base whose family is the system's fixed-pitch family ("monospace" when the system
 * names none); size, weight and the other attributes of base are kept. */
QFont monospaceFont(const QFont &base);

/* The same with the fixed-pitch family given: an empty family falls back to "monospace". */
QFont monospaceFontWithFamily(const QFont &base, const QString &fixedFamily);
