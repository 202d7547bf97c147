/* One user command template: a ready-made message or protocol command with its recipient. */
#ifndef MOVRA_STORAGE_USER_COMMAND_H
#define MOVRA_STORAGE_USER_COMMAND_H

#include <QString>

struct UserCommand
{
    QString name;              // shown in the commands table
    QString dst;               // recipient callsign or pattern; empty for the default recipient
    QString type = QStringLiteral("text"); // "text" or "command"
    QString command;           // protocol command letter of a "command" template
    QString text;              // message text, or the command's argument
    QString opts;              // options text of a "text" template
};

#endif
