/* Display time zone. Every time is built with an explicit QTimeZone (never local time), so
 * ISO texts made from these times always carry their offset. */
#include "display_time_zone.h"

#include "app_settings.h"

#include <QRegularExpression>

#include <cstdlib>

namespace {

/* The system zone; should the platform not name one, the present local offset as a fixed zone. */
QTimeZone systemZone()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (zone.isValid())
        return zone;
    return QTimeZone(QDateTime::currentDateTime().offsetFromUtc());
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QTimeZone timeZoneForSetting(const QString &setting)
{
    if (setting.isEmpty() || setting == QLatin1String("auto"))
        return systemZone();
    if (setting == QLatin1String("UTC"))
        return QTimeZone(0);

    static const QRegularExpression fixedOffset(QStringLiteral("^UTC([+-])(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch match = fixedOffset.match(setting);
    if (match.hasMatch()) {
        const int seconds = match.captured(2).toInt() * 3600 + match.captured(3).toInt() * 60;
        const QTimeZone zone(match.captured(1) == QLatin1String("-") ? -seconds : seconds);
        // An offset the platform cannot represent (such as +99:99) would give invalid times.
        return zone.isValid() ? zone : systemZone();
    }

    const QTimeZone named(setting.toUtf8());
    return named.isValid() ? named : systemZone();
}

QTimeZone displayTimeZone()
{
    return timeZoneForSetting(AppSettings::instance().timezone());
}

QDateTime nowInDisplayZone()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(displayTimeZone());
}

QDateTime fromEpochSecsInDisplayZone(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, displayTimeZone());
}

QString utcOffsetLabel()
{
    const int minutes = nowInDisplayZone().offsetFromUtc() / 60;
    const int magnitude = std::abs(minutes);
    QString label = QLatin1String(minutes < 0 ? "-" : "+") + twoDigits(magnitude / 60);
    if (magnitude % 60 != 0)
        label += QLatin1Char(':') + twoDigits(magnitude % 60);
    return label;
}

QString formatWithZone(qint64 secs)
{
    if (secs <= 0)
        return QString();
    // A stored time beyond what a date can hold would otherwise show as a bare offset.
    const QDateTime time = fromEpochSecsInDisplayZone(secs);
    if (!time.isValid())
        return QString();
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" (UTC")
        + utcOffsetLabel() + QLatin1Char(')');
}
