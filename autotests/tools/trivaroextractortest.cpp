/*
 * Runs the extractor program as a child process and compares its exit code, standard output and
 * standard error with what is expected. Documents come from data files, from optional corpora, or
 * are built on the spot as JSON, HTML, PDF or PNG. They reach the program through runExtractor(),
 * as a path argument or on standard input, and the helpers then reduce the JSON it prints to short
 * strings, lists or values at a path. Functions ending in _data fill the table of rows for the
 * test of the same name. The tests share no state, so they can run singly and in different orders.
 */
#include "engine/extractorcapabilities.h"
#include "support/barcodewriter.h"
#include "support/bcbpbuilder.h"
#include "support/jsonfixture.h"
#include "support/mimedatabase.h"
#include "support/pdfwriter.h"
#include "support/pngwriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Trivaro;

namespace {
// What one run of the program left behind. A default-constructed Run stands for a run that did not
// end normally.
struct Run
{
    // Stays -1 when the program did not start, crashed or ran out of time. The tests expect 0, 1
    // or 2, so such a run fails at the exit code comparison.
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Starts the program, feeds it the input, waits for its end and collects both output channels. The
// call blocks, for at most 30 seconds until the start and 60 more until the end. With no input
// given, the program finds its standard input empty and closed.
Run runExtractor(const QStringList &arguments, const QByteArray &input = {},
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // The arguments go to the program as a list, with no shell between, so file names with spaces
    // and empty option values arrive as they are.
    process.start(QStringLiteral(TRIVARO_EXTRACTOR_PROGRAM), arguments);
    if (!process.waitForStarted(30000)) {
        return {};
    }
    // write() only queues the data; it is sent while waitForFinished() handles the pipes.
    process.write(input);
    // Closes the pipe once the queued data is out. Without the end of input, a program that reads
    // standard input to its end would wait until the time limit.
    process.closeWriteChannel();
    // Covers a timeout as well as a crash. Output gathered so far is dropped in both cases, so a
    // partial result cannot be taken for a complete one.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        return {};
    }
    // QProcess keeps the two channels apart by default, so messages on standard error do not get
    // into the JSON. The order of the values must follow the members of Run.
    return { process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError() };
}

QString dataFile(const char *name)
{
    return QStringLiteral(TRIVARO_TEST_DATA_DIR "/tools/") + QLatin1String(name);
}

// A file that cannot be opened gives the same empty array as an empty file. Tests for which this
// matters check for emptiness before they run the program.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

// The samples may not be installed. Tests that cannot do without them look for this directory
// first and skip.
QString ticketSamplesDir()
{
    return QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples");
}

// The host's MIME database for the program, which guesses the type of data that no processor
// claims, such as images: the tests otherwise run without one.
QProcessEnvironment environmentWithMimeDatabase()
{
    auto environment = QProcessEnvironment::systemEnvironment();
    // Replaces an inherited value in this copy of the environment; the test process itself keeps
    // its own. The tests that depend on it skip when systemMimeDataDirectory() is empty.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), Test::systemMimeDataDirectory());
    return environment;
}

// A page with nothing on it but the image, so whatever the program finds must come from the code
// and not from page text.
QByteArray pdfWithImage(const QImage &image)
{
    Test::PdfWriter writer;
    Test::PdfWriter::Page page;
    // The key is the resource name that the content stream draws with "/Code Do"; the two must
    // agree or the page stays blank.
    page.images[QByteArrayLiteral("Code")] = writer.addImage(Test::PdfWriter::greyImage(image));
    // An image fills the unit square, and the matrix scales it to 200 by 200 points with its lower
    // left corner at (50, 400). The q and Q around it save and restore the graphics state.
    page.content = "q 200 0 0 200 50 400 cm /Code Do Q\n";
    writer.addPage(page);
    return writer.toByteArray();
}

// What a ticket comes out as: the kind, the booking reference or ticket number, and validity:
// a reservation's journey day and stations, a ticket's period.
QString ticketSummary(const QJsonObject &result)
{
    if (result.value(QLatin1String("@type")).toString() == QLatin1String("Ticket")) {
        // The first ten characters of an ISO date-time are its date: "2021-01-11T00:00:00" becomes
        // "2021-01-11", which gives "Ticket RPEX4F 2021-01-11".
        return QStringList{QStringLiteral("Ticket"), result.value(QLatin1String("ticketNumber")).toString(),
                           result.value(QLatin1String("validFrom")).toString().left(10)}
            .join(QLatin1Char(' '));
    }
    const auto trip = result.value(QLatin1String("reservationFor")).toObject();
    // A station that is missing, or has no name, gives an empty string. The summary then keeps its
    // four separating spaces, so the gap shows in the comparison.
    const auto station = [&trip](const char *key) {
        return trip.value(QLatin1String(key)).toObject().value(QLatin1String("name")).toString();
    };
    return QStringList{result.value(QLatin1String("@type")).toString(), result.value(QLatin1String("reservationNumber")).toString(),
                       trip.value(QLatin1String("departureDay")).toString(), station("departureStation"), station("arrivalStation")}
        .join(QLatin1Char(' '));
}

// Keeps the order of the output. Text that is no JSON array gives an empty list, which differs
// from an expected ticket.
QStringList ticketSummaries(const QByteArray &output)
{
    QStringList summaries;
    for (const auto &value : QJsonDocument::fromJson(output).array()) {
        summaries.push_back(ticketSummary(value.toObject()));
    }
    return summaries;
}

// Adds an entry for each element, an empty string where there is no number, so the size of the
// list is also the number of results.
QStringList reservationNumbers(const QByteArray &output)
{
    QStringList numbers;
    for (const auto &value : QJsonDocument::fromJson(output).array()) {
        numbers.push_back(value.toObject().value(QLatin1String("reservationNumber")).toString());
    }
    return numbers;
}

QString markupCorpus(const char *name)
{
    return QStringLiteral(TRIVARO_CORPORA_DIR "/markup/") + QLatin1String(name);
}

// The examples hold either one reservation or a list of them; wrapping the single one lets callers
// loop in both cases.
QJsonArray asArray(const QJsonValue &value)
{
    return value.isArray() ? value.toArray() : QJsonArray { value };
}

QByteArray htmlPage(const QByteArray &head, const QByteArray &body)
{
    return "<!DOCTYPE html>\n<html><head>" + head + "</head><body>" + body + "</body></html>\n";
}

// Indented, as markup is written by hand.
QByteArray jsonText(const QJsonValue &markup)
{
    // QJsonDocument takes just an array or an object at the top. A value of another kind comes out
    // as an empty object.
    return markup.isArray() ? QJsonDocument(markup.toArray()).toJson() : QJsonDocument(markup.toObject()).toJson();
}

QByteArray jsonLdScript(const QJsonValue &markup)
{
    return "<script type=\"application/ld+json\">\n" + jsonText(markup) + "</script>";
}

// The value at a dotted path such as "reservationFor.departureAirport.iataCode".
QJsonValue valueAt(const QJsonObject &object, const QString &path)
{
    // Follows the path one key at a time. A missing key gives an undefined value, whose toObject()
    // is empty, so the rest of the path stays undefined too and callers can test the result with
    // isUndefined(). Keys such as "@type" work, but there is no way to step into an array.
    QJsonValue value = object;
    for (const auto &key : path.split(QLatin1Char('.'))) {
        value = value.toObject().value(key);
    }
    return value;
}

// Later processing may move a time into the zone of its place or write it as a typed
// date-time object; the instant stays.
QDateTime instantOf(const QJsonValue &value)
{
    // Takes "@value" from a typed object and the text itself from a plain string. An undefined
    // value gives an empty text, and from that an invalid date-time.
    const QString text = value.isObject() ? value.toObject().value(QLatin1String("@value")).toString() : value.toString();
    // The UTC offset in the text is honoured, and QDateTime compares instants: 10:00+01:00 equals
    // 09:00Z.
    return QDateTime::fromString(text, Qt::ISODate);
}

// What a reservation of a markup example must keep: a property of the output, and the older name
// the example may give it under.
struct KeptProperty
{
    // Dotted path as valueAt() takes it. Its ending also decides how missingFrom() compares the
    // values.
    QString path;
    // Looked up in the example only, and only when it has nothing at path. Empty when there is no
    // older name.
    QString alternativeInputPath;
};

// Starts with the properties common to the reservation types and adds those of the given one. A
// type not listed below is held to the reservation number and the traveller's name alone.
QVector<KeptProperty> keptProperties(const QString &reservationType)
{
    QVector<KeptProperty> kept { { QStringLiteral("reservationNumber"), QStringLiteral("reservationId") },
        { QStringLiteral("underName.name"), {} } };
    // For properties without an older name; those with one are pushed directly, as for the lodging
    // times.
    const auto add = [&kept](std::initializer_list<const char *> paths) {
        for (const char *path : paths) {
            kept.push_back({ QString::fromLatin1(path), {} });
        }
    };
    // Flight numbers are left out: normalisation may move an airline code out of them.
    if (reservationType == QLatin1String("FlightReservation")) {
        add({ "reservationFor.departureAirport.iataCode", "reservationFor.arrivalAirport.iataCode", "reservationFor.departureTime",
            "reservationFor.arrivalTime" });
    } else if (reservationType == QLatin1String("TrainReservation")) {
        // The examples' train arrives before it leaves, which later processing may well mend.
        add({ "reservationFor.departureStation.name", "reservationFor.arrivalStation.name", "reservationFor.departureTime" });
    } else if (reservationType == QLatin1String("BusReservation")) {
        add({ "reservationFor.departureBusStop.name", "reservationFor.arrivalBusStop.name", "reservationFor.departureTime",
            "reservationFor.arrivalTime" });
    } else if (reservationType == QLatin1String("EventReservation")) {
        // The "Date" ending of startDate makes missingFrom() compare it as an instant, like the
        // properties that end in "Time".
        add({ "reservationFor.name", "reservationFor.location.name", "reservationFor.startDate" });
    } else if (reservationType == QLatin1String("FoodEstablishmentReservation")) {
        add({ "reservationFor.name", "startTime" });
    } else if (reservationType == QLatin1String("LodgingReservation")) {
        add({ "reservationFor.name" });
        // An example that says checkinDate is expected to come out with checkinTime, so the output
        // is searched under the newer name alone.
        kept.push_back({ QStringLiteral("checkinTime"), QStringLiteral("checkinDate") });
        kept.push_back({ QStringLiteral("checkoutTime"), QStringLiteral("checkoutDate") });
    } else if (reservationType == QLatin1String("RentalCarReservation")) {
        add({ "reservationFor.name", "pickupLocation.name", "dropoffLocation.name", "pickupTime", "dropoffTime" });
    } else if (reservationType == QLatin1String("TaxiReservation")) {
        add({ "pickupLocation.name", "pickupTime" });
    }
    return kept;
}

// What @p output lacks of the example reservation @p example; empty when one of its elements
// holds all of it.
QStringList missingFrom(const QJsonArray &output, const QJsonObject &example)
{
    // Compares the example with the output elements of its type one after the other and stops at
    // the first that fits. The position in the output plays no part, and further elements do no
    // harm.
    const QString type = example.value(QLatin1String("@type")).toString();
    // Must not start out empty, since an empty list means success. It remains as the answer when
    // the output has no element of this type.
    QStringList closest { QStringLiteral("no ") + type };
    for (const auto &element : output) {
        const auto reservation = element.toObject();
        if (reservation.value(QLatin1String("@type")).toString() != type) {
            continue;
        }
        QStringList missing;
        for (const auto &property : keptProperties(type)) {
            // The current name comes first. Only if the example lacks it is the older name tried.
            QJsonValue expected = valueAt(example, property.path);
            if (expected.isUndefined() && !property.alternativeInputPath.isEmpty()) {
                expected = valueAt(example, property.alternativeInputPath);
            }
            // What the example does not state cannot get lost, so the property is passed over.
            if (expected.isUndefined()) {
                continue;
            }
            const QJsonValue actual = valueAt(reservation, property.path);
            const bool isTime = property.path.endsWith(QLatin1String("Time")) || property.path.endsWith(QLatin1String("Date"));
            // Times are compared as instants, so a change of zone or of notation passes:
            // "18:00:00+02:00" and a typed object with "16:00:00Z" on the same day are equal. The
            // validity check comes first because two unreadable texts give invalid date-times,
            // which could count as equal. Other values must be identical, including their JSON
            // type.
            const bool kept = isTime ? instantOf(actual).isValid() && instantOf(actual) == instantOf(expected) : actual == expected;
            if (!kept) {
                missing.push_back(property.path + QLatin1String(": ") + QString::fromUtf8(Test::compactJson(actual))
                    + QLatin1String(" instead of ") + QString::fromUtf8(Test::compactJson(expected)));
            }
        }
        // One complete match is enough, whatever earlier elements of the same type lacked.
        if (missing.isEmpty()) {
            return {};
        }
        // Replaced by each further candidate, so a failure reports the differences of the last
        // element of this type.
        closest = missing;
    }
    return closest;
}
}

// Qt Test calls the private slots below in the order of their declaration. A slot with a _data
// partner runs once for each row of that table, with the row's values fetched by QFETCH.
class TrivaroExtractorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testJsonLd_data()
    {
        // The column names and types must match the QFETCH and QTEST uses in the test itself,
        // because they are looked up by name at run time.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("fromStandardInput");
        QTest::addColumn<QStringList>("reservations");

        // The data file holds two reservations. Validation drops the one numbered NOEVENT, and
        // --no-validation lets both through in the order of the file.
        const QStringList complete { QStringLiteral("COMPLETE") };
        const QStringList both { QStringLiteral("COMPLETE"), QStringLiteral("NOEVENT") };
        QTest::newRow("file, validated") << QStringList { dataFile("reservations.jsonld") } << false << complete;
        QTest::newRow("standard input, validated") << QStringList() << true << complete;
        QTest::newRow("file, not validated") << QStringList { QStringLiteral("--no-validation"), dataFile("reservations.jsonld") } << false << both;
        QTest::newRow("standard input, not validated") << QStringList { QStringLiteral("--no-validation") } << true << both;
    }
    void testJsonLd()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, fromStandardInput);
        // Rows that name a file leave standard input empty; the others name no file, which makes
        // the program read standard input.
        const auto run = runExtractor(arguments, fromStandardInput ? readFile(dataFile("reservations.jsonld")) : QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        // One compact array, ended by a line feed, when the output is no terminal.
        QVERIFY(run.output.endsWith("]\n"));
        // Together with the ending checked above, a single line feed rules out indented JSON,
        // which would spread over several lines.
        QCOMPARE(run.output.count('\n'), 1);
        QTEST(reservationNumbers(run.output), "reservations");
    }

    // With neither validation nor a context date, JSON-LD passes through with nothing added, not
    // even a modifiedTime.
    void testUnchangedWithoutValidation()
    {
        const auto run = runExtractor({ QStringLiteral("--no-validation"), dataFile("reservations.jsonld") });
        // Both sides are parsed and written again in the same way, so white space in the data file
        // makes no difference.
        QCOMPARE(Test::compactJson(QJsonDocument::fromJson(run.output).array()),
            Test::compactJson(QJsonDocument::fromJson(readFile(dataFile("reservations.jsonld"))).array()));
    }

    void testContextDate()
    {
        const auto run = runExtractor({ QStringLiteral("--context-date"), QStringLiteral("2025-02-20T08:30:00+01:00"),
            QStringLiteral("--no-validation"), dataFile("reservations.jsonld") });
        QCOMPARE(run.exitCode, 0);
        const auto results = QJsonDocument::fromJson(run.output).array();
        // Checked before the loop, which would pass without comparing anything if the array were
        // empty.
        QCOMPARE(results.size(), 2);
        for (const auto &result : results) {
            // Compared as text, so the given offset has to survive too and not just the instant.
            QCOMPARE(result.toObject().value(QLatin1String("modifiedTime")).toString(), QStringLiteral("2025-02-20T08:30:00+01:00"));
        }
    }

    // The context date also places the day of flight of a boarding pass that post-processing
    // decodes; the second copy of the booking is merged into the first.
    void testPostprocessingContextDate_data()
    {
        QTest::addColumn<QString>("contextDate");
        QTest::addColumn<QString>("departureDay");
        // Day 75 of a leap year is 15 March: January and February have 31 + 29 = 60 days, which
        // leaves 15. In the other row they have 31 + 28 = 59 days, which leaves 16.
        QTest::newRow("leap year") << QStringLiteral("2024-03-01T12:00:00") << QStringLiteral("2024-03-15");
        QTest::newRow("other year") << QStringLiteral("2023-03-01T12:00:00") << QStringLiteral("2023-03-16");
    }
    void testPostprocessingContextDate()
    {
        QFETCH(QString, contextDate);
        Test::BcbpLeg leg;
        leg.from = "HAM";
        leg.to = "MUC";
        // A day counted from the start of the year. The pass does not say which year, so the
        // result depends on the context date.
        leg.dayOfFlight = 75;
        // The token is the sole source of the flight. The reservation has no reservationFor of its
        // own, so an airport or a day in the output proves that the token was decoded.
        QJsonObject pass { { QStringLiteral("@type"), QStringLiteral("Ticket") },
            { QStringLiteral("ticketToken"),
                QLatin1String("aztecCode:") + QString::fromLatin1(Test::bcbpPass("HOLM/JAN", { leg })) } };
        const QJsonObject reservation { { QStringLiteral("@context"), QStringLiteral("http://schema.org") },
            { QStringLiteral("@type"), QStringLiteral("FlightReservation") }, { QStringLiteral("reservedTicket"), pass } };
        // The same reservation twice, to make merging visible: two go in and one comes out.
        const auto input = QJsonDocument(QJsonArray { reservation, reservation }).toJson();

        const auto run = runExtractor({ QStringLiteral("--context-date"), contextDate }, input);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        const auto results = QJsonDocument::fromJson(run.output).array();
        // Also protects the lookups at index 0 below, since a failed comparison leaves the test
        // function.
        QCOMPARE(results.size(), 1);
        QTEST(valueAt(results.at(0).toObject(), QStringLiteral("reservationFor.departureDay")).toString(), "departureDay");
        QCOMPARE(valueAt(results.at(0).toObject(), QStringLiteral("reservationFor.departureAirport.iataCode")).toString(),
            QStringLiteral("HAM"));
        // Without validation, the engine's results are printed as they are.
        const auto raw
            = runExtractor({ QStringLiteral("--context-date"), contextDate, QStringLiteral("--no-validation") }, input);
        QCOMPARE(QJsonDocument::fromJson(raw.output).array().size(), 2);
        // Decoding and merging both belong to the step that --no-validation leaves out: there are
        // still two results, and neither step has added a flight.
        QVERIFY(!QJsonDocument::fromJson(raw.output).array().at(0).toObject().contains(QLatin1String("reservationFor")));
    }

    // The reservation attached to an e-mail, dated by the e-mail.
    void testEmail_data()
    {
        QTest::addColumn<bool>("fromStandardInput");
        QTest::newRow("file") << false;
        QTest::newRow("standard input") << true;
    }
    void testEmail()
    {
        QFETCH(bool, fromStandardInput);
        const QString eml = QStringLiteral(TRIVARO_TEST_DATA_DIR "/mime/jsonld-attachment.eml");
        // The file and the same bytes on standard input are held to the same expectations. No
        // context date is given, so the modifiedTime checked below has to come from the message.
        const auto run = fromStandardInput ? runExtractor({}, readFile(eml)) : runExtractor({ eml });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        QCOMPARE(reservationNumbers(run.output), QStringList { QStringLiteral("XY7KQ2") });
        const auto reservation = QJsonDocument::fromJson(run.output).array().at(0).toObject();
        QCOMPARE(reservation.value(QLatin1String("modifiedTime")).toString(), QStringLiteral("2024-05-15T09:30:00+02:00"));
        QCOMPARE(reservation.value(QLatin1String("reservationFor")).toObject().value(QLatin1String("flightNumber")).toString(),
            QStringLiteral("123"));
    }

    // Booking e-mails in the usual markup style: a hotel as JSON-LD, flights as microdata. They
    // come out post-processed: in time order, airports completed, times in the zone of their place.
    void testHtmlEmail_data()
    {
        QTest::addColumn<QString>("eml");
        QTest::addColumn<QStringList>("reservations");
        QTest::newRow("flight and hotel") << QStringLiteral(TRIVARO_TEST_DATA_DIR "/html/booking-mail.eml")
                                          << QStringList { QStringLiteral("FlightReservation QX7ZPB 4711"),
                                                 QStringLiteral("LodgingReservation H-4471 Hotel Lindenhof") };
        // The hotel stands between two flights here, so the order cannot come from grouping by
        // kind of reservation.
        QTest::newRow("README sample, with a logo by Content-ID")
            << QStringLiteral(TRIVARO_TEST_DATA_DIR "/../../examples/booking-mail.eml")
            << QStringList { QStringLiteral("FlightReservation QX7ZPB 4711"),
                   QStringLiteral("LodgingReservation H-4471 Hotel Lindenhof"), QStringLiteral("FlightReservation QX7ZPB 4716") };
    }
    void testHtmlEmail()
    {
        QFETCH(QString, eml);
        const auto run = runExtractor({ eml });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        QStringList reservations;
        for (const auto &value : QJsonDocument::fromJson(run.output).array()) {
            const auto reservation = value.toObject();
            const auto reservationFor = reservation.value(QLatin1String("reservationFor")).toObject();
            // Flights are told by their number, other reservations by the name of the place, as in
            // "LodgingReservation H-4471 Hotel Lindenhof".
            const QString detail = reservationFor.contains(QLatin1String("flightNumber"))
                ? reservationFor.value(QLatin1String("flightNumber")).toString()
                : reservationFor.value(QLatin1String("name")).toString();
            reservations.push_back(reservation.value(QLatin1String("@type")).toString() + QLatin1Char(' ')
                + reservation.value(QLatin1String("reservationNumber")).toString() + QLatin1Char(' ') + detail);
            // Both messages carry the same date, so one value serves for both rows.
            QCOMPARE(reservation.value(QLatin1String("modifiedTime")).toString(), QStringLiteral("2027-02-15T10:12:00+01:00"));
            const bool isFlight = reservation.value(QLatin1String("@type")) == QLatin1String("FlightReservation");
            const QString start = isFlight ? QStringLiteral("reservationFor.departureTime") : QStringLiteral("checkinTime");
            // Only a typed date-time object has a timezone. A time left as a plain string would
            // give an empty text here and fail.
            QCOMPARE(valueAt(reservation, start + QLatin1String(".timezone")).toString(), QStringLiteral("Europe/Berlin"));
            if (isFlight) {
                // The coordinates are checked for being there as numbers, not for their values, so
                // an update of the airport data does not break the test.
                QVERIFY(valueAt(reservation, QStringLiteral("reservationFor.departureAirport.geo.latitude")).isDouble());
                QCOMPARE(valueAt(reservation, QStringLiteral("reservationFor.arrivalAirport.address.addressCountry")).toString(),
                    QStringLiteral("DE"));
            }
        }
        QTEST(reservations, "reservations");
    }

    // Real reservation markup: schema.org's own examples (JSON-LD) and those of an e-mail markup
    // reference (JSON-LD and microdata), as a JSON-LD file and inside HTML pages.
    void testMarkupExamples_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QJsonArray>("reservations");

        QFile schemaOrg(markupCorpus("schemaorg-examples.json"));
        QFile gmail(markupCorpus("gmail-markup-examples.json"));
        // A skip in the data function skips the whole test, so no rows are needed.
        if (!schemaOrg.open(QFile::ReadOnly) || !gmail.open(QFile::ReadOnly)) {
            QSKIP("markup examples not available");
        }
        // Turns one example into two or three rows that share their expectation. The microdata row
        // is held to the JSON-LD form of the same example, so the forms must lead to equal
        // reservations.
        const auto addRows = [](const QString &name, const QJsonValue &jsonLd, const QString &microdata) {
            const QJsonArray reservations = asArray(jsonLd);
            QTest::newRow(qPrintable(name + QLatin1String(", JSON-LD"))) << jsonText(jsonLd) << reservations;
            QTest::newRow(qPrintable(name + QLatin1String(", JSON-LD in HTML")))
                << htmlPage(jsonLdScript(jsonLd), "<p>Your booking</p>") << reservations;
            if (!microdata.isEmpty()) {
                QTest::newRow(qPrintable(name + QLatin1String(", microdata"))) << htmlPage({}, microdata.toUtf8()) << reservations;
            }
        };
        for (const auto &example : QJsonDocument::fromJson(schemaOrg.readAll()).object().value(QLatin1String("examples")).toArray()) {
            const auto obj = example.toObject();
            // The empty last argument means that there is no microdata, and so no third row.
            addRows(QLatin1String("schema.org ") + obj.value(QLatin1String("id")).toString(), obj.value(QLatin1String("jsonld")), {});
        }
        for (const auto &example : QJsonDocument::fromJson(gmail.readAll()).object().value(QLatin1String("cases")).toArray()) {
            const auto obj = example.toObject();
            addRows(obj.value(QLatin1String("page")).toString() + QLatin1String(": ") + obj.value(QLatin1String("useCase")).toString(),
                obj.value(QLatin1String("jsonld")), obj.value(QLatin1String("microdata")).toString());
        }
    }
    void testMarkupExamples()
    {
        QFETCH(QByteArray, input);
        QFETCH(QJsonArray, reservations);
        // The input goes through standard input, so there is no file name to hint at its format:
        // the program has to tell JSON-LD and HTML apart by the content.
        const auto run = runExtractor({}, input);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        const auto output = QJsonDocument::fromJson(run.output).array();
        // Looks up each reservation of the example in the complete output. Sorting or additional
        // results therefore do not matter.
        for (const auto &reservation : reservations) {
            const QStringList missing = missingFrom(output, reservation.toObject());
            QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String("; "))));
        }
    }

    // Derived values under base-class properties survive validation: a rental car taken at an
    // airport from a local business.
    void testDerivedValuesInValidatedOutput()
    {
        const auto input = Test::compactJson(Test::json(
            "{'@context': 'https://schema.org', '@type': 'RentalCarReservation', 'reservationNumber': 'RC-7741',"
            " 'reservationFor': {'@type': 'Car', 'name': 'Compact', 'rentalCompany': {'@type': 'LocalBusiness', 'name': 'Kraus'}},"
            " 'pickupLocation': {'@type': 'Airport', 'name': 'Frankfurt Airport', 'iataCode': 'FRA'},"
            " 'pickupTime': '2027-05-02T10:00:00+02:00',"
            " 'dropoffLocation': {'@type': 'TrainStation', 'name': 'Frankfurt Hbf'}, 'dropoffTime': '2027-05-05T18:00:00+02:00'}"));
        const auto run = runExtractor({}, input);
        QCOMPARE(run.exitCode, 0);
        const auto results = QJsonDocument::fromJson(run.output).array();
        QCOMPARE(reservationNumbers(run.output), QStringList { QStringLiteral("RC-7741") });
        const auto reservation = results.at(0).toObject();
        // Most types come out as they went in, but the Car of the input is expected as a
        // RentalCar. The values are read through valueAt(), so a dropped branch gives an empty
        // string and fails.
        const std::pair<const char *, const char *> kept[] = {
            { "pickupLocation.@type", "Airport" },
            { "pickupLocation.iataCode", "FRA" },
            { "dropoffLocation.@type", "TrainStation" },
            { "reservationFor.@type", "RentalCar" },
            { "reservationFor.rentalCompany.@type", "LocalBusiness" },
            { "reservationFor.rentalCompany.name", "Kraus" },
        };
        for (const auto &[path, value] : kept) {
            QCOMPARE(valueAt(reservation, QLatin1String(path)).toString(), QLatin1String(value));
        }
    }

    // Text from which nothing is extracted is a success with an empty array, not an error. The
    // same file yields reservations in testExtractorsOption(), once extractors are supplied for
    // it.
    void testPlainText()
    {
        const auto run = runExtractor({ dataFile("booking.txt") });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QByteArray("[]\n"));
        QCOMPARE(run.errors, QByteArray());
    }

    // A ticket PDF: a QR code holding a reservation, whose traveller the text spells properly.
    void testPdfWithBarcode()
    {
        auto reservation = QJsonDocument::fromJson(readFile(dataFile("reservations.jsonld"))).array().at(0).toObject();
        // Replaces the traveller by a spelling in capitals without umlauts, so the name expected
        // below can come only from the page text.
        reservation.insert(QStringLiteral("underName"), Test::json("{'@type': 'Person', 'familyName': 'MULLER', 'givenName': 'JURGEN'}"));
        // Compact JSON keeps down the amount of data the QR code has to hold.
        const auto code = Test::BarcodeWriter::binaryImage(BarcodeDecoder::QRCode, QJsonDocument(reservation).toJson(QJsonDocument::Compact));

        Test::PdfWriter writer;
        Test::PdfWriter::Page page;
        page.images[QByteArrayLiteral("Code")] = writer.addImage(Test::PdfWriter::greyImage(code));
        // The code reaches from y = 400 to 560, well below the text at 700, so nothing is drawn
        // over it. The escape \xfc is the Latin-1 code of u umlaut. A hexadecimal escape takes in
        // the hexadecimal digits that follow; it ends here because r and l are none.
        page.content = "q 160 0 0 160 50 400 cm /Code Do Q\n" + Test::PdfWriter::textContent(50, 700, 12, "Flight LH 1234 for J\xfcrgen M\xfcller");
        writer.addPage(page);

        const auto run = runExtractor({}, writer.toByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        const auto results = QJsonDocument::fromJson(run.output).array();
        QCOMPARE(reservationNumbers(run.output), QStringList { QStringLiteral("COMPLETE") });
        const auto person = results.at(0).toObject().value(QLatin1String("underName")).toObject();
        QCOMPARE(person.value(QLatin1String("familyName")).toString(), QStringLiteral("Müller"));
        QCOMPARE(person.value(QLatin1String("givenName")).toString(), QStringLiteral("Jürgen"));
    }

    // A boarding pass: the code gives the flight, the page its airport names, terminal and times.
    void testBoardingPassPdf()
    {
        Test::BcbpLeg leg;
        leg.from = "HAM";
        leg.to = "MUC";
        leg.dayOfFlight = 75;
        const auto pass = Test::bcbpPass("MUSTERMANN/ERIKA", { leg });
        const auto code = Test::BarcodeWriter::textImage(BarcodeDecoder::Aztec, QString::fromLatin1(pass));

        Test::PdfWriter writer;
        Test::PdfWriter::Page page;
        page.images[QByteArrayLiteral("Code")] = writer.addImage(Test::PdfWriter::greyImage(code));
        // The code covers x from 380 to 530 and y from 600 to 750, which leaves it clear of the
        // two text lines at 780 and 760.
        page.content = "q 150 0 0 150 380 600 cm /Code Do Q\n" + Test::PdfWriter::textContent(50, 780, 11, "From Hamburg Terminal 2 to Munich")
            + Test::PdfWriter::textContent(50, 760, 11, "Boarding 09:30 Departure 10:00 Arrival 11:45");
        writer.addPage(page);

        // The context date supplies the year for day 75, which makes it 15 March 2024.
        const auto run = runExtractor({ QStringLiteral("--context-date"), QStringLiteral("2024-03-01T12:00:00") }, writer.toByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        const auto results = QJsonDocument::fromJson(run.output).array();
        QCOMPARE(results.size(), 1);
        const auto reservation = results.at(0).toObject();
        QCOMPARE(reservation.value(QLatin1String("@type")).toString(), QStringLiteral("FlightReservation"));
        // Neither the leg nor the page text sets a booking reference; this is the one that the
        // helper puts into the pass.
        QCOMPARE(reservation.value(QLatin1String("reservationNumber")).toString(), QStringLiteral("ABC123"));
        const auto flight = reservation.value(QLatin1String("reservationFor")).toObject();
        // The pass has just the code HAM, so this name must come from the page, and the same holds
        // for Munich below.
        QCOMPARE(flight.value(QLatin1String("departureAirport")).toObject().value(QLatin1String("name")).toString(), QStringLiteral("Hamburg"));
        QCOMPARE(flight.value(QLatin1String("arrivalAirport")).toObject().value(QLatin1String("name")).toString(), QStringLiteral("Munich"));
        QCOMPARE(flight.value(QLatin1String("departureTerminal")).toString(), QStringLiteral("2"));
        // Post-processing puts the times into the airports' zone.
        const std::pair<const char *, const char *> times[] = {
            { "boardingTime", "2024-03-15T09:30:00+01:00" },
            { "departureTime", "2024-03-15T10:00:00+01:00" },
            { "arrivalTime", "2024-03-15T11:45:00+01:00" },
        };
        // The page prints clock times without a day. The day comes from the pass and the context
        // date, so 09:30 becomes 09:30 on 15 March 2024. The offset is +01:00 because summer time
        // starts at the end of March.
        for (const auto &[property, time] : times) {
            QCOMPARE(valueAt(flight, QLatin1String(property) + QLatin1String(".@value")).toString(), QLatin1String(time));
            QCOMPARE(valueAt(flight, QLatin1String(property) + QLatin1String(".timezone")).toString(),
                QStringLiteral("Europe/Berlin"));
        }
        QCOMPARE(valueAt(flight, QStringLiteral("departureAirport.iataCode")).toString(), QStringLiteral("HAM"));
        QVERIFY(valueAt(flight, QStringLiteral("departureAirport.geo.latitude")).isDouble());
    }

    // The command line of extraction in a separate process, with no date and no extractors.
    void testSeparateProcessCommandLine()
    {
        QTemporaryDir extractors;
        QVERIFY(extractors.isValid());
        QFile metadata(extractors.filePath(QStringLiteral("mine.json")));
        QVERIFY(metadata.open(QFile::WriteOnly));
        // The definition has no script: the test is about whether the name is known, which follows
        // from the file name mine.json.
        metadata.write(Test::compactJson(Test::json("{'mimeType': 'text/plain', 'filter': [{'mimeType': 'text/plain', 'match': 'x'}]}")));
        // Writes the buffered content to disk before the program is started to read it.
        metadata.close();

        const auto input = readFile(dataFile("reservations.jsonld"));
        // Empty values are accepted for both options. The empty date counts as none, and the empty
        // list of extractors does not keep JSON-LD from being read: both reservations still come
        // out.
        const auto empty = runExtractor({ QStringLiteral("--context-date"), QString(), QStringLiteral("--extractors"), QString(),
            QStringLiteral("--no-validation"), QStringLiteral("--additional-search-path"), extractors.path() }, input);
        QCOMPARE(empty.exitCode, 0);
        QCOMPARE(empty.errors, QByteArray());
        QCOMPARE(reservationNumbers(empty.output).size(), 2);

        // Extractors of the additional search path are known by name.
        const auto named = runExtractor({ QStringLiteral("--extractors"), QStringLiteral("mine;other"),
            QStringLiteral("--additional-search-path"), extractors.path(), QStringLiteral("--additional-search-path"), QDir::tempPath() }, input);
        QCOMPARE(named.exitCode, 0);
        // An unknown name costs a message on standard error but not the run, and the known name
        // "mine" is not mentioned. Names are separated by semicolons, and the search path option
        // may be repeated.
        QCOMPARE(named.errors, QByteArray("trivaro-extractor: unknown extractor \"other\" ignored\n"));
        // Validation is on in this run, unlike the one before, so the incomplete reservation is
        // missing.
        QCOMPARE(reservationNumbers(named.output), QStringList { QStringLiteral("COMPLETE") });
        // The counterpart without the search path: the same name is now unknown, so it was the
        // path that made it known.
        QCOMPARE(runExtractor({ QStringLiteral("--extractors"), QStringLiteral("mine") }, input).errors,
            QByteArray("trivaro-extractor: unknown extractor \"mine\" ignored\n"));
    }

    // Named extractors run where their filters match, and no others.
    void testExtractorsOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("reservations");
        const QString first = QStringLiteral("FIRST");
        const QString second = QStringLiteral("SECOND");
        QTest::newRow("every extractor") << QStringList() << QStringList { first, second };
        QTest::newRow("one named") << QStringList { QStringLiteral("--extractors"), QStringLiteral("first") } << QStringList { first };
        // Both names exist, but the filter of "unmatched" does not fit the text. That is no error,
        // and standard error must stay empty.
        QTest::newRow("named, not matching") << QStringList { QStringLiteral("--extractors"), QStringLiteral("unmatched;second") }
                                             << QStringList { second };
        // An empty list is not the same as leaving the option out: it turns the extractors off,
        // while the first row runs those that match.
        QTest::newRow("none named") << QStringList { QStringLiteral("--extractors"), QString() } << QStringList();
    }
    void testExtractorsOption()
    {
        QFETCH(QStringList, arguments);
        // The directory is removed when this object goes out of scope, so it has to outlive the
        // run of the program.
        QTemporaryDir extractors;
        QVERIFY(extractors.isValid());
        // The file is closed at the end of the lambda, which puts its content on disk before the
        // program starts.
        const auto write = [&extractors](const char *name, const QByteArray &content) {
            QFile file(extractors.filePath(QLatin1String(name)));
            QVERIFY(file.open(QFile::WriteOnly));
            file.write(content);
        };
        // Two functions in one script, each returning a number of its own, so the result tells
        // which definition ran.
        write("found.js", "function found() { return { '@type': 'TrainReservation', 'reservationNumber': 'FIRST' }; }\n"
                          "function second() { return { '@type': 'TrainReservation', 'reservationNumber': 'SECOND' }; }\n");
        // Starting with a QByteArray makes the plus signs join text; two bare string literals
        // could not be added.
        const auto definition = [](const char *match, const char *function) {
            return Test::compactJson(Test::json((QByteArray("{'mimeType': 'text/plain', 'filter': [{'mimeType': 'text/plain', 'match': '") + match
                + "'}], 'script': 'found.js', 'function': '" + function + "'}").constData()));
        };
        // The option uses the name of the definition file, "first", and not that of the script
        // function, "found".
        write("first.json", definition("booking", "found"));
        write("second.json", definition("Hbf", "second"));
        write("unmatched.json", definition("never", "found"));

        // These results have no more than a type and a number, so validation is switched off to
        // see exactly what the extractors returned.
        const auto run = runExtractor(arguments + QStringList { QStringLiteral("--no-validation"), QStringLiteral("--additional-search-path"),
                                          extractors.path(), dataFile("booking.txt") });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        QTEST(reservationNumbers(run.output), "reservations");
    }

    void testCapabilities()
    {
        const auto run = runExtractor({ QStringLiteral("--capabilities") });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        // The expected text is computed in this process, so program and test have to see the same
        // set of extractors and capabilities.
        QCOMPARE(QString::fromUtf8(run.output), ExtractorCapabilities::capabilitiesString());

        // The extractors of the additional search paths count too.
        QTemporaryDir extractors;
        QFile metadata(extractors.filePath(QStringLiteral("mine.json")));
        QVERIFY(metadata.open(QFile::WriteOnly));
        metadata.write(Test::compactJson(Test::json("{'mimeType': 'text/plain', 'filter': [{'mimeType': 'text/plain'}]}")));
        metadata.close();
        // Cuts the text at the last "Extractors" and reads the number after the first colon: a
        // tail of "Extractors: 12" gives 12. Without a colon or a number the result is 0.
        const auto count = [](const QByteArray &output) { return output.mid(output.lastIndexOf("Extractors")).split(':').value(1).trimmed().toInt(); };
        const auto extended = runExtractor({ QStringLiteral("--capabilities"), QStringLiteral("--additional-search-path"), extractors.path() });
        // Relative to the first run, so the test does not depend on how many extractors are built
        // in.
        QCOMPARE(count(extended.output), count(run.output) + 1);
    }

    void testErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");

        // A readable document, so the rows that use it can fail only because of their arguments.
        const QByteArray document = "[]   ";
        // Mistakes on the command line end with exit code 2; input that cannot be read or used
        // ends with 1.
        QTest::newRow("unknown option") << QStringList { QStringLiteral("--frobnicate") } << document << 2
                                        << QByteArray("trivaro-extractor: Unknown option 'frobnicate'.\n");
        QTest::newRow("option without value") << QStringList { QStringLiteral("--context-date") } << document << 2
                                              << QByteArray("trivaro-extractor: Missing value after '--context-date'.\n");
        QTest::newRow("bad context date") << QStringList { QStringLiteral("--context-date"), QStringLiteral("yesterday") } << document << 2
                                          << QByteArray("trivaro-extractor: invalid context date \"yesterday\": ISO 8601 expected\n");
        QTest::newRow("two files") << QStringList { dataFile("booking.txt"), dataFile("booking.txt") } << document << 2
                                   << QByteArray("trivaro-extractor: one document at a time, 2 given\n");
        QTest::newRow("missing file") << QStringList { QStringLiteral("/nonexistent/ticket.pdf") } << document << 1
                                      << QByteArray("trivaro-extractor: cannot read /nonexistent/ticket.pdf: No such file or directory\n");
        // The expected message stops at the colon, because the reason after it is left open. The
        // test compares just the beginning.
        QTest::newRow("directory") << QStringList { QStringLiteral(TRIVARO_TEST_DATA_DIR) } << document << 1
                                   << QByteArray("trivaro-extractor: cannot read " TRIVARO_TEST_DATA_DIR ":");
        QTest::newRow("empty input") << QStringList() << QByteArray() << 1
                                     << QByteArray("trivaro-extractor: the input is too short to be a document (0 bytes)\n");
        // One byte more than the 10000000 that the message names as the limit.
        QTest::newRow("too large") << QStringList() << QByteArray(10'000'001, ' ') << 1
                                   << QByteArray("trivaro-extractor: cannot read standard input: it is larger than 10000000 bytes\n");
    }
    void testErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, message);
        const auto run = runExtractor(arguments, input);
        QTEST(run.exitCode, "exitCode");
        // Only the start has to match, so further text may follow; the complete output is shown on
        // failure.
        QVERIFY2(run.errors.startsWith(message), run.errors.constData());
        // A failed run must print nothing on standard output, so that a caller cannot mistake a
        // message or a fragment for results.
        QCOMPARE(run.output, QByteArray());
    }

    void testUnknownFormat()
    {
        // Without a MIME database, data that no processor claims has no type at all.
        QTemporaryDir empty;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), empty.path());
        // The shared MIME database is searched for in the user's data directory as well as in the
        // system ones, so both variables must point to the empty directory.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), empty.path());
        const auto run = runExtractor({}, QByteArray("\x01\x02\x03\x04\x05\x06", 6), environment);
        // Differs from testPlainText(), where the format is known and merely nothing is found:
        // that run ends with 0 and an empty array.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errors, QByteArray("trivaro-extractor: the input is not in a format the extractor reads\n"));
        QCOMPARE(run.output, QByteArray());
    }

    // Real tickets: the bytes of their barcodes on standard input, and a photographed code.
    void testRealTickets_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("result");

        if (!QDir(ticketSamplesDir()).exists()) {
            QSKIP("UIC 918.3 samples not available");
        }
        // Builds the text in the form ticketSummary() gives. The names are decoded as UTF-8
        // because some contain umlauts, and the decoded name has to match the file on disk.
        const auto ticket = [](const char *fileName, const char *number, const char *validFrom) {
            QTest::newRow(fileName) << QString::fromUtf8(fileName) << QStringLiteral("Ticket %1 %2").arg(QLatin1String(number), QLatin1String(validFrom));
        };
        ticket("Muster 918-3 City-Mobil Ticket.raw", "RPEX4F", "2021-01-11");
        ticket("Muster 918-3 City-Ticket.raw", "F4X6XA", "2021-01-13");
        ticket("Muster 918-3 Quer-durchs-Land-Ticket.raw", "EZBG7S", "2021-01-14");
        ticket("Muster 918-3 Schleswig-Holstein-Ticket.raw", "DPHH1D", "2021-01-13");
        // Tickets for a certain journey become reservations, and are described by the travel day
        // and the two stations.
        QTest::newRow("CityTicket") << QStringLiteral("Muster 918-9 CityTicket.raw")
                                    << QStringLiteral("TrainReservation CYJYYCKU 2020-11-18 Kassel+City Frankfurt(Main)+City");
        QTest::newRow("FV_SuperSparpreis") << QStringLiteral("Muster 918-9 FV_SuperSparpreis.raw")
                                           << QStringLiteral("TrainReservation D260V48G 2020-11-05 Mannheim Reutlingen");
        ticket("Muster 918-9 Länderticket Bayern.raw", "4H8LHMXL", "2020-11-18");
        ticket("Muster 918-9 Länderticket Rheinland-Pfalz.raw", "CH5DKR73", "2020-11-18");
        ticket("Muster 918-9 Länderticket Saarland.raw", "M0Z5VCQ2", "2020-11-18");
        ticket("Muster 918-9 Länderticket Sachsen-Anhalt.raw", "61B3JR37", "2020-11-18");
        ticket("Muster 918-9 Länderticket Schleswig-Holstein.raw", "0L37LU9F", "2020-11-18");
        ticket("Muster 918-9 Länderticket Thüringen.raw", "LXXX7DL3", "2020-11-18");
        ticket("Muster 918-9 Quer-durchs-Land-Ticket.raw", "KURB768M", "2020-04-30");
        // A picture of a code that also has a row as raw bytes above. The same number and date are
        // expected, so reading the image must not change the result.
        ticket("Muster 918-9 Länderticket Schleswig-Holstein_0_decoded.jpg", "0L37LU9F", "2020-11-18");
        ticket("Muster 918-3 City-Mobil Ticket_0_decoded.jpg", "RPEX4F", "2021-01-11");
    }
    void testRealTickets()
    {
        QFETCH(QString, fileName);
        const auto data = readFile(ticketSamplesDir() + QLatin1Char('/') + fileName);
        // readFile() gives no error for a missing file; this check tells a missing sample from a
        // failed extraction.
        QVERIFY(!data.isEmpty());
        // Raw barcode bytes are recognised by their content and run without a MIME database; only
        // the pictures need one.
        if (fileName.endsWith(QLatin1String(".jpg")) && Test::systemMimeDataDirectory().isEmpty()) {
            QSKIP("no MIME database installed to tell images");
        }
        const auto run = runExtractor({}, data, environmentWithMimeDatabase());
        QCOMPARE(run.exitCode, 0);
        // The separator shows up if there is more than one result, so this also checks that there
        // is a single one.
        QTEST(ticketSummaries(run.output).join(QLatin1Char('|')), "result");
        const auto result = QJsonDocument::fromJson(run.output).array().at(0).toObject();
        // In a reservation the token belongs to the ticket inside it; a plain ticket carries it
        // itself.
        const auto ticket = result.contains(QLatin1String("reservedTicket")) ? result.value(QLatin1String("reservedTicket")).toObject() : result;
        QVERIFY(ticket.value(QLatin1String("ticketToken")).toString().startsWith(QLatin1String("aztecbin:")));
    }

    // The same code drawn into a PNG image and into a PDF file is the same ticket.
    void testGeneratedCodes_data()
    {
        QTest::addColumn<QString>("fileName");
        if (!QDir(ticketSamplesDir()).exists()) {
            QSKIP("UIC 918.3 samples not available");
        }
        // One sample for each kind of result, a reservation and a plain ticket.
        QTest::newRow("reservation") << QStringLiteral("Muster 918-9 FV_SuperSparpreis.raw");
        QTest::newRow("ticket") << QStringLiteral("Muster 918-3 City-Ticket.raw");
    }
    void testGeneratedCodes()
    {
        QFETCH(QString, fileName);
        if (Test::systemMimeDataDirectory().isEmpty()) {
            QSKIP("no MIME database installed to tell images");
        }
        const auto raw = readFile(ticketSamplesDir() + QLatin1Char('/') + fileName);
        const auto fromRaw = runExtractor({}, raw, environmentWithMimeDatabase());
        QCOMPARE(fromRaw.exitCode, 0);
        // Rules out that the comparisons below succeed because nothing was found in any of the
        // documents.
        QCOMPARE(QJsonDocument::fromJson(fromRaw.output).array().size(), 1);

        const auto code = Test::BarcodeWriter::binaryImage(BarcodeDecoder::Aztec, raw);
        // The braced list needs both documents to be of the same type, here byte arrays.
        for (const auto &document : {Test::PngWriter::fromImage(code), pdfWithImage(code)}) {
            const auto run = runExtractor({}, document, environmentWithMimeDatabase());
            QCOMPARE(run.exitCode, 0);
            // The whole output is compared byte for byte, so the token must be identical too, not
            // just the fields shown in a summary.
            QCOMPARE(run.output, fromRaw.output);
        }
    }

    // A file's name is a hint: the program reads the bytes of a file as it reads them on
    // standard input, also when the name suggests a type that nothing reads them as.
    void testSameBytesSameAnswer_data()
    {
        QTest::addColumn<QString>("path");
        // An empty path stands for a file that the test writes itself, since its temporary
        // directory does not exist yet at this point.
        QTest::newRow("unclaimed bytes named .raw") << QString();
        const QDir samples(ticketSamplesDir());
        // A missing directory gives an empty list, so the row above still runs without the
        // samples. Sorting by name keeps the order of the rows stable.
        for (const auto &name : samples.entryList({QStringLiteral("*.raw")}, QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(name)) << samples.filePath(name);
        }
    }
    void testSameBytesSameAnswer()
    {
        QFETCH(QString, path);
        if (Test::systemMimeDataDirectory().isEmpty()) {
            QSKIP("no MIME database installed to guess by name");
        }
        QTemporaryDir dir;
        // QFETCH makes a local variable, so the path can be set here. The file is closed at the
        // end of the block, before the program opens it.
        if (path.isEmpty()) {
            path = dir.filePath(QStringLiteral("unknown.raw"));
            QFile file(path);
            QVERIFY(file.open(QFile::WriteOnly));
            file.write(QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
        }
        const auto byName = runExtractor({path}, {}, environmentWithMimeDatabase());
        const auto onInput = runExtractor({}, readFile(path), environmentWithMimeDatabase());
        // With a MIME database even the unclaimed bytes get a type, so the run succeeds; without
        // one, testUnknownFormat() expects an error for similar data.
        QCOMPARE(byName.exitCode, 0);
        QCOMPARE(byName.exitCode, onInput.exitCode);
        QCOMPARE(byName.output, onInput.output);
        QCOMPARE(byName.errors, onInput.errors);
    }

    // Two of them hold FCB data of another version than 1.3, which is refused: the other
    // records still make a ticket. The card's FCB data is a customer card, which makes no trip.
    void testTicketsWithOtherFcbVersion_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QByteArray>("errors");

        QFile file(QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-extra/uic-extra-payloads.json"));
        if (!file.open(QFile::ReadOnly)) {
            QSKIP("further UIC 918.3 tickets not available");
        }
        const QHash<QString, QString> expected{{QStringLiteral("Deutschland-Ticket"), QStringLiteral("Ticket 0Q3L2N4N 2023-11-01")},
                                               {QStringLiteral("Deutschland-Jobticket"), QStringLiteral("Ticket D3GH2A39 2023-11-01")},
                                               {QStringLiteral("BahnCard-25"), QStringLiteral("Ticket 1-27L8X5S6 2024-01-18")}};
        const auto tickets = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("tickets")).toArray();
        // A ticket added to or taken from the corpus has to be matched here. A name not in the
        // table would get an empty expectation.
        QCOMPARE(tickets.size(), expected.size());
        for (const auto &value : tickets) {
            const auto ticket = value.toObject();
            const auto data = QByteArray::fromBase64(ticket.value(QLatin1String("base64")).toString().toLatin1());
            // Makes sure the bytes are the ones the expectations were written for, so a damaged
            // corpus is noticed here and not as a wrong result.
            QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()), ticket.value(QLatin1String("sha256")).toString());
            const auto name = ticket.value(QLatin1String("name")).toString();
            // The two tickets whose names start with "Deutschland" are the ones with the refused
            // data. The refusal is a message on standard error; the exit code remains 0.
            const QByteArray refused = name.startsWith(QLatin1String("Deutschland")) ? "org.norvel.trivaro: Unsupported FCB version: 3\n" : "";
            QTest::newRow(qPrintable(name)) << data << expected.value(name) << refused;
        }
    }
    void testTicketsWithOtherFcbVersion()
    {
        QFETCH(QByteArray, data);
        const auto run = runExtractor({}, data);
        QCOMPARE(run.exitCode, 0);
        QTEST(ticketSummaries(run.output).join(QLatin1Char('|')), "result");
        // An exact comparison, so the third ticket must cause no message and the other two no more
        // than the one.
        QTEST(run.errors, "errors");
    }

    // Help counts as a success and goes to standard output. Only the presence of the options is
    // checked, so the wording around them may change.
    void testHelp()
    {
        const auto run = runExtractor({ QStringLiteral("--help") });
        QCOMPARE(run.exitCode, 0);
        for (const char *option : { "--context-date", "--extractors", "--no-validation", "--additional-search-path", "[file]" }) {
            QVERIFY2(run.output.contains(option), option);
        }
    }
};

// Runs without a GUI application and so without a display; the QImage objects used here need
// neither. The .moc file has to be included after the class because Q_OBJECT is used in a source
// file.
QTEST_GUILESS_MAIN(TrivaroExtractorTest)

#include "trivaroextractortest.moc"
