// A settings file of its own for each settings dialog test: a temporary data folder, a settings
// object loaded from it, and helpers to put keys into the file and read them back.
#pragma once

#include "app_settings.h"
#include "settings_dialog_hooks.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

class SettingsFixture
{
public:
    /* Points the data folder at a fresh temporary folder and loads the defaults (a new file). */
    SettingsFixture();

    /* The settings file as it is on disk now. */
    QJsonObject fileJson() const;
    /* The raw bytes of the settings file (to tell "not written" from "written the same"). */
    QByteArray fileBytes() const;
    /* Writes one key into the file and loads the settings again. */
    void storeInFile(const QString &key, const QJsonValue &value);
    /* Hooks that record what a Save asked of the shell; two themes offered. */
    SettingsDialogHooks hooks();

    AppSettings settings;
    QStringList appliedThemes;
    QStringList reloadedSounds;

private:
    QTemporaryDir m_dir;
};

/* Numbers compare by value (whole and floating forms alike); the rest exactly. */
bool sameJson(const QJsonValue &a, const QJsonValue &b);

class QWidget;

/* A control's state by object name: index of a combo box, value of a spin box, text of a line
 * edit, checked state of a check box; invalid when there is no such control. */
QVariant controlState(QWidget *root, const QString &objectName);
/* Sets a control's state the same way; false when there is no such control. */
bool setControlState(QWidget *root, const QString &objectName, const QVariant &state);
/* Presses the dialog's Save or Cancel button. */
void pressSave(QWidget *dialog);
void pressCancel(QWidget *dialog);
/* The text of the dialog's status line. */
QString statusText(QWidget *dialog);
/* Brings the dialog's page that holds the control to the front. */
void showPageOf(QWidget *dialog, QWidget *control);
