/*
 * Decodes hex payloads read from a JSON fixture file and checks the results against the values
 * stored beside them. testFixture_data turns the fixtures into test rows, testFixture decodes one
 * payload through decodeAs, and a Comparison then walks the decoded value and the JSON side by
 * side. The walk is driven by Qt's meta-object data, so it follows the properties of the
 * structures without naming them. Differences are gathered with their field path instead of
 * stopping at the first, and one final check reports them together. Both test functions load the
 * fixtures afresh and share no state.
 */
#include "fcbtestutil.h"

#include "tickets/era/fcb/fcbticket.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test::FcbTestUtil;

namespace {

// Fields holding an OCTET STRING, which JSON carries in hexadecimal.
bool isOctetString(const QByteArray &field)
{
    // The meta type of these fields is the same QByteArray as for text fields, so the name is what
    // tells compare() to expect hexadecimal. A new binary field has to be added here, or its raw
    // bytes are compared with hex digits.
    return field == "extensionData" || field == "binaryZoneId" || field == "token";
}

bool isGadget(int type)
{
    // Enumerations can have a meta-object too, that of the scope enclosing them, so they are
    // excluded by flag. Otherwise they would be walked as structures.
    return QMetaType::metaObjectForType(type) && !(QMetaType::typeFlags(type) & QMetaType::IsEnumeration);
}

// Every stored value below @p value as text, to compare values that the data does not give.
QString describe(const QVariant &value)
{
    if (isGadget(value.userType())) {
        const auto metaObject = QMetaType::metaObjectForType(value.userType());
        QStringList members;
        for (int i = 0; i < metaObject->propertyCount(); ++i) {
            const auto property = metaObject->property(i);
            if (property.isStored()) {
                members.push_back(QLatin1String(property.name()) + QLatin1Char('=') + describe(property.readOnGadget(value.constData())));
            }
        }
        return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    // Strings and byte arrays are kept whole as text and must not be taken apart as sequences. For
    // other types, convertibility to a list is what marks a container.
    if (value.userType() != QMetaType::QByteArray && value.userType() != QMetaType::QString && value.canConvert<QVariantList>()) {
        QStringList elements;
        for (const auto &element : value.value<QSequentialIterable>()) {
            elements.push_back(describe(element));
        }
        return QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return valueText(value);
}

QString jsonText(const QJsonValue &value)
{
    // A QJsonDocument holds an array or an object at its top, so the value is wrapped to make
    // scalars printable too: 5 is shown as [5].
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// Compares a decoded value with the oracle's JSON encoding of it, collecting the differences.
class Comparison
{
public:
    // One line per difference, in the order of the walk. Empty after compare() means that the
    // values agree.
    QStringList mismatches;

    // Dispatches on the type of the decoded value, not on that of the JSON, and recurses through
    // compareStructure, compareList and compareChoice. The path names the current place in
    // messages and is empty at the top. The octets flag says that byte arrays are written in
    // hexadecimal.
    void compare(const QVariant &actual, const QJsonValue &expected, const QString &path, bool octets = false)
    {
        const auto type = actual.userType();
        if (isGadget(type)) {
            compareStructure(actual, expected, path);
        } else if (QMetaType::typeFlags(type) & QMetaType::IsEnumeration) {
            // This has to come before the integer branch: an enumeration is compared as text,
            // since the JSON gives it as a string.
            expectEqual(valueText(actual), expected.toString(), path);
        } else if (type == QMetaType::Bool) {
            expectEqual(actual.toBool(), expected.isBool() && expected.toBool(), path);
        } else if (type == QMetaType::Int || type == QMetaType::LongLong) {
            // JSON numbers arrive as doubles, which are exact for integers up to 2^53. If the JSON
            // holds no number, the largest 64-bit value stands in to force a difference: a decoded
            // 5 against the string "5" is compared with 9223372036854775807 and reported.
            expectEqual(actual.toLongLong(), expected.isDouble() ? qint64(expected.toDouble()) : Q_INT64_C(0x7fffffffffffffff), path);
        } else if (type == QMetaType::QString) {
            expectEqual(actual.toString(), expected.toString(), path);
        } else if (type == QMetaType::QByteArray) {
            const auto bytes = actual.toByteArray();
            if (octets) {
                // toHex() writes lower-case digits, so the JSON text is lowered to match: the
                // bytes 0x0A 0xFF give "0aff", which equals an expected "0AFF".
                expectEqual(QString::fromLatin1(bytes.toHex()), expected.toString().toLower(), path);
            } else {
                expectEqual(QString::fromLatin1(bytes), expected.toString(), path);
            }
        } else if (actual.canConvert<QVariantList>()) {
            // The flag is handed on so that the elements of a list of octet strings are read as
            // hexadecimal as well.
            compareList(actual.value<QSequentialIterable>(), expected, path, octets);
        } else {
            // A type without a branch above counts as a difference, so a field of a new kind
            // cannot pass unchecked.
            mismatches.push_back(path + QLatin1String(": unexpected type ") + QLatin1String(actual.typeName()));
        }
    }

private:
    // Both arguments must have the same type T, and QVariant must be able to turn it into text for
    // the message.
    template <typename T>
    void expectEqual(const T &actual, const T &expected, const QString &path)
    {
        if (!(actual == expected)) {
            mismatches.push_back(path + QLatin1String(": decoded ") + QVariant::fromValue(actual).toString() + QLatin1String(", encoded ")
                                 + QVariant::fromValue(expected).toString());
        }
    }

    void compareList(const QSequentialIterable &actual, const QJsonValue &expected, const QString &path, bool octets)
    {
        const auto array = expected.toArray();
        // With different lengths the elements cannot be paired reliably, so a single message
        // replaces a series of follow-up differences. Past this point both sides have the same
        // length and the indexes below are valid for both.
        if (!expected.isArray() || array.size() != actual.size()) {
            mismatches.push_back(path + QLatin1String(": ") + QString::number(actual.size()) + QLatin1String(" elements, encoded ") + jsonText(expected));
            return;
        }
        for (int i = 0; i < array.size(); ++i) {
            compare(actual.at(i), array.at(i), path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), octets);
        }
    }

    // A CHOICE: the JSON names the alternative, the variant holds a value of that type.
    void compareChoice(const QVariant &actual, const QJsonValue &expected, const QString &path)
    {
        const auto object = expected.toObject();
        // Exactly one key is required, which also guarantees that begin() below refers to an
        // entry.
        if (!expected.isObject() || object.size() != 1) {
            mismatches.push_back(path + QLatin1String(": not a CHOICE: ") + jsonText(expected));
            return;
        }
        const auto alternative = object.begin().key();
        // The type name is the alternative's name with its first letter raised, inside the
        // namespace: openTicketData becomes Trivaro::Fcb::OpenTicketData.
        const auto type = QLatin1String("Trivaro::Fcb::") + alternative.left(1).toUpper() + alternative.mid(1);
        // An empty variant has no type name and is therefore reported here as well, before its
        // content is looked at.
        if (QString::fromLatin1(actual.typeName()) != type) {
            mismatches.push_back(path + QLatin1String(": decoded ") + QLatin1String(actual.typeName()) + QLatin1String(", encoded ") + type);
            return;
        }
        compare(actual, object.begin().value(), path + QLatin1Char('.') + alternative);
    }

    // Works in two passes. The first goes through the stored properties and looks each up in the
    // JSON; the second goes through the JSON keys and reports those that matched no property.
    // Together they find fields missing on either side.
    void compareStructure(const QVariant &actual, const QJsonValue &expected, const QString &path)
    {
        const auto type = actual.userType();
        const auto metaObject = QMetaType::metaObjectForType(type);
        const auto object = expected.toObject();
        if (!expected.isObject()) {
            mismatches.push_back(path + QLatin1String(": encoded ") + jsonText(expected));
            return;
        }
        // Constructing a variant from a type id and a null pointer default-constructs the value,
        // which supplies the reference for fields absent from the JSON.
        const QVariant defaults(type, nullptr);
        QStringList known;
        for (int i = 0; i < metaObject->propertyCount(); ++i) {
            const auto property = metaObject->property(i);
            const auto name = QByteArray(property.name());
            // Computed properties are not stored and have no counterpart in the JSON. The IsSet
            // flags are skipped as fields of their own because they are checked together with the
            // field they belong to.
            if (!property.isStored() || name.endsWith("IsSet")) {
                continue;
            }
            // Recorded before any of the checks, so that absent fields and the extension list also
            // count as part of the model in the second pass.
            known.push_back(QString::fromLatin1(name));
            const auto fieldPath = path.isEmpty() ? QString::fromLatin1(name) : path + QLatin1Char('.') + QLatin1String(name);
            const auto present = object.contains(QLatin1String(name));
            // The index is -1 for a field without a flag, in which case presence itself is not
            // checked, just the value.
            const auto flag = metaObject->indexOfProperty(name + "IsSet");
            if (flag >= 0 && metaObject->property(flag).readOnGadget(actual.constData()).toBool() != present) {
                mismatches.push_back(fieldPath + QLatin1String(": IsSet differs from the encoding"));
            }
            // The record's own extension list is not decoded; only its presence is kept.
            if (type == qMetaTypeId<Fcb::UicRailTicketData>() && name == "extension") {
                continue;
            }
            const auto value = property.readOnGadget(actual.constData());
            if (!present) {
                // Absent optional fields keep their zero value, absent default fields their default.
                expectEqual(describe(value), describe(property.readOnGadget(defaults.constData())), fieldPath);
            } else if (property.userType() == QMetaType::QVariant) {
                // The declared type of the property has to be tested here. Reading a QVariant
                // property returns the variant itself, so the value would already show the type of
                // the alternative inside it.
                compareChoice(value, object.value(QLatin1String(name)), fieldPath);
            } else {
                compare(value, object.value(QLatin1String(name)), fieldPath, isOctetString(name));
            }
        }
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!known.contains(it.key())) {
                mismatches.push_back(path + QLatin1String(": encoded field ") + it.key() + QLatin1String(" is not in the data model"));
            }
        }
    }
};

// Returns an empty array if the file cannot be opened or does not have the expected shape. The
// callers turn that into a test failure.
QJsonArray fixtures()
{
    QFile file(QStringLiteral(TRIVARO_TEST_DATA_DIR "/fcb/oracle.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("fixtures")).toArray();
}

}

class FcbOracleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Enough fixtures of every document kind, and whole records.
    void testCoverage()
    {
        QHash<QString, int> counts;
        for (const auto &fixture : fixtures()) {
            ++counts[fixture.toObject().value(QLatin1String("type")).toString()];
        }
        const QStringList kinds{QStringLiteral("ReservationData"),    QStringLiteral("CarCarriageReservationData"), QStringLiteral("OpenTicketData"),
                                QStringLiteral("PassData"),           QStringLiteral("VoucherData"),                QStringLiteral("CustomerCardData"),
                                QStringLiteral("CountermarkData"),    QStringLiteral("ParkingGroundData"),          QStringLiteral("FIPTicketData"),
                                QStringLiteral("StationPassageData"), QStringLiteral("ExtensionData"),              QStringLiteral("DelayConfirmation"),
                                QStringLiteral("UicRailTicketData")};
        for (const auto &kind : kinds) {
            // A kind without fixtures counts as 0, so a missing data file fails here at the first
            // kind.
            QVERIFY2(counts.value(kind) >= 10, qPrintable(kind));
        }
    }

    // Values encoded by an independent ASN.1 implementation decode to what it encoded.
    void testFixture_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QJsonValue>("expected");

        const auto all = fixtures();
        // Without this check an unreadable file would leave no rows to test instead of a failure.
        QVERIFY(!all.isEmpty());
        // Counts per type, which makes row names unique: the third fixture of type PassData in
        // file order is named "PassData 3".
        QHash<QString, int> numbers;
        for (const auto &entry : all) {
            const auto fixture = entry.toObject();
            const auto type = fixture.value(QLatin1String("type")).toString();
            QTest::addRow("%s %d", qPrintable(type), ++numbers[type])
                << ("Trivaro::Fcb::" + type.toLatin1()) << QByteArray::fromHex(fixture.value(QLatin1String("uper")).toString().toLatin1())
                << fixture.value(QLatin1String("value"));
        }
    }
    void testFixture()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, payload);
        QFETCH(QJsonValue, expected);

        const auto decoded = decodeAs(type, payload);
        // Checked first, so that a failed decoding shows its own error rather than a long list of
        // differing fields.
        QCOMPARE(decoded.error, QByteArray());
        QCOMPARE(decoded.value.typeName(), type.constData());
        // The encoding fills its last octet with zero bits; the decoder reads up to them, unless
        // the record ends with its extension list, which is not read.
        const auto unreadExtension = decoded.value.value<Fcb::UicRailTicketData>().extensionIsSet();
        // For any other document kind value() returns a default-constructed record, so this one
        // test can be used for all kinds.
        if (!unreadExtension) {
            // The end must lie within the last octet: for a payload of 3 octets, offsets 17 to 24
            // are accepted. A smaller one means unread data, a larger one reading past the end.
            QVERIFY2(decoded.offset > payload.size() * 8 - 8 && decoded.offset <= payload.size() * 8, qPrintable(QString::number(decoded.offset)));
        }

        Comparison comparison;
        comparison.compare(decoded.value, expected, QString());
        QVERIFY2(comparison.mismatches.isEmpty(), qPrintable(comparison.mismatches.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(FcbOracleTest)

#include "fcboracletest.moc"
