// Replacing a data file when the disk refuses part of the write: the old file must stay and
// the write must report failure.
#include "data_file_io.h"
#include "secure_config.h"
#include "../support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using movra::test::underFileSizeLimit;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// m_dir is a single temporary directory shared by both tests, and it is removed when the test
// object is destroyed.
class TestDataFileIo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // This sets USERNAME for the whole process before any test function runs.
        qputenv("USERNAME", "file-io-tester");
    }

    void shortWriteFailsAndKeepsOldFile()
    {
        const QString folder = m_dir.filePath(QStringLiteral("short"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/data.json");
        // The starting content must be written successfully before the size limit is applied.
        QVERIFY(secure_config::replaceFileAtomically(path, "old content"));

        const QByteArray large(5000, 'n');
        QString error;
        // The payload is 5000 bytes, five times the 1000-byte limit passed to underFileSizeLimit,
        // and the write must return false.
        QVERIFY(!underFileSizeLimit(1000, [&] {
            return secure_config::replaceFileAtomically(path, large, &error);
        }));
        // A failed write must also leave an explanation in the error string.
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileBytes(path), QByteArray("old content"));
        // Listing hidden files as well shows that no leftover temporary file sits beside
        // data.json.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"data.json"});
    }

    void containerWriteOnFullDiskKeepsReadableFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("container.json"));
        const QJsonObject old{{QStringLiteral("old"), 1}};
        QVERIFY(secure_config::writeJson(path, old));
        const QByteArray before = fileBytes(path);

        const QJsonObject large{{QStringLiteral("text"), QString(5000, u'a')}};
        // The 5000-character text alone exceeds the 1000-byte limit, so writeJson must fail.
        QVERIFY(!underFileSizeLimit(1000, [&] { return secure_config::writeJson(path, large); }));
        // The failed write touched nothing, whoever runs the test (root included).
        QCOMPARE(fileBytes(path), before);
        // The file must still parse back to the original object, not merely keep the same bytes.
        QCOMPARE(secure_config::readJson(path), old);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"container.json"});
    }
};

QTEST_GUILESS_MAIN(TestDataFileIo)
#include "test_data_file_io.moc"
