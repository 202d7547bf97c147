// Which download links of an update offer the program may open.
#pragma once

#include <QString>

namespace movra {

// True only for a valid absolute https URL with a host; any other scheme (http, file,
// javascript, a bare path) could send the user somewhere unprotected, so it is refused.
bool isAcceptedUpdateLink(const QString& link);

} // namespace movra
