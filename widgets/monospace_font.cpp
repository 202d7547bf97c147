// The fixed-pitch font of callsign fields and log cells.
#include "monospace_font.h"

#include <QFontDatabase>

QFont monospaceFontWithFamily(const QFont &base, const QString &fixedFamily)
{
    QFont font(base);
    font.setFamily(fixedFamily.isEmpty() ? QStringLiteral("monospace") : fixedFamily);
    return font;
}

QFont monospaceFont(const QFont &base)
{
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return monospaceFontWithFamily(base, fixed);
}
