// The publish filter's tests in their order, and the group address rule.
#include "group_address.h"
#include "publish_policy.h"

#include <QtTest>

using movra::PublishPolicy;

class PublishPolicyTest : public QObject {
    Q_OBJECT
private slots:
    void allows_data();
    void allows();
    void groupAddress_data();
    void groupAddress();
};

namespace {

// One message as allows takes it. The defaults describe an incoming text message with zero SNR, so
// each row changes only the field it tests.
struct Message {
    bool incoming = true;
    QString type = QStringLiteral("text");
    QString to = QStringLiteral("R1ABC");
    QString from = QStringLiteral("UA3XYZ");
    double snr = 0.0;
};

} // namespace

// Both types become data-table columns this way; QFETCH copies them back out, so each must stay
// copyable and default-constructible.
Q_DECLARE_METATYPE(PublishPolicy)
Q_DECLARE_METATYPE(Message)

void PublishPolicyTest::allows_data()
{
    QTest::addColumn<PublishPolicy>("policy");
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("expected");

    // A default-constructed policy is the baseline: it passes incoming and outgoing messages of
    // any type to any address, with the SNR floor that the next rows probe.
    const PublishPolicy defaults;
    // with and msg each start from a default object and apply one lambda to it, so every row reads
    // as a single change from the baseline.
    auto with = [](auto change) {
        PublishPolicy policy;
        change(policy);
        return policy;
    };
    auto msg = [](auto change) {
        Message message;
        change(message);
        return message;
    };

    QTest::newRow("default, incoming") << defaults << Message() << true;
    // -99.0 passes and -99.5 fails, so the default floor is inclusive at -99.
    QTest::newRow("default, SNR at the minimum")
        << defaults << msg([](Message& m) { m.snr = -99.0; }) << true;
    QTest::newRow("default, SNR below the minimum")
        << defaults << msg([](Message& m) { m.snr = -99.5; }) << false;
    // An outgoing message passes even at -150, so the SNR floor applies only to incoming messages.
    QTest::newRow("outgoing ignores SNR")
        << defaults << msg([](Message& m) { m.incoming = false; m.snr = -150.0; }) << true;
    QTest::newRow("incoming off")
        << with([](PublishPolicy& p) { p.incoming = false; }) << Message() << false;
    QTest::newRow("incoming off, outgoing passes")
        << with([](PublishPolicy& p) { p.incoming = false; })
        << msg([](Message& m) { m.incoming = false; }) << true;
    QTest::newRow("outgoing off")
        << with([](PublishPolicy& p) { p.outgoing = false; })
        << msg([](Message& m) { m.incoming = false; }) << false;
    QTest::newRow("type listed")
        << with([](PublishPolicy& p) { p.types = {QStringLiteral("text")}; }) << Message() << true;
    // Type matching is case-sensitive, unlike the allow and deny lists further down.
    QTest::newRow("type differs only in case")
        << with([](PublishPolicy& p) { p.types = {QStringLiteral("text")}; })
        << msg([](Message& m) { m.type = QStringLiteral("Text"); }) << false;
    // Broadcast mode passes only "*"; group mode passes only group patterns, refusing both "*" and
    // a plain callsign.
    QTest::newRow("broadcast mode, to *")
        << with([](PublishPolicy& p) { p.addressMode = QStringLiteral("broadcast"); })
        << msg([](Message& m) { m.to = QStringLiteral("*"); }) << true;
    QTest::newRow("broadcast mode, group address")
        << with([](PublishPolicy& p) { p.addressMode = QStringLiteral("broadcast"); })
        << msg([](Message& m) { m.to = QStringLiteral("RA*"); }) << false;
    QTest::newRow("group mode, group address")
        << with([](PublishPolicy& p) { p.addressMode = QStringLiteral("group"); })
        << msg([](Message& m) { m.to = QStringLiteral("RA*"); }) << true;
    QTest::newRow("group mode, *")
        << with([](PublishPolicy& p) { p.addressMode = QStringLiteral("group"); })
        << msg([](Message& m) { m.to = QStringLiteral("*"); }) << false;
    QTest::newRow("group mode, plain callsign")
        << with([](PublishPolicy& p) { p.addressMode = QStringLiteral("group"); }) << Message()
        << false;
    // Mine mode passes the own callsign, "*", and a group pattern that the own callsign fits.
    QTest::newRow("mine mode, own callsign")
        << with([](PublishPolicy& p) {
               p.addressMode = QStringLiteral("mine");
               p.ownCallsign = QStringLiteral("R1ABC");
           })
        << Message() << true;
    QTest::newRow("mine mode, * counts as mine")
        << with([](PublishPolicy& p) {
               p.addressMode = QStringLiteral("mine");
               p.ownCallsign = QStringLiteral("R1ABC");
           })
        << msg([](Message& m) { m.to = QStringLiteral("*"); }) << true;
    QTest::newRow("mine mode, matching group pattern")
        << with([](PublishPolicy& p) {
               p.addressMode = QStringLiteral("mine");
               p.ownCallsign = QStringLiteral("R1ABC");
           })
        << msg([](Message& m) { m.to = QStringLiteral("R1*"); }) << true;
    QTest::newRow("mine mode, other callsign")
        << with([](PublishPolicy& p) {
               p.addressMode = QStringLiteral("mine");
               p.ownCallsign = QStringLiteral("R1ABC");
           })
        << msg([](Message& m) { m.to = QStringLiteral("UA9AA"); }) << false;
    // With no own callsign set, mine mode refuses even "*".
    QTest::newRow("mine mode, no own callsign, to *")
        << with([](PublishPolicy& p) { p.addressMode = QStringLiteral("mine"); })
        << msg([](Message& m) { m.to = QStringLiteral("*"); }) << false;
    // Mode names are compared case-sensitively: "Mine" is not mine mode, and an unrecognised mode
    // passes every address.
    QTest::newRow("unknown mode acts like all")
        << with([](PublishPolicy& p) { p.addressMode = QStringLiteral("Mine"); }) << Message()
        << true;
    QTest::newRow("allow list ignores case")
        << with([](PublishPolicy& p) { p.allow = {QStringLiteral("ua3xyz")}; }) << Message()
        << true;
    // An allow entry must match the whole sender; an entry that is the sender minus one letter
    // does not count.
    QTest::newRow("allow list without the sender")
        << with([](PublishPolicy& p) { p.allow = {QStringLiteral("UA3XY")}; }) << Message()
        << false;
    // When a sender is on both lists, deny decides. Matching ignores case on both lists.
    QTest::newRow("deny wins over allow")
        << with([](PublishPolicy& p) {
               p.allow = {QStringLiteral("UA3XYZ")};
               p.deny = {QStringLiteral("ua3xyz")};
           })
        << Message() << false;
    // List entries are whole callsigns, so the star here is a literal character and the sender is
    // not denied.
    QTest::newRow("lists hold callsigns, not patterns")
        << with([](PublishPolicy& p) { p.deny = {QStringLiteral("UA3*")}; }) << Message()
        << true;
}

void PublishPolicyTest::allows()
{
    QFETCH(PublishPolicy, policy);
    QFETCH(Message, message);
    QFETCH(bool, expected);
    // The message fields go to allows positionally in this order: direction, type, recipient,
    // sender, SNR.
    QCOMPARE(policy.allows(message.incoming, message.type, message.to, message.from, message.snr),
             expected);
}

// Any *, # or $ marks a group address, except a lone "*", which is broadcast; "**" is still a
// group, and an empty address is not.
void PublishPolicyTest::groupAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("expected");
    QTest::newRow("broadcast") << QStringLiteral("*") << false;
    QTest::newRow("star") << QStringLiteral("RA*") << true;
    QTest::newRow("hash") << QStringLiteral("R#ABC") << true;
    QTest::newRow("dollar") << QStringLiteral("R$ABC") << true;
    QTest::newRow("double star") << QStringLiteral("**") << true;
    QTest::newRow("plain callsign") << QStringLiteral("R1ABC") << false;
    QTest::newRow("empty") << QString() << false;
}

void PublishPolicyTest::groupAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, expected);
    QCOMPARE(movra::isGroupAddress(address), expected);
}

QTEST_GUILESS_MAIN(PublishPolicyTest)
#include "test_publish_policy.moc"
