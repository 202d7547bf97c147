// Update links are opened only over https, so the download cannot be swapped on the way.
#include "update_link.h"

#include <QUrl>

namespace movra {

bool isAcceptedUpdateLink(const QString& link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace movra
