/*
 * Checks the bundle archive from both sides: what is written through File, and what is read back
 * from archives built by hand. Round trips write with one File and read with a second one on the
 * same path or buffer, so the content has to pass through the archive. Other tests read the raw
 * ZIP directory, or feed ZipBuilder output through ReadBundle to reach names, sizes and contents
 * that File would not write itself. Expected warnings are registered with ignoreMessage ahead of
 * the call that prints them, and a registered message that does not come fails the test.
 */
#include "export/file.h"

#include "datatypes/creativework.h"
#include "datatypes/flight.h"
#include "datatypes/reservation.h"
#include "jsonld/jsonlddocument.h"
#include "platform/archive/ziparchive_p.h"
#include "platform/pass/pass.h"

#include "support/passbuilder.h"
#include "support/zipbuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Trivaro;
using Trivaro::Test::PassBuilder;
using Trivaro::Test::ZipBuilder;

namespace {

// Builds a reservation in which only the flight number varies, so "LH 1" and "LH 2" tell apart two
// otherwise equal entries. The departure is fixed in UTC, which keeps it independent of the time
// zone of the machine.
QVariant flightReservation(const QString &number)
{
    Flight flight;
    flight.setFlightNumber(number);
    flight.setDepartureTime(QDateTime({2024, 3, 10}, {9, 5}, Qt::UTC));
    FlightReservation reservation;
    reservation.setReservationNumber(QStringLiteral("XYZ123"));
    reservation.setReservationFor(QVariant::fromValue(flight));
    return QVariant::fromValue(reservation);
}

// Turns an element into compact JSON, so that comparing two reservations comes down to comparing
// bytes, with nested values such as the flight included.
QByteArray json(const QVariant &value)
{
    return QJsonDocument(JsonLdDocument::toJson(value)).toJson(QJsonDocument::Compact);
}

// A bundle to read, opened on a buffer that lives as long as it does.
struct ReadBundle
{
    // Only sets up the file. The tests call open themselves, so that they can register expected
    // messages first and check the result.
    explicit ReadBundle(const QByteArray &data)
    {
        // The content goes in before the file opens the buffer, as QBuffer does not replace its
        // data while it is open.
        buffer.setData(data);
        file = std::make_unique<File>(&buffer);
    }
    // Declared before file so that it is destroyed after it: the file works on this buffer through
    // a pointer.
    QBuffer buffer;
    std::unique_ptr<File> file;
};

// Matches just the start of the warning, so the tests do not depend on the rest of its text.
const QRegularExpression UnsafeName(QStringLiteral("^Refusing an unsafe bundle name for"));

}

class FileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testRoundTrip_data()
    {
        // The same steps run once on a path and once on a QBuffer, as File can be constructed from
        // either.
        QTest::addColumn<bool>("onFile");
        QTest::newRow("file") << true;
        QTest::newRow("buffer") << false;
    }
    void testRoundTrip()
    {
        QFETCH(bool, onFile);
        QTemporaryDir dir;
        QBuffer buffer;
        const QString fileName = dir.path() + QStringLiteral("/bundle.trivaro");
        // Called once to write and once to read. The path and the buffer are captured by
        // reference, so the second File starts with nothing but what the first one stored there.
        auto makeFile = [&] { return onFile ? std::make_unique<File>(fileName) : std::make_unique<File>(&buffer); };

        const QByteArray passData = PassBuilder(QStringLiteral("boardingPass")).set(QStringLiteral("serialNumber"), QStringLiteral("<<?\?\?>>")).build();
        const std::unique_ptr<Wallet::Pass> pass(Wallet::Pass::fromData(passData));
        QVERIFY(pass);
        DigitalDocument document;
        // The folders, the space and the question mark do not survive in an entry name, so the
        // name read back below differs from this one.
        document.setName(QStringLiteral("path/to/My File?.pdf"));
        document.setEncodingFormat(QStringLiteral("application/pdf"));
        const QByteArray documentData("%PDF-1.4 not really");

        QString generatedId;
        {
            auto file = makeFile();
            QVERIFY(file->open(File::Write));
            QVERIFY(file->errorString().isNull());
            // This overload picks the id itself and returns it. The next one takes the caller's id
            // and just reports success.
            generatedId = file->addReservation(flightReservation(QStringLiteral("LH 1")));
            QVERIFY(!generatedId.isEmpty());
            QVERIFY(file->addReservation(QStringLiteral("chosen"), flightReservation(QStringLiteral("LH 2"))));
            QVERIFY(file->addPass(pass.get(), passData));
            QVERIFY(file->addDocument(QStringLiteral("doc1"), QVariant::fromValue(document), documentData));
            QVERIFY(file->addCustomData(QStringLiteral("org.example.app"), QStringLiteral("settings"), "opaque\0data"));
            QVERIFY(file->addCustomData(QStringLiteral("org.example.other"), QStringLiteral("x"), "other scope"));
            file->close();
        }

        auto file = makeFile();
        QVERIFY(file->open(File::Read));
        QVERIFY(file->errorString().isNull());
        // Ids come back in the order in which the reservations were added. The extra parentheses
        // keep the macro from splitting its arguments at the comma inside the braces.
        QCOMPARE(file->reservations(), (QStringList {generatedId, QStringLiteral("chosen")}));
        QCOMPARE(json(file->reservation(generatedId)), json(flightReservation(QStringLiteral("LH 1"))));
        QCOMPARE(json(file->reservation(QStringLiteral("chosen"))), json(flightReservation(QStringLiteral("LH 2"))));

        QCOMPARE(file->passes(), QStringList {QStringLiteral("pass.example.travel/PDw_Pz8-Pg==")});
        // The pass comes back byte for byte as it was handed in, not rebuilt from the parsed
        // object.
        QCOMPARE(file->passData(File::passId(pass.get())), passData);

        QCOMPARE(file->documents(), QStringList {QStringLiteral("doc1")});
        const QVariant info = file->documentInfo(QStringLiteral("doc1"));
        QVERIFY(JsonLd::isA<DigitalDocument>(info));
        // The name was normalised before it was stored. The data is looked up through this stored
        // name, so the meta data and the name of the data entry have to agree.
        QCOMPARE(info.value<DigitalDocument>().name(), QStringLiteral("My_File_.pdf"));
        QCOMPARE(info.value<DigitalDocument>().encodingFormat(), QStringLiteral("application/pdf"));
        QCOMPARE(file->documentData(QStringLiteral("doc1")), documentData);

        QCOMPARE(file->listCustomData(QStringLiteral("org.example.app")), QStringList {QStringLiteral("settings")});
        QCOMPARE(file->customData(QStringLiteral("org.example.app"), QStringLiteral("settings")), QByteArray("opaque\0data"));
        QCOMPARE(file->customData(QStringLiteral("org.example.other"), QStringLiteral("x")), QByteArray("other scope"));
        // An unknown scope gives an empty list rather than a failure.
        QVERIFY(file->listCustomData(QStringLiteral("org.example.none")).isEmpty());
    }

    void testEntries()
    {
        // Looks at the archive as other ZIP tools would see it. The time stamp is a constant, so
        // an entry does not carry the time at which it was written.
        QBuffer buffer;
        {
            File file(&buffer);
            QVERIFY(file.open(File::Write));
            file.addReservation(QStringLiteral("r"), flightReservation(QStringLiteral("LH 1")));
            // Adding under an id that is taken replaces the earlier entry: the directory below has
            // "reservations/r.json" once, and reading it gives "LH 2".
            file.addReservation(QStringLiteral("r"), flightReservation(QStringLiteral("LH 2")));
            file.addPass(QStringLiteral("pass.example/AAA="), "pass");
            file.addDocument(QStringLiteral("d"), QVariant::fromValue(CreativeWork()), "data");
        }
        // The writer has gone out of scope without a call to close, so its destruction has to
        // finish the archive before the buffer is read here.
        const auto entries = Test::readZipDirectory(buffer.data());
        QStringList names;
        for (const auto &entry : entries) {
            names.push_back(QString::fromUtf8(entry.name));
            // The upper 16 bits hold the Unix mode; 0100644 is a regular file that its owner can
            // write and everyone can read.
            QCOMPARE(entry.externalAttributes >> 16, 0100644u);
            // DOS dates keep the day in bits 0 to 4, the month in bits 5 to 8 and the years since
            // 1980 above them, so this is 1 January 1980, at midnight by the time field.
            QCOMPARE(entry.dosDate, (1 << 5) | 1);
            QCOMPARE(entry.dosTime, 0);
            QCOMPARE(entry.extraFieldLength, 0);
        }
        // The pass id already contains a slash, which gives passes one more folder level. A
        // document without a name stores its data as "file".
        QCOMPARE(names,
                 (QStringList {QStringLiteral("reservations/r.json"), QStringLiteral("passes/pass.example/AAA=.pkpass"),
                               QStringLiteral("documents/d/meta.json"), QStringLiteral("documents/d/file")}));

        ReadBundle read(buffer.data());
        QVERIFY(read.file->open(File::Read));
        QCOMPARE(json(read.file->reservation(QStringLiteral("r"))), json(flightReservation(QStringLiteral("LH 2"))));

        // Written as indented JSON, for people who open the archive.
        QBuffer raw;
        // Read through ZipArchive, since reservation() would parse the JSON and hide its layout.
        raw.setData(buffer.data());
        Archive::ZipArchive archive(&raw);
        QVERIFY(archive.open(Archive::ZipArchive::Mode::Read));
        QVERIFY(archive.readFile(QStringLiteral("reservations/r.json"), 10000).startsWith("{\n    \""));
        QVERIFY(archive.readFile(QStringLiteral("documents/d/meta.json"), 10000).startsWith("{\n    \""));
    }

    void testPassId_data()
    {
        QTest::addColumn<QString>("passTypeIdentifier");
        QTest::addColumn<QString>("serialNumber");
        QTest::addColumn<QString>("passId");
        // The serial number is encoded on its own, behind the slash. "<<?" is 3C 3C 3F, which
        // splits into the 6-bit values 15, 3, 48 and 63, or "PDw_". The seventh byte is left alone
        // at the end and becomes "Pg" with the padding "==".
        QTest::newRow("URL-safe alphabet and padding") << QStringLiteral("pass.example.travel") << QStringLiteral("<<?\?\?>>")
                                                        << QStringLiteral("pass.example.travel/PDw_Pz8-Pg==");
        // The character is encoded from its two UTF-8 bytes C3 A9, which are 48, 58 and 36 in
        // groups of six bits, hence "w6k" and one padding character.
        QTest::newRow("UTF-8") << QStringLiteral("t") << QStringLiteral("\u00e9") << QStringLiteral("t/w6k=");
        // If either part is missing there is no id at all; a half-filled one such as "t/" would
        // not tell passes apart.
        QTest::newRow("no serial number") << QStringLiteral("t") << QString() << QString();
        QTest::newRow("no type identifier") << QString() << QStringLiteral("1") << QString();
    }
    void testPassId()
    {
        QFETCH(QString, passTypeIdentifier);
        QFETCH(QString, serialNumber);
        QFETCH(QString, passId);
        QCOMPARE(File::passId(passTypeIdentifier, serialNumber), passId);
    }

    void testUnsafePassTypeIdentifier_data()
    {
        // The type identifier goes into the id as it is, without encoding, and becomes a folder
        // name in the archive. That is why it is restricted while the serial number is not.
        QTest::addColumn<QString>("passTypeIdentifier");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("path") << QStringLiteral("a/b");
        QTest::newRow("space") << QStringLiteral("pass example");
        QTest::newRow("non-ASCII") << QStringLiteral("pass.\u00e9");
    }
    void testUnsafePassTypeIdentifier()
    {
        QFETCH(QString, passTypeIdentifier);
        QTest::ignoreMessage(QtWarningMsg, UnsafeName);
        QVERIFY(File::passId(passTypeIdentifier, QStringLiteral("1")).isNull());
    }

    void testNullPassIdIsRefused()
    {
        // An id that cannot be formed must not end up as an entry. Below, the null id of a pass
        // without a serial number meets the same name check as a null id given by the caller.
        QVERIFY(File::passId(nullptr).isNull());
        const std::unique_ptr<Wallet::Pass> pass(Wallet::Pass::fromData(PassBuilder().set(QStringLiteral("serialNumber"), QString()).build()));
        QVERIFY(pass);
        QVERIFY(File::passId(pass.get()).isNull());

        QBuffer buffer;
        {
            File file(&buffer);
            QVERIFY(file.open(File::Write));
            QTest::ignoreMessage(QtWarningMsg, UnsafeName);
            QVERIFY(!file.addPass(pass.get(), "data"));
            QTest::ignoreMessage(QtWarningMsg, UnsafeName);
            QVERIFY(!file.addPass(QString(), "data"));
        }
        // The refused calls must leave no trace, not even an entry without data.
        QVERIFY(Test::readZipDirectory(buffer.data()).isEmpty());
    }

    void testNormalizeDocumentFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        // Only the part after the last "/" counts, then each unfit character becomes one "_":
        // "path/to/My File?.pdf" is cut to "My File?.pdf" and ends as "My_File_.pdf".
        QTest::newRow("path and unfit characters") << QStringLiteral("path/to/My File?.pdf") << QStringLiteral("My_File_.pdf");
        // A backslash is not a separator here but a character to replace, so the "a" before it
        // stays in the name.
        QTest::newRow("backslash and star") << QStringLiteral("a\\b*c") << QStringLiteral("a_b_c");
        // The meta data of a document is stored as "meta.json" in the same folder, so a data entry
        // of that name would collide with it.
        QTest::newRow("meta data name") << QStringLiteral("meta.json") << QStringLiteral("file");
        QTest::newRow("meta data name in a path") << QStringLiteral("x/meta.json") << QStringLiteral("file");
        // Names of which nothing usable is left fall back to "file". That includes "." and "..",
        // which stand for folders.
        QTest::newRow("empty") << QString() << QStringLiteral("file");
        QTest::newRow("trailing slash") << QStringLiteral("dir/") << QStringLiteral("file");
        QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("file");
        QTest::newRow("parent") << QStringLiteral("a/..") << QStringLiteral("file");
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc") << QStringLiteral("a_b_c");
        QTest::newRow("kept") << QStringLiteral("Ticket-2024.pdf") << QStringLiteral("Ticket-2024.pdf");
    }
    void testNormalizeDocumentFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        QCOMPARE(File::normalizeDocumentFileName(name), fileName);
    }

    void testReservationFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readable");
        // A reservation file may hold the object itself or an array of exactly one. The remaining
        // rows have to read as null.
        const QByteArray object = QJsonDocument(JsonLdDocument::toJson(flightReservation(QStringLiteral("LH 1")))).toJson();
        QTest::newRow("object") << object << true;
        QTest::newRow("array of one") << QByteArray("[" + object + "]") << true;
        QTest::newRow("not JSON") << QByteArray("not JSON") << false;
        QTest::newRow("array of none") << QByteArray("[]") << false;
        QTest::newRow("text") << QByteArray("\"text\"") << false;
    }
    void testReservationFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, readable);
        ReadBundle bundle(ZipBuilder().add("reservations/r.json", content).build());
        QVERIFY(bundle.file->open(File::Read));
        // The warning is registered for the empty array alone, because a row that does not print
        // it would fail.
        if (content == "[]") {
            QTest::ignoreMessage(QtWarningMsg, "reservation file for \"r\" contains 0 elements!");
        }
        QCOMPARE(bundle.file->reservation(QStringLiteral("r")).isNull(), !readable);
        if (readable) {
            QCOMPARE(json(bundle.file->reservation(QStringLiteral("r"))), json(flightReservation(QStringLiteral("LH 1"))));
        }
    }

    void testReadingMessages()
    {
        const QByteArray object = QJsonDocument(JsonLdDocument::toJson(flightReservation(QStringLiteral("LH 1")))).toJson();
        // The suffix is matched with its case, so "upper.JSON" is not listed. Document "d" has a
        // reservation in place of its meta data, and "e" names a data entry that the archive
        // lacks.
        ReadBundle bundle(ZipBuilder()
                              .add("reservations/two.json", "[" + object + "," + object + "]")
                              .add("reservations/upper.JSON", object)
                              .add("documents/d/meta.json", "[" + object + "]")
                              .add("documents/e/meta.json", "{\"@type\": \"DigitalDocument\", \"name\": \"gone.pdf\"}")
                              .build());
        QVERIFY(bundle.file->open(File::Read));
        QCOMPARE(bundle.file->reservations(), QStringList {QStringLiteral("two")});

        QTest::ignoreMessage(QtWarningMsg, "reservation file for \"two\" contains 2 elements!");
        QVERIFY(bundle.file->reservation(QStringLiteral("two")).isNull());
        // Debug messages of this category are switched on here, as a message that is filtered out
        // would not reach ignoreMessage. The rules are set back once the last debug message has
        // been checked.
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        QTest::ignoreMessage(QtDebugMsg, "reservation not found \"missing\"");
        QVERIFY(bundle.file->reservation(QStringLiteral("missing")).isNull());
        QTest::ignoreMessage(QtDebugMsg, "pass not found \"t/AA==\"");
        QVERIFY(bundle.file->passData(QStringLiteral("t/AA==")).isNull());
        QTest::ignoreMessage(QtDebugMsg, "document meta data not found \"x\"");
        QVERIFY(bundle.file->documentInfo(QStringLiteral("x")).isNull());
        QTest::ignoreMessage(QtDebugMsg, "custom data not found \"scope\" \"id\"");
        QVERIFY(bundle.file->customData(QStringLiteral("scope"), QStringLiteral("id")).isNull());
        QLoggingCategory::setFilterRules(QString());

        // Meta data that is no creative work has no data.
        QVERIFY(bundle.file->documentData(QStringLiteral("d")).isNull());
        // The meta data of "e" can be read and only the entry it points to is absent, which is a
        // warning and not a debug message.
        QTest::ignoreMessage(QtWarningMsg, "document data not found \"e\" \"gone.pdf\"");
        QVERIFY(bundle.file->documentData(QStringLiteral("e")).isNull());
    }

    void testAddDocumentRefusals()
    {
        QBuffer buffer;
        {
            File file(&buffer);
            QVERIFY(file.open(File::Write));
            // The element has to be a creative work and the id must not be empty. The directory
            // read at the end shows that neither refusal leaves meta data behind.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Invalid document meta data")));
            QVERIFY(!file.addDocument(QStringLiteral("d"), flightReservation(QStringLiteral("LH 1")), "data"));
            QTest::ignoreMessage(QtWarningMsg, "Trying to add a document with an empty identifier!");
            QVERIFY(!file.addDocument(QString(), QVariant::fromValue(CreativeWork()), "data"));
        }
        QVERIFY(Test::readZipDirectory(buffer.data()).isEmpty());
    }

    void testOpen()
    {
        QTemporaryDir dir;
        File missing(dir.path() + QStringLiteral("/missing.trivaro"));
        // No failure is recorded before the first open, hence a null string.
        QVERIFY(missing.errorString().isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("missing.trivaro")));
        QVERIFY(!missing.open(File::Read));
        QVERIFY(!missing.errorString().isEmpty());
        // Listing works on a file that failed to open and gives an empty list.
        QVERIFY(missing.reservations().isEmpty());

        // Opened again on another name, the old failure is gone.
        missing.setFileName(dir.path() + QStringLiteral("/new.trivaro"));
        QVERIFY(missing.open(File::Write));
        QVERIFY(missing.errorString().isNull());
        // The same object goes on from writing to reading, so the archive has to be completed by
        // close first. A bundle without entries is still one that can be opened.
        missing.close();
        QVERIFY(missing.open(File::Read));
        QVERIFY(missing.errorString().isNull());
        QVERIFY(missing.reservations().isEmpty());

        // Moves an open file into a new object and then into a default-constructed one. The
        // listings show that each target can be used afterwards.
        File moved = std::move(missing);
        QVERIFY(moved.reservations().isEmpty());
        File assigned;
        assigned = std::move(moved);
        QVERIFY(assigned.documents().isEmpty());

        QBuffer notAZip;
        notAZip.setData("no archive");
        File broken(&notAZip);
        // Any message with at least one character matches, so the wording of the archive error is
        // left open.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
        QVERIFY(!broken.open(File::Read));
        QVERIFY(!broken.errorString().isEmpty());
    }

    void testGeneratedIdsAreFresh()
    {
        QBuffer buffer;
        File file(&buffer);
        QVERIFY(file.open(File::Write));
        const QString first = file.addReservation(flightReservation(QStringLiteral("LH 1")));
        const QString second = file.addReservation(flightReservation(QStringLiteral("LH 1")));
        QVERIFY(first != second);
        // 36 characters are the 32 hex digits and 4 hyphens of a UUID, without the braces that
        // QUuid adds by default.
        for (const auto &id : {first, second}) {
            QCOMPARE(id.size(), 36);
            QVERIFY(!id.contains(QLatin1Char('{')));
        }
        file.close();
        // Nothing can be stored after close, and the null id says so.
        QVERIFY(file.addReservation(flightReservation(QStringLiteral("LH 1"))).isNull());
    }

    // Names from callers never leave their place in the archive.
    void testUnsafeNamesFromCallers()
    {
        QBuffer buffer;
        {
            File file(&buffer);
            QVERIFY(file.open(File::Write));
            const QVariant reservation = flightReservation(QStringLiteral("LH 1"));
            const QVariant document = QVariant::fromValue(CreativeWork());
            // The length given to fromLatin1 keeps the text from ending at the null character in
            // the middle. Each name is tried in six places, and each refusal prints a warning of
            // its own, so ignoreMessage is repeated before every call.
            for (const QString &name : {QStringLiteral(".."), QStringLiteral("../x"), QStringLiteral("a\\b"), QString::fromLatin1("a\0b", 3), QStringLiteral(".")}) {
                QTest::ignoreMessage(QtWarningMsg, UnsafeName);
                QVERIFY(!file.addReservation(name, reservation));
                QTest::ignoreMessage(QtWarningMsg, UnsafeName);
                QVERIFY(!file.addDocument(name, document, "data"));
                QTest::ignoreMessage(QtWarningMsg, UnsafeName);
                QVERIFY(!file.addCustomData(QStringLiteral("scope"), name, "data"));
                QTest::ignoreMessage(QtWarningMsg, UnsafeName);
                QVERIFY(!file.addCustomData(name, QStringLiteral("id"), "data"));
                QTest::ignoreMessage(QtWarningMsg, UnsafeName);
                // Both parts of a pass id are checked: here the name stands behind the slash, in
                // the next call in front of it.
                QVERIFY(!file.addPass(QStringLiteral("type/") + name, "data"));
                QTest::ignoreMessage(QtWarningMsg, UnsafeName);
                QVERIFY(!file.addPass(name + QStringLiteral("/AA=="), "data"));
            }
            QTest::ignoreMessage(QtWarningMsg, UnsafeName);
            QVERIFY(!file.addCustomData(QStringLiteral("scope with space"), QStringLiteral("id"), "data"));
            QTest::ignoreMessage(QtWarningMsg, UnsafeName);
            // One slash separates the two parts of a pass id. A second one would add a folder
            // level and is refused.
            QVERIFY(!file.addPass(QStringLiteral("type/a/b"), "data"));
        }
        QVERIFY(Test::readZipDirectory(buffer.data()).isEmpty());

        // Lookups check names as well. The archive does contain "custom/scope/id", and these calls
        // use ".." to leave their own folder; they have to be refused by name, not reported as not
        // found.
        ReadBundle bundle(ZipBuilder().add("custom/scope/id", "x").build());
        QVERIFY(bundle.file->open(File::Read));
        QTest::ignoreMessage(QtWarningMsg, UnsafeName);
        QVERIFY(bundle.file->reservation(QStringLiteral("../custom/scope/id")).isNull());
        QTest::ignoreMessage(QtWarningMsg, UnsafeName);
        QVERIFY(bundle.file->customData(QStringLiteral(".."), QStringLiteral("custom")).isNull());
        QTest::ignoreMessage(QtWarningMsg, UnsafeName);
        QVERIFY(bundle.file->passData(QStringLiteral("../custom/scope/id")).isNull());
        QTest::ignoreMessage(QtWarningMsg, UnsafeName);
        QVERIFY(bundle.file->documentInfo(QStringLiteral("../custom")).isNull());
    }

    // Names in a bundle are checked as a caller's would be before they are handed out or followed.
    void testHostileNamesInBundles()
    {
        // Two levels up from "documents/evil/", this name leads to "custom/scope/secret", an entry
        // that exists in this archive.
        const QByteArray meta("{\"@type\": \"DigitalDocument\", \"name\": \"../../custom/scope/secret\"}");
        // Without folder and suffix, "reservations/...json" leaves "..", "reservations/.json" an
        // empty id and "passes/type/..pkpass" the id "type/.". The good entries among them show
        // that a bad name is skipped and does not end the listing.
        ReadBundle bundle(ZipBuilder()
                              .add("reservations/../escape.json", "{}")
                              .add("reservations/...json", "{}")
                              .add("reservations/good.json", "{}")
                              .add("reservations/.json", "{}")
                              .add("passes/../x.pkpass", "p")
                              .add("passes/bad type/AA==.pkpass", "p")
                              .add("passes/type/..pkpass", "p")
                              .add("passes/type/AA==.pkpass", "p")
                              .add("documents/../meta.json", meta)
                              .add("documents/evil/meta.json", meta)
                              .add("documents/dotdot/meta.json", "{\"@type\": \"DigitalDocument\", \"name\": \"..\"}")
                              .add("custom/scope/secret", "secret")
                              .add("custom/scope/a\\b", "x")
                              .build());
        QVERIFY(bundle.file->open(File::Read));
        // A listing sums up what it skipped in one warning with a count. The pattern accepts any
        // count.
        const QRegularExpression skipped(QStringLiteral("^Skipped bundle entries with unsafe names: [0-9]+"));
        QTest::ignoreMessage(QtWarningMsg, skipped);
        QCOMPARE(bundle.file->reservations(), QStringList {QStringLiteral("good")});
        QTest::ignoreMessage(QtWarningMsg, skipped);
        QCOMPARE(bundle.file->passes(), QStringList {QStringLiteral("type/AA==")});
        QTest::ignoreMessage(QtWarningMsg, skipped);
        // Both documents are listed because their ids are fine; it is the name inside their meta
        // data that gets refused below.
        QCOMPARE(bundle.file->documents(), (QStringList {QStringLiteral("evil"), QStringLiteral("dotdot")}));
        QTest::ignoreMessage(QtWarningMsg, skipped);
        QCOMPARE(bundle.file->listCustomData(QStringLiteral("scope")), QStringList {QStringLiteral("secret")});

        // The stored name is refused as it stands. Normalising it on reading would turn it into
        // "secret" and end in a warning about missing data instead.
        QTest::ignoreMessage(QtWarningMsg, UnsafeName);
        QVERIFY(bundle.file->documentData(QStringLiteral("evil")).isNull());
        QTest::ignoreMessage(QtWarningMsg, UnsafeName);
        QVERIFY(bundle.file->documentData(QStringLiteral("dotdot")).isNull());
    }

    void testBoundedReads()
    {
        ZipBuilder::Entry overstated {"passes/type/AA==.pkpass", "small"};
        // Claims 4294967280 bytes for an entry of five. The read has to end with the data that is
        // there, whatever size was declared.
        overstated.declaredSize = 0xFFFFFFF0;
        // The reverse case: MaximumJsonSize + 2 bytes that claim to be 2. Leading spaces are valid
        // in JSON, so it is the size that gets this entry refused, and the limit has to count the
        // bytes really unpacked.
        ZipBuilder::Entry understated {"reservations/huge.json", QByteArray(File::MaximumJsonSize, ' ') + "{}"};
        understated.declaredSize = 2;
        ReadBundle bundle(ZipBuilder().addEntry(overstated).addEntry(understated).build());
        QVERIFY(bundle.file->open(File::Read));
        QCOMPARE(bundle.file->passData(QStringLiteral("type/AA==")), QByteArray("small"));
        QTest::ignoreMessage(QtWarningMsg, "Unreadable bundle entry: \"File too large\"");
        QVERIFY(bundle.file->reservation(QStringLiteral("huge")).isNull());
    }

    void testTooManyEntries()
    {
        ZipBuilder builder;
        // More entries than the 16-bit count in the classic ZIP end record can express, which
        // stops at 65535. They have no content, so their number is what matters.
        for (int i = 0; i < 70000; ++i) {
            builder.addEntry({"reservations/" + QByteArray::number(i) + ".json", QByteArray(), false});
        }
        ReadBundle bundle(builder.build());
        // QDebug puts quotes around a QString, so they are part of the expected text.
        QTest::ignoreMessage(QtWarningMsg, "\"Too many entries\" \"\"");
        QVERIFY(!bundle.file->open(File::Read));
        QCOMPARE(bundle.file->errorString(), QStringLiteral("Too many entries"));
        QVERIFY(bundle.file->reservations().isEmpty());
    }

    // Writes bundles like the ones above as seeds of the bundle fuzz target into $TRIVARO_FUZZ_SEED_DIR.
    void writeFuzzSeeds()
    {
        const QString directory = qEnvironmentVariable("TRIVARO_FUZZ_SEED_DIR");
        // This runs along with the tests but skips itself unless the variable is set, so a normal
        // run leaves no seeds behind.
        if (directory.isEmpty()) {
            QSKIP("TRIVARO_FUZZ_SEED_DIR not set");
        }
        QVERIFY(QDir().mkpath(directory));
        // A regular bundle written by File, with one item of each kind. The inner scope ends the
        // writer, so the archive is complete when written.data() is copied into the list.
        QBuffer written;
        {
            File file(&written);
            QVERIFY(file.open(File::Write));
            file.addReservation(QStringLiteral("r1"), flightReservation(QStringLiteral("LH 1")));
            file.addPass(File::passId(QStringLiteral("pass.example.travel"), QStringLiteral("SN-1")), PassBuilder().build());
            DigitalDocument document;
            document.setName(QStringLiteral("ticket.pdf"));
            file.addDocument(QStringLiteral("doc1"), QVariant::fromValue(document), "%PDF-1.4");
            file.addCustomData(QStringLiteral("org.example.app"), QStringLiteral("settings"), "opaque");
        }
        const QByteArray object = QJsonDocument(JsonLdDocument::toJson(flightReservation(QStringLiteral("LH 1")))).toJson();
        // Two more bundles are built by hand: one with folder entries and with reservations in
        // arrays of two and one, the other with names that lead out of their folder. The first
        // member of each pair becomes the file name of the seed.
        const QVector<std::pair<const char *, QByteArray>> seeds {
            {"written.trivaro", written.data()},
            {"directory-entries-arrays.trivaro",
             ZipBuilder()
                 .addDirectory("reservations")
                 .add("reservations/two.json", "[" + object + "," + object + "]")
                 .add("reservations/one.json", "[" + object + "]")
                 .addDirectory("documents/d")
                 .add("documents/d/meta.json", "{\"@type\": \"DigitalDocument\", \"name\": \"x.pdf\"}")
                 .add("documents/d/x.pdf", "x")
                 .build()},
            {"hostile-names.trivaro",
             ZipBuilder()
                 .add("reservations/../escape.json", "{}")
                 .add("passes/../x.pkpass", "p")
                 .add("documents/evil/meta.json", "{\"@type\": \"DigitalDocument\", \"name\": \"../../custom/s/secret\"}")
                 .add("custom/s/secret", "secret")
                 .build()},
        };
        for (const auto &[name, data] : seeds) {
            // Destroyed at the end of each round, which flushes and closes one seed before the
            // next is written.
            QFile file(directory + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        }
    }
};

// The guiless variant creates a QCoreApplication, so no display is needed. The .moc include has to
// follow because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(FileTest)
#include "filetest.moc"
