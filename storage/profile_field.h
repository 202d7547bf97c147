/* Station profile fields: the data the station may give to correspondents and the web service. */
#ifndef MOVRA_STORAGE_PROFILE_FIELD_H
#define MOVRA_STORAGE_PROFILE_FIELD_H

#include <QList>
#include <QString>

/* Whether a profile field may be shared at all. */
enum FieldPolicy : int {
    FieldPolicyOnRequest = 0, // shared when the correspondent asks for it
    FieldPolicyAlways = 1,
    FieldPolicyNever = 2,
};

struct ProfileField
{
    QString key;             // field name in capitals, such as "QTHLOC"
    QString value;           // the station's own value
    bool toSender = false;   // on the station's own card and in the data given to the web service
    bool toCorr = false;     // on the correspondent card
    bool autoQuery = false;  // asked for in the automatic "?" query
    bool autoAnswer = false; // given in the automatic answer to a "?" query
    bool reportR = false;    // sent in the "R" report
    FieldPolicy policy = FieldPolicyOnRequest;
};

QString fieldPolicyToString(FieldPolicy policy);
FieldPolicy fieldPolicyFromString(const QString &text);

/* The 19 built-in fields in their fixed order, "VER" holding the application version. */
QList<ProfileField> defaultProfileFields();

/* Sets the value of the first "VER" field to the application version. */
void updateVersionField(QList<ProfileField> &fields);

/* "SNR" and "SER" carry measured values and are never sent as the station's own data. */
bool isMeasuredProfileField(const QString &key);

#endif
