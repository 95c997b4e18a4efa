/*
 * Encodes JSON objects as unaligned PER, driven by a schema table that is parsed once from a text
 * file. Encoder walks the schema rather than the JSON: writeStructure() emits the preamble and
 * hands each field to writeValue(), which picks a writer from the field's encoding text and
 * recurses for lists, choices and nested structures. All of them append to the same BitWriter, so
 * the order of calls is the order of the bits. Unknown names abort through qFatal().
 */
#include "fcbwriter.h"

#include "bitwriter.h"
#include "jsonfixture.h"
#include "uic9183builder.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <algorithm>

#include <cstdint>

namespace Trivaro::Test {

namespace {

// One schema line; encoding stays as text and is interpreted by writeValue() for each value.
struct Field {
    QString name;
    QString encoding;
    bool required = false;
    // Such a field keeps its presence bit, but JSON that names it is rejected.
    bool unread = false;
};

// The order of fields is the order of both presence bits and values.
struct Structure {
    bool extensible = false;
    QVector<Field> fields;
};

// The position of a name in values is the number that gets encoded.
struct Enumeration {
    bool extensible = false;
    QStringList values;
};

// The three tables are keyed by type name, which is how an encoding text refers to them.
struct Schema {
    QHash<QString, Structure> structures;
    QHash<QString, Enumeration> enumerations;
    QHash<QString, QStringList> choices;
};

Schema readSchema()
{
    QFile file(QStringLiteral(TRIVARO_FCB_SCHEMA));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("FcbWriter: cannot read %s", TRIVARO_FCB_SCHEMA);
    }
    // The encoding is matched lazily up to the last keyword because it may contain blanks, as in
    // "SEQUENCE OF INTEGER".
    static const QRegularExpression fieldPattern(QStringLiteral("^\\s+(\\S+)\\s+(.+?)\\s+(required|optional(\\s+unread)?|default\\s+\\S+)$"));
    Schema schema;
    Structure *current = nullptr;
    const auto lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const auto &line : lines) {
        const auto trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Four leading blanks mark a field of the structure above; other lines open a new
        // definition.
        if (line.startsWith(QLatin1String("    "))) {
            const auto match = fieldPattern.match(line);
            if (current && match.hasMatch()) {
                current->fields.push_back({match.captured(1), match.captured(2), match.captured(3) == QLatin1String("required"), match.capturedLength(4) > 0});
            }
            continue;
        }
        // Cleared for each definition, so that field lines after an enum or choice are not added
        // to the previous structure.
        current = nullptr;
        const auto head = line.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto values = line.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (head.value(0) == QLatin1String("enum")) {
            schema.enumerations.insert(head.value(1), {head.contains(QLatin1String("extensible")), values});
        } else if (head.value(0) == QLatin1String("choice")) {
            schema.choices.insert(head.value(1), values);
        } else if (head.value(0) == QLatin1String("struct")) {
            // The pointer into the hash is used only until the next definition, before another
            // insertion into structures could move the entry.
            current = &schema.structures[head.value(1)];
            current->extensible = head.contains(QLatin1String("extensible"));
        }
    }
    return schema;
}

const Schema &schema()
{
    // Parsed on first use and kept, so references into it stay valid while the encoder recurses.
    static const Schema schema = readSchema();
    return schema;
}

class Encoder
{
public:
    BitWriter bits;

    void writeStructure(const QString &name, const QJsonObject &value)
    {
        if (!schema().structures.contains(name)) {
            qFatal("FcbWriter: unknown structure %s", qPrintable(name));
        }
        const auto &structure = schema().structures[name];
        // Checks all keys before writing this structure's bits, since the loops below follow the
        // schema and would silently skip an unknown key.
        for (auto it = value.begin(); it != value.end(); ++it) {
            const auto known = std::any_of(structure.fields.begin(), structure.fields.end(), [&it](const Field &field) {
                return field.name == it.key() && !field.unread;
            });
            if (!known) {
                qFatal("FcbWriter: %s has no field %s", qPrintable(name), qPrintable(it.key()));
            }
        }
        // A zero extension bit says that no extension additions follow.
        if (structure.extensible) {
            bits.writeBit(false);
        }
        // All presence bits come before the first value, so this loop cannot be merged with the
        // next. Default fields get a bit like optional ones, and a named default is written even
        // if it equals the default.
        for (const auto &field : structure.fields) {
            if (!field.required) {
                bits.writeBit(value.contains(field.name));
            }
        }
        for (const auto &field : structure.fields) {
            if (field.required || value.contains(field.name)) {
                // An absent required field passes an undefined value, which writeValue() turns
                // into its smallest encoding, except that a choice aborts.
                writeValue(field.encoding, value.value(field.name));
            }
        }
    }

private:
    void writeValue(const QString &encoding, const QJsonValue &value)
    {
        static const QRegularExpression constrained(QStringLiteral("^INTEGER\\((-?\\d+)\\.\\.(-?\\d+)\\)$"));
        static const QRegularExpression sized(QStringLiteral("^IA5String\\(SIZE\\((\\d+)(?:\\.\\.(\\d+))?\\)\\)$"));
        if (encoding.startsWith(QLatin1String("SEQUENCE OF "))) {
            const auto elements = value.toArray();
            bits.writeLengthDeterminant(elements.size());
            for (const auto &element : elements) {
                // Drops the 12 characters of "SEQUENCE OF " and encodes each element by what
                // remains, so lists can nest.
                writeValue(encoding.mid(12), element);
            }
        } else if (encoding == QLatin1String("INTEGER")) {
            writeUnconstrainedNumber(int64_t(value.toDouble()));
        } else if (const auto range = constrained.match(encoding); range.hasMatch()) {
            const auto minimum = range.captured(1).toLongLong();
            const auto maximum = range.captured(2).toLongLong();
            // An undefined value would convert to 0, which may lie below the minimum, so the
            // minimum is used instead.
            bits.writeConstrainedWholeNumber(value.isUndefined() ? minimum : int64_t(value.toDouble()), minimum, maximum);
        } else if (encoding == QLatin1String("BOOLEAN")) {
            bits.writeBit(value.toBool());
        } else if (encoding == QLatin1String("IA5String")) {
            const auto text = value.toString().toLatin1();
            bits.writeLengthDeterminant(text.size()).writeIA5Characters(text);
        } else if (const auto size = sized.match(encoding); size.hasMatch()) {
            const auto text = value.toString().toLatin1();
            const auto minimum = size.captured(1).toInt();
            // A size range needs a count: SIZE(1..5) writes length 3 as 2 in three bits. A fixed
            // size has none, so the text is padded or cut to fit exactly.
            if (size.capturedLength(2) > 0) {
                bits.writeConstrainedWholeNumber(text.size(), minimum, size.captured(2).toInt());
                bits.writeIA5Characters(text);
            } else {
                bits.writeIA5Characters(text.leftJustified(minimum, '\0', true));
            }
        } else if (encoding == QLatin1String("UTF8String") || encoding == QLatin1String("OCTET STRING")) {
            const auto bytes = encoding == QLatin1String("UTF8String") ? value.toString().toUtf8() : value.toString().toLatin1();
            bits.writeLengthDeterminant(bytes.size()).writeBytes(bytes);
        } else if (schema().enumerations.contains(encoding)) {
            const auto &enumeration = schema().enumerations[encoding];
            // Only an absent value falls back to the first name; a misspelt one gives -1 and
            // aborts.
            const auto index = value.isUndefined() ? 0 : enumeration.values.indexOf(value.toString());
            if (index < 0) {
                qFatal("FcbWriter: %s has no value %s", qPrintable(encoding), qPrintable(value.toString()));
            }
            if (enumeration.extensible) {
                bits.writeBit(false);
            }
            // Five names take 3 bits, a single name takes none.
            bits.writeConstrainedWholeNumber(index, 0, enumeration.values.size() - 1);
        } else if (schema().choices.contains(encoding)) {
            const auto &alternatives = schema().choices[encoding];
            const auto choice = value.toObject();
            // Anything but exactly one key counts as no alternative, including the empty object of
            // an absent choice.
            const auto index = choice.size() == 1 ? alternatives.indexOf(choice.begin().key()) : -1;
            if (index < 0) {
                qFatal("FcbWriter: %s needs one of its alternatives", qPrintable(encoding));
            }
            // Every choice is written with an extension bit, zero for an alternative from the
            // listed ones.
            bits.writeBit(false);
            bits.writeConstrainedWholeNumber(index, 0, alternatives.size() - 1);
            // The alternative's name doubles as the name of the structure to write.
            writeStructure(alternatives.at(index), choice.begin().value().toObject());
        } else {
            // Whatever matched nothing above must be a structure; writeStructure() aborts if it is
            // not.
            writeStructure(encoding, value.toObject());
        }
    }

    // The fewest octets that hold the value in two's complement.
    void writeUnconstrainedNumber(int64_t value)
    {
        int octets = 1;
        // 127 fits one octet, 128 needs two (00 80), and -128 fits one (80). Stopping at 8 keeps
        // the shift within 64 bits.
        while (octets < 8 && (value < -(int64_t(1) << (octets * 8 - 1)) || value >= (int64_t(1) << (octets * 8 - 1)))) {
            ++octets;
        }
        bits.writeLengthDeterminant(octets).writeBits(uint64_t(value), octets * 8);
    }
};

}

QByteArray FcbWriter::encode(const QByteArray &structure, const QJsonObject &value)
{
    Encoder encoder;
    encoder.writeStructure(QString::fromLatin1(structure), value);
    return encoder.bits.data();
}

QByteArray FcbWriter::record(const QJsonObject &ticket, int version)
{
    return Uic9183Builder::record("U_FLEX", version, encode("UicRailTicketData", ticket));
}

QByteArray FcbWriter::issuedRecord(const QByteArray &fields)
{
    QByteArray json = "{'issuingDetail': {'issuingYear': 2024, 'issuingDay': 60, 'issuingTime': 600}";
    if (!fields.isEmpty()) {
        // The comma is added only with further members, because a trailing one would be malformed
        // JSON and abort.
        json += ", " + fields;
    }
    return record(jsonObject((json + '}').constData()));
}

}
