/*
 * Builds wallet passes in memory, feeds their bytes to Pass::fromData and checks what the
 * resulting object reports to C++ and to scripts. PassBuilder produces pass.json and wraps it into
 * an archive, while ZipBuilder makes archives whose layout differs from that of a regular pass.
 * The bytes go through the read() helper, and a null result means that the data was rejected.
 * Apart from one shared boarding pass, the tests build their own input and keep no state between
 * them. The last test slot can also write a set of such archives to disk as fuzzing seeds.
 */
#include "platform/pass/pass.h"

#include "support/passbuilder.h"
#include "support/zipbuilder.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Trivaro;
using namespace Trivaro::Wallet;
using Trivaro::Test::PassBuilder;
using Trivaro::Test::ZipBuilder;

namespace {

// Takes ownership of the raw pointer returned by Pass::fromData. Rejected input gives a null
// pointer, so tests check the result with QVERIFY first: that macro returns from the test slot
// before the pointer is dereferenced.
std::unique_ptr<Pass> read(const QByteArray &data)
{
    return std::unique_ptr<Pass>(Pass::fromData(data));
}

// Shared by testBoardingPass, testScriptsReadThePass and writeFuzzSeeds. The first two index into
// its lists, so the order of the calls matters as much as the values: a barcode put before the
// Aztec one, or a second header field, would break their expectations.
PassBuilder boardingPass()
{
    // The chain works on a temporary builder that lives until the end of this statement; std::move
    // lets the returned object take over its content instead of copying it.
    return std::move(PassBuilder(QStringLiteral("boardingPass"))
                         .setStyle(QStringLiteral("transitType"), QStringLiteral("PKTransitTypeAir"))
                         .set(QStringLiteral("relevantDate"), QStringLiteral("2024-03-10T09:00+01:00"))
                         .set(QStringLiteral("expirationDate"), QStringLiteral("2024-03-10T23:59:30Z"))
                         .set(QStringLiteral("logoText"), QStringLiteral("Example Air"))
                         .addBarcode(QStringLiteral("PKBarcodeFormatAztec"), QStringLiteral("M1DOE/JANE"))
                         .addBarcode(QStringLiteral("PKBarcodeFormatQR"), QStringLiteral("second"), QStringLiteral("utf-8"))
                         .addLocation(50.0333, 8.5706, QStringLiteral("Frankfurt"))
                         .addField(QStringLiteral("headerFields"), QStringLiteral("gate"), QStringLiteral("Gate"), QStringLiteral("A 12"))
                         .addField(QStringLiteral("primaryFields"), QStringLiteral("origin"), QStringLiteral("Frankfurt"), QStringLiteral("FRA"))
                         .addField(QStringLiteral("primaryFields"), QStringLiteral("destination"), QStringLiteral("Oslo"), QStringLiteral("OSL"))
                         .addField(QStringLiteral("secondaryFields"), QStringLiteral("seat"), QStringLiteral("Seat"), 14)
                         .addField(QStringLiteral("auxiliaryFields"), QStringLiteral("boarding"), QStringLiteral("Boarding"), QStringLiteral("07:45"))
                         .addField(QStringLiteral("backFields"), QStringLiteral("passenger"), QStringLiteral("Passenger"), QStringLiteral("Jane Doe")));
}

// Keeps the order of the fields, so comparing the result with a list checks their sequence as well
// as their presence.
QStringList keys(const QVector<PassField> &fields)
{
    QStringList result;
    for (const auto &field : fields) {
        result.push_back(field.key());
    }
    return result;
}

}

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills a table first, and the slot of the same name without the suffix then runs once per
// row, picking up the columns by name with QFETCH.
class PassTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testBoardingPass()
    {
        const auto pass = read(boardingPass().build());
        QVERIFY(pass);
        QCOMPARE(pass->type(), Pass::Type::BoardingPass);
        QCOMPARE(pass->transitType(), Pass::TransitType::Air);
        // boardingPass() does not set the identifier, serial number, description or organization;
        // these four values are the ones PassBuilder fills in by itself. Changing them there
        // breaks this test, and the serial number is also expected by testOtherEntriesAreNotRead.
        QCOMPARE(pass->passTypeIdentifier(), QStringLiteral("pass.example.travel"));
        QCOMPARE(pass->serialNumber(), QStringLiteral("SN-0001"));
        QCOMPARE(pass->description(), QStringLiteral("Example pass"));
        QCOMPARE(pass->organizationName(), QStringLiteral("Example Travel"));
        QCOMPARE(pass->logoText(), QStringLiteral("Example Air"));
        // The offset is given in seconds, 3600 for +01:00. QDateTime equality compares moments in
        // time, so this value also equals 08:00 UTC, which is how testScriptsReadThePass expresses
        // the same date.
        QCOMPARE(pass->relevantDate(), QDateTime({2024, 3, 10}, {9, 0}, Qt::OffsetFromUTC, 3600));
        QCOMPARE(pass->expirationDate(), QDateTime({2024, 3, 10}, {23, 59, 30}, Qt::UTC));

        const auto barcodes = pass->barcodes();
        QCOMPARE(barcodes.size(), 2);
        QCOMPARE(barcodes[0].format(), PassBarcode::Format::Aztec);
        QCOMPARE(barcodes[0].message(), QStringLiteral("M1DOE/JANE"));
        // The first barcode was added without naming an encoding, and iso-8859-1 is what a reader
        // gets in that case.
        QCOMPARE(barcodes[0].messageEncoding(), QStringLiteral("iso-8859-1"));
        QCOMPARE(barcodes[1].format(), PassBarcode::Format::QR);

        const auto locations = pass->locations();
        QCOMPARE(locations.size(), 1);
        QCOMPARE(locations[0].latitude(), 50.0333);
        QCOMPARE(locations[0].longitude(), 8.5706);
        // The location was added without an altitude. That has to come out as NaN and not as 0,
        // because 0 is a valid height and would hide that nothing was given.
        QVERIFY(std::isnan(locations[0].altitude()));
        QCOMPARE(locations[0].relevantText(), QStringLiteral("Frankfurt"));

        QCOMPARE(keys(pass->headerFields()), QStringList {QStringLiteral("gate")});
        QCOMPARE(keys(pass->primaryFields()), (QStringList {QStringLiteral("origin"), QStringLiteral("destination")}));
        QCOMPARE(keys(pass->secondaryFields()), QStringList {QStringLiteral("seat")});
        QCOMPARE(keys(pass->auxiliaryFields()), QStringList {QStringLiteral("boarding")});
        QCOMPARE(keys(pass->backFields()), QStringList {QStringLiteral("passenger")});
        // fields() joins the groups in the order header, primary, secondary, auxiliary, back.
        // Scripts index into this joined list, so fields[1] is the first primary field here, as
        // the single header field comes before it.
        QCOMPARE(keys(pass->fields()),
                 (QStringList {QStringLiteral("gate"), QStringLiteral("origin"), QStringLiteral("destination"), QStringLiteral("seat"),
                               QStringLiteral("boarding"), QStringLiteral("passenger")}));
        const PassField origin = pass->primaryFields().first();
        QCOMPARE(origin.label(), QStringLiteral("Frankfurt"));
        QCOMPARE(origin.value(), QVariant(QStringLiteral("FRA")));
        QCOMPARE(origin.valueDisplayString(), QStringLiteral("FRA"));
        // JSON has one number type, so the integer 14 comes back as a double. The display string
        // must nevertheless not grow decimals.
        QCOMPARE(pass->secondaryFields().first().value(), QVariant(14.0));
        QCOMPARE(pass->secondaryFields().first().valueDisplayString(), QStringLiteral("14"));
    }

    // The expected types are plain integers because that is how scripts see the enum, so
    // reordering its values would fail here. A pass without a known style key falls back to 3, the
    // same value as an explicit generic style.
    void testPassType_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("type");
        QTest::newRow("boarding pass") << QStringLiteral("boardingPass") << 0;
        QTest::newRow("coupon") << QStringLiteral("coupon") << 1;
        QTest::newRow("event ticket") << QStringLiteral("eventTicket") << 2;
        QTest::newRow("generic") << QStringLiteral("generic") << 3;
        QTest::newRow("store card") << QStringLiteral("storeCard") << 4;
        QTest::newRow("no style") << QStringLiteral("somethingElse") << 3;
    }
    void testPassType()
    {
        QFETCH(QString, style);
        QFETCH(int, type);
        const auto pass = read(PassBuilder(style).build());
        QVERIFY(pass);
        QCOMPARE(int(pass->type()), type);
        // No row sets a transit type, so Generic is the default for boarding passes as well as for
        // the other styles.
        QCOMPARE(pass->transitType(), Pass::TransitType::Generic);
    }

    void testTransitType_data()
    {
        // The column holds a QJsonValue and not a string, so that a row can also supply a value of
        // the wrong JSON type. Unknown names and non-text values both end up as 4, the value of
        // the generic type, and the pass still loads.
        QTest::addColumn<QJsonValue>("name");
        QTest::addColumn<int>("transitType");
        QTest::newRow("air") << QJsonValue(QStringLiteral("PKTransitTypeAir")) << 0;
        QTest::newRow("boat") << QJsonValue(QStringLiteral("PKTransitTypeBoat")) << 1;
        QTest::newRow("bus") << QJsonValue(QStringLiteral("PKTransitTypeBus")) << 2;
        QTest::newRow("train") << QJsonValue(QStringLiteral("PKTransitTypeTrain")) << 3;
        QTest::newRow("generic") << QJsonValue(QStringLiteral("PKTransitTypeGeneric")) << 4;
        QTest::newRow("unknown") << QJsonValue(QStringLiteral("PKTransitTypeRocket")) << 4;
        QTest::newRow("not text") << QJsonValue(3) << 4;
    }
    void testTransitType()
    {
        QFETCH(QJsonValue, name);
        QFETCH(int, transitType);
        const auto pass = read(PassBuilder(QStringLiteral("boardingPass")).setStyle(QStringLiteral("transitType"), name).build());
        QVERIFY(pass);
        QCOMPARE(int(pass->transitType()), transitType);
    }

    // Rows carry the complete pass JSON, which lets them combine the newer barcodes array with the
    // older single barcode object and put malformed elements into the array.
    void testBarcodes_data()
    {
        QTest::addColumn<QJsonObject>("pass");
        QTest::addColumn<QList<int>>("formats");
        QTest::addColumn<QStringList>("messages");

        auto barcode = [](const char *format, const char *message) {
            return QJsonObject {{QStringLiteral("format"), QString::fromLatin1(format)}, {QStringLiteral("message"), QString::fromLatin1(message)}};
        };
        QJsonObject formats = PassBuilder().json();
        formats.insert(QStringLiteral("barcodes"),
                       QJsonArray {barcode("PKBarcodeFormatQR", "q"), barcode("PKBarcodeFormatPDF417", "p"), barcode("PKBarcodeFormatAztec", "a"),
                                   barcode("PKBarcodeFormatCode128", "c"), barcode("PKBarcodeFormatEAN13", "e")});
        // The format that is not recognized, EAN13, maps to 0. Its barcode stays in the list with
        // its message, so the sequence has the same length as the input.
        QTest::newRow("every format") << formats << QList<int> {1, 2, 3, 4, 0}
                                      << QStringList {QStringLiteral("q"), QStringLiteral("p"), QStringLiteral("a"), QStringLiteral("c"),
                                                      QStringLiteral("e")};

        QJsonObject legacy = PassBuilder().json();
        legacy.insert(QStringLiteral("barcode"), barcode("PKBarcodeFormatPDF417", "old"));
        QTest::newRow("older single barcode") << legacy << QList<int> {2} << QStringList {QStringLiteral("old")};

        // With both keys present the array wins and the older object is ignored; the two are not
        // merged.
        QJsonObject both = legacy;
        both.insert(QStringLiteral("barcodes"), QJsonArray {barcode("PKBarcodeFormatQR", "new")});
        QTest::newRow("barcodes before barcode") << both << QList<int> {1} << QStringList {QStringLiteral("new")};

        // An empty array counts as absent, so the older object is used again.
        QJsonObject emptyList = legacy;
        emptyList.insert(QStringLiteral("barcodes"), QJsonArray());
        QTest::newRow("empty barcodes, older barcode") << emptyList << QList<int> {2} << QStringList {QStringLiteral("old")};

        // Array elements that are not objects are skipped without rejecting the pass. The row
        // starts from a fresh builder, so there is no older barcode that could fill the gap.
        QJsonObject none = PassBuilder().json();
        none.insert(QStringLiteral("barcodes"), QJsonArray {1, QStringLiteral("x")});
        QTest::newRow("no objects") << none << QList<int>() << QStringList();
    }
    void testBarcodes()
    {
        QFETCH(QJsonObject, pass);
        QFETCH(QList<int>, formats);
        QFETCH(QStringList, messages);
        // The leading :: is needed because the variable being declared is already in scope in its
        // own initializer and hides the helper function of the same name.
        const auto read = ::read(PassBuilder::archive(QJsonDocument(pass).toJson()));
        QVERIFY(read);
        QList<int> readFormats;
        QStringList readMessages;
        for (const auto &barcode : read->barcodes()) {
            readFormats.push_back(int(barcode.format()));
            readMessages.push_back(barcode.message());
        }
        QCOMPARE(readFormats, formats);
        QCOMPARE(readMessages, messages);
    }

    // Covers how the type of a field's value depends on its other keys: a date style turns text
    // into a date, a currency code affects the display of a number, and a JSON array is not a
    // usable value.
    void testFieldValues()
    {
        const auto pass = read(PassBuilder(QStringLiteral("eventTicket"))
                                   .addField(QStringLiteral("primaryFields"),
                                             {{QStringLiteral("key"), QStringLiteral("doors")},
                                              {QStringLiteral("value"), QStringLiteral("2024-05-01T19:30+02:00")},
                                              {QStringLiteral("dateStyle"), QStringLiteral("PKDateStyleShort")},
                                              {QStringLiteral("timeStyle"), QStringLiteral("PKDateStyleNone")}})
                                   .addField(QStringLiteral("primaryFields"), QStringLiteral("undated"), QString(), QStringLiteral("2024-05-01T19:30+02:00"))
                                   .addField(QStringLiteral("primaryFields"),
                                             {{QStringLiteral("key"), QStringLiteral("price")},
                                              {QStringLiteral("value"), 12.5},
                                              {QStringLiteral("currencyCode"), QStringLiteral("EUR")}})
                                   .addField(QStringLiteral("primaryFields"), QStringLiteral("list"), QString(), QJsonArray {1})
                                   .build());
        QVERIFY(pass);
        const auto fields = pass->primaryFields();
        QCOMPARE(fields.size(), 4);
        // 7200 seconds is the +02:00 of the input. The time is part of the value although the time
        // style below hides it from the display string.
        QCOMPARE(fields[0].value(), QVariant(QDateTime({2024, 5, 1}, {19, 30}, Qt::OffsetFromUTC, 7200)));
        QCOMPARE(fields[0].valueDisplayString(), QLocale().toString(QDate(2024, 5, 1), QLocale::ShortFormat));
        // Without a style a date is only text.
        QCOMPARE(fields[1].value(), QVariant(QStringLiteral("2024-05-01T19:30+02:00")));
        // The value stays a bare number. The display string is checked in parts because its exact
        // form depends on the locale: both the position of the currency and an extra digit, as in
        // 12.50, are accepted.
        QCOMPARE(fields[2].value(), QVariant(12.5));
        QVERIFY(fields[2].valueDisplayString().contains(QLatin1String("EUR")));
        QVERIFY(fields[2].valueDisplayString().contains(QLatin1String("12.5")));
        // An array gives a null value and an empty display string, yet the field itself is kept,
        // which is why four fields are counted above.
        QVERIFY(fields[3].value().isNull());
        QVERIFY(fields[3].valueDisplayString().isEmpty());
    }

    // Passes come from many tools; these quirks are common in real ones.
    void testTolerantPassJson_data()
    {
        // The description contains a comma followed by a space and a closing bracket, the same
        // pattern as a trailing comma. Cleaning up the JSON must leave text inside strings alone,
        // otherwise the shared expectation "kept, ]" fails.
        QTest::addColumn<QByteArray>("passJson");
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"description\": \"kept, ]\", \"generic\": {}}");
        QTest::newRow("trailing commas") << QByteArray("{\"description\": \"kept, ]\",\n \"generic\": {\"headerFields\": [{\"key\": \"k\",},\n],},\n}");
        QTest::newRow("both") << QByteArray("\xEF\xBB\xBF{\"description\": \"kept, ]\", \"generic\": {},}");
        // After C++ unescaping, x holds an escaped quote followed by a comma and a brace. A scan
        // that took this quote for the end of the string would remove that comma as a trailing
        // one; the real trailing comma follows at the end.
        QTest::newRow("escaped quote") << QByteArray("{\"description\": \"kept, ]\", \"x\": \"a\\\",}\", \"generic\": {},}");
    }
    void testTolerantPassJson()
    {
        QFETCH(QByteArray, passJson);
        const auto pass = read(PassBuilder::archive(passJson));
        QVERIFY(pass);
        QCOMPARE(pass->description(), QStringLiteral("kept, ]"));
        QCOMPARE(pass->type(), Pass::Type::Generic);
    }

    void testNotAPass_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an archive") << QByteArray("PK\x03\x04 not really");
        // A name ending in a slash denotes a directory in a zip archive, so the entry pass.json/
        // must not be taken for the file pass.json.
        QTest::newRow("plain archive") << ZipBuilder().add("readme.txt", "hello").add("pass.json/", QByteArray()).build();
        // The content is a valid pass, so the rejection is due to its place: pass.json has to be
        // at the top level of the archive.
        QTest::newRow("pass.json in a directory") << ZipBuilder().add("inner/pass.json", PassBuilder().passJson()).build();
        QTest::newRow("not JSON") << PassBuilder::archive("this is no JSON");
        QTest::newRow("JSON array") << PassBuilder::archive("[{\"description\": \"x\"}]");
        QTest::newRow("empty object") << PassBuilder::archive("{}");
        // Trailing spaces are allowed in JSON, so the text remains well-formed and its size is the
        // reason for the rejection. The padding alone has the maximum size, and the JSON before it
        // pushes the total over the limit.
        QTest::newRow("too large") << PassBuilder::archive(PassBuilder().passJson() + QByteArray(Pass::MaximumPassJsonSize, ' '));
    }
    void testNotAPass()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!read(data));
    }

    // Only pass.json is inflated: a damaged image does not spoil the pass.
    void testOtherEntriesAreNotRead()
    {
        ZipBuilder::Entry broken {"icon.png", QByteArray(5000, 'x'), false};
        // Claims nearly 4 GiB for an entry of 5000 bytes, so trusting this size when opening the
        // archive would show up as a failure or a huge allocation.
        broken.declaredSize = 0xFFFFFFF0;
        // The broken entry has to come first, because the index below counts from the start of the
        // archive. A local file header has 30 fixed bytes, and the name icon.png adds 8, so
        // without an extra field the data starts at 38 and index 40 hits the third x.
        QByteArray archive = ZipBuilder().addEntry(broken).add("pass.json", PassBuilder().passJson()).build();
        // Spoil the stored image data itself, so its checksum no longer matches.
        archive[40] = 'y';
        const auto pass = read(archive);
        QVERIFY(pass);
        QCOMPARE(pass->serialNumber(), QStringLiteral("SN-0001"));
    }

    void testScriptsReadThePass()
    {
        const auto pass = read(boardingPass().build());
        QVERIFY(pass);
        QJSEngine engine;
        engine.globalObject().setProperty(QStringLiteral("pass"), engine.newQObject(pass.get()));
        // An object without a parent that is passed to newQObject belongs to the script engine by
        // default, and its garbage collector could delete it. The unique_ptr would then delete it
        // a second time, so ownership has to stay on the C++ side.
        QQmlEngine::setObjectOwnership(pass.get(), QQmlEngine::CppOwnership);
        const QJSValue result = engine.evaluate(QStringLiteral(
            "[pass.transitType, pass.type, pass.barcodes[0].message, pass.barcodes[0].format, pass.fields[1].key,"
            " pass.primaryFields[1].label, pass.locations[0].relevantText, pass.relevantDate.getTime()].join('|')"));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        // Enums reach scripts as numbers: 0 and 0 stand for air and boarding pass, 3 for Aztec.
        // The date arrives as a JavaScript Date whose getTime() counts milliseconds since the
        // epoch, and 09:00 at +01:00 is 08:00 UTC.
        QCOMPARE(result.toString(), QStringLiteral("0|0|M1DOE/JANE|3|origin|Oslo|Frankfurt|")
                                        + QString::number(QDateTime({2024, 3, 10}, {8, 0}, Qt::UTC).toMSecsSinceEpoch()));
    }

    // Writes the passes above as seeds of the pass fuzz target into $TRIVARO_FUZZ_SEED_DIR.
    void writeFuzzSeeds()
    {
        const QString directory = qEnvironmentVariable("TRIVARO_FUZZ_SEED_DIR");
        // This slot runs along with the tests, so without the variable it is skipped and leaves
        // the file system untouched.
        if (directory.isEmpty()) {
            QSKIP("TRIVARO_FUZZ_SEED_DIR not set");
        }
        // mkpath also succeeds if the directory already exists, so seeds can be written repeatedly
        // to the same place.
        QVERIFY(QDir().mkpath(directory));
        const QVector<std::pair<const char *, QByteArray>> seeds {
            {"boarding-pass-air.pkpass", boardingPass().build()},
            {"event-ticket-dated-fields.pkpass",
             PassBuilder(QStringLiteral("eventTicket"))
                 .set(QStringLiteral("relevantDate"), QStringLiteral("2024-05-01T19:00+02:00"))
                 .addBarcode(QStringLiteral("PKBarcodeFormatQR"), QStringLiteral("TICKET-42"))
                 .addField(QStringLiteral("primaryFields"),
                           {{QStringLiteral("key"), QStringLiteral("doors")},
                            {QStringLiteral("value"), QStringLiteral("2024-05-01T19:30+02:00")},
                            {QStringLiteral("dateStyle"), QStringLiteral("PKDateStyleShort")},
                            {QStringLiteral("timeStyle"), QStringLiteral("PKDateStyleShort")}})
                 .addField(QStringLiteral("backFields"),
                           {{QStringLiteral("key"), QStringLiteral("price")}, {QStringLiteral("value"), 12.5}, {QStringLiteral("currencyCode"), QStringLiteral("EUR")}})
                 .build()},
            {"legacy-barcode-bom-trailing-commas.pkpass",
             PassBuilder::archive("\xEF\xBB\xBF{\"serialNumber\": \"1\", \"barcode\": {\"format\": \"PKBarcodeFormatPDF417\", \"message\": \"x\",},"
                                  " \"boardingPass\": {\"transitType\": \"PKTransitTypeTrain\",},}")},
            {"plain-archive.zip", ZipBuilder().add("readme.txt", "hello").addDirectory("docs").build()},
            // The target also reads its input as the pass.json of an archive.
            {"boarding-pass-air.json", boardingPass().passJson()},
        };
        for (const auto &[name, data] : seeds) {
            // Opening with WriteOnly truncates an existing file, so a new run replaces the seeds
            // of an earlier one under the same names.
            QFile file(directory + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        }
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(PassTest)
#include "passtest.moc"
