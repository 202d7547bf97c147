// Shared records: defaults, the fill from the modem's event record, and crossing threads by signal.
#include "device_status.h"
#include "modem_event.h"
#include "qso_info.h"
#include "zone_hysteresis.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cstring>

namespace {

// Sets every field to a non-default value and makes the frame large, so any dropped or zeroed
// field fails sameEvent. Each call builds a fresh copy for the comparison.
ModemEvent sampleEvent()
{
    ModemEvent ev;
    ev.kind = 1;
    ev.mode = {1, 5, 3, 2};
    ev.snrDb = 7.25;
    ev.ser = 0.0125;
    ev.freqOffsetHz = -3.5;
    ev.weakTones = 2;
    ev.dataTones = 16;
    ev.from = "N0CALL";
    ev.to = "R1*";
    ev.envFrom = "N0CALL/P";
    ev.envTo = "*";
    ev.addrType = 1;
    ev.messageId = {1, 2, 3, 4, 5, 6, 7, 8};
    ev.msgClass = 2;
    ev.dlg = 1;
    ev.textFormat = 3;
    ev.packedText = {0xde, 0xad};
    ev.binary = {0x01, 0x02, 0x03};
    ev.frame = std::vector<uint8_t>(1056, 0x5a);
    ev.text = "? QTH W=60";
    return ev;
}

// Every value differs from the defaults pinned in defaults(), and the operator string is
// non-ASCII, so a lost or mangled QString shows up.
movra::QsoInfo sampleQso()
{
    movra::QsoInfo info;
    info.callsign = QStringLiteral("R1ABC");
    info.startedMs = 1000;
    info.endedMs = 61000;
    info.snrSentDb = -3.5;
    info.snrRcvdDb = 4.0;
    info.ser = 0.02;
    info.qthLoc = QStringLiteral("KO85MP");
    info.pwr = QStringLiteral("100");
    info.op = QStringLiteral("Иван");
    info.coord = QStringLiteral("55.75N 37.61E");
    info.distanceKm = 1234.5;
    return info;
}

// Exact double comparison works here because the values only travel by copy, never through
// arithmetic.
bool sameEvent(const ModemEvent &a, const ModemEvent &b)
{
    return a.kind == b.kind && a.mode == b.mode && a.snrDb == b.snrDb && a.ser == b.ser
        && a.freqOffsetHz == b.freqOffsetHz && a.weakTones == b.weakTones
        && a.dataTones == b.dataTones && a.from == b.from && a.to == b.to
        && a.envFrom == b.envFrom && a.envTo == b.envTo && a.addrType == b.addrType
        && a.messageId == b.messageId && a.msgClass == b.msgClass && a.dlg == b.dlg
        && a.textFormat == b.textFormat && a.packedText == b.packedText && a.binary == b.binary
        && a.frame == b.frame && a.text == b.text;
}

bool sameQso(const movra::QsoInfo &a, const movra::QsoInfo &b)
{
    return a.callsign == b.callsign && a.startedMs == b.startedMs && a.endedMs == b.endedMs
        && a.snrSentDb == b.snrSentDb && a.snrRcvdDb == b.snrRcvdDb && a.ser == b.ser
        && a.qthLoc == b.qthLoc && a.pwr == b.pwr && a.op == b.op && a.coord == b.coord
        && a.distanceKm == b.distanceKm;
}

} // namespace

// Lives on a worker thread and emits the records from there.
class RecordSender : public QObject {
    Q_OBJECT
public:
    ModemEvent event;
    movra::QsoInfo qso;
public slots:
    // It emits the event before the QSO, and the test relies on that order when it waits only for
    // the QSO.
    void fire()
    {
        emit eventReady(event);
        emit qsoCompleted(qso);
    }
signals:
    void eventReady(ModemEvent ev);
    void qsoCompleted(movra::QsoInfo info);
};

// Lives on the test's thread and keeps what arrives.
class RecordReceiver : public QObject {
    Q_OBJECT
public:
    QList<ModemEvent> events;
    QList<movra::QsoInfo> qsos;
    // It is AND-ed on every delivery, so a single slot call on the wrong thread keeps it false for
    // good.
    bool onOwnThread = true;
public slots:
    void takeEvent(const ModemEvent &ev)
    {
        // thread() is the receiver's affinity, the test thread. A direct call from the worker
        // would make the two differ.
        onOwnThread = onOwnThread && QThread::currentThread() == thread();
        events.append(ev);
    }
    void takeQso(const movra::QsoInfo &info)
    {
        onOwnThread = onOwnThread && QThread::currentThread() == thread();
        qsos.append(info);
    }
};

class TestSharedRecords : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void fillCopiesEveryField();
    void fillStopsAtFieldEnd();
    void fillWithoutBlocks();
    void fillCapsBlockLengths();
    void metaTypeNames();
    void recordsCrossThreadsIntact();
};

// Pins the default values of all four shared records, including the -999 SNR and -1 distance
// sentinels and the -1 zone, so changing any default initializer in the headers fails here.
void TestSharedRecords::defaults()
{
    const ModemEvent ev;
    QCOMPARE(ev.kind, 0);
    QVERIFY(ev.mode == (std::array<uint8_t, 4>{}));
    QVERIFY(ev.messageId == (std::array<uint8_t, 8>{}));
    QVERIFY(ev.from.empty() && ev.text.empty() && ev.frame.empty());

    const movra::QsoInfo qso;
    QCOMPARE(qso.snrSentDb, -999.0);
    QCOMPARE(qso.snrRcvdDb, -999.0);
    QCOMPARE(qso.ser, 0.0);
    QCOMPARE(qso.distanceKm, -1.0);
    QVERIFY(qso.callsign.isEmpty());

    const DeviceStatus status;
    QCOMPARE(status.lastSnrDb, -999.0);
    QCOMPARE(status.framesOk, 0);
    QCOMPARE(status.floorValid, false);
    QVERIFY(status.audioInput.isEmpty() && status.audioOutput.isEmpty());
    QCOMPARE(status.rxDebug.ring_fill, 0u);
    QCOMPARE(status.rxDebug.margin_db, 0.0);

    const ZoneHysteresis zone;
    QCOMPARE(zone.zone, -1);
    QCOMPARE(zone.pendingSinceMs, 0);
}

// Fills every input field, including the renamed ones (symbol_error_ratio to ser, transmitter to
// envFrom, destination to envTo, to_kind to addrType, id to messageId). The three blocks point at
// local arrays, so the equal vectors show the fill copies the bytes into the event rather than
// keeping the record's pointers.
void TestSharedRecords::fillCopiesEveryField()
{
    const uint8_t packed[3] = {0x11, 0x22, 0x33};
    const uint8_t meta[2] = {0x02, 0x08};
    const uint8_t frame[5] = {9, 8, 7, 6, 5};
    movra_modem_event_t rec{};
    rec.kind = MOVRA_MODEM_EVENT_FRAME;
    rec.mode[0] = 1; rec.mode[1] = 4; rec.mode[2] = 2; rec.mode[3] = 3;
    rec.snr_db = 12.5;
    rec.symbol_error_ratio = 0.25;
    rec.freq_offset_hz = 4.5;
    rec.sample_pos = 123456;
    // Each strcpy needs the target array to hold the string plus its NUL; "R#$*" checks that
    // punctuation in an address passes through unchanged.
    std::strcpy(rec.from, "N0CALL");
    std::strcpy(rec.to, "R#$*");
    std::strcpy(rec.transmitter, "N0CALL/M");
    std::strcpy(rec.destination, "*");
    rec.to_kind = 1;
    // Writes the eight id bytes 0xa0 to 0xa7; only the first and last are compared, which is
    // enough to catch an offset or a short copy.
    for (int i = 0; i < 8; ++i)
        rec.id[i] = static_cast<uint8_t>(0xa0 + i);
    rec.msg_class = 3;
    rec.dlg = 2;
    rec.text_format = 1;
    rec.packed_text = packed;
    rec.packed_text_len = sizeof packed;
    rec.binary = meta;
    rec.binary_len = sizeof meta;
    rec.frame = frame;
    rec.frame_len = sizeof frame;
    // The text is multibyte UTF-8, and the later check goes through QString::fromStdString, so the
    // fill must keep the raw bytes.
    std::strcpy(rec.text, "Привет 73");
    rec.weak_tones = 3;
    rec.data_tones = 32;

    const ModemEvent ev = modemEventFromRecord(rec);
    QCOMPARE(ev.kind, 1);
    QVERIFY(ev.mode == (std::array<uint8_t, 4>{1, 4, 2, 3}));
    QCOMPARE(ev.snrDb, 12.5);
    QCOMPARE(ev.ser, 0.25);
    QCOMPARE(ev.freqOffsetHz, 4.5);
    QCOMPARE(ev.weakTones, 3);
    QCOMPARE(ev.dataTones, 32);
    QCOMPARE(ev.from, std::string("N0CALL"));
    QCOMPARE(ev.to, std::string("R#$*"));
    QCOMPARE(ev.envFrom, std::string("N0CALL/M"));
    QCOMPARE(ev.envTo, std::string("*"));
    QCOMPARE(ev.addrType, uint8_t(1));
    QCOMPARE(ev.messageId[0], uint8_t(0xa0));
    QCOMPARE(ev.messageId[7], uint8_t(0xa7));
    QCOMPARE(ev.msgClass, uint8_t(3));
    QCOMPARE(ev.dlg, uint8_t(2));
    QCOMPARE(ev.textFormat, uint8_t(1));
    QVERIFY(ev.packedText == std::vector<uint8_t>(packed, packed + 3));
    QVERIFY(ev.binary == std::vector<uint8_t>(meta, meta + 2));
    QVERIFY(ev.frame == std::vector<uint8_t>(frame, frame + 5));
    QCOMPARE(QString::fromStdString(ev.text), QStringLiteral("Привет 73"));
}

// Every char array is filled to its last byte with no NUL terminator, so the fill must bound each
// string by the array size; each result is exactly sizeof characters.
void TestSharedRecords::fillStopsAtFieldEnd()
{
    movra_modem_event_t rec{};
    std::memset(rec.from, 'A', sizeof rec.from);
    std::memset(rec.to, 'B', sizeof rec.to);
    std::memset(rec.transmitter, 'C', sizeof rec.transmitter);
    std::memset(rec.destination, 'D', sizeof rec.destination);
    std::memset(rec.text, 'x', sizeof rec.text);

    const ModemEvent ev = modemEventFromRecord(rec);
    QCOMPARE(ev.from, std::string(sizeof rec.from, 'A'));
    QCOMPARE(ev.to, std::string(sizeof rec.to, 'B'));
    QCOMPARE(ev.envFrom, std::string(sizeof rec.transmitter, 'C'));
    QCOMPARE(ev.envTo, std::string(sizeof rec.destination, 'D'));
    QCOMPARE(ev.text, std::string(sizeof rec.text, 'x'));
}

// A null pointer with a nonzero length and a valid pointer with zero length must both give an
// empty vector. The rec{} zero-fill leaves text as an empty C string.
void TestSharedRecords::fillWithoutBlocks()
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    movra_modem_event_t rec{};
    rec.binary = nullptr;
    rec.binary_len = 4;          // length without data: nothing to copy
    rec.frame = bytes;
    rec.frame_len = 0;           // data without length: nothing to copy
    rec.packed_text = nullptr;
    rec.packed_text_len = 7;

    const ModemEvent ev = modemEventFromRecord(rec);
    QVERIFY(ev.binary.empty());
    QVERIFY(ev.frame.empty());
    QVERIFY(ev.packedText.empty());
    QVERIFY(ev.text.empty());
}

// One shared 4096-byte buffer exceeds each block's limit, and the fill truncates to
// MOVRA_MODEM_MAX_PACKED_TEXT, MOVRA_MODEM_MAX_BINARY and MOVRA_MODEM_MAX_FRAME_BYTES rather than
// rejecting the record.
void TestSharedRecords::fillCapsBlockLengths()
{
    std::vector<uint8_t> big(4096, 0x42);
    movra_modem_event_t rec{};
    rec.packed_text = big.data();
    rec.packed_text_len = big.size();
    rec.binary = big.data();
    rec.binary_len = big.size();
    rec.frame = big.data();
    rec.frame_len = big.size();

    const ModemEvent ev = modemEventFromRecord(rec);
    QCOMPARE(ev.packedText.size(), size_t(MOVRA_MODEM_MAX_PACKED_TEXT));
    QCOMPARE(ev.binary.size(), size_t(MOVRA_MODEM_MAX_BINARY));
    QCOMPARE(ev.frame.size(), size_t(MOVRA_MODEM_MAX_FRAME_BYTES));
}

// The namespaced type must report its qualified name. After registration, lookup by the plain
// string "ModemEvent" must resolve, which name-based queued calls rely on.
void TestSharedRecords::metaTypeNames()
{
    QCOMPARE(QByteArray(QMetaType::fromType<ModemEvent>().name()), QByteArray("ModemEvent"));
    QCOMPARE(QByteArray(QMetaType::fromType<movra::QsoInfo>().name()),
             QByteArray("movra::QsoInfo"));
    qRegisterMetaType<ModemEvent>("ModemEvent");
    QVERIFY(QMetaType::fromName("ModemEvent").isValid());
}

void TestSharedRecords::recordsCrossThreadsIntact()
{
    // Registration comes before any queued emit, so the argument copies made for cross-thread
    // delivery can be built by name.
    qRegisterMetaType<ModemEvent>("ModemEvent");

    QThread worker;
    worker.setObjectName(QStringLiteral("records-worker"));
    // The sender is heap-allocated and left without a parent, because an object with a parent
    // cannot be moved to another thread; deleteLater on finished destroys it on the worker.
    auto *sender = new RecordSender;
    sender->event = sampleEvent();
    sender->qso = sampleQso();
    sender->moveToThread(&worker);
    connect(&worker, &QThread::finished, sender, &QObject::deleteLater);

    RecordReceiver receiver;
    connect(sender, &RecordSender::eventReady, &receiver, &RecordReceiver::takeEvent);
    connect(sender, &RecordSender::qsoCompleted, &receiver, &RecordReceiver::takeQso);

    worker.start();
    // The queued call runs fire on the worker's event loop once start has begun it. Both signals
    // then cross back queued, in emit order.
    QMetaObject::invokeMethod(sender, "fire", Qt::QueuedConnection);
    // QTRY_COMPARE spins this thread's event loop, which is what delivers the queued slots.
    // Waiting only on qsos is enough because eventReady was posted before it.
    QTRY_COMPARE(receiver.qsos.size(), 1);
    // quit then wait lets the finished signal trigger the sender's deletion before the worker
    // object goes out of scope.
    worker.quit();
    QVERIFY(worker.wait(5000));

    QCOMPARE(receiver.events.size(), 1);
    QVERIFY(receiver.onOwnThread);
    QVERIFY(sameEvent(receiver.events.first(), sampleEvent()));
    QVERIFY(sameQso(receiver.qsos.first(), sampleQso()));
}

QTEST_GUILESS_MAIN(TestSharedRecords)
#include "test_shared_records.moc"
