// Outbox request files and what one pass makes of each: the request handed to the submit hook,
// the exact ".bad" file, or a file left alone.
#include "support_automation.h"

#include "band_options.h"
#include "outbox_request.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

#include <sys/stat.h>

using movra::OutboxMessage;
using namespace movra::test;

// Checks, one request file per data row, what the outbox passes make of it: the OutboxMessage
// handed to the submit hook, the exact bytes of the .bad file, or nothing at all. requestFile_data
// builds its rows through three small lambdas, one for each outcome. requestFile places the entry
// as a plain file, symbolic link, folder or named pipe, runs two passes and checks the result for
// that outcome. Expected messages are compared through describe, which prints every field, and
// .bad contents are built by badWith, which adds the error list as a "message" array. Two further
// tables check power limits for each PTT path and speedFromText on its own.
Q_DECLARE_METATYPE(movra::OutboxMessage)

namespace {

// The three results requestFile can check for a row.
enum class Outcome { Taken, Bad, Untouched };
// The kind of directory entry that is placed under the request name.
enum class Placement { PlainFile, SymlinkToRequest, Folder, Pipe };

const char *const SpeedsAllowed = "\u00d71, \u00d72, \u00d73, \u00d74, \u00d75";
const char *const FecsAllowed = "RAW, RS_4_2, CONV_1_2, CONV_K9_1_2, LDPC_1_2, LDPC_1_3, LDPC_1_4";
const char *const SubmodesAllowed = "USB, LSB, AM, DSB, SSB-AM, FM, NFM, WFM";

// Builds the allowed-band list from bandOptionLabel for indices 0 to 4, joined by a comma and a
// blank, so the expectation follows the labels without repeating them.
QString bandsAllowed()
{
    QStringList labels;
    for (int band = 0; band <= 4; ++band)
        labels << bandOptionLabel(band);
    return labels.join(QLatin1String(", "));
}

// Flattens every field into one string, so a failed QCOMPARE shows all fields side by side. The
// two-argument arg calls fill %1 with %2, and later %8 with %9, in one step, and the last arg
// fills %10 once %1 to %9 are used up.
QString describe(const OutboxMessage &m)
{
    return QStringLiteral("to=[%1] text=[%2] format=%3 speed=%4 band=%5 fec=%6 freq=%7 mode=[%8] "
                          "submode=[%9] power=%10")
        .arg(m.to, m.text)
        .arg(m.textFormat)
        .arg(m.speed)
        .arg(m.band)
        .arg(m.fec)
        .arg(m.freqHz)
        .arg(m.mode, m.submode)
        .arg(m.powerW);
}

// An expected message with only the recipient and text set; every other field keeps the
// OutboxMessage default, which is what a request without those keys must give.
OutboxMessage request(const QString &to, const QString &text)
{
    OutboxMessage m;
    m.to = to;
    m.text = text;
    return m;
}

// The ".bad" content of a request object with its error messages.
QByteArray badWith(const QByteArray &json, const QStringList &messages)
{
    // The messages go in as a JSON array in the given order, and insert replaces any "message" key
    // the request already had, which the row with "message":"old" relies on.
    QJsonObject object = jsonObject(json);
    object.insert(QStringLiteral("message"), QJsonArray::fromStringList(messages));
    return indentedJson(object);
}

// A valid request padded with blanks to exactly `size` bytes.
QByteArray paddedRequest(int size)
{
    QByteArray json = R"({"to":"R1ABC","text":"Hi"})";
    // The blanks go right after the opening brace, size minus 26 of them, so paddedRequest(65536)
    // adds 65510; size must be at least 26.
    json.insert(1, QByteArray(size - json.size(), ' '));
    return json;
}

} // namespace

// Each slot builds its own AutomationRig.
class OutboxRequests : public QObject
{
    Q_OBJECT

private slots:
    void requestFile_data();
    void requestFile();
    void powerIsClampedToTheActivePathsMaximum_data();
    void powerIsClampedToTheActivePathsMaximum();
    void speedTexts_data();
    void speedTexts();
};

void OutboxRequests::requestFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("placement");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<OutboxMessage>("expected");
    QTest::addColumn<QByteArray>("badContent");

    const QString req = QStringLiteral("req.json");
    const int plain = int(Placement::PlainFile);
    // Taken rows default to the name req.json, and bad rows always use it. Untouched rows write
    // the minimal request but place it as the given kind of entry.
    auto taken = [&](const char *tag, const QByteArray &json, const OutboxMessage &m,
                     const QString &name = QStringLiteral("req.json")) {
        QTest::newRow(tag) << name << plain << json << int(Outcome::Taken) << m << QByteArray();
    };
    auto bad = [&](const char *tag, const QByteArray &json, const QByteArray &badContent) {
        QTest::newRow(tag) << req << plain << json << int(Outcome::Bad) << OutboxMessage()
                           << badContent;
    };
    auto untouched = [&](const char *tag, Placement placement) {
        QTest::newRow(tag) << req << int(placement) << QByteArray(R"({"to":"R1ABC","text":"Hi"})")
                           << int(Outcome::Untouched) << OutboxMessage() << QByteArray();
    };

    taken("minimal", R"({"to":"R1ABC","text":"Hi"})", request("R1ABC", "Hi"));
    // The recipient is trimmed of blanks and tabs but keeps its case, while the text keeps its
    // blanks.
    taken("recipient trimmed, text kept as given", R"({"to":"  r1abc\t","text":"  hi  "})",
          request("r1abc", "  hi  "));
    {
        // Every optional key is read here: "lat" gives format 2, "×3" speed 3, "1080 / 4" band
        // index 2, LDPC_1_2 fec 4, " ssb " mode SSB, "usb" submode USB, and the text "25" power
        // 25. The extra "comment" key is ignored.
        OutboxMessage m = request("R1ABC", "CQ");
        m.textFormat = 2;
        m.speed = 3;
        m.band = 2;
        m.fec = 4;
        m.freqHz = 14074000;
        m.mode = "SSB";
        m.submode = "USB";
        m.powerW = 25;
        taken("every key",
              R"({"to":"R1ABC","text":"CQ","text_format":"lat","speed":"×3","band":"1080 / 4",
                  "fec":"LDPC_1_2","freq":14074000,"mode":" ssb ","submode":"usb","power":"25",
                  "comment":"other keys are ignored"})",
              m);
    }
    {
        OutboxMessage m = request("R1ABC", "Hi");
        m.band = 2;
        taken("band label without blanks", R"({"to":"R1ABC","text":"Hi","band":"1080/4"})", m);
        // Blanks and tabs inside a band label do not affect matching.
        taken("band label with extra blanks and tabs",
              R"({"to":"R1ABC","text":"Hi","band":" 10 80 /\t4 "})", m);
    }
    {
        OutboxMessage m = request("R1ABC", "Hi");
        // Text formats match trimmed and in any case: utf8 gives 0, auto -1, cyr 1, lat 2 and mix
        // 3.
        m.textFormat = 0;
        taken("text format UTF8 in capitals", R"({"to":"R1ABC","text":"Hi","text_format":" UTF8 "})", m);
        m.textFormat = -1;
        taken("text format Auto", R"({"to":"R1ABC","text":"Hi","text_format":"Auto"})", m);
        m.textFormat = 1;
        taken("text format cyr", R"({"to":"R1ABC","text":"Hi","text_format":"cyr"})", m);
        m.textFormat = 3;
        taken("text format mix", R"({"to":"R1ABC","text":"Hi","text_format":"MIX"})", m);
    }
    {
        OutboxMessage m = request("R1ABC", "Hi");
        m.freqHz = 14074000;
        // A fractional number loses its fraction, and a frequency given as text is trimmed and
        // read as an integer.
        taken("fractional frequency truncated", R"({"to":"R1ABC","text":"Hi","freq":14074000.9})", m);
        m.freqHz = 7074000;
        taken("frequency as text", R"({"to":"R1ABC","text":"Hi","freq":" 7074000 "})", m);
    }
    {
        OutboxMessage m = request("R1ABC", "Hi");
        m.mode = "FM";
        m.submode = "SSB-AM";
        // The submode need not belong to the given mode, and both are matched in any case; a
        // submode of blanks counts as none, which leaves mode and submode empty.
        taken("submode of another mode, lower case",
              R"({"to":"R1ABC","text":"Hi","mode":"fm","submode":"ssb-am"})", m);
        m.mode.clear();
        m.submode.clear();
        taken("empty submode is none", R"({"to":"R1ABC","text":"Hi","submode":"  "})", m);
    }
    // A UTF-8 byte-order mark before an object does not stop the file being read as a request.
    taken("byte-order mark", "\xEF\xBB\xBF{\"to\":\"R1ABC\",\"text\":\"Hi\"}", request("R1ABC", "Hi"));
    taken("file name in capitals", R"({"to":"R1ABC","text":"Hi"})", request("R1ABC", "Hi"),
          QStringLiteral("REQ.JSON"));
    // 65536 bytes is the largest file that is taken; the row one byte longer is set aside with its
    // bytes unchanged.
    taken("exactly 64 KiB", paddedRequest(64 * 1024), request("R1ABC", "Hi"));

    // Content that is not a JSON object is copied to .bad as it stands, with no message added.
    bad("array file", "[1, 2, 3]", "[1, 2, 3]");
    bad("not JSON", "to=R1ABC text=Hi", "to=R1ABC text=Hi");
    // Here the byte-order mark stays among the .bad bytes.
    bad("byte-order mark before an array keeps its bytes", "\xEF\xBB\xBF[]", "\xEF\xBB\xBF[]");
    bad("one byte over 64 KiB", paddedRequest(64 * 1024 + 1), paddedRequest(64 * 1024 + 1));
    // A missing key, a blank string and a value that is not text each give "missing or empty"; the
    // number 5 as text counts as missing.
    bad("empty object", "{}", badWith("{}", {"to: missing or empty", "text: missing or empty"}));
    bad("recipient of blanks, text a number", R"({"to":"   ","text":5})",
        badWith(R"({"to":"   ","text":5})", {"to: missing or empty", "text: missing or empty"}));
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","speed":3})";
        // A number in place of a speed text is shown as empty text in the message.
        bad("numeric speed", json,
            badWith(json, {QStringLiteral("speed: \"\" (allowed: %1)").arg(SpeedsAllowed)}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","speed":" ×6"})";
        bad("speed ×6", json,
            badWith(json, {QStringLiteral("speed: \" ×6\" (allowed: %1)").arg(SpeedsAllowed)}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","speed":"%2"})";
        // The expectation is built by concatenation, so the %2 in it stays literal and the
        // request's own %2 must be shown exactly as written.
        bad("speed holding a placeholder", json,
            badWith(json, {QStringLiteral("speed: \"%2\" (allowed: ") + SpeedsAllowed + ")"}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","band":"1080 / 5"})";
        bad("unknown band label", json,
            badWith(json, {QStringLiteral("band: \"1080 / 5\" (allowed: %1)").arg(bandsAllowed())}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","fec":"ldpc_1_2"})";
        bad("FEC name in wrong case", json,
            badWith(json, {QStringLiteral("fec: \"ldpc_1_2\" (allowed: %1)").arg(FecsAllowed)}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","mode":"CW"})";
        bad("unknown mode", json, badWith(json, {"mode: \"CW\" (allowed: SSB, AM, FM)"}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","submode":" xyz"})";
        bad("unknown submode", json,
            badWith(json, {QStringLiteral("submode: \" xyz\" (allowed: %1)").arg(SubmodesAllowed)}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","freq":"1.4074e7"})";
        bad("frequency text in exponent notation", json,
            badWith(json, {"freq: \"1.4074e7\" (allowed: positive integer Hz)"}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","freq":-5})";
        bad("negative frequency", json, badWith(json, {"freq: \"-5\" (allowed: positive integer Hz)"}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","freq":1e300})";
        // A number too large for 64 bits is shown in its exponent form, 1e+300.
        bad("frequency beyond 64 bits", json,
            badWith(json, {"freq: \"1e+300\" (allowed: positive integer Hz)"}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","freq":10000000})";
        // 10000000 Hz is a valid positive integer, but it lies in no amateur band, which has its
        // own wording.
        bad("frequency outside every band", json,
            badWith(json, {"freq: \"10000000\" (outside every amateur band)"}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","text_format":"utf-8"})";
        // The hyphenated form is refused, and the allowed list is given in lower case.
        bad("text format utf-8 with a hyphen", json,
            badWith(json, {"text_format: \"utf-8\" (allowed: auto, cyr, lat, mix, utf8)"}));
    }
    {
        const QByteArray json = R"({"to":"R1ABC","text":"Hi","power":"abc"})";
        bad("power text unreadable", json, badWith(json, {"power: \"abc\" (allowed: positive integer W)"}));
    }
    {
        const QByteArray json =
            R"({"text":"","speed":"9","mode":"CW","power":0,"band":"","message":"old"})";
        // The errors follow a fixed key order (to, text, speed, band, mode, power), not the order
        // of the file. The old "message" is replaced, power 0 is refused, and the empty band
        // string is quoted as empty.
        bad("several failing keys in table order", json,
            badWith(json, {"to: missing or empty", "text: missing or empty",
                           QStringLiteral("speed: \"9\" (allowed: %1)").arg(SpeedsAllowed),
                           QStringLiteral("band: \"\" (allowed: %1)").arg(bandsAllowed()),
                           "mode: \"CW\" (allowed: SSB, AM, FM)",
                           "power: \"0\" (allowed: positive integer W)"}));
    }

    // Only plain files count as requests: a link, a folder and a pipe under a request name stay
    // untouched and unlogged, and so do a hidden name and another extension.
    untouched("symbolic link to a request", Placement::SymlinkToRequest);
    untouched("folder named like a request", Placement::Folder);
    untouched("named pipe", Placement::Pipe);
    QTest::newRow("hidden file") << QStringLiteral(".req.json") << plain
                                 << QByteArray(R"({"to":"R1ABC","text":"Hi"})")
                                 << int(Outcome::Untouched) << OutboxMessage() << QByteArray();
    QTest::newRow("other extension") << QStringLiteral("req.json.txt") << plain
                                     << QByteArray(R"({"to":"R1ABC","text":"Hi"})")
                                     << int(Outcome::Untouched) << OutboxMessage() << QByteArray();
}

void OutboxRequests::requestFile()
{
    QFETCH(QString, name);
    QFETCH(int, placement);
    QFETCH(QByteArray, content);
    QFETCH(int, outcome);
    QFETCH(OutboxMessage, expected);
    QFETCH(QByteArray, badContent);

    AutomationRig rig;
    rig.io->setEnabled(true);
    // Builds an entry of the row's kind; the link points at elsewhere.json in the rig's root,
    // outside the outbox.
    switch (Placement(placement)) {
    case Placement::PlainFile:
        rig.writeRequest(name, content);
        break;
    case Placement::SymlinkToRequest: {
        const QString target = rig.root.filePath(QStringLiteral("elsewhere.json"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(QFile::link(target, rig.outboxPath(name)));
        break;
    }
    case Placement::Folder:
        QVERIFY(QDir(rig.outboxDir()).mkdir(name));
        break;
    case Placement::Pipe:
        // Opening a named pipe for reading blocks until a writer appears, so this row finishes
        // only if the passes leave the pipe alone.
        QCOMPARE(::mkfifo(QFile::encodeName(rig.outboxPath(name)).constData(), 0600), 0);
        break;
    }

    // Two passes: a file that does not parse is set aside only once it stayed as it was.
    rig.io->poll();
    rig.io->poll();

    switch (Outcome(outcome)) {
    // A taken file stays under its name and is still in flight after the two passes.
    case Outcome::Taken:
        QCOMPARE(rig.submitted.size(), 1);
        QCOMPARE(describe(rig.submitted.first()), describe(expected));
        QCOMPARE(rig.outboxNames(), QStringList{name});
        QCOMPARE(rig.lines, QStringList{"Automation: outbox file taken: " + name});
        QVERIFY(rig.io->hasFileInFlight());
        break;
    case Outcome::Bad:
        QVERIFY(rig.submitted.isEmpty());
        QCOMPARE(rig.outboxNames(), QStringList{name + ".bad"});
        // Comparing as text first makes a mismatch readable, and the byte comparison that follows
        // checks the exact bytes, including a byte-order mark.
        QCOMPARE(QString::fromUtf8(rig.outboxFile(name + ".bad")), QString::fromUtf8(badContent));
        QCOMPARE(rig.outboxFile(name + ".bad"), badContent);
        QCOMPARE(rig.lines, QStringList{"Automation: outbox file error: " + name + ".bad"});
        break;
    case Outcome::Untouched:
        QVERIFY(rig.submitted.isEmpty());
        QVERIFY(rig.lines.isEmpty());
        QVERIFY(!rig.outboxHas(name + ".bad"));
        // exists follows the link to its target and isSymLink covers the link itself, so either
        // form counts as still present.
        QVERIFY(QFileInfo::exists(rig.outboxPath(name)) || QFileInfo(rig.outboxPath(name)).isSymLink());
        break;
    }
}

void OutboxRequests::powerIsClampedToTheActivePathsMaximum_data()
{
    QTest::addColumn<QString>("pttMode");
    QTest::addColumn<QByteArray>("power");
    QTest::addColumn<int>("expectedW");

    // The rig allows 100 W over CAT and 50 W over TCI.
    QTest::newRow("CAT, below the maximum") << "cat" << QByteArray("99") << 99;
    QTest::newRow("CAT, above the maximum") << "cat" << QByteArray("1500") << 100;
    QTest::newRow("TCI, above the maximum") << "tci" << QByteArray("75.9") << 50;
    QTest::newRow("TCI, at the maximum") << "tci" << QByteArray("\"50\"") << 50;
    // Without a CAT or TCI path the controller sets no power at all.
    QTest::newRow("VOX, passed on") << "vox" << QByteArray("1500") << 1500;
}

void OutboxRequests::powerIsClampedToTheActivePathsMaximum()
{
    QFETCH(QString, pttMode);
    QFETCH(QByteArray, power);
    QFETCH(int, expectedW);

    AutomationRig rig;
    // The PTT mode in the rig's settings picks which maximum applies.
    rig.settings.setPttMode(pttMode);
    rig.io->setEnabled(true);
    rig.writeRequest("req.json", R"({"to":"R1ABC","text":"Hi","power":)" + power + "}");
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 1);
    QCOMPARE(rig.submitted.first().powerW, expectedW);
}

void OutboxRequests::speedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("speed");
    // Accepted forms are an optional ×, x, X or * before a digit from 1 to 5, with blanks around
    // the text and after the sign; -1 marks text that is refused.
    QTest::newRow("multiplication sign") << "×4" << 4;
    QTest::newRow("small x") << "x4" << 4;
    QTest::newRow("capital X") << "X4" << 4;
    QTest::newRow("asterisk") << "*4" << 4;
    QTest::newRow("blanks around") << "  4 " << 4;
    QTest::newRow("blank after the sign") << "× 1" << 1;
    // An out-of-range digit, a doubled or lone sign, a plus sign and a fraction are all refused.
    QTest::newRow("six") << "×6" << -1;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("two signs") << "xx4" << -1;
    QTest::newRow("sign only") << "×" << -1;
    QTest::newRow("signed") << "+4" << -1;
    QTest::newRow("fraction") << "4.0" << -1;
}

void OutboxRequests::speedTexts()
{
    QFETCH(QString, text);
    QFETCH(int, speed);
    // speedFromText is checked directly, with no rig or pass.
    QCOMPARE(movra::speedFromText(text), speed);
}

QTEST_MAIN(OutboxRequests)
#include "test_outbox_requests.moc"
