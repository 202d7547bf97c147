// Folding the dialog's edits into settings that others may have changed since the dialog loaded:
// only what the operator changed is taken over, everything else keeps its live value.
#pragma once

#include <QJsonObject>
#include <QJsonValue>

/* Three-way merge of one value: live where edited equals loaded, else edited. Objects merge key
 * by key and arrays of equal length element by element, so changing one flag of one list entry
 * takes over only that flag. */
QJsonValue mergeEditedValue(const QJsonValue &live, const QJsonValue &loaded, const QJsonValue &edited);

/* The same for whole settings objects (the written form of every key). */
QJsonObject mergeEditedSettings(const QJsonObject &live, const QJsonObject &loaded,
                                const QJsonObject &edited);
