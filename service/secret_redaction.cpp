// Replaces secrets in a text before it reaches a log line or a status text.
#include "secret_redaction.h"

namespace movra {

QString redactSecrets(QString text, const QStringList& secrets)
{
    for (const QString& secret : secrets) {
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

} // namespace movra
