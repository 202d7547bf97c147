// Badge widgets and their delegate.
#include "air_badge.h"

#include "air_log_model.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace air_log {

namespace {

QString airLogText(const char *text)
{
    // Strings are translated in the AirLog context, the same one the log widget uses for its empty
    // hint.
    return QCoreApplication::translate("AirLog", text);
}

QPixmap tintedIcon(const QString &path, const QColor &tint)
{
    // Rendered at the 20 by 20 size the badge label is fixed to.
    QPixmap pixmap = QIcon(path).pixmap(QSize(20, 20), QIcon::Normal, QIcon::Off);
    if (tint.isValid() && !pixmap.isNull()) {
        QPainter painter(&pixmap);
        // SourceIn keeps the icon's alpha and replaces its colour with the tint, so only the shape
        // survives. An invalid tint or a missing icon returns the pixmap unchanged.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), tint);
    }
    return pixmap;
}

} // namespace

BadgeLook statusBadgeLook(AirBadgeKind kind)
{
    switch (kind) {
    case AirBadgeKind::Aborted:
        // Fields come in BadgeLook order: icon, label, theme kind, tooltip, tint. Every status
        // badge is tinted.
        return {QStringLiteral(":/icons/badge-abort.svg"), airLogText("ABT"),
                QStringLiteral("otm"), airLogText("Transmission aborted"), true};
    case AirBadgeKind::Positive:
        return {QStringLiteral(":/icons/badge-ack.svg"), airLogText("POS"), QStringLiteral("pos"),
                QString(), true};
    case AirBadgeKind::Negative:
        return {QStringLiteral(":/icons/badge-nak.svg"), airLogText("NEG"), QStringLiteral("neg"),
                QString(), true};
    case AirBadgeKind::Request:
        return {QStringLiteral(":/icons/badge-query.svg"), airLogText("REQ"),
                QStringLiteral("zap"),
                airLogText("Incoming query ? \u2014 answer with Report R"), true};
    case AirBadgeKind::Mode:
        return {QStringLiteral(":/icons/badge-mode.svg"), airLogText("MODE"),
                QStringLiteral("rezh"),
                airLogText("Correspondent answer/report \u2014 apply the mode"), true};
    // None falls through to a default BadgeLook; its empty icon path makes the delegate draw
    // nothing.
    case AirBadgeKind::None:
        break;
    }
    return {};
}

QWidget *makeBadgeWidget(const BadgeLook &look, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("airBadge"));
    // The badge property is set before polishing. Unpolish then polish makes the style apply rules
    // that select on that property.
    frame->setProperty("badge", look.kind);
    frame->setToolTip(look.toolTip);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = frame->font();
    font.setPixelSize(14);
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    frame->setFont(font);
    frame->ensurePolished();
    frame->style()->unpolish(frame);
    frame->style()->polish(frame);
    // Read after the polish, so the tint is the text colour the style sheet gives this badge kind.
    // Without tint an invalid colour leaves the icon as drawn.
    const QColor tint = look.tint ? frame->palette().color(QPalette::WindowText) : QColor();

    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(3);
    if (!look.iconPath.isEmpty()) {
        auto *icon = new QLabel(frame);
        icon->setPixmap(tintedIcon(look.iconPath, tint));
        icon->setFixedSize(20, 20);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(icon, 0, Qt::AlignVCenter);
    }
    if (!look.label.isEmpty()) {
        auto *text = new QLabel(look.label, frame);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(text, 0, Qt::AlignVCenter);
    }
    return frame;
}

QWidget *makeIconCell(QWidget *inner, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    // The cell repeats the inner tooltip and adds margins of 2 pixels at the sides and 3 at top
    // and bottom.
    cell->setToolTip(inner->toolTip());
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(2, 3, 2, 3);
    layout->addWidget(inner, 0, Qt::AlignCenter);
    return cell;
}

} // namespace air_log

AirBadgeDelegate::AirBadgeDelegate(QWidget *host, QObject *parent)
    : QStyledItemDelegate(parent), m_host(host)
{
}

QPixmap AirBadgeDelegate::picture(const air_log::BadgeLook &look) const
{
    // The key joins icon, label, kind and a tint marker, for example
    // ":/icons/badge-ack.svg|POS|pos|t". The tooltip is left out because it never changes the
    // pixels.
    const QString key = look.iconPath + QLatin1Char('|') + look.label + QLatin1Char('|')
                        + look.kind + (look.tint ? QLatin1String("|t") : QLatin1String("|"));
    auto it = m_pictures.constFind(key);
    if (it != m_pictures.cend())
        return *it;
    // A hidden child of the host, so that the host's style sheet reaches it.
    QWidget *cell = air_log::makeIconCell(air_log::makeBadgeWidget(look), m_host);
    // Hidden so it never shows on screen; grab still renders it at its size hint.
    cell->hide();
    cell->ensurePolished();
    cell->resize(cell->sizeHint());
    const QPixmap pixmap = cell->grab();
    // The widget is deleted right after grabbing. Only the pixmap stays in the cache, until
    // forgetPictures clears it.
    delete cell;
    return *m_pictures.insert(key, pixmap);
}

void AirBadgeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    // The base paint draws the cell background and selection first, and the badge is drawn over
    // them.
    QStyledItemDelegate::paint(painter, option, index);
    air_log::BadgeLook look;
    // Type cells show only an icon, taken from TypeIconRole and tinted. Every other column using
    // this delegate maps BadgeRole to a status look.
    if (index.column() == int(AirLogColumn::Type)) {
        look.iconPath = index.data(AirLogModel::TypeIconRole).toString();
        look.kind = QStringLiteral("type");
        look.tint = true;
    } else {
        look = air_log::statusBadgeLook(AirBadgeKind(index.data(AirLogModel::BadgeRole).toInt()));
    }
    if (look.iconPath.isEmpty())
        return;
    const QPixmap pixmap = picture(look);
    // The pixmap size is divided by its device pixel ratio to get the logical size, with 1 used
    // when the ratio is not positive, and the result is centred in the cell.
    const qreal ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    const QSize size = (QSizeF(pixmap.size()) / ratio).toSize();
    QRect target(QPoint(0, 0), size);
    target.moveCenter(option.rect.center());
    painter->drawPixmap(target, pixmap);
}
