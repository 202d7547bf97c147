/* Byte layout of the encrypted data-file container: magic, salt, nonce, then the
 * AES-256-GCM ciphertext and tag, under a key derived from identity and salt. */
#ifndef MOVRA_STORAGE_CONTAINER_FORMAT_H
#define MOVRA_STORAGE_CONTAINER_FORMAT_H

#include <QByteArray>

namespace secure_config {

inline constexpr char kContainerMagic[] = "MOVRAENC1";
inline constexpr int kMagicSize = 9;
inline constexpr int kSaltSize = 16;
inline constexpr int kNonceSize = 12;
inline constexpr int kTagSize = 16;
inline constexpr int kFileKeySize = 32;
/* Salt, nonce and tag: what must follow the magic in any container. */
inline constexpr int kContainerOverhead = kSaltSize + kNonceSize + kTagSize;
/* Magic, salt and nonce: what comes before the ciphertext. */
inline constexpr int kContainerHeaderSize = kMagicSize + kSaltSize + kNonceSize;

enum class ContainerOpen {
    Opened,        // the plaintext came out
    Damaged,       // too short to hold salt, nonce and tag
    Undecryptable, // tag mismatch (other key, altered bytes) or empty plaintext
};

/* True when the bytes are long enough to be more than the bare magic and start with it. */
bool hasContainerMagic(const QByteArray &fileBytes);

/* File key for a salt under the given key material (identity) or the current one. */
QByteArray deriveFileKey(const QByteArray &keyMaterial, const QByteArray &salt);
QByteArray deriveFileKey(const QByteArray &salt);

/* The whole container for a plaintext; empty when salt or nonce have the wrong size
 * or the encryption fails. */
QByteArray sealContainer(const QByteArray &plaintext, const QByteArray &keyMaterial,
                         const QByteArray &salt, const QByteArray &nonce);

/* A buffer for a plaintext to be sealed where it lies: kContainerHeaderSize bytes of room for
 * the header, then nothing yet; append the plaintext after them. Room for about
 * `expectedPlaintext` bytes and the tag is reserved. */
QByteArray containerBuffer(qsizetype expectedPlaintext);

/* Seals a containerBuffer in place: fills in the header, encrypts the plaintext after it and
 * appends the tag, so the buffer then holds the whole container. False (buffer content
 * unspecified) when salt or nonce have the wrong size or the encryption fails. */
bool sealContainerInPlace(QByteArray &buffer, const QByteArray &keyMaterial,
                          const QByteArray &salt, const QByteArray &nonce);

/* Opens a container (bytes that pass hasContainerMagic) with the given key material. */
ContainerOpen openContainer(const QByteArray &fileBytes, const QByteArray &keyMaterial,
                            QByteArray *plaintext);

/* Opens a container inside its own buffer, so a large file is never held twice: when
 * Opened, `bytes` holds the plaintext; otherwise its content is unspecified. */
ContainerOpen openContainerInPlace(QByteArray &bytes, const QByteArray &keyMaterial);

} // namespace secure_config

#endif
