// The frequency as the rig controls show it: hertz in groups of three digits separated by '.'
// ("14.074.000"), at most four groups.
#pragma once

#include <QString>
#include <QtGlobal>

/* Live grouping of what the operator types. Digits typed without separators are hertz and are
 * grouped from the right ("14074000" -> "14.074.000"); separators the operator typed are kept,
 * so a group can be skipped ("14.074." ends as 14.074.000). At most twelve digits survive. */
QString formatFrequencyInput(const QString &text);

/* Where the cursor goes in the grouped text: behind the same digits it stood behind in the
 * typed text (and behind a separator the operator just typed), so regrouping never moves a
 * digit the operator types next into another place. */
int groupedCursorPosition(const QString &typed, int cursor, const QString &grouped);

/* Completes the groups after the first to three digits when editing ends ("14.74" ->
 * "14.740", "14." -> "14.000"); a text without '.' is returned unchanged. */
QString padFrequencyGroups(const QString &text);

/* The program's own rendering of hertz, grouped from the right; empty for 0 or less. */
QString formatFrequencyHz(qint64 hz);

/* Hertz of a frequency text (separators removed); 0 when it is not a number. */
qint64 parseFrequencyHz(const QString &text);
