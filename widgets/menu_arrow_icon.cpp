// Draws the selector's arrow pixmaps once per colour.
#include "menu_arrow_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace {

// The same proportions and opacity as the Fusion style's own arrow, so the button looks as it
// did when the style drew it.
constexpr qreal kArrowWidth = 8.0;
constexpr qreal kArrowHeight = kArrowWidth * 8.0 / 14.0;
constexpr int kArrowAlpha = 160;

QPixmap arrowPixmap(QColor colour, const QSize &size, qreal scale)
{
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    const qreal width = qMin<qreal>(kArrowWidth, qMin(size.width(), size.height()));
    const qreal height = width * kArrowHeight / kArrowWidth;
    const QRectF arrow((size.width() - width) / 2.0, (size.height() - height) / 2.0, width, height);
    colour.setAlpha(kArrowAlpha);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF{arrow.topLeft(), arrow.topRight(), QPointF(arrow.center().x(), arrow.bottom())});
    return pixmap;
}

} // namespace

QIcon menuArrowIcon(const QColor &enabled, const QColor &disabled, const QSize &size)
{
    QIcon icon;
    if (size.isEmpty())
        return icon;
    for (const qreal scale : {1.0, 2.0}) {
        icon.addPixmap(arrowPixmap(enabled, size, scale), QIcon::Normal);
        icon.addPixmap(arrowPixmap(disabled, size, scale), QIcon::Disabled);
    }
    return icon;
}
