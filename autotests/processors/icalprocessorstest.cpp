/*
 * Runs iCalendar data through the engine and the node factory and checks nodes, results and
 * filters. The data becomes a calendar root node and its events become child nodes. Results come
 * from reservations stored in an event, from structured data below it or from a script extractor;
 * an event with none of these is plain and needs KeepPlainCalendarEvents to be reported.
 * initTestCase() loads the test extractors before the cases run. Cases that look at the node tree
 * keep an engine of their own.
 */
#include "datatypes/event.h"
#include "datatypes/place.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorengine.h"
#include "engine/extractorfilter.h"
#include "engine/extractorrepository.h"
#include "jsonld/jsonlddocument.h"
#include "platform/calendar/calendar.h"

#include "support/jsonfixture.h"
#include "support/messagecapture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

using namespace Trivaro;

static QByteArray readFixture(const char *name)
{
    QFile file(QStringLiteral(TRIVARO_TEST_DATA_DIR "/calendar/") + QLatin1String(name));
    if (!file.open(QFile::ReadOnly)) {
        // Ends the whole program, so that a missing file cannot pass for an empty calendar. The
        // QTest check macros do not fit here, as they return without a value.
        qFatal("missing fixture %s", name);
    }
    return file.readAll();
}

// Uses a new engine for each call, so nothing carries over between calls with different hints. The
// engine is gone on return, and the node tree with it.
static QJsonArray extract(const QByteArray &data, ExtractorEngine::Hints hints = {})
{
    ExtractorEngine engine;
    engine.setHints(hints);
    engine.setData(data, u"calendar.ics");
    return engine.extract();
}

// Keeps the order of the results and gives an empty string for one without a type, so comparing
// the list checks their number as well.
static QStringList types(const QJsonArray &results)
{
    QStringList result;
    for (const auto &value : results) {
        result.push_back(value.toObject().value(QLatin1String("@type")).toString());
    }
    return result;
}

// A result that does not convert to an Event gives a default-constructed one, so the caller's
// checks on its properties fail rather than crash.
static Event eventAt(const QJsonArray &results, int index)
{
    return JsonLdDocument::fromJsonSingular(results.at(index).toObject()).value<Event>();
}

class IcalProcessorsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ExtractorRepository repository;
        // The path is set before reload(), so that the reload covers the test's own extractors.
        repository.setAdditionalSearchPaths({ QStringLiteral(TRIVARO_TEST_DATA_DIR "/calendar/extractors") });
        repository.reload();
    }

    void testCanHandle_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("canHandle");

        QTest::newRow("calendar") << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n") << QString() << true;
        QTest::newRow("after white space") << QByteArray(" \r\n\tBEGIN:VCALENDAR\r\n") << QString() << true;
        // The 15 characters of the marker are not enough by themselves; the rows above accept the
        // same marker with a line end after it.
        QTest::newRow("marker alone") << QByteArray("BEGIN:VCALENDAR") << QString() << false;
        QTest::newRow("lower case") << QByteArray("begin:vcalendar\r\n") << QString() << false;
        // Here the name is enough, and its case does not matter, whereas the marker in the data is
        // case-sensitive.
        QTest::newRow("ics name") << QByteArray("anything") << QStringLiteral("invite.ICS") << true;
        QTest::newRow("ical name") << QByteArray("anything") << QStringLiteral("invite.iCal") << true;
        QTest::newRow("other") << QByteArray("BEGIN:VCARD\r\n") << QStringLiteral("card.vcf") << false;
    }

    void testCanHandle()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        ExtractorDocumentNodeFactory factory;
        // The node serves only to reach the calendar processor. Its calendar is null, which does
        // not matter because canHandle() is given the data and name of the row.
        const auto node = factory.createNode(QVariant::fromValue(Calendar::Ptr()), u"text/calendar");
        QVERIFY(node.processor());
        QTEST(node.processor()->canHandle(data, fileName), "canHandle");
    }

    void testThreeEvents()
    {
        ExtractorEngine engine;
        engine.setData(readFixture("mixed.ics"));
        // No hint is set, so no event is reported, but the node tree checked below is built all
        // the same.
        QVERIFY(engine.extract().isEmpty());
        const auto root = engine.rootDocumentNode();
        QCOMPARE(root.mimeType(), QStringLiteral("text/calendar"));
        const auto calendar = root.content().value<Calendar::Ptr>();
        QVERIFY(calendar);
        QCOMPARE(calendar->productId(), QStringLiteral("-//Example Corp.//Mixed Fixture//EN"));
        // The calendar as a whole has the system's time zone, while its concert is set in
        // Europe/Berlin, as testPlainEventsKept() shows.
        QCOMPARE(calendar->timeZone(), QTimeZone::systemTimeZone());
        const auto children = root.childNodes();
        QCOMPARE(children.size(), 3);
        for (int i = 0; i < children.size(); ++i) {
            QCOMPARE(children[i].mimeType(), QStringLiteral("internal/event"));
            // Compares pointers: the child nodes hold the calendar's own event objects, in the
            // same order, not copies.
            QCOMPARE(children[i].content().value<CalendarEvent::Ptr>(), calendar->events().at(i));
        }
    }

    void testPlainEventsKept()
    {
        const auto results = extract(readFixture("mixed.ics"), ExtractorEngine::KeepPlainCalendarEvents);
        // The weekly meeting recurs: it is no booking.
        QCOMPARE(types(results), (QStringList { QStringLiteral("Event"), QStringLiteral("Event") }));

        const auto concert = eventAt(results, 0);
        QCOMPARE(concert.name(), QStringLiteral("Concert in the park"));
        QCOMPARE(concert.description(), QStringLiteral("Bring a blanket, and something to drink."));
        QCOMPARE(concert.url(), QUrl(QStringLiteral("https://example.com/concert")));
        // Compared as an instant: 20:00 in Berlin is 18:00 UTC on this date, as summer time is in
        // force.
        QCOMPARE(concert.startDate(), QDateTime({ 2024, 5, 10 }, { 20, 0 }, QTimeZone("Europe/Berlin")));
        QCOMPARE(concert.endDate(), QDateTime({ 2024, 5, 10 }, { 22, 30 }, QTimeZone("Europe/Berlin")));
        const auto place = concert.location().value<Place>();
        QCOMPARE(place.name(), QStringLiteral("Stadtpark, Hamburg"));
        QCOMPARE(place.geo(), GeoCoordinates(53.5958f, 10.0256f));

        // All day: from the first second of the first day to the last second of the last.
        const auto holiday = eventAt(results, 1);
        QCOMPARE(holiday.startDate(), QDateTime({ 2024, 5, 1 }, { 0, 0, 0 }));
        QCOMPARE(holiday.endDate(), QDateTime({ 2024, 5, 2 }, { 23, 59, 59 }));
        QVERIFY(!holiday.location().value<Place>().geo().isValid());
    }

    void testStoredReservations_data()
    {
        // Passed as int, so the flags type needs no metatype declaration to serve as a column.
        QTest::addColumn<int>("hints");
        QTest::newRow("default") << 0;
        QTest::newRow("keeping plain events") << int(ExtractorEngine::KeepPlainCalendarEvents);
    }

    void testStoredReservations()
    {
        QFETCH(int, hints);
        const auto results = extract(readFixture("stored.ics"), ExtractorEngine::Hints(hints));
        // The same in both rows: an event that holds stored reservations is not reported a second
        // time as a plain one.
        QCOMPARE(types(results), (QStringList { QStringLiteral("FlightReservation"), QStringLiteral("FlightReservation") }));
        QCOMPARE(results.at(1).toObject().value(QLatin1String("underName")).toObject().value(QLatin1String("name")).toString(),
            QStringLiteral("Second, Passenger"));
    }

    void testStoredTextNotAnArray()
    {
        // Not an array: nothing stored, so the event counts as a plain one.
        const QByteArray data = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART:20240510T080000Z\r\n"
                                "SUMMARY:Broken store\r\nX-NORVEL-TRIVARO-RESERVATION:{\"@type\":\"Flight\"}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        QVERIFY(extract(data).isEmpty());
        QCOMPARE(types(extract(data, ExtractorEngine::KeepPlainCalendarEvents)), QStringList { QStringLiteral("Event") });
    }

    void testScriptExtractor()
    {
        ExtractorEngine engine;
        engine.setData(readFixture("scripted.ics"));
        const auto results = engine.extract();
        // An Event comes through without KeepPlainCalendarEvents because it is the result of the
        // script, not a plain event.
        QCOMPARE(types(results), QStringList { QStringLiteral("Event") });
        const auto event = eventAt(results, 0);
        QCOMPARE(event.name(), QStringLiteral("Scripted concert at Open-air stage"));
        QCOMPARE(event.description(), QStringLiteral("timed"));
        QCOMPARE(event.url(), QUrl(QStringLiteral("https://example.com/scripted")));
        QCOMPARE(engine.usedCustomExtractor(), QStringLiteral("calendar-event"));
    }

    void testStructuredData()
    {
        ExtractorEngine engine;
        engine.setHints(ExtractorEngine::KeepPlainCalendarEvents);
        engine.setData(readFixture("structured.ics"));
        const auto results = engine.extract();
        // The hint is set, yet no plain Event stands beside the reservation: what the structured
        // data gives takes its place.
        QCOMPARE(types(results), QStringList { QStringLiteral("EventReservation") });
        QCOMPARE(results.at(0).toObject().value(QLatin1String("reservationNumber")).toString(), QStringLiteral("TIX-42"));
        const auto event = engine.rootDocumentNode().childNodes().constFirst();
        QCOMPARE(event.childNodes().size(), 1);
        QCOMPARE(event.childNodes().constFirst().mimeType(), QStringLiteral("application/ld+json"));
    }

    void testFilterFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");

        QTest::newRow("summary") << QStringLiteral("summary") << QStringLiteral("^Concert") << true;
        QTest::newRow("location") << QStringLiteral("location") << QStringLiteral("Hamburg$") << true;
        QTest::newRow("uid") << QStringLiteral("uid") << QStringLiteral("@example\\.com") << true;
        QTest::newRow("no match") << QStringLiteral("summary") << QStringLiteral("^Holiday") << false;
        // The pattern matches any text that is not empty, so the mismatch has to come from the
        // unknown field.
        QTest::newRow("unknown field") << QStringLiteral("organizer") << QStringLiteral(".") << false;
    }

    void testFilterFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, pattern);

        ExtractorEngine engine;
        engine.setData(readFixture("mixed.ics"));
        // Called for its effect on the tree: the event nodes are needed below, the results are
        // not.
        engine.extract();
        const auto concert = engine.rootDocumentNode().childNodes().constFirst();
        ExtractorFilter filter;
        filter.setMimeType(QStringLiteral("internal/event"));
        filter.setFieldName(field);
        filter.setPattern(pattern);
        QTEST(concert.processor()->matches(filter, concert), "matches");
    }

    void testUnparsable()
    {
        // The expected message is a debug one. ignoreMessage() fails the test if it does not come,
        // so debug output has to be on.
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        QTest::ignoreMessage(QtDebugMsg, "Failed to parse iCal content.");
        ExtractorDocumentNodeFactory factory;
        const auto node = factory.createNode(QByteArray("BEGIN:VCALENDAR-ish, but no calendar"), {}, u"text/calendar");
        // Reset before the check, since a failing QVERIFY returns at once and would leave the
        // rules in force for later tests.
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(node.isNull());
    }

    void testEventLimit()
    {
        auto calendar = Calendar::Ptr::create(QTimeZone::utc());
        // One event above the limit: 10,001 go in, 10,000 child nodes come out, and the warning
        // names both numbers.
        for (int i = 0; i < 10'001; ++i) {
            calendar->addEvent(CalendarEvent::Ptr::create());
        }
        ExtractorDocumentNodeFactory factory;
        auto node = factory.createNode(QVariant::fromValue(calendar), u"text/calendar");
        QTest::ignoreMessage(QtWarningMsg, "Calendar holds 10001 events, extracting the first 10000");
        // A null engine will do here, as the child nodes are made without one.
        node.processor()->expand(node, nullptr);
        QCOMPARE(node.childNodes().size(), 10'000);
    }
};

QTEST_GUILESS_MAIN(IcalProcessorsTest)

#include "icalprocessorstest.moc"
