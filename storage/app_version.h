// The application version text shown to users, peers and the web service.
#pragma once

#include <QString>

QString appVersion();
