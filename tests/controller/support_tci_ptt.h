// A controller that keys the transmitter, and hears, through the TCI test server on loopback.
#pragma once

#include "app_controller.h"
#include "app_settings.h"
#include "tci_test_server.h"

namespace movra::test {

// Lets server listen on a free loopback port and sets settings to the loopback defaults with
// push-to-talk through it; false when the server cannot listen.
bool listenForTciPtt(TciTestServer& server, AppSettings& settings);

// Sets settings to the loopback defaults with push-to-talk and receive audio through the TCI
// server at 127.0.0.1:port.
void useTciAudio(AppSettings& settings, quint16 port);

// Waits until the controller's TCI link is ready and its opening burst of commands has reached
// server, so that what a test sends next is not queued behind it; false when the link is not
// ready within 10 s.
bool waitForSettledTci(AppController& controller, const TciTestServer& server);

} // namespace movra::test
