// The compiled-in translation catalogues (":/i18n/movra-app_<language>.qm").
#pragma once

#include <QString>

class QTranslator;

// Loads the catalogue of a language code ("ru") into translator; false when there is none.
bool loadTranslationCatalogue(QTranslator& translator, const QString& language);
