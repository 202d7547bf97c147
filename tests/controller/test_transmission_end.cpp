// Outcomes of ended transmissions: a frame that never went on the air is never reported as sent.
#include "transmission_end.h"

#include <QtTest>

using namespace movra;

class TransmissionEndTest : public QObject {
    Q_OBJECT

private slots:
    void endings_data();
    void endings();
};

// Each row pairs a TxEnd with its expected outcome, result word and publish flag; only PlayedOut
// expects Sent, an empty word and publishing, while every other ending is Aborted or Failed with
// its own word and publishes nothing.
void TransmissionEndTest::endings_data()
{
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("published");
    QTest::newRow("played out") << int(TxEnd::PlayedOut) << int(TransmissionOutcome::Sent) << ""
                                << true;
    QTest::newRow("stopped") << int(TxEnd::Stopped) << int(TransmissionOutcome::Aborted)
                             << "aborted" << false;
    QTest::newRow("build failed") << int(TxEnd::BuildFailed) << int(TransmissionOutcome::Failed)
                                  << "tx_build_failed" << false;
    QTest::newRow("playback failed") << int(TxEnd::AudioUnavailable)
                                     << int(TransmissionOutcome::Failed) << "audio_unavailable"
                                     << false;
}

void TransmissionEndTest::endings()
{
    QFETCH(int, end);
    QFETCH(int, outcome);
    QFETCH(QString, word);
    QFETCH(bool, published);
    // The enums travel through int columns so that no metatype has to be registered; the int is
    // cast back to TxEnd here before the three mappings are checked.
    const TxEnd e = TxEnd(end);
    QCOMPARE(int(transmissionOutcome(e)), outcome);
    QCOMPARE(txTaskResultWord(e), word);
    QCOMPARE(publishesSentMessage(e), published);
}

QTEST_GUILESS_MAIN(TransmissionEndTest)
#include "test_transmission_end.moc"
