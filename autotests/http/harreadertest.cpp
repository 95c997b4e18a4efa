/*
 * Checks how HttpResponse objects come about: by default construction, from a network reply, and
 * from a HAR archive through HarReader. A fake reply with a fixed body takes the place of the
 * network, and small archives are built around single entries so that a row shows only the member
 * it is about. The rows also fix how lenient the reader is: unusable members leave their fields at
 * the defaults, entries that are no objects are skipped, and only JSON that cannot be parsed
 * causes a warning.
 */
#include "http/harreader_p.h"
#include "http/httpresponse.h"

#include "support/jsonfixture.h"
#include "support/sharing.h"
#include "support/testdata.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

using namespace Trivaro;

// A reply that has received @p body for @p url.
class FinishedReply : public QNetworkReply
{
public:
    // The device has to be open before anything can be read from it, and a reply is not finished
    // until it is told so. No signals are emitted; the reply is complete from the start.
    FinishedReply(const QUrl &url, const QByteArray &body)
        : m_body(body)
    {
        setUrl(url);
        open(QIODevice::ReadOnly);
        setFinished(true);
    }

    // Pure virtual in QNetworkReply; with no transfer running there is nothing to stop.
    void abort() override { }
    bool isSequential() const override { return true; }
    // The base class adds what QIODevice has already moved into its own buffer. Those bytes are
    // counted in m_read, so without the sum they would seem to be gone.
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QNetworkReply::bytesAvailable(); }

protected:
    // Hands out the body piece by piece: with 19 bytes and a maxSize of 8 the calls return 8, 8, 3
    // and then 0.
    qint64 readData(char *data, qint64 maxSize) override
    {
        // std::min needs both arguments to have the same type, hence the cast.
        const qint64 count = std::min(maxSize, qint64(m_body.size() - m_read));
        std::copy_n(m_body.constData() + m_read, count, data);
        m_read += int(count);
        return count;
    }

private:
    QByteArray m_body;
    int m_read = 0;
};

// Wraps the entries in the two outer objects the reader goes through, "log" and "entries", and
// leaves out the other members.
static QByteArray archiveOf(const QJsonArray &entries)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("log"), QJsonObject { { QStringLiteral("entries"), entries } } } }).toJson();
}

class HarReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testDefaultResponse()
    {
        const HttpResponse response;
        QVERIFY(response.url().isEmpty());
        QVERIFY(response.content().isNull());
        QVERIFY(!response.requestDateTime().isValid());

        const QVariant variant = response;
        QCOMPARE(variant.userType(), qMetaTypeId<HttpResponse>());
        // Putting a response into a QVariant and taking it out again shares its data instead of
        // copying it.
        QVERIFY(Test::sharesData(variant.value<HttpResponse>(), response));
    }

    void testFromNetworkReply()
    {
        FinishedReply reply(QUrl(QStringLiteral("https://example.com/booking")), QByteArray("<html>booked</html>"));
        // The exact time of the response cannot be known here, so it is bracketed by one reading
        // of the clock before and one after.
        const auto before = QDateTime::currentDateTime();
        const auto response = HttpResponse::fromNetworkReply(&reply);
        QCOMPARE(response.url(), QUrl(QStringLiteral("https://example.com/booking")));
        QCOMPARE(response.content(), QByteArray("<html>booked</html>"));
        QVERIFY(response.requestDateTime() >= before);
        QVERIFY(response.requestDateTime() <= QDateTime::currentDateTime());
        // The reply has been read.
        QCOMPARE(reply.bytesAvailable(), qint64(0));

        // A null reply is allowed and gives an empty response.
        QVERIFY(HttpResponse::fromNetworkReply(nullptr).url().isEmpty());
    }

    void testArchive()
    {
        const auto responses = HarReader::readResponses(Test::testData("http/three-entries.har"));
        QCOMPARE(responses.size(), 3);
        QCOMPARE(responses[0].url(), QUrl(QStringLiteral("https://booking.example.com/confirmation?id=1187")));
        QVERIFY(responses[0].content().startsWith("<html><head><title>Confirmation</title>"));
        // The offset is 3600 seconds, so this is 09:15:30.250 in UTC.
        QCOMPARE(responses[0].requestDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 15, 30, 250), Qt::OffsetFromUTC, 3600));
        QVERIFY(responses[1].content().startsWith("{\"@context\": \"http://schema.org\", \"@type\": \"TrainReservation\""));
        QCOMPARE(responses[1].requestDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 16, 2), Qt::UTC));
        QCOMPARE(responses[2].content(), QByteArray("Please arrive ten minutes early."));
        // 134875 ms are 2 min 14.875 s, which puts the third request at 09:17:45.125 UTC. The
        // difference does not depend on the offsets the times are written with.
        QCOMPARE(responses[2].requestDateTime().toMSecsSinceEpoch() - responses[0].requestDateTime().toMSecsSinceEpoch(), qint64(134875));
    }

    // A row fills in one member of the entry, or several wrong ones; the other columns hold the
    // defaults expected for what is absent.
    void testEntry_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QDateTime>("requestDateTime");

        const auto withContent = [](const char *content) {
            return QJsonObject { { QStringLiteral("response"), QJsonObject { { QStringLiteral("content"), Test::jsonObject(content) } } } };
        };
        QTest::newRow("Base64") << withContent("{'text': 'SGVsbG8sIHdvcmxk', 'encoding': 'base64'}") << QUrl() << QByteArray("Hello, world")
                                << QDateTime();
        QTest::newRow("other encoding, as text") << withContent("{'text': 'a=3Db', 'encoding': 'quoted-printable'}") << QUrl()
                                                 << QByteArray("a=3Db") << QDateTime();
        // The encoding name is matched exactly: in capitals it is not recognized, and the text is
        // kept undecoded.
        QTest::newRow("Base64 in capitals, as text") << withContent("{'text': 'SGVsbG8=', 'encoding': 'BASE64'}") << QUrl()
                                                     << QByteArray("SGVsbG8=") << QDateTime();
        // The doubled backslash leaves the escape to the JSON parser. The content is bytes, so "ü"
        // ends up as C3 BC.
        QTest::newRow("text as UTF-8") << withContent("{'text': 'M\\u00fcnchen'}") << QUrl() << QByteArray("M\xc3\xbcnchen") << QDateTime();
        QTest::newRow("lenient URL") << Test::jsonObject("{'request': {'url': 'https://example.com/a b?q=1'}}")
                                     << QUrl(QStringLiteral("https://example.com/a%20b?q=1")) << QByteArray() << QDateTime();
        QTest::newRow("start without milliseconds") << Test::jsonObject("{'startedDateTime': '2024-03-01T10:15:30+01:00'}") << QUrl()
                                                    << QByteArray() << QDateTime(QDate(2024, 3, 1), QTime(10, 15, 30), Qt::OffsetFromUTC, 3600);
        QTest::newRow("start not a date") << Test::jsonObject("{'startedDateTime': 'yesterday'}") << QUrl() << QByteArray() << QDateTime();
        // Values of the wrong type count as absent; the entry still yields a response.
        QTest::newRow("members of the wrong type") << Test::jsonObject("{'request': 'x', 'response': {'content': [1]}, 'startedDateTime': 7}")
                                                   << QUrl() << QByteArray() << QDateTime();
    }
    void testEntry()
    {
        QFETCH(QJsonObject, entry);
        const auto responses = HarReader::readResponses(archiveOf({ entry }));
        // Checked before the element access below, which needs one response to exist.
        QCOMPARE(responses.size(), 1);
        QTEST(responses[0].url(), "url");
        QTEST(responses[0].content(), "content");
        QTEST(responses[0].requestDateTime(), "requestDateTime");
    }

    void testEntries_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("count");
        // Of the five entries only the two empty objects count.
        QTest::newRow("entries that are no objects") << archiveOf(Test::jsonArray("[1, {}, 'x', [], {}]")) << 2;
        QTest::newRow("no entries") << QByteArray("{\"log\": {}}") << 0;
        QTest::newRow("entries not an array") << QByteArray("{\"log\": {\"entries\": {}}}") << 0;
        QTest::newRow("top-level array") << QByteArray("[{\"log\": {\"entries\": [{}]}}]") << 0;
    }
    void testEntries()
    {
        QFETCH(QByteArray, data);
        QTEST(int(HarReader::readResponses(data).size()), "count");
    }

    void testMalformed()
    {
        // Announced before the call that logs it; the test also fails if the message does not
        // appear. The closing brace after the stray comma is at index 12, and the offset reported
        // is the one just past it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to parse HAR archive: .* at offset 13$")));
        QVERIFY(HarReader::readResponses("{\"log\": {}, }").isEmpty());
    }
};

QTEST_GUILESS_MAIN(HarReaderTest)

#include "harreadertest.moc"
