// The data-file layer: decides between container and plain JSON on reading, seals
// every write in a container, and keeps files it cannot read from being overwritten.
#include "secure_config.h"

#include "container_format.h"
#include "data_file_io.h"
#include "machine_identity.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QtDebug>

#include <openssl/rand.h>

#include <new>
#include <utility>

namespace secure_config {

namespace {

const char kDamagedWarning[] = "secure_config: файл повреждён:";
const char kUndecryptableWarning[] =
    "secure_config: не удалось расшифровать (чужой ПК/повреждение):";

struct LoadedFile {
    DataFileContent content;
    const char *warning = nullptr;
};

LoadedFile unusable(const char *warning = nullptr)
{
    LoadedFile loaded;
    loaded.content.state = DataFileState::Unreadable;
    loaded.warning = warning;
    return loaded;
}

LoadedFile parseObject(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return unusable();
    LoadedFile loaded;
    loaded.content.state = DataFileState::Object;
    loaded.content.object = document.object();
    return loaded;
}

LoadedFile parseLoaded(LoadedFile loaded, const QByteArray &text)
{
    if (loaded.content.state != DataFileState::Object)
        return loaded;
    // Memory may still run short while parsing: the file then reads as unusable rather than
    // ending the program.
    try {
        return parseObject(text);
    } catch (const std::bad_alloc &) {
        return unusable(kDamagedWarning);
    }
}

/* The file's bytes live in one buffer from reading to parsing: a container is decrypted
 * inside it, so a file near the size cap is never held twice or three times. The state is
 * Object when the text is there to parse (not yet known to be JSON). */
LoadedFile loadFileText(const QString &path, ReadBufferAllocator allocate, QByteArray *bytes)
{
    switch (readBoundedFile(path, bytes, allocate)) {
    case FileRead::Absent:
        return {};
    case FileRead::Unopenable:
        return unusable();
    case FileRead::TooLarge:
    case FileRead::OutOfMemory:
        return unusable(kDamagedWarning);
    case FileRead::Read:
        break;
    }
    if (bytes->isEmpty())
        return {};
    if (hasContainerMagic(*bytes)) {
        switch (openContainerInPlace(*bytes, identityKeyMaterial())) {
        case ContainerOpen::Damaged:
            return unusable(kDamagedWarning);
        case ContainerOpen::Undecryptable:
            return unusable(kUndecryptableWarning);
        case ContainerOpen::Opened:
            break;
        }
    }
    LoadedFile loaded;
    loaded.content.state = DataFileState::Object;
    return loaded;
}

LoadedFile loadDataFileText(const QString &path, ReadBufferAllocator allocate, QByteArray *bytes)
{
    // Memory may still run short past the read buffer (decrypting): the file then reads as
    // unusable rather than ending the program.
    try {
        LoadedFile loaded = loadFileText(path, allocate, bytes);
        if (loaded.content.state != DataFileState::Object)
            bytes->clear();
        return loaded;
    } catch (const std::bad_alloc &) {
        bytes->clear();
        return unusable(kDamagedWarning);
    }
}

LoadedFile loadDataFile(const QString &path, ReadBufferAllocator allocate = allocateReadBuffer)
{
    QByteArray bytes;
    LoadedFile loaded = loadDataFileText(path, allocate, &bytes);
    return parseLoaded(loaded, bytes);
}

void warnAbout(const LoadedFile &loaded, const QString &path)
{
    if (loaded.warning)
        qWarning() << loaded.warning << path;
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        return {};
    return out;
}

} // namespace

DataFileContent readDataFile(const QString &path, ReadBufferAllocator allocate)
{
    const LoadedFile loaded = loadDataFile(path, allocate);
    warnAbout(loaded, path);
    return loaded.content;
}

DataFileText readDataFileText(const QString &path, ReadBufferAllocator allocate)
{
    DataFileText file;
    const LoadedFile loaded = loadDataFileText(path, allocate, &file.text);
    warnAbout(loaded, path);
    file.state = loaded.content.state;
    return file;
}

DataFileContent parseDataFileText(const QString &path, const DataFileText &file)
{
    LoadedFile loaded;
    loaded.content.state = file.state;
    loaded = parseLoaded(loaded, file.text);
    warnAbout(loaded, path);
    return loaded.content;
}

QJsonObject readJson(const QString &path)
{
    return readDataFile(path).object;
}

bool writeJson(const QString &path, const QJsonObject &object)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // A file the reader would reject as too large is not worth writing.
    if (text.size() > kMaxDataFileSize - kMagicSize - kContainerOverhead)
        return false;
    const QByteArray salt = randomBytes(kSaltSize);
    const QByteArray nonce = randomBytes(kNonceSize);
    if (salt.isEmpty() || nonce.isEmpty())
        return false;
    const QByteArray container = sealContainer(text, identityKeyMaterial(), salt, nonce);
    if (container.isEmpty())
        return false;

    if (!createPrivateFolder(QFileInfo(path).absolutePath()))
        return false;
    if (loadDataFile(path).content.state == DataFileState::Unreadable
        && setAsideUnreadable(path).isEmpty())
        return false;
    return replaceFileAtomically(path, container);
}

bool writeJsonText(const QString &path, QByteArray &&buffer)
{
    QByteArray container = std::move(buffer);
    if (path.isEmpty() || QFileInfo(path).isDir() || container.size() < kContainerHeaderSize)
        return false;
    // A file the reader would reject as too large is not worth writing.
    if (container.size() > kMaxDataFileSize - kTagSize)
        return false;
    const QByteArray salt = randomBytes(kSaltSize);
    const QByteArray nonce = randomBytes(kNonceSize);
    if (salt.isEmpty() || nonce.isEmpty()
        || !sealContainerInPlace(container, identityKeyMaterial(), salt, nonce))
        return false;
    if (!createPrivateFolder(QFileInfo(path).absolutePath()))
        return false;
    return replaceFileAtomically(path, container);
}

bool isEncrypted(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kMagicSize);
    return head.size() == kMagicSize && head == QByteArray(kContainerMagic, kMagicSize);
}

bool migrateLegacy(const QString &targetPath, const QStringList &candidatePaths)
{
    if (targetPath.isEmpty() || QFileInfo::exists(targetPath) || QFileInfo(targetPath).isSymLink())
        return false;
    for (const QString &candidate : candidatePaths) {
        if (candidate.isEmpty() || candidate == targetPath || !QFileInfo::exists(candidate))
            continue;
        const QJsonObject object = readJson(candidate);
        if (object.isEmpty())
            continue;
        if (!writeJson(targetPath, object))
            return false;
        // The old copy goes only once the new one is known to read back whole; the
        // target did not exist before, so removing a bad copy loses nothing.
        if (readJson(targetPath) != object) {
            QFile::remove(targetPath);
            return false;
        }
        QFile::remove(candidate);
        return true;
    }
    return false;
}

} // namespace secure_config
