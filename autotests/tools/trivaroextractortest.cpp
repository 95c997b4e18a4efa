#include "support/barcodewriter.h"
#include "support/bcbpbuilder.h"
#include "support/jsonfixture.h"
#include "support/pdfwriter.h"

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
struct Run
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

Run runExtractor(const QStringList &arguments, const QByteArray &input = {},
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TRIVARO_EXTRACTOR_PROGRAM), arguments);
    if (!process.waitForStarted(30000)) {
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        return {};
    }
    return { process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError() };
}

QString dataFile(const char *name)
{
    return QStringLiteral(TRIVARO_TEST_DATA_DIR "/tools/") + QLatin1String(name);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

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
    return markup.isArray() ? QJsonDocument(markup.toArray()).toJson() : QJsonDocument(markup.toObject()).toJson();
}

QByteArray jsonLdScript(const QJsonValue &markup)
{
    return "<script type=\"application/ld+json\">\n" + jsonText(markup) + "</script>";
}

// The value at a dotted path such as "reservationFor.departureAirport.iataCode".
QJsonValue valueAt(const QJsonObject &object, const QString &path)
{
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
    const QString text = value.isObject() ? value.toObject().value(QLatin1String("@value")).toString() : value.toString();
    return QDateTime::fromString(text, Qt::ISODate);
}

// What a reservation of a markup example must keep: a property of the output, and the older name
// the example may give it under.
struct KeptProperty
{
    QString path;
    QString alternativeInputPath;
};

QVector<KeptProperty> keptProperties(const QString &reservationType)
{
    QVector<KeptProperty> kept { { QStringLiteral("reservationNumber"), QStringLiteral("reservationId") },
        { QStringLiteral("underName.name"), {} } };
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
        add({ "reservationFor.name", "reservationFor.location.name", "reservationFor.startDate" });
    } else if (reservationType == QLatin1String("FoodEstablishmentReservation")) {
        add({ "reservationFor.name", "startTime" });
    } else if (reservationType == QLatin1String("LodgingReservation")) {
        add({ "reservationFor.name" });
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
    const QString type = example.value(QLatin1String("@type")).toString();
    QStringList closest { QStringLiteral("no ") + type };
    for (const auto &element : output) {
        const auto reservation = element.toObject();
        if (reservation.value(QLatin1String("@type")).toString() != type) {
            continue;
        }
        QStringList missing;
        for (const auto &property : keptProperties(type)) {
            QJsonValue expected = valueAt(example, property.path);
            if (expected.isUndefined() && !property.alternativeInputPath.isEmpty()) {
                expected = valueAt(example, property.alternativeInputPath);
            }
            if (expected.isUndefined()) {
                continue;
            }
            const QJsonValue actual = valueAt(reservation, property.path);
            const bool isTime = property.path.endsWith(QLatin1String("Time")) || property.path.endsWith(QLatin1String("Date"));
            const bool kept = isTime ? instantOf(actual).isValid() && instantOf(actual) == instantOf(expected) : actual == expected;
            if (!kept) {
                missing.push_back(property.path + QLatin1String(": ") + QString::fromUtf8(Test::compactJson(actual))
                    + QLatin1String(" instead of ") + QString::fromUtf8(Test::compactJson(expected)));
            }
        }
        if (missing.isEmpty()) {
            return {};
        }
        closest = missing;
    }
    return closest;
}
}

class TrivaroExtractorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testJsonLd_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("fromStandardInput");
        QTest::addColumn<QStringList>("reservations");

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
        const auto run = runExtractor(arguments, fromStandardInput ? readFile(dataFile("reservations.jsonld")) : QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        // One compact array, ended by a line feed, when the output is no terminal.
        QVERIFY(run.output.endsWith("]\n"));
        QCOMPARE(run.output.count('\n'), 1);
        QTEST(reservationNumbers(run.output), "reservations");
    }

    void testUnchangedWithoutValidation()
    {
        const auto run = runExtractor({ QStringLiteral("--no-validation"), dataFile("reservations.jsonld") });
        QCOMPARE(Test::compactJson(QJsonDocument::fromJson(run.output).array()),
            Test::compactJson(QJsonDocument::fromJson(readFile(dataFile("reservations.jsonld"))).array()));
    }

    void testContextDate()
    {
        const auto run = runExtractor({ QStringLiteral("--context-date"), QStringLiteral("2025-02-20T08:30:00+01:00"),
            QStringLiteral("--no-validation"), dataFile("reservations.jsonld") });
        QCOMPARE(run.exitCode, 0);
        const auto results = QJsonDocument::fromJson(run.output).array();
        QCOMPARE(results.size(), 2);
        for (const auto &result : results) {
            QCOMPARE(result.toObject().value(QLatin1String("modifiedTime")).toString(), QStringLiteral("2025-02-20T08:30:00+01:00"));
        }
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
        const auto run = fromStandardInput ? runExtractor({}, readFile(eml)) : runExtractor({ eml });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        QCOMPARE(reservationNumbers(run.output), QStringList { QStringLiteral("XY7KQ2") });
        const auto reservation = QJsonDocument::fromJson(run.output).array().at(0).toObject();
        QCOMPARE(reservation.value(QLatin1String("modifiedTime")).toString(), QStringLiteral("2024-05-15T09:30:00+02:00"));
        QCOMPARE(reservation.value(QLatin1String("reservationFor")).toObject().value(QLatin1String("flightNumber")).toString(),
            QStringLiteral("123"));
    }

    // Booking e-mails in the usual markup style: a hotel as JSON-LD, flights as microdata.
    void testHtmlEmail_data()
    {
        QTest::addColumn<QString>("eml");
        QTest::addColumn<QStringList>("reservations");
        QTest::newRow("flight and hotel") << QStringLiteral(TRIVARO_TEST_DATA_DIR "/html/booking-mail.eml")
                                          << QStringList { QStringLiteral("FlightReservation QX7ZPB 4711"),
                                                 QStringLiteral("LodgingReservation H-4471 Hotel Lindenhof") };
        QTest::newRow("README sample, with a logo by Content-ID")
            << QStringLiteral(TRIVARO_TEST_DATA_DIR "/../../examples/booking-mail.eml")
            << QStringList { QStringLiteral("FlightReservation QX7ZPB 4711"), QStringLiteral("FlightReservation QX7ZPB 4716"),
                   QStringLiteral("LodgingReservation H-4471 Hotel Lindenhof") };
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
            const QString detail = reservationFor.contains(QLatin1String("flightNumber"))
                ? reservationFor.value(QLatin1String("flightNumber")).toString()
                : reservationFor.value(QLatin1String("name")).toString();
            reservations.push_back(reservation.value(QLatin1String("@type")).toString() + QLatin1Char(' ')
                + reservation.value(QLatin1String("reservationNumber")).toString() + QLatin1Char(' ') + detail);
            QCOMPARE(reservation.value(QLatin1String("modifiedTime")).toString(), QStringLiteral("2027-02-15T10:12:00+01:00"));
        }
        reservations.sort();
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
        if (!schemaOrg.open(QFile::ReadOnly) || !gmail.open(QFile::ReadOnly)) {
            QSKIP("markup examples not available");
        }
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
        const auto run = runExtractor({}, input);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        const auto output = QJsonDocument::fromJson(run.output).array();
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
        reservation.insert(QStringLiteral("underName"), Test::json("{'@type': 'Person', 'familyName': 'MULLER', 'givenName': 'JURGEN'}"));
        const auto code = Test::BarcodeWriter::binaryImage(BarcodeDecoder::QRCode, QJsonDocument(reservation).toJson(QJsonDocument::Compact));

        Test::PdfWriter writer;
        Test::PdfWriter::Page page;
        page.images[QByteArrayLiteral("Code")] = writer.addImage(Test::PdfWriter::greyImage(code));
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
        page.content = "q 150 0 0 150 380 600 cm /Code Do Q\n" + Test::PdfWriter::textContent(50, 780, 11, "From Hamburg Terminal 2 to Munich")
            + Test::PdfWriter::textContent(50, 760, 11, "Boarding 09:30 Departure 10:00 Arrival 11:45");
        writer.addPage(page);

        const auto run = runExtractor({ QStringLiteral("--context-date"), QStringLiteral("2024-03-01T12:00:00") }, writer.toByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errors, QByteArray());
        const auto results = QJsonDocument::fromJson(run.output).array();
        QCOMPARE(results.size(), 1);
        const auto reservation = results.at(0).toObject();
        QCOMPARE(reservation.value(QLatin1String("@type")).toString(), QStringLiteral("FlightReservation"));
        QCOMPARE(reservation.value(QLatin1String("reservationNumber")).toString(), QStringLiteral("ABC123"));
        const auto flight = reservation.value(QLatin1String("reservationFor")).toObject();
        QCOMPARE(flight.value(QLatin1String("departureAirport")).toObject().value(QLatin1String("name")).toString(), QStringLiteral("Hamburg"));
        QCOMPARE(flight.value(QLatin1String("arrivalAirport")).toObject().value(QLatin1String("name")).toString(), QStringLiteral("Munich"));
        QCOMPARE(flight.value(QLatin1String("departureTerminal")).toString(), QStringLiteral("2"));
        QCOMPARE(flight.value(QLatin1String("boardingTime")).toString(), QStringLiteral("2024-03-15T09:30:00"));
        QCOMPARE(flight.value(QLatin1String("departureTime")).toString(), QStringLiteral("2024-03-15T10:00:00"));
        QCOMPARE(flight.value(QLatin1String("arrivalTime")).toString(), QStringLiteral("2024-03-15T11:45:00"));
    }

    // The command line of extraction in a separate process, with no date and no extractors.
    void testSeparateProcessCommandLine()
    {
        QTemporaryDir extractors;
        QVERIFY(extractors.isValid());
        QFile metadata(extractors.filePath(QStringLiteral("mine.json")));
        QVERIFY(metadata.open(QFile::WriteOnly));
        metadata.write(Test::compactJson(Test::json("{'mimeType': 'text/plain', 'filter': [{'mimeType': 'text/plain', 'match': 'x'}]}")));
        metadata.close();

        const auto input = readFile(dataFile("reservations.jsonld"));
        const auto empty = runExtractor({ QStringLiteral("--context-date"), QString(), QStringLiteral("--extractors"), QString(),
            QStringLiteral("--no-validation"), QStringLiteral("--additional-search-path"), extractors.path() }, input);
        QCOMPARE(empty.exitCode, 0);
        QCOMPARE(empty.errors, QByteArray());
        QCOMPARE(reservationNumbers(empty.output).size(), 2);

        // Extractors of the additional search path are known by name.
        const auto named = runExtractor({ QStringLiteral("--extractors"), QStringLiteral("mine;other"),
            QStringLiteral("--additional-search-path"), extractors.path(), QStringLiteral("--additional-search-path"), QDir::tempPath() }, input);
        QCOMPARE(named.exitCode, 0);
        QCOMPARE(named.errors, QByteArray("trivaro-extractor: unknown extractor \"other\" ignored\n"));
        QCOMPARE(reservationNumbers(named.output), QStringList { QStringLiteral("COMPLETE") });
        QCOMPARE(runExtractor({ QStringLiteral("--extractors"), QStringLiteral("mine") }, input).errors,
            QByteArray("trivaro-extractor: unknown extractor \"mine\" ignored\n"));
    }

    void testErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");

        const QByteArray document = "[]   ";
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
        QTest::newRow("directory") << QStringList { QStringLiteral(TRIVARO_TEST_DATA_DIR) } << document << 1
                                   << QByteArray("trivaro-extractor: cannot read " TRIVARO_TEST_DATA_DIR ":");
        QTest::newRow("empty input") << QStringList() << QByteArray() << 1
                                     << QByteArray("trivaro-extractor: the input is too short to be a document (0 bytes)\n");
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
        QVERIFY2(run.errors.startsWith(message), run.errors.constData());
        QCOMPARE(run.output, QByteArray());
    }

    void testUnknownFormat()
    {
        // Without a MIME database, data that no processor claims has no type at all.
        QTemporaryDir empty;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), empty.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), empty.path());
        const auto run = runExtractor({}, QByteArray("\x01\x02\x03\x04\x05\x06", 6), environment);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errors, QByteArray("trivaro-extractor: the input is not in a format the extractor reads\n"));
        QCOMPARE(run.output, QByteArray());
    }

    void testHelp()
    {
        const auto run = runExtractor({ QStringLiteral("--help") });
        QCOMPARE(run.exitCode, 0);
        for (const char *option : { "--context-date", "--extractors", "--no-validation", "--additional-search-path", "[file]" }) {
            QVERIFY2(run.output.contains(option), option);
        }
    }
};

QTEST_GUILESS_MAIN(TrivaroExtractorTest)

#include "trivaroextractortest.moc"
