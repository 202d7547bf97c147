// The station's folder automation: received messages are written to the inbox folder as JSON
// files, and JSON transmit requests dropped into the outbox folder are checked and handed to
// the controller one at a time, oldest first.
#pragma once

#include "automation_clock.h"
#include "outbox_file_memory.h"
#include "outbox_listing.h"
#include "outbox_message.h"
#include "transmission_outcome.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class AppSettings;

namespace movra {

struct LogEntry;

class AutoIo : public QObject
{
    Q_OBJECT

public:
    // Transmits a request; installed by the controller.
    using SubmitHook = std::function<OutboxSendResult(const OutboxMessage &)>;
    // Tells whether the channel is busy; installed by the controller.
    using BusyHook = std::function<bool()>;

    // Largest request file read; a larger one is set aside as ".bad" unread.
    static constexpr qint64 MaxRequestBytes = 64 * 1024;
    // A file changed more recently than this, or whose size or time moved since the previous
    // pass, may still be being written and is left for later.
    static constexpr qint64 SettleMs = 1000;

    // Reads the process-wide settings (time zone, push-to-talk path, power limits).
    explicit AutoIo(QObject *parent = nullptr);
    // Reads the given settings, which must outlive the object.
    AutoIo(const AppSettings &settings, QObject *parent);

    // Switches the outbox on (and starts polling) or off (and stops polling).
    void setEnabled(bool enabled);
    // Switches the inbox on or off; takes effect with the next received entry.
    void setInboxEnabled(bool enabled);

    // Installs the controller's hooks.
    void setSubmitHook(SubmitHook hook);
    void setBusyHook(BusyHook hook);

    // Folder overrides; an empty text means the default folder beside the program.
    void setFolders(const QString &inboxDir, const QString &outboxDir);
    // The folders in use.
    QString inboxDir() const;
    QString outboxDir() const;

    // Time between outbox passes (5000 ms unless changed); a finished transmission also keeps
    // the outbox quiet for this long less 100 ms.
    void setPollIntervalMs(int intervalMs);
    int pollIntervalMs() const { return m_pollIntervalMs; }
    // Replaces the clocks (tests).
    void setClock(AutomationClock clock);

    // Writes a received entry as one JSON file into the inbox (when on; sent entries never).
    void writeInbox(const LogEntry &entry);

    // True while a taken request is on the air.
    bool hasFileInFlight() const { return m_inFlight; }

public slots:
    // Starts polling when the outbox is on.
    void start();
    // Stops polling; a request already on the air is still finished.
    void stop();
    // One outbox pass: takes at most one request.
    void poll();
    // The end of a transmission: a sent request is deleted; an aborted or failed one is set
    // aside as ".bad" with the reason, so it is never sent again without the operator.
    void onTxFinished(movra::TransmissionOutcome outcome, const QString &reason = QString());

signals:
    // One automation line for the event log.
    void statusMessage(const QString &text);

private:
    // What one candidate file did to the pass.
    enum class Step { Finished, TryNext };

    void reportUndecodableNames(const QString &dir);
    bool cooldownRunning() const;
    bool isStillBeingWritten(const OutboxFile &file, qint64 nowMs) const;
    Step takeOrSetAside(const OutboxFile &file);
    Step submit(const OutboxFile &file, const OutboxMessage &message, const QJsonObject &object);
    Step setAsideUnusable(const OutboxFile &file);
    Step setAside(const OutboxFile &file, const QJsonObject *object);
    void setAsideAfterTransmission(const QString &why);
    void holdBackInFlight(const QString &line);
    void endInFlight();

    bool m_inboxEnabled = false;
    bool m_outboxEnabled = false;
    QString m_inboxDir;
    QString m_outboxDir;
    QTimer m_pollTimer;
    qint64 m_cooldownStartMs = -1; // steady clock at the end of the last outbox transmission
    int m_pollIntervalMs = 5000;
    SubmitHook m_submitHook;
    BusyHook m_busyHook;
    QString m_inFlightPath;
    bool m_inFlight = false;
    QJsonObject m_inFlightRequest; // the request as sent, for a ".bad" file if it fails
    const AppSettings &m_settings;
    AutomationClock m_clock;
    OutboxFileMemory m_fileMemory;
};

} // namespace movra
