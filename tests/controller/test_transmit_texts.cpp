// Request texts, text-format choice and report items.
#include "transmit_texts.h"

#include "protocol_words.h"

#include <QtTest>

using namespace movra;

namespace {

// reportR and autoAnswer default to false, so reportValues can build fields from key, value and
// policy alone.
ProfileField field(const QString& key, const QString& value, FieldPolicy policy,
                   bool reportR = false, bool autoAnswer = false)
{
    ProfileField f;
    f.key = key;
    f.value = value;
    f.policy = policy;
    f.reportR = reportR;
    f.autoAnswer = autoAnswer;
    return f;
}

// SNR and SER have empty values, so only a measurement fills them. ADDR is marked for both reports
// yet has policy Never, so policy has to win over the marks. PWR is marked for neither, and OP is
// Always but not for automatic answers.
QList<ProfileField> sampleProfile()
{
    return {
        field("SNR", "", FieldPolicyOnRequest, true, true),
        field("SER", "", FieldPolicyOnRequest, true, true),
        field("QTHLOC", "KO85", FieldPolicyOnRequest, true, true),
        field("OP", "IVAN", FieldPolicyAlways, true, false),
        field("PWR", "50", FieldPolicyOnRequest, false, false),
        field("ADDR", "SECRET", FieldPolicyNever, true, true),
    };
}

} // namespace

class TransmitTextsTest : public QObject {
    Q_OBJECT

private slots:
    void requestTexts_data();
    void requestTexts();
    void commandFormats_data();
    void commandFormats();
    void formatChoice_data();
    void formatChoice();
    void formatFitAndLength();
    void commandFields_data();
    void commandFields();
    void waitSeconds_data();
    void waitSeconds();
    void reportValues();
    void reportItems();
};

// A query always names SNR and SER. The rows show "{}" giving "? SNR SER", "{SER, OP}" giving "?
// SNR SER OP", and "{SER, SNR}" kept in its given order. Names are case-sensitive, so "snr" is
// added as a separate name. The bool becomes P=T or P=F.
void TransmitTextsTest::requestTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("query connect") << queryRequestText({"QTHLOC"}, true)
                                   << "? SNR SER QTHLOC P=T";
    QTest::newRow("query order kept") << queryRequestText({"SER", "SNR"}, false) << "? SER SNR P=F";
    QTest::newRow("query empty") << queryRequestText({}, false) << "? SNR SER P=F";
    QTest::newRow("query only SER") << queryRequestText({"SER", "OP"}, false)
                                    << "? SNR SER OP P=F";
    QTest::newRow("query lower-case snr is another name")
        << queryRequestText({"snr"}, false) << "? SNR SER snr P=F";
    // The poll clamps its bounds: 0 becomes W=1 and 500 becomes N=100, while 7200 becomes W=3600
    // and 0 becomes N=1; values in range, such as 60 and 3, pass unchanged.
    QTest::newRow("poll bounded low") << pollRequestText({}, 0, 500) << "? SNR SER W=1 N=100";
    QTest::newRow("poll bounded high") << pollRequestText({"QTHLOC"}, 7200, 0)
                                       << "? SNR SER QTHLOC W=3600 N=1";
    QTest::newRow("poll in range") << pollRequestText({}, 60, 3) << "? SNR SER W=60 N=3";
    // An answer starts with "?" and joins its items with ";"; an unsolicited report starts with
    // "R". With no items, only the prefix is left.
    QTest::newRow("answer report") << reportText(true, {"SNR=5.3", "QTHLOC=KO85"})
                                   << "? SNR=5.3;QTHLOC=KO85";
    QTest::newRow("answer without items") << reportText(true, {}) << "?";
    QTest::newRow("unsolicited report") << reportText(false, {"SNR=-3.0"}) << "R SNR=-3.0";
    QTest::newRow("unsolicited without items") << reportText(false, {}) << "R";
    QTest::newRow("version answer") << versionAnswerText(appIdentityText())
                                    << "VER=" + appIdentityText();
    // Command texts are trimmed at both ends before the prefix is added.
    QTest::newRow("extension command") << extCommandText("  QSY 7074  ") << "X QSY 7074";
    QTest::newRow("plain command") << plainCommandText("  W T=30 ") << "W T=30";
    QTest::newRow("poll recipient") << pollRecipient() << "*";
}

void TransmitTextsTest::requestTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// Upper-case ASCII, even empty, gives format 2. The identity text, with its small letters, needs
// 0. Latin mixed with Cyrillic gives 3.
void TransmitTextsTest::commandFormats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::newRow("query") << "? SNR SER QTHLOC P=T" << 2;
    QTest::newRow("empty acknowledgement") << "" << 2;
    QTest::newRow("wait") << "W T=30" << 2;
    QTest::newRow("version answer with small letters") << versionAnswerText(appIdentityText()) << 0;
    QTest::newRow("cyrillic extension") << QString::fromUtf8("X ПРИВЕТ") << 3;
}

void TransmitTextsTest::commandFormats()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QCOMPARE(int(commandTextFormat(text)), format);
}

// The text is upper-cased, tabs become spaces, and trailing blanks are dropped. Cyrillic alone
// gives format 1 and mixed scripts give 3. An emoji forces format 0 and leaves the case as it was.
void TransmitTextsTest::formatChoice_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::newRow("latin upper-cased") << "cq de ua1aaa" << "CQ DE UA1AAA" << 2;
    QTest::newRow("tab and trailing blanks") << "hello\tworld   " << "HELLO WORLD" << 2;
    // The literal is split so the \x7f escape does not take 'b' as another hex digit; the two
    // control characters together become a single space.
    QTest::newRow("control characters") << "a\x01\x7f" "b" << "A B" << 2;
    QTest::newRow("cyrillic") << QString::fromUtf8("привет мир") << QString::fromUtf8("ПРИВЕТ МИР")
                              << 1;
    QTest::newRow("mixed scripts") << QString::fromUtf8("tnx привет")
                                   << QString::fromUtf8("TNX ПРИВЕТ") << 3;
    QTest::newRow("emoji stays utf-8, case kept")
        << QString::fromUtf8("hi \xF0\x9F\x98\x80 there") << QString::fromUtf8("hi \xF0\x9F\x98\x80 there")
        << 0;
    // Blanks only leave empty text, which stays in format 2.
    QTest::newRow("empty") << "   " << "" << 2;
}

void TransmitTextsTest::formatChoice()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(int, format);
    const PreparedTxText prepared = prepareTxText(input);
    QCOMPARE(prepared.text, text);
    QCOMPARE(int(prepared.format), format);
    // Whatever format is chosen must also pass the fit check for that format.
    QVERIFY(textFitsFormat(prepared.text, prepared.format));
}

void TransmitTextsTest::formatFitAndLength()
{
    // UTF-8 is limited by bytes, the packed formats by what they carry.
    QVERIFY(textFitsFormat(QString(512, 'a'), TxTextUtf8));
    // 512 ASCII bytes fit in UTF-8, and one more does not.
    QVERIFY(!textFitsFormat(QString(513, 'a'), TxTextUtf8));
    // Latin6 accepts lower case because the text is upper-cased, but textRoundTrips shows that
    // such text does not come back unchanged.
    QVERIFY(textFitsFormat("lower case fits once upper-cased", TxTextLatin6));
    QVERIFY(!textFitsFormat(QString::fromUtf8("ПРИВЕТ"), TxTextLatin6));
    QVERIFY(!textRoundTrips("lower", TxTextLatin6));
    // A long Cyrillic text takes more UTF-8 bytes than characters; the format still carries it.
    const QString longCyrillic(600, QChar(0x0416));
    // 600 copies of U+0416 take 1200 UTF-8 bytes, well over 512, yet Cyrillic6 carries them, so
    // prepareTxText picks Cyrillic6.
    QVERIFY(textFitsFormat(longCyrillic, TxTextCyrillic6));
    QCOMPARE(int(prepareTxText(longCyrillic).format), int(TxTextCyrillic6));

    // Limits as tested: 257 two-byte letters make 514 bytes, too long for UTF-8. Mixed7 allows 585
    // characters but not 586. Latin6 allows 682, and Cyrillic6 rejects 683.
    QVERIFY(!txTextTooLong(QString(512, 'a'), TxTextUtf8));
    QVERIFY(txTextTooLong(QString(257, QChar(0x0416)), TxTextUtf8));
    QVERIFY(!txTextTooLong(QString(585, 'A'), TxTextMixed7));
    QVERIFY(txTextTooLong(QString(586, 'A'), TxTextMixed7));
    QVERIFY(!txTextTooLong(QString(682, 'A'), TxTextLatin6));
    QVERIFY(txTextTooLong(QString(683, 'A'), TxTextCyrillic6));
}

// The leading "?" is dropped, NAME=VALUE parameters are skipped and names are upper-cased; when no
// name is left, the result is {"SNR"}.
void TransmitTextsTest::commandFields_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("names upper-cased") << "? snr qthloc P=T" << QStringList{"SNR", "QTHLOC"};
    QTest::newRow("parameters only") << "? W=60 N=3" << QStringList{"SNR"};
    QTest::newRow("empty") << "" << QStringList{"SNR"};
    QTest::newRow("no question mark") << "  OP  PWR " << QStringList{"OP", "PWR"};
}

void TransmitTextsTest::commandFields()
{
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    QCOMPARE(splitCommandFields(query), names);
}

// T= counts only as its own word after the first word. A value that is not a number still counts
// as found and yields 0.
void TransmitTextsTest::waitSeconds_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("seconds"); // -1: left untouched
    QTest::newRow("plain") << "W T=30" << true << 30;
    QTest::newRow("later word") << "W T=45 X" << true << 45;
    QTest::newRow("after another parameter") << "W A=1 T=20" << true << 20;
    QTest::newRow("not a number") << "W T=x" << true << 0;
    QTest::newRow("inside a word") << "W XT=5" << false << -1;
    QTest::newRow("glued to the letter") << "WT=5" << false << -1;
    QTest::newRow("none") << "W" << false << -1;
}

void TransmitTextsTest::waitSeconds()
{
    QFETCH(QString, command);
    QFETCH(bool, found);
    QFETCH(int, seconds);
    // Starts at -1, so the rows where nothing was found can show that the output was left
    // untouched.
    int got = -1;
    QCOMPARE(waitCommandSeconds(command, &got), found);
    QCOMPARE(got, seconds);
}

// SNR gets one decimal (5.34 gives 5.3) and SER gets four (0.0123456 gives 0.0123); other fields
// keep their stored values.
void TransmitTextsTest::reportValues()
{
    const ProfileField snr = field("SNR", "stored", FieldPolicyOnRequest);
    const ProfileField ser = field("SER", "", FieldPolicyOnRequest);
    const ProfileField loc = field("QTHLOC", "KO85", FieldPolicyOnRequest);
    const ReportFigures measured{5.34, 0.0123456};
    QCOMPARE(reportFieldValue(snr, snr.value, measured), QString("5.3"));
    QCOMPARE(reportFieldValue(ser, ser.value, measured), QString("0.0123"));
    QCOMPARE(reportFieldValue(loc, loc.value, measured), QString("KO85"));
    // Never measured: the stored values stand.
    QCOMPARE(reportFieldValue(snr, snr.value, ReportFigures{}), QString("stored"));
    QCOMPARE(reportFieldValue(ser, ser.value, ReportFigures{}), QString());
    // An SNR without a measured ratio: the ratio stays out of the report.
    const ReportFigures noRatio{5.34, -1.0};
    QCOMPARE(reportFieldValue(snr, snr.value, noRatio), QString("5.3"));
    QCOMPARE(reportFieldValue(ser, ser.value, noRatio), QString());
    // SER, left empty without a ratio, is dropped from the selection instead of being sent as
    // "SER=".
    QCOMPARE(selectedReportFields({snr, ser}, {"SNR", "SER"}, false, noRatio), QStringList{"SNR=5.3"});

    // The peer's figures win when given and measured. An SNR of -1000 counts as unmeasured, so the
    // last figures stay, as they do for a null peer.
    const ReportFigures last{-3.0, 0.1};
    const ReportFigures peer{7.0, 0.0};
    const ReportFigures peerUnmeasured{-1000.0, 0.5};
    QCOMPARE(chooseReportFigures(last, &peer).snrDb, 7.0);
    QCOMPARE(chooseReportFigures(last, &peerUnmeasured).snrDb, -3.0);
    QCOMPARE(chooseReportFigures(last, nullptr).snrDb, -3.0);
}

void TransmitTextsTest::reportItems()
{
    const QList<ProfileField> profile = sampleProfile();
    // Formatted, -12.46 becomes -12.5 and 0.05 becomes 0.0500.
    const ReportFigures measured{-12.46, 0.05};
    // Unsolicited: marked for "R" and measured or always shared; never-shared fields too are
    // excluded by that rule.
    QCOMPARE(profileReportFields(profile, measured),
             (QStringList{"SNR=-12.5", "SER=0.0500", "OP=IVAN"}));
    // Answer: in profile order, not the order asked; unknown names dropped; never stays out.
    QCOMPARE(selectedReportFields(profile, {"pwr", "QTHLOC", "NOSUCH", "ADDR"}, false, measured),
             (QStringList{"QTHLOC=KO85", "OP=IVAN", "PWR=50"}));
    // Automatic answers only carry fields marked for them.
    QCOMPARE(selectedReportFields(profile, {"SNR", "PWR", "QTHLOC"}, true, measured),
             (QStringList{"SNR=-12.5", "QTHLOC=KO85"}));
    // Nothing measured: SNR and SER have no stored values and disappear.
    QCOMPARE(selectedReportFields(profile, {"SNR", "SER"}, true, ReportFigures{}), QStringList{});
    // An empty selection leaves the bare "?" answer.
    QCOMPARE(reportText(true, selectedReportFields(profile, {"SNR"}, true, ReportFigures{})),
             QString("?"));
    // Asked names are upper-cased, ADDR is dropped as Never, and the Always field OP is added. An
    // empty query yields nothing, not even OP.
    QCOMPARE(requestedReportFields(profile, "? qthloc ADDR"), (QStringList{"QTHLOC", "OP"}));
    QCOMPARE(requestedReportFields(profile, QString()), QStringList{});
}

QTEST_GUILESS_MAIN(TransmitTextsTest)
#include "test_transmit_texts.moc"
