// The settings object's operations, the profile fields, the word converters, the Icom
// profiles, the user command record and the big-endian reader.
#include "app_settings.h"
#include "app_version.h"
#include "automation_dirs.h"
#include "byte_order.h"
#include "settings_keys.h"

#include <QFileInfo>
#include <QtTest>

#include <limits>

class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void freshObjectHoldsDefaults();
    void messageIdsCountUpAndWrap();
    void bandFlagsGrowWithinLimit();
    void profileFieldOperations();
    void tciOptions();
    void wordConverters();
    void icomProfiles();
    void settersStoreValuesUnchecked();
    void userCommandDefaults();
    void bigEndian32();
    void automationFoldersBesideProgram();
};

void TestAppSettings::freshObjectHoldsDefaults()
{
    const AppSettings s;
    const QList<ProfileField> &fields = s.profileFields();
    // The 19 keys in their stored order; later checks index into this list, for example 2 for NAME
    // and 5 for QTHLOC.
    const QStringList keys = {"SNR", "SER",   "NAME", "RDA", "QTH",   "QTHLOC",  "COORD",
                              "ALT", "PWR",   "RIG",  "ANT", "VER",   "EMAIL",   "WEB",
                              "OP",  "AGE",   "ADDRESS", "CQZ", "ITUZ"};
    QCOMPARE(fields.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(fields.at(i).key, keys.at(i));
    QCOMPARE(s.profileFieldValue(QStringLiteral("VER")), appVersion());
    // Pins the version string, so a version change needs this line changed too.
    QCOMPARE(appVersion(), QStringLiteral("0.6.67"));
    QCOMPARE(fields.at(2).policy, FieldPolicyNever);   // NAME
    QCOMPARE(fields.at(4).policy, FieldPolicyAlways);  // QTH
    QVERIFY(fields.at(5).toSender && fields.at(5).autoQuery && !fields.at(5).autoAnswer); // QTHLOC
    QVERIFY(fields.at(0).reportR && fields.at(0).autoAnswer && !fields.at(0).toSender); // SNR

    QCOMPARE(s.messageIdCounter(), quint64(0));
    QVERIFY(!s.commandsStored());
    QVERIFY(s.correspondents().isEmpty());
    QCOMPARE(s.tciHost(), QStringLiteral("127.0.0.1"));
    QCOMPARE(s.tciPort(), 50001);
    QCOMPARE(s.catIcomAddr(), 148);
    QCOMPARE(s.opFreqHz(), qint64(14100000));
    QCOMPARE(s.theme(), QStringLiteral("nature-foliage-deep-light"));
    QCOMPARE(s.srvPublishMinSnr(), -99.0);
}

void TestAppSettings::messageIdsCountUpAndWrap()
{
    AppSettings s;
    // nextMessageId returns the current counter and then advances it: 0 is handed out and 1 is
    // kept.
    QCOMPARE(s.nextMessageId(), quint64(0));
    QCOMPARE(s.messageIdCounter(), quint64(1));

    AppSettings top;
    // The counter is read from a decimal string; 2^64-1 could not be held exactly by a JSON
    // number, which is a double.
    SettingsKeys::read(top, QJsonObject{{"message_id_counter", "18446744073709551615"}});
    // Handing out the largest value wraps the kept counter to 0 by unsigned overflow.
    QCOMPARE(top.nextMessageId(), std::numeric_limits<quint64>::max());
    QCOMPARE(top.messageIdCounter(), quint64(0));
}

void TestAppSettings::bandFlagsGrowWithinLimit()
{
    AppSettings s;
    // Band 40 starts off; enabling it sets only that flag, not its neighbours.
    QVERIFY(!s.isBandEnabled(40));
    s.setBandEnabled(40, true);
    QVERIFY(s.isBandEnabled(40));
    QVERIFY(!s.isBandEnabled(39));
    QVERIFY(!s.isBandEnabled(41));
    QVERIFY(!s.isBandEnabled(-1));

    // Out-of-range ids are ignored on set and read as disabled: -1, 300 and INT_MAX, while 255 is
    // accepted.
    s.setBandEnabled(-1, true);
    QVERIFY(!s.isBandEnabled(-1));
    s.setBandEnabled(255, true);
    QVERIFY(s.isBandEnabled(255));
    s.setBandEnabled(300, true);
    QVERIFY(!s.isBandEnabled(300));
    s.setBandEnabled(std::numeric_limits<int>::max(), true);
    QVERIFY(!s.isBandEnabled(std::numeric_limits<int>::max()));

    // Clearing band 3 must leave band 4 as the test expects it, enabled.
    s.setBandEnabled(3, false);
    QVERIFY(!s.isBandEnabled(3));
    QVERIFY(s.isBandEnabled(4));
}

void TestAppSettings::profileFieldOperations()
{
    AppSettings s;
    // By default only SNR, SER and QTHLOC are queried automatically.
    QCOMPARE(s.autoQueryFieldKeys(), (QStringList{"SNR", "SER", "QTHLOC"}));

    ProfileField f = s.profileFields().at(1);
    f.policy = FieldPolicyNever;
    // Setting SER's policy to never drops it from the auto-query list, although its autoQuery flag
    // is unchanged in the copy.
    s.setProfileField(1, f);
    QCOMPARE(s.autoQueryFieldKeys(), (QStringList{"SNR", "QTHLOC"}));

    ProfileField other;
    other.key = QStringLiteral("X");
    // Index 19 equals the list size and -1 is negative; both are ignored, so the list neither
    // grows nor changes its last entry.
    s.setProfileField(19, other);
    s.setProfileField(-1, other);
    QCOMPARE(s.profileFields().size(), 19);
    QCOMPARE(s.profileFields().at(18).key, QStringLiteral("ITUZ"));

    // Keys match case-sensitively: setting "qth" leaves QTH empty, and an unknown key reads as
    // empty.
    s.setProfileFieldValue(QStringLiteral("qth"), QStringLiteral("lower"));
    QCOMPARE(s.profileFieldValue(QStringLiteral("QTH")), QString());
    s.setProfileFieldValue(QStringLiteral("QTH"), QStringLiteral("Kazan"));
    QCOMPARE(s.profileFieldValue(QStringLiteral("QTH")), QStringLiteral("Kazan"));
    QCOMPARE(s.profileFieldValue(QStringLiteral("MISSING")), QString());

    s.setProfileFieldValue(QStringLiteral("VER"), QStringLiteral("old"));
    // resetFields restores the defaults, which clears QTH and puts the program version back over
    // the stored "old".
    s.resetFields();
    QCOMPARE(s.profileFields().size(), 19);
    QCOMPARE(s.profileFieldValue(QStringLiteral("QTH")), QString());
    QCOMPARE(s.profileFieldValue(QStringLiteral("VER")), appVersion());

    QList<ProfileField> noVersion = {other};
    // With no VER entry in the list, updateVersionField changes nothing.
    updateVersionField(noVersion);
    QCOMPARE(noVersion.at(0).value, QString());

    QVERIFY(isMeasuredProfileField(QStringLiteral("SNR")));
    QVERIFY(isMeasuredProfileField(QStringLiteral("SER")));
    // Only the exact upper-case SNR and SER count as measured.
    QVERIFY(!isMeasuredProfileField(QStringLiteral("snr")));
    QVERIFY(!isMeasuredProfileField(QStringLiteral("QTH")));
}

void TestAppSettings::tciOptions()
{
    AppSettings s;
    QCOMPARE(tciOptionNames(), (QStringList{"RX_NB_ENABLE", "RX_NR_ENABLE", "RX_BIN_ENABLE",
                                            "RX_ANC_ENABLE", "RX_ANF_ENABLE", "RX_APF_ENABLE",
                                            "SQL_ENABLE"}));
    // All seven known switches default to off.
    for (const QString &name : tciOptionNames())
        QCOMPARE(s.tciOption(name), TciOptionOff);
    // An unknown name reads as off, yet it can still be stored and read back.
    QCOMPARE(s.tciOption(QStringLiteral("NOT_A_SWITCH")), TciOptionOff);
    s.setTciOption(QStringLiteral("NOT_A_SWITCH"), TciOptionSkip);
    QCOMPARE(s.tciOption(QStringLiteral("NOT_A_SWITCH")), TciOptionSkip);
    s.setTciOption(QStringLiteral("RX_NB_ENABLE"), TciOptionOn);
    QCOMPARE(s.tciOption(QStringLiteral("RX_NB_ENABLE")), TciOptionOn);
}

void TestAppSettings::wordConverters()
{
    QCOMPARE(fieldPolicyToString(FieldPolicyOnRequest), QStringLiteral("on_request"));
    QCOMPARE(fieldPolicyToString(FieldPolicyAlways), QStringLiteral("always"));
    QCOMPARE(fieldPolicyToString(FieldPolicyNever), QStringLiteral("never"));
    // A policy value outside the enum converts to on_request.
    QCOMPARE(fieldPolicyToString(FieldPolicy(9)), QStringLiteral("on_request"));
    QCOMPARE(fieldPolicyFromString(QStringLiteral("always")), FieldPolicyAlways);
    QCOMPARE(fieldPolicyFromString(QStringLiteral("never")), FieldPolicyNever);
    // Parsing is exact: a different case or a leading space falls back to on_request.
    QCOMPARE(fieldPolicyFromString(QStringLiteral("Always")), FieldPolicyOnRequest);
    QCOMPARE(fieldPolicyFromString(QStringLiteral(" never")), FieldPolicyOnRequest);

    QCOMPARE(tciOptionStateToString(TciOptionOff), QStringLiteral("off"));
    QCOMPARE(tciOptionStateToString(TciOptionOn), QStringLiteral("on"));
    QCOMPARE(tciOptionStateToString(TciOptionSkip), QStringLiteral("skip"));
    // Switch states follow the same rule: an unknown value prints as off, and "ON" in capitals
    // parses as off.
    QCOMPARE(tciOptionStateToString(TciOptionState(7)), QStringLiteral("off"));
    QCOMPARE(tciOptionStateFromString(QStringLiteral("on")), TciOptionOn);
    QCOMPARE(tciOptionStateFromString(QStringLiteral("skip")), TciOptionSkip);
    QCOMPARE(tciOptionStateFromString(QStringLiteral("ON")), TciOptionOff);
}

void TestAppSettings::icomProfiles()
{
    // Only the exact lower-case names ic78 and ic718 map to profiles 1 and 2; anything else gives
    // 0.
    QCOMPARE(icomProfileFromString(QStringLiteral("ic78")), 1);
    QCOMPARE(icomProfileFromString(QStringLiteral("ic718")), 2);
    QCOMPARE(icomProfileFromString(QStringLiteral("IC718")), 0);
    QCOMPARE(icomProfileFromString(QStringLiteral("modern")), 0);

    struct Case
    {
        int profile;
        bool power, data, ptt, filter;
    };
    // Profile 0 and out-of-range profiles such as -5 and 3 get every capability, profile 1 none,
    // profile 2 only power control.
    const Case cases[] = {
        {0, true, true, true, true},     {1, false, false, false, false},
        {2, true, false, false, false},  {-5, true, true, true, true},
        {3, true, true, true, true},
    };
    for (const Case &c : cases) {
        const IcomCapabilities caps = icomCapabilities(c.profile);
        QCOMPARE(caps.powerControl, c.power);
        QCOMPARE(caps.dataMode, c.data);
        QCOMPARE(caps.catPtt, c.ptt);
        QCOMPARE(caps.modeFilter, c.filter);
        // The single-capability helpers must agree with the capability struct for every case.
        QCOMPARE(icomHasPowerControl(c.profile), c.power);
        QCOMPARE(icomHasCatPtt(c.profile), c.ptt);
    }
}

void TestAppSettings::settersStoreValuesUnchecked()
{
    AppSettings s;
    // Setters keep values as given: 150 percent, 50 baud, port -1, port 0 and a host with spaces
    // all read back unchanged.
    s.setTxLevelPct(150);
    QCOMPARE(s.txLevelPct(), 150);
    s.setCatSerial(QStringLiteral("/dev/ttyS0"), 50, QStringLiteral("DTR"));
    QCOMPARE(s.catPort(), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(s.catBaud(), 50);
    QCOMPARE(s.catPttLine(), QStringLiteral("DTR"));
    s.setRigctldEndpoint(QStringLiteral("host"), -1);
    QCOMPARE(s.catRigctldHost(), QStringLiteral("host"));
    QCOMPARE(s.catRigctldPort(), -1);
    s.setTciEndpoint(QStringLiteral(" h "), 0);
    QCOMPARE(s.tciHost(), QStringLiteral(" h "));
    QCOMPARE(s.tciPort(), 0);
}

void TestAppSettings::userCommandDefaults()
{
    const UserCommand c;
    // A default command is of type text, with every other string and opts empty.
    QCOMPARE(c.type, QStringLiteral("text"));
    QVERIFY(c.name.isEmpty() && c.dst.isEmpty() && c.command.isEmpty() && c.text.isEmpty()
            && c.opts.isEmpty());
}

void TestAppSettings::bigEndian32()
{
    // Only the first four bytes are read, most significant first; the trailing 0xff is ignored.
    const uchar bytes[] = {0x12, 0x34, 0x56, 0x78, 0xff};
    QCOMPARE(readBigEndian32(bytes), quint32(0x12345678));
    const uchar high[] = {0xff, 0xff, 0xff, 0xfe};
    QCOMPARE(readBigEndian32(high), quint32(0xfffffffe));
    // Read as signed, 0xfffffffe is -2 in two's complement.
    QCOMPARE(qint32(readBigEndian32(high)), -2);
    // A plain char buffer with a leading 0x80 byte gives 0x80000001, so a negative char is not
    // sign-extended into the upper bits.
    const QByteArray buffer("\x80\x00\x00\x01", 4);
    QCOMPARE(readBigEndian32(buffer.constData()), quint32(0x80000001));
}

void TestAppSettings::automationFoldersBesideProgram()
{
    // Both folders sit beside the executable and must exist as directories once their paths have
    // been asked for.
    const QString appDir = QCoreApplication::applicationDirPath();
    QCOMPARE(inboxDirPath(), appDir + QStringLiteral("/inbox"));
    QCOMPARE(outboxDirPath(), appDir + QStringLiteral("/outbox"));
    QVERIFY(QFileInfo(inboxDirPath()).isDir());
    QVERIFY(QFileInfo(outboxDirPath()).isDir());
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "test_app_settings.moc"
