/* SessionLog: the station's memory of its contacts, one or more sessions per correspondent
 * plus a flat history of session events. The log never writes its file by itself: every
 * caller saves after the changes it makes, at once (save) or in the background (saveSoon). */
#ifndef MOVRA_STORAGE_SESSION_LOG_H
#define MOVRA_STORAGE_SESSION_LOG_H

#include "background_save_source.h"
#include "display_clock.h"
#include "session_records.h"
#include "stored_file_note.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>

class SessionLog
{
public:
    /* A log of the sessions file at the path; times are stamped and shown with the
     * station's own clock and display zone. */
    explicit SessionLog(const QString &path);
    /* How long a background save waits for more changes before it writes. */
    static constexpr std::chrono::milliseconds kSaveDelay{300};

    /* The same, with the clock and display zone given; background saves go through the
     * process's saver unless a test gives its own. */
    SessionLog(const QString &path, DisplayClock clock, BackgroundSaver *saver = nullptr);

    /* The sessions file: load replaces both lists and is false when nothing usable was read.
     * A file that cannot be read, or whose session or history list is not a list, is set
     * aside (renamed) at once, or by the next save when that rename fails, instead of being
     * written over. */
    bool load();
    /* What the last load set aside or could not, for the operator. */
    const QList<StoredFileNote> &loadNotes() const { return m_loadNotes; }
    /* Writes the file now, after any background save still waiting; false when it failed. */
    bool save() const;
    /* Queues a background write of the file a moment later and returns at once; the changes
     * made until then go into the same write. */
    void saveSoon();
    /* Returns once the background saves asked for so far are on disk. */
    void waitUntilSaved() const;
    /* Another wait before a background save (tests make bursts certain with a long one). */
    void setSaveDelay(std::chrono::milliseconds delay) { m_saveDelay = delay; }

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
    const QList<HistoryEntry> &history() const { return m_lists.data().history; }
    const QList<Session> &sessions() const { return m_lists.data().sessions; }

private:
    /* Both lists, shared with the background save. */
    struct Lists
    {
        QList<HistoryEntry> history;
        QList<Session> sessions;
    };

    static bool isLoggableCall(const QString &call);
    static QJsonObject fileContent(const Lists &lists);
    /* The active session's index, else the newest one's, else -1. */
    int activeOrLatest(const QString &call) const;
    /* Keeps an unusable file aside before it is written over; false when that failed. */
    bool moveAsideIfNeeded() const;

    QString m_path;
    DisplayClock m_clock;
    BackgroundSaveSource<Lists> m_lists;
    std::chrono::milliseconds m_saveDelay = kSaveDelay;
    /* The last load found something stored that it could not take in. */
    mutable bool m_keepFileAside = false;
    QList<StoredFileNote> m_loadNotes;
};

#endif
