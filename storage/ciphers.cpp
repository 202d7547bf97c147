// AES-256-GCM and HMAC-SHA256 through libcrypto's EVP interface; HKDF-SHA256 as
// the extract-then-expand steps over hmacSha256.
#include "ciphers.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>
#include <limits>
#include <memory>

namespace secure_config {

namespace {

// Sizes in bytes: 256-bit AES key, 96-bit GCM nonce, 128-bit tag, SHA-256 output. The HKDF counter
// is a single byte from 1 to 255, so the longest output is 255 times 32, which is 8160 bytes.
constexpr int kKeySize = 32;
constexpr int kGcmNonceSize = 12;
constexpr int kGcmTagSize = 16;
constexpr int kHashSize = 32;
constexpr int kMaxHkdfLength = 255 * kHashSize;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Gives a QByteArray's bytes as unsigned char for libcrypto. The non-const overload uses data(),
// which detaches a shared array before it is written.
const unsigned char *bytes(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

unsigned char *bytes(QByteArray &array)
{
    return reinterpret_cast<unsigned char *>(array.data());
}

// Starts a GCM context with key and 96-bit nonce and feeds the additional data.
CipherContext startGcm(const QByteArray &key, const QByteArray &nonce,
                       const QByteArray &additionalData, bool encrypt)
{
    // The unique_ptr frees the context on every return path, including each early false in the
    // callers.
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        return context;
    int outLength = 0;
    // GCM needs this order: choose the cipher without a key, set the 12-byte IV length, then load
    // key and nonce (-1 keeps the direction), and finally feed the additional data with a null
    // output buffer. The first failing step ends the chain, and the reset hands back an empty
    // context.
    const bool ok =
        EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceSize, nullptr) == 1
        && EVP_CipherInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce), -1) == 1
        && (additionalData.isEmpty()
            || EVP_CipherUpdate(context.get(), nullptr, &outLength, bytes(additionalData),
                                int(additionalData.size())) == 1);
    if (!ok)
        context.reset();
    return context;
}

} // namespace

QByteArray aesGcmEncrypt(const QByteArray &key, const QByteArray &nonce,
                         const QByteArray &plaintext, const QByteArray &additionalData)
{
    // One buffer holds the plaintext followed by 16 bytes for the tag. The in-place call encrypts
    // the front part and writes the tag into the tail, so an empty plaintext yields just the
    // 16-byte tag.
    QByteArray sealed(plaintext.size() + kGcmTagSize, '\0');
    if (!plaintext.isEmpty())
        std::memcpy(sealed.data(), plaintext.constData(), size_t(plaintext.size()));
    if (!aesGcmEncryptInPlace(key, nonce, sealed.data(), plaintext.size(),
                              sealed.data() + plaintext.size(), additionalData))
        return {};
    return sealed;
}

bool aesGcmEncryptInPlace(const QByteArray &key, const QByteArray &nonce, char *data,
                          qsizetype length, char *tag, const QByteArray &additionalData)
{
    if (key.size() != kKeySize || nonce.size() != kGcmNonceSize || !tag || (length > 0 && !data))
        return false;
    // The cipher takes int lengths.
    if (length < 0 || length > std::numeric_limits<int>::max())
        return false;
    CipherContext context = startGcm(key, nonce, additionalData, true);
    if (!context)
        return false;
    unsigned char *bytesInPlace = reinterpret_cast<unsigned char *>(data);
    int written = 0;
    // A length of 0 skips the update, so an empty plaintext still gets a tag over the additional
    // data.
    if (length > 0
        && EVP_EncryptUpdate(context.get(), bytesInPlace, &written, bytesInPlace, int(length)) != 1)
        return false;
    unsigned char finalBlock[kGcmTagSize];
    int finalWritten = 0;
    // GCM is a stream mode: the final step writes nothing, it only completes the tag.
    if (EVP_EncryptFinal_ex(context.get(), finalBlock, &finalWritten) != 1
        || written + finalWritten != length)
        return false;
    return EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize,
                               reinterpret_cast<unsigned char *>(tag))
           == 1;
}

QByteArray aesGcmDecrypt(const QByteArray &key, const QByteArray &nonce,
                         const QByteArray &sealed, const QByteArray &additionalData)
{
    // Fewer than 16 bytes cannot hold a whole tag. Exactly 16 leaves an empty ciphertext, which
    // the in-place call refuses, so the result is empty.
    if (sealed.size() < kGcmTagSize)
        return {};
    const qsizetype cipherLength = sealed.size() - kGcmTagSize;
    // left copies only the ciphertext, which is then decrypted over itself; the tag is read
    // straight from the sealed input.
    QByteArray plaintext = sealed.left(cipherLength);
    if (!aesGcmDecryptInPlace(key, nonce, plaintext.data(), cipherLength,
                              sealed.constData() + cipherLength, additionalData))
        return {};
    return plaintext;
}

bool aesGcmDecryptInPlace(const QByteArray &key, const QByteArray &nonce, char *data,
                          qsizetype cipherLength, const char *tag,
                          const QByteArray &additionalData)
{
    if (key.size() != kKeySize || nonce.size() != kGcmNonceSize || !data || !tag)
        return false;
    // Nothing to return even when the tag is valid; the cipher takes int lengths.
    if (cipherLength <= 0 || cipherLength > std::numeric_limits<int>::max())
        return false;
    CipherContext context = startGcm(key, nonce, additionalData, false);
    if (!context)
        return false;

    unsigned char expectedTag[kGcmTagSize];
    // The tag is copied into a local array because the control call takes a non-const pointer. It
    // must be set before the final step, which compares against it.
    std::memcpy(expectedTag, tag, kGcmTagSize);
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, expectedTag) != 1)
        return false;
    unsigned char *bytesInPlace = reinterpret_cast<unsigned char *>(data);
    int written = 0;
    if (EVP_DecryptUpdate(context.get(), bytesInPlace, &written, bytesInPlace, int(cipherLength))
        != 1)
        return false;
    int finalWritten = 0;
    // The final step compares the tags in constant time; the caller trusts nothing before it.
    return EVP_DecryptFinal_ex(context.get(), bytesInPlace + written, &finalWritten) == 1
           && written + finalWritten == cipherLength;
}

QByteArray hmacSha256(const QByteArray &key, const QByteArray &message)
{
    QByteArray mac(kHashSize, '\0');
    unsigned int macLength = 0;
    // An empty key is passed as a pointer to a static zero byte with length 0, so HMAC always
    // receives a real pointer.
    static const unsigned char emptyKey = 0;
    const unsigned char *keyBytes = key.isEmpty() ? &emptyKey : bytes(key);
    // A null result or a MAC length other than 32 both count as failure and give an empty array.
    if (HMAC(EVP_sha256(), keyBytes, int(key.size()), bytes(message), size_t(message.size()),
             bytes(mac), &macLength) == nullptr
        || macLength != kHashSize)
        return {};
    return mac;
}

QByteArray hkdfSha256(const QByteArray &inputKeyMaterial, const QByteArray &salt,
                      const QByteArray &info, int length)
{
    if (length <= 0 || length > kMaxHkdfLength)
        return {};
    // An empty salt is replaced by 32 zero bytes, the hash length, as the HKDF extract step
    // specifies.
    const QByteArray extractSalt = salt.isEmpty() ? QByteArray(kHashSize, '\0') : salt;
    const QByteArray pseudoRandomKey = hmacSha256(extractSalt, inputKeyMaterial);
    if (pseudoRandomKey.isEmpty())
        return {};

    QByteArray output;
    output.reserve(length + kHashSize);
    QByteArray block;
    // Each block is the HMAC of the previous block, the info and the counter byte, starting from
    // an empty block. For 40 bytes, counters 1 and 2 give 64 bytes, which are truncated to 40. The
    // length check keeps the counter at or below 255, so char(counter) never wraps; the reserve
    // above leaves room for the last block's overshoot.
    for (int counter = 1; output.size() < length; ++counter) {
        block = hmacSha256(pseudoRandomKey, block + info + char(counter));
        if (block.isEmpty())
            return {};
        output += block;
    }
    output.truncate(length);
    return output;
}

} // namespace secure_config
