// CAT client against a pty test rig.
#include "support_cat_bench.h"

using movra::cat::CatClient;

CatBench::CatBench(CatRig::Family family) : rig(family)
{
    // Every connection uses client as its context, so the slots run where the client lives and are
    // cut when it is destroyed.
    QObject::connect(&client, &CatClient::commandLogged, &client,
                     [this](bool sent, const QString& line) { log.append({sent, line}); });
    QObject::connect(&client, &CatClient::statusMessage, &client,
                     [this](const QString& text) { status.append(text); });
    QObject::connect(&client, &CatClient::stateChanged, &client,
                     [this](CatClient::State st) { states.append(int(st)); });
    QObject::connect(&client, &CatClient::rigFreqRead, &client, [this](quint64 hz) { freqs.append(hz); });
    QObject::connect(&client, &CatClient::rigModeRead, &client, [this](int code) { modes.append(code); });
    QObject::connect(&client, &CatClient::rigPowerRead, &client, [this](int w) { powers.append(w); });
}

bool CatBench::open(int protocol, int dialect, int pttMethod, int pttLine, int baud)
{
    // The pty pair and the rig's end must both open before the client is configured; a failure
    // returns before the client is touched.
    if (!pty.start() || !rig.open(pty.rigEnd()))
        return false;
    // Protocol, dialect, key method and link method are all set before openCat, so the port opens
    // with them.
    client.setProtocol(protocol, 0x94);
    client.setYaesuDialect(dialect);
    client.setPttMethod(pttMethod);
    client.setLinkMethod(movra::cat::RigControlCat);
    client.openCat(pty.clientEnd(), baud, pttLine);
    // The result is whether the client reports its CAT port open after openCat.
    return client.isCatOpen();
}

QStringList CatBench::logged(bool sent) const
{
    QStringList lines;
    // log keeps sent and received lines in their order, and the filter keeps that order.
    for (const auto& entry : log) {
        if (entry.first == sent)
            lines.append(entry.second);
    }
    return lines;
}

int CatBench::countLogged(bool sent, const QString& text) const
{
    // Only lines equal to text in full are counted.
    return int(logged(sent).count(text));
}

void recordKeyEvents(CatClient& client, QStringList* events)
{
    // events must outlive the client, since the connections end only when the client is destroyed.
    QObject::connect(&client, &CatClient::pttKeySent, &client, [events] { *events << "key sent"; });
    QObject::connect(&client, &CatClient::pttKeyed, &client, [events] { *events << "keyed"; });
}
