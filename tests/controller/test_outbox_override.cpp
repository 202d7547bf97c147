// Outbox transmissions: transmit mode for one build, transceiver targets, power, the text in its
// requested format and the answer to the file automation.
#include "outbox_override.h"
#include "transmit_status_texts.h"

#include <QtTest>

using namespace movra;

// Qt Test runs each private slot as one test; a slot ending in _data supplies the rows and the
// slot of the same name without it reads each row through QFETCH.
class OutboxOverrideTest : public QObject {
    Q_OBJECT

private slots:
    void txModeForOneBuild();
    void rigTargets();
    void powerActions_data();
    void powerActions();
    void powerBoundedByTheControlPath();
    void textInItsFormat_data();
    void textInItsFormat();
    void resultCodes_data();
    void resultCodes();
};

// Unset fields leave the current bytes alone, and each set field replaces only its own byte. With
// current {4, 2, 1}, speed 3 gives {4, 3, 1}; then fec 6 and band 0 give {6, 3, 0}, so fec sits
// first and band last, and a band of zero counts as a requested value rather than as unset.
void OutboxOverrideTest::txModeForOneBuild()
{
    const TxModeBytes current{4, 2, 1};
    OutboxMessage message;
    QVERIFY(!outboxOverridesTxMode(message));
    QVERIFY(outboxTxMode(message, current) == current);
    message.speed = 3;
    QVERIFY(outboxOverridesTxMode(message));
    QVERIFY((outboxTxMode(message, current) == TxModeBytes{4, 3, 1}));
    message.band = 0;
    message.fec = 6;
    QVERIFY((outboxTxMode(message, current) == TxModeBytes{6, 3, 0}));
}

// An empty message keeps the current frequency, mode and submode; a frequency alone replaces only
// the frequency, and a submode alone or a power alone still counts as a rig override.
void OutboxOverrideTest::rigTargets()
{
    OutboxMessage message;
    QVERIFY(!outboxOverridesRig(message));
    OutboxRigTarget target = outboxRigTarget(message, 7074000, "SSB", "USB");
    QCOMPARE(target.freqHz, qint64(7074000));
    QCOMPARE(target.mode, QString("SSB"));
    QCOMPARE(target.submode, QString("USB"));

    message.freqHz = 14074000;
    QVERIFY(outboxOverridesRig(message));
    target = outboxRigTarget(message, 7074000, "SSB", "USB");
    QCOMPARE(target.freqHz, qint64(14074000));
    QCOMPARE(target.mode, QString("SSB"));

    OutboxMessage modeOnly;
    modeOnly.submode = "LSB";
    QVERIFY(outboxOverridesRig(modeOnly));
    QCOMPARE(outboxRigTarget(modeOnly, 7074000, "SSB", "USB").submode, QString("LSB"));
    OutboxMessage powerOnly;
    powerOnly.powerW = 5;
    QVERIFY(outboxOverridesRig(powerOnly));

    // Of these four path names, only "cat" and "tci" accept rig targets.
    QVERIFY(outboxRigPathUsable("cat"));
    QVERIFY(outboxRigPathUsable("tci"));
    QVERIFY(!outboxRigPathUsable("vox"));
    QVERIFY(!outboxRigPathUsable("man"));
}

// The rows walk the cases in order of precedence: a request of 0 watts gives None whatever else
// holds; managed power gives Apply even off CAT and without CAT power; unmanaged power over CAT
// with no CAT power is the Icom case; any other unmanaged row gives NotManaged.
void OutboxOverrideTest::powerActions_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<bool>("managed");
    QTest::addColumn<bool>("viaCat");
    QTest::addColumn<bool>("catPossible");
    QTest::addColumn<int>("action");
    QTest::newRow("none asked") << 0 << true << true << true << int(OutboxPowerAction::None);
    QTest::newRow("managed") << 20 << true << true << true << int(OutboxPowerAction::Apply);
    QTest::newRow("tci managed") << 20 << true << false << false << int(OutboxPowerAction::Apply);
    QTest::newRow("icom without power") << 20 << false << true << false
                                        << int(OutboxPowerAction::IcomUnsupported);
    QTest::newRow("cat, management off") << 20 << false << true << true
                                         << int(OutboxPowerAction::NotManaged);
    QTest::newRow("tci, management off") << 20 << false << false << true
                                         << int(OutboxPowerAction::NotManaged);
}

void OutboxOverrideTest::powerActions()
{
    QFETCH(int, requested);
    QFETCH(bool, managed);
    QFETCH(bool, viaCat);
    QFETCH(bool, catPossible);
    QFETCH(int, action);
    QCOMPARE(int(outboxPowerAction(requested, managed, viaCat, catPossible)), action);
}

// The request is capped by the path's limit, and a limit of 0 means no cap, so 500 W stays 500.
void OutboxOverrideTest::powerBoundedByTheControlPath()
{
    QCOMPARE(outboxPowerW(500, 100), 100);
    QCOMPARE(outboxPowerW(50, 100), 50);
    QCOMPARE(outboxPowerW(500, 0), 500);
}

// Format -1 picks format 2 for the sample, upper-cases it and folds tabs and double blanks into
// single blanks with the ends trimmed. Format 0 keeps case and refuses 513 characters. Format 2
// upper-cases but cannot carry Cyrillic, format 1 upper-cases it, and an unknown format 9 is
// refused as not encodable.
void OutboxOverrideTest::textInItsFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("sentFormat");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("automatic") << "cq\tde  r2abc " << -1 << true << "CQ DE R2ABC" << 2 << "";
    QTest::newRow("utf-8 keeps case") << "Hello  World" << 0 << true << "Hello World" << 0 << "";
    QTest::newRow("utf-8 too long") << QString(513, 'a') << 0 << false << "" << 0
                                    << TxStatusText::kUtf8TooLong;
    QTest::newRow("latin upper-cased") << "cq test" << 2 << true << "CQ TEST" << 2 << "";
    QTest::newRow("latin lacks cyrillic") << QString::fromUtf8("привет") << 2 << false << "" << 2
                                          << TxStatusText::kNotEncodable;
    QTest::newRow("cyrillic") << QString::fromUtf8("привет") << 1 << true
                              << QString::fromUtf8("ПРИВЕТ") << 1 << "";
    QTest::newRow("unknown format") << "CQ" << 9 << false << "" << 9
                                    << TxStatusText::kNotEncodable;
}

// On refusal only the refusal text is compared, so the prepared text and the sentFormat column go
// unchecked for those rows.
void OutboxOverrideTest::textInItsFormat()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QFETCH(bool, ok);
    QFETCH(QString, sent);
    QFETCH(int, sentFormat);
    QFETCH(QString, refusal);
    const OutboxText out = prepareOutboxText(text, format);
    QCOMPARE(out.ok, ok);
    if (ok) {
        QCOMPARE(out.prepared.text, sent);
        QCOMPARE(int(out.prepared.format), sentFormat);
        QVERIFY(out.refusal == nullptr);
    } else {
        QCOMPARE(QString::fromUtf8(out.refusal), refusal);
    }
}

// Code 0 means transmitted, 1 means the text was fine but nothing went out, and 2 means the text
// itself was refused.
void OutboxOverrideTest::resultCodes_data()
{
    QTest::addColumn<bool>("textRejected");
    QTest::addColumn<bool>("transmitted");
    QTest::addColumn<int>("code");
    QTest::newRow("posted") << false << true << 0;
    QTest::newRow("refused for now") << false << false << 1;
    QTest::newRow("text cannot go") << true << false << 2;
}

void OutboxOverrideTest::resultCodes()
{
    QFETCH(bool, textRejected);
    QFETCH(bool, transmitted);
    QFETCH(int, code);
    QCOMPARE(int(outboxSendResult(textRejected, transmitted)), code);
}

// The test runs under a core application without a GUI.
QTEST_GUILESS_MAIN(OutboxOverrideTest)
#include "test_outbox_override.moc"
