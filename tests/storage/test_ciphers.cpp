// Known-answer and boundary tests of AES-256-GCM, HMAC-SHA256 and HKDF-SHA256.
#include "ciphers.h"

#include <QtTest>

using namespace secure_config;

namespace {

// Decodes hex text into raw bytes, two digits per byte, so every hex constant in this file is half
// as many bytes as it has digits.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Returns the bytes from..to inclusive, one per value. For example, counting(0x00, 0x0c) gives the
// 13 bytes 00 01 … 0c. Values must stay within 0..255 for each to fit one byte.
QByteArray counting(int from, int to)
{
    QByteArray out;
    for (int value = from; value <= to; ++value)
        out.append(char(value));
    return out;
}

// The 32-byte key used by rows 15 and 16 and by gcmRejectsAlteredInput: 64 hex digits make 32
// bytes.
const char kGcmKey15[] = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
// A 64-byte plaintext. Row 16 uses only its first 60 bytes.
const char kGcmPlain15[] =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
    "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255";
// The ciphertext of the full plaintext under that key and nonce. GCM encrypts with a counter-mode
// keystream that does not depend on the plaintext or the additional data, so the first 60 bytes
// are also the ciphertext of the 60-byte prefix. Row 16 relies on this.
const char kGcmCipher15[] =
    "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
    "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad";

} // namespace

// Qt Test runs each private slot as a test. A slot named X_data fills a table, and X then runs
// once per row, reading the columns with QFETCH.
class TestCiphers : public QObject {
    Q_OBJECT

private slots:
    void gcmKnownAnswers_data();
    void gcmKnownAnswers();
    void gcmEmptyPlaintextIsAFailureOnDecryption();
    void gcmRejectsAlteredInput();
    void gcmBoundaries();
    void hmacKnownAnswers_data();
    void hmacKnownAnswers();
    void hkdfKnownAnswers_data();
    void hkdfKnownAnswers();
    void hkdfLengthLimits();
};

// Test cases 13 to 16 of the published GCM test vectors (AES-256, 96-bit IV).
void TestCiphers::gcmKnownAnswers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("nonce");
    QTest::addColumn<QByteArray>("plaintext");
    QTest::addColumn<QByteArray>("additional");
    // sealed is the ciphertext followed by the 16-byte tag, which is the layout aesGcmEncrypt
    // returns and aesGcmDecrypt takes.
    QTest::addColumn<QByteArray>("sealed");

    // Case 13 has an empty plaintext and no additional data, so the sealed bytes are the tag
    // alone.
    QTest::newRow("case 13") << QByteArray(32, '\0') << QByteArray(12, '\0') << QByteArray()
                             << QByteArray() << hex("530f8afbc74536b9a963b4f1c4cb738b");
    // Case 14 encrypts 16 zero bytes into 16 bytes of ciphertext, so with the tag the sealed value
    // is 32 bytes.
    QTest::newRow("case 14") << QByteArray(32, '\0') << QByteArray(12, '\0')
                             << QByteArray(16, '\0') << QByteArray()
                             << hex("cea7403d4d606b6e074ec5d3baf39d18"
                                    "d0d1c8a799996bf0265b98b5d48ab919");
    QTest::newRow("case 15") << hex(kGcmKey15) << hex("cafebabefacedbaddecaf888")
                             << hex(kGcmPlain15) << QByteArray()
                             << hex(kGcmCipher15) + hex("b094dac5d93471bdec1a502270e3cc6c");
    // Case 16 adds 20 bytes of additional data. That data changes only the tag, so the ciphertext
    // part is still the 60-byte prefix of case 15's.
    QTest::newRow("case 16") << hex(kGcmKey15) << hex("cafebabefacedbaddecaf888")
                             << hex(kGcmPlain15).left(60)
                             << hex("feedfacedeadbeeffeedfacedeadbeefabaddad2")
                             << hex(kGcmCipher15).left(60)
                                    + hex("76fc6ece0f4e1768cddf8853bb2d551b");
}

void TestCiphers::gcmKnownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, nonce);
    QFETCH(QByteArray, plaintext);
    QFETCH(QByteArray, additional);
    QFETCH(QByteArray, sealed);

    // Comparing hex forms makes a mismatch print as readable digits.
    QCOMPARE(aesGcmEncrypt(key, nonce, plaintext, additional).toHex(), sealed.toHex());
    // For case 13 the expected plaintext is empty, and an empty result is also what aesGcmDecrypt
    // gives on failure, so this row passes either way.
    QCOMPARE(aesGcmDecrypt(key, nonce, sealed, additional), plaintext);

    // In place: the plaintext replaces the ciphertext within the sealed bytes themselves.
    QByteArray buffer = sealed;
    // The tag is the last 16 bytes of sealed. For case 13, cipherLength is therefore 0.
    const qsizetype cipherLength = sealed.size() - 16;
    // The tag pointer points into the same buffer, just past the region that is decrypted in
    // place.
    const bool opened = aesGcmDecryptInPlace(key, nonce, buffer.data(), cipherLength,
                                             buffer.constData() + cipherLength, additional);
    // For case 13 the in-place form returns false even though the tag is valid, which matches
    // aesGcmDecrypt treating empty output as failure.
    QCOMPARE(opened, !plaintext.isEmpty());
    // Only a successful open has written plaintext into the buffer, so only then is there
    // something to compare.
    if (opened)
        QCOMPARE(buffer.left(cipherLength), plaintext);
}

void TestCiphers::gcmEmptyPlaintextIsAFailureOnDecryption()
{
    // Case 13's tag is valid, yet there is nothing to return: callers see a failure.
    const QByteArray sealed = hex("530f8afbc74536b9a963b4f1c4cb738b");
    // The {} argument passes empty additional data, matching how case 13 was sealed.
    QVERIFY(aesGcmDecrypt(QByteArray(32, '\0'), QByteArray(12, '\0'), sealed, {}).isEmpty());
}

void TestCiphers::gcmRejectsAlteredInput()
{
    const QByteArray key = hex(kGcmKey15);
    const QByteArray nonce = hex("cafebabefacedbaddecaf888");
    const QByteArray additional = hex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
    const QByteArray sealed = aesGcmEncrypt(key, nonce, hex(kGcmPlain15), additional);
    QVERIFY(!aesGcmDecrypt(key, nonce, sealed, additional).isEmpty());

    // With 80 sealed bytes, offsets 0 and 31 fall in the ciphertext, and 64 and 79 are the first
    // and last tag bytes.
    for (int offset : {0, 31, int(sealed.size()) - 16, int(sealed.size()) - 1}) {
        QByteArray altered = sealed;
        // XOR with 0x01 flips only the lowest bit, the smallest possible change to a byte.
        altered[offset] = char(altered[offset] ^ 0x01);
        // QVERIFY2 puts the offset into the failure message, so a failing iteration can be
        // identified.
        QVERIFY2(aesGcmDecrypt(key, nonce, altered, additional).isEmpty(),
                 qPrintable(QStringLiteral("offset %1").arg(offset)));
    }
    QByteArray otherNonce = nonce;
    // This flips the top bit of the last nonce byte.
    otherNonce[11] = char(otherNonce[11] ^ 0x80);
    QVERIFY(aesGcmDecrypt(key, otherNonce, sealed, additional).isEmpty());
    // The additional data was bound into the tag when sealing, so leaving it out must also fail.
    QVERIFY(aesGcmDecrypt(key, nonce, sealed, QByteArray()).isEmpty());

    // This repeats the rejection through the in-place path, flipping one ciphertext bit.
    QByteArray buffer = sealed;
    buffer[5] = char(buffer[5] ^ 0x01);
    QVERIFY(!aesGcmDecryptInPlace(key, nonce, buffer.data(), buffer.size() - 16,
                                  buffer.constData() + buffer.size() - 16, additional));
}

void TestCiphers::gcmBoundaries()
{
    const QByteArray key(32, 'k');
    const QByteArray nonce(12, 'n');
    // A 16-byte key is refused, so these functions accept only 32-byte keys.
    QVERIFY(aesGcmEncrypt(QByteArray(16, 'k'), nonce, "text", {}).isEmpty());
    // An 8-byte nonce is refused, so only 12-byte nonces are accepted.
    QVERIFY(aesGcmEncrypt(key, QByteArray(8, 'n'), "text", {}).isEmpty());
    // Fifteen bytes are too short to hold even the 16-byte tag.
    QVERIFY(aesGcmDecrypt(key, nonce, QByteArray(15, 'x'), {}).isEmpty());

    const QByteArray sealed = aesGcmEncrypt(key, nonce, "text", {});
    // No padding is added: 4 bytes of text give 4 bytes of ciphertext plus the 16-byte tag.
    QCOMPARE(sealed.size(), 4 + 16);
    // The wrong key length is refused on decryption too, not only on encryption.
    QVERIFY(aesGcmDecrypt(QByteArray(16, 'k'), nonce, sealed, {}).isEmpty());
    QVERIFY(aesGcmDecrypt(key, QByteArray(8, 'n'), sealed, {}).isEmpty());
    QCOMPARE(aesGcmDecrypt(key, nonce, sealed, {}), QByteArray("text"));
}

// RFC 4231 cases 1, 2, 6 and 7; the 131-byte keys are hashed first.
void TestCiphers::hmacKnownAnswers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("mac");

    QTest::newRow("case 1") << QByteArray(20, '\x0b') << QByteArray("Hi There")
                            << hex("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    QTest::newRow("case 2") << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
                            << hex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A 131-byte key is longer than the 64-byte SHA-256 block, so it must be hashed down before
    // use. Rows 6 and 7 cover that path.
    QTest::newRow("case 6") << QByteArray(131, '\xaa')
                            << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
                            << hex("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    QTest::newRow("case 7")
        << QByteArray(131, '\xaa')
        << QByteArray("This is a test using a larger than block-size key and a larger than "
                      "block-size data. The key needs to be hashed before being used by the "
                      "HMAC algorithm.")
        << hex("9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2");
}

void TestCiphers::hmacKnownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, mac);
    // Comparing hex strings keeps a mismatch readable.
    QCOMPARE(hmacSha256(key, message).toHex(), mac.toHex());
}

// RFC 5869 cases 1 to 3; case 3 has an empty salt and empty info.
void TestCiphers::hkdfKnownAnswers_data()
{
    QTest::addColumn<QByteArray>("ikm");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("okm");

    // Case 1 takes a 22-byte input key, a 13-byte salt and 10 bytes of info. The 42-byte expected
    // output also sets the requested length.
    QTest::newRow("case 1") << QByteArray(22, '\x0b') << counting(0x00, 0x0c)
                            << counting(0xf0, 0xf9)
                            << hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf"
                                   "34007208d5b887185865");
    // Case 2 uses 80-byte inputs and asks for 82 bytes, which is more than two 32-byte blocks and
    // so exercises the block chaining.
    QTest::newRow("case 2") << counting(0x00, 0x4f) << counting(0x60, 0xaf)
                            << counting(0xb0, 0xff)
                            << hex("b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c"
                                   "59045a99cac7827271cb41c65e590e09da3275600c2f09b8367793a9aca3db71"
                                   "cc30c58179ec3e87c14c01d5c1f3434f1d87");
    QTest::newRow("case 3") << QByteArray(22, '\x0b') << QByteArray() << QByteArray()
                            << hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d"
                                   "9d201395faa4b61a96c8");
}

void TestCiphers::hkdfKnownAnswers()
{
    QFETCH(QByteArray, ikm);
    QFETCH(QByteArray, salt);
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, okm);
    // The requested length is the size of the expected output, so each row controls how much
    // output is derived.
    QCOMPARE(hkdfSha256(ikm, salt, info, int(okm.size())).toHex(), okm.toHex());
}

void TestCiphers::hkdfLengthLimits()
{
    const QByteArray ikm(22, '\x0b');
    // A length of zero or a negative length gives an empty result.
    QVERIFY(hkdfSha256(ikm, "salt", "info", 0).isEmpty());
    QVERIFY(hkdfSha256(ikm, "salt", "info", -1).isEmpty());
    // 8161 is one byte past 255 blocks of 32 bytes (8160), so it is refused.
    QVERIFY(hkdfSha256(ikm, "salt", "info", 8161).isEmpty());

    // The longest output is 255 blocks, and a shorter request is its prefix.
    const QByteArray longest = hkdfSha256(ikm, "salt", "info", 8160);
    QCOMPARE(longest.size(), 8160);
    // 33 bytes cover the first full block plus one byte of the second, and must match the start of
    // the longest output.
    QCOMPARE(hkdfSha256(ikm, "salt", "info", 33), longest.left(33));
}

QTEST_GUILESS_MAIN(TestCiphers)
#include "test_ciphers.moc"
