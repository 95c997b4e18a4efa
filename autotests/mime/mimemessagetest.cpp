/*
 * Checks the parsing of e-mail messages into a tree of contents, from fixtures and from data built
 * in place. MimeMessage::fromData gives either null or a message; a multipart holds its parts in
 * contents(), a message/rfc822 part holds its message in attachedMessage(), and parentContent()
 * leads back up. Headers, dates, file names and decoded bytes or text are then read from the
 * nodes. Other tests cover the limits on nesting, part count and decoded size, the silence on
 * malformed input, and access through Qt's meta-object system and scripts. Each test parses its
 * own messages, so the tests share no state.
 */
#include "platform/mime/mimemessage.h"

#include "support/messagecapture.h"
#include "support/mimemessages.h"
#include "support/stderrcapture.h"

#include <QImage>
#include <QJSEngine>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Trivaro;
using namespace Trivaro::Test::MimeMessages;

Q_DECLARE_METATYPE(Qt::TimeSpec)

static std::unique_ptr<MimeMessage> parseFixture(const char *name)
{
    // fromData hands over ownership, so the pointer is wrapped at once. It is null for data that
    // is not accepted as a message, which is why the tests check it before use.
    return std::unique_ptr<MimeMessage>(MimeMessage::fromData(readFixture(name)));
}

class MimeMessageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A message needs a header block that starts with a header line, then a blank line and a body
    // that is not empty; each row lacks at least one of these.
    void testRejectsDataWithoutHeadersOrBody_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("headers only") << QByteArray("Subject: x\nFrom: a@example.com\n");
        QTest::newRow("empty body") << QByteArray("Subject: x\n\n");
        QTest::newRow("empty body, CRLF") << QByteArray("Subject: x\r\n\r\n");
        QTest::newRow("no header block") << QByteArray("\nbody only\n");
        QTest::newRow("mbox line only") << QByteArray("From someone@example.com Mon May 13 08:00:00 2024\n");
        // Only the start is this strict: a line without a colon further down is accepted, as the
        // garbage header row of testMalformedInputIsSilent shows.
        QTest::newRow("first line no header") << QByteArray("no colon here\nSubject: x\n\nbody\n");
        QTest::newRow("mbox line, no headers") << QByteArray("From someone@example.com Mon May 13 08:00:00 2024\n\nbody\n");
    }
    void testRejectsDataWithoutHeadersOrBody()
    {
        QFETCH(QByteArray, data);
        std::unique_ptr<MimeMessage> message(MimeMessage::fromData(data));
        QVERIFY(!message);
    }

    void testPlainMessage()
    {
        auto message = parseFixture("plain.eml");
        QVERIFY(message);
        QVERIFY(!message->parentContent());
        QVERIFY(message->contents().isEmpty());
        QVERIFY(!message->attachedMessage());

        QCOMPARE(message->header(QStringLiteral("Subject")), QStringLiteral("Your booking"));
        QCOMPARE(message->header(QStringLiteral("subject")), QStringLiteral("Your booking"));
        QVERIFY(message->hasHeader(QStringLiteral("MESSAGE-ID")));
        // Content-* headers of a message count as its own.
        QVERIFY(message->hasHeader(QStringLiteral("Content-Transfer-Encoding")));
        QVERIFY(message->header(QStringLiteral("X-Missing")).isNull());
        // A header that is present but empty gives an empty string that is not null, so callers
        // can tell it from the missing one above.
        QVERIFY(!message->header(QStringLiteral("X-Empty")).isNull());
        QVERIFY(message->header(QStringLiteral("X-Empty")).isEmpty());

        QVERIFY(message->hasContentType());
        QCOMPARE(message->mimeType(), QStringLiteral("text/plain"));
        QCOMPARE(message->contentType().parameter(QStringLiteral("CHARSET")), QStringLiteral("utf-8"));
        QVERIFY(message->contentType().parameter(QStringLiteral("format")).isNull());
        QVERIFY(message->fileName().isEmpty());
        QVERIFY(message->contentId().isNull());

        QCOMPARE(message->date(), QDateTime({ 2024, 5, 6 }, { 8, 15 }, Qt::OffsetFromUTC, 7200));
        // Equality of QDateTime compares the instant, so 08:15 at +02:00 would also equal 06:15
        // UTC; the offset kept from the header is therefore checked on its own.
        QCOMPARE(message->date().offsetFromUtc(), 7200);
        // Untrimmed, trailing empty line kept.
        QCOMPARE(
            message->decodedText(), QStringLiteral("Dear traveller,\nyour seat is 42 in coach 7 \u2013 have a good trip.\n\n"));
    }

    void testAlternativeParts()
    {
        auto message = parseFixture("alternative.eml");
        QVERIFY(message);
        QVERIFY(message->contentType().isMultipart());
        QCOMPARE(message->contentType().subType(), QStringLiteral("alternative"));
        QCOMPARE(message->contentType().parameter(QStringLiteral("boundary")), QStringLiteral("alt-boundary"));
        QVERIFY(message->decodedContent().isEmpty());

        const auto parts = message->contents();
        QCOMPARE(parts.size(), 2);
        for (auto *part : parts) {
            QCOMPARE(part->parentContent(), message.get());
            QVERIFY(part->contents().isEmpty());
        }
        QVERIFY(parts[0]->contentType().isPlainText());
        // In MIME the line end before a boundary belongs to the boundary, so the text has none at
        // its end.
        QCOMPARE(parts[0]->decodedText(), QStringLiteral("Plain version"));
        QVERIFY(parts[1]->contentType().isHtmlText());
        QVERIFY(!parts[1]->contentType().isPlainText());
        QCOMPARE(parts[1]->decodedText(), QStringLiteral("<html><body><p>HTML version \u2013 caf\u00e9</p></body></html>"));

        // Parts have no Subject of their own; the lookup walks up to the message.
        QVERIFY(!parts[1]->hasHeader(QStringLiteral("Subject")));
        QVERIFY(parts[1]->header(QStringLiteral("Subject")).isNull());
        QCOMPARE(parts[1]->findHeader(QStringLiteral("Subject")), QStringLiteral("Alternative"));
        QVERIFY(parts[1]->findHeader(QStringLiteral("X-Missing")).isNull());
        QVERIFY(!parts[1]->date().isValid());
    }

    void testRelatedPartsWithContentIds()
    {
        auto message = parseFixture("related.eml");
        QVERIFY(message);
        QCOMPARE(message->contentType().subType(), QStringLiteral("related"));
        QCOMPARE(message->contentType().parameter(QStringLiteral("type")), QStringLiteral("text/html"));
        QCOMPARE(message->date(), QDateTime({ 2024, 5, 8 }, { 10, 30 }, Qt::OffsetFromUTC, -4 * 3600));

        const auto parts = message->contents();
        QCOMPARE(parts.size(), 3);
        QVERIFY(parts[0]->contentType().isHtmlText());
        QVERIFY(parts[0]->contentId().isNull());
        QCOMPARE(parts[1]->contentId(), QByteArray("logo@example.com"));
        QCOMPARE(parts[2]->contentId(), QByteArray("code"));
        QCOMPARE(parts[2]->fileName(), QStringLiteral("code.png"));
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(parts[i]->mimeType(), QStringLiteral("image/png"));
            // Loading the bytes as an image shows that transfer decoding kept them intact; data
            // that does not load gives a null image of size 0 x 0.
            const QImage image = QImage::fromData(parts[i]->decodedContent(), "PNG");
            QCOMPARE(image.size(), QSize(1, 1));
        }
    }

    void testAttachmentNames_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("body text") << 0 << QStringLiteral("text/plain") << QString();
        QTest::newRow("type name before disposition") << 1 << QStringLiteral("application/pdf") << QStringLiteral("ticket.pdf");
        QTest::newRow("disposition only") << 2 << QStringLiteral("application/octet-stream")
                                          << QStringLiteral("disposition-only.bin");
        QTest::newRow("encoded-word name") << 3 << QStringLiteral("text/plain") << QStringLiteral("Fahrkarte München.txt");
        // RFC 2231 puts the charset and percent-encoded bytes into the parameter itself, unlike
        // the encoded word of the row above, so the two need separate decoding.
        QTest::newRow("RFC 2231 file name") << 4 << QStringLiteral("application/octet-stream") << QStringLiteral("Zürich HB.bin");
    }
    void testAttachmentNames()
    {
        QFETCH(int, index);
        QFETCH(QString, mimeType);
        QFETCH(QString, fileName);
        auto message = parseFixture("attachments.eml");
        QVERIFY(message);
        const auto parts = message->contents();
        // The rows index into this list, so its size is checked before parts[index] is read.
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts[index]->mimeType(), mimeType);
        QCOMPARE(parts[index]->fileName(), fileName);
    }

    void testTransferDecodedAttachments()
    {
        auto message = parseFixture("attachments.eml");
        QVERIFY(message);
        const auto parts = message->contents();
        QCOMPARE(parts.size(), 5);
        const QByteArray pdf = parts[1]->decodedContent();
        QVERIFY(pdf.startsWith("%PDF-1.4\n"));
        QVERIFY(pdf.endsWith("%%EOF\n"));
        QCOMPARE(parts[2]->decodedContent(), QByteArray::fromHex("0001020304"));
        QCOMPARE(parts[3]->decodedText(), QStringLiteral("Plain text with a file name"));
    }

    void testAttachedMessages()
    {
        auto message = parseFixture("forwarded.eml");
        QVERIFY(message);
        const auto parts = message->contents();
        QCOMPARE(parts.size(), 3);
        QVERIFY(!parts[0]->attachedMessage());

        auto *forwardedPart = parts[1];
        QCOMPARE(forwardedPart->mimeType(), QStringLiteral("message/rfc822"));
        // A message/rfc822 part shows its message only through attachedMessage(); contents() and
        // decodedContent() stay empty, so code that walks a whole tree has to follow both links.
        QVERIFY(forwardedPart->contents().isEmpty());
        QVERIFY(forwardedPart->decodedContent().isEmpty());
        MimeMessage *forwarded = forwardedPart->attachedMessage();
        QVERIFY(forwarded);
        QCOMPARE(forwarded->parentContent(), forwardedPart);
        // The attached message is a QObject child of its part, so it is deleted along with the
        // tree and must not be deleted or put into a smart pointer here.
        QCOMPARE(forwarded->parent(), forwardedPart);
        QCOMPARE(forwarded->date(), QDateTime({ 2024, 5, 4 }, { 18, 45 }, Qt::OffsetFromUTC, 7200));
        QCOMPARE(forwarded->header(QStringLiteral("Subject")), QStringLiteral("Your booking"));

        const auto innerParts = forwarded->contents();
        QCOMPARE(innerParts.size(), 2);
        QCOMPARE(innerParts[1]->parentContent(), forwarded);
        QCOMPARE(innerParts[1]->decodedText(), QStringLiteral("<p>Inner HTML</p>"));
        // Nearest first: the attached message's own Subject, then on up to the outer message.
        QCOMPARE(innerParts[1]->findHeader(QStringLiteral("Subject")), QStringLiteral("Your booking"));
        QCOMPARE(innerParts[1]->findHeader(QStringLiteral("X-Outer-Only")), QStringLiteral("outer value"));
        QCOMPARE(forwarded->findHeader(QStringLiteral("Content-Disposition")), QStringLiteral("inline"));

        MimeMessage *undated = parts[2]->attachedMessage();
        QVERIFY(undated);
        QVERIFY(!undated->hasContentType());
        QVERIFY(!undated->date().isValid());
        // findHeader() reaches the Date of the outer message, yet date() above stays invalid: it
        // does not search the parents, so an attached message does not take on the date of the
        // mail around it.
        QCOMPARE(undated->findHeader(QStringLiteral("Date")), QStringLiteral("Fri, 10 May 2024 12:00:00 +0200"));
        QCOMPARE(undated->decodedText(), QStringLiteral("No date here."));
    }

    void testEncodedWordsAndCharsets()
    {
        auto message = parseFixture("latin1.eml");
        QVERIFY(message);
        QCOMPARE(message->header(QStringLiteral("Subject")), QStringLiteral("Buchungsbestätigung für Zürich"));
        QCOMPARE(message->header(QStringLiteral("From")), QStringLiteral("Jörg Müller <joerg@example.com>"));
        // Transfer decoding leaves the charset alone: each special letter is still one byte, such
        // as FC for ü. The literal is split after DF because the e that follows is a hex digit and
        // would be read as part of the escape.
        QCOMPARE(message->decodedContent(),
            QByteArray("Gr\xFC\xDF"
                       "e aus K\xF6ln, Stra\xDF"
                       "e 5 und weiter.\n"));
        QCOMPARE(message->decodedText(), QStringLiteral("Grüße aus Köln, Straße 5 und weiter.\n"));
    }

    void testMailboxSeparatorLine()
    {
        auto message = parseFixture("mbox.eml");
        QVERIFY(message);
        QCOMPARE(message->header(QStringLiteral("Subject")), QStringLiteral("First in mailbox"));
        QCOMPARE(message->date(), QDateTime({ 2024, 5, 13 }, { 8, 0 }, Qt::OffsetFromUTC, 7200));
        // The next separator line, with the line end before it, ends the first message.
        QCOMPARE(message->decodedText(), QStringLiteral("First body"));
    }

    void testCrlfLineEnds_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::newRow("plain") << QByteArray("plain.eml");
        QTest::newRow("forwarded") << QByteArray("forwarded.eml");
        QTest::newRow("latin1") << QByteArray("latin1.eml");
        QTest::newRow("mbox") << QByteArray("mbox.eml");
    }
    void testCrlfLineEnds()
    {
        QFETCH(QByteArray, fixture);
        // The fixtures have to be stored with LF line ends, as the replacement below would turn a
        // CRLF into CR CR LF.
        QByteArray data = readFixture(fixture.constData());
        QVERIFY(!data.isEmpty());
        std::unique_ptr<MimeMessage> lf(MimeMessage::fromData(data));
        // replace() changes data in place, so the LF version has to be parsed before it.
        std::unique_ptr<MimeMessage> crlf(MimeMessage::fromData(data.replace("\n", "\r\n")));
        QVERIFY(lf);
        QVERIFY(crlf);
        QCOMPARE(crlf->header(QStringLiteral("Subject")), lf->header(QStringLiteral("Subject")));
        QCOMPARE(crlf->date(), lf->date());
        QCOMPARE(crlf->mimeType(), lf->mimeType());
        // The text of plain.eml has line ends inside it, so equality here means that a CRLF
        // becomes a single LF in decoded text.
        QCOMPARE(crlf->decodedText(), lf->decodedText());
        QCOMPARE(crlf->contents().size(), lf->contents().size());
        for (int i = 0; i < lf->contents().size(); ++i) {
            QCOMPARE(crlf->contents()[i]->decodedContent(), lf->contents()[i]->decodedContent());
        }
    }

    void testMissingContentType()
    {
        auto message = parseFixture("nocontenttype.eml");
        QVERIFY(message);
        QVERIFY(!message->hasContentType());
        // A missing header is reported as such: the content type stays null instead of taking
        // MIME's default of text/plain, and isText() is false. The text can still be decoded, so
        // isText() does not tell whether decodedText() gives a result.
        QVERIFY(message->contentType().isNull());
        QVERIFY(!message->contentType().isText());
        QVERIFY(message->mimeType().isEmpty());
        QCOMPARE(message->decodedText(), QStringLiteral("Body without a Content-Type header.\n"));

        auto multipart = parseFixture("nocontenttype-part.eml");
        QVERIFY(multipart);
        const auto parts = multipart->contents();
        QCOMPARE(parts.size(), 2);
        QVERIFY(!parts[0]->hasContentType());
        QCOMPARE(parts[0]->decodedText(), QStringLiteral("Part without any header"));
        QVERIFY(parts[1]->hasContentType());
    }

    void testCharsetFallback_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("undeclared UTF-8") << QByteArray("text/plain") << QByteArray("Z\xC3\xBCrich") << QStringLiteral("Zürich");
        // The bytes above 7F contradict the declared charset; as C3 BC is valid UTF-8, they are
        // read as that.
        QTest::newRow("ASCII declared, UTF-8 sent")
            << QByteArray("text/plain; charset=us-ascii") << QByteArray("Z\xC3\xBCrich") << QStringLiteral("Zürich");
        // FC is not valid UTF-8 here, so the text is read as windows-1252, in which 80 is the euro
        // sign; Latin-1 would give a control character there.
        QTest::newRow("undeclared 8-bit") << QByteArray("text/plain") << QByteArray("Z\xFCrich \x80")
                                          << QStringLiteral("Zürich €");
        QTest::newRow("unknown charset") << QByteArray("text/plain; charset=x-unknown") << QByteArray("Z\xC3\xBCrich")
                                         << QStringLiteral("Zürich");
        QTest::newRow("windows-1252") << QByteArray("text/plain; charset=windows-1252") << QByteArray("\x80 5")
                                      << QStringLiteral("€ 5");
        // The length is given because the first byte is zero; without it the array would be empty.
        // 00 5A is Z and 00 FC is ü.
        QTest::newRow("UTF-16") << QByteArray("text/plain; charset=utf-16be") << QByteArray("\0Z\0\xFC", 4)
                                << QStringLiteral("Zü");
    }
    void testCharsetFallback()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        const QByteArray data = "Subject: charset\nContent-Type: " + contentType + "\nContent-Transfer-Encoding: 8bit\n\n" + body;
        std::unique_ptr<MimeMessage> message(MimeMessage::fromData(data));
        QVERIFY(message);
        QCOMPARE(message->decodedText(), text);
    }

    void testAttachedMessageNestingLimit()
    {
        // ignoreMessage has to come before the call that logs, and it makes the test fail when the
        // message does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nested deeper than 32 levels")));
        std::unique_ptr<MimeMessage> message(MimeMessage::fromData(nestedMessages(40)));
        QVERIFY(message);
        int depth = 0;
        const MimeContent *content = message.get();
        while (content->attachedMessage()) {
            content = content->attachedMessage();
            ++depth;
        }
        // The cast is needed because QCOMPARE wants both sides to have the same type.
        QCOMPARE(depth, int(MimeMessage::MaximumNestingDepth));
        // The outermost message is level 0, so 32 steps lead to level 32; what lies deeper is
        // dropped.
        QCOMPARE(content->header(QStringLiteral("Subject")), QStringLiteral("level 32"));
        // The message that was cut off is not handed out as raw bytes either.
        QVERIFY(content->decodedContent().isEmpty());

        Test::MessageCapture capture;
        std::unique_ptr<MimeMessage> withinLimit(MimeMessage::fromData(nestedMessages(MimeMessage::MaximumNestingDepth)));
        QVERIFY(withinLimit);
        QVERIFY(capture.isEmpty());
    }

    // Contents beyond the budget of one message are skipped, attached messages and their parts
    // counted too; those before the limit are all there.
    void testPartLimit_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("warned");

        // Builds a multipart of equal parts: for count 2 and part x the body is --sep, x, --sep, x
        // and the closing --sep--, each on a line of its own. Headers of a part and the blank line
        // after them have to be in the part argument.
        const auto siblings = [](int count, const QByteArray &part) {
            QByteArray data = "Subject: many\r\nContent-Type: multipart/mixed; boundary=\"sep\"\r\n\r\n";
            for (int i = 0; i < count; ++i) {
                data += "--sep\r\n" + part + "\r\n";
            }
            return data + "--sep--\r\n";
        };
        const QByteArray text = "Content-Type: text/plain\r\n\r\nsome text";
        // The limit counts the contents below the message, not the message itself, so 1000 parts
        // pass without a warning.
        QTest::newRow("at the limit") << siblings(MimeMessage::MaximumPartCount, text) << int(MimeMessage::MaximumPartCount) << false;
        QTest::newRow("one more") << siblings(MimeMessage::MaximumPartCount + 1, text) << int(MimeMessage::MaximumPartCount) << true;
        // Goes far past the limit: 200,000 empty parts of 9 bytes each are about 1.8 MB, and those
        // beyond the first 1000 have to be skipped under a single warning.
        QTest::newRow("empty parts") << siblings(200'000, {}) << int(MimeMessage::MaximumPartCount) << true;
        // Nested multiparts are held back by the part limit, not by the 32 levels for attached
        // messages; as testPartLimit compares the exact list of warnings, an added nesting warning
        // would fail it.
        QTest::newRow("nested multiparts") << nestedMultiparts(5000) << int(MimeMessage::MaximumPartCount) << true;
        const QByteArray attached = "Content-Type: message/rfc822\r\n\r\n" + siblings(600, text);
        QTest::newRow("attached messages") << siblings(2, attached) << int(MimeMessage::MaximumPartCount) << true;
    }
    void testPartLimit()
    {
        QFETCH(QByteArray, data);
        Test::MessageCapture capture;
        std::unique_ptr<MimeMessage> message(MimeMessage::fromData(data));
        QVERIFY(message);
        int count = 0;
        // An explicit stack takes the place of recursion, as the tree can be very deep in the row
        // of nested multiparts.
        std::vector<const MimeContent *> pending { message.get() };
        while (!pending.empty()) {
            const MimeContent *content = pending.back();
            pending.pop_back();
            for (auto *child : content->contents()) {
                pending.push_back(child);
                ++count;
            }
            if (auto *attached = content->attachedMessage()) {
                pending.push_back(attached);
                ++count;
            }
        }
        // QTEST compares with the column by name; QFETCH would declare a second variable called
        // count.
        QTEST(count, "count");
        QFETCH(bool, warned);
        // The whole list is compared, so the warning must come once and not for each skipped part.
        // The text spells out the value of MaximumPartCount and has to change with it.
        QCOMPARE(capture.texts(), warned ? QStringList { QStringLiteral("org.norvel.trivaro: Message holds more than 1000 parts, skipping the rest") }
                                         : QStringList());
    }

    void testDecodedSizeLimit()
    {
        const QByteArray head = "Subject: large\nContent-Type: application/octet-stream\n\n";
        std::unique_ptr<MimeMessage> atLimit(MimeMessage::fromData(head + QByteArray(MimeContent::MaximumDecodedSize, 'a')));
        QVERIFY(atLimit);
        QCOMPARE(atLimit->decodedContent().size(), int(MimeContent::MaximumDecodedSize));

        std::unique_ptr<MimeMessage> overLimit(
            MimeMessage::fromData(head + QByteArray(MimeContent::MaximumDecodedSize + 1, 'a')));
        // The size is checked on decoding, not on parsing, so the message itself is still there.
        QVERIFY(overLimit);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("larger than 10000000 bytes")));
        QVERIFY(overLimit->decodedContent().isEmpty());
        // Each ignoreMessage takes one message, and decodedText() warns again after
        // decodedContent() did, so a second one is needed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("larger than 10000000 bytes")));
        QVERIFY(overLimit->decodedText().isEmpty());
    }

    void testMalformedInputIsSilent_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("unterminated multipart")
            << QByteArray("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nno end");
        QTest::newRow("multipart without boundary") << QByteArray("Content-Type: multipart/mixed\n\nbody\n");
        QTest::newRow("broken base64") << QByteArray(
            "Content-Type: image/png\nContent-Transfer-Encoding: base64\n\n!!!*** ==== AA\n");
        QTest::newRow("garbage header line") << QByteArray("Subject: x\nno colon here\n\nbody\n");
        QTest::newRow("unparsable date") << QByteArray("Date: next tuesday-ish\n\nbody\n");
        QTest::newRow("binary") << QByteArray("A:\0\xFF\xFE\n\n\0\0\0\n", 12);
        QTest::newRow("deeply nested multiparts") << nestedMultiparts(MimeMessage::MaximumPartCount);
    }
    void testMalformedInputIsSilent()
    {
        QFETCH(QByteArray, data);
        Test::MessageCapture capture;
        Test::StderrCapture errors;
        std::unique_ptr<MimeMessage> message(MimeMessage::fromData(data));
        QVERIFY(message);
        // Everything is readable; nothing is logged.
        std::vector<const MimeContent *> pending { message.get() };
        while (!pending.empty()) {
            const MimeContent *content = pending.back();
            pending.pop_back();
            // The results do not matter here; the calls run the decoders over the broken data, so
            // that whatever they log ends up in the captures.
            content->decodedContent();
            content->decodedText();
            content->fileName();
            // This is expected for the contents of every row, so a row with a valid Date header
            // cannot be added without changing it.
            QVERIFY(!content->date().isValid());
            for (auto *child : content->contents()) {
                pending.push_back(child);
            }
        }
        QCOMPARE(errors.text(), QByteArray());
        QVERIFY(capture.isEmpty());
    }

    void testReflection()
    {
        auto message = parseFixture("related.eml");
        QVERIFY(message);
        // Document nodes hold contents as variants and read them back as either type.
        const QVariant asMessage = QVariant::fromValue(message.get());
        QCOMPARE(asMessage.value<MimeContent *>(), message.get());
        QCOMPARE(asMessage.value<MimeMessage *>(), message.get());
        const QVariant asPart = QVariant::fromValue(message->contents().at(1));
        // A plain part is no message, so the conversion gives null instead of a pointer of the
        // wrong type.
        QVERIFY(!asPart.value<MimeMessage *>());
        QCOMPARE(asPart.value<MimeContent *>(), message->contents().at(1));

        QCOMPARE(message->property("mimeType").toString(), QStringLiteral("multipart/related"));
        QCOMPARE(message->contents().at(1)->property("contentId").toByteArray(), QByteArray("logo@example.com"));
        QCOMPARE(message->property("date").toDateTime(), message->date());
        QString subject;
        // The method is looked up by name at run time; invokeMethod returns false when no
        // invokable method fits the name and the argument types.
        QVERIFY(QMetaObject::invokeMethod(
            message.get(), "header", Q_RETURN_ARG(QString, subject), Q_ARG(QString, QStringLiteral("Subject"))));
        QCOMPARE(subject, QStringLiteral("Related"));

        const QVariant type = QVariant::fromValue(message->contentType());
        QCOMPARE(type.value<MimeContentType>().subType(), QStringLiteral("related"));
        // MimeContentType is a gadget, a value without QObject::property(), so its property is
        // read through the static meta-object from the address of the value inside the variant.
        const QMetaObject &typeMeta = MimeContentType::staticMetaObject;
        QCOMPARE(typeMeta.property(typeMeta.indexOfProperty("mimeType")).readOnGadget(type.constData()).toString(),
            QStringLiteral("multipart/related"));
    }

    void testScriptAccess()
    {
        auto message = parseFixture("forwarded.eml");
        QVERIFY(message);
        MimeMessage *forwarded = message->contents().at(1)->attachedMessage();
        QVERIFY(forwarded);
        // Declared after message, so the engine is destroyed first, while the object it wraps
        // still exists.
        QJSEngine engine;
        // The attached message belongs to its part; this keeps the engine's garbage collector from
        // deleting it.
        QQmlEngine::setObjectOwnership(forwarded, QQmlEngine::CppOwnership);
        engine.globalObject().setProperty(QStringLiteral("mail"), engine.newQObject(forwarded));
        // Joining the values lets one comparison cover them all. getUTCHours() does not depend on
        // the time zone of the machine: 18:45 at +02:00 is 16:45 UTC, hence the 16 below.
        const QJSValue result = engine.evaluate(QStringLiteral(
            "[mail.mimeType, mail.header('Subject'), mail.findHeader('X-Outer-Only'), mail.date.getUTCHours()].join('|')"));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.toString(), QStringLiteral("multipart/alternative|Your booking|outer value|16"));
    }
};

QTEST_GUILESS_MAIN(MimeMessageTest)

#include "mimemessagetest.moc"
