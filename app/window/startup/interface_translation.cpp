// Installing and removing the interface language's catalogues.
#include "interface_translation.h"

#include "translation_catalogue.h"

#include <QCoreApplication>

InterfaceTranslation::InterfaceTranslation(const QString &language)
{
    // installTranslator's result is kept, so the destructor removes only a catalogue that was
    // actually installed.
    if (loadTranslationCatalogue(m_program, language))
        m_programInstalled = QCoreApplication::installTranslator(&m_program);
    if (loadQtCatalogue(m_qt, language))
        m_qtInstalled = QCoreApplication::installTranslator(&m_qt);
}

InterfaceTranslation::~InterfaceTranslation()
{
    // Removed in the reverse order of installing.
    if (m_qtInstalled)
        QCoreApplication::removeTranslator(&m_qt);
    if (m_programInstalled)
        QCoreApplication::removeTranslator(&m_program);
}
