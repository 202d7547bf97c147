// A controller under test: settings whose data folder is a temporary folder, every host on
// loopback, no web service, and timers shortened to milliseconds.
#pragma once

#include "app_controller.h"
#include "app_settings.h"
#include "peer_process.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

#include <memory>

namespace movra::test {

// Points the per-user data folder at a fresh temporary folder (call before any settings use).
class TestDataFolder {
public:
    TestDataFolder();
    QString path() const { return dir_.path(); }
private:
    QTemporaryDir dir_;
};

// Settings for tests: push-to-talk by VOX, audio from the sound card, TCI and rigctld hosts
// on 127.0.0.1.
void useLoopbackDefaults(AppSettings& settings);

// Hamlib's rigctld program, empty when it is not installed.
QString rigctldProgram();

// Starts rigctld with its dummy rig on 127.0.0.1:port; true once it listens.
bool startDummyRigctld(PeerProcess& rig, quint16 port);

// Push-to-talk and rig control through the rigctld at 127.0.0.1:port.
void useRigctldPtt(AppSettings& settings, quint16 port);

// Waits until the CAT client's rigctld link is connected and has answered a command (a
// frequency set); false after five tries. rigctld now and then closes a fresh connection
// unread, and a command sent on it then is lost.
bool waitForAnsweringRigctld(cat::CatClient& client);

// The first random seed whose broadcast answer, among slotCount slots of slotMs, falls in
// slot wantedSlot (0 is the first).
quint32 seedForBroadcastSlot(int slotCount, qint64 slotMs, int wantedSlot);

// Appends every push-to-talk line ("\set_ptt ...") the controller's CAT client sends to
// events, while context lives.
void recordPttCommands(AppController& controller, QObject* context, QStringList* events);

// Timings with every long period shortened.
ControllerTimings fastTimings();

// Options for a test controller: fast timings, the given dumps folder, no web service.
ControllerOptions testOptions(const QString& dumpsDir);

// Waits (at most timeoutMs) until count has not changed for quietMs, for example until a
// device client's opening burst of commands has gone out.
void waitUntilSteady(const std::function<int()>& count, int quietMs = 200, int timeoutMs = 5000);

// The texts among the status messages a spy has seen so far that start with prefix.
QStringList messagesStartingWith(const QSignalSpy& spy, const QString& prefix);

} // namespace movra::test
