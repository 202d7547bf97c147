// Sealing and opening the data-file container. The magic is not authenticated:
// salt and nonce count through the key and the counter blocks they produce.
#include "container_format.h"

#include "ciphers.h"
#include "machine_identity.h"

#include <algorithm>
#include <cstring>

namespace secure_config {

namespace {

// Fixed HKDF info label of the file key; changing it makes every file unreadable.
const QByteArray &fileKeyLabel()
{
    static const QByteArray label = QByteArrayLiteral("movra-key-v1");
    return label;
}

} // namespace

bool hasContainerMagic(const QByteArray &fileBytes)
{
    // The size must be strictly greater than the 9 magic bytes, so a file holding only the magic
    // is rejected. openContainerInPlace does not look at the magic, so callers test it with this
    // first.
    return fileBytes.size() > kMagicSize && fileBytes.startsWith(kContainerMagic);
}

QByteArray deriveFileKey(const QByteArray &keyMaterial, const QByteArray &salt)
{
    // The salt enters the HKDF extract step and the fixed label the expand step, so each salt
    // yields a different 32-byte key from the same key material.
    return hkdfSha256(keyMaterial, salt, fileKeyLabel(), kFileKeySize);
}

QByteArray deriveFileKey(const QByteArray &salt)
{
    return deriveFileKey(identityKeyMaterial(), salt);
}

QByteArray sealContainer(const QByteArray &plaintext, const QByteArray &keyMaterial,
                         const QByteArray &salt, const QByteArray &nonce)
{
    if (salt.size() != kSaltSize || nonce.size() != kNonceSize)
        return {};
    // On success aesGcmEncrypt returns at least the 16-byte tag, so empty here means failure. The
    // result is laid out as 9 magic, 16 salt and 12 nonce bytes, then the ciphertext and the
    // 16-byte tag: the plaintext size plus 53 bytes.
    const QByteArray sealed =
        aesGcmEncrypt(deriveFileKey(keyMaterial, salt), nonce, plaintext, QByteArray());
    if (sealed.isEmpty())
        return {};
    QByteArray container;
    container.reserve(kMagicSize + salt.size() + nonce.size() + sealed.size());
    container.append(kContainerMagic, kMagicSize);
    container.append(salt);
    container.append(nonce);
    container.append(sealed);
    return container;
}

QByteArray containerBuffer(qsizetype expectedPlaintext)
{
    QByteArray buffer;
    // The reserve covers header, plaintext and tag, so appending the plaintext and then the tag in
    // sealContainerInPlace needs no reallocation while the estimate holds. A negative estimate
    // counts as 0, and fill resizes the buffer to the 37 header bytes.
    buffer.reserve(kContainerHeaderSize + std::max<qsizetype>(0, expectedPlaintext) + kTagSize);
    buffer.fill('\0', kContainerHeaderSize);
    return buffer;
}

bool sealContainerInPlace(QByteArray &buffer, const QByteArray &keyMaterial,
                          const QByteArray &salt, const QByteArray &nonce)
{
    if (salt.size() != kSaltSize || nonce.size() != kNonceSize
        || buffer.size() < kContainerHeaderSize)
        return false;
    const qsizetype plaintextLength = buffer.size() - kContainerHeaderSize;
    // Everything past the 37 header bytes is plaintext. The buffer grows by 16 so the tag lands
    // right after the ciphertext, and the header placeholder is then overwritten with magic, salt
    // and nonce.
    buffer.resize(buffer.size() + kTagSize);
    char *start = buffer.data();
    std::memcpy(start, kContainerMagic, kMagicSize);
    std::memcpy(start + kMagicSize, salt.constData(), kSaltSize);
    std::memcpy(start + kMagicSize + kSaltSize, nonce.constData(), kNonceSize);
    char *plaintext = start + kContainerHeaderSize;
    return aesGcmEncryptInPlace(deriveFileKey(keyMaterial, salt), nonce, plaintext,
                                plaintextLength, plaintext + plaintextLength, QByteArray());
}

ContainerOpen openContainer(const QByteArray &fileBytes, const QByteArray &keyMaterial,
                            QByteArray *plaintext)
{
    // The in-place open works on a copy, so the caller's bytes are unchanged; the plaintext is
    // handed out only when the result is Opened.
    QByteArray opened = fileBytes;
    const ContainerOpen result = openContainerInPlace(opened, keyMaterial);
    if (result == ContainerOpen::Opened && plaintext)
        *plaintext = opened;
    return result;
}

ContainerOpen openContainerInPlace(QByteArray &bytes, const QByteArray &keyMaterial)
{
    const qsizetype remaining = bytes.size() - kMagicSize;
    // After the magic there must be at least salt, nonce and tag, 44 bytes. Exactly 44 leaves an
    // empty ciphertext, which decryption refuses and which is reported as Undecryptable.
    if (remaining < kContainerOverhead)
        return ContainerOpen::Damaged;
    constexpr qsizetype kHeaderSize = kContainerHeaderSize;
    // Salt and nonce are copied out before the in-place decryption overwrites the buffer after the
    // header.
    const QByteArray salt = bytes.mid(kMagicSize, kSaltSize);
    const QByteArray nonce = bytes.mid(kMagicSize + kSaltSize, kNonceSize);
    const qsizetype cipherLength = bytes.size() - kHeaderSize - kTagSize;
    char *cipherText = bytes.data() + kHeaderSize; // detaches a shared buffer, once
    if (!aesGcmDecryptInPlace(deriveFileKey(keyMaterial, salt), nonce, cipherText, cipherLength,
                              cipherText + cipherLength, QByteArray()))
        return ContainerOpen::Undecryptable;
    // Shrinking an unshared buffer moves the bytes within it; nothing is reallocated.
    bytes.chop(kTagSize);
    // With the tag and then the 37 header bytes cut away, bytes holds exactly the cipherLength
    // plaintext bytes.
    bytes.remove(0, kHeaderSize);
    return ContainerOpen::Opened;
}

} // namespace secure_config
