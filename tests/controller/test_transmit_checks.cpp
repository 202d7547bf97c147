// The checks before a transmission: sender and recipient, then the push-to-talk path in order.
#include "transmit_checks.h"
#include "transmit_status_texts.h"

#include <QtTest>

using namespace movra;

// Registering PttPathState as a metatype lets it be a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(movra::PttPathState)

namespace {

// A null refusal becomes an empty QString, so "no refusal" compares equal to the empty expected
// text of the passing rows.
QString textOf(const char* refusal)
{
    return refusal ? QString::fromUtf8(refusal) : QString();
}

// This is a CAT push-to-talk state with the port open and able to key; each failing CAT row starts
// from it and clears just the fields under test.
PttPathState catReady()
{
    PttPathState s;
    s.pttCat = true;
    s.catOpen = true;
    s.catCanPtt = true;
    return s;
}

} // namespace

class TransmitChecksTest : public QObject {
    Q_OBJECT

private slots:
    void sender();
    void addressRefusals_data();
    void addressRefusals();
    void pttRefusals_data();
    void pttRefusals();
};

// An explicit sender is trimmed and upper-cased ("  r2abc/p " gives "R2ABC/P"), and a blank one
// falls back to the own callsign.
void TransmitChecksTest::sender()
{
    QCOMPARE(resolveTxSender("  r2abc/p ", "UA1AAA"), QString("R2ABC/P"));
    QCOMPARE(resolveTxSender("   ", "UA1AAA"), QString("UA1AAA"));
    // The own callsign is used as it is; the address check then judges it.
    QCOMPARE(resolveTxSender("", "ua1aaa"), QString("ua1aaa"));
}

// The dlg value decides whether empty text is allowed: rows with 2 and 3 (ack, nak) pass with no
// text, while 0 and 1 refuse it.
void TransmitChecksTest::addressRefusals_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dlg");
    QTest::addColumn<bool>("refused");
    QTest::newRow("fine") << "UA1AAA" << "R2ABC" << "HELLO" << 0 << false;
    QTest::newRow("pattern recipient") << "UA1AAA" << "R2*" << "HELLO" << 0 << false;
    QTest::newRow("empty ack") << "UA1AAA" << "R2ABC" << "" << 2 << false;
    QTest::newRow("empty nak") << "UA1AAA" << "R2ABC" << "" << 3 << false;
    QTest::newRow("empty text") << "UA1AAA" << "R2ABC" << "" << 0 << true;
    QTest::newRow("empty query") << "UA1AAA" << "R2ABC" << "" << 1 << true;
    QTest::newRow("no recipient") << "UA1AAA" << "" << "HELLO" << 0 << true;
    QTest::newRow("no sender") << "" << "R2ABC" << "HELLO" << 0 << true;
    // This is the lower-case callsign that resolveTxSender passes through unchanged; here it is
    // refused.
    QTest::newRow("lower-case own callsign") << "ua1aaa" << "R2ABC" << "HELLO" << 0 << true;
    QTest::newRow("too short") << "U1" << "R2ABC" << "HELLO" << 0 << true;
}

void TransmitChecksTest::addressRefusals()
{
    QFETCH(QString, sender);
    QFETCH(QString, to);
    QFETCH(QString, text);
    QFETCH(int, dlg);
    QFETCH(bool, refused);
    const char* refusal = txAddressRefusal(sender, to, text, uint8_t(dlg));
    // Every refused row expects the same kNoCallsign text, so the rows differ only in whether any
    // refusal comes back.
    QCOMPARE(textOf(refusal), refused ? QString(TxStatusText::kNoCallsign) : QString());
}

void TransmitChecksTest::pttRefusals_data()
{
    QTest::addColumn<PttPathState>("state");
    QTest::addColumn<QString>("refusal");

    // A default PttPathState is expected to pass with no refusal.
    QTest::newRow("manual") << PttPathState{} << "";
    PttPathState tci;
    tci.pttTci = true;
    QTest::newRow("tci not ready") << tci << TxStatusText::kTciNotReady;
    tci.tciReady = true;
    QTest::newRow("tci ready") << tci << "";

    QTest::newRow("cat ready") << catReady() << "";
    PttPathState s = catReady();
    s.catOpen = false;
    s.catCanPtt = false;
    // Both catOpen and catCanPtt are cleared, but only kCatNotConnected is expected, so the
    // closed-port check must come before the keying-channel check.
    QTest::newRow("cat closed comes first") << s << TxStatusText::kCatNotConnected;
    s = catReady();
    s.icomProtocol = true;
    s.catPttByCommand = true;
    s.icomHasCatPtt = false;
    // An Icom rig set to key by command but without CAT PTT is refused; clearing catPttByCommand
    // in the next row makes the same state pass.
    QTest::newRow("icom without command keying") << s << TxStatusText::kIcomNoCatPtt;
    s.catPttByCommand = false;
    QTest::newRow("icom keyed by a line") << s << "";
    s = catReady();
    s.catCanPtt = false;
    QTest::newRow("no keying channel") << s << TxStatusText::kCatNoPttChannel;

    PttPathState vox;
    vox.voxTones = true;
    QTest::newRow("vox") << vox << "";
    // The vox row passes without setting voxLeadAvailable, so clearing it is what turns that state
    // into a refusal.
    vox.voxLeadAvailable = false;
    QTest::newRow("vox without lead-in") << vox << TxStatusText::kVoxTonesUnavailable;
}

void TransmitChecksTest::pttRefusals()
{
    QFETCH(PttPathState, state);
    QFETCH(QString, refusal);
    QCOMPARE(textOf(txPttRefusal(state)), refusal);
}

QTEST_GUILESS_MAIN(TransmitChecksTest)
#include "test_transmit_checks.moc"
