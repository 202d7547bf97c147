// Screenshot scenes of the shared small widgets.
#include "scene_registry.h"

#include <QLabel>

MOVRA_SCREENSHOT_SCENE("empty", 320, 120)
{
    return new QLabel(QStringLiteral("MOVRA"));
}
