/*
 * Checks Rsp6Decoder from barcode text to payload, using blocks whose padding the tests control.
 * Test::Rsp6Ticket wraps a block as ticket text; the decoder finds the issuer's keys and tries
 * them until the padding of a decrypted block is right. Blocks for the identity key need no
 * encryption, while testRealKey() first applies the private key with OpenSSL. The failure tests
 * also compare log messages, which show how far the decoder got before it gave up.
 */
#include "support/messagecapture.h"
#include "support/rsp6ticket.h"
#include "tickets/rsp6/rsp6decoder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <openssl/bn.h>

#include <algorithm>
#include <cctype>
#include <memory>

using namespace Trivaro;

namespace {

// Size in bytes of a padded block and of the ciphertext made from it.
constexpr int KeySize = Test::Rsp6Ticket::keySize;

using Test::Rsp6Ticket::paddedBlock;

struct BignumDeleter {
    void operator()(BIGNUM *bn) const { BN_free(bn); }
};
using Bignum = std::unique_ptr<BIGNUM, BignumDeleter>;

// Reads the bytes as a big-endian number. A missing field decodes to no bytes and gives the number
// zero, not a null pointer.
Bignum bignumFromBase64(const QJsonObject &obj, const char *key)
{
    const auto bytes = QByteArray::fromBase64(obj.value(QLatin1String(key)).toString().toLatin1());
    return Bignum(BN_bin2bn(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), nullptr));
}

// The private-key operation of the last key in the test key list, so that its public
// operation in the decoder gives @p block back.
QByteArray encryptForTargetKey(const QByteArray &block)
{
    // Failures are reported as an empty array, which testRealKey() checks before decoding.
    QFile file(QStringLiteral(TRIVARO_TEST_DATA_DIR "/rsp6/zz-private.json"));
    if (!file.open(QFile::ReadOnly)) {
        return {};
    }
    const auto key = QJsonDocument::fromJson(file.readAll()).object();
    const auto n = bignumFromBase64(key, "n");
    const auto d = bignumFromBase64(key, "d");
    const Bignum m(BN_bin2bn(reinterpret_cast<const unsigned char *>(block.constData()), block.size(), nullptr));
    const Bignum c(BN_new());
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), BN_CTX_free);
    // Computes c = m^d mod n. Blocks start with a zero byte, which keeps m below a modulus that
    // fills all KeySize bytes; a larger m would not come back unchanged.
    if (!BN_mod_exp(c.get(), m.get(), d.get(), n.get(), ctx.get())) {
        return {};
    }
    QByteArray result(KeySize, '\0');
    // Pads with zeros on the left. A result that happens to be small would otherwise come out
    // shorter than KeySize and shift its bytes.
    BN_bn2binpad(c.get(), reinterpret_cast<unsigned char *>(result.data()), KeySize);
    return result;
}

}

class Rsp6DecoderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Blocks for the identity key decrypt to themselves, so each row shows one padding layout.
    void testPadding_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("payload");

        // The length is given explicitly, here and for the payloads with zeros below, because a
        // plain C string would end at the first zero byte.
        const QByteArray payload("\x01\x02 ticket payload \xFE", 19);
        QTest::newRow("type 1") << paddedBlock(1, payload, 0xFF) << payload;
        QTest::newRow("type 2") << paddedBlock(2, payload, 0x5A) << payload;
        // The ciphertext's last byte is zero; the shortest number form would drop it.
        QTest::newRow("ciphertext ending in zero") << paddedBlock(2, QByteArray("ab\0", 3), 0x5A) << QByteArray("ab\0", 3);
        QTest::newRow("ciphertext ending in two zeros") << paddedBlock(1, QByteArray("ab\0\0", 4), 0xFF) << QByteArray("ab\0\0", 4);

        // Type 1 padding must be FF throughout, whereas type 2 accepts other non-zero bytes such
        // as 5A.
        QTest::newRow("type 1 with a non-FF padding byte") << paddedBlock(1, payload, 0xFE) << QByteArray();
        QTest::newRow("unknown block type") << paddedBlock(3, payload, 0x5A) << QByteArray();
        // Zero byte, block type and separator take 3 bytes, so a payload of KeySize - 10 leaves 7
        // for padding. The next row leaves 8, the minimum that is accepted.
        QTest::newRow("seven padding bytes") << paddedBlock(2, QByteArray(KeySize - 10, 'x'), 0x5A) << QByteArray();
        QTest::newRow("eight padding bytes") << paddedBlock(2, QByteArray(KeySize - 11, 'x'), 0x5A) << QByteArray(KeySize - 11, 'x');
        // No zero follows the block type, so the end of the padding cannot be found.
        QTest::newRow("no separator") << QByteArray("\x00\x02", 2) + QByteArray(KeySize - 2, 'x') << QByteArray();
        auto leadingOne = paddedBlock(2, payload, 0x5A);
        leadingOne[0] = 1;
        QTest::newRow("non-zero leading byte") << leadingOne << QByteArray();
    }

    void testPadding()
    {
        QFETCH(QByteArray, block);
        QFETCH(QByteArray, payload);
        // Guards the boundary rows above: a block of another size would not test the padding
        // length it claims to.
        QCOMPARE(block.size(), KeySize);
        QCOMPARE(Rsp6Decoder::decode(Test::Rsp6Ticket::text(block)), payload);
    }

    // The target key comes after the decoy and the identity key, whose blocks fail both
    // padding checks; a byte-order fault in modulus, exponent or ciphertext breaks this.
    void testRealKey_data()
    {
        QTest::addColumn<int>("blockType");
        QTest::newRow("type 1") << 1;
        QTest::newRow("type 2") << 2;
    }

    void testRealKey()
    {
        QFETCH(int, blockType);
        const QByteArray payload("\x06\x01 real key payload");
        const auto ciphertext = encryptForTargetKey(paddedBlock(blockType, payload, blockType == 1 ? 0xFF : 0x33));
        // Stops here if the key file could not be read or the encryption failed, which would
        // otherwise look like a decoder error.
        QVERIFY(!ciphertext.isEmpty());
        QCOMPARE(Rsp6Decoder::decode(Test::Rsp6Ticket::text(ciphertext)), payload);
    }

    void testInvalidCharacters()
    {
        auto text = Test::Rsp6Ticket::text(paddedBlock(1, "payload", 0xFF));
        // Shows that the text decodes before it is altered, so the failure below is due to the one
        // changed character.
        QVERIFY(!Rsp6Decoder::decode(text).isEmpty());
        // The header 06TESTTICKET0ZZ has 15 characters, so index 20 lies in the ciphertext. The
        // cast is needed because std::tolower() is undefined for negative values.
        text[20] = char(std::tolower(uchar(text[20])));
        // Announced only after the first decode, since it is meant for the second. The key lookup
        // still takes place before the bad character ends the decoding.
        QTest::ignoreMessage(QtDebugMsg, "looking for key: \"ZZ\"");
        QVERIFY(Rsp6Decoder::decode(text).isNull());
    }

    void testNotRsp6_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("19 characters") << QByteArray("06TESTTICKET0ZZABCD");
        QTest::newRow("other prefix") << QByteArray("07TESTTICKET0ZZABCDEFGH");
    }

    void testNotRsp6()
    {
        QFETCH(QByteArray, text);
        Test::MessageCapture capture;
        QVERIFY(Rsp6Decoder::decode(text).isNull());
        // Not even the key lookup is logged, so such texts are turned away before the issuer is
        // looked at.
        QVERIFY2(capture.isEmpty(), qPrintable(capture.texts().join(QLatin1Char('\n'))));
    }

    void testMissingKeys_data()
    {
        QTest::addColumn<QByteArray>("issuer");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no key file") << QByteArray("ZY")
                                     << QStringList{QStringLiteral("default: looking for key: \"ZY\""),
                                                    QStringLiteral("default: failed to open RSP-6 key file: \":/org.norvel.orvenna/trivaro/rsp6/keys/ZY.json\""),
                                                    QStringLiteral("default: no RSP-6 key found for issuer: \"ZY\"")};
        // Here the key file can be opened but offers no key, so the message about opening is
        // absent.
        QTest::newRow("no key list") << QByteArray("ZX")
                                     << QStringList{QStringLiteral("default: looking for key: \"ZX\""),
                                                    QStringLiteral("default: no RSP-6 key found for issuer: \"ZX\"")};
        // An issuer code is part of a resource path: anything outside [A-Z0-9] opens nothing.
        QTest::newRow("lower-case issuer") << QByteArray("zz")
                                           << QStringList{QStringLiteral("default: looking for key: \"zz\""),
                                                          QStringLiteral("default: no RSP-6 key found for issuer: \"zz\"")};
        QTest::newRow("path in issuer") << QByteArray("/Z")
                                        << QStringList{QStringLiteral("default: looking for key: \"/Z\""),
                                                       QStringLiteral("default: no RSP-6 key found for issuer: \"/Z\"")};
    }

    void testMissingKeys()
    {
        QFETCH(QByteArray, issuer);
        QFETCH(QStringList, messages);
        Test::MessageCapture capture;
        QVERIFY(Rsp6Decoder::decode(Test::Rsp6Ticket::text(paddedBlock(1, "payload", 0xFF), issuer.constData())).isNull());
        // The file's error text comes from the resource system; the path is what matters.
        const auto texts = capture.texts();
        // Comparing the sizes first keeps texts.at(i) in range, and it also catches additional
        // messages.
        QCOMPARE(texts.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i) {
            QVERIFY2(texts.at(i).startsWith(messages.at(i)), qPrintable(texts.at(i)));
        }
    }

    // A number longer than every modulus fails the RSA operation of each key; building it
    // stops early, so a long text costs no more than a short one.
    void testCiphertextTooLarge()
    {
        const auto text = QByteArray("06TESTTICKET0ZZ") + QByteArray(100000, 'Z');
        Test::MessageCapture capture;
        QVERIFY(Rsp6Decoder::decode(text).isNull());
        const auto texts = capture.texts();
        // One lookup message and one RSA error for each of the three keys: decoy, identity and
        // target. The loop starts at 1 to pass over the lookup.
        QCOMPARE(texts.size(), 4);
        for (int i = 1; i < texts.size(); ++i) {
            QVERIFY2(texts.at(i).startsWith(QLatin1String("default: RSA error: \"")), qPrintable(texts.at(i)));
        }
    }
};

QTEST_GUILESS_MAIN(Rsp6DecoderTest)

#include "rsp6decodertest.moc"
