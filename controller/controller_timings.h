// The controller's timer intervals, waits and clock, passed in so tests can run long timers in
// milliseconds and fix the time.
#pragma once

#include "tone_test_plan.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class AudioTransport;

namespace movra {

// Every period the controller runs on, in ms.
struct ControllerTimings {
    int presenceDebounceMs = 1000;  // presence after the traffic counters changed
    int startupGateMs = 5000;       // longest wait for the version answer of a blocked start
    int stationPickSoonMs = 100;    // station choice once the binding is known to be missing
    int stationPickWaitMs = 1500;   // station choice while the service's binding is unknown
    int offlinePresenceWaitMs = 2000; // longest wait for the answer to the offline presence at quit
    int presenceMs = 60000;         // repeated presence report
    int stationRefreshMs = 15000;   // station list and service task claim
    int srvReconnectMs = 10000;     // first service reconnect step
    int srvReconnectMaxMs = 60000;  // longest service reconnect step
    int squelchReleaseMs = 3000;    // hold release after the squelch closes
    int noFrameMs = 8000;           // acquisition tone without a frame
    int supervisionMs = 5000;       // frame supervision
    int tciSuperviseMs = 5000;      // TCI reconnect
    int catReconnectMs = 5000;      // CAT reconnect
    int catPollMs = 1000;           // CAT frequency/mode/power poll
    int dumpStatsMs = 5000;         // receive dump statistics (debug)
    int debugLimitMs = 600000;      // end of the debug period
    int rxWarmupMs = 1000;          // samples dropped after a capture start
    int captureRestartMs = 5000;    // capture tried again after its input was lost
    int crossThreadWaitMs = 5000;   // longest wait for a call on another thread
    int soundStartWaitMs = 3000;    // longest wait for the sound server to open a stream
    int threadStopWaitMs = 5000;    // longest wait for a worker thread to finish
    int txProgressMs = 50;          // transmit progress tick
    int txWatchdogGraceMs = 2000;   // watchdog time beyond the expected playback
    int txWatchdogFixedMs = 0;      // when above 0, the watchdog's whole interval (tests)
    int catKeyWaitMs = 500;         // longest wait, from when the CAT key command goes out,
                                    // for its answer before the audio
    int catKeySendWaitMs = 2000;    // longest wait for the CAT key command to go out (it may
                                    // queue behind other rig commands) before the audio
    int deferredTickMs = 200;       // automatic steps waiting for a free channel are tried
    int autoQsoFirstStepsMs = 120000; // auto-QSO: answer to the call and to our first report
    int autoQsoModeChangeMs = 60000;  // auto-QSO: acknowledgement of our mode change
    int broadcastSlotMs = 5000;     // slot of the answers to a query sent to everybody
    int modeRevertMs = 60000;       // a correspondent's unconfirmed mode change is reverted
    int toneTestMaxMs = kToneTestMaxMs; // longest tone test; a stuck one then ends
    int serverTaskPollMs = 200;     // check of service tasks waiting for a free channel
};

// Where the controller reads the time.
struct ControllerClock {
    // Wall clock, ms since the epoch (start time, log flushing).
    std::function<qint64()> wallMs;
    // The computer's own clock.
    static ControllerClock system();
};

// What a test or the program decides about the surroundings of the controller.
struct ControllerOptions {
    ControllerTimings timings;
    ControllerClock clock = ControllerClock::system();
    // Folder of the debug outputs; empty for "dumps" beside the program.
    QString dumpsDir;
    // Base URL of the web service; the built-in/environment one unless overridden.
    std::function<QString()> serviceBaseUrl;
    // Seed of the random answer slots of queries to everybody; 0 takes one from the system.
    quint32 randomSeed = 0;
    // A transport on the controller's thread that stands in for the sound card (tests); it
    // must outlive the controller.
    AudioTransport* soundCardStandIn = nullptr;
};

} // namespace movra
