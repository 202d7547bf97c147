// The plain rules of the rig controls: selector contents, the push-to-talk indicator value, the
// power range and the refusal of a typed frequency, testable without a window.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class AppSettings;

/* The text of the submode item meaning "no submode". */
QString noSubmodeText();

/* The mode selector's items: "SSB", "AM", "FM". */
QStringList rigModeItems();

/* The submode items of a mode index, beginning with the "no submode" item; none for an unknown
 * index. */
QStringList rigSubmodeItems(int modeIndex);

/* The submode as stored and sent: empty for the "no submode" item. */
QString storedSubmode(const QString &submodeText);

/* The value of the push-to-talk dot's "ptt" property for a push-to-talk mode and the CAT and
 * TCI link states (0 disconnected, 1 connecting, 2 connected). */
QString pttIndicatorValue(const QString &pttMode, int catState, int tciState);

/* The band selector's items (name, band id) in band-id order, for the bands enabled; "20m"
 * alone when none is. */
QList<QPair<QString, int>> bandSelectorItems(const AppSettings &settings);

/* Range, value and enabling of the power spin box. */
struct PowerSpinPlan
{
    int maximum = 1;
    int value = 1;
    bool enabled = false;
};

/* The power spin box from the push-to-talk mode and the CAT or TCI power settings. */
PowerSpinPlan powerSpinPlan(const AppSettings &settings);

/* What applying the rig controls does with the frequency edit's hertz. */
struct FrequencyApplyPlan
{
    bool send = false;    // in an amateur band: the controls are saved and sent
    bool danger = false;  // a number in no amateur band: the edit is marked as refused
    qint64 shownHz = 0;   // refused: the edit shows this in place of the text; 0 keeps the text
};

/* The plan for the edit's hertz (0 when the text is no number) and the frequency last applied: a
 * refused frequency gives way to the last applied one when that lies in a band, so the edit
 * never shows (nor a contact logs) what was not sent. */
FrequencyApplyPlan frequencyApplyPlan(qint64 editHz, qint64 lastAppliedHz);
