// Push-to-talk and receive audio through the TCI test server for the controller tests.
#include "support_tci_ptt.h"

#include "support_controller_fixture.h"
#include "tci/tci_client.h"

#include <QTest>

namespace movra::test {

bool listenForTciPtt(TciTestServer& server, AppSettings& settings)
{
    // Listening comes first so server.port() is valid; on failure settings are left untouched.
    if (!server.listen())
        return false;
    useLoopbackDefaults(settings);
    settings.setPttMode(QStringLiteral("tci"));
    settings.setTciEndpoint(QStringLiteral("127.0.0.1"), server.port());
    return true;
}

void useTciAudio(AppSettings& settings, quint16 port)
{
    useLoopbackDefaults(settings);
    settings.setPttMode(QStringLiteral("tci"));
    // Unlike listenForTciPtt, this takes a port from the caller and does not start any server.
    settings.setAudioOverTci(true);
    settings.setTciEndpoint(QStringLiteral("127.0.0.1"), port);
}

bool waitForSettledTci(AppController& controller, const TciTestServer& server)
{
    tci::TciClient* client = controller.tciClient();
    // A missing TCI client fails at once; otherwise the link gets up to 10 s to become ready.
    if (!client || !QTest::qWaitFor([client] { return client->isReady(); }, 10000))
        return false;
    // Uses the default 200 ms quiet and 5 s limit; true is returned even when the burst has not
    // settled within the limit.
    waitUntilSteady([&server] { return int(server.commands().size()); });
    return true;
}

} // namespace movra::test
