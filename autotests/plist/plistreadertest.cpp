/*
 * Tests the reader of binary property lists, mainly on data assembled byte by byte. The bytes of
 * single objects go into a RawPList, whose build() adds header, offset table and trailer;
 * PListReader opens the result, and describe() turns a decoded value into a short text such as
 * "int:42" for comparison. Array and dictionary views are tested on top of that, including
 * references and lengths that lead past the data. The last tests read fixture files instead,
 * starting from the root object that the trailer names.
 */
#include "plist/plistarray_p.h"
#include "plist/plistdict_p.h"
#include "plist/plistreader_p.h"

#include "support/debuglogging.h"
#include "support/testdata.h"

#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace Trivaro;

// Lets the enumeration be a test data column and be fetched from a QVariant. The macro has to
// stand outside the namespace, hence the qualified name.
Q_DECLARE_METATYPE(Trivaro::PListObjectType)

static QByteArray bigEndian(quint64 value, int width)
{
    QByteArray bytes(width, '\0');
    // Fills the bytes from the last one backwards and stops after eight, so a width of 9 keeps a
    // leading zero byte. A narrower width drops the high bits: 100000 is 0x186A0 and becomes 0xA0
    // in one byte.
    for (int i = width - 1; i >= 0 && i >= width - 8; --i) {
        bytes[i] = char(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

// A binary property list of raw objects (marker byte first), for layouts that no writer makes.
struct RawPList {
    explicit RawPList(const QVector<QByteArray> &objects = {})
        : objects(objects)
    { }

    QVector<QByteArray> objects;
    // Sets the width of the table entries as well as the size noted in the trailer, so the two
    // agree. With a width of 1, objects have to start below position 256.
    int offsetSize = 1;
    // Goes into the trailer only. The references inside the objects are raw bytes, which the
    // caller has to write in this width.
    int referenceSize = 1;
    quint64 rootObject = 0;
    // Filler between the objects and the offset table, which moves the table.
    int padding = 0;
    // Table entries after those of the objects; negative positions count from the end.
    QVector<qint64> extraPositions;
    // While these two are unset, build() writes the true count and table offset. A set value
    // changes the trailer alone and leaves the layout as it is, which is how a test makes the
    // trailer contradict the data.
    std::optional<quint64> objectCount;
    std::optional<quint64> tableOffset;

    // Lays out an 8-byte header, the objects, the padding, the offset table and a 32-byte trailer.
    // Objects of 2 and 1 bytes put the table at 8 + 3 = 11; its two one-byte entries end at 13,
    // and the whole has 45 bytes.
    QByteArray build() const
    {
        QByteArray data("bplist00");
        QVector<qint64> positions;
        for (const auto &object : objects) {
            positions.push_back(data.size());
            data += object;
        }
        data += QByteArray(padding, '\0');
        const qint64 table = data.size();
        // The final size is needed before the table is written, since negative positions are
        // resolved against it: -1 becomes the position of the last byte.
        const qint64 size = table + (positions.size() + extraPositions.size()) * offsetSize + 32;
        for (const auto position : extraPositions) {
            positions.push_back(position < 0 ? size + position : position);
        }
        for (const auto position : positions) {
            data += bigEndian(quint64(position), offsetSize);
        }
        // The trailer starts with six bytes left at zero, followed by the two sizes and three
        // numbers of eight bytes: 6 + 2 + 24 = 32.
        data += QByteArray(6, '\0');
        data += char(offsetSize);
        data += char(referenceSize);
        // The default count includes the extra positions, so these can be read as objects too.
        data += bigEndian(objectCount.value_or(quint64(positions.size())), 8);
        data += bigEndian(rootObject, 8);
        data += bigEndian(tableOffset.value_or(quint64(table)), 8);
        return data;
    }

    // An extra object whose marker is the last byte of the data, the low byte of the table
    // offset, so that what follows the marker lies beyond the data.
    RawPList &withMarkerAtEnd(uint8_t marker)
    {
        // Where the table would start without padding. Call this once the objects are in place, as
        // one added later would move the table and change the last byte.
        int used = 8;
        for (const auto &object : objects) {
            used += object.size();
        }
        // Pads until the low byte of the table offset equals the marker. For 0x11 without objects
        // that is 17 - 8 = 9 bytes, which puts the table at 17. The mask also covers a marker
        // below the used size: with 20 bytes used, -3 becomes 253 and the table starts at 273, or
        // 0x111.
        padding = (marker - used) & 0xFF;
        extraPositions.push_back(-1);
        return *this;
    }
};

// For objects that need no special layout. The last one may reach past position 255, as a 260-byte
// string below does, because just its start has to fit the one-byte table entry.
static QByteArray plistOf(std::initializer_list<QByteArray> objects)
{
    return RawPList(objects).build();
}

// Takes integers so that values above 0x7F can be listed without casts. It also keeps zero bytes,
// at which a QByteArray made from a plain literal would end.
static QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values) {
        result += char(value);
    }
    return result;
}

// Readable in failure output, and comparable for value types without comparators.
static QString describe(const QVariant &value)
{
    // Null, fill and whatever the reader cannot decode arrive as an invalid variant, so they share
    // one text.
    if (!value.isValid()) {
        return QStringLiteral("invalid");
    }
    switch (value.userType()) {
    case QMetaType::Bool:
        return QLatin1String("bool:") + value.toString();
    case QMetaType::LongLong:
        return QLatin1String("int:") + value.toString();
    case QMetaType::QString:
        return QLatin1String("string:") + value.toString();
    case QMetaType::QByteArray:
        return QLatin1String("data:") + QString::fromLatin1(value.toByteArray().toHex());
    }
    // The identifiers of these types are assigned at run time, so they cannot be case labels
    // above.
    if (value.userType() == qMetaTypeId<PListUid>()) {
        return QLatin1String("uid:") + QString::number(value.value<PListUid>().value);
    }
    if (value.userType() == qMetaTypeId<PListArray>()) {
        return QLatin1String("array:") + QString::number(value.value<PListArray>().size());
    }
    if (value.userType() == qMetaTypeId<PListDict>()) {
        return QLatin1String("dict:") + QString::number(value.value<PListDict>().size());
    }
    // Names a type that no row expects, so the comparison fails and shows what was returned.
    return QLatin1String("unexpected:") + QString::fromLatin1(value.typeName());
}

class PListReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testFormatCheck_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("valid");

        // The integer 42 and the value true, 45 bytes in all. The cases below start from copies of
        // this valid list.
        const RawPList plain({ bytes({ 0x10, 0x2A }), bytes({ 0x09 }) });
        QTest::newRow("two objects") << plain.build() << true;
        // Exactly 40 bytes, header and trailer with an empty table between them, is the smallest
        // list accepted here. The next row is one byte shorter.
        QTest::newRow("no objects") << RawPList().build() << true;
        QTest::newRow("cut short") << plain.build().left(39) << false;
        QTest::newRow("other magic") << QByteArray("bplixx") + plain.build().mid(6) << false;

        // Sizes from 1 to 8 are accepted; the rows take both ends of the range and the values just
        // outside it.
        for (const auto &[offsetSize, referenceSize, valid] : { std::tuple { 0, 1, false }, { 9, 1, false }, { 8, 1, true },
                                                                { 1, 0, false }, { 1, 9, false }, { 1, 8, true } }) {
            RawPList plist = plain;
            plist.offsetSize = offsetSize;
            plist.referenceSize = referenceSize;
            QTest::addRow("offset size %d, reference size %d", offsetSize, referenceSize) << plist.build() << valid;
        }

        RawPList count = plain;
        // The table starts at 11 and the trailer at 13, so a third one-byte entry would lie in the
        // trailer.
        count.objectCount = 3;
        QTest::newRow("count beyond the table") << count.build() << false;
        // A table that runs into the trailer.
        count.offsetSize = 2;
        count.objectCount = 2;
        // The true table starts at 11, and its two entries of 2 bytes end right at the trailer.
        // Starting one byte later, the last entry would overlap the trailer by a byte.
        count.tableOffset = 8 + 3 + 1;
        QTest::newRow("table into the trailer") << count.build() << false;
        // 2^63 entries of 2 bytes overflow 64 bits to a table of no size.
        count.tableOffset.reset();
        // A check that looked at the product alone would see a table of 0 bytes and accept it.
        count.objectCount = quint64(1) << 63;
        QTest::newRow("count times size overflows") << count.build() << false;

        RawPList offset = plain;
        // The trailer starts 32 bytes before the end, so this offset points to its second byte.
        offset.tableOffset = plain.build().size() - 31;
        QTest::newRow("table offset in the trailer") << offset.build() << false;
        // Adding the 2 bytes of the table to 2^64 - 1 wraps round to 1, which a check of the sum
        // alone would accept.
        offset.tableOffset = ~quint64(0);
        QTest::newRow("table offset of 64 bits") << offset.build() << false;
    }
    void testFormatCheck()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);
        // The static check and the reader have to agree. A reader on refused data behaves as one
        // without objects, so even index 0 is invalid.
        QCOMPARE(PListReader::isBinaryPList(data), valid);
        const PListReader reader(data);
        QCOMPARE(reader.isEmpty(), !valid);
        if (!valid) {
            QCOMPARE(reader.objectCount(), quint64(0));
            QCOMPARE(reader.objectType(0), PListObjectType::Invalid);
            QVERIFY(!reader.object(0).isValid());
        }
    }

    void testVersionLogged()
    {
        const Test::DebugLogging debug;
        QTest::ignoreMessage(QtDebugMsg, "found plist version: \"00\"");
        QVERIFY(PListReader::isBinaryPList(RawPList().build()));
    }

    void testObject_data()
    {
        QTest::addColumn<QByteArray>("plist");
        QTest::addColumn<quint64>("index");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");

        // Builds a list with the given object as its only one, at index 0. An empty message means
        // that the row announces none.
        const auto row = [](const char *name, const QByteArray &object, const QByteArray &expected, const char *message = "") {
            QTest::newRow(name) << plistOf({ object }) << quint64(0) << QString::fromUtf8(expected) << QString::fromLatin1(message);
        };
        row("null", bytes({ 0x00 }), "invalid");
        row("fill", bytes({ 0x0F }), "invalid");
        row("true", bytes({ 0x09 }), "bool:true");
        row("false", bytes({ 0x08 }), "bool:false");

        // The low four bits of the marker give the width as a power of two: 0x10 has one byte
        // after it, 0x11 two, 0x12 four and 0x13 eight.
        row("one-byte integer", bytes({ 0x10, 0x2A }), "int:42");
        row("two-byte integer", bytes({ 0x11, 0x01, 0x00 }), "int:256");
        // Integers of up to four bytes are read as unsigned, those of eight bytes as signed. The
        // same leading 0xFF therefore gives 4294967295 here and -2 in the next row.
        row("four-byte integer, unsigned", bytes({ 0x12, 0xFF, 0xFF, 0xFF, 0xFF }), "int:4294967295");
        row("eight-byte integer, signed", bytes({ 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE }), "int:-2");
        row("eight-byte integer, large", bytes({ 0x13, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }), "int:72057594037927936");
        // The value 7 would fit into 64 bits, but the width alone rules it out. The result is 0,
        // not the low bytes of the number.
        row("sixteen-byte integer", bytes({ 0x14 }) + QByteArray(15, '\0') + '\x07', "int:0", "oversized int not supported");
        // The marker is the last byte of the data, so both bytes of the number lie beyond it.
        QTest::newRow("integer beyond the data") << RawPList().withMarkerAtEnd(0x11).build() << quint64(0) << "int:0"
                                                 << "attempting to read number beyond input data";

        // The literal is split because a hexadecimal escape takes as many digits as follow, and a,
        // b and c are such digits.
        row("ASCII string", QByteArray("\x53" "abc"), "string:abc");
        row("ASCII string, read as Latin-1", bytes({ 0x52, 0xE4, 0xF6 }), "string:äö");
        row("UTF-16 string, big-endian", bytes({ 0x63, 0x00, 0xE4, 0x00, 0xF6, 0x20, 0xAC }), "string:äö€");
        // The length counts bytes here: 7 for six characters, as ü takes two.
        row("UTF-8 string", QByteArray("\x77" "Z\xc3\xbcrich"), "string:Zürich");
        row("empty string", bytes({ 0x50 }), "string:");
        // A low half of 0xF means that the length follows as an integer object, here 0x10 0x10 for
        // 16. Shorter lengths of up to 14 fit into the marker.
        row("one-byte length", QByteArray("\x5f\x10\x10" "0123456789abcdef"), "string:0123456789abcdef");
        // The explicit size of 4 keeps the zero byte at the end of the literal.
        row("two-byte length", QByteArray("\x5f\x11\x01\x00", 4) + QByteArray(256, 'x'), "string:" + QByteArray(256, 'x'));
        // A length of 16 covers 32 bytes, and each pair of 'A' bytes forms the character U+4141.
        row("UTF-16 length counts characters", QByteArray("\x6f\x10\x10", 3) + QByteArray(32, 'A'),
            "string:" + QString(16, QChar(0x4141)).toUtf8());
        // The length claims 127 bytes where three follow. The result is an empty string, not the
        // part that is there.
        row("content past the end", QByteArray("\x5f\x10\x7f" "abc"), "string:");
        // 2^62 characters of two bytes make 2^63 bytes, one more than a signed 64-bit number can
        // hold.
        row("UTF-16 content past the end", bytes({ 0x6F, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0 }), "string:");
        // Eight-byte integers are signed, so this length is read as -1.
        row("negative length", bytes({ 0x5F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }), "string:");
        // The two characters are there, but a length in sixteen bytes is not read, so the string
        // stays empty.
        row("sixteen-byte length", bytes({ 0x5F, 0x14 }) + QByteArray(15, '\0') + '\x02' + "ab", "string:", "oversized int not supported");
        QTest::newRow("length beyond the data") << RawPList().withMarkerAtEnd(0x5F).build() << quint64(0) << "string:"
                                                << "attempt to read data beyond bounds";

        row("data", bytes({ 0x44, 0x00, 0x01, 0xFE, 0xFF }), "data:0001feff");
        // The length is 0x1000, or 4096 bytes, with three present. The value is still byte data,
        // only empty.
        row("data past the end", QByteArray("\x4f\x11\x10\x00" "abc", 7), "data:");

        row("one-byte UID", bytes({ 0x80, 0x05 }), "uid:5");
        // The low half of the marker is the number of bytes less one, so 0x87 has eight of them
        // after it. They give 0x01000002, which is 16777218.
        row("eight-byte UID", bytes({ 0x87, 0, 0, 0, 0, 0x01, 0, 0, 0x02 }), "uid:16777218");
        row("sixteen-byte UID", bytes({ 0x8F }) + QByteArray(16, '\x01'), "uid:0", "oversized int not supported");

        // These types are recognised but not decoded. The message ends with the marker in
        // hexadecimal without a prefix, so 0x0C shows as "c".
        row("real", bytes({ 0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0 }), "invalid", "unsupposed plist object type: 6 23");
        row("date", bytes({ 0x33, 0x41, 0xC5, 0, 0, 0, 0, 0, 0 }), "invalid", "unsupposed plist object type: 7 33");
        row("URL", bytes({ 0x0C }), "invalid", "unsupposed plist object type: 2 c");
        row("UUID", bytes({ 0x0E }), "invalid", "unsupposed plist object type: 3 e");
        row("ordered set", bytes({ 0xB0 }), "invalid", "unsupposed plist object type: 12 b0");
        row("set", bytes({ 0xC1, 0x00 }), "invalid", "unsupposed plist object type: 13 c1");
        row("unassigned marker", bytes({ 0x90 }), "invalid");

        QTest::newRow("index beyond the objects") << plistOf({ bytes({ 0x09 }) }) << quint64(1) << "invalid" << "";
        // The table starts at 9, and adding this index to it wraps round to 8, a position inside
        // the data. The index has to be compared with the object count first.
        QTest::newRow("index of 64 bits") << plistOf({ bytes({ 0x09 }) }) << ~quint64(0) << "invalid" << "";
        RawPList offset({ bytes({ 0x09 }) });
        // The one-byte entry stores the low byte of 100000, which is 160. That is still beyond the
        // 43 bytes of this list.
        offset.extraPositions = { 100000 };
        QTest::newRow("offset beyond the data") << offset.build() << quint64(1) << "invalid" << "";
    }
    void testObject()
    {
        QFETCH(QByteArray, plist);
        QFETCH(quint64, index);
        QFETCH(QString, message);
        const PListReader reader(plist);
        // Without this check, rows that expect "invalid" would also pass on a list that the reader
        // had refused.
        QVERIFY(!reader.isEmpty());
        const Test::DebugLogging debug;
        // Rows without a message do not check that nothing is logged.
        if (!message.isEmpty()) {
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(message)));
        }
        QTEST(describe(reader.object(index)), "expected");
    }

    void testObjectType_data()
    {
        QTest::addColumn<int>("marker");
        QTest::addColumn<PListObjectType>("type");

        // Most entries sit at the edges of a marker range, such as 0x17 and 0x18 for integers, so
        // a range that is one too wide or too narrow shows up.
        const std::pair<int, PListObjectType> rows[] = {
            { 0x00, PListObjectType::Null }, { 0x01, PListObjectType::Invalid }, { 0x08, PListObjectType::Boolean },
            { 0x09, PListObjectType::Boolean }, { 0x0A, PListObjectType::Invalid }, { 0x0C, PListObjectType::Url },
            { 0x0D, PListObjectType::Url }, { 0x0E, PListObjectType::Uuid }, { 0x0F, PListObjectType::Fill },
            { 0x10, PListObjectType::Integer }, { 0x17, PListObjectType::Integer }, { 0x18, PListObjectType::Invalid },
            { 0x20, PListObjectType::Real }, { 0x27, PListObjectType::Real }, { 0x28, PListObjectType::Invalid },
            { 0x30, PListObjectType::Invalid }, { 0x33, PListObjectType::Date }, { 0x34, PListObjectType::Invalid },
            { 0x40, PListObjectType::Data }, { 0x4F, PListObjectType::Data }, { 0x50, PListObjectType::String },
            { 0x6F, PListObjectType::String }, { 0x7F, PListObjectType::String }, { 0x80, PListObjectType::Uid },
            { 0x8F, PListObjectType::Uid }, { 0x90, PListObjectType::Invalid }, { 0xA0, PListObjectType::Array },
            { 0xAF, PListObjectType::Array }, { 0xB0, PListObjectType::OrderedSet }, { 0xC0, PListObjectType::Set },
            { 0xD0, PListObjectType::Dict }, { 0xDF, PListObjectType::Dict }, { 0xE0, PListObjectType::Invalid },
            { 0xFF, PListObjectType::Invalid },
        };
        for (const auto &[marker, type] : rows) {
            QTest::addRow("0x%02X", marker) << marker << type;
        }
    }
    void testObjectType()
    {
        QFETCH(int, marker);
        // The object is its marker alone, without content, so the type has to follow from that
        // single byte.
        const PListReader reader(plistOf({ bytes({ marker }) }));
        QTEST(reader.objectType(0), "type");
        QCOMPARE(reader.objectType(1), PListObjectType::Invalid);
    }

    void testArray()
    {
        // Objects 1 to 3, then the array that refers to them out of order.
        RawPList plist({ bytes({ 0xA3, 3, 1, 2 }), bytes({ 0x10, 0x01 }), QByteArray("\x51x"), bytes({ 0x09 }) });
        const PListReader reader(plist.build());
        // Element i is found through the i-th reference, not by the order of the objects: element
        // 0 refers to object 3, which is true.
        const auto array = reader.object(0).value<PListArray>();
        QCOMPARE(array.size(), 3);
        QCOMPARE(array.objectType(0), PListObjectType::Boolean);
        QCOMPARE(describe(array.value(0)), QStringLiteral("bool:true"));
        QCOMPARE(describe(array.value(1)), QStringLiteral("int:1"));
        QCOMPARE(describe(array.value(2)), QStringLiteral("string:x"));

        const Test::DebugLogging debug;
        // The number in the message is the index asked for, as the -1 further down shows. One call
        // covers one message, so it is repeated before each access.
        QTest::ignoreMessage(QtDebugMsg, "object reference read beyond data size 3");
        QVERIFY(!array.value(3).isValid());
        QTest::ignoreMessage(QtDebugMsg, "object reference read beyond data size -1");
        QCOMPARE(array.objectType(-1), PListObjectType::Invalid);

        // A reference to an object that does not exist.
        plist.objects[0] = bytes({ 0xA1, 9 });
        // The array itself is readable. Its element is invalid because the list has no object 9.
        QVERIFY(!PListReader(plist.build()).object(0).value<PListArray>().value(0).isValid());
    }

    void testDict()
    {
        // Two keys "a" (the second one repeated) and their values 1, 2, 3.
        RawPList plist({ bytes({ 0xD3, 1, 2, 1, 3, 4, 5 }), QByteArray("\x51" "a"), QByteArray("\x51" "b"), bytes({ 0x10, 1 }),
                           bytes({ 0x10, 2 }), bytes({ 0x10, 3 }) });
        // Reader and data are temporaries that are gone after this statement, so the dictionary
        // has to keep what it reads from alive by itself.
        const auto dict = PListReader(plist.build()).object(0).value<PListDict>();
        QCOMPARE(dict.size(), 3);
        // The references are 1, 2, 1 for the keys, then 3, 4, 5 for the values. Entry 1 thus pairs
        // object 2, "b", with object 4, the integer 2.
        QCOMPARE(describe(dict.key(1)), QStringLiteral("string:b"));
        QCOMPARE(describe(dict.value(1)), QStringLiteral("int:2"));
        // The first of two equal keys gives its value.
        QCOMPARE(describe(dict.value(u"a")), QStringLiteral("int:1"));
        QCOMPARE(describe(dict.value(u"b")), QStringLiteral("int:2"));
        QVERIFY(!dict.value(u"c").isValid());

        const Test::DebugLogging debug;
        // Beyond its keys, a dictionary does not read on into its values.
        QTest::ignoreMessage(QtDebugMsg, "object reference read beyond data size 3");
        QVERIFY(!dict.key(3).isValid());
        QTest::ignoreMessage(QtDebugMsg, "object reference read beyond data size 3");
        QVERIFY(!dict.value(3).isValid());
    }

    void testCollectionsPastTheEnd_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("expected");
        // 127 references of 2 bytes need 254 bytes, more than the whole list has. The view is then
        // empty, not cut to what would fit.
        QTest::newRow("array") << QByteArray("\xaf\x10\x7f", 3) << "array:0";
        // 48 entries take two references each, so they need 48 * 2 * 2 = 192 bytes.
        QTest::newRow("dictionary") << QByteArray("\xdf\x10\x30", 3) << "dict:0";
        // 2^62 references of 2 bytes each overflow 64 bits to one of no size.
        QTest::newRow("array of 2^63 bytes") << bytes({ 0xAF, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0 }) << "array:0";
        QTest::newRow("dictionary of 2^64 bytes") << bytes({ 0xDF, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0 }) << "dict:0";
    }
    void testCollectionsPastTheEnd()
    {
        QFETCH(QByteArray, object);
        RawPList plist({ object });
        // The sizes in the rows depend on this width: with one-byte references, 2^62 array
        // elements would need 2^62 bytes and nothing would overflow.
        plist.referenceSize = 2;
        QTEST(describe(PListReader(plist.build()).object(0)), "expected");
    }

    void testValueEquals()
    {
        // Comparing without decoding what cannot match gives what comparing the decoded text
        // gives: byte-order marks, invalid UTF-8, data cut at NUL, numbers, extents past the end.
        const auto marked = [](int marker, const QByteArray &payload) { return char(marker) + payload; };
        const QVector<QByteArray> objects = {
            marked(0x46, "$class"), // data
            marked(0x4D, QByteArray("$class\0junkjunk", 13)), // data up to its NUL
            marked(0x43, "$cl"), marked(0x56, "$class"), // ASCII
            bytes({ 0x66, 0, '$', 0, 'c', 0, 'l', 0, 'a', 0, 's', 0, 's' }), // UTF-16
            marked(0x76, "$class"), // UTF-8
            marked(0x79, "\xEF\xBB\xBF$class"), // UTF-8 after a byte-order mark
            marked(0x74, "\xff\xfe\xc0\x80"), // invalid UTF-8
            marked(0x73, "\xed\xa0\x80"), // an encoded surrogate
            marked(0x72, "\xc3\xa9"), marked(0x42, "\xc3\xa9"), marked(0x73, "\xe2\x82\xac"), marked(0x74, "\xf0\x9f\x98\x80"),
            marked(0x7F, "\x10\x03\xe2\x82\xac"), // length in an integer object
            bytes({ 0x62, 0xd8, 0x3d, 0xde, 0x00 }), // UTF-16 surrogate pair
            marked(0x41, QByteArray(1, '\0')), marked(0x75, QByteArray("a\0b\0c", 5)), marked(0x50, {}), marked(0x40, {}),
            marked(0x5F, "\0200abc"), // past the end
            marked(0x4F, "\0200abc"), bytes({ 0x10, 5 }), // integer
            bytes({ 0x09 }), // true
            bytes({ 0xA0 }), // array
            bytes({ 0x80, 3 }), // uid
        };
        // The array holds one reference to each object, in order. Its length, the references and
        // the table entries have one byte each, so when objects are added to the list above they
        // still have to start below position 256.
        QByteArray arrayObject = bytes({ 0xAF, 0x10, objects.size() });
        for (int i = 0; i < objects.size(); ++i) {
            arrayObject += char(i + 1);
        }
        QVector<QByteArray> all { arrayObject };
        all += objects;
        const auto array = PListReader(RawPList(all).build()).object(0).value<PListArray>();
        // An empty array would skip the loops below and pass without comparing anything.
        QCOMPARE(array.size(), objects.size());
        const QStringList texts { QStringLiteral("$class"), QStringLiteral("5"), QString(), QStringLiteral("true"),
            QString(QChar(0xFFFD)), QString::fromUtf8("\xc3\xa9"), QStringLiteral("$cl"), QString::fromUtf8("\xe2\x82\xac"),
            QString::fromUtf8("\xf0\x9f\x98\x80"), QStringLiteral("a"), QString(QChar(0xFFFD)) + QChar(0xFFFD),
            QString(QChar(0xFFFD)) + QChar(0xFFFD) + QChar(0xFFFD) + QChar(0xFFFD), QString::fromUtf8("\xef\xbb\xbf$class"),
            QStringLiteral("abc") };
        for (int i = 0; i < array.size(); ++i) {
            for (const auto &text : texts) {
                // Decoding the element and comparing its text gives the expected answer, so new
                // objects or texts need no expected values. QVariant::toString() makes "5" of the
                // integer and "true" of the boolean, and valueEquals() has to match those as well.
                QCOMPARE(array.valueEquals(i, text), array.value(i).toString() == text);
            }
        }
    }

    void testEmptyViews()
    {
        // QVariant::value() returns such a default view when the variant holds something else, so
        // callers may use the result without checking the type first.
        QCOMPARE(PListArray().size(), 0);
        QCOMPARE(PListDict().size(), 0);
        QCOMPARE(PListArray().objectType(0), PListObjectType::Invalid);
        QVERIFY(!PListArray().value(0).isValid());
        QVERIFY(!PListDict().value(0).isValid());
        QVERIFY(!PListDict().value(u"key").isValid());
    }

    void testWrittenDictionary()
    {
        const PListReader reader(Test::testData("plist/plain-dictionary.plist"));
        // The root is taken from the trailer, as its index need not be 0.
        const auto root = reader.object(reader.rootObjectIndex()).value<PListDict>();
        QCOMPARE(root.size(), 11);
        // 200, 40000 and 3000000000 exceed the largest signed values of one, two and four bytes.
        // The long string and the list of 20 do not fit a length of at most 14 in the marker.
        const std::pair<const char16_t *, const char *> expected[] = {
            { u"name", "string:Erika" }, { u"city", "string:äöü" }, { u"long", "string:A string longer than fifteen bytes" },
            { u"data", "data:0001feff" }, { u"yes", "bool:true" }, { u"no", "bool:false" }, { u"byte", "int:200" },
            { u"short", "int:40000" }, { u"word", "int:3000000000" }, { u"negative", "int:-2" }, { u"list", "array:20" },
        };
        for (const auto &[key, value] : expected) {
            QCOMPARE(describe(root.value(QStringView(key))), QString::fromUtf8(value));
        }
        // The table above has already checked that the list has 20 elements, so the loop does run.
        const auto list = root.value(u"list").value<PListArray>();
        for (int i = 0; i < list.size(); ++i) {
            QCOMPARE(list.value(i).toLongLong(), qint64(i));
        }
    }

    void testTwoByteReferences()
    {
        const PListReader reader(Test::testData("plist/many-objects.plist"));
        // 300 strings and the array that holds them. Indexes above 255 do not fit into one byte,
        // so the references have to be wider.
        QCOMPARE(reader.objectCount(), quint64(301));
        const auto array = reader.object(reader.rootObjectIndex()).value<PListArray>();
        QCOMPARE(array.size(), 300);
        QCOMPARE(array.value(0).toString(), QStringLiteral("item 0"));
        QCOMPARE(array.value(299).toString(), QStringLiteral("item 299"));
    }
};

QTEST_GUILESS_MAIN(PListReaderTest)

#include "plistreadertest.moc"
