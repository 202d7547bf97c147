// Loading a compiled-in translation catalogue, and Qt's own one, by language code.
#include "translation_catalogue.h"

#include <QLibraryInfo>
#include <QTranslator>

bool loadTranslationCatalogue(QTranslator& translator, const QString& language)
{
    return translator.load(QStringLiteral(":/i18n/movra-app_") + language);
}

bool loadQtCatalogue(QTranslator& translator, const QString& language)
{
    return translator.load(QStringLiteral("qtbase_") + language,
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
