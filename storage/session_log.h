/* SessionLog: the station's memory of its contacts, one or more sessions per correspondent
 * plus a flat history of session events. The log never writes its file by itself: every
 * caller saves after the changes it makes. */
#ifndef MOVRA_STORAGE_SESSION_LOG_H
#define MOVRA_STORAGE_SESSION_LOG_H

#include "display_clock.h"
#include "session_records.h"

#include <QList>
#include <QString>

class SessionLog
{
public:
    /* A log of the sessions file at the path; times are stamped and shown with the
     * station's own clock and display zone. */
    explicit SessionLog(const QString &path);
    /* The same, with the clock and display zone given. */
    SessionLog(const QString &path, DisplayClock clock);

    /* The sessions file: load replaces both lists and is false when nothing usable was read.
     * A file that cannot be read, or whose session or history list is not a list, is kept
     * aside (renamed) by the next save instead of being written over. */
    bool load();
    bool save() const;

    void addHistoryEntry(const HistoryEntry &entry);
    /* Lines of the history in the display zone, all of them for an empty call, else those
     * of that exact call. */
    QString historyText(const QString &call) const;

    void startSession(const QString &call);
    void addMessage(const QString &call, const SessionMessage &message);
    void addMessageId(const QString &call, const QString &id);
    void setStatus(const QString &call, const QString &status);
    QString sessionStatus(const QString &call) const;
    void setQsoData(const QString &call, const QsoData &qso);
    void setQsoDataAt(int index, const QsoData &qso);
    SessionReport sessionReport(const QString &call) const;

    /* Indices of the call's newest active, or newest, session; -1 when none. */
    int findActiveSession(const QString &call) const;
    int findLatestSession(const QString &call) const;

    int sessionCount() const;
    /* The session at the index; an empty session for an index out of range. */
    const Session &sessionAt(int index) const;

    void clear();

    /* Completed sessions as an ADIF file; false when it could not be written completely,
     * with the system's reason in *error when given. */
    bool exportAdif(const QString &path, QString *error = nullptr) const;

    const QString &path() const { return m_path; }
    const QList<HistoryEntry> &history() const { return m_history; }
    const QList<Session> &sessions() const { return m_sessions; }

private:
    static bool isLoggableCall(const QString &call);
    /* The active session's index, else the newest one's, else -1. */
    int activeOrLatest(const QString &call) const;

    QString m_path;
    DisplayClock m_clock;
    QList<HistoryEntry> m_history;
    QList<Session> m_sessions;
    /* The last load found something stored that it could not take in. */
    mutable bool m_keepFileAside = false;
};

#endif
