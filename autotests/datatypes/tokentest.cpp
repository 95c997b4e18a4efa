/*
 * Pins down how a ticket or membership token text is split into a barcode kind and a payload. One
 * table of tokens is checked against the Token functions directly and then through Ticket and
 * ProgramMembership, which must give the same answers. Further tests cover equality of tickets and
 * reading the computed values through reflection. Prefixes match without regard to case, "bin"
 * prefixes carry Base64, and a text without a full prefix is kept whole.
 */
#include "datatypes/programmembership.h"
#include "datatypes/ticket.h"
#include "datatypes/token.h"

#include <QTest>

using namespace Trivaro;

class TokenTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<Token::TokenType>("type");
        QTest::addColumn<QVariant>("data");

        // The Base64 text "AQID" decodes to these three bytes. The length is passed explicitly so
        // that it does not depend on a terminating zero.
        const QByteArray bytes("\x01\x02\x03", 3);
        QTest::newRow("qrcode") << QStringLiteral("qrcode:abc") << Token::QRCode << QVariant(QStringLiteral("abc"));
        QTest::newRow("qrcode capitals") << QStringLiteral("QRCODE:abc") << Token::QRCode << QVariant(QStringLiteral("abc"));
        QTest::newRow("qrcodebin") << QStringLiteral("qrcodebin:AQID") << Token::QRCode << QVariant(bytes);
        QTest::newRow("azteccode") << QStringLiteral("azteccode:xyz") << Token::AztecCode << QVariant(QStringLiteral("xyz"));
        QTest::newRow("boarding-pass form") << QStringLiteral("aztecCode:M1DOE/JOHN") << Token::AztecCode << QVariant(QStringLiteral("M1DOE/JOHN"));
        QTest::newRow("aztecbin capitals") << QStringLiteral("AZTECBIN:AQID") << Token::AztecCode << QVariant(bytes);
        // The payload stays text, so the leading zero of "0815" survives.
        QTest::newRow("barcode128") << QStringLiteral("barcode128:0815") << Token::Code128 << QVariant(QStringLiteral("0815"));
        QTest::newRow("datamatrix") << QStringLiteral("DataMatrix:abc") << Token::DataMatrix << QVariant(QStringLiteral("abc"));
        QTest::newRow("pdf417") << QStringLiteral("pdf417:abc") << Token::PDF417 << QVariant(QStringLiteral("abc"));
        // Characters outside the Base64 alphabet are skipped: "A*Q I!D" is read as "AQID".
        QTest::newRow("pdf417bin mixed with other characters") << QStringLiteral("pdf417bin:A*Q I!D") << Token::PDF417 << QVariant(bytes);
        // Nothing decodes here, yet the result is still a byte array, an empty one, and not an
        // invalid QVariant.
        QTest::newRow("pdf417bin undecodable") << QStringLiteral("pdf417bin:!!") << Token::PDF417 << QVariant(QByteArray());
        QTest::newRow("code39") << QStringLiteral("code39:ABC") << Token::Code39 << QVariant(QStringLiteral("ABC"));
        QTest::newRow("ean13") << QStringLiteral("ean13:4006381333931") << Token::EAN13 << QVariant(QStringLiteral("4006381333931"));
        QTest::newRow("prefix only") << QStringLiteral("qrcode:") << Token::QRCode << QVariant(QString());
        // For a URL the scheme is part of the payload, so nothing is cut off.
        QTest::newRow("url") << QStringLiteral("https://example.org/t/1") << Token::Url << QVariant(QStringLiteral("https://example.org/t/1"));
        QTest::newRow("url capitals") << QStringLiteral("HTTP://example.org") << Token::Url << QVariant(QStringLiteral("HTTP://example.org"));
        QTest::newRow("unlisted scheme") << QStringLiteral("ftp://example.org/t") << Token::Unknown << QVariant(QStringLiteral("ftp://example.org/t"));
        QTest::newRow("plain text") << QStringLiteral("ABC123") << Token::Unknown << QVariant(QStringLiteral("ABC123"));
        // Kind and payload are decided separately: the stem "aztec" is enough for the kind, but
        // without a full prefix the payload is the whole text.
        QTest::newRow("stem without full prefix") << QStringLiteral("aztec:xyz") << Token::AztecCode << QVariant(QStringLiteral("aztec:xyz"));
        QTest::newRow("qrcode stem") << QStringLiteral("qrcodexyz") << Token::QRCode << QVariant(QStringLiteral("qrcodexyz"));
        QTest::newRow("pdf417 stem") << QStringLiteral("PDF417-xyz") << Token::PDF417 << QVariant(QStringLiteral("PDF417-xyz"));
        // Code 128 has no such stem rule, so without the colon the kind remains Unknown.
        QTest::newRow("code 128 needs the colon") << QStringLiteral("barcode128") << Token::Unknown << QVariant(QStringLiteral("barcode128"));
        // Empty and null tokens both give an invalid QVariant, unlike "qrcode:", which gives an
        // empty string.
        QTest::newRow("empty") << QStringLiteral("") << Token::Unknown << QVariant();
        QTest::newRow("null") << QString() << Token::Unknown << QVariant();
    }

    void testToken()
    {
        QFETCH(QString, token);
        QFETCH(Token::TokenType, type);
        QFETCH(QVariant, data);

        QCOMPARE(Token::tokenType(token), type);
        const QVariant result = Token::tokenData(token);
        // QVariant converts between types when comparing, so text and bytes with the same content
        // could pass as equal. The type is therefore compared first.
        QCOMPARE(result.userType(), data.userType());
        QCOMPARE(result, data);

        Ticket ticket;
        ticket.setTicketToken(token);
        QCOMPARE(ticket.ticketTokenType(), type);
        QCOMPARE(ticket.ticketTokenData(), data);
        ProgramMembership membership;
        membership.setToken(token);
        QCOMPARE(membership.tokenType(), type);
        QCOMPARE(membership.tokenData(), data);
    }

    // Tokens compare as text, not by kind and payload.
    void testTicketEquality()
    {
        Ticket a;
        a.setTicketToken(QStringLiteral("qrcode:abc"));
        Ticket b;
        b.setTicketToken(QStringLiteral("QRCODE:abc"));
        QCOMPARE(a.ticketTokenType(), b.ticketTokenType());
        QCOMPARE(a.ticketTokenData(), b.ticketTokenData());
        // Both tickets give QRCode and "abc", but the stored texts differ in case, which is enough
        // to make them unequal.
        QVERIFY(a != b);
        b.setTicketToken(QStringLiteral("qrcode:abc"));
        QVERIFY(a == b);

        Seat seat;
        seat.setSeatNumber(QStringLiteral("12A"));
        b.setTicketedSeat(seat);
        QVERIFY(a != b);
        // Clearing the number makes the seat equal to the default one that a still has, so seats
        // compare by value.
        seat.setSeatNumber(QString());
        b.setTicketedSeat(seat);
        QVERIFY(a == b);

        Ticket empty;
        empty.setTicketToken(QStringLiteral(""));
        // QString's own == treats empty and null as equal, so the ticket comparison has to tell
        // them apart itself.
        QVERIFY(empty != Ticket());
    }

    void testComputedPropertiesThroughReflection()
    {
        Ticket ticket;
        ticket.setTicketToken(QStringLiteral("aztecbin:AQID"));
        const QMetaObject &mo = Ticket::staticMetaObject;
        // Reading through toInt() gives the number of the key whether the property yields an
        // enumeration value or an int.
        QCOMPARE(mo.property(mo.indexOfProperty("ticketTokenType")).readOnGadget(&ticket).toInt(), int(Token::AztecCode));
        QCOMPARE(mo.property(mo.indexOfProperty("ticketTokenData")).readOnGadget(&ticket), QVariant(QByteArray("\x01\x02\x03", 3)));
    }
};

QTEST_GUILESS_MAIN(TokenTest)

#include "tokentest.moc"
