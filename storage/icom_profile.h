/* What the CI-V command set of each Icom transceiver profile may use. */
#ifndef MOVRA_STORAGE_ICOM_PROFILE_H
#define MOVRA_STORAGE_ICOM_PROFILE_H

#include <QString>

struct IcomCapabilities
{
    bool powerControl = true; // power command and its poll; power management through CAT
    bool dataMode = true;     // data-mode command
    bool catPtt = true;       // push-to-talk by CAT command
    bool modeFilter = true;   // filter byte appended to the mode command
};

/* Profiles: 0 "modern", 1 "ic78", 2 "ic718". */
int icomProfileFromString(const QString &text);
IcomCapabilities icomCapabilities(int profile);
bool icomHasCatPtt(int profile);
bool icomHasPowerControl(int profile);

#endif
