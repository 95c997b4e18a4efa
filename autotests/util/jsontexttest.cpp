/*
 * Checks that the JSON string writers produce literals which Qt's own parser reads back as the
 * same text. One writer takes UTF-16 text and the other raw UTF-8 bytes; both append to a
 * std::string, which is then wrapped in a small object and parsed. For bytes, the expected value
 * is what QString::fromUtf8 makes of them, so malformed input is held to Qt's decoding. Fixed rows
 * cover single edge cases, seeded random loops cover combinations, and the UTF-8 check is compared
 * with a decode and re-encode.
 */
#include "util/jsontext_p.h"
#include "util/utf8validation_p.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace Trivaro;

namespace {

// What Qt's parser reads back from the string written as a member value.
QJsonValue readBack(const std::string &jsonString)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString("{\"k\":" + jsonString + '}'), &error);
    // A parse failure gives Undefined, which differs from every string value, the empty one
    // included, so broken output cannot pass as empty text.
    return error.error == QJsonParseError::NoError ? document.object().value(QLatin1String("k")) : QJsonValue(QJsonValue::Undefined);
}

}

class JsonTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("plain") << QStringLiteral("Booking QX7ZP");
        QTest::newRow("quotes and backslashes") << QStringLiteral("\"a\\b\"\\");
        // JSON requires 0x01 and 0x1f to be escaped but lets 0x7f stand as it is; the round trip
        // accepts either spelling.
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc\rd") + QChar(1) + QChar(0x1f) + QChar(0x7f);
        QTest::newRow("Latin-1 and BMP") << QStringLiteral("M\u00fcller \u00a0\u20ac \u2028 \ufeff");
        QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600 x");
        QTest::newRow("noncharacters") << QStringLiteral("\uffff\ufffe\ufdd0");
    }
    void testStrings()
    {
        QFETCH(QString, text);
        std::string json;
        JsonText::appendString(json, text);
        QCOMPARE(readBack(json), QJsonValue(text));
        const QByteArray utf8 = text.toUtf8();
        // Both writers append, so the buffer has to be emptied between them.
        json.clear();
        JsonText::appendUtf8String(json, std::string_view(utf8.constData(), size_t(utf8.size())));
        QCOMPARE(readBack(json), QJsonValue(QString::fromUtf8(utf8)));
    }

    // Bytes as they come: malformed UTF-8 and a byte-order mark read as Qt's decoder reads them.
    void testUtf8AsQtDecodes_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        // The decoder drops a leading mark, so this reads as "x", while the same three bytes after
        // the x in the next row stay as U+FEFF.
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfx");
        QTest::newRow("byte-order mark later") << QByteArray("x\xef\xbb\xbf");
        QTest::newRow("cut short") << QByteArray("ab\xc3");
        QTest::newRow("lone continuation") << QByteArray("a\x80z");
        // Two bytes that would decode to 0x2F, a slash, which UTF-8 allows only as one byte.
        QTest::newRow("overlong") << QByteArray("\xc0\xaf");
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80");
        // These bits would spell 0x110000, one past the last code point.
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
    }
    void testUtf8AsQtDecodes()
    {
        QFETCH(QByteArray, utf8);
        std::string json;
        JsonText::appendUtf8String(json, std::string_view(utf8.constData(), size_t(utf8.size())));
        QCOMPARE(readBack(json), QJsonValue(QString::fromUtf8(utf8)));
    }

    // Random texts from the characters that need care, against Qt's own reading.
    void testGeneratedStrings()
    {
        // The fixed seed makes each run draw the same texts, so a failure can be repeated.
        QRandomGenerator random(41);
        const char16_t pool[] = { u'a', u' ', u'"', u'\\', u'/', 0x01, 0x1f, 0x7f, 0x80, 0xa0, 0xe9, 0x2028, 0xfeff, 0xffff };
        for (int i = 0; i < 3000; ++i) {
            QString text;
            const int length = random.bounded(12);
            for (int j = 0; j < length; ++j) {
                if (random.bounded(8) == 0) {
                    text += QStringLiteral("\U0001F680");
                } else {
                    text += QChar(pool[random.bounded(int(std::size(pool)))]);
                }
            }
            std::string json;
            JsonText::appendString(json, text);
            QCOMPARE(readBack(json), QJsonValue(text));

            QByteArray bytes = text.toUtf8();
            if (random.bounded(4) == 0 && !bytes.isEmpty()) {
                // The new byte lies in 0x80 to 0xff, so it can cut a sequence short or start one
                // that has no proper end.
                bytes[random.bounded(bytes.size())] = char(0x80 + random.bounded(0x80));
            }
            json.clear();
            JsonText::appendUtf8String(json, std::string_view(bytes.constData(), size_t(bytes.size())));
            QCOMPARE(readBack(json), QJsonValue(QString::fromUtf8(bytes)));
        }
    }

    // The in-place check against a round trip through Qt's decoder, which replaces what is
    // malformed; the eight-byte steps are crossed at every offset.
    void testUtf8Validation()
    {
        QRandomGenerator random(7);
        // Validity belongs to the joined bytes, not to the pieces: "\xc3" followed by "\x80" makes
        // a valid U+00C0.
        const char *pieces[] = { "a", "abcdefgh", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc0\xaf", "\xed\xa0\x80",
            "\xf4\x90\x80\x80", "\x80", "\xc3", "\xef\xbf\xbf", "\xf8\x88\x80\x80\x80" };
        for (int i = 0; i < 5000; ++i) {
            QByteArray bytes;
            const int count = random.bounded(10);
            for (int j = 0; j < count; ++j) {
                bytes += pieces[random.bounded(int(std::size(pieces)))];
            }
            // A malformed part decodes to U+FFFD and comes back as EF BF BD, so the bytes no
            // longer match.
            const bool roundTrips = QString::fromUtf8(bytes).toUtf8() == bytes && !bytes.startsWith("\xef\xbb\xbf");
            QCOMPARE(Utf8::isValid(bytes.constData(), bytes.size()), roundTrips);
        }
    }
};

QTEST_GUILESS_MAIN(JsonTextTest)
#include "jsontexttest.moc"
