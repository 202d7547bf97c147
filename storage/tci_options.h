/* The TCI receiver switches that the station sets when TCI starts, and their states. */
#ifndef MOVRA_STORAGE_TCI_OPTIONS_H
#define MOVRA_STORAGE_TCI_OPTIONS_H

#include <QString>
#include <QStringList>

enum TciOptionState : int {
    TciOptionOff = 0,
    TciOptionOn = 1,
    TciOptionSkip = 2, // left as it is on the transceiver: never sent
};

QString tciOptionStateToString(TciOptionState state);
TciOptionState tciOptionStateFromString(const QString &text);

/* The seven switch names, in the order they are sent. */
const QStringList &tciOptionNames();

#endif
