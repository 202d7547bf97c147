// The air log's small badge widgets (an icon and a short label in a themed frame) and the
// delegate that draws them in the table from one cached picture per look, so a long log needs
// no widget per row.
#pragma once

#include "air_log_types.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>

class QWidget;

namespace air_log {

/* What a badge shows. */
struct BadgeLook
{
    QString iconPath;
    QString label;
    QString kind;     // the "badge" property the themes colour by
    QString toolTip;
    bool tint = false; // icon filled with the frame's text colour
};

/* The look of a status badge; an empty icon path for None. */
BadgeLook statusBadgeLook(AirBadgeKind kind);

/* A frame "airBadge" with the icon at 20 × 20 and the label; lets mouse events through. */
QWidget *makeBadgeWidget(const BadgeLook &look, QWidget *parent = nullptr);
/* A plain widget around `inner`, centred, with its tooltip; lets mouse events through. */
QWidget *makeIconCell(QWidget *inner, QWidget *parent = nullptr);

} // namespace air_log

/* Draws the Type and Badge cells of the air log as the badge widgets would look. The pictures
 * are made once per look from real widgets under `host`, so the theme's style sheet rules
 * apply; forgetPictures() after a theme change. */
class AirBadgeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    /* host: the widget whose style sheet the badges take (the air log). */
    explicit AirBadgeDelegate(QWidget *host, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    /* The picture of a badge in its icon cell. */
    QPixmap picture(const air_log::BadgeLook &look) const;
    /* Drops the cached pictures (the theme changed). */
    void forgetPictures() { m_pictures.clear(); }

private:
    QWidget *m_host;
    mutable QHash<QString, QPixmap> m_pictures;
};
