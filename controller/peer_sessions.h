// Correspondents' sessions: one PeerState per callsign, their unanswered requests, when each
// was last heard, the protocol parsing of received frames, the session notes and the
// completion of a contact into a QsoInfo. Plain C++: the controller passes its clock, settings
// and signal emitters in, so the logic runs in tests without threads or devices.
#pragma once

#include "modem_event.h"
#include "peer_records.h"
#include "qso_info.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class AppSettings;

namespace movra {

// Our rig at the moment a session reaches the report state.
struct RigSnapshot {
    int bandId = 0;
    double freqMhz = 0.0;
    QString mode;
    int powerW = 0;
};

// What a session step tells the rest of the station; every member may be left empty.
struct PeerSessionHooks {
    std::function<qint64()> nowMs;     // the controller's elapsed clock
    std::function<qint64()> epochSecs; // wall clock, seconds since the epoch
    std::function<RigSnapshot()> rigSnapshot;
    std::function<void(const QString& call, PairStatus st)> pairStatusChanged;
    std::function<void(const QString& call, const QString& kind, const QString& detail)> sessionEvent;
    std::function<void(const QString& call, const QMap<QString, QString>& fields)> peerReportUpdated;
    std::function<void(const QsoInfo& info)> qsoCompleted;
    std::function<void(const QString& call)> correspondentHeard;
    std::function<void(const QString& text)> statusMessage;
    // A frame of a correspondent whose mode change waited to be reverted (auto-responder).
    std::function<void(const QString& call)> modeRevertCancelled;
    // A completed contact with the callsign of the running auto-QSO (auto-QSO machine).
    std::function<void(const QString& call)> contactCompleted;
};

class PeerSessions {
public:
    // Most callsigns kept in each map; beyond it idle records are forgotten first.
    static constexpr int kDefaultCapacity = 1000;
    // Most unanswered requests kept per callsign.
    static constexpr int kRequestsPerCall = 8;
    // Shortest time between two saves of automatically added correspondents.
    static constexpr qint64 kCorrespondentSaveGapMs = 5000;
    // Deadline of a session being established.
    static constexpr qint64 kEstablishMs = 120000;

    PeerSessions(AppSettings& settings, PeerSessionHooks hooks, int capacity = kDefaultCapacity);
    // Saves correspondents still waiting for their save.
    ~PeerSessions();

    // --- Per received frame, in the receive path's order ---

    // The frame's quality figures become the sender's last SNR and SER (creating its record).
    void noteQuality(const QString& call, double snrDb, double ser);
    // Marks the callsign as heard now.
    void noteHeard(const QString& call);
    // Records a query frame as a pending request of its sender.
    void notePeerFrame(const ModemEvent& event);
    // Reports, answers, waits, ends and pairing requests in the frame.
    void processPeerProtocol(const ModemEvent& event);
    // Moves the session deadline of a correspondent who was heard.
    void refreshDeadline(const QString& call);
    // A correspondent is added to the saved list (by policy) and announced once.
    void noteCorrespondent(const QString& call);

    // --- Session operations ---

    void setPairStatus(const QString& call, PairStatus st);
    void noteReportSent(const QString& call);
    void noteReportReceived(const QString& call);
    void noteEndAcknowledged(const QString& call);
    void noteEndReceived(const QString& call);
    void noteEndConfirmed(const QString& call);
    void notePeerWait(const QString& call, int seconds);
    void completeQso(const QString& call);
    // The responder and session time-outs of the supervision tick.
    void superviseSessions();
    // Saves automatically added correspondents when the save gap has passed (or force).
    void flushCorrespondents(bool force = false);

    // --- Pending requests ---

    PendingRequest* lastPendingRequest(const QString& call);
    PendingRequest* lastPendingRequestOf(const QString& call, char letter);
    bool hasPendingRequest(const QString& call) { return lastPendingRequest(call) != nullptr; }
    void removePendingRequest(const QString& call, const MessageId& id);
    QList<PendingRequest> pendingRequests(const QString& call) const { return requests_.value(call); }

    // --- Records ---

    // The record of call, created when absent.
    PeerState& peer(const QString& call);
    // The record of call, or null; never creates one.
    const PeerState* findPeer(const QString& call) const;
    bool hasPeer(const QString& call) const { return peers_.contains(call); }
    int peerCount() const { return int(peers_.size()); }
    int requestCallCount() const { return int(requests_.size()); }
    int heardCount() const { return int(lastHeard_.size()); }
    // Elapsed-clock ms at which call was last heard; 0 unknown.
    qint64 lastHeardMs(const QString& call) const { return lastHeard_.value(call, 0); }
    QMap<QString, QString> peerReportFields(const QString& call) const;
    QMap<QString, QString> resolveReportFields(const QString& call, const QString& text) const;
    // The value of the first profile field named name (any case); empty when none.
    QString findProfileField(const QString& name) const;
    QString profileField(const QString& name) const { return findProfileField(name).trimmed(); }

private:
    qint64 now() const { return hooks_.nowMs ? hooks_.nowMs() : 0; }
    qint64 epoch() const { return hooks_.epochSecs ? hooks_.epochSecs() : 0; }
    void resetPeer(const QString& call);
    // A correspondent's query with "P=T": a fresh session in the establishing state (unless it
    // is establishing already) and, when allowed, the automatic answers armed.
    void notePairingRequest(const QString& call);
    QsoInfo qsoInfoOf(const QString& call, const PeerState& p) const;
    void addCorrespondent(const QString& call);
    // Makes room for one more key: idle records (no session, or completed) go first, the one
    // heard longest ago among them.
    void makeRoomForPeer();
    template <typename Map>
    void makeRoomIn(Map& map);
    bool isIdle(const QString& call) const;

    AppSettings& settings_;
    PeerSessionHooks hooks_;
    int capacity_;
    QMap<QString, PeerState> peers_;
    QMap<QString, QList<PendingRequest>> requests_;
    QMap<QString, qint64> lastHeard_;
    QMap<QString, qint64> announced_; // callsigns announced as heard, with the time
    QStringList unsavedCorrespondents_;
    qint64 lastCorrespondentSaveMs_ = -kCorrespondentSaveGapMs;
};

} // namespace movra
