/*
 * Checks how CV certificates are read and opened, from the RSA step outwards. Hand-made blocks
 * first go through RsaMessageRecovery; then VdvCvCertificate parses plain certificates, and signed
 * ones that stay closed until setCaCertificate supplies a usable key; finally VdvCaCertificates
 * finds CA files by their reference. The keys and certificates in m_pki are made once in
 * initTestCase, which Qt Test runs before the tests and their data functions. Expected warnings
 * have to be announced with ignoreMessage before the call that logs them, and Qt Test fails a test
 * whose announced message does not arrive.
 */
#include "support/vdvtestpki.h"

#include "support/berwriter.h"
#include "support/damageddata.h"
#include "support/messagecapture.h"
#include "support/testresourcebundle.h"

#include "tickets/asn1/berelement.h"
#include "tickets/vdv/rsamessagerecovery_p.h"
#include "tickets/vdv/vdvcacertificates_p.h"
#include "tickets/vdv/vdvcvcertificate_p.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;

// With exponent 1 the public operation is the identity, so the raw RSA output is the input.
static RsaMessageRecovery identityRecovery(int keySize)
{
    RsaMessageRecovery recovery;
    // The modulus is the largest number of keySize bytes, so a block of that size starting with 6A
    // or 6B is smaller and comes back unchanged.
    recovery.setKey(QByteArray(keySize, '\xFF'), QByteArray::fromHex("01"));
    return recovery;
}

// Frames a message the way recovery expects it: a 6A header, the message, 20 filler bytes where
// the hash goes and a BC trailer. The frame costs 22 bytes, so "hello" gives a block of 27 bytes,
// the key size used in its rows.
static QByteArray recoveryBlock(const QByteArray &message)
{
    return '\x6A' + message + QByteArray(20, '\x11') + '\xBC';
}

class VdvCertificateTest : public QObject
{
    Q_OBJECT
private:
    TestPki m_pki;

private Q_SLOTS:
    void initTestCase()
    {
        m_pki = TestPki::create();
    }

    void testRecovery_data()
    {
        QTest::addColumn<int>("keySize");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("warning");

        QTest::newRow("message") << 27 << recoveryBlock("hello") << QByteArray("hello") << QString();
        QTest::newRow("empty message") << 22 << recoveryBlock({}) << QByteArray() << QString();
        // One byte less than the 22 an empty message needs. Header and trailer are right, so the
        // length alone makes it fail.
        QTest::newRow("21 bytes") << 21 << QByteArray('\x6A' + QByteArray(19, '\x11') + '\xBC') << QByteArray()
                                  << QStringLiteral("^RSA message recovery failed: 21$");
        QTest::newRow("wrong header") << 27 << QByteArray('\x6B' + recoveryBlock("hello").mid(1)) << QByteArray()
                                      << QStringLiteral("^RSA message recovery failed:");
        QTest::newRow("wrong trailer") << 27 << QByteArray(recoveryBlock("hello").chopped(1) + '\xBD') << QByteArray()
                                       << QStringLiteral("^RSA message recovery failed:");
        // A 27-byte block does not fit a 26-byte key, so the RSA step itself fails and the warning
        // differs from that of a wrong frame.
        QTest::newRow("block longer than key") << 26 << recoveryBlock("hello") << QByteArray() << QStringLiteral("^RSA error: ");
    }

    void testRecovery()
    {
        QFETCH(int, keySize);
        QFETCH(QByteArray, block);
        QFETCH(QString, warning);
        if (!warning.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        }
        auto recovery = identityRecovery(keySize);
        recovery.recover(block);
        QTEST(recovery.recoveredData(), "expected");
        // The remainder belongs to a recovered message only.
        recovery.addRemainder("rest");
        // With "hello" recovered, the remainder makes it "hellorest", and chopping 4 bytes gives
        // the expected value back. Empty data is not chopped, because chopped() must not be asked
        // for more bytes than there are.
        QTEST(recovery.recoveredData().chopped(recovery.recoveredData().isEmpty() ? 0 : 4), "expected");
    }

    // A remainder that comes before any message is dropped; after that, messages and remainders
    // are appended in the order of the calls. One object therefore collects a single text.
    void testRecoveryAppends()
    {
        auto recovery = identityRecovery(27);
        recovery.addRemainder("ignored");
        QVERIFY(recovery.recoveredData().isEmpty());
        recovery.recover(recoveryBlock("hello"));
        recovery.recover(recoveryBlock("world"));
        recovery.addRemainder("!");
        QCOMPARE(recovery.recoveredData(), QByteArray("helloworld!"));
    }

    // Recovered with the right key but framed wrongly, the output is the signed data itself:
    // the warning gives its length, its bytes are left to the debug line.
    void testFailedRecoveryKeepsOutputOutOfWarning()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        // The key size is the 22 bytes of the frame plus the 6 of "SECRET".
        auto recovery = identityRecovery(28);
        {
            MessageCapture capture;
            recovery.recover(QByteArray('\x6B' + recoveryBlock("SECRET").mid(1)));
            const auto messages = capture.messages();
            QCOMPARE(messages.size(), 2);
            QCOMPARE(messages.at(0).type, QtWarningMsg);
            QCOMPARE(messages.at(0).text, QStringLiteral("RSA message recovery failed: 28"));
            QCOMPARE(messages.at(1).type, QtDebugMsg);
            QCOMPARE(messages.at(1).category, QStringLiteral("org.norvel.trivaro"));
            // The debug line shows the bytes as hexadecimal digits, so the search is for the
            // digits and not for the text itself.
            QVERIFY(messages.at(1).text.contains(QLatin1String(QByteArray("SECRET").toHex())));
        }
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(recovery.recoveredData().isEmpty());
    }

    // The sub-CA key has 192 bytes and the frame takes 22 of them. The signature thus holds 170 of
    // the 200 bytes, and the other 30 come back through addRemainder, which has to follow recover.
    void testRecoveryWithRealKey()
    {
        const auto signedMessage = signWithRecovery(m_pki.subCaKey, QByteArray(200, 'x'));
        RsaMessageRecovery recovery;
        recovery.setKey(m_pki.subCaKey.modulus(), m_pki.subCaKey.exponent());
        recovery.recover(signedMessage.signature);
        recovery.addRemainder(signedMessage.remainder);
        QCOMPARE(recovery.recoveredData(), QByteArray(200, 'x'));
    }

    void testPlainCertificate_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("modulusSize");
        QTest::addColumn<QByteArray>("modulus");

        QTest::newRow("profile 7, long algorithm id") << m_pki.rootBody << 248 << m_pki.rootKey.modulus();
        QTest::newRow("profile 4, short algorithm id") << m_pki.ticketKeyBody << 128 << m_pki.ticketKey.modulus();
        QTest::newRow("trailing bytes") << QByteArray(m_pki.subCaBody + "xyz") << 192 << m_pki.subCaKey.modulus();
    }

    void testPlainCertificate()
    {
        QFETCH(QByteArray, body);
        // Three bytes in front and four behind show that parsing starts at the given offset and
        // stops at the end of the element: size() has to be the total minus 7.
        const QByteArray data = "pad" + plainCertificate(body) + "tail";
        const VdvCvCertificate certificate(data, 3);
        QCOMPARE(certificate.kind(), VdvCvCertificate::PlainKey);
        QVERIFY(certificate.isValid());
        QVERIFY(!certificate.needsCaKey());
        QCOMPARE(certificate.size(), data.size() - 7);
        QCOMPARE(certificate.body(), body);
        QTEST(certificate.modulusSize(), "modulusSize");
        QTEST(certificate.modulus(), "modulus");
        QCOMPARE(certificate.exponentSize(), 4);
        QCOMPARE(certificate.exponent(), QByteArray::fromHex("00010001"));
    }

    // The expected kind tells how far parsing got. A well-formed element around an unusable body
    // still counts as PlainKey, though not as valid, while a broken or foreign element gives
    // Invalid.
    void testInvalidCertificate_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("warning");

        const QByteArray body = m_pki.ticketKeyBody;
        QTest::newRow("short body") << plainCertificate(body.left(32)) << int(VdvCvCertificate::PlainKey) << QString();
        // The body loses its last byte before it is wrapped, so the element lengths still fit and
        // only the key is too short. In "element cut short" the finished certificate loses the
        // byte, and its outer length runs past the data.
        QTest::newRow("key cut short") << plainCertificate(body.chopped(1)) << int(VdvCvCertificate::PlainKey) << QString();
        QTest::newRow("long algorithm id, key cut short") << plainCertificate(m_pki.rootBody.chopped(1)) << int(VdvCvCertificate::PlainKey) << QString();
        QTest::newRow("unknown profile") << plainCertificate('\x05' + body.mid(1)) << int(VdvCvCertificate::PlainKey)
                                         << QStringLiteral("^Unknown certificate profile identifier: 5$");
        QTest::newRow("neither key nor signature") << Ber::element(0x7F21, Ber::element(0x5F20, body)) << int(VdvCvCertificate::Invalid)
                                                   << QStringLiteral("^Invalid certificate content: neither a key nor a signature!$");
        QTest::newRow("wrong tag") << Ber::element(0x7F4E, Ber::element(0x5F4E, body)) << int(VdvCvCertificate::Invalid) << QString();
        QTest::newRow("element cut short") << plainCertificate(body).chopped(1) << int(VdvCvCertificate::Invalid) << QString();
        QTest::newRow("empty") << QByteArray() << int(VdvCvCertificate::Invalid) << QString();
    }

    void testInvalidCertificate()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, warning);
        if (!warning.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        }
        const VdvCvCertificate certificate(data, 0);
        QTEST(int(certificate.kind()), "kind");
        QVERIFY(!certificate.isValid());
        QVERIFY(certificate.modulus().isEmpty());
        QVERIFY(certificate.exponent().isEmpty());
    }

    void testSignedCertificate_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("withRemainder");

        // 237 bytes against the 226 that a 248-byte signature holds.
        QTest::newRow("with remainder") << m_pki.subCaBody << true;
        // This body fits into the signature as a whole, so no remainder element is written.
        QTest::newRow("signature only") << m_pki.ticketKeyBody << false;
    }

    void testSignedCertificate()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, withRemainder);
        const QByteArray data = signedCertificate(body, m_pki.rootKey);
        // 5F38 holds the part of the body that the signature has no room for, which is 237 - 226 =
        // 11 bytes for the sub-CA.
        QCOMPARE(BER::Element(data).find(0x5F38).isValid(), withRemainder);

        // Until the CA key is known the body cannot be read. The certificate then asks for the key
        // and gives no modulus, which is a waiting state and not a failure.
        VdvCvCertificate certificate(data, 0);
        QCOMPARE(certificate.kind(), VdvCvCertificate::SignedKey);
        QVERIFY(certificate.needsCaKey());
        QVERIFY(!certificate.isValid());
        QVERIFY(certificate.modulus().isEmpty());

        certificate.setCaCertificate(VdvCvCertificate(m_pki.rootCertificate, 0));
        QVERIFY(certificate.isValid());
        QVERIFY(!certificate.needsCaKey());
        // Only the start is compared, because a body shorter than 226 bytes may come back with
        // filler behind it.
        QVERIFY(certificate.body().startsWith(body));
        const VdvCvCertificate plain(plainCertificate(body), 0);
        QCOMPARE(certificate.modulus(), plain.modulus());
        QCOMPARE(certificate.exponent(), plain.exponent());
    }

    // The last column separates two outcomes. A CA certificate without a usable key is turned
    // down, and the certificate stays SignedKey and keeps asking for a key. Once a usable key has
    // been tried without success, the certificate becomes Invalid.
    void testSignedCertificateFailure_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("caCertificate");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("needsCaKey");

        const QByteArray root = m_pki.rootCertificate;
        const QByteArray subCa = m_pki.subCaCertificate;
        const auto otherRoot = TestRsaKey::generate(248 * 8);
        const QByteArray otherRootCertificate = plainCertificate(
            keyBody(7, TestPki::rootReference(), QByteArray(12, '\0'), otherRoot.modulus(), otherRoot.exponent()));

        QTest::newRow("invalid CA") << subCa << plainCertificate(m_pki.rootBody.left(40)) << QStringList{QStringLiteral("^Invalid CA certificate.$")} << true;
        // The sub-CA certificate is itself signed and was not given the root's key, so it has no
        // key to offer.
        QTest::newRow("signed CA without key") << subCa << subCa << QStringList{QStringLiteral("^Invalid CA certificate.$")} << true;
        // The keys are generated per run: a signature made with one key may be a larger number
        // than the other key's modulus, which fails before recovery is even tried.
        QTest::newRow("wrong CA key") << subCa << otherRootCertificate
                                      << QStringList{QStringLiteral("^(RSA message recovery failed:|RSA error: )"),
                                                     QStringLiteral("^decrypting certificate key failed!$")}
                                      << false;
        // The root's signature has 248 bytes, but the sub-CA's modulus only 192.
        QTest::newRow("signature longer than CA key") << subCa << plainCertificate(m_pki.subCaBody)
                                                      << QStringList{QStringLiteral("^RSA error: "), QStringLiteral("^decrypting certificate key failed!$")}
                                                      << false;

        QByteArray missingRemainder = subCa;
        // 5F38 is the remainder's tag and 0B its length of 11 bytes. Changing the second tag byte
        // hides the remainder without moving any other byte.
        const int remainderTag = missingRemainder.indexOf(QByteArray::fromHex("5f380b"));
        // indexOf returns -1 when nothing matches, and the write below would then hit the first
        // byte of the certificate.
        QVERIFY(remainderTag > 0);
        missingRemainder[remainderTag + 1] = '\x39';
        QTest::newRow("remainder missing") << missingRemainder << root
                                           << QStringList{QStringLiteral("^Invalid signature remainder! false 0 \\d+ \\d+$"),
                                                          QStringLiteral("^decrypting certificate key failed!$")}
                                           << false;

        // This row and the next are signed correctly over a bad body. Recovery succeeds, and it is
        // the check of the recovered body that has to refuse them.
        const QByteArray unknownProfile = signedCertificate('\x05' + m_pki.subCaBody.mid(1), m_pki.rootKey);
        QTest::newRow("unknown profile") << unknownProfile << root
                                         << QStringList{QStringLiteral("^Unknown certificate profile identifier: 5$"),
                                                        QStringLiteral("^decrypting certificate key failed!$")}
                                         << false;
        const QByteArray keyCutShort = signedCertificate(m_pki.subCaBody.chopped(1), m_pki.rootKey);
        QTest::newRow("key cut short") << keyCutShort << root << QStringList{QStringLiteral("^decrypting certificate key failed!$")} << false;
    }

    void testSignedCertificateFailure()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, caCertificate);
        QFETCH(QStringList, warnings);
        for (const auto &warning : warnings) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        }
        VdvCvCertificate certificate(data, 0);
        certificate.setCaCertificate(VdvCvCertificate(caCertificate, 0));
        QVERIFY(!certificate.isValid());
        QTEST(certificate.needsCaKey(), "needsCaKey");
        QCOMPARE(certificate.kind(), certificate.needsCaKey() ? VdvCvCertificate::SignedKey : VdvCvCertificate::Invalid);
        // Once the certificate is Invalid, nothing of a recovered body may stay readable.
        QVERIFY(certificate.body().isEmpty() || certificate.needsCaKey());
    }

    void testLoadCaCertificate()
    {
        // The bundle is local to the test because testLoadWithoutRoot depends on the root's file
        // being absent.
        TestResourceBundle bundle;
        m_pki.addCaCertificates(bundle);
        QVERIFY(bundle.registerBundle());

        const auto root = VdvCaCertificates::loadCaCertificate(TestPki::rootReference());
        QCOMPARE(root.kind(), VdvCvCertificate::PlainKey);
        QCOMPARE(root.modulus(), m_pki.rootKey.modulus());

        // Signed by the root, and named with lower-case hexadecimal digits.
        const auto subCa = VdvCaCertificates::loadCaCertificate(TestPki::subCaReference());
        QCOMPARE(subCa.kind(), VdvCvCertificate::SignedKey);
        // No setCaCertificate is called here, so a valid result means that loading also fetched
        // the root and used its key.
        QVERIFY(subCa.isValid());
        QCOMPARE(subCa.modulus(), m_pki.subCaKey.modulus());
    }

    void testLoadMissingCaCertificate_data()
    {
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("unknown") << QByteArray("ZZXXX\x01\x02\x03", 8) << QStringLiteral("5a5a585858010203");
        // Whatever the reference holds, it only ever names a file of hexadecimal digits.
        QTest::newRow("path characters") << QByteArray("../x/../") << QStringLiteral("2e2e2f782f2e2e2f");
    }

    // The real CA files are registered, so the reference alone decides that nothing is found. The
    // file name is the 8 reference bytes written as 16 digits: "../" becomes 2e2e2f, so no dot or
    // slash of the reference reaches the path.
    void testLoadMissingCaCertificate()
    {
        QFETCH(QByteArray, reference);
        QFETCH(QString, fileName);
        TestResourceBundle bundle;
        m_pki.addCaCertificates(bundle);
        QVERIFY(bundle.registerBundle());

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QLatin1String("^Failed to open CA cert file \":/org.norvel.orvenna/trivaro/vdv/certs/") + fileName
                                                + QLatin1String(".vdv-cert\"")));
        QVERIFY(!VdvCaCertificates::loadCaCertificate(reference).isValid());
    }

    // The sub-CA cannot be opened while the root's file is missing.
    void testLoadWithoutRoot()
    {
        TestResourceBundle bundle;
        bundle.addFile(caCertificatePath(TestPki::subCaReference()), m_pki.subCaCertificate);
        QVERIFY(bundle.registerBundle());
        // The first warning comes from looking for the root, the second from offering the unusable
        // result to the sub-CA as its CA.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to open CA cert file")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Invalid CA certificate.$")));
        const auto subCa = VdvCaCertificates::loadCaCertificate(TestPki::subCaReference());
        QVERIFY(!subCa.isValid());
        QVERIFY(subCa.needsCaKey());
    }

    // Every prefix and every single-bit change of the certificates is read without fault.
    void testMalformedCertificates()
    {
        const VdvCvCertificate root(m_pki.rootCertificate, 0);
        MessageCapture capture;
        for (const auto &original : {m_pki.rootCertificate, m_pki.subCaCertificate}) {
            // QCOMPARE returns from the lambda only, so a failing copy is recorded and the others
            // still run. A damaged copy can stay valid, for example with a changed bit in a plain
            // modulus; its key fields then still need the announced sizes.
            const auto check = [&root](const QByteArray &data) {
                VdvCvCertificate certificate(data, 0);
                certificate.setCaCertificate(root);
                if (certificate.isValid()) {
                    QCOMPARE(certificate.modulus().size(), certificate.modulusSize());
                    QCOMPARE(certificate.exponent().size(), 4);
                }
            };
            forEachDamagedCopy(original, check);
        }
    }
};

QTEST_GUILESS_MAIN(VdvCertificateTest)

#include "vdvcertificatetest.moc"
