/* The application version text shown to users, peers and the web service. */
#ifndef MOVRA_STORAGE_APP_VERSION_H
#define MOVRA_STORAGE_APP_VERSION_H

#include <QString>

QString appVersion();

#endif
