// Loading a compiled-in translation catalogue by language code.
#include "translation_catalogue.h"

#include <QTranslator>

bool loadTranslationCatalogue(QTranslator& translator, const QString& language)
{
    return translator.load(QStringLiteral(":/i18n/movra-app_") + language);
}
