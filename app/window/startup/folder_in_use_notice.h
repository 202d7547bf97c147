// Telling the operator that a second copy of the program will not start because another copy
// already runs on the same data folder.
#pragma once

#include <QString>

/* The notice's title and text for the data folder at folder, in the installed language. */
struct FolderInUseNotice
{
    QString title;
    QString text;
};
FolderInUseNotice folderInUseNotice(const QString &folder);

/* The "language" setting as the settings file holds it, read without writing anything (the
 * other copy owns the files); empty when unset or unreadable. */
QString languageSettingOnDisk();

/* Writes the notice to the standard error, then, when showBox is true, shows it in a critical
 * message box through the prompts wrapper and returns once it is closed. */
void reportFolderInUse(const QString &folder, bool showBox);
