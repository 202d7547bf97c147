// Keeps secrets (bearer token, WebSocket ticket) out of diagnostic texts.
#pragma once

#include <QString>
#include <QStringList>

namespace movra {

// The text with every occurrence of each non-empty secret replaced by "***".
QString redactSecrets(QString text, const QStringList& secrets);

} // namespace movra
