// A CAT client wired to a test rig over a socat pty pair, with everything the client says
// collected for the test to inspect, and the key's events of any CAT client.
#pragma once

#include "cat/cat_client.h"
#include "support_cat_rig.h"
#include "pty_pair.h"

#include <QStringList>

struct CatBench {
    explicit CatBench(CatRig::Family family);

    // Starts the pty pair, opens the rig's end, configures the client and opens its end.
    bool open(int protocol, int dialect = 0, int pttMethod = movra::cat::PttByCat,
              int pttLine = movra::cat::PttLineNone, int baud = 9600);
    // Log lines the client reported as sent (true) or received (false).
    QStringList logged(bool sent) const;
    // Number of log lines equal to text.
    int countLogged(bool sent, const QString& text) const;

    PtyPair pty;
    CatRig rig;
    movra::cat::CatClient client;
    QList<QPair<bool, QString>> log;
    QStringList status;
    QList<int> states;
    QList<quint64> freqs;
    QList<int> modes;
    QList<int> powers;
};

// Appends "key sent" to events when client has written its key command, and "keyed" when the
// rig has taken it.
void recordKeyEvents(movra::cat::CatClient& client, QStringList* events);
