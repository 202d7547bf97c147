// One page of the settings dialog: it fills its controls from the settings and writes them back.
// The dialog's frame loads every page, asks each whether it refuses a Save, and only then
// writes the pages into a copy of the loaded settings, so a refused Save writes nothing.
#pragma once

#include <QString>
#include <QWidget>

class AppSettings;

class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    /* Fills the controls from the settings. */
    virtual void load(const AppSettings &settings) = 0;
    /* Why a Save must be refused (shown in the dialog's status line); empty when it may go on.
     * May mark offending controls with the "danger" property. Writes nothing. */
    virtual QString saveRefusal() const { return QString(); }
    /* Writes the controls into settings. Called only after no page refused. */
    virtual void store(AppSettings &settings) const = 0;
};
