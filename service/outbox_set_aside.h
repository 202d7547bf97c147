// Turning an outbox request into a ".bad" file that the outbox no longer picks up.
#pragma once

#include <QJsonObject>
#include <QString>

namespace movra {

// The ".bad" name of a request file: its full name with ".bad" appended.
QString badPathFor(const QString &requestPath);

// Renames the request file, bytes unchanged, to its ".bad" name (replacing an older one).
// False when the request file is still in the queue afterwards.
bool moveAsideUnchanged(const QString &requestPath);

// Writes the object as indented JSON to the ".bad" name (replacing an older one), then deletes
// the request file. False when the request file is still in the queue afterwards.
bool writeAsideWithReason(const QString &requestPath, const QJsonObject &object);

// Deletes a file; true when it is gone afterwards (also when it was gone already).
bool removeIfPresent(const QString &path);

} // namespace movra
