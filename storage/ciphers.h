/* Authenticated encryption and key derivation for the data-file container:
 * AES-256-GCM and HMAC-SHA256 from libcrypto, HKDF-SHA256 built on that HMAC. */
#ifndef MOVRA_STORAGE_CIPHERS_H
#define MOVRA_STORAGE_CIPHERS_H

#include <QByteArray>

namespace secure_config {

/* Ciphertext followed by the 16-byte tag; empty when the key is not 32 bytes
 * or the nonce is not 12 bytes. */
QByteArray aesGcmEncrypt(const QByteArray &key, const QByteArray &nonce,
                         const QByteArray &plaintext, const QByteArray &additionalData);

/* Encrypts the `length` bytes at `data` in place and writes the 16-byte tag to `tag`; no
 * second buffer of the data's size is made. False on a wrong key or nonce size or a failure. */
bool aesGcmEncryptInPlace(const QByteArray &key, const QByteArray &nonce, char *data,
                          qsizetype length, char *tag, const QByteArray &additionalData);

/* Plaintext of ciphertext-plus-tag; empty on a wrong key or nonce size, fewer
 * than 16 sealed bytes or a tag mismatch. An empty ciphertext also gives empty,
 * so callers must treat empty as failure. */
QByteArray aesGcmDecrypt(const QByteArray &key, const QByteArray &nonce,
                         const QByteArray &sealed, const QByteArray &additionalData);

/* Decrypts the `cipherLength` bytes at `data` in place, checking them against the 16-byte
 * `tag`; no second buffer of the data's size is made. False on a wrong key or nonce size,
 * an empty ciphertext or a tag mismatch; the bytes at `data` are then garbage. */
bool aesGcmDecryptInPlace(const QByteArray &key, const QByteArray &nonce, char *data,
                          qsizetype cipherLength, const char *tag,
                          const QByteArray &additionalData);

/* 32-byte HMAC-SHA256 of the message. */
QByteArray hmacSha256(const QByteArray &key, const QByteArray &message);

/* Output keying material of the given length; empty when the length is not in
 * 1..8160 (one counter byte of 32-byte blocks). */
QByteArray hkdfSha256(const QByteArray &inputKeyMaterial, const QByteArray &salt,
                      const QByteArray &info, int length);

} // namespace secure_config

#endif
