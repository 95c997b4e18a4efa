/*
 * Turns gadgets and variant lists into JSON text in one std::string, then lets Qt parse that text
 * once into the QJsonValue or QJsonArray asked for. A ClassLayout holds, per class, the escaped
 * keys of the stored properties and the way to read each one. TextWriter recurses through values,
 * gadgets, properties and lists, all appending to the same string. Each step reports an Outcome:
 * on Nothing the caller cuts the string back to where the member or element began, and on Inexact
 * the run is abandoned and the entry point returns std::nullopt.
 */
#include "jsonldtextwriter_p.h"

#include "datatypes/dynamicclass_p.h"
#include "jsonld.h"
#include "jsonlddocument_p.h"
#include "perclasstables_p.h"
#include "schemaorg_p.h"
#include "util/jsontext_p.h"
#include "util/logging_p.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

namespace Trivaro {

namespace {

using StaticMetacall = decltype(QMetaObject::d)::StaticMetacallFunction;

using Internal::ValueKind;
using Internal::valueKindOf;

// A stored property with what writing it needs.
struct StoredProperty
{
    // ,"name":
    std::string key;
    // Decides which C++ type writeProperty() reads into. Other means reading through QMetaProperty
    // as a variant instead of through the meta-call.
    ValueKind kind = ValueKind::Other;
    QMetaProperty property;
    int type = QMetaType::UnknownType;
    // For gadget types: the type's class and meta-type.
    const QMetaObject *typeClass = nullptr;
    // Held by pointer, which makes StoredProperty move-only, so the constructor below has to move
    // it into the vector.
    std::unique_ptr<const QMetaType> metaType;
    // The getter call of the class's static meta-call, for all but enumerations and other types.
    StaticMetacall metacall = nullptr;
    // Counted within the declaring class and meaningful only once bindMetacall() has set metacall
    // as well.
    int localIndex = -1;

    // Reads through the static meta-call of the class that declares the property, where a gadget
    // class has one; false otherwise.
    bool bindMetacall(bool isGadgetClass)
    {
        // An inherited property belongs to the meta-call of the base class that declares it, not
        // to that of the class being laid out.
        const QMetaObject *enclosing = property.enclosingMetaObject();
        if (!isGadgetClass || !enclosing || !enclosing->d.static_metacall) {
            return false;
        }
        metacall = enclosing->d.static_metacall;
        // The meta-call numbers its own class's properties from 0. With three inherited
        // properties, the property with overall index 4 has local index 4 - 3 = 1.
        localIndex = property.propertyIndex() - enclosing->propertyOffset();
        return true;
    }

    // Assigns the property's value to the value of its own type at @p value.
    void read(const void *gadget, void *value) const
    {
        // The generated getter code assigns through argv[0], so value must point to a constructed
        // object of exactly the property's type. The cast to QObject * just fits the function's
        // signature: for a gadget class the generated code casts the pointer back to that class.
        int status = -1;
        void *argv[] = { value, nullptr, &status };
        metacall(reinterpret_cast<QObject *>(const_cast<void *>(gadget)), QMetaObject::ReadProperty, localIndex, argv);
    }
};

// The stored properties of one class in declaration order, with its type name.
class ClassLayout
{
public:
    explicit ClassLayout(const QMetaObject *metaObject)
        : m_bareClassName(Internal::bareClassName(metaObject))
        , m_ownClass(Internal::isOwnClass(metaObject))
    {
        const bool isGadgetClass = !metaObject->inherits(&QObject::staticMetaObject);
        std::unordered_set<std::string> names;
        // The count takes in inherited properties, which come first, so base-class members precede
        // those of the derived class in the text.
        for (int i = 0; i < metaObject->propertyCount(); ++i) {
            const QMetaProperty property = metaObject->property(i);
            if (!property.isStored()) {
                continue;
            }
            StoredProperty stored;
            // The comma can be part of the key because writeGadget() puts "@type" ahead of the
            // properties, so no member is ever the first.
            stored.key = ",";
            JsonText::appendString(stored.key, QString::fromLatin1(property.name()));
            stored.key += ':';
            // A name declared twice replaces the first value only when the second has one.
            m_repeatsNames = m_repeatsNames || !names.insert(stored.key).second;
            stored.property = property;
            stored.type = property.userType();
            stored.kind = valueKindOf(property, stored.type);
            if (stored.kind == ValueKind::Gadget) {
                stored.typeClass = Internal::gadgetMetaObject(stored.type);
                stored.metaType = std::make_unique<const QMetaType>(stored.type);
            }
            // An enumeration is read through the meta-call where it is as wide as an int.
            const bool readsDirectly
                = stored.kind != ValueKind::Enumeration || QMetaType::sizeOf(stored.type) == int(sizeof(int));
            // The test also binds the meta-call as a side effect. A property that cannot be bound
            // is demoted to Other, except an enumeration: writeProperty() has its own variant
            // fallback for that kind, chosen when metacall is null.
            if (!(readsDirectly && stored.bindMetacall(isGadgetClass)) && stored.kind != ValueKind::Enumeration) {
                stored.kind = ValueKind::Other;
            }
            m_properties.push_back(std::move(stored));
        }
        const int classNameIndex = metaObject->indexOfProperty("className");
        if (classNameIndex >= 0) {
            m_className.property = metaObject->property(classNameIndex);
            m_className.type = m_className.property.userType();
            // typeName() reads straight into a QString, so the meta-call may be bound for that
            // type alone; a property of another type goes through a variant and toString().
            if (m_className.type == QMetaType::QString) {
                m_className.bindMetacall(isGadgetClass);
            }
        }
    }

    const std::vector<StoredProperty> &properties() const { return m_properties; }
    bool repeatsNames() const { return m_repeatsNames; }
    bool isOwnClass() const { return m_ownClass; }

    // A value can name its own type: a non-empty className property wins over the name of the C++
    // class. Without such a property className stays empty and the bare class name is used.
    QString typeName(const void *gadget) const
    {
        QString className;
        if (m_className.metacall) {
            m_className.read(gadget, &className);
        } else if (m_className.property.isValid()) {
            className = m_className.property.readOnGadget(gadget).toString();
        }
        return className.isEmpty() ? m_bareClassName : className;
    }

private:
    std::vector<StoredProperty> m_properties;
    StoredProperty m_className;
    QString m_bareClassName;
    bool m_repeatsNames = false;
    bool m_ownClass = false;
};

const ClassLayout &layoutOf(const QMetaObject *metaObject)
{
    // Shared by all writers. writeGadget() keeps its reference while nested values ask for the
    // layouts of further classes, so adding a layout must not move the ones already handed out.
    static Internal::PerClassTables<ClassLayout> layouts;
    return layouts.of(metaObject);
}

enum class Outcome {
    Written,
    // Nothing was written: the value is null, and its member or element is left out.
    Nothing,
    // The text cannot state the value; the caller falls back to building the objects.
    Inexact,
};

// Qt's parser refuses deeper documents.
constexpr int MaximumDepth = 512;

// Serves one run. After Inexact the text is left half written and m_depth is not restored, so the
// writer has to be thrown away.
class TextWriter
{
public:
    std::string json;

    Outcome writeValue(const QVariant &value);
    // Appends "@context" to the object just written.
    void addContext();

private:
    Outcome writeGadget(const QMetaObject *staticMetaObject, const void *gadget);
    Outcome writeDateTime(const QDateTime &dateTime);
    Outcome writeProperty(const ClassLayout &layout, const StoredProperty &property, const void *gadget);
    Outcome writePropertyValue(const QVariant &value);
    Outcome writeList(const QVariantList &list);
    Outcome writeNumber(double number);
    void writeIsoDate(const QDate &date);
    void writeIsoTime(const QTime &time);
    void writeIsoDateTime(const QDateTime &dateTime);
    void writeString(QStringView text) { JsonText::appendString(json, text); }
    template <typename Integer> void writeInteger(Integer number)
    {
        // Enough for 64 bits, whose longest text, -9223372036854775808, has 20 characters; that is
        // why the result's error code is not looked at.
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof(digits), number);
        json.append(digits, result.ptr);
    }

    // Objects and lists that writeGadget() and writeList() have open around the current position.
    int m_depth = 0;
};

Outcome TextWriter::writeValue(const QVariant &value)
{
    // Comes before the switch because gadget classes have run-time type ids that no case label
    // could name.
    if (const QMetaObject *metaObject = Internal::gadgetMetaObject(value.userType())) {
        return writeGadget(metaObject, value.constData());
    }
    switch (value.userType()) {
    case QMetaType::Bool:
        json += value.toBool() ? "true" : "false";
        return Outcome::Written;
    case QMetaType::Int:
        writeInteger(value.toInt());
        return Outcome::Written;
    case QMetaType::Double:
    case QMetaType::Float:
        return writeNumber(value.toDouble());
    case QMetaType::QString:
        writeString(*static_cast<const QString *>(value.constData()));
        return Outcome::Written;
    case QMetaType::QDate:
        writeIsoDate(value.toDate());
        return Outcome::Written;
    case QMetaType::QTime:
        writeIsoTime(value.toTime());
        return Outcome::Written;
    case QMetaType::QDateTime:
        return writeDateTime(value.toDateTime());
    case QMetaType::QUrl:
        writeString(value.toUrl().toString());
        return Outcome::Written;
    default:
        break;
    }
    // Other containers that Qt can convert, such as QStringList, are written as lists too.
    if (value.canConvert<QVariantList>()) {
        return writeList(value.value<QVariantList>());
    }
    // A long long, for instance, has no case and does not convert to a list. As a property it is
    // left out, and as a list element it becomes null.
    qCDebug(generalLogCategory) << "unhandled value:" << value;
    return Outcome::Nothing;
}

Outcome TextWriter::writeGadget(const QMetaObject *staticMetaObject, const void *gadget)
{
    // A base-class handle over derived data is written as what it holds.
    const ClassLayout &layout = layoutOf(Internal::dynamicMetaObject(staticMetaObject, gadget));
    // With 512 levels already open, this object would be the 513th. Both tests come before
    // anything is appended.
    if (layout.repeatsNames() || m_depth >= MaximumDepth) {
        return Outcome::Inexact;
    }
    ++m_depth;
    const std::size_t start = json.size();
    json += "{\"@type\":";
    writeString(layout.typeName(gadget));
    bool hasData = false;
    for (const StoredProperty &property : layout.properties()) {
        // Taken before the key, so that cutting back to it removes the comma, the name and the
        // colon together with whatever the value left behind.
        const std::size_t memberStart = json.size();
        json += property.key;
        const Outcome outcome = writeProperty(layout, property, gadget);
        if (outcome == Outcome::Inexact) {
            return outcome;
        }
        if (outcome == Outcome::Nothing) {
            json.resize(memberStart);
        }
        // Integers and enumerations report Written even for zero, so a class with such a stored
        // property never counts as empty.
        hasData = hasData || outcome == Outcome::Written;
    }
    --m_depth;
    // Nothing but "@type": the value holds no data and vanishes from its parent.
    if (!hasData) {
        // Takes away the "{" and the type name too. The caller then drops its key, or puts null if
        // this was a list element.
        json.resize(start);
        return Outcome::Nothing;
    }
    json += '}';
    return Outcome::Written;
}

// Leaves out what JsonLd::valueIsNull() calls null, as the member-wise writer does.
Outcome TextWriter::writeProperty(const ClassLayout &layout, const StoredProperty &property, const void *gadget)
{
    // read() assigns through an untyped pointer, so the local variable in each case must have
    // exactly the type its kind stands for. A new kind needs a matching case here, and changing a
    // variable's type alone would corrupt memory.
    switch (property.kind) {
    case ValueKind::Enumeration: {
        int value = 0;
        if (property.metacall) {
            property.read(gadget, &value);
        } else {
            value = property.property.readOnGadget(gadget).toInt();
        }
        const QString key = QString::fromUtf8(property.property.enumerator().valueToKey(value));
        // Enumeration values of the library's own classes carry the schema prefix, those of other
        // classes are the bare key. The explicit QString gives both branches one type.
        writeString(layout.isOwnClass() ? QString(SchemaOrg::Prefix + key) : key);
        return Outcome::Written;
    }
    case ValueKind::String: {
        QString text;
        property.read(gadget, &text);
        // Tests for null and not for empty: a string that was set to empty text is still written.
        if (text.isNull()) {
            return Outcome::Nothing;
        }
        writeString(text);
        return Outcome::Written;
    }
    case ValueKind::Int: {
        int number = 0;
        property.read(gadget, &number);
        writeInteger(number);
        return Outcome::Written;
    }
    case ValueKind::Double: {
        double number = 0;
        property.read(gadget, &number);
        return writeNumber(number);
    }
    case ValueKind::Float: {
        float number = 0;
        property.read(gadget, &number);
        // NaN in a float leaves the member out, while infinity goes on to writeNumber() and makes
        // the text Inexact. The double case above has no such test, so there NaN ends in Inexact
        // as well.
        return std::isnan(number) ? Outcome::Nothing : writeNumber(number);
    }
    case ValueKind::Date: {
        QDate date;
        property.read(gadget, &date);
        if (!date.isValid()) {
            return Outcome::Nothing;
        }
        writeIsoDate(date);
        return Outcome::Written;
    }
    case ValueKind::Time: {
        QTime time;
        property.read(gadget, &time);
        // Midnight is a valid time and not null, so it is written as 00:00:00.
        if (time.isNull()) {
            return Outcome::Nothing;
        }
        writeIsoTime(time);
        return Outcome::Written;
    }
    case ValueKind::DateTime: {
        QDateTime dateTime;
        property.read(gadget, &dateTime);
        return dateTime.isNull() ? Outcome::Nothing : writeDateTime(dateTime);
    }
    case ValueKind::Url: {
        QUrl url;
        property.read(gadget, &url);
        // An empty QUrl counts as invalid and is left out here.
        if (!url.isValid()) {
            return Outcome::Nothing;
        }
        writeString(url.toString());
        return Outcome::Written;
    }
    case ValueKind::Variant: {
        QVariant value;
        property.read(gadget, &value);
        return writePropertyValue(value);
    }
    case ValueKind::List: {
        QVariantList list;
        property.read(gadget, &list);
        return writeList(list);
    }
    case ValueKind::Gadget: {
        // read() needs an existing object to assign to, and this one must live until writeGadget()
        // returns. The declared class is passed on; writeGadget() finds the class of the data held
        // itself.
        const Internal::GadgetValue value(*property.metaType, property.type);
        property.read(gadget, value.data());
        return writeGadget(property.typeClass, value.data());
    }
    case ValueKind::Other:
        break;
    }
    // Reached for kind Other, where the variant carries the type that writePropertyValue() goes
    // by.
    return writePropertyValue(property.property.readOnGadget(gadget));
}

Outcome TextWriter::writePropertyValue(const QVariant &value)
{
    // Comes before the null test, so an enumeration is written whatever its value. List elements
    // go to writeValue() directly and pass neither of these two tests.
    if (QMetaType::typeFlags(value.userType()) & QMetaType::IsEnumeration) {
        writeString(value.toString());
        return Outcome::Written;
    }
    if (JsonLd::valueIsNull(value)) {
        return Outcome::Nothing;
    }
    return writeValue(value);
}

// An empty list is null; elements without data stay in the list as nulls.
Outcome TextWriter::writeList(const QVariantList &list)
{
    if (list.isEmpty()) {
        return Outcome::Nothing;
    }
    if (m_depth >= MaximumDepth) {
        return Outcome::Inexact;
    }
    ++m_depth;
    json += '[';
    for (int i = 0; i < list.size(); ++i) {
        if (i > 0) {
            json += ',';
        }
        // Taken after the comma, unlike in writeGadget(), because the element keeps its place: 1,
        // a gadget without data and 2 give [1,null,2].
        const std::size_t elementStart = json.size();
        const Outcome outcome = writeValue(list.at(i));
        if (outcome == Outcome::Inexact) {
            return outcome;
        }
        if (outcome == Outcome::Nothing) {
            json.resize(elementStart);
            json += "null";
        }
    }
    json += ']';
    --m_depth;
    return Outcome::Written;
}

Outcome TextWriter::writeDateTime(const QDateTime &dateTime)
{
    // ISO text can state an offset but not a named zone. A time in Europe/Berlin therefore becomes
    // an object with the text, ending in +02:00 in summer, and the zone id beside it; other times
    // stay plain strings.
    if (dateTime.timeSpec() != Qt::TimeZone) {
        writeIsoDateTime(dateTime);
        return Outcome::Written;
    }
    json += "{\"@type\":\"QDateTime\",\"@value\":";
    writeIsoDateTime(dateTime);
    json += ",\"timezone\":";
    writeString(QString::fromUtf8(dateTime.timeZone().id()));
    json += '}';
    return Outcome::Written;
}

// Writes @p number as @p digits decimal digits at @p out, with leading zeros.
void putDigits(char *out, int digits, int number)
{
    // Fills from the last digit backwards: 987 in four digits gives 0987. The number must not be
    // negative, and digits beyond the given width would be lost, so callers check ranges first.
    for (int i = digits - 1; i >= 0; --i, number /= 10) {
        out[i] = char('0' + number % 10);
    }
}

// Fills the "0000-00-00" at @p out. Both helpers are inline: left to itself, the compiler calls
// them out of line for every value written.
inline void putIsoDate(char *out, int year, int month, int day)
{
    putDigits(out, 4, year);
    putDigits(out + 5, 2, month);
    putDigits(out + 8, 2, day);
}

// Fills the "00:00:00" at @p out.
inline void putIsoTime(char *out, const QTime &time)
{
    putDigits(out, 2, time.hour());
    putDigits(out + 3, 2, time.minute());
    putDigits(out + 6, 2, time.second());
}

// Dates, times and date-times as strings of their toString(Qt::ISODate), which formats each part
// through a printf of its own; Qt's call for what they write otherwise (years beyond 1-9999,
// offsets of 100 hours and more, invalid values).
void TextWriter::writeIsoDate(const QDate &date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // Four digits hold the years 1 to 9999. Properties filter out invalid dates beforehand, but a
    // list element can arrive here invalid.
    if (!date.isValid() || year < 1 || year > 9999) {
        writeString(date.toString(Qt::ISODate));
        return;
    }
    char text[] = "\"0000-00-00\"";
    putIsoDate(text + 1, year, month, day);
    // The size less one leaves out the terminating zero; both quotes are part of the text.
    json.append(text, sizeof(text) - 1);
}

void TextWriter::writeIsoTime(const QTime &time)
{
    if (!time.isValid()) {
        writeString(time.toString(Qt::ISODate));
        return;
    }
    char text[] = "\"00:00:00\"";
    putIsoTime(text + 1, time);
    json.append(text, sizeof(text) - 1);
}

void TextWriter::writeIsoDateTime(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const Qt::TimeSpec spec = dateTime.timeSpec();
    // Local time has neither offset nor "Z", so its text ends after the seconds.
    const bool hasOffset = spec == Qt::OffsetFromUTC || spec == Qt::TimeZone;
    // Whole minutes, as Qt writes them.
    const int offsetMinutes = hasOffset ? std::abs(dateTime.offsetFromUtc()) / 60 : 0;
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // Offset hours get two digits, so 6000 minutes, which is 100 hours, is the first offset that
    // does not fit.
    if (!dateTime.isValid() || year < 1 || year > 9999 || offsetMinutes >= 100 * 60) {
        writeString(dateTime.toString(Qt::ISODate));
        return;
    }
    char text[] = "\"0000-00-00T00:00:00+00:00\"";
    putIsoDate(text + 1, year, month, day);
    putIsoTime(text + 12, dateTime.time());
    // The opening quote is at 0, the date at 1 to 10, "T" at 11 and the time at 12 to 19, so a
    // suffix starts at 20. Without one, the closing quote overwrites the template's "+".
    int length = 20;
    if (spec == Qt::UTC) {
        text[length++] = 'Z';
    } else if (hasOffset) {
        // The sign is taken from the offset itself, as offsetMinutes is absolute. An offset of
        // -12600 seconds gives 210 minutes, so 3 and 30, written -03:30.
        text[20] = dateTime.offsetFromUtc() < 0 ? '-' : '+';
        putDigits(text + 21, 2, offsetMinutes / 60);
        putDigits(text + 24, 2, offsetMinutes % 60);
        length = 26;
    }
    text[length++] = '"';
    json.append(text, std::size_t(length));
}

// A QJsonValue keeps a whole number as an integer, and so does the parser; anything else in the
// shortest text that reads back as the same double.
Outcome TextWriter::writeNumber(double number)
{
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(number)) {
        return Outcome::Inexact;
    }
    // Asks QJsonValue itself how it would keep the number, so that the text follows the same rule:
    // 5.0 comes back as a long long and is written 5, while 2.5 stays a double.
    const QVariant stored = QJsonValue(number).toVariant();
    if (stored.userType() == QMetaType::LongLong) {
        writeInteger(stored.toLongLong());
        return Outcome::Written;
    }
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof(digits), number);
    json.append(digits, result.ptr);
    // Digits alone would read as an integer.
    if (std::none_of(digits, result.ptr, [](char c) { return c == '.' || c == 'e'; })) {
        // Happens for whole numbers too large for a long long: 2 to the power of 64 is shorter as
        // 18446744073709551616 than with an exponent, so it gets ".0" added.
        json += ".0";
    }
    return Outcome::Written;
}

void TextWriter::addContext()
{
    // Removes the closing brace and puts it back after the new member. The text must end in an
    // object with at least one member, or the comma would be wrong.
    json.pop_back();
    json += ",\"@context\":\"";
    // Plain ASCII, no escapes.
    json.append(SchemaOrg::Context.data(), std::size_t(SchemaOrg::Context.size()));
    json += "\"}";
}

std::optional<QJsonDocument> parse(const std::string &json)
{
    // QByteArray counts its bytes in an int in Qt 5, so longer text could not be handed over
    // whole.
    if (json.size() > std::size_t(INT_MAX)) {
        return std::nullopt;
    }
    QJsonParseError error;
    // The byte array borrows the string's memory without copying it. That is enough, as the parser
    // is done with the text when fromJson() returns and the document keeps its own data.
    QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), int(json.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(generalLogCategory) << "JSON-LD writer made text the parser refused:" << error.errorString();
        return std::nullopt;
    }
    return document;
}

bool isObjectValue(const QVariant &value)
{
    // These are the values writeValue() writes as objects, which addContext() depends on. A
    // date-time without a named zone would be a string.
    return Internal::gadgetMetaObject(value.userType())
        || (value.userType() == QMetaType::QDateTime && value.toDateTime().timeSpec() == Qt::TimeZone);
}

}

std::optional<QJsonValue> JsonLdTextWriter::toJsonValue(const QVariant &value)
{
    const bool isGadget = Internal::gadgetMetaObject(value.userType());
    // The type must be exactly QVariantList; containers that merely convert to it are refused at
    // this level.
    if (!isGadget && value.userType() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    TextWriter writer;
    const Outcome outcome = writer.writeValue(value);
    if (outcome == Outcome::Inexact) {
        return std::nullopt;
    }
    if (outcome == Outcome::Nothing) {
        // A null value is a finished answer, "no data", and differs from std::nullopt, which sends
        // the caller to the fallback.
        return QJsonValue();
    }
    const auto document = parse(writer.json);
    if (!document) {
        return std::nullopt;
    }
    return isGadget ? QJsonValue(document->object()) : QJsonValue(document->array());
}

std::optional<QJsonArray> JsonLdTextWriter::toJson(const QVector<QVariant> &values)
{
    TextWriter writer;
    writer.json += '[';
    for (const QVariant &value : values) {
        // Only objects are kept.
        if (!isObjectValue(value)) {
            continue;
        }
        // Taken before the comma, so dropping a value without data drops its comma too. Size 1
        // means that just the "[" is there: if the first value is dropped, the next one again
        // starts without a comma.
        const std::size_t start = writer.json.size();
        if (start > 1) {
            writer.json += ',';
        }
        const Outcome outcome = writer.writeValue(value);
        if (outcome == Outcome::Inexact) {
            // One value that text cannot state gives up the whole array, including the objects
            // already written.
            return std::nullopt;
        }
        if (outcome == Outcome::Nothing) {
            writer.json.resize(start);
            continue;
        }
        writer.addContext();
    }
    writer.json += ']';
    const auto document = parse(writer.json);
    if (!document) {
        return std::nullopt;
    }
    return document->array();
}

}
