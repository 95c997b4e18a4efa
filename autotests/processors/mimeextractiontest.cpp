/*
 * Feeds whole e-mails to an ExtractorEngine and checks both the document tree it builds and the
 * reservations it returns. Each test makes its own engine, sets the data, runs extract() and then
 * reads the root node, so no engine state passes from one test or data row to the next. The
 * messages come from a fixture, from literals below or from a generated PDF, and two helpers
 * reduce results and child nodes to string lists that compare in one step. Much of the checking
 * concerns which date ends up as a result's modifiedTime, and which type an attachment gets.
 */
#include "engine/extractordocumentnode.h"
#include "engine/extractorengine.h"

#include "support/mimedatabase.h"
#include "support/mimemessages.h"
#include "support/pdfwriter.h"

#include <QJsonObject>
#include <QTest>

using namespace Trivaro;
using Trivaro::Test::MimeMessages::readFixture;

// "reservation number@modifiedTime" per result.
static QStringList stamps(const QJsonArray &results)
{
    // Each result gives exactly one entry, in order. A missing key reads as an empty string, so a
    // reservation without a date shows up as "UNDATED@" instead of vanishing from the comparison.
    QStringList list;
    for (const auto &value : results) {
        const auto object = value.toObject();
        list.push_back(object.value(QLatin1String("reservationNumber")).toString() + QLatin1Char('@')
            + object.value(QLatin1String("modifiedTime")).toString());
    }
    return list;
}

// Lists direct children only, in document order. Nodes further down, such as those below an
// attached PDF, don't affect the comparison.
static QStringList childTypes(const ExtractorDocumentNode &node)
{
    QStringList types;
    for (const auto &child : node.childNodes()) {
        types.push_back(child.mimeType());
    }
    return types;
}

// Two attached messages whose bodies are JSON-LD, one with a date of its own.
static const QByteArray forwardedReservations = "Subject: Fwd: flights\n"
                                                "Date: Fri, 10 May 2024 12:00:00 +0200\n"
                                                "Content-Type: multipart/mixed; boundary=outer\n"
                                                "\n"
                                                "--outer\n"
                                                "Content-Type: message/rfc822\n"
                                                "\n"
                                                "Subject: dated\n"
                                                "Date: Sat, 4 May 2024 18:45:00 +0200\n"
                                                "Content-Type: application/ld+json\n"
                                                "\n"
                                                "{\"@type\": \"FlightReservation\", \"reservationNumber\": \"DATED\"}\n"
                                                "--outer\n"
                                                "Content-Type: message/rfc822\n"
                                                "\n"
                                                "Subject: undated\n"
                                                "Content-Type: application/ld+json\n"
                                                "\n"
                                                "{\"@type\": \"FlightReservation\", \"reservationNumber\": \"UNDATED\"}\n"
                                                "--outer--\n";

// Here the message itself is the JSON-LD, with no multipart around it, and the reservation sits in
// an array. Without a Date header or an enclosing message, a date can only come from the engine's
// context.
static const QByteArray undatedReservation = "Subject: undated\n"
                                             "Content-Type: application/ld+json\n"
                                             "\n"
                                             "[{\"@type\": \"FlightReservation\", \"reservationNumber\": \"UNDATED\"}]\n";

// The base64 text decodes to the eight bytes 00 to 07. The line break before each boundary belongs
// to the boundary under MIME rules, so the second part's content is "Named text" without a
// newline.
static const QByteArray textAndBinaryAttachments = "Subject: attachments\n"
                                                   "Content-Type: multipart/mixed; boundary=m\n"
                                                   "\n"
                                                   "--m\n"
                                                   "Content-Type: text/plain\n"
                                                   "\n"
                                                   "Body text\n"
                                                   "--m\n"
                                                   "Content-Type: text/plain; name=\"notes.txt\"\n"
                                                   "\n"
                                                   "Named text\n"
                                                   "--m\n"
                                                   "Content-Type: application/octet-stream; name=\"code.bin\"\n"
                                                   "Content-Transfer-Encoding: base64\n"
                                                   "\n"
                                                   "AAECAwQFBgc=\n"
                                                   "--m--\n";

// A text body and a one-page PDF, base64 encoded, named @p fileName.
static QByteArray messageWithPdf(const QByteArray &fileName)
{
    Test::PdfWriter writer;
    Test::PdfWriter::Page page;
    page.content = Test::PdfWriter::textContent(50, 700, 12, "Booking XY7KQ2");
    writer.addPage(page);
    // The PDF is declared as application/octet-stream whatever its name, so the declared type
    // never gives it away. The name is pasted between quotes unescaped and must not contain a
    // quote itself.
    return "Subject: ticket\n"
           "Content-Type: multipart/mixed; boundary=m\n"
           "\n"
           "--m\n"
           "Content-Type: text/plain\n"
           "\n"
           "Your ticket is attached.\n"
           "--m\n"
           "Content-Type: application/octet-stream; name=\""
        + fileName
        + "\"\n"
          "Content-Transfer-Encoding: base64\n"
          "\n"
        + writer.toByteArray().toBase64()
        + "\n"
          "--m--\n";
}

class MimeExtractionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test function, so the setting is in place before any
    // type is detected.
    void initTestCase() { Test::useSystemMimeDatabase(); }

    void testAttachedJsonLd_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mimeType");

        const QByteArray eml = readFixture("jsonld-attachment.eml");
        QTest::newRow("by content") << eml << QString() << QString();
        // replace() changes the array in place, hence the copy of the const fixture. It expects
        // bare LF line ends: an existing CRLF would become CR CR LF.
        QTest::newRow("CRLF") << QByteArray(eml).replace("\n", "\r\n") << QString() << QString();
        QTest::newRow("mbox separator") << "From booking@example.com Wed May 15 09:30:00 2024\n" + eml << QString() << QString();
        // A first header name with a digit is not taken for an e-mail, unless the name says so.
        QTest::newRow("by file name") << "X-Score2: 0\n" + eml << QStringLiteral("booking.EML") << QString();
        // The only row that passes a type. The root must still report message/rfc822, the same as
        // in the rows without one.
        QTest::newRow("by alias") << eml << QString() << QStringLiteral("application/mbox");
    }
    void testAttachedJsonLd()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        QFETCH(QString, mimeType);

        ExtractorEngine engine;
        engine.setData(data, fileName, mimeType);
        const auto results = engine.extract();
        const auto root = engine.rootDocumentNode();
        QCOMPARE(root.mimeType(), QStringLiteral("message/rfc822"));
        QCOMPARE(childTypes(root), (QStringList { QStringLiteral("text/plain"), QStringLiteral("application/ld+json") }));
        // QCOMPARE leaves the test function on a mismatch, so the lines below run only when there
        // is exactly one result.
        QCOMPARE(stamps(results), QStringList { QStringLiteral("XY7KQ2@2024-05-15T09:30:00+02:00") });
        const auto flight = results.at(0).toObject().value(QLatin1String("reservationFor")).toObject();
        // Compared as text, so the offset counts too: 06:00:00Z is the same instant but would
        // fail.
        QCOMPARE(flight.value(QLatin1String("departureTime")).toString(), QStringLiteral("2024-06-01T08:00:00+02:00"));
    }

    // Counterpart to the "by file name" row above: the same bytes, but without a name they end up
    // as plain text.
    void testDigitInFirstHeaderIsText()
    {
        ExtractorEngine engine;
        engine.setData("X-Score2: 0\n" + readFixture("jsonld-attachment.eml"));
        engine.extract();
        QCOMPARE(engine.rootDocumentNode().mimeType(), QStringLiteral("text/plain"));
    }

    void testDatesOfAttachedMessages()
    {
        ExtractorEngine engine;
        engine.setData(forwardedReservations);
        // DATED keeps the 4 May date of its own message. UNDATED has none and takes 10 May from
        // the enclosing message, not from its dated sibling.
        QCOMPARE(stamps(engine.extract()),
            (QStringList {
                QStringLiteral("DATED@2024-05-04T18:45:00+02:00"), QStringLiteral("UNDATED@2024-05-10T12:00:00+02:00") }));
    }

    void testEngineContextDate_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("stamp");
        // An e-mail's own date hides the engine's.
        QTest::newRow("dated e-mail") << readFixture("jsonld-attachment.eml") << "XY7KQ2@2024-05-15T09:30:00+02:00";
        QTest::newRow("undated e-mail") << undatedReservation << "UNDATED@2024-03-01T12:00:00Z";
    }
    void testEngineContextDate()
    {
        QFETCH(QByteArray, data);
        ExtractorEngine engine;
        // UTC gives the expected stamp its final Z and keeps it independent of the machine's time
        // zone.
        engine.setContextDate(QDateTime({ 2024, 3, 1 }, { 12, 0 }, Qt::UTC));
        engine.setData(data);
        // Joining makes one string of the list, so a missing result or a surplus one fails the
        // comparison as well.
        QTEST(stamps(engine.extract()).join(QLatin1Char(' ')), "stamp");
    }

    // Whatever the part says it is, probing decides.
    void testPdfAttachment_data()
    {
        QTest::addColumn<QByteArray>("fileName");
        QTest::newRow("PDF name") << QByteArray("ticket.pdf");
        QTest::newRow("other name") << QByteArray("ticket.bin");
    }
    void testPdfAttachment()
    {
        QFETCH(QByteArray, fileName);
        ExtractorEngine engine;
        engine.setData(messageWithPdf(fileName));
        engine.extract();
        // Both rows expect the same types, so "ticket.bin" shows that the PDF is recognised
        // without help from its name.
        QCOMPARE(childTypes(engine.rootDocumentNode()),
            (QStringList { QStringLiteral("text/plain"), QStringLiteral("application/pdf") }));
    }

    void testAttachmentsByProbing()
    {
        ExtractorEngine engine;
        engine.setData(textAndBinaryAttachments);
        QVERIFY(engine.extract().isEmpty());
        const auto root = engine.rootDocumentNode();
        QCOMPARE(childTypes(root),
            (QStringList {
                QStringLiteral("text/plain"), QStringLiteral("text/plain"), QStringLiteral("application/octet-stream") }));
        // The comparison above has established three children, so indexes 1 and 2 exist.
        const auto children = root.childNodes();
        QCOMPARE(children.at(1).content().toString(), QStringLiteral("Named text"));
        // Checks that the node holds the decoded bytes, not the base64 text.
        QCOMPARE(children.at(2).content().toByteArray(), QByteArray::fromHex("0001020304050607"));
    }
};

// Starts a QCoreApplication, so the test needs no display. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(MimeExtractionTest)

#include "mimeextractiontest.moc"
