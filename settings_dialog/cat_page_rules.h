// The CAT page's decisions, free of widgets: which controls the chosen protocol, family,
// profile, push-to-talk method and link can use, and how a port box keeps its choice.
#pragma once

#include <QString>
#include <QStringList>

/* The CAT page's choices the enabling rule reads (the stored words). */
struct CatChoice
{
    QString protocol;
    QString yaesuFamily;
    QString icomProfile;
    QString pttMethod;
    QString linkMethod;
};

/* What the enabling rule makes of a choice. */
struct CatControls
{
    bool yaesuFamilyEnabled = false;
    bool icomEnabled = false;       // profile box and CI-V address
    bool catPttItemEnabled = true;  // the "CAT command" push-to-talk item
    QString pttMethod;              // the method after the rule ("cat" may move to "separate")
    bool pttLineEnabled = false;
    bool pttPortEnabled = false;    // the push-to-talk port and its baud
    bool rigctldEnabled = false;    // host and port
    bool managePowerUsable = true;  // false: "Manage power" is cleared and disabled
    bool baudForced = false;        // true: the baud box shows kOldYaesuBaud, disabled
};

/* The only baud the old Yaesu family speaks. */
inline constexpr int kOldYaesuBaud = 4800;

/* The enabling rule. */
CatControls catControlsRule(const CatChoice &choice);

/* A refilled port box: its items (the first is the empty "none" entry) and the one to select. */
struct PortList
{
    QStringList names; // user data of every item after the leading empty entry
    int selected = 0;  // index in the box, 0 being the empty entry
};

/* Refills a port box from the system's ports so that the current choice stays: a vanished or
 * typed port keeps an entry of its own. */
PortList portListKeeping(const QStringList &systemPorts, const QString &choice);
