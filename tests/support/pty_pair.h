// A linked pair of pseudo-terminals made by socat, standing in for a serial cable: the
// client opens one end, a test rig the other. Stopped or killed by its own pid.
#pragma once

#include "peer_process.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class PtyPair {
public:
    // True when socat is installed.
    static bool available();

    // Starts socat and waits until both ends exist; false when it could not.
    bool start();
    // The end the client under test opens.
    QString clientEnd() const { return clientEnd_; }
    // The end the test rig opens.
    QString rigEnd() const { return rigEnd_; }
    // Kills socat at once, as a pulled cable would end the link.
    void kill() { socat_.kill(); }

private:
    QTemporaryDir dir_;
    QString clientEnd_;
    QString rigEnd_;
    movra::test::PeerProcess socat_;
};
