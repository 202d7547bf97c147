// A warning line's red, picked by the lightness of the theme's own text colour.
#include "warning_text.h"

#include <QLabel>
#include <QPalette>
#include <QString>

namespace {

// The themes' own reds for a marked field: one for light windows, one for dark ones.
const char *const kRedOnLight = "#c62828";
const char *const kRedOnDark = "#ff6b6b";
// A text colour above this lightness (0..255) is written on a dark window.
constexpr int kLightTextLightness = 128;

} // namespace

void styleAsWarning(QLabel *label)
{
    // The themes make labels' backgrounds transparent, so the text tells the window's shade;
    // the parent's text, since the label's own is this red once styled.
    QWidget *context = label->parentWidget() ? label->parentWidget() : label;
    context->ensurePolished();
    const bool dark =
        context->palette().color(QPalette::WindowText).lightness() > kLightTextLightness;
    const QString style = QStringLiteral("color:%1;font-weight:600;")
                              .arg(QLatin1String(dark ? kRedOnDark : kRedOnLight));
    if (label->styleSheet() != style)
        label->setStyleSheet(style);
}
