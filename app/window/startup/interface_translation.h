// The interface language's catalogues for the whole program: its own texts and Qt's standard
// texts (the buttons of message boxes), so a Russian program never asks with English buttons.
#pragma once

#include <QString>
#include <QTranslator>

/* Holds the two catalogues of one language and keeps each that loaded installed in the
 * application while it lives. */
class InterfaceTranslation
{
public:
    /* Loads the program's and Qt's catalogue of language ("ru", "en"); each that loads is
     * installed, a missing one leaves those texts as written. The application must exist. */
    explicit InterfaceTranslation(const QString &language);
    /* Removes the installed catalogues from the application. */
    ~InterfaceTranslation();

    InterfaceTranslation(const InterfaceTranslation &) = delete;
    InterfaceTranslation &operator=(const InterfaceTranslation &) = delete;

    /* True when the program's own catalogue of the language loaded and is installed. */
    bool programTextsInstalled() const { return m_programInstalled; }
    /* True when Qt's catalogue of the language loaded and is installed. */
    bool qtTextsInstalled() const { return m_qtInstalled; }

private:
    QTranslator m_program;
    QTranslator m_qt;
    bool m_programInstalled = false;
    bool m_qtInstalled = false;
};
