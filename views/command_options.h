// The options text a "text" template keeps ("time=1 gps=0 auto=30 stop=3"): read into the
// dialog's check boxes and fields, and written back from them.
#pragma once

#include <QString>

namespace movra {

/* The options of a text template as the dialog edits them. */
struct TemplateOptions
{
    bool time = false;
    bool gps = false;
    int autoSeconds = 0;   // 0..86400; 0 is off
    QString stop;          // "", "2", "3" or "5"; empty is off

    bool operator==(const TemplateOptions &o) const
    {
        return time == o.time && gps == o.gps && autoSeconds == o.autoSeconds && stop == o.stop;
    }
};

/* Longest automatic repeat, in seconds. */
inline constexpr int kMaxAutoSeconds = 86400;

/* Reads "key=value" parts split at blanks, commas and semicolons; keys in any case, a later
 * part overrides an earlier one, unknown keys and values are dropped. */
TemplateOptions parseTemplateOptions(const QString &text);

/* "time=1 gps=0", then "auto=N" when on and "stop=N" when set. */
QString templateOptionsText(const TemplateOptions &options);

} // namespace movra
