// WAV recorder: header sizes, the once-a-second rewrite, sample conversion, statistics and a
// file that an independent reader (soxi) accepts.
#include "peer_process.h"
#include "wav_recorder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {

// Whole file contents, or an empty array when the file cannot be opened.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 le32At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// The index-th 16-bit sample after the fixed header, at 2 bytes each.
qint16 sampleAt(const QByteArray& bytes, int index)
{
    return qFromLittleEndian<qint16>(bytes.constData() + WavRecorder::kHeaderBytes + 2 * index);
}

} // namespace

class WavRecorderTest : public QObject {
    Q_OBJECT

private slots:
    void emptyRecordingIsAValidHeader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.wav"));
        WavRecorder recorder;
        QVERIFY(recorder.open(path));
        QVERIFY(recorder.isOpen());
        recorder.close();
        QVERIFY(!recorder.isOpen());
        const QByteArray bytes = readAll(path);
        // With no samples written, close leaves only the header.
        QCOMPARE(bytes.size(), WavRecorder::kHeaderBytes);
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
        // The RIFF size is the file length minus 8: 44 - 8 = 36.
        QCOMPARE(le32At(bytes, 4), quint32(36));
        QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
        // A 16-byte format body, tag 1 (PCM), 1 channel.
        QCOMPARE(le32At(bytes, 16), quint32(16));
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 20), quint16(1));
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 22), quint16(1));
        QCOMPARE(le32At(bytes, 24), quint32(12000));
        // Byte rate is 12000 Hz × 2 bytes = 24000, followed by block align 2 and 16 bits.
        QCOMPARE(le32At(bytes, 28), quint32(24000));
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 32), quint16(2));
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 34), quint16(16));
        QCOMPARE(bytes.mid(36, 4), QByteArray("data"));
        QCOMPARE(le32At(bytes, 40), quint32(0));
        // Both statistics read 0 when no sample has been written.
        QCOMPARE(recorder.rms(), 0.0);
        QCOMPARE(recorder.clipRatio(), 0.0);
    }

    void headerIsRewrittenEverySecondOfAudio()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rewrite.wav"));
        WavRecorder recorder;
        QVERIFY(recorder.open(path));
        // 11999 samples is one short of a second at 12000 Hz.
        const std::vector<float> block(11999, 0.1f);
        recorder.write(block.data(), block.size());
        QByteArray bytes = readAll(path);
        // Before a full second, the header's data size still reads 0.
        QCOMPARE(le32At(bytes, 40), quint32(0));
        const float one = 0.1f;
        // The 12000th sample completes a second and brings the header rewrite.
        recorder.write(&one, 1);
        bytes = readAll(path);
        // 12000 samples × 2 bytes gives 24000 data bytes, and the RIFF size is 24000 + 36 = 24036.
        QCOMPARE(le32At(bytes, 4), quint32(24036));
        QCOMPARE(le32At(bytes, 40), quint32(24000));
        // By the rewrite, the samples themselves are on disk too, not only the header.
        QCOMPARE(bytes.size(), 44 + 24000);
        recorder.write(block.data(), 10);
        recorder.close();
        bytes = readAll(path);
        // Close adds the last 10 samples: 24000 + 20.
        QCOMPARE(le32At(bytes, 40), quint32(24020));
        QCOMPARE(bytes.size(), 44 + 24020);
    }

    void samplesAreClampedAndRounded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("values.wav"));
        WavRecorder recorder;
        QVERIFY(recorder.open(path));
        const std::vector<float> values = { 1.2f, -0.995f, 0.5f, -0.5f, 0.0f, -1.5f, 0.98f };
        recorder.write(values.data(), values.size());
        recorder.close();
        const QByteArray bytes = readAll(path);
        // Scale is 32767 with halves rounded away from zero. -0.995 × 32767 = -32603.2 gives
        // -32603; 0.5 gives 16383.5, which rounds to 16384; 0.98 gives 32111.7, which rounds to
        // 32112. Out-of-range input clamps to ±32767, so -1.5 gives -32767, not -32768.
        const qint16 expected[] = { 32767, -32603, 16384, -16384, 0, -32767, 32112 };
        for (int i = 0; i < int(values.size()); ++i)
            QCOMPARE(sampleAt(bytes, i), expected[i]);
        QCOMPARE(recorder.sampleCount(), quint64(7));
        // Peak is the largest absolute input before clamping, here 1.5.
        QCOMPARE(recorder.peak(), 1.5);
        // 1.2, -1.5 and -0.995 count as clipped but 0.98 does not, so the threshold lies above
        // 0.98 and at or below 0.995.
        QCOMPARE(recorder.clipRatio(), 3.0 / 7.0);
    }

    void rmsOfAFullScaleSine()
    {
        QTemporaryDir dir;
        WavRecorder recorder;
        QVERIFY(recorder.open(dir.filePath(QStringLiteral("sine.wav"))));
        std::vector<float> sine(12000);
        // 1000 Hz at 12000 Hz is 12 samples per cycle, so 12000 samples hold exactly 1000 cycles.
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 12000.0));
        recorder.write(sine.data(), sine.size());
        // The RMS of a unit-amplitude sine is 1/√2 ≈ 0.7071.
        QVERIFY(std::fabs(recorder.rms() - std::sqrt(0.5)) < 1e-3);
    }

    void openCreatesTheFolderAndResetsStatistics()
    {
        QTemporaryDir dir;
        WavRecorder recorder;
        QVERIFY(recorder.open(dir.filePath(QStringLiteral("a.wav"))));
        const float loud = 0.9f;
        recorder.write(&loud, 1);
        // Opening a second path while the first is open finishes the first file. Missing parent
        // folders are created.
        QVERIFY(recorder.open(dir.filePath(QStringLiteral("dumps/deeper/b.wav"))));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("dumps/deeper/b.wav"))));
        QCOMPARE(recorder.sampleCount(), quint64(0));
        QCOMPARE(recorder.peak(), 0.0);
        // The first file was finished with its sizes when the second was opened.
        QCOMPARE(le32At(readAll(dir.filePath(QStringLiteral("a.wav"))), 40), quint32(2));
    }

    void failedOpenKeepsStatistics()
    {
        QTemporaryDir dir;
        WavRecorder recorder;
        QVERIFY(recorder.open(dir.filePath(QStringLiteral("a.wav"))));
        const float loud = 0.9f;
        recorder.write(&loud, 1);
        // The failed open still closes the file that was open before.
        QVERIFY(!recorder.open(dir.path())); // a folder cannot be opened as a file
        QVERIFY(!recorder.isOpen());
        // The count of 1 from the first file survives the failed open.
        QCOMPARE(recorder.sampleCount(), quint64(1));
        recorder.write(&loud, 1);
        // A write with no file open neither writes nor counts.
        QCOMPARE(recorder.sampleCount(), quint64(1));
    }

    void destructorFinishesTheHeader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("scoped.wav"));
        {
            WavRecorder recorder;
            QVERIFY(recorder.open(path));
            const std::vector<float> block(300, 0.25f);
            recorder.write(block.data(), block.size());
        }
        // 300 samples × 2 bytes; the destructor wrote the sizes without any close call.
        QCOMPARE(le32At(readAll(path), 40), quint32(600));
    }

    void independentReaderAcceptsTheFile()
    {
        const QString soxi = movra::test::findProgram(QStringLiteral("soxi"));
        MOVRA_REQUIRE_PEER(!soxi.isEmpty(), QStringLiteral("soxi (package sox)"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("read.wav"));
        WavRecorder recorder;
        QVERIFY(recorder.open(path));
        // 30000 samples is 2.5 seconds, so the final half-second's size reaches the header only at
        // close; soxi -s reads that count.
        const std::vector<float> block(30000, 0.2f);
        recorder.write(block.data(), block.size());
        recorder.close();
        // Runs soxi with one option on the file and returns its trimmed standard output, waiting
        // up to 10 seconds.
        const auto ask = [&](const char* option) {
            QProcess process;
            process.start(soxi, { QString::fromLatin1(option), path });
            process.waitForFinished(10000);
            return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
        };
        QCOMPARE(ask("-r"), QStringLiteral("12000"));
        QCOMPARE(ask("-c"), QStringLiteral("1"));
        QCOMPARE(ask("-b"), QStringLiteral("16"));
        QCOMPARE(ask("-s"), QStringLiteral("30000"));
        QCOMPARE(ask("-e"), QStringLiteral("Signed Integer PCM"));
    }
};

QTEST_MAIN(WavRecorderTest)
#include "test_wav_recorder.moc"
