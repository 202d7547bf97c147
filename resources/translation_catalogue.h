// The compiled-in translation catalogues (":/i18n/movra-app_<language>.qm") and Qt's own
// catalogue of its standard texts (button labels such as "Close" and "Cancel").
#pragma once

#include <QString>

class QTranslator;

// Loads the catalogue of a language code ("ru") into translator; false when there is none.
bool loadTranslationCatalogue(QTranslator& translator, const QString& language);

// Loads Qt's own catalogue of a language (qtbase_<language> from Qt's translations folder) into
// translator, so Qt's standard button texts follow the program's language; false when the system
// has none installed.
bool loadQtCatalogue(QTranslator& translator, const QString& language);
