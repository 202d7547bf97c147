// The selector's down arrow as an icon of two fixed pixmaps (enabled and disabled colour).
#pragma once

#include <QColor>
#include <QIcon>
#include <QSize>

/* A down-pointing triangle, 8 by about 4.5 pixels, centred in size, in colour at the style's
 * arrow opacity; enabled and disabled pixmaps at scales 1 and 2. The style's own arrow is
 * cached anew on every paint of a style-sheeted button, whose palette changes each time; these
 * pixmaps never change, so the icon engine caches each once. */
QIcon menuArrowIcon(const QColor &enabled, const QColor &disabled, const QSize &size);
